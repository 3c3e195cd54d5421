#include "table_page.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "posix/fd.h"
#include "tablestore/files.h"
#include "tablestore/path.h"
#include "tablestore/regular_file.h"
#include "vocadb.h"

namespace vocadb {
namespace {

constexpr size_t kCpgLimit = 256;

std::string Hex(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// The first line of a .cpg file beside the table, "" when there is none or
// it is no regular file (a FIFO there must not hold the command up).
std::string CpgBeside(const std::string& path, std::string* cpg_name) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                               ? path
                               : path.substr(0, dot);
  const std::string found = voca::ResolveFileName(stem + ".cpg");
  if (found.empty()) return "";
  struct stat st;
  const voca::UniqueFd in(voca::OpenRegularFile(found, &st));
  if (!in.valid()) return "";
  std::string line;
  if (voca::ReadBounded(in.get(), kCpgLimit - 1,
                        [&](std::string_view block) { line.append(block); }) < 0) {
    return "";
  }
  *cpg_name = voca::SplitPath(found).base;
  return line.substr(0, line.find('\n'));
}

// Whether the text of the character fields looks like UTF-8: the text of
// every record, or of the first ones as `look` says.
bool TextLooksUtf8(const voca::DbfFile& dbf, TextLook look) {
  uint32_t last = dbf.LastRec();
  if (look == TextLook::kSample) {
    const size_t sample = std::max<size_t>(1, kPageSampleBytes / dbf.RecordLength());
    last = static_cast<uint32_t>(std::min<size_t>(last, sample));
  }
  Utf8Look utf8;
  // A record that cannot be read ends the look; what came before counts.
  (void)dbf.ForEachRecord(1, last, [&](uint32_t, std::string_view record) {
    for (const voca::DbfField& field : dbf.Fields()) {
      if (field.type == 'C') utf8.Add(record.substr(field.offset, field.width));
    }
    return !utf8.Broken();
  });
  return utf8.LooksUtf8();
}

}  // namespace

TablePage PageOfTable(const voca::DbfFile& dbf, const std::string& path, TextLook look) {
  TablePage result;
  const uint8_t mark = dbf.CodePageMark();
  result.page = PageOfMark(mark);
  result.how = "marca " + Hex(mark) + " en la cabecera";
  result.declared = mark != 0;
  std::string cpg_name;
  const std::string cpg = CpgBeside(path, &cpg_name);
  if (!cpg.empty()) {
    result.page = ParsePageName(cpg);
    result.how = "«" + cpg_name + "», que dice «" + cpg + "»";
    result.declared = true;
  }
  if (result.page != Page::kUtf8 && TextLooksUtf8(dbf, look)) {
    result.page = Page::kUtf8;
    result.how = "su texto, que es UTF-8";
    result.declared = true;
  }
  return result;
}

std::string PageWarning(const std::string& path, const TablePage& page) {
  if (page.page == Page::kCp437) return "";
  const std::string name = "«" + voca::SplitPath(path).base + "»";
  if (page.page == Page::kUnknown) {
    return name + " está en una página de códigos desconocida (" + page.how +
           "), no en la 437 que lee el programa: las letras acentuadas saldrán cambiadas. "
           "vocadb convert --desde " +
           SourcePageNames("|", "|") + " la copia a la 437";
  }
  return name + " está en " + PageName(page.page) + " (" + page.how +
         "), no en la página de códigos 437 que lee el programa: las letras acentuadas "
         "saldrán cambiadas. Cópiela a la 437 con: vocadb convert --desde " +
         PageName(page.page) + " " + path + " CARPETA";
}

void WarnAboutPage(const std::string& command, const std::string& path) {
  std::unique_ptr<voca::DbfFile> dbf;
  if (!voca::DbfFile::Open(path, voca::SplitPath(path).base, &dbf).ok()) return;
  const std::string warning = PageWarning(path, PageOfTable(*dbf, path, TextLook::kSample));
  if (!warning.empty()) Warn(command, warning);
}

}  // namespace vocadb
