// The index reader over arbitrary NTX bytes on a sound table of 300 records:
// open, go top, step to the end and back, seeks, and steps from records
// reached by number.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/index_table.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using fuzz::ScratchDir;

constexpr uint32_t kRecords = fuzz::kIndexTableRecords;

const std::string& TableBase() {
  static const std::string base = [] {
    const std::string path = ScratchDir() + "/T";
    Status status = WriteDbf(path + ".DBF", "T.DBF", fuzz::IndexTableFields(),
                             fuzz::IndexTableRows(), DbfDate{1994, 5, 3});
    VOCA_FUZZ_CHECK(status.ok());
    return path;
  }();
  return base;
}

// Where the table stands after a move that succeeded.
void CheckPlace(const Table& table) {
  if (table.Eof()) {
    VOCA_FUZZ_CHECK(table.RecNo() == kRecords + 1);
  } else {
    VOCA_FUZZ_CHECK(table.RecNo() >= 1 && table.RecNo() <= kRecords);
  }
  std::string name;
  VOCA_FUZZ_CHECK(table.Field("NAME", &name).ok());
  VOCA_FUZZ_CHECK(name.size() == fuzz::kIndexKeyWidth);
}

std::string Name(const Table& table) {
  std::string name;
  VOCA_FUZZ_CHECK(table.Field("NAME", &name).ok());
  return name;
}

// Steps while the move succeeds and does not reach its end; every step moves
// strictly on in (key, record) order, so a walk longer than the file's
// entries is endless.  An index that passes its checks is in order: the
// names met never go back (a misplaced page must be reported, not walked).
bool Walk(Table& table, long step, uint64_t bound, uint64_t* met = nullptr) {
  std::string last = table.Eof() ? std::string() : Name(table);
  for (uint64_t steps = 0;; ++steps) {
    VOCA_FUZZ_CHECK(steps <= bound);
    if (!table.Skip(step).ok()) return false;
    if (step > 0 ? table.Eof() : table.Bof()) {
      if (met != nullptr) *met = steps;
      return true;
    }
    CheckPlace(table);
    const std::string name = Name(table);
    if (!last.empty()) VOCA_FUZZ_CHECK(step > 0 ? name >= last : name <= last);
    last = name;
  }
}

void Exercise(uint64_t index_size) {
  const std::string& base = TableBase();
  Table table;
  VOCA_FUZZ_CHECK(table.Use(base).ok());
  if (!table.SetIndex(base).ok()) return;
  const uint64_t bound = index_size / 9 + 2;  // an item takes 9 bytes at least

  if (!table.GoTop().ok()) return;
  CheckPlace(table);
  std::vector<std::string> keys;
  std::string name;
  if (!table.Eof() && table.Field("NAME", &name).ok()) keys.push_back(name);
  uint64_t forward = 0, back = 0;
  if (!Walk(table, 1, bound, &forward)) return;
  CheckPlace(table);
  if (!Walk(table, -1, bound, &back)) return;
  CheckPlace(table);
  // Both ways meet the same entries (the way on starts on the first, the
  // way back on the phantom, one step further out); a page hung under the
  // wrong separators would hide some from one way only.
  VOCA_FUZZ_CHECK(keys.empty() || back == forward + 1);

  table.SetSoftSeek(true);
  for (std::string text : {"", "K", "K1", "K10", "K2", "K99", "Z", "\xFF", " "})
    keys.push_back(text);
  for (const std::string& text : keys) {
    if (!table.Seek(text).ok()) return;
    CheckPlace(table);
    VOCA_FUZZ_CHECK(!table.Found() || !table.Eof());
    // A soft seek lands on the first name not below the text: the one
    // before it is below.
    if (!table.Eof()) VOCA_FUZZ_CHECK(Name(table).compare(text) >= 0);
    if (!table.Skip(-1).ok()) return;
    if (!table.Bof()) VOCA_FUZZ_CHECK(Name(table).compare(text) < 0);
    if (!table.Skip(1).ok() || !table.Skip(-1).ok()) return;
    CheckPlace(table);
  }
  table.SetSoftSeek(false);
  if (!table.Seek("K5").ok()) return;
  CheckPlace(table);

  for (uint32_t recno : {1u, 150u, kRecords, kRecords + 1}) {
    if (!table.Goto(recno).ok()) return;
    if (!table.Skip(1).ok()) return;
    CheckPlace(table);
    if (!table.Goto(recno).ok() || !table.Skip(-1).ok()) return;
    CheckPlace(table);
  }
}

}  // namespace
}  // namespace voca

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  voca::fuzz::WriteBytes(voca::TableBase() + ".NTX", {reinterpret_cast<const char*>(data), size});
  voca::Exercise(size);
  return 0;
}
