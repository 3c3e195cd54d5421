// export: the table in the formats of the other dictionary programs.
#include <filesystem>
#include <vector>

#include "dictionary_table.h"
#include "export_landing.h"
#include "export_table.h"
#include "labels.h"
#include "output.h"
#include "tablestore/table.h"
#include "termtable/term_record.h"
#include "text.h"
#include "vocadb.h"

namespace vocadb {
namespace {

ExportEntry EntryOfTerm(const voca::TermRecord& term) {
  return EntryOf(TrimmedUtf8(term.NAME), TrimmedUtf8(term.PURPOSE), TrimmedUtf8(term.PURPOSE1),
                 KindName(term), CategoryList(term));
}

}  // namespace

int Export(const Args& args) {
  const ExportFormat* format = FindExportFormat(args.format);
  if (format == nullptr) {
    return UsageError(args.command, "formato «" + args.format +
                                        "» desconocido: " + ExportFormatNames(", ", " o "));
  }
  std::error_code error;
  const std::string dir = std::filesystem::absolute(args.positional[0], error).string();
  // In the index's order, as the program shows the terms: a table without
  // its index is not exported.
  voca::Table table;
  if (!OpenDictionary(args, TableOrder::kIndex, &table)) return kExitFailure;

  voca::Status status = voca::Status::Ok();
  std::vector<ExportEntry> entries;
  for (; !table.Eof(); status = table.Skip(1)) {
    if (!status.ok()) return Fail(args.command, status);
    voca::TermRecord term;
    status = voca::ReadTerm(table, &term);
    if (!status.ok()) return Fail(args.command, status);
    ExportEntry entry = EntryOfTerm(term);
    if (entry.headword.empty()) {
      Warn(args.command,
           "el registro " + std::to_string(table.RecNo()) +
               " no tiene término: los otros diccionarios no lo pueden buscar y queda fuera");
      continue;
    }
    entries.push_back(std::move(entry));
  }
  if (!status.ok()) return Fail(args.command, status);

  ExportFiles files;
  if (!format->write(args.command, entries, &files)) return kExitFailure;
  status = LandExport(dir, files);
  if (!status.ok()) return Fail(args.command, status);
  std::string names;
  for (const auto& file : files) names += (names.empty() ? "" : ", ") + file.first;
  Sayf("%s: %s en %s (%s)\n", args.positional[0].c_str(),
       Count(entries.size(), "término", "términos").c_str(), names.c_str(), args.format.c_str());
  return kExitOk;
}

}  // namespace vocadb
