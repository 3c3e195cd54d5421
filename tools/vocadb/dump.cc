// dump: the table back as its source text.
#include <cstdio>
#include <memory>

#include "output.h"
#include "source.h"
#include "table_page.h"
#include "tablestore/dbf.h"
#include "tablestore/path.h"
#include "text.h"
#include "text/cp437.h"
#include "vocadb.h"

namespace vocadb {
int Dump(const Args& args) {
  const std::string& path = args.positional[0];
  std::unique_ptr<voca::DbfFile> dbf;
  voca::Status status = voca::DbfFile::Open(path, voca::SplitPath(path).base, &dbf);
  if (!status.ok()) return Fail(args.command, status);
  const std::string page = PageWarning(path, PageOfTable(*dbf, path, TextLook::kSample));
  if (!page.empty()) Warn(args.command, page);

  // Deletion marks get a column of their own, only when there are any, so
  // that the dump of a table made by build stays its source.
  bool any_deleted = false;
  status = dbf->ForEachRecord(1, dbf->LastRec(), [&](uint32_t, std::string_view record) {
    any_deleted = record[0] == voca::kDbfDeletedFlag;
    return !any_deleted;
  });
  if (!status.ok()) return Fail(args.command, status);

  std::string out;
  for (const voca::DbfField& field : dbf->Fields()) {
    out += (out.empty() ? "" : "\t") + voca::Cp437ToUtf8(field.name);
  }
  if (any_deleted) out += std::string("\t") + kDeletedColumn;
  out += '\n';
  status = dbf->ForEachRecord(1, dbf->LastRec(), [&](uint32_t, std::string_view record) {
    bool first_field = true;
    for (const voca::DbfField& field : dbf->Fields()) {
      if (!first_field) out += '\t';
      first_field = false;
      out += voca::Cp437ToUtf8(Unpadded(record.substr(field.offset, field.width)));
    }
    if (any_deleted) out += record[0] == voca::kDbfDeletedFlag ? "\t*" : "\t";
    out += '\n';
    if (out.size() < (1 << 16)) return true;
    const bool written = Emit(out);
    out.clear();
    return written;
  });
  if (!status.ok()) return Fail(args.command, status);
  Emit(out);
  return kExitOk;
}

}  // namespace vocadb
