// vocadb export writes a set of files that the other dictionary programs
// read together (dictd: voca.index and voca.dict.dz; StarDict: voca.ifo,
// voca.idx and voca.dict), so the set lands whole: killed at any moment, or
// stopped by a full disk, the output folder holds the earlier export whole
// or the new one whole, and where there was none, nothing or the new one:
// never an old index beside a new dictionary, never an empty folder.  What a
// killed export leaves beside the folder, the next export removes; what
// else the folder holds, and the modes of the earlier set, stay.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "robustness/child_process.h"
#include "robustness/traced_kill.h"
#include "support/fixtures.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

using testing::kVocadb;

using Set = std::map<std::string, std::string>;  // file name → bytes

// The export folder "out" as it stands; empty when there is none.
Set OutFolder() {
  Set set;
  if (!fs::is_directory("out")) return set;
  for (const auto& entry : fs::directory_iterator("out")) {
    set[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  }
  return set;
}

void PutOutFolder(const Set& set) {
  fs::remove_all("out");
  if (set.empty()) return;
  fs::create_directory("out");
  for (const auto& [name, bytes] : set) WriteFileBytes("out/" + name, bytes);
}

void WriteTable(int terms, const std::string& prefix) {
  std::vector<FixtureTerm> rows(terms);
  for (int i = 0; i < terms; ++i) {
    rows[i] = {prefix + std::to_string(1000 + i), "Definicion " + std::to_string(i), "", "2"};
  }
  testing::WriteTermFiles("data", rows);
}

std::function<int()> ExecExport(const std::string& format) {
  return [format] {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // no leak check under a tracer
    testing::ExecVocadb({"export", "-C", "data", "--formato", format.c_str(), "out"});
    return 127;
  };
}

class ExportSet : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (access(kVocadb.c_str(), X_OK) != 0) GTEST_SKIP() << "no vocadb at " << kVocadb;
    fs::create_directory("data");
    WriteTable(20, "VIEJO");
    ASSERT_EQ(Run(0).exit_code, 0);
    old_ = OutFolder();
    fs::remove_all("out");
    WriteTable(60, "NUEVO");
    ASSERT_EQ(Run(0).exit_code, 0);
    new_ = OutFolder();
    ASSERT_FALSE(old_.empty());
    ASSERT_EQ(old_.size(), new_.size());
  }

  testing::TracedRun Run(long kill_at) {
    return testing::RunKilledAtFileCall([] { return 0; }, ExecExport(GetParam()), kill_at);
  }

  TempDir dir_;
  Set old_, new_;
};

TEST_P(ExportSet, KilledAtEveryFileCallLeavesAWholeSet) {
  PutOutFolder(old_);
  const testing::TracedRun whole = Run(0);
  if (!whole.traced) GTEST_SKIP() << "system calls cannot be traced here (ptrace refused)";
  ASSERT_EQ(whole.exit_code, 0);
  ASSERT_EQ(OutFolder(), new_);
  for (const bool earlier : {true, false}) {
    int old_kept = 0, new_whole = 0;
    for (long moment = 1; moment <= whole.file_calls; ++moment) {
      SCOPED_TRACE(std::string(earlier ? "over an earlier export" : "with none before") +
                   ", killed before file call " + std::to_string(moment) + " of " +
                   std::to_string(whole.file_calls));
      PutOutFolder(earlier ? old_ : Set());
      const testing::TracedRun run = Run(moment);
      ASSERT_TRUE(run.traced);
      const Set now = OutFolder();
      const bool sound = now == new_ || now == (earlier ? old_ : Set());
      EXPECT_TRUE(sound) << (fs::exists("out") ? "a mixed or partial set" : "no folder");
      if (!sound) break;
      ++(now == new_ ? new_whole : old_kept);
    }
    EXPECT_GT(old_kept, 0);
    EXPECT_GT(new_whole, 0);
  }
  // What the killed exports left beside the folder goes with the next one.
  ASSERT_EQ(Run(0).exit_code, 0);
  EXPECT_EQ(testing::FolderEntries(), (std::set<std::string>{"data", "out"}));
}

// The size of the set's largest file (dictd's data, whichever form it has).
size_t Largest(const Set& set) {
  size_t largest = 0;
  for (const auto& [name, bytes] : set) largest = std::max(largest, bytes.size());
  return largest;
}

TEST_P(ExportSet, FullDiskLeavesTheEarlierSetOrNoFolder) {
  const size_t limit = Largest(new_) / 2;
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "over an earlier export" : "with none before");
    PutOutFolder(earlier ? old_ : Set());
    const testing::ChildOutcome child = testing::RunInChild([&]() -> std::string {
      testing::LimitFileSize(limit);
      return std::to_string(ExecExport(GetParam())());
    });
    EXPECT_EQ(child.exit_code, 1);
    EXPECT_TRUE(OutFolder() == (earlier ? old_ : Set()));
    EXPECT_EQ(fs::exists("out"), earlier);
    EXPECT_EQ(testing::FolderEntries(),
              (earlier ? std::set<std::string>{"data", "out"} : std::set<std::string>{"data"}));
  }
}

// A folder that holds other files too (a shared dictionaries folder) keeps
// them: there the set takes its names file by file, each whole and flushed
// before the first rename.
TEST_P(ExportSet, FolderWithOtherFilesKeepsThem) {
  Set others = {{"otro.index", "another dictionary's"}, {"otro.dict", "bytes"}};
  auto with_others = [&](Set set) {
    set.insert(others.begin(), others.end());
    return set;
  };
  PutOutFolder(with_others(old_));
  const testing::ChildOutcome full = testing::RunInChild([&]() -> std::string {
    testing::LimitFileSize(Largest(new_) / 2);
    return std::to_string(ExecExport(GetParam())());
  });
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_TRUE(OutFolder() == with_others(old_));
  ASSERT_EQ(Run(0).exit_code, 0);
  EXPECT_TRUE(OutFolder() == with_others(new_));
  EXPECT_EQ(testing::FolderEntries(), (std::set<std::string>{"data", "out"}));
}

TEST_P(ExportSet, ModesOfTheEarlierSetAndItsFolderAreKept) {
  PutOutFolder(old_);
  for (const auto& [name, bytes] : old_) ASSERT_EQ(chmod(("out/" + name).c_str(), 0640), 0);
  ASSERT_EQ(chmod("out", 0750), 0);
  ASSERT_EQ(Run(0).exit_code, 0);
  EXPECT_TRUE(OutFolder() == new_);
  EXPECT_EQ(fs::status("out").permissions(), fs::perms(0750));
  for (const auto& [name, bytes] : new_) {
    EXPECT_EQ(fs::status("out/" + name).permissions(), fs::perms(0640)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportSet, ::testing::Values("dictd", "stardict"));

}  // namespace
}  // namespace voca
