// check on a table, through the store's own reading (dbf.cc, ntx.cc).
#include "table_check.h"

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "entry_rules.h"
#include "name_set.h"
#include "output.h"
#include "source.h"
#include "table_page.h"
#include "tablestore/dbf_format.h"
#include "tablestore/files.h"
#include "tablestore/ntx.h"
#include "tablestore/path.h"
#include "termtable/term_record.h"
#include "text/cp437.h"
#include "text/text.h"

namespace vocadb {
namespace {

constexpr uint32_t kNameMin = 15;  // the card and the search need no fewer
constexpr const char* kIndexName = "XAN_TER.NTX";
// Closes the messages whose cure is a rebuild; a failure to open or read the index carries only
// Describe's text.
constexpr const char* kRebuild = " (vocadb index lo rehace)";

// The path up to its last slash, that slash included; "" when it has none.
std::string Folder(const std::string& path) {
  // Relies on SplitPath's base being the name after the last slash: `datos/VOCA.DBF` is 14 long
  // and its base 8, which leaves `datos/`.
  return path.substr(0, path.size() - voca::SplitPath(path).base.size());
}

// A header that promises more records than the file holds.
void CountProblems(const voca::DbfFile& dbf, std::vector<TableProblem>* problems) {
  if (dbf.HeaderRecordCount() <= dbf.LastRec()) return;
  const uint64_t left = dbf.BytesAfterRecords();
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

// The term fields of a table, nullptr where one is missing.
using TermFields = std::array<const voca::DbfField*, kColumns>;

// One record's term fields as they stand in it, blanks and all.
std::array<std::string_view, kColumns> FieldsOf(const TermFields& term, std::string_view record) {
  std::array<std::string_view, kColumns> fields;
  for (int i = 0; i < kColumns; ++i) fields[i] = record.substr(term[i]->offset, term[i]->width);
  return fields;
}

// The records by NAME (blanks at its end left out), for the style sheet's
// rules: a NAME's first record.  Only a NAME's record number is kept; the
// record is read again when a rule asks for it.
class RecordsByName : public EntryIndex {
 public:
  RecordsByName(const voca::DbfFile& dbf, const TermFields& term) : dbf_(dbf), term_(term) {}

  void Add(std::string_view name, uint32_t recno) { names_.Add(voca::TrimRight(name), recno); }

  bool Find(std::string_view name, Entry* entry) const override {
    const uint32_t recno = names_.Find(name);
    if (recno == 0 || !dbf_.ReadRecords(recno, 1, &record_).ok()) return false;
    *entry = EntryOf(static_cast<int>(recno), FieldsOf(term_, record_));
    return true;
  }

 private:
  const voca::DbfFile& dbf_;
  const TermFields& term_;
  NameSet names_;
  mutable std::string record_;
};

// Control bytes in the text of one record's character fields.
void ControlBytes(const voca::DbfFile& dbf, uint32_t recno, std::string_view record,
                  std::vector<TableProblem>* problems) {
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
        problems->push_back({"registro " + std::to_string(recno) + ": " + field.name,
                             std::string("byte de control ") + hex + " en la posición " +
                                 std::to_string(k + 1) + " (la ficha lo muestra como «" +
                                 std::string(voca::Cp437ToUtf8(b)) + "»)"});
        break;
      }
    }
  }
}

// Whether a record holds nothing but zero bytes (after the end-of-file
// mark, perhaps): what a file made longer without being written holds.
bool ZeroRecord(std::string_view record) {
  const auto flag = static_cast<uint8_t>(record[0]);
  if (flag != 0 && flag != voca::dbf::kEndOfFile) return false;
  return record.find_first_not_of('\0', 1) == std::string_view::npos;
}

// Runs of records of zero bytes, each told once.
class ZeroRuns {
 public:
  void See(uint32_t recno, bool zero, std::vector<TableProblem>* problems) {
    if (zero && first_ == 0) first_ = recno;
    if (!zero) End(recno - 1, problems);
  }
  void End(uint32_t last, std::vector<TableProblem>* problems) {
    if (first_ == 0) return;
    const std::string where =
        first_ == last ? "registro " + std::to_string(first_)
                       : "registros " + std::to_string(first_) + " a " + std::to_string(last);
    problems->push_back({where,
                         "sólo ceros, sin datos (el archivo se alargó sin escribirlos); el "
                         "programa los muestra como fichas en blanco"});
    first_ = 0;
  }

