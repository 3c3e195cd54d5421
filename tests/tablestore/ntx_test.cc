// The index build on a large table: order, every record once, the shape of
// the tree in the file, and seeks against a sorted copy of the keys.
#include "tablestore/ntx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::TempDir;

// Serves as both the width of the NAME field and the key size of its index, so a field value can
// be compared with a key directly.
constexpr int kWidth = 18;
constexpr uint32_t kRecords = 100000;

// Little-endian: the bytes 00 04 give 1024. The casts keep bytes from 0x80 up from being
// sign-extended into the upper bits.
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Equality covers the record number as well as the key, so equal keys in the wrong record order
// make two lists differ.
struct Entry {
  std::string key;
  uint32_t recno;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Reads the tree straight from the file bytes, independently of the store's
// reader: in-order entries, and the depth of every leaf.
struct TreeWalk {
  // Only a reference: the file's bytes must outlive the walk.
  const std::string& file;
  uint32_t key_size, max_items;
  std::vector<Entry> entries;
  std::vector<int> leaf_depths;
  std::vector<uint32_t> non_root_counts;

  // A page holds a 16-bit count n, then n + 1 16-bit offsets to its items. An item is a 4-byte
  // child page offset, a 4-byte record number and the key; the last one is read for its child
  // only. Visiting each child before its item's key yields the entries in order. The root is left
  // out of the counts because it may be filled less than half.
  void Walk(uint32_t page_offset, int depth) {
    const std::string page = file.substr(page_offset, 1024);
    const uint32_t n = U16(page, 0);
    if (depth > 1) non_root_counts.push_back(n);
    for (uint32_t i = 0; i <= n; ++i) {
      // Items are reached through the offset table, so their physical order within the page does
      // not matter.
      const uint32_t item = U16(page, 2 + 2 * i);
      const uint32_t child = U32(page, item);
      if (child != 0)
        Walk(child, depth + 1);
      else if (i == 0)
        leaf_depths.push_back(depth);
      if (i < n) entries.push_back({page.substr(item + 8, key_size), U32(page, item + 4)});
    }
  }
};

// The table, its index and the sorted copy are built once for the suite, as 100000 records are
// costly to make. The tests must therefore leave the files and expected_ unchanged; each gets its
// own Table.
class LargeIndexTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The fixed seed gives the same rows on every run. Seven letters and lengths of 1 to 6 make
    // many duplicates: about a sixth of the rows share just seven one-letter names. Names ending
    // in a space also become equal to shorter ones once padded.
    std::mt19937 random(1234);
    const std::string letters = std::string("ABC a0") + "\xA5";
    std::vector<FixtureTerm> rows(kRecords);
    for (FixtureTerm& row : rows) {
      const int length = 1 + static_cast<int>(random() % 6);
      for (int i = 0; i < length; ++i) row.name += letters[random() % letters.size()];
    }
    dir_ = new TempDir;
    testing::WriteTermFiles(".", rows, kWidth);
    expected_ = new std::vector<Entry>;
    for (uint32_t i = 0; i < kRecords; ++i) {
      std::string key = rows[i].name;
      key.resize(kWidth, ' ');
      expected_->push_back({key, i + 1});
    }
    // Equal keys stay in record order, which the index must reproduce. std::string compares chars
    // as unsigned, so 0xA5 sorts after a.
    std::stable_sort(expected_->begin(), expected_->end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
  }
  static void TearDownTestSuite() {
    delete expected_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(table.Use("VOCA").ok());
    ASSERT_TRUE(table.SetIndex("XAN_TER").ok());
  }
  Entry Current() const {
    std::string name;
    EXPECT_TRUE(table.Field("NAME", &name).ok());
    return {name, table.RecNo()};
  }

  static TempDir* dir_;
  static std::vector<Entry>* expected_;
  Table table;
};

TempDir* LargeIndexTest::dir_ = nullptr;
std::vector<Entry>* LargeIndexTest::expected_ = nullptr;

TEST_F(LargeIndexTest, SkippingForwardGivesAStableSortOfTheKeys) {
  std::vector<Entry> seen;
  ASSERT_TRUE(table.GoTop().ok());
  while (!table.Eof()) {
    seen.push_back(Current());
    ASSERT_TRUE(table.Skip(1).ok());
  }
  ASSERT_EQ(seen.size(), expected_->size());
  EXPECT_TRUE(seen == *expected_);
}

TEST_F(LargeIndexTest, SkippingBackFromThePhantomGivesTheReverse) {
  std::vector<Entry> seen;
  // Record 0 selects the phantom position past the end; one step back from there must reach the
  // last key.
  ASSERT_TRUE(table.Goto(0).ok());
  ASSERT_TRUE(table.Skip(-1).ok());
  // Bof turns true only on a step back from the first entry, so that entry has been recorded
  // before the loop ends.
  while (!table.Bof()) {
    seen.push_back(Current());
    ASSERT_TRUE(table.Skip(-1).ok());
  }
  std::reverse(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), expected_->size());
  EXPECT_TRUE(seen == *expected_);
}

