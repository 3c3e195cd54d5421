// export: the table in the formats of the other dictionary programs.
#include <filesystem>
#include <vector>

#include "console/cp437.h"
#include "export_formats.h"
#include "export_landing.h"
#include "output.h"
#include "table_page.h"
#include "tablestore/files.h"
#include "tablestore/table.h"
#include "termtable/term_record.h"
#include "text/text.h"
#include "vocadb.h"

namespace vocadb {
namespace {

std::string Utf8(const std::string& cp437) { return voca::Cp437ToUtf8(voca::Trim(cp437)); }

ExportEntry EntryOf(const voca::TermRecord& term) {
  ExportEntry entry;
  entry.headword = Utf8(term.NAME);
  const std::string kind = voca::KindLabel(term.SIG);
  if (!kind.empty()) entry.lines.push_back(kind);
  for (const std::string* line : {&term.PURPOSE, &term.PURPOSE1}) {
    if (!Utf8(*line).empty()) entry.lines.push_back(Utf8(*line));
  }
  std::string categories;
  for (const std::string& label : voca::LitCategories(term)) {
    categories += (categories.empty() ? "" : ", ") + label;
  }
  if (!categories.empty()) entry.lines.push_back("Categorías: " + categories);
  return entry;
}

}  // namespace

int Export(const Args& args) {
  const bool dictd = args.format == "dictd";
  if (!dictd && args.format != "stardict") {
    return UsageError(args.command, "formato «" + args.format + "» desconocido: dictd o stardict");
  }
  std::error_code error;
  const std::string dir = std::filesystem::absolute(args.positional[0], error).string();
  if (!EnterFolder(args)) return kExitFailure;
  const std::string dbf = voca::ResolveFileName("VOCA.DBF");
  if (!dbf.empty()) WarnAboutPage(args.command, dbf);
  voca::Table table;
  voca::Status status = table.Use("VOCA");
  // In the index's order, as the program shows the terms: a table without
  // its index is not exported.
  if (status.ok()) status = table.SetIndex("XAN_TER");
  if (status.ok()) status = table.GoTop();
  if (!status.ok()) return Fail(args.command, status);

  std::vector<ExportEntry> entries;
  for (; !table.Eof(); status = table.Skip(1)) {
    if (!status.ok()) return Fail(args.command, status);
    voca::TermRecord term;
    status = voca::ReadTerm(table, &term);
    if (!status.ok()) return Fail(args.command, status);
    ExportEntry entry = EntryOf(term);
    if (entry.headword.empty()) {
      Warn(args.command,
           "el registro " + std::to_string(table.RecNo()) +
               " no tiene término: los otros diccionarios no lo pueden buscar y queda fuera");
      continue;
    }
    entries.push_back(std::move(entry));
  }
  if (!status.ok()) return Fail(args.command, status);

  const ExportFiles files = dictd ? DictdFiles(entries) : StardictFiles(entries);
  status = LandExport(dir, files);
  if (!status.ok()) return Fail(args.command, status);
  std::string names;
  for (const auto& file : files) names += (names.empty() ? "" : ", ") + file.first;
  Emitf("%s: %s en %s (%s)\n", args.positional[0].c_str(),
        Count(entries.size(), "término", "términos").c_str(), names.c_str(), args.format.c_str());
  return kExitOk;
}

}  // namespace vocadb
