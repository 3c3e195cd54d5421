// check on a table.  Besides the store's own reading (dbf.cc, ntx.cc) it
// reads the two header numbers that tell where the records should end:
//   OFFSET  SIZE  DESCRIPTION
//   4       4     record count (little-endian)
//   8       2     header length: where record 1 starts
//   10      2     record length, the deletion flag included
#include "table_check.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "console/cp437.h"
#include "entry_rules.h"
#include "output.h"
#include "source.h"
#include "table_page.h"
#include "tablestore/files.h"
#include "tablestore/ntx.h"
#include "tablestore/path.h"
#include "termtable/term_record.h"
#include "text/text.h"

namespace vocadb {
namespace {

constexpr uint32_t kRecordsAtOnce = 4096;
constexpr uint32_t kHeaderLengthAt = 8;
constexpr uint32_t kNameMin = 15;  // the card and the search need no fewer
constexpr const char* kIndexName = "XAN_TER.NTX";
constexpr const char* kRebuild = " (vocadb index lo rehace)";

// The path up to its last slash, that slash included; "" when it has none.
std::string Folder(const std::string& path) {
  return path.substr(0, path.size() - voca::SplitPath(path).base.size());
}

// The header length, read from the file itself; 0 when it cannot be read.
uint32_t HeaderLength(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return 0;
  unsigned char bytes[kHeaderLengthAt + 2] = {};
  const bool got = std::fread(bytes, 1, sizeof bytes, in) == sizeof bytes;
  std::fclose(in);
  return got ? bytes[kHeaderLengthAt] | bytes[kHeaderLengthAt + 1] << 8 : 0;
}

// A header that promises more records than the file holds.
void CountProblems(const voca::DbfFile& dbf, const std::string& path,
                   std::vector<TableProblem>* problems) {
  if (dbf.HeaderRecordCount() <= dbf.LastRec()) return;
  struct stat st {};
  stat(path.c_str(), &st);
  const uint64_t start = HeaderLength(path) + uint64_t{dbf.LastRec()} * dbf.RecordLength();
  const uint64_t left = static_cast<uint64_t>(st.st_size) > start ? st.st_size - start : 0;
  std::string message = "la cabecera dice " +
                        Count(dbf.HeaderRecordCount(), "registro", "registros") +
                        ", pero el archivo acaba en el registro " + std::to_string(dbf.LastRec());
  if (left > 1) {  // a lone byte is the end-of-file mark
    message +=
        " (y " + Count(left, "byte", "bytes") + " del " + std::to_string(dbf.LastRec() + 1) + ")";
  }
  message += "; el programa lee los " + std::to_string(dbf.LastRec()) + " que hay";
  problems->push_back({"", message});
}

// Control bytes in the text of the character fields, and the style sheet's
// rules on the entries (the `families` of warnings).
void RecordProblems(const voca::DbfFile& dbf, unsigned families,
                    std::vector<TableProblem>* problems) {
  std::array<const voca::DbfField*, kColumns> term{};
  bool all_there = true;
  for (int i = 0; i < kColumns; ++i) {
    term[i] = dbf.FindField(kTermColumns[i].name);
    all_there = all_there && term[i] != nullptr;
  }
  std::string chunk;
  std::vector<SourceTerm> terms;
  for (uint32_t first = 1; first <= dbf.LastRec(); first += kRecordsAtOnce) {
    const uint32_t n = std::min(kRecordsAtOnce, dbf.LastRec() - first + 1);
    const voca::Status status = dbf.ReadRecords(first, n, &chunk);
    if (!status.ok()) {
      problems->push_back({"", Describe(status)});
      return;
    }
    for (uint32_t r = 0; r < n; ++r) {
      const std::string_view record =
          std::string_view(chunk).substr(size_t{r} * dbf.RecordLength(), dbf.RecordLength());
      const std::string recno = "registro " + std::to_string(first + r);
      for (const voca::DbfField& field : dbf.Fields()) {
        if (field.type != 'C') continue;
        std::string_view value = record.substr(field.offset, field.width);
        const size_t end = value.find_last_not_of('\0');  // NUL padding of some writers
        value = end == std::string_view::npos ? std::string_view() : value.substr(0, end + 1);
        for (size_t k = 0; k < value.size(); ++k) {
          const auto b = static_cast<unsigned char>(value[k]);
          if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", b);
            problems->push_back({recno + ": " + field.name,
                                 std::string("byte de control ") + hex + " en la posición " +
                                     std::to_string(k + 1) + " (la ficha lo muestra como «" +
                                     std::string(voca::Cp437ToUtf8(b)) + "»)"});
            break;
          }
        }
      }
      if (!all_there) continue;
      SourceTerm& entry = terms.emplace_back();
      entry.line = static_cast<int>(first + r);
      for (int i = 0; i < kColumns; ++i) {
        entry.fields[i] = std::string(record.substr(term[i]->offset, term[i]->width));
      }
    }
  }
  std::vector<const SourceTerm*> entries;
  entries.reserve(terms.size());
  for (const SourceTerm& t : terms) entries.push_back(&t);
  for (const Problem& p : EntryWarnings(entries, families)) {
    problems->push_back({"registro " + std::to_string(p.line) + ": " + p.field, p.message, true});
  }
}

// Whether the index beside the table holds every record once, in key order.
void IndexProblems(const voca::DbfFile& dbf, const std::string& path,
                   std::vector<TableProblem>* problems) {
  const voca::DbfField* name = dbf.FindField("NAME");
  if (name == nullptr) return;
  const std::string index_path = voca::ResolveFileName(Folder(path) + kIndexName);
  if (index_path.empty()) {
    problems->push_back({kIndexName, std::string("no está junto a la tabla") + kRebuild});
    return;
  }
  std::unique_ptr<voca::NtxIndex> ntx;
  voca::Status status = voca::NtxIndex::Open(index_path, kIndexName, dbf.LastRec(), &ntx);
  if (!status.ok()) {
    problems->push_back({kIndexName, Describe(status)});
    return;
  }
  if (ntx->KeySize() != name->width) {
    problems->push_back({kIndexName, "su clave mide " + std::to_string(ntx->KeySize()) +
                                         " y NAME " + std::to_string(name->width) + kRebuild});
    return;
  }
  std::vector<bool> seen(size_t{dbf.LastRec()} + 1, false);
  std::string record;
  uint32_t entries = 0;
  voca::NtxEntry entry;
  bool found = false;
  for (status = ntx->First(&entry, &found); status.ok() && found;
       status = ntx->Next(entry, &entry, &found)) {
    ++entries;
    if (seen[entry.recno]) {
      problems->push_back({kIndexName, "el registro " + std::to_string(entry.recno) +
                                           " está dos veces" + kRebuild});
      return;
    }
    seen[entry.recno] = true;
    status = dbf.ReadRecords(entry.recno, 1, &record);
    if (!status.ok()) break;
    if (record.compare(name->offset, name->width, entry.key) != 0) {
      problems->push_back(
          {kIndexName, "guarda «" + voca::Cp437ToUtf8(voca::Trim(entry.key)) +
                           "» para el registro " + std::to_string(entry.recno) +
                           ", cuyo NAME es «" +
                           voca::Cp437ToUtf8(voca::Trim(record.substr(name->offset, name->width))) +
                           "»" + kRebuild});
      return;
    }
  }
  if (!status.ok()) {
    problems->push_back({kIndexName, Describe(status)});
    return;
  }
  if (entries != dbf.LastRec()) {
    problems->push_back({kIndexName, "tiene " + Count(entries, "entrada", "entradas") + " para " +
                                         Count(dbf.LastRec(), "registro", "registros") + kRebuild});
  }
}

}  // namespace

