// build, index and check: from the source to the table and its index.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "source.h"
#include "tablestore/atomic_file.h"
#include "tablestore/dbf_writer.h"
#include "tablestore/ntx.h"
#include "tablestore/table.h"
#include "vocadb.h"

namespace vocadb {
namespace {

// Reads and checks a source, printing its problems; false when there are
// problems or the file cannot be read.
bool ReadChecked(const Args& args, const std::string& path, Source* source) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) {
    Fail(args.command, "no se puede leer «" + path + "»: " + std::strerror(errno));
    return false;
  }
  *source = ReadSource(bytes);
  for (const Problem& p : source->problems) {
    std::fprintf(stderr, "%s:%d: %s%s%s\n", path.c_str(), p.line, p.field.c_str(),
                 p.field.empty() ? "" : ": ", p.message.c_str());
  }
  if (source->unlisted_problems > 0) {
    std::fprintf(stderr, "%s: y %zu problemas más\n", path.c_str(), source->unlisted_problems);
  }
  if (!source->problems.empty()) {
    std::fprintf(stderr, "vocadb: %s: %zu problemas en «%s»\n", args.command.c_str(),
                 source->problems.size() + source->unlisted_problems, path.c_str());
    return false;
  }
  return true;
}

std::vector<voca::DbfFieldSpec> TermFields() {
  std::vector<voca::DbfFieldSpec> fields;
  for (const TermColumn& column : kTermColumns) {
    fields.push_back({column.name, 'C', static_cast<uint8_t>(column.width), 0});
  }
  return fields;
}

// Writes the table and its index into `dir`.  Both are written whole under
// no name first, the index before the table; then the old index goes, the
// table takes its name and the index its own.  A failure or a kill at any
// point leaves the old pair, or a table with no index (which the program
// and the tool report as missing): never a new table beside an old index.
voca::Status WritePair(const std::string& dir, const std::vector<voca::DbfRow>& rows) {
  const std::vector<voca::DbfFieldSpec> fields = TermFields();
  const voca::DbfFieldSpec& name = fields[0];
  std::string keys;
  keys.reserve(rows.size() * name.width);
  for (const voca::DbfRow& row : rows) keys += voca::DbfCell(row.values[0], name.width);

  voca::AtomicFile index, table;
  voca::Status status = index.Create(dir + "/XAN_TER.NTX", "XAN_TER.NTX");
  if (status.ok()) status = voca::WriteNtx(index.fd(), "XAN_TER.NTX", name.name, name.width, keys);
  if (status.ok()) status = index.Sync();
  if (status.ok()) status = table.Create(dir + "/VOCA.DBF", "VOCA.DBF");
  if (status.ok()) status = voca::WriteDbfTo(table.fd(), "VOCA.DBF", fields, rows);
  if (status.ok()) status = table.Sync();
  if (!status.ok()) return status;
  if (unlink(index.target().c_str()) != 0 && errno != ENOENT) {
    return voca::Status::OpenError("XAN_TER.NTX", errno, std::strerror(errno));
  }
  status = table.Commit();
  if (status.ok()) status = index.Commit();
  return status;
}

}  // namespace

int Check(const Args& args) {
  const std::string& path = args.positional[0];
  Source source;
  if (!ReadChecked(args, path, &source)) return kExitFailure;
  std::printf("%s: %zu términos, sin problemas\n", path.c_str(), source.terms.size());
  return kExitOk;
}

int Build(const Args& args) {
  const std::string& path = args.positional[0];
  const std::string& dir = args.positional[1];
  Source source;
  if (!ReadChecked(args, path, &source)) return kExitFailure;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return Fail(args.command, "no se puede crear la carpeta «" + dir + "»: " + error.message());

  std::vector<voca::DbfRow> rows;
  rows.reserve(source.terms.size());
  for (const SourceTerm& term : source.terms) {
    rows.push_back({std::vector<std::string>(term.fields.begin(), term.fields.end()), false});
  }
  voca::Status status = WritePair(dir, rows);
  if (!status.ok()) return Fail(args.command, status);
  voca::Table table;
  status = table.Use(dir + "/VOCA");
  if (status.ok()) status = table.SetIndex(dir + "/XAN_TER");
  if (status.ok()) status = table.GoTop();
  if (!status.ok()) return Fail(args.command, status);
  std::printf("%s/VOCA.DBF, %s/XAN_TER.NTX: %u términos\n", dir.c_str(), dir.c_str(),
              table.LastRec());
  return kExitOk;
}

int Index(const Args& args) {
  if (!EnterFolder(args)) return kExitFailure;
  // The same two statements as the rebuild at start-up.
  voca::Table table;
  voca::Status status = table.Use("VOCA");
  if (status.ok()) status = table.IndexOn("NAME", "XAN_TER");
  if (!status.ok()) return Fail(args.command, status);
  std::printf("XAN_TER.NTX: %u registros\n", table.LastRec());
  return kExitOk;
}

}  // namespace vocadb
