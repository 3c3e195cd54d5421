// What the store keeps in memory once read: the blocks' cache and its clock,
// the index walked with caches from one page to the default, and the table's
// records read in every order, through caches from two records up, and from
// a file cut short under them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "tablestore/block_cache.h"
#include "tablestore/dbf.h"
#include "tablestore/dbf_writer.h"
#include "tablestore/ntx.h"
#include "tablestore/record_cache.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::TempDir;

// The bytes a test block of `number` holds.
std::string BlockBytes(uint32_t number, size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(number * 7 + i);
  return bytes;
}

std::vector<uint32_t> Kept(BlockCache& cache, uint32_t up_to, size_t size) {
  std::vector<uint32_t> kept;
  for (uint32_t n = 1; n <= up_to; ++n) {
    const char* bytes = cache.Find(n);
    if (bytes == nullptr) continue;
    EXPECT_EQ(std::string(bytes, size), BlockBytes(n, size)) << "block " << n;
    kept.push_back(n);
  }
  return kept;
}

struct ClockCase {
  const char* label;
  uint32_t most;
  // "+N" adds N used, "-N" adds N unused, "?N" finds N, "xN" drops N.
  std::vector<std::string> ops;
  std::vector<uint32_t> kept;
};

TEST(BlockCache, TheClockGivesUpABlockNotUsedSinceItPassed) {
  constexpr size_t kSize = 24;
  const ClockCase cases[] = {
      {"room for every block", 3, {"+1", "+2", "+3"}, {1, 2, 3}},
      {"the unused block goes", 2, {"+1", "-2", "+3"}, {1, 3}},
      {"a find marks a block used", 2, {"-1", "-2", "?1", "-3"}, {1, 3}},
      {"all used: the hand clears them and takes the first", 2, {"+1", "+2", "+3"}, {2, 3}},
      {"a cleared block goes on the next pass", 2, {"+1", "+2", "+3", "-4"}, {3, 4}},
      {"a dropped block is no longer found", 3, {"+1", "+2", "x1"}, {2}},
      {"a drop of a block not kept does nothing", 2, {"+1", "x5", "+2"}, {1, 2}},
      {"one block", 1, {"+1", "+2", "?2", "-3"}, {3}},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.label);
    BlockCache cache(kSize, c.most);
    for (const std::string& op : c.ops) {
      const auto n = static_cast<uint32_t>(std::stoul(op.substr(1)));
      if (op[0] == '+' || op[0] == '-') {
        const std::string bytes = BlockBytes(n, kSize);
        std::memcpy(cache.Add(n, op[0] == '+'), bytes.data(), kSize);
      } else if (op[0] == '?') {
        EXPECT_NE(cache.Find(n), nullptr) << op;
      } else {
        cache.Drop(n);
      }
    }
    EXPECT_EQ(Kept(cache, 10, kSize), c.kept);
  }
}