 private:
  uint32_t first_ = 0;
};

// Control bytes in the text of the character fields and records of zeros,
// record by record; then the style sheet's rules on the entries (the
// `families` of warnings), when the table has every term field.  Two passes
// over the records, so that no more than a chunk of them and a set of names
// is held at once.
void RecordProblems(const voca::DbfFile& dbf, unsigned families,
                    std::vector<TableProblem>* problems) {
  TermFields term{};
  bool all_there = true;
  for (int i = 0; i < kColumns; ++i) {
    term[i] = dbf.FindField(kTermColumns[i].name);
    all_there = all_there && term[i] != nullptr;
  }
  RecordsByName index(dbf, term);
  ZeroRuns zeros;
  voca::Status status =
      dbf.ForEachRecord(1, dbf.LastRec(), [&](uint32_t recno, std::string_view record) {
        const bool zero = ZeroRecord(record);
        zeros.See(recno, zero, problems);
        if (zero) return true;
        ControlBytes(dbf, recno, record, problems);
        if (all_there) index.Add(record.substr(term[0]->offset, term[0]->width), recno);
        return true;
      });
  zeros.End(dbf.LastRec(), problems);
  if (status.ok() && all_there) {
    std::vector<Problem> warnings;
    status = dbf.ForEachRecord(1, dbf.LastRec(), [&](uint32_t recno, std::string_view record) {
      if (ZeroRecord(record)) return true;
      EntryWarnings(EntryOf(static_cast<int>(recno), FieldsOf(term, record)), index, families,
                    &warnings);
      for (const Problem& p : warnings) {
        problems->push_back(
            {"registro " + std::to_string(p.line) + ": " + p.field, p.message, true});
      }
      warnings.clear();
      return true;
    });
  }
  if (!status.ok()) problems->push_back({"", Describe(status)});
}

// Whether the index beside the table holds every record once, in key order.
void IndexProblems(const voca::DbfFile& dbf, const std::string& path,
                   std::vector<TableProblem>* problems) {
  // FieldProblems has already told of a missing NAME.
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
  // The walk below compares each key with the whole NAME field, so with different widths no record
  // could match.
  if (ntx->KeySize() != name->width) {
    problems->push_back({kIndexName, "su clave mide " + std::to_string(ntx->KeySize()) +
                                         " y NAME " + std::to_string(name->width) + kRebuild});
    return;
  }
  // Slot n stands for record n, hence one slot more than records.
  std::vector<bool> seen(size_t{dbf.LastRec()} + 1, false);
  std::string record;
  uint32_t entries = 0;
  voca::NtxEntry entry;
  bool found = false;
  for (status = ntx->First(&entry, &found); status.ok() && found;
       status = ntx->Next(entry, &entry, &found)) {
    ++entries;
    // Stopping at the first repeat also bounds the walk: an index whose pages lead back to
    // themselves cannot keep it going.
    if (seen[entry.recno]) {
      problems->push_back({kIndexName, "el registro " + std::to_string(entry.recno) +
                                           " está dos veces" + kRebuild});
      return;
    }
    seen[entry.recno] = true;
    status = dbf.ReadRecords(entry.recno, 1, &record);
    // Leaves with the failed status, which the test after the loop reports, as it does for First
    // and Next.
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
  // No record came twice, so equal counts mean that none is left out; 6 entries for 7 records mean
  // that one is missing.
  if (entries != dbf.LastRec()) {
    problems->push_back({kIndexName, "tiene " + Count(entries, "entrada", "entradas") + " para " +
                                         Count(dbf.LastRec(), "registro", "registros") + kRebuild});
  }
}

}  // namespace

// At most one problem for each field: a missing one, or one of another type, is not measured. NAME
// has bounds on both sides, so with a layout width of 18 it fails at 14 and at 19; PURPOSE and
// PURPOSE1 have only the upper one, and the other fields none.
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
  CountProblems(*dbf, &problems);
  const std::string page = PageWarning(path, PageOfTable(*dbf, path, TextLook::kWhole));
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
