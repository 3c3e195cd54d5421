// dump: the table back as its source text.
#include <cstdio>
#include <memory>

#include "console/cp437.h"
#include "tablestore/dbf.h"
#include "vocadb.h"

namespace vocadb {
namespace {

constexpr uint32_t kRecordsAtOnce = 4096;

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A field's bytes without the blanks (or NULs, from some writers) that pad it.
std::string_view Unpadded(std::string_view value) {
  const size_t end = value.find_last_not_of(std::string_view(" \0", 2));
  return end == std::string_view::npos ? std::string_view() : value.substr(0, end + 1);
}

}  // namespace

int Dump(const Args& args) {
  const std::string& path = args.positional[0];
  std::unique_ptr<voca::DbfFile> dbf;
  voca::Status status = voca::DbfFile::Open(path, BaseName(path), &dbf);
  if (!status.ok()) return Fail(args.command, status);

  std::string out;
  for (const voca::DbfField& field : dbf->Fields()) {
    out += (out.empty() ? "" : "\t") + voca::Cp437ToUtf8(field.name);
  }
  out += '\n';
  std::string chunk;
  for (uint32_t first = 1; first <= dbf->LastRec(); first += kRecordsAtOnce) {
    const uint32_t n = std::min(kRecordsAtOnce, dbf->LastRec() - first + 1);
    status = dbf->ReadRecords(first, n, &chunk);
    if (!status.ok()) return Fail(args.command, status);
    for (uint32_t r = 0; r < n; ++r) {
      const std::string_view record = std::string_view(chunk).substr(size_t{r} * dbf->RecordLength(),
                                                                     dbf->RecordLength());
      bool first_field = true;
      for (const voca::DbfField& field : dbf->Fields()) {
        if (!first_field) out += '\t';
        first_field = false;
        out += voca::Cp437ToUtf8(Unpadded(record.substr(field.offset, field.width)));
      }
      out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0) return Fail(args.command, "no se pudo escribir la salida");
  return kExitOk;
}

}  // namespace vocadb