std::vector<TableProblem> FieldProblems(const voca::DbfFile& dbf) {
  std::vector<TableProblem> problems;
  for (const TermColumn& column : kTermColumns) {
    const std::string name = column.name;
    const voca::DbfField* field = dbf.FindField(name);
    if (field == nullptr) {
      problems.push_back({name, "falta el campo: el programa se detiene al leerlo"});
      continue;
    }
    if (field->type != 'C') {
      problems.push_back(
          {name, std::string("es de tipo ") + field->type + "; debe ser C (carácter)"});
      continue;
    }
    const uint32_t width = field->width;
    const auto layout_width = static_cast<uint32_t>(column.width);
    if (name == "NAME" && (width < kNameMin || width > layout_width)) {
      problems.push_back(
          {name, "mide " + std::to_string(width) + "; la ficha y la búsqueda necesitan de " +
                     std::to_string(kNameMin) + " a " + std::to_string(layout_width)});
    } else if ((name == "PURPOSE" || name == "PURPOSE1") && width > layout_width) {
      problems.push_back({name, "mide " + std::to_string(width) + "; la ficha muestra como mucho " +
                                    std::to_string(layout_width) + " caracteres"});
    }
  }
  return problems;
}

int CheckTable(const Args& args, const std::string& path) {
  std::unique_ptr<voca::DbfFile> dbf;
  const voca::Status status = voca::DbfFile::Open(path, voca::SplitPath(path).base, &dbf);
  if (!status.ok()) return Fail(args.command, status);
  std::vector<TableProblem> problems = FieldProblems(*dbf);
  CountProblems(*dbf, path, &problems);
  const std::string page = PageWarning(path, PageOfTable(*dbf, path));
  if (!page.empty()) problems.push_back({"", page});
  RecordProblems(*dbf, args.warnings, &problems);
  IndexProblems(*dbf, path, &problems);

  size_t errors = 0, warnings = 0;
  for (const TableProblem& p : problems) {
    Complainf("%s: %s%s%s%s\n", path.c_str(), p.where.c_str(), p.where.empty() ? "" : ": ",
              p.warning ? "aviso: " : "", p.message.c_str());
    (p.warning ? warnings : errors) += 1;
  }
  const bool bad = errors > 0 || (args.strict && warnings > 0);
  if (!problems.empty()) {
    Complainf("vocadb: check: %s en «%s»\n", Tally(errors, warnings).c_str(), path.c_str());
  }
  if (bad) return kExitFailure;
  Sayf("%s: %s, sin problemas\n", path.c_str(),
       Count(dbf->LastRec(), "registro", "registros").c_str());
  return kExitOk;
}

}  // namespace vocadb