// Thousands of numbers through a cache of a few hundred: every block given
// up leaves the numbers after it in the table findable, whatever the order
// they came in, and a full cache keeps as many blocks as it has room for.
TEST(BlockCache, ManyNumbersInAnyOrderStayFindableWhileKept) {
  constexpr size_t kSize = 8;
  struct Order {
    const char* label;
    uint32_t most, count, stride;  // stride 0: numbers drawn at random
    bool drops;                    // every third number dropped once added
  };
  const Order orders[] = {{"in order", 300, 5000, 1, false},
                          {"scattered", 300, 5000, 2039, false},
                          {"scattered, with drops", 300, 5000, 2039, true},
                          {"more room than numbers", 8000, 5000, 2039, true},
                          {"numbers far apart", 50, 2000, 1'000'003, false},
                          {"random numbers", 300, 5000, 0, false},
                          {"random numbers through a small table", 7, 5000, 0, false},
                          {"random numbers, with drops", 300, 5000, 0, true}};
  for (const Order& o : orders) {
    SCOPED_TRACE(o.label);
    BlockCache cache(kSize, o.most);
    std::mt19937 random(9);  // the same numbers every run
    std::vector<uint32_t> added;
    std::set<uint32_t> drawn;
    for (uint32_t i = 0; i < o.count; ++i) {
      const uint32_t n = o.stride != 0 ? i * o.stride + 1 : static_cast<uint32_t>(random() | 1);
      if (!drawn.insert(n).second) continue;
      const std::string bytes = BlockBytes(n, kSize);
      std::memcpy(cache.Add(n, false), bytes.data(), kSize);
      ASSERT_NE(cache.Find(n), nullptr);
      if (o.drops && i % 3 == 2) {
        cache.Drop(n);
        ASSERT_EQ(cache.Find(n), nullptr);
      } else {
        added.push_back(n);
      }
    }
    size_t found = 0;
    for (uint32_t n : added) {
      const char* bytes = cache.Find(n);
      if (bytes == nullptr) continue;
      EXPECT_EQ(std::string(bytes, kSize), BlockBytes(n, kSize));
      ++found;
    }
    EXPECT_NE(cache.Find(added.back()), nullptr);
    if (o.drops) {
      EXPECT_LE(found, std::min<size_t>(o.most, added.size()));
    } else {
      EXPECT_EQ(found, std::min<size_t>(o.most, added.size()));
    }
  }
}

struct IndexEntry {
  std::string key;
  uint32_t recno;
  friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
};

// A table of a few thousand terms from a small alphabet (equal keys among
// them), an index three pages deep, and its entries in order.
class CachedIndexTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kRecords = 3000;
  static constexpr int kWidth = 18;

  void SetUp() override {
    std::mt19937 random(77);
    std::vector<FixtureTerm> rows(kRecords);
    for (FixtureTerm& row : rows) {
      const int length = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < length; ++i) row.name += "ABCDE"[random() % 5];
    }
    testing::WriteTermFiles(".", rows, kWidth);
    for (uint32_t i = 0; i < kRecords; ++i) {
      std::string key = rows[i].name;
      key.resize(kWidth, ' ');
      expected_.push_back({key, i + 1});
    }
    std::stable_sort(expected_.begin(), expected_.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
  }

  std::unique_ptr<NtxIndex> Open(uint32_t cache_pages) {
    std::unique_ptr<NtxIndex> index;
    EXPECT_TRUE(NtxIndex::Open("XAN_TER.NTX", "XAN_TER.NTX", kRecords, &index, cache_pages).ok());
    return index;
  }

  TempDir dir_;
  std::vector<IndexEntry> expected_;
};

const uint32_t kCacheSizes[] = {1, 2, 3, 4, 64, kNtxCachePages};

TEST_F(CachedIndexTest, WalksBothWaysGiveEveryEntryWhateverTheCache) {
  for (uint32_t pages : kCacheSizes) {
    SCOPED_TRACE("cache of " + std::to_string(pages) + " pages");
    std::unique_ptr<NtxIndex> index = Open(pages);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->Height(), 3u);
    std::vector<IndexEntry> forward, back;
    NtxEntry entry;
    bool found = false;
    ASSERT_TRUE(index->First(&entry, &found).ok());
    while (found) {
      forward.push_back({entry.key, entry.recno});
      ASSERT_LE(forward.size(), kRecords);
      ASSERT_TRUE(index->Next(entry, &entry, &found).ok());
    }
    ASSERT_TRUE(index->Last(&entry, &found).ok());
    while (found) {
      back.push_back({entry.key, entry.recno});
      ASSERT_LE(back.size(), kRecords);
      ASSERT_TRUE(index->Prev(entry, &entry, &found).ok());
    }
    std::reverse(back.begin(), back.end());
    EXPECT_TRUE(forward == expected_);
    EXPECT_TRUE(back == expected_);
  }
}

