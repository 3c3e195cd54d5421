// Damaged table and index files: each case patches bytes of a good pair of
// files and expects the precise failure (or, for a table that claims more
// records than it holds, the records it really holds).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::TempDir;

constexpr uint32_t kRecords = 200;  // an index of height 2: a root and six leaves
// 417 bytes: the fixed part, one descriptor for each of the 12 fields, and the terminator byte,
// which is the last one, at offset 416.
constexpr size_t kDbfHeaderLength = 32 + 12 * 32 + 1;

// Reads two bytes, low byte first: 0x2C 0x01 gives 44 + 256 = 300. The casts matter where char is
// signed, since a byte of 0x80 or more would spread its sign over the upper bits.
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
void Put16(std::string* b, size_t at, uint32_t v) {
  (*b)[at] = static_cast<char>(v & 0xFF);
  (*b)[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string* b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// Places in the good index.
uint32_t Root(const std::string& ntx) { return U32(ntx, 4); }
// A page starts with a two-byte item count followed by two-byte offsets counted from the page's
// own start, so the offset of item 1 stands at root + 4.
uint32_t RootItem(const std::string& ntx, uint32_t i) {
  return Root(ntx) + U16(ntx, Root(ntx) + 2 + 2 * i);
}
// An item begins with four bytes for the child page and four for the record number, and its key
// follows at + 8.
uint32_t RootChild(const std::string& ntx, uint32_t i) { return U32(ntx, RootItem(ntx, i)); }
uint32_t LeafItem(const std::string& ntx, uint32_t leaf, uint32_t i) {
  return leaf + U16(ntx, leaf + 2 + 2 * i);
}

// Exchanges the page pointers and leaves the separator keys where they are. Both pointers are read
// before either is written, or one of them would be lost.
void SwapRootChildren(std::string* ntx, uint32_t a, uint32_t b) {
  const uint32_t child_a = RootChild(*ntx, a), child_b = RootChild(*ntx, b);
  Put32(ntx, RootItem(*ntx, a), child_b);
  Put32(ntx, RootItem(*ntx, b), child_a);
}

struct Files {
  std::string dbf, ntx;
};

// One kind of damage and its expected result. The patch works on a copy of the good pair, and an
// empty detail matches any text. For a table that does not open, last_rec is 0, the value the test
// starts with.
struct CorruptionCase {
  const char* label;
  std::function<void(Files*)> patch;
  StatusCode code;
  std::string detail;  // a part of the detail; for kOk, ignored
  uint32_t last_rec;   // checked when the table opens
};

// Opens the pair and walks the whole index; the first failure, if any.
Status OpenAndWalk(uint32_t* last_rec) {
  Table table;
  Status status = table.Use("VOCA");
  if (!status.ok()) return status;
  *last_rec = table.LastRec();
  status = table.SetIndex("XAN_TER");
  if (!status.ok()) return status;
  status = table.GoTop();
  while (status.ok() && !table.Eof()) status = table.Skip(1);
  if (!status.ok()) return status;
  // The forward walk ends past the last entry. Stepping back from there goes through the leaves
  // from the other side, so damage that one direction passes over can still be met.
  status = table.Skip(-1);
  while (status.ok() && !table.Bof()) status = table.Skip(-1);
  return status;
}

TEST(Corruption, PatchedFilesGiveTheirPreciseFailure) {
  TempDir dir;
  std::vector<FixtureTerm> rows(kRecords);
  // 37 and 1000 share no factor, so the 200 names are all different and scattered: record 1 is T0,
  // record 28 is T999 and record 29 is T36. Key order thus differs from record order.
  for (uint32_t i = 0; i < kRecords; ++i) rows[i].name = "T" + std::to_string((i * 37) % 1000);
  testing::WriteTermFiles(".", rows);
  const Files good{testing::ReadFileBytes("VOCA.DBF"), testing::ReadFileBytes("XAN_TER.NTX")};
  const uint32_t record_length = U16(good.dbf, 10);

  using C = StatusCode;
  // Values sit close to a limit where there is one: 36 items against a maximum of 35, record 201
  // of 200. Forty items of 26 bytes with a two-byte offset each need 1120 bytes, more than a page
  // of 1024. A table cut after 150 records and 7 bytes opens with 150, and the walk then fails on
  // an index entry for a later record.
  const CorruptionCase cases[] = {
      {"GoodFilesOpen", [](Files*) {}, C::kOk, "", kRecords},
      {"TruncatedTableHeader", [](Files* f) { f->dbf.resize(20); }, C::kTableCorrupted,
       "truncated header", 0},
      {"RecordCountBeyondTheFileIsClamped", [](Files* f) { Put32(&f->dbf, 4, 1000); }, C::kOk, "",
       kRecords},
      {"FileCutInsideARecordHoldsTheWholeOnes",
       [&](Files* f) { f->dbf.resize(kDbfHeaderLength + 150 * record_length + 7); },
       C::kIndexCorrupted, "outside 1..150", 150},
      {"RecordKeyDiffersFromItsIndexEntry",
       [&](Files* f) { f->dbf[kDbfHeaderLength + 41 * record_length + 1] = 'Z'; },
       C::kIndexCorrupted, "key of record 42 differs from its entry in the index", kRecords},
      {"TableReplacedBesideTheIndexOfAnother",
       [&](Files* f) {
         // The + 1 steps over the deletion mark to the first letter of NAME, so T517 becomes S517.
         // The file keeps its size and opens; the mismatch shows when a record is compared with
         // its entry.
         for (uint32_t r = 0; r < kRecords; ++r)
           f->dbf[kDbfHeaderLength + r * record_length + 1] = 'S';
       },
       C::kIndexCorrupted, "differs from its entry in the index", kRecords},
      {"HeaderLengthBeyondTheFile", [](Files* f) { Put16(&f->dbf, 8, 0xFFFF); }, C::kTableCorrupted,
       "header length 65535 beyond the file size", 0},
      {"NoDescriptorTerminator", [](Files* f) { f->dbf[kDbfHeaderLength - 1] = ' '; },
       C::kTableCorrupted, "no field descriptor terminator 0x0D", 0},
      {"FieldsPastTheRecordLength", [](Files* f) { Put16(&f->dbf, 10, 10); }, C::kTableCorrupted,
       "past the record length 10", 0},
      {"FieldOfWidthZero", [](Files* f) { f->dbf[32 + 32 + 16] = 0; }, C::kTableCorrupted,
       "field 2 (PURPOSE) has width 0", 0},

      {"TruncatedIndexHeader", [](Files* f) { f->ntx.resize(500); }, C::kIndexCorrupted,
       "header page truncated", kRecords},
      {"BadSignature", [](Files* f) { Put16(&f->ntx, 0, 7); }, C::kIndexCorrupted,
       "bad signature 7", kRecords},
      {"ItemSizeNotKeySizePlusEight", [](Files* f) { Put16(&f->ntx, 12, 30); }, C::kIndexCorrupted,
       "item size 30 is not the key size 18 + 8", kRecords},
      {"MaximumItemsDoNotFitAPage", [](Files* f) { Put16(&f->ntx, 18, 40); }, C::kIndexCorrupted,
       "a page cannot hold 40 items", kRecords},
      {"KeyExpressionNotTerminated",
       [](Files* f) { f->ntx.replace(22, 256, std::string(256, 'A')); }, C::kIndexCorrupted,
       "key expression not NUL-terminated", kRecords},
      {"KeyExpressionNamesNoField",
       [](Files* f) { f->ntx.replace(22, 7, std::string("NOMBRE\0", 7)); }, C::kUndefinedField, "",
       kRecords},
      {"KeySizeDiffersFromTheFieldWidth",
       [](Files* f) {
         // The item size must change along with the key size: 10 + 8 = 18 passes the item size
         // check, so the comparison with the field width is reached.
         Put16(&f->ntx, 14, 10);
         Put16(&f->ntx, 12, 18);
       },
       C::kIndexCorrupted, "key size 10 differs from the width 18 of field NAME", kRecords},
      {"RootOffsetOffAPage", [](Files* f) { Put32(&f->ntx, 4, Root(f->ntx) + 1); },
       C::kIndexCorrupted, "root page offset", kRecords},
      {"RootOffsetBeyondTheFile",
       [](Files* f) { Put32(&f->ntx, 4, static_cast<uint32_t>(f->ntx.size()) + 1024); },
       C::kIndexCorrupted, "beyond the end of the file", kRecords},
      {"ItemCountOverTheMaximum", [](Files* f) { Put16(&f->ntx, Root(f->ntx), 36); },
       C::kIndexCorrupted, "holds 36 items, over the maximum 35", kRecords},
      {"ItemOffsetOutsideThePage", [](Files* f) { Put16(&f->ntx, Root(f->ntx) + 2 + 2, 1020); },
       C::kIndexCorrupted, "item 1 at offset 1020 lies outside the page's item area", kRecords},
      {"FirstChildPointsBackToItsParent",
       [](Files* f) { Put32(&f->ntx, RootItem(f->ntx, 0), Root(f->ntx)); }, C::kIndexCorrupted,
       "visited twice on a path from the root", kRecords},
      {"InnerChildPointsBackToItsParent",
       [](Files* f) { Put32(&f->ntx, RootItem(f->ntx, 3), Root(f->ntx)); }, C::kIndexCorrupted,
       "visited twice on a path from the root", kRecords},
      {"BranchMixesLeafAndChildItems", [](Files* f) { Put32(&f->ntx, RootItem(f->ntx, 2), 0); },
       C::kIndexCorrupted, "mixes leaf and branch items", kRecords},
      {"ChildOffsetOffAPage",
       [](Files* f) { Put32(&f->ntx, RootItem(f->ntx, 4), RootChild(f->ntx, 4) + 3); },
       C::kIndexCorrupted, "child 4 offset", kRecords},
      {"RecordNumberBeyondLastRec",
       [](Files* f) { Put32(&f->ntx, LeafItem(f->ntx, RootChild(f->ntx, 2), 0) + 4, 201); },
       C::kIndexCorrupted, "record number 201 outside 1..200", kRecords},
      {"RecordNumberZero",
       [](Files* f) { Put32(&f->ntx, LeafItem(f->ntx, RootChild(f->ntx, 5), 3) + 4, 0); },
       C::kIndexCorrupted, "record number 0 outside 1..200", kRecords},
      {"KeysOutOfOrderInALeaf",
       [](Files* f) { f->ntx[LeafItem(f->ntx, RootChild(f->ntx, 1), 1) + 8] = '\x01'; },
       C::kIndexCorrupted, "item 1 is out of key order", kRecords},
      {"RootChildrenSwapped", [](Files* f) { SwapRootChildren(&f->ntx, 0, 1); }, C::kIndexCorrupted,
       "is not before the separator after it in its parent page", kRecords},
      {"EmptyLeafBelowTheRoot", [](Files* f) { Put16(&f->ntx, RootChild(f->ntx, 3), 0); },
       C::kIndexCorrupted, "holds no items", kRecords},
  };
  for (const CorruptionCase& c : cases) {
    SCOPED_TRACE(c.label);
    Files files = good;
    c.patch(&files);
    testing::WriteFileBytes("VOCA.DBF", files.dbf);
    testing::WriteFileBytes("XAN_TER.NTX", files.ntx);
    uint32_t last_rec = 0;
    Status status = OpenAndWalk(&last_rec);
    EXPECT_EQ(status.code, c.code) << status.detail;
    EXPECT_NE(status.detail.find(c.detail), std::string::npos) << status.detail;
    EXPECT_EQ(last_rec, c.last_rec);
    if (c.code == C::kTableCorrupted) {
      EXPECT_EQ(status.name, "VOCA.DBF");
    } else if (c.code == C::kIndexCorrupted) {
      EXPECT_EQ(status.name, "XAN_TER.NTX");
    }
  }
}

// Leaves that are each sound but hang under the wrong separators: a search
// for a key of the first leaf reaches the second's keys.  It reports the
// damage instead of "not found" or a wrong term.
TEST(Corruption, SeekThroughSwappedChildrenIsCorrupted) {
  TempDir dir;
  std::vector<FixtureTerm> rows(kRecords);
  for (uint32_t i = 0; i < kRecords; ++i) rows[i].name = "T" + std::to_string((i * 37) % 1000);
  testing::WriteTermFiles(".", rows);
  std::string ntx = testing::ReadFileBytes("XAN_TER.NTX");
  // The two ends test the two bounds. Child 0 has no separator before it, so just the one after it
  // can betray a wrong leaf; child 5 is the last and has just the one before it. Leaf 1 at place 0
  // holds keys too great, leaf 4 at place 5 keys too small.
  const struct {
    uint32_t a, b;    // the children swapped
    uint32_t sought;  // the child whose key is sought
    const char* detail;
  } cases[] = {
      {0, 1, 0, "is not before the separator after it"},
      {4, 5, 5, "is not after the separator before it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("root children " + std::to_string(c.a) + " and " + std::to_string(c.b));
    std::string patched = ntx;
    SwapRootChildren(&patched, c.a, c.b);
    testing::WriteFileBytes("XAN_TER.NTX", patched);
    // Taken from the undamaged bytes, where the leaf still hangs in its place; + 8 skips the page
    // and record numbers, and four characters cover T and three digits.
    const std::string sought = ntx.substr(LeafItem(ntx, RootChild(ntx, c.sought), 1) + 8, 4);
    Table table;
    ASSERT_TRUE(table.Use("VOCA").ok());
    ASSERT_TRUE(table.SetIndex("XAN_TER").ok());
    // With soft seek a key that is missed still settles on a later entry, so without the separator
    // check a wrong term would look like a result.
    table.SetSoftSeek(true);
    const Status status = table.Seek(sought);
    EXPECT_EQ(status.code, StatusCode::kIndexCorrupted) << sought << " found: " << table.Found();
    EXPECT_NE(status.detail.find(c.detail), std::string::npos) << status.detail;
    EXPECT_EQ(status.name, "XAN_TER.NTX");
  }
}

// Every single-byte change of the index header and root page must give a
// clean result, never a crash or an endless walk.
TEST(Corruption, EveryByteOfTheTopPagesFlippedIsHandled) {
  TempDir dir;
  std::vector<FixtureTerm> rows(kRecords);
  for (uint32_t i = 0; i < kRecords; ++i) rows[i].name = "T" + std::to_string((i * 37) % 1000);
  testing::WriteTermFiles(".", rows);
  const std::string good = testing::ReadFileBytes("XAN_TER.NTX");
  const uint32_t root = Root(good);
  std::vector<uint32_t> places;
  for (uint32_t at = 0; at < 300; ++at) places.push_back(at);
  for (uint32_t at = root; at < root + 1024; ++at) places.push_back(at);
  for (uint32_t at : places) {
    std::string ntx = good;
    // XOR with a mask that is not zero changes the byte whatever it holds: 0x06 becomes 0xA3.
    ntx[at] = static_cast<char>(ntx[at] ^ 0xA5);
    testing::WriteFileBytes("XAN_TER.NTX", ntx);
    uint32_t last_rec = 0;
    Status status = OpenAndWalk(&last_rec);
    // A good result passes too, since a changed byte may be one that the walk does not depend on.
    // Failures other than these two are refused; the undefined field comes from a key expression
    // changed to a name that the table lacks.
    if (!status.ok()) {
      EXPECT_TRUE(status.code == StatusCode::kIndexCorrupted ||
                  status.code == StatusCode::kUndefinedField)
          << "byte " << at << ": " << status.detail;
    }
  }
}

}  // namespace
}  // namespace voca
