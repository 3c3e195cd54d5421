#include "table_page.h"

#include <cstdio>
#include <memory>

#include "tablestore/files.h"
#include "tablestore/path.h"
#include "vocadb.h"

namespace vocadb {
namespace {

constexpr uint32_t kRecordsAtOnce = 4096;
constexpr size_t kCpgLimit = 256;

std::string Hex(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// The first line of a .cpg file beside the table, "" when there is none.
std::string CpgBeside(const std::string& path, std::string* cpg_name) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                               ? path
                               : path.substr(0, dot);
  const std::string found = voca::ResolveFileName(stem + ".cpg");
  if (found.empty()) return "";
  FILE* in = std::fopen(found.c_str(), "rb");
  if (in == nullptr) return "";
  char text[kCpgLimit] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, in);
  std::fclose(in);
  *cpg_name = voca::SplitPath(found).base;
  std::string line(text, got);
  return line.substr(0, line.find('\n'));
}

// The text bytes of every character field of every record.
std::string TextOf(const voca::DbfFile& dbf) {
  std::string text, chunk;
  for (uint32_t first = 1; first <= dbf.LastRec(); first += kRecordsAtOnce) {
    const uint32_t n = std::min(kRecordsAtOnce, dbf.LastRec() - first + 1);
    if (!dbf.ReadRecords(first, n, &chunk).ok()) break;
    for (uint32_t r = 0; r < n; ++r) {
      for (const voca::DbfField& field : dbf.Fields()) {
        if (field.type != 'C') continue;
        text.append(chunk, size_t{r} * dbf.RecordLength() + field.offset, field.width);
        text += ' ';
      }
    }
  }
  return text;
}

}  // namespace

TablePage PageOfTable(const voca::DbfFile& dbf, const std::string& path) {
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
  if (result.page != Page::kUtf8 && LooksUtf8(TextOf(dbf))) {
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
           "vocadb convert --desde CP850|CP1252|ISO-8859-1|UTF-8 la copia a la 437";
  }
  return name + " está en " + PageName(page.page) + " (" + page.how +
         "), no en la página de códigos 437 que lee el programa: las letras acentuadas "
         "saldrán cambiadas. Cópiela a la 437 con: vocadb convert --desde " +
         PageName(page.page) + " " + path + " CARPETA";
}

void WarnAboutPage(const std::string& command, const std::string& path) {
  std::unique_ptr<voca::DbfFile> dbf;
  if (!voca::DbfFile::Open(path, voca::SplitPath(path).base, &dbf).ok()) return;
  const std::string warning = PageWarning(path, PageOfTable(*dbf, path));
  if (!warning.empty()) Warn(command, warning);
}

}  // namespace vocadb
