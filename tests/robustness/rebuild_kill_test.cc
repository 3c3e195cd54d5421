// The "!" rebuild killed with SIGKILL at every moment that matters: before
// each call of the build that touches a file (found by tracing the child's
// system calls).  Whenever it dies, XAN_TER.NTX is the old index byte for
// byte or the new one whole, and nothing is left beside it but, when it dies
// just before the rename, the new index under its temporary name, which the
// next build clears.  A signal that can be held back (SIGTERM, as from
// outside) arriving after any of those calls leaves no such name at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "robustness/traced_kill.h"
#include "support/fixtures.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::FolderEntries;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Enough records for an index of more than one write of the builder's buffer.
constexpr int kRecords = 40000;

using testing::TracedRun;

// Rebuilds XAN_TER.NTX in a traced child and kills it on entry to its
// `kill_at`-th file call (counted from the start of the build), or lets it
// finish when `kill_at` is 0.
TracedRun RunBuild(long kill_at, int signal = SIGKILL) {
  Table table;
  return testing::RunStoppedAtFileCall(
      [&] { return table.Use("VOCA").ok() ? 0 : 10; },
      [&] { return table.IndexOn("NAME", "XAN_TER").ok() ? 0 : 12; }, kill_at, signal);
}

// An old index beside a larger table; gives the old index's bytes.
std::string WriteOldPair() {
  std::vector<FixtureTerm> rows(kRecords);
  for (int i = 0; i < kRecords; ++i) rows[i].name = "NEW" + std::to_string(kRecords - i);
  std::vector<FixtureTerm> old_rows(rows.begin(), rows.begin() + 100);
  testing::WriteTermFiles(".", old_rows);
  const std::string old_index = ReadFileBytes("XAN_TER.NTX");
  testing::WriteTermTable("VOCA.DBF", rows);
  return old_index;
}

// The folder of an old index beside a larger table, and a run of the build
// to the end, which gives the new index and the number of moments.
class RebuildKilled : public ::testing::Test {
 protected:
  void SetUp() override {
    old_index = WriteOldPair();
    whole = RunBuild(0);
    if (!whole.traced) GTEST_SKIP() << "system calls cannot be traced here (ptrace refused)";
    ASSERT_EQ(whole.exit_code, 0);
    new_index = ReadFileBytes("XAN_TER.NTX");
  }

  TempDir dir;
  std::string old_index, new_index;
  TracedRun whole;
  const std::set<std::string> clean = {"VOCA.DBF", "XAN_TER.NTX"};
};

TEST_F(RebuildKilled, AtEveryFileCallLeavesTheOldIndexOrTheWholeNewOne) {
  ASSERT_NE(new_index, old_index);
  ASSERT_GT(whole.file_calls, 10);
  ASSERT_EQ(FolderEntries(), clean);

  int old_kept = 0, new_whole = 0, leftovers = 0;
  for (long moment = 1; moment <= whole.file_calls; ++moment) {
    SCOPED_TRACE("killed before file call " + std::to_string(moment) + " of " +
                 std::to_string(whole.file_calls));
    WriteFileBytes("XAN_TER.NTX", old_index);
    const TracedRun run = RunBuild(moment);
    ASSERT_TRUE(run.traced);
    if (!run.killed) {
      EXPECT_EQ(run.exit_code, 0);  // a run with fewer calls finished whole
    }
    const std::string index = ReadFileBytes("XAN_TER.NTX");
    EXPECT_TRUE(index == old_index || index == new_index);
    (index == old_index ? old_kept : new_whole) += 1;

    // Killed between naming the new file and renaming it, the build leaves
    // that name (the whole new index) behind; the next build removes it.
    std::set<std::string> entries = FolderEntries();
    if (entries != clean) {
      ++leftovers;
      for (const std::string& name : entries) {
        if (clean.count(name)) continue;
        EXPECT_EQ(ReadFileBytes(name), new_index) << "left behind: " << name;
      }
      Table table;
      ASSERT_TRUE(table.Use("VOCA").ok());
      ASSERT_TRUE(table.IndexOn("NAME", "XAN_TER").ok());
      EXPECT_EQ(FolderEntries(), clean);
    }
  }
  EXPECT_GT(old_kept, 0);
  EXPECT_GT(new_whole, 0);
  EXPECT_LE(leftovers, 1);  // one moment at most: the rename itself
}

TEST_F(RebuildKilled, SignalledAfterEveryFileCallLeavesNoTemporaryName) {
  for (long moment = 1; moment <= whole.file_calls; ++moment) {
    SCOPED_TRACE("SIGTERM after file call " + std::to_string(moment) + " of " +
                 std::to_string(whole.file_calls));
    WriteFileBytes("XAN_TER.NTX", old_index);
    const TracedRun run = RunBuild(moment, SIGTERM);
    ASSERT_TRUE(run.traced);
    EXPECT_EQ(run.exit_code, 128 + SIGTERM);
    const std::string index = ReadFileBytes("XAN_TER.NTX");
    EXPECT_TRUE(index == old_index || index == new_index);
    ASSERT_EQ(FolderEntries(), clean);
  }
}

}  // namespace
}  // namespace voca
