// convert: a table written in another code page, copied to code page 437.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "codepage.h"
#include "dictionary_folder.h"
#include "output.h"
#include "tablestore/dbf.h"
#include "tablestore/dbf_writer.h"
#include "tablestore/path.h"
#include "tablestore/table.h"
#include "text.h"
#include "vocadb.h"

namespace vocadb {
namespace {

constexpr uint32_t kRecordsAtOnce = 4096;

// A character field's bytes in code page 437, padded with blanks to its
// width (a UTF-8 text takes fewer bytes than it did).
std::string Converted(Page page, std::string_view value, const std::string& where,
                      const std::string& command, size_t* changed) {
  std::vector<Replacement> replaced;
  std::string out = EncodeCp437(DecodePage(page, value), &replaced);
  for (const Replacement& r : replaced) {
    Warn(command, where + ": «" +
                      (r.from == 0xFFFD ? std::string("\xEF\xBF\xBD") : EncodeUtf8(r.from)) +
                      "» (" + CodePointName(r.from) +
                      ") no tiene forma en la página de códigos 437: queda «" + r.to + "»");
  }
  *changed += replaced.size();
  if (out.size() < value.size()) out.append(value.size() - out.size(), ' ');
  return out.substr(0, value.size());
}

}  // namespace

int Convert(const Args& args) {
  const Page page = ParsePageName(args.from);
  if (page == Page::kUnknown) {
    return UsageError(args.command, "página de códigos «" + args.from +
                                        "» desconocida: CP850, CP1252, ISO-8859-1 o UTF-8");
  }
  const std::string& path = args.positional[0];
  const std::string& dir = args.positional[1];
  std::unique_ptr<voca::DbfFile> dbf;
  voca::Status status = voca::DbfFile::Open(path, voca::SplitPath(path).base, &dbf);
  if (!status.ok()) return Fail(args.command, status);

  std::vector<voca::DbfFieldSpec> fields;
  for (const voca::DbfField& f : dbf->Fields()) {
    if (f.name.size() > 10)
      return Fail(args.command, "el nombre de campo «" + f.name + "» es demasiado largo");
    fields.push_back({f.name, f.type, static_cast<uint8_t>(f.width), f.decimals});
  }
  std::vector<voca::DbfRow> rows;
  size_t changed = 0;
  std::string chunk;
  for (uint32_t first = 1; first <= dbf->LastRec(); first += kRecordsAtOnce) {
    const uint32_t n = std::min(kRecordsAtOnce, dbf->LastRec() - first + 1);
    status = dbf->ReadRecords(first, n, &chunk);
    if (!status.ok()) return Fail(args.command, status);
    for (uint32_t r = 0; r < n; ++r) {
      const std::string_view record =
          std::string_view(chunk).substr(size_t{r} * dbf->RecordLength(), dbf->RecordLength());
      voca::DbfRow row;
      row.deleted = record[0] == voca::kDbfDeletedFlag;
      for (const voca::DbfField& f : dbf->Fields()) {
        const std::string_view value = record.substr(f.offset, f.width);
        const std::string where = "registro " + std::to_string(first + r) + ": " + f.name;
        row.values.push_back(f.type == 'C' ? Converted(page, value, where, args.command, &changed)
                                           : std::string(value));
      }
      rows.push_back(std::move(row));
    }
  }

  if (!MakeFolder(args, dir)) return kExitFailure;
  status = voca::WriteDbf(dir + "/VOCA.DBF", "VOCA.DBF", fields, rows);
  if (!status.ok()) return Fail(args.command, status);
  std::string made = dir + "/VOCA.DBF";
  if (dbf->FindField("NAME") != nullptr) {
    voca::Table table;
    status = table.Use(dir + "/VOCA");
    if (status.ok()) status = table.IndexOn("NAME", dir + "/XAN_TER");
    if (!status.ok()) return Fail(args.command, status);
    made += ", " + dir + "/XAN_TER.NTX";
  } else {
    Warn(args.command, "la tabla no tiene campo NAME: no se hace el índice");
  }
  Emitf("%s: %s de %s a CP437, %s\n", made.c_str(),
        Count(rows.size(), "registro", "registros").c_str(), PageName(page),
        Count(changed, "carácter cambiado", "caracteres cambiados").c_str());
  return CopyCompanions(args, dir) ? kExitOk : kExitFailure;
}

}  // namespace vocadb