// Steps from entries other than the one the index gave last, steps that
// turn back, and seeks between them: each lands where the sorted entries
// say, across the edges of leaves and of the cache.
TEST_F(CachedIndexTest, StepsAndSeeksFromAnywhereLandWhereTheOrderSays) {
  struct Move {
    const char* label;
    char kind;  // 'n' next from entry `at`, 'p' previous from it, 's' seek `text`
    size_t at;
    std::string text;
  };
  std::vector<Move> moves = {
      {"seek the first", 's', 0, ""},
      {"next from the first", 'n', 0, {}},
      {"back to the first", 'p', 1, {}},
      {"seek inside", 's', 0, "BC"},
      {"seek past all", 's', 0, "F"},
      {"previous of the last", 'p', kRecords - 1, {}},
      {"next of the last", 'n', kRecords - 1, {}},
  };
  // Around every leaf's edge: entries 33 to 37 and their multiples hold the
  // last and first items of leaves and the separators between them.
  for (size_t at = 30; at + 1 < kRecords; at += 701) {
    for (size_t k = 0; k < 8; ++k) {
      moves.push_back({"next near a leaf's edge", 'n', at + k, {}});
      moves.push_back({"previous near a leaf's edge", 'p', at + k, {}});
      moves.push_back({"next after turning", 'n', at + k, {}});
    }
  }
  for (uint32_t pages : kCacheSizes) {
    std::unique_ptr<NtxIndex> index = Open(pages);
    ASSERT_NE(index, nullptr);
    for (const Move& m : moves) {
      SCOPED_TRACE(std::string(m.label) + " at " + std::to_string(m.at) + ", cache of " +
                   std::to_string(pages));
      NtxEntry entry;
      bool found = false;
      ptrdiff_t want = 0;
      if (m.kind == 's') {
        ASSERT_TRUE(index->LowerBound(m.text, &entry, &found).ok());
        want =
            std::lower_bound(expected_.begin(), expected_.end(), m.text,
                             [](const IndexEntry& e, const std::string& t) { return e.key < t; }) -
            expected_.begin();
      } else {
        const NtxEntry from{expected_[m.at].key, expected_[m.at].recno};
        if (m.kind == 'n') {
          ASSERT_TRUE(index->Next(from, &entry, &found).ok());
        } else {
          ASSERT_TRUE(index->Prev(from, &entry, &found).ok());
        }
        want = static_cast<ptrdiff_t>(m.at) + (m.kind == 'n' ? 1 : -1);
      }
      if (want < 0 || want >= static_cast<ptrdiff_t>(kRecords)) {
        EXPECT_FALSE(found);
      } else {
        ASSERT_TRUE(found);
        EXPECT_EQ((IndexEntry{entry.key, entry.recno}), expected_[static_cast<size_t>(want)]);
      }
    }
  }
}

// A table of records that each tell their number, for the record cache.
class CachedRecordsTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kRecords = 2000;

  void SetUp() override {
    std::vector<FixtureTerm> rows(kRecords);
    for (uint32_t i = 0; i < kRecords; ++i) rows[i].name = "R" + std::to_string(i + 1);
    testing::WriteTermTable("VOCA.DBF", rows);
    ASSERT_TRUE(DbfFile::Open("VOCA.DBF", "VOCA.DBF", &dbf_).ok());
  }

  // The record as the file holds it, read without a cache.
  std::string Direct(uint32_t recno) {
    std::string bytes;
    EXPECT_TRUE(dbf_->ReadRecords(recno, 1, &bytes).ok());
    return bytes;
  }

  TempDir dir_;
  std::unique_ptr<DbfFile> dbf_;
};

