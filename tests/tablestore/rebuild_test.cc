// Rebuilding an index replaces the old file only once the new one is whole,
// and leaves nothing else behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "posix/fd.h"
#include "support/fixtures.h"
#include "tablestore/atomic_file.h"
#include "tablestore/file_limit.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::FolderEntries;
using testing::TempDir;

// Numbers run downwards, so record order is not key order: three terms give prefix3, prefix2,
// prefix1. They are not zero-padded, so NEW10 sorts before NEW2.
std::vector<FixtureTerm> Terms(int n, const std::string& prefix) {
  std::vector<FixtureTerm> rows(n);
  for (int i = 0; i < n; ++i) rows[i].name = prefix + std::to_string(n - i);
  return rows;
}

// Each test starts with an index of 50 OLD terms beside a table of 400 NEW ones. The bytes kept in
// old_index_ thus tell an untouched index from a rebuilt one.
class RebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTermFiles(".", Terms(50, "OLD"));
    old_index_ = testing::ReadFileBytes("XAN_TER.NTX");
    // A larger table whose index would differ.
    testing::WriteTermTable("VOCA.DBF", Terms(400, "NEW"));
  }
  // Built before SetUp runs, so the relative names there already fall inside the temporary folder.
  TempDir dir_;
  std::string old_index_;
};

TEST_F(RebuildTest, BuildThatRunsOutOfSpaceLeavesTheOldIndexAndNoTemporaryFile) {
  // Each entry takes at least 2 bytes of offset, 8 of links and a 6-character name, so 400 entries
  // need over 6400 bytes and cannot fit in 4096. The separate exit codes show which step failed in
  // the child.
  const int result = testing::RunWithFileLimit(4096, [] {
    Table table;
    if (!table.Use("VOCA").ok()) return 10;
    Status status = table.IndexOn("NAME", "XAN_TER");
    if (status.code != StatusCode::kDiskFull) return 11;
    // The error names the index the caller asked for, with its extension added, and not the
    // temporary file that ran out of room.
    if (status.name != "XAN_TER.NTX") return 12;
    return 0;
  });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(testing::ReadFileBytes("XAN_TER.NTX"), old_index_);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"VOCA.DBF", "XAN_TER.NTX"}));
}

TEST_F(RebuildTest, BuildThatCannotCreateItsFileIsAnOpenError) {
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  Status status = table.IndexOn("NAME", "NODIR/XAN_TER");
  EXPECT_EQ(status.code, StatusCode::kOpenError);
  // The folder is missing, so no new file can be created beside the target; os_error 2 is ENOENT.
  EXPECT_EQ(status.name, "NODIR/XAN_TER.NTX");
  EXPECT_EQ(status.os_error, 2);
  EXPECT_EQ(testing::ReadFileBytes("XAN_TER.NTX"), old_index_);
}

TEST_F(RebuildTest, SuccessfulBuildReplacesTheIndexWhileTheOldOneIsOpen) {
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  // Its 50 record numbers all exist in the table of 400, so it opens although its keys are out of
  // date.
  ASSERT_TRUE(table.SetIndex("XAN_TER").ok());  // stale, but sound
  ASSERT_TRUE(table.IndexOn("NAME", "XAN_TER").ok());
  EXPECT_NE(testing::ReadFileBytes("XAN_TER.NTX"), old_index_);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"VOCA.DBF", "XAN_TER.NTX"}));
  std::string name;
  // Read without moving first: after IndexOn the table stands on the lowest key of the new index,
  // NEW1.
  ASSERT_TRUE(table.Field("NAME", &name).ok());
  EXPECT_EQ(name.substr(0, 4), "NEW1");
  uint32_t seen = 0;
  for (; !table.Eof(); ++seen) ASSERT_TRUE(table.Skip(1).ok());
  // The old index would have ended after 50 entries, so this shows the table now walks the new
  // one.
  EXPECT_EQ(seen, 400u);
}

TEST_F(RebuildTest, BuildKilledHalfWayLeavesNothingBehind) {
  // The limit is lifted here; the helper serves only to provide a process that can die.
  const int result = testing::RunWithFileLimit(RLIM_INFINITY, [] {
    AtomicFile file;
    if (!file.Create("XAN_TER.NTX", "XAN_TER.NTX").ok()) return 10;
    if (write(file.fd(), "half an index", 13) != 13) return 11;
    // _exit runs no destructors, so AtomicFile gets no chance to clean up. The folder can stay as
    // it was only if the unfinished file has no name in it.
    _exit(0);  // dies before the new file is complete
  });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(testing::ReadFileBytes("XAN_TER.NTX"), old_index_);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"VOCA.DBF", "XAN_TER.NTX"}));
}

