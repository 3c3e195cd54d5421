// The table reader over arbitrary file bytes: open, every field of every
// record in file order and back, record numbers out of range, and an index
// built on the first character field, walked and searched.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tablestore/dbf.h"
#include "tablestore/table.h"
#include "text/text.h"

namespace voca {
namespace {

using fuzz::ScratchDir;

// Every field of the current record by name: character fields at their full
// width, the others a type mismatch.
void ReadEveryField(const Table& table, const std::vector<DbfField>& fields) {
  for (const DbfField& field : fields) {
    std::string value;
    Status status = table.Field(field.name, &value);
    // A later field of the same name (case aside) is hidden by the first.
    const DbfField* first = nullptr;
    for (const DbfField& f : fields) {
      if (EqualNoCase(f.name, field.name)) {
        first = &f;
        break;
      }
    }
    VOCA_FUZZ_CHECK(first != nullptr);
    if (first->type == 'C') {
      VOCA_FUZZ_CHECK(status.ok());
      VOCA_FUZZ_CHECK(value.size() == first->width);
    } else {
      VOCA_FUZZ_CHECK(status.code == StatusCode::kTypeMismatch);
    }
  }
  // Longer than any stored field name.
  std::string value;
  VOCA_FUZZ_CHECK(table.Field("NO_SUCH_FIELD", &value).code == StatusCode::kUndefinedField);
}

// Walks the open table forward from the top to the phantom and back to the
// top, reading every record; gives the number of records seen forward.
uint64_t WalkForwardAndBack(Table& table, const std::vector<DbfField>& fields) {
  const uint64_t bound = uint64_t{table.LastRec()} + 1;
  if (!table.GoTop().ok()) return 0;
  uint64_t seen = 0;
  while (!table.Eof()) {
    VOCA_FUZZ_CHECK(seen < bound);  // an endless walk
    ReadEveryField(table, fields);
    ++seen;
    if (!table.Skip(1).ok()) return seen;
  }
  ReadEveryField(table, fields);  // the phantom: blanks
  uint64_t back = 0;
  for (;;) {
    if (!table.Skip(-1).ok()) break;
    if (table.Bof()) break;
    VOCA_FUZZ_CHECK(++back <= bound);
  }
  return seen;
}

void Exercise(const std::string& base, const std::vector<DbfField>& fields) {
  Table table;
  if (!table.Use(base).ok()) return;
  const uint32_t last = table.LastRec();
  const uint64_t seen = WalkForwardAndBack(table, fields);
  VOCA_FUZZ_CHECK(seen == last);  // file order visits every record once

  for (uint32_t recno : {0u, 1u, last / 2, last, last + 1, 0xFFFFFFFFu}) {
    if (!table.Goto(recno).ok()) continue;
    VOCA_FUZZ_CHECK(table.Eof() == (recno < 1 || recno > last));
    ReadEveryField(table, fields);
  }

  // An index on the first character field: the walk in index order gives
  // every record once, keys ascending.
  auto key =
      std::find_if(fields.begin(), fields.end(), [](const DbfField& f) { return f.type == 'C'; });
  if (key == fields.end()) return;
  if (!table.IndexOn(key->name, base).ok()) return;
  std::string previous;
  uint64_t in_order = 0;
  for (Status status = table.GoTop(); !table.Eof(); status = table.Skip(1)) {
    VOCA_FUZZ_CHECK(status.ok());  // the store's own index is sound
    VOCA_FUZZ_CHECK(in_order++ < last);
    std::string value;
    if (!table.Field(key->name, &value).ok()) break;  // a same-named field hides the key
    VOCA_FUZZ_CHECK(previous <= value || previous.empty());
    previous = value;
  }
  VOCA_FUZZ_CHECK(in_order == last);
  for (const std::string& text :
       {std::string(), previous, previous.substr(0, 1), std::string("\xFF")}) {
    VOCA_FUZZ_CHECK(table.Seek(text).ok());
  }
}

}  // namespace
}  // namespace voca

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string base = voca::fuzz::ScratchDir() + "/T";
  voca::fuzz::WriteBytes(base + ".DBF", {reinterpret_cast<const char*>(data), size});
  std::unique_ptr<voca::DbfFile> dbf;
  if (voca::DbfFile::Open(base + ".DBF", "T.DBF", &dbf).ok()) {
    const std::vector<voca::DbfField> fields = dbf->Fields();
    dbf.reset();
    voca::Exercise(base, fields);
  }
  return 0;
}