TEST_F(CachedRecordsTest, EveryOrderReadsTheFilesBytesWhateverTheCache) {
  std::vector<uint32_t> forward(kRecords);
  for (uint32_t i = 0; i < kRecords; ++i) forward[i] = i + 1;
  std::vector<uint32_t> back(forward.rbegin(), forward.rend());
  std::vector<uint32_t> shuffled = forward;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  // Runs in order broken by jumps back into records read before.
  std::vector<uint32_t> runs;
  for (uint32_t start = 1; start + 700 <= kRecords; start += 450) {
    for (uint32_t r = start; r < start + 700; ++r) runs.push_back(r);
  }
  const std::pair<const char*, std::vector<uint32_t>> orders[] = {
      {"forward", forward}, {"back", back}, {"shuffled", shuffled}, {"overlapping runs", runs}};
  const uint32_t length = dbf_->RecordLength();
  const size_t sizes[] = {2 * length,   3 * length,    4 * length,
                          600 * length, 1500 * length, kRecordCacheBytes};
  for (size_t bytes : sizes) {
    for (const auto& [label, order] : orders) {
      SCOPED_TRACE(std::string(label) + ", a cache of " + std::to_string(bytes / length) +
                   " records");
      RecordCache cache(*dbf_, bytes);
      for (uint32_t recno : order) {
        std::string_view record;
        ASSERT_TRUE(cache.Read(recno, &record).ok());
        ASSERT_EQ(record, Direct(recno)) << "record " << recno;
      }
    }
  }
}

// A file cut short after it was opened: a run that would cross the new end
// gives way to the record alone, and a record past the end fails as the
// file's own read of it does.
TEST_F(CachedRecordsTest, FileCutShortUnderTheCacheFailsOnlyPastItsEnd) {
  const uint32_t length = dbf_->RecordLength();
  constexpr uint32_t kLeft = 50;
  RecordCache cache(*dbf_, 8 * length);  // runs of four records
  std::string_view record;
  ASSERT_TRUE(cache.Read(1, &record).ok());
  const std::string first(record);
  const off_t header = static_cast<off_t>(testing::ReadFileBytes("VOCA.DBF").size()) -
                       static_cast<off_t>(kRecords) * length - 1;
  ASSERT_EQ(truncate("VOCA.DBF", header + off_t{kLeft} * length), 0);

  ASSERT_TRUE(cache.Read(1, &record).ok());  // kept from before
  EXPECT_EQ(record, first);
  ASSERT_TRUE(cache.Read(kLeft - 1, &record).ok());
  EXPECT_EQ(record, Direct(kLeft - 1));
  ASSERT_TRUE(cache.Read(kLeft, &record).ok());  // in order: a run past the end
  EXPECT_EQ(record, Direct(kLeft));

  std::string bytes;
  const Status direct = dbf_->ReadRecords(kLeft + 1, 1, &bytes);
  ASSERT_FALSE(direct.ok());
  const Status cached = cache.Read(kLeft + 1, &record);  // in order again
  EXPECT_EQ(cached.code, direct.code);
  EXPECT_EQ(cached.detail, direct.detail);
  EXPECT_EQ(cached.os_error, direct.os_error);
}

// A table whose fields repeat a name (in another case): a field read by name
// is always the first of that name, whichever was read before it.
TEST(TableFieldNames, ARepeatedNameReadsTheFirstFieldWhateverCameBefore) {
  TempDir dir;
  const std::vector<DbfFieldSpec> fields = {
      {"NAME", 'C', 4, 0}, {"CODE", 'C', 2, 0}, {"name", 'C', 4, 0}, {"LAST", 'C', 1, 0}};
  ASSERT_TRUE(WriteDbf("T.DBF", "T.DBF", fields, {{{"AAAA", "BB", "CCCC", "D"}, false}}).ok());
  Table table;
  ASSERT_TRUE(table.Use("T").ok());
  const std::vector<std::string> reads = {"NAME", "CODE", "name", "LAST", "Name", "name", "CODE"};
  for (const std::string& field : reads) {
    SCOPED_TRACE(field);
    std::string value;
    ASSERT_TRUE(table.Field(field, &value).ok());
    const std::string want = field == "CODE" ? "BB" : field == "LAST" ? "D" : "AAAA";
    EXPECT_EQ(value, want);
  }
}

}  // namespace
}  // namespace voca
