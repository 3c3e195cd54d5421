// convert: a table written by another program, in another code page or with
// other field widths, copied to a table the program shows: code page 437,
// the term fields as wide as the card shows them, an index beside it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "codepage.h"
#include "dictionary_folder.h"
#include "output.h"
#include "source.h"
#include "table_check.h"
#include "table_page.h"
#include "tablestore/dbf.h"
#include "tablestore/dbf_writer.h"
#include "tablestore/path.h"
#include "tablestore/table.h"
#include "text.h"
#include "vocadb.h"

namespace vocadb {
namespace {

constexpr size_t kRecordsNamed = 10;  // in a refusal; the others are counted

// A character field's text in code page 437, each character that the page
// lacks told on stderr.
std::string Converted(Page page, std::string_view value, const std::string& where,
                      const std::string& command, size_t* changed) {
  std::vector<Replacement> replaced;
  std::string out = EncodeCp437(DecodePage(page, Unpadded(value)), &replaced);
  for (const Replacement& r : replaced) {
    Warn(command, where + ": «" +
                      (r.from == 0xFFFD ? std::string("\xEF\xBF\xBD") : EncodeUtf8(r.from)) +
                      "» (" + CodePointName(r.from) +
                      ") no tiene forma en la página de códigos 437: queda «" + r.to + "»");
  }
  *changed += replaced.size();
  return out;
}

// The page to read the table in: --desde, or what the table itself says.
// Gives nothing (after the message, with *code set) when there is none or
// --desde contradicts the table without --forzar.
std::optional<Page> PageToRead(const Args& args, const std::string& path, const TablePage& table,
                               int* code) {
  const std::string name = "«" + voca::SplitPath(path).base + "»";
  const std::string pages = SourcePageNames(", ", " o ");
  if (args.from.empty()) {
    if (table.declared && table.page != Page::kUnknown) return table.page;
    *code = UsageError(args.command, name + " no dice en qué página de códigos está (" + table.how +
                                         "): indique --desde " + pages);
    return std::nullopt;
  }
  const Page page = ParsePageName(args.from);
  if (page == Page::kUnknown) {
    *code = UsageError(args.command, "página de códigos «" + args.from + "» desconocida: " + pages);
    return std::nullopt;
  }
  if (table.declared && table.page != Page::kUnknown && page != table.page && !args.force) {
    *code = Fail(args.command, name + " está en " + PageName(table.page) + " (" + table.how +
                                   "), no en " + PageName(page) + ": leída como " + PageName(page) +
                                   " sus letras saldrían cambiadas. Sin --desde " + "se lee como " +
                                   PageName(table.page) + "; --forzar la lee como " +
                                   PageName(page) + " de todos modos");
    return std::nullopt;
  }
  return page;
}

struct Column {
  const voca::DbfField* field = nullptr;
  const TermColumn* term = nullptr;  // the term field it is, if any
  size_t longest = 0;                // the longest value once converted
  std::vector<uint32_t> too_long;    // records that would not fit the card
  std::vector<uint32_t> control;     // records with control bytes in it
};

bool HasControlBytes(std::string_view text) {
  for (unsigned char b : text) {
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

// The width a field takes in the copy: NAME as wide as the card shows it;
// another term field as it was, or as wide as the card when it was wider or
// a value grew past it (… written as ...), which the card's width holds; any
// other character field as wide as its longest value needs.
uint8_t WidthFor(const Column& c) {
  const uint32_t width = c.field->width;
  if (c.field->type != 'C') return static_cast<uint8_t>(width);
  if (c.term == nullptr) {
    return static_cast<uint8_t>(std::min<size_t>(std::max<size_t>(width, c.longest), 254));
  }
  const auto layout = static_cast<uint32_t>(c.term->width);
  if (c.term == &kTermColumns[voca::kTermName]) return static_cast<uint8_t>(layout);
  if (width > layout && c.longest <= layout) return static_cast<uint8_t>(layout);
  return static_cast<uint8_t>(std::max<size_t>(width, c.longest));
}

std::string RecordList(const std::vector<uint32_t>& records) {
  std::string out;
  for (size_t i = 0; i < records.size() && i < kRecordsNamed; ++i) {
    out += (out.empty() ? "" : ", ") + std::to_string(records[i]);
  }
  if (records.size() > kRecordsNamed)
    out += " y " + std::to_string(records.size() - kRecordsNamed) + " más";
  return out;
}

// What keeps the copy from being a table the program shows; each one told.
size_t Refusals(const Args& args, const voca::DbfFile& dbf, const std::vector<Column>& columns) {
  size_t problems = 0;
  for (const TermColumn& term : kTermColumns) {
    const voca::DbfField* field = dbf.FindField(term.name);
    if (field == nullptr) {
      Warn(args.command, std::string("falta el campo ") + term.name + ", que el programa lee");
      ++problems;
    } else if (field->type != 'C') {
      Warn(args.command, std::string(term.name) + " es de tipo " + field->type +
                             "; el programa lo lee como texto (C)");
      ++problems;
    }
  }
  for (const Column& c : columns) {
    if (!c.control.empty()) {
      Warn(args.command, c.field->name + ": bytes de control, que la ficha mostraría como " +
                             "símbolos, en " + Count(c.control.size(), "registro", "registros") +
                             ": " + RecordList(c.control));
      ++problems;
    }
    if (c.too_long.empty()) continue;
    const bool text = c.term == &kTermColumns[voca::kTermName] ||
                      c.term == &kTermColumns[voca::kTermPurpose] ||
                      c.term == &kTermColumns[voca::kTermPurpose + 1];
    if (!text) continue;
    Warn(args.command,
         c.field->name + " mide " + std::to_string(c.field->width) + " y la ficha muestra " +
             std::to_string(c.term->width) + " caracteres, pero no caben " +
             Count(c.too_long.size(), "registro", "registros") + ": " + RecordList(c.too_long));
    ++problems;
  }
  return problems;
}

// The copy as `check` sees it; false (after the message) when it would not
// pass, which the steps before are there to prevent.
bool PassesCheck(const Args& args, const std::string& path) {
  std::unique_ptr<voca::DbfFile> dbf;
  voca::Status status = voca::DbfFile::Open(path, voca::SplitPath(path).base, &dbf);
  if (!status.ok()) {
    Fail(args.command, status);
    return false;
  }
  std::vector<TableProblem> problems = FieldProblems(*dbf);
  const std::string page = PageWarning(path, PageOfTable(*dbf, path, TextLook::kWhole));
  if (!page.empty()) problems.push_back({"", page});
  for (const TableProblem& p : problems) Warn(args.command, p.where + ": " + p.message);
  return problems.empty();
}

}  // namespace

int Convert(const Args& args) {
  const std::string& path = args.positional[0];
  const std::string& dir = args.positional[1];
  std::unique_ptr<voca::DbfFile> dbf;
  voca::Status status = voca::DbfFile::Open(path, voca::SplitPath(path).base, &dbf);
  if (!status.ok()) return Fail(args.command, status);
  int code = kExitOk;
  const std::optional<Page> page =
      PageToRead(args, path, PageOfTable(*dbf, path, TextLook::kWhole), &code);
  if (!page) return code;

  std::vector<Column> columns;
  for (const voca::DbfField& f : dbf->Fields()) {
    if (f.name.size() > 10) {
      return Fail(args.command, "el nombre de campo «" + f.name + "» es demasiado largo");
    }
    Column c;
    c.field = &f;
    for (const TermColumn& term : kTermColumns) {
      if (dbf->FindField(term.name) == &f && f.type == 'C') c.term = &term;
    }
    columns.push_back(c);
  }
  std::vector<voca::DbfRow> rows;
  size_t changed = 0;
  status = dbf->ForEachRecord(1, dbf->LastRec(), [&](uint32_t recno, std::string_view record) {
    voca::DbfRow row;
    row.deleted = record[0] == voca::kDbfDeletedFlag;
    for (Column& c : columns) {
      const std::string_view value = record.substr(c.field->offset, c.field->width);
      if (c.field->type != 'C') {
        row.values.emplace_back(value);
        continue;
      }
      const std::string where = "registro " + std::to_string(recno) + ": " + c.field->name;
      std::string text = Converted(*page, value, where, args.command, &changed);
      c.longest = std::max(c.longest, text.size());
      if (HasControlBytes(text)) c.control.push_back(recno);
      if (c.term != nullptr && text.size() > static_cast<size_t>(c.term->width)) {
        c.too_long.push_back(recno);
      }
      row.values.push_back(std::move(text));
    }
    rows.push_back(std::move(row));
    return true;
  });
  if (!status.ok()) return Fail(args.command, status);
  if (const size_t problems = Refusals(args, *dbf, columns); problems > 0) {
    return Fail(args.command, "no se escribe nada: " + Count(problems, "problema", "problemas") +
                                  " en «" + path + "»");
  }

  std::vector<voca::DbfFieldSpec> fields;
  std::string narrowed;
  for (const Column& c : columns) {
    const uint8_t width = WidthFor(c);
    if (width != c.field->width) {
      narrowed += (narrowed.empty() ? "" : ", ") + c.field->name + " " +
                  std::to_string(c.field->width) + " → " + std::to_string(width);
    }
    fields.push_back({c.field->name, c.field->type, width, c.field->decimals});
  }
  if (!MakeFolder(args, dir)) return kExitFailure;
  status = voca::WriteDbf(dir + "/VOCA.DBF", "VOCA.DBF", fields, rows);
  if (!status.ok()) return Fail(args.command, status);
  voca::Table table;
  status = table.Use(dir + "/VOCA");
  if (status.ok()) status = table.IndexOn("NAME", dir + "/XAN_TER");
  if (!status.ok()) return Fail(args.command, status);
  if (!PassesCheck(args, dir + "/VOCA.DBF")) {
    return Fail(args.command, "la copia no es una tabla que el programa muestre");
  }
  Sayf("%s/VOCA.DBF, %s/XAN_TER.NTX: %s de %s a CP437, %s%s%s\n", dir.c_str(), dir.c_str(),
       Count(rows.size(), "registro", "registros").c_str(), PageName(*page),
       Count(changed, "carácter cambiado", "caracteres cambiados").c_str(),
       narrowed.empty() ? "" : "; anchos: ", narrowed.c_str());
  return CopyCompanions(args, dir) ? kExitOk : kExitFailure;
}

}  // namespace vocadb
