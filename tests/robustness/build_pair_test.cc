// vocadb build writes a table and its index.  Whatever stops it half-way (an
// index that cannot be written because a folder stands in its place, a full
// disk, a kill at any moment), the folder never shows the new table beside
// the old index: it holds the old pair, the new pair, or a table without an
// index, which the program reports as missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "robustness/child_process.h"
#include "robustness/traced_kill.h"
#include "support/fixtures.h"

namespace voca {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

using testing::kVocadb;

std::string Source(const std::string& prefix, int terms) {
  std::string text = "NAME\tPURPOSE\tPURPOSE1\tDOS\tSIG\tINFO\tLENG\tLB\tLCO\tLC\tLD\tLP\n";
  for (int i = 0; i < terms; ++i) {
    text += prefix + std::to_string(100000 + i) + "\tDefinicion del termino " + std::to_string(i) +
            "\t\t\t\t\t\t\t\t\t\t\n";
  }
  return text;
}

// Runs vocadb build SOURCE data in a child; `prepare` runs in the child first.
int BuildWith(const std::function<void()>& prepare) {
  return testing::RunInChild([&]() -> std::string {
           prepare();
           testing::ExecVocadb({"build", "source.tsv", "data"});
           return "exec failed";
         })
      .exit_code;
}

struct Pair {
  std::string table, index;  // the index empty when there is none
  bool operator==(const Pair&) const = default;
};

Pair Folder() {
  Pair pair{ReadFileBytes("data/VOCA.DBF"), ""};
  if (std::filesystem::is_regular_file("data/XAN_TER.NTX"))
    pair.index = ReadFileBytes("data/XAN_TER.NTX");
  return pair;
}

class BuildPair : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kVocadb.c_str(), X_OK) != 0) GTEST_SKIP() << "no vocadb at " << kVocadb;
    setenv("SOURCE_DATE_EPOCH", "700000000", 1);
    testing::WriteFileBytes("source.tsv", Source("NEW", 3000));
    ASSERT_EQ(BuildWith([] {}), 0);
    new_ = Folder();
    testing::WriteFileBytes("source.tsv", Source("OLD", 200));
    ASSERT_EQ(BuildWith([] {}), 0);
    old_ = Folder();
    testing::WriteFileBytes("source.tsv", Source("NEW", 3000));
  }
  void TearDown() override { unsetenv("SOURCE_DATE_EPOCH"); }

  // Puts the old pair back in the folder.
  void PutOldPair() {
    testing::WriteFileBytes("data/VOCA.DBF", old_.table);
    testing::WriteFileBytes("data/XAN_TER.NTX", old_.index);
  }

  // The state after a failed or killed build: the old pair, the new pair, or
  // either table alone.
  void ExpectSound(const Pair& now) {
    EXPECT_TRUE(now == old_ || now == new_ || (now.index.empty() && now.table == old_.table) ||
                (now.index.empty() && now.table == new_.table))
        << (now.table == new_.table   ? "new"
            : now.table == old_.table ? "old"
                                      : "unknown")
        << " table beside "
        << (now.index == new_.index   ? "the new index"
            : now.index == old_.index ? "the old index"
            : now.index.empty()       ? "no index"
                                      : "an unknown index");
  }

  TempDir dir_;
  Pair old_, new_;
};

TEST_F(BuildPair, IndexThatIsAFolderLeavesTheOldTable) {
  std::filesystem::remove("data/XAN_TER.NTX");
  std::filesystem::create_directory("data/XAN_TER.NTX");
  EXPECT_EQ(BuildWith([] {}), 1);
  EXPECT_EQ(ReadFileBytes("data/VOCA.DBF"), old_.table);
  EXPECT_TRUE(std::filesystem::is_directory("data/XAN_TER.NTX"));
}

TEST_F(BuildPair, FullDiskLeavesTheOldPair) {
  ASSERT_LT(new_.index.size(), new_.table.size());
  // Too small for the new index; then room for the index but not the table.
  for (size_t limit : {new_.index.size() / 2, (new_.index.size() + new_.table.size()) / 2}) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    EXPECT_EQ(BuildWith([limit] { testing::LimitFileSize(limit); }), 1);
    EXPECT_EQ(Folder(), old_);
  }
}

int ExecBuild() {
  // A sanitizer build's leak check cannot run under a tracer.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  testing::ExecVocadb({"build", "source.tsv", "data"});
  return 127;
}

TEST_F(BuildPair, KilledAtEveryFileCallNeverPairsTheNewTableWithTheOldIndex) {
  const testing::TracedRun whole = testing::RunKilledAtFileCall([] { return 0; }, ExecBuild, 0);
  if (!whole.traced) GTEST_SKIP() << "system calls cannot be traced here (ptrace refused)";
  ASSERT_EQ(whole.exit_code, 0);
  ASSERT_EQ(Folder(), new_);
  int without_index = 0;
  for (long moment = 1; moment <= whole.file_calls; ++moment) {
    SCOPED_TRACE("killed before file call " + std::to_string(moment) + " of " +
                 std::to_string(whole.file_calls));
    PutOldPair();
    const testing::TracedRun run =
        testing::RunKilledAtFileCall([] { return 0; }, ExecBuild, moment);
    ASSERT_TRUE(run.traced);
    const Pair now = Folder();
    ExpectSound(now);
    if (now.index.empty()) ++without_index;
  }
  // The moments between the old index's removal and the new one's rename.
  EXPECT_GT(without_index, 0);
}

// A signal that can be held back, arriving after any file call, stops the
// build before its first rename or after its last: the old pair or the new.
TEST_F(BuildPair, SignalledAfterEveryFileCallLeavesOneWholePair) {
  const testing::TracedRun whole = testing::RunKilledAtFileCall([] { return 0; }, ExecBuild, 0);
  if (!whole.traced) GTEST_SKIP() << "system calls cannot be traced here (ptrace refused)";
  ASSERT_EQ(whole.exit_code, 0);
  for (long moment = 1; moment <= whole.file_calls; ++moment) {
    SCOPED_TRACE("SIGTERM after file call " + std::to_string(moment) + " of " +
                 std::to_string(whole.file_calls));
    PutOldPair();
    const testing::TracedRun run =
        testing::RunStoppedAtFileCall([] { return 0; }, ExecBuild, moment, SIGTERM);
    ASSERT_TRUE(run.traced);
    const Pair now = Folder();
    EXPECT_TRUE(now == old_ || now == new_)
        << (now.index.empty() ? "a table without its index" : "a table beside another index");
    // Nothing else: no temporary name left between two steps.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("data"),
                            std::filesystem::directory_iterator()),
              2);
  }
}

}  // namespace
}  // namespace voca
