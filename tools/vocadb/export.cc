// export: the table in the formats of the other dictionary programs.
#include <filesystem>
#include <vector>

#include "dictzip.h"
#include "export_formats.h"
#include "export_landing.h"
#include "labels.h"
#include "output.h"
#include "table_page.h"
#include "tablestore/files.h"
#include "tablestore/table.h"
#include "termtable/term_record.h"
#include "text/cp437.h"
#include "text/text.h"
#include "vocadb.h"

namespace vocadb {
namespace {

std::string Utf8(const std::string& cp437) { return voca::Cp437ToUtf8(voca::Trim(cp437)); }

ExportEntry EntryOfTerm(const voca::TermRecord& term) {
  return EntryOf(Utf8(term.NAME), Utf8(term.PURPOSE), Utf8(term.PURPOSE1), KindName(term),
                 CategoryList(term));
}

// dictd's data as dictd's own tools leave it, voca.dict.dz; plain
// voca.dict, which dictd reads too, where dictzip is not installed.
bool Compressed(const Args& args, ExportFiles* files) {
  const auto dict = files->find("voca.dict");
  std::string dz, error;
  switch (Dictzip(dict->second, &dz, &error)) {
    case DictzipResult::kDone:
      files->erase(dict);
      (*files)["voca.dict.dz"] = std::move(dz);
      return true;
    case DictzipResult::kMissing:
      Warn(args.command,
           "dictzip no está instalado (paquete dictzip): voca.dict queda sin comprimir, y dictd "
           "lo lee igual");
      return true;
    case DictzipResult::kFailed:
      break;
  }
  Fail(args.command, error);
  return false;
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
  if (!status.ok()) return FailInFolder(args, status);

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

  ExportFiles files = dictd ? DictdFiles(entries) : StardictFiles(entries);
  if (dictd && !Compressed(args, &files)) return kExitFailure;
  status = LandExport(dir, files);
  if (!status.ok()) return Fail(args.command, status);
  std::string names;
  for (const auto& file : files) names += (names.empty() ? "" : ", ") + file.first;
  Sayf("%s: %s en %s (%s)\n", args.positional[0].c_str(),
       Count(entries.size(), "término", "términos").c_str(), names.c_str(), args.format.c_str());
  return kExitOk;
}

}  // namespace vocadb