TEST_F(RebuildTest, NextBuildRemovesWhatAKilledBuildLeftAndNothingElse) {
  // A writer killed between naming its whole file and the rename leaves it.
  testing::WriteFileBytes("XAN_TER.NTX.new-a1B2c3", "left by a killed build");
  // Near misses that must survive: a suffix of seven characters where the leftover above has six,
  // another extension, and a leftover belonging to a different target.
  for (const char* keep : {"XAN_TER.NTX.new-backup1", "XAN_TER.NTX.bak", "VOCA.DBF.new-a1B2c3"}) {
    testing::WriteFileBytes(keep, "the user's");
  }
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  ASSERT_TRUE(table.IndexOn("NAME", "XAN_TER").ok());
  EXPECT_EQ(FolderEntries(),
            (std::set<std::string>{"VOCA.DBF", "XAN_TER.NTX", "XAN_TER.NTX.new-backup1",
                                   "XAN_TER.NTX.bak", "VOCA.DBF.new-a1B2c3"}));
}

TEST_F(RebuildTest, ThroughALinkRebuildsWhereItLeadsAndKeepsTheMode) {
  std::filesystem::create_directory("keep");
  // Renamed within the same folder tree, so the old index is now reachable under its usual name
  // only through the link made next.
  std::filesystem::rename("XAN_TER.NTX", "keep/real.ntx");
  ASSERT_EQ(symlink("keep/real.ntx", "XAN_TER.NTX"), 0);
  ASSERT_EQ(chmod("keep/real.ntx", 0640), 0);
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  ASSERT_TRUE(table.IndexOn("NAME", "XAN_TER").ok());
  // Renaming the new file onto the link's own name would have turned the link into a regular file
  // and left keep/real.ntx old.
  EXPECT_TRUE(std::filesystem::is_symlink("XAN_TER.NTX"));
  EXPECT_NE(testing::ReadFileBytes("keep/real.ntx"), old_index_);
  struct stat st;
  ASSERT_EQ(stat("keep/real.ntx", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::filesystem::directory_iterator("keep")->path().filename(), "real.ntx");
}

TEST_F(RebuildTest, LinkThatLeadsNowhereIsNotWrittenThrough) {
  std::filesystem::remove("XAN_TER.NTX");
  // The link's target folder does not exist, so the build has nowhere to put its file. It must
  // fail with ENOENT and leave the link in place, not replace it with a regular index.
  ASSERT_EQ(symlink("gone/XAN_TER.NTX", "XAN_TER.NTX"), 0);
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  const Status status = table.IndexOn("NAME", "XAN_TER");
  EXPECT_EQ(status.code, StatusCode::kOpenError);
  EXPECT_EQ(status.os_error, ENOENT);
  EXPECT_TRUE(std::filesystem::is_symlink("XAN_TER.NTX"));
}

// A temporary name is a dead writer's only when nobody holds its lock: the
// new file of a writer still at work in the same folder stays.
TEST_F(RebuildTest, LeftoversOfAWriterAtWorkAreKept) {
  testing::WriteFileBytes("XAN_TER.NTX.new-Live01", "a writer at work");
  testing::WriteFileBytes("XAN_TER.NTX.new-Dead01", "a writer killed");
  UniqueFd held(open("XAN_TER.NTX.new-Live01", O_RDONLY));
  ASSERT_TRUE(held.valid());
  // An flock lock belongs to the open file description, not to the process. The build's own open
  // of this file therefore meets the lock even though the test holds it in the same process.
  ASSERT_EQ(flock(held.get(), LOCK_EX), 0);
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  ASSERT_TRUE(table.IndexOn("NAME", "XAN_TER").ok());
  // The lock has to last until IndexOn returns; released earlier, Live01 would look as dead as
  // Dead01 and be removed.
  held.Reset();
  EXPECT_EQ(FolderEntries(),
            (std::set<std::string>{"VOCA.DBF", "XAN_TER.NTX", "XAN_TER.NTX.new-Live01"}));
}

}  // namespace
}  // namespace voca