TEST_F(LargeIndexTest, FileIsATrueBTreeWithEveryKeyOnce) {
  const std::string file = testing::ReadFileBytes("XAN_TER.NTX");
  ASSERT_EQ(file.size() % 1024, 0u);
  const uint32_t max_items = U16(file, 18);
  EXPECT_EQ(U16(file, 0), 6u);
  EXPECT_EQ(U16(file, 14), static_cast<uint32_t>(kWidth));
  EXPECT_EQ(U16(file, 12), static_cast<uint32_t>(kWidth + 8));
  EXPECT_EQ(max_items, NtxMaxItems(kWidth));
  // The largest count that fits, given the page's 2-byte count and one spare item for the last
  // child. For width 18 an item with its offset takes 28 bytes: 35 keys need 2 + 36 * 28 = 1010
  // bytes, and 36 would need 1038.
  EXPECT_LE(2 + (max_items + 1) * (2 + kWidth + 8), 1024u);
  EXPECT_GT(2 + (max_items + 2) * (2 + kWidth + 8), 1024u);
  // Built from a char pointer, so the string ends at the first zero byte after the key expression.
  EXPECT_EQ(std::string(file.data() + 22), "NAME");

  TreeWalk walk{file, kWidth, max_items, {}, {}, {}};
  // The header holds the root's offset at byte 4; the root counts as depth 1.
  walk.Walk(U32(file, 4), 1);
  EXPECT_TRUE(walk.entries == *expected_);
  // No page is left out of the tree: the header, the root and the others.
  EXPECT_EQ(file.size() / 1024, 2 + walk.non_root_counts.size());
  EXPECT_EQ(std::count(walk.leaf_depths.begin(), walk.leaf_depths.end(), walk.leaf_depths[0]),
            static_cast<long>(walk.leaf_depths.size()));
  for (uint32_t n : walk.non_root_counts) EXPECT_GE(n, max_items / 2);
}

TEST_F(LargeIndexTest, SeeksLandOnTheLowerBound) {
  table.SetSoftSeek(true);
  const std::vector<std::string> texts = {"",    "A",    "AB",       "ABC", "B a", "C\xA5",
                                          "a0a", "\xA5", "\xA5\xA5", "ZZZ", "0",   "AAAAAA "};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(table.Seek(text).ok());
    // The text is compared unpadded, as a prefix: "AB" sorts below "AB" followed by spaces, so the
    // bound is the first key starting with it. The empty text gives the first key of all.
    auto it = std::lower_bound(expected_->begin(), expected_->end(), text,
                               [](const Entry& e, const std::string& t) { return e.key < t; });
    if (it == expected_->end()) {
      EXPECT_TRUE(table.Eof());
    } else {
      EXPECT_EQ(Current(), *it);
      // Soft seek may stop on a key that only follows the text. Found must then be false, as for
      // "ZZZ", whose letter occurs in no key.
      EXPECT_EQ(table.Found(), it->key.compare(0, text.size(), text) == 0);
    }
  }
}

// Counts around the capacity of each height, for the widest key (two items a
// page, the tightest case) and the term key; every shape must be a valid,
// evenly filled tree that the reader walks in order.
TEST(IndexBuildShapes, CountsAroundPageCapacities) {
  TempDir dir;
  struct Shape {
    uint32_t key_size;
    std::vector<uint32_t> counts;
  };
  std::vector<uint32_t> small;
  for (uint32_t n = 0; n <= 60; ++n) small.push_back(n);
  // A full tree of height h holds (max + 1)^h - 1 keys. Key size 18 has max 35, giving 35, 1295
  // and 46655; size 255 has max 2, giving 2, 8 and 26, all within 0 to 60. One key more forces a
  // new level, where an uneven split would show.
  const Shape shapes[] = {{255, small},
                          {18, {0, 1, 17, 35, 36, 37, 71, 72, 1295, 1296, 1297, 46655, 46656}}};
  for (const Shape& shape : shapes) {
    const uint32_t max_items = NtxMaxItems(shape.key_size);
    for (uint32_t n : shape.counts) {
      SCOPED_TRACE("key " + std::to_string(shape.key_size) + ", " + std::to_string(n) + " keys");
      std::string keys;
      for (uint32_t i = 0; i < n; ++i) {
        // 7919 shares no factor with 1000, so the first 1000 keys are distinct and shuffled (0,
        // 919, 838, ...) and larger counts repeat them. They sort as text, "10" before "9".
        std::string key = std::to_string((i * 7919u) % 1000);
        key.resize(shape.key_size, ' ');
        keys += key;
      }
      ASSERT_TRUE(BuildNtx("T.NTX", "T.NTX", "K", shape.key_size, keys).ok());
      const std::string file = testing::ReadFileBytes("T.NTX");
      TreeWalk walk{file, shape.key_size, max_items, {}, {}, {}};
      walk.Walk(U32(file, 4), 1);
      ASSERT_EQ(walk.entries.size(), n);
      EXPECT_TRUE(std::is_sorted(walk.entries.begin(), walk.entries.end(),
                                 [](const Entry& a, const Entry& b) {
                                   return a.key < b.key || (a.key == b.key && a.recno < b.recno);
                                 }));
      // leaf_depths has an element even for zero keys: the empty root still has its last item,
      // with child 0, and counts as a leaf.
      EXPECT_EQ(std::count(walk.leaf_depths.begin(), walk.leaf_depths.end(), walk.leaf_depths[0]),
                static_cast<long>(walk.leaf_depths.size()));
      for (uint32_t count : walk.non_root_counts) EXPECT_GE(count, max_items / 2);

      std::unique_ptr<NtxIndex> index;
      ASSERT_TRUE(NtxIndex::Open("T.NTX", "T.NTX", n, &index).ok());
      NtxEntry entry;
      bool found = false;
      uint32_t seen = 0;
      ASSERT_TRUE(index->First(&entry, &found).ok());
      while (found) {
        // Stops a reader that goes round in circles before it indexes past the walked entries.
        ASSERT_LT(seen, n);
        EXPECT_EQ(entry.recno, walk.entries[seen].recno);
        ++seen;
        ASSERT_TRUE(index->Next(entry, &entry, &found).ok());
      }
      EXPECT_EQ(seen, n);
    }
  }
}

}  // namespace
}  // namespace voca
