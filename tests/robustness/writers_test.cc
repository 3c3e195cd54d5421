// Two writers in one folder: the start-up's rebuild ("!": the store's USE
// and INDEX ON, as VOCAS runs them) and `vocadb build` started together, in
// either order and a few milliseconds apart.  Both succeed, and the folder
// ends with a table and the index of that very table, never the new table
// beside an index built from the old one.  A rebuild that finds the folder
// taken for longer than it waits reports it as a file that cannot be
// opened, with "Retry? (Y/N)", and succeeds on Y once the folder is free.
// A table replaced by a writer that takes no lock, before the rebuild or
// while it writes, is indexed afresh; where the folder cannot be locked at
// all the rebuild goes on as before, and a lock that fails otherwise is
// reported with its errno.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "posix/fd.h"
#include "robustness/child_process.h"
#include "robustness/traced_kill.h"
#include "startup/startup.h"
#include "support/fixtures.h"
#include "support/headless_session.h"
#include "tablestore/files.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using testing::kVocadb;

constexpr int kOldTerms = 60000;  // an index of these takes long enough to overlap a build
constexpr int kNewTerms = 3858;
constexpr int kRounds = 40;
constexpr auto kRoundsBudget = std::chrono::seconds(120);  // however slow the machine

std::string NewSource() {
  std::string text = "NAME\tPURPOSE\tPURPOSE1\tDOS\tSIG\tINFO\tLENG\tLB\tLCO\tLC\tLD\tLP\n";
  for (int i = 0; i < kNewTerms; ++i) {
    text += "NUEVO " + std::to_string(100000 + i) + "\tDefinicion " + std::to_string(i) +
            "\t\t\t\t\t\t\t\t\t\t\n";
  }
  return text;
}

// Why the table and index in the current folder do not belong together, or
// "" when every record has its entry, in order.
std::string PairProblem() {
  Table table;
  Status status = table.Use("VOCA");
  if (status.ok()) status = table.SetIndex("XAN_TER");
  if (status.ok()) status = table.GoTop();
  uint32_t entries = 0;
  for (; status.ok() && !table.Eof(); status = table.Skip(1)) ++entries;
  if (!status.ok()) return FailureText(status) + " " + status.detail;
  if (entries != table.LastRec()) {
    return std::to_string(entries) + " entries for " + std::to_string(table.LastRec()) + " records";
  }
  return "";
}

testing::Child StartRebuild() {
  return testing::StartChild([] {
    Table table;
    Status status = table.Use("VOCA");
    if (status.ok()) status = table.IndexOn("NAME", "XAN_TER");
    return status.ok() ? std::string("built") : FailureText(status);
  });
}

testing::Child StartBuild() {
  return testing::StartChild([]() -> std::string {
    testing::ExecVocadb({"build", "new.tsv", "."});
    return "exec failed";
  });
}

TEST(TwoWriters, RebuildAndBuildStartedTogetherLeaveAMatchingPair) {
  if (access(kVocadb.c_str(), X_OK) != 0) GTEST_SKIP() << "no vocadb at " << kVocadb;
  TempDir dir;
  std::vector<FixtureTerm> old_rows(kOldTerms);
  for (int i = 0; i < kOldTerms; ++i) old_rows[i].name = "VIEJO " + std::to_string(900000 - i);
  testing::WriteTermFiles(".", old_rows);
  const std::string old_table = ReadFileBytes("VOCA.DBF");
  const std::string old_index = ReadFileBytes("XAN_TER.NTX");
  WriteFileBytes("new.tsv", NewSource());

  const auto deadline = std::chrono::steady_clock::now() + kRoundsBudget;
  for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < deadline; ++round) {
    const bool rebuild_first = round % 2 == 0;
    const int gap_ms = round * 7 % 31;
    SCOPED_TRACE("round " + std::to_string(round) + ": " +
                 (rebuild_first ? "rebuild, then build " : "build, then rebuild ") +
                 std::to_string(gap_ms) + " ms later");
    WriteFileBytes("VOCA.DBF", old_table);
    WriteFileBytes("XAN_TER.NTX", old_index);
    testing::Child first = rebuild_first ? StartRebuild() : StartBuild();
    usleep(static_cast<useconds_t>(gap_ms) * 1000);
    testing::Child second = rebuild_first ? StartBuild() : StartRebuild();
    const testing::ChildOutcome a = first.Wait(), b = second.Wait();
    const testing::ChildOutcome& rebuild = rebuild_first ? a : b;
    const testing::ChildOutcome& build = rebuild_first ? b : a;
    EXPECT_EQ(rebuild.output, "built");
    EXPECT_EQ(build.exit_code, 0);
    ASSERT_EQ(PairProblem(), "");
  }
}

TEST(TwoWriters, RebuildThatFindsTheFolderTakenOffersRetry) {
  TempDir dir;
  testing::WriteTermFiles(".", {{"DIR", "Muestra los archivos"}, {"ATTRIB", "Atributos"}});
  // Another writer holds the folder until the report is answered.
  UniqueFd other(open(".", O_RDONLY | O_DIRECTORY));
  ASSERT_EQ(flock(other.get(), LOCK_EX), 0);
  testing::HeadlessSession h;
  std::string report;
  h.backend.PushKey('!');
  h.backend.before_key = [&](int key) {
    if (key == '!') {
      h.backend.BlindPolls(testing::kTitlePolls);
      h.backend.PushKey('y');
    }
    if (key == 'y') {
      report = h.Row(0);
      other.Reset();
    }
  };
  try {
    VOCAS(h.s);
  } catch (const KeysExhausted&) {
  }
  std::string expected = "Proc VOCAS line 8, open error XAN_TER.NTX (11)";
  expected.resize(65, ' ');
  expected += "Retry? (Y/N)";
  expected.resize(kCols, ' ');
  EXPECT_EQ(report, expected);
  EXPECT_EQ(h.CardName(), "ATTRIB");
}

std::vector<FixtureTerm> Terms(int n, const std::string& prefix) {
  std::vector<FixtureTerm> rows(n);
  for (int i = 0; i < n; ++i) rows[i].name = prefix + std::to_string(1000 + i);
  return rows;
}

TEST(TwoWriters, TableReplacedByAWriterWithoutLockIsIndexedAfresh) {
  const struct {
    const char* when;
    bool before;  // between USE and INDEX ON; else as the new index is flushed
  } cases[] = {{"before the rebuild", true}, {"while the rebuild writes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    TempDir dir;
    testing::WriteTermFiles(".", Terms(100, "VIEJO"));
    testing::WriteTermTable("new.dbf", Terms(250, "NUEVO"));
    auto replace = [] { return std::rename("new.dbf", "VOCA.DBF") == 0; };
    Table table;
    bool replaced = false;
    const testing::TracedRun run = testing::TraceFileCalls(
        [&] {
          if (!table.Use("VOCA").ok()) return 10;
          return c.before && !replace() ? 11 : 0;
        },
        [&] { return table.IndexOn("NAME", "XAN_TER").ok() ? 0 : 12; },
        [&](uint64_t nr, long) {
          if (!c.before && !replaced && nr == SYS_fsync) replaced = replace();
          return testing::AtCall::kGo;
        });
    if (!run.traced) GTEST_SKIP() << "system calls cannot be traced here (ptrace refused)";
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(c.before || replaced);
    EXPECT_EQ(PairProblem(), "");
    ASSERT_TRUE(table.Use("VOCA").ok());
    EXPECT_EQ(table.LastRec(), 250u);
  }
}

TEST(TwoWriters, LockThatFailsIsReportedUnlessTheFileSystemKeepsNone) {
  const struct {
    const char* what;
    int err;  // what every flock gives
    std::function<Status()> write;
    std::string result;
  } cases[] = {
      {"rebuild, no locks kept (ENOLCK)", ENOLCK,
       [] {
         Table table;
         Status status = table.Use("VOCA");
         return status.ok() ? table.IndexOn("NAME", "XAN_TER") : status;
       },
       "ok"},
      {"rebuild, lock failing (EIO)", EIO,
       [] {
         Table table;
         Status status = table.Use("VOCA");
         return status.ok() ? table.IndexOn("NAME", "XAN_TER") : status;
       },
       "open error XAN_TER.NTX (5)"},
      {"copy, no locks kept (ENOLCK)", ENOLCK, [] { return CopyFile("Z0.XAN", "SPK"); }, "ok"},
      {"copy, lock failing (EIO)", EIO, [] { return CopyFile("Z0.XAN", "SPK"); },
       "open error SPK (5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::WriteTermFiles(".", Terms(20, "T"));
    WriteFileBytes("Z0.XAN", "Marlin Soft\r\n");
    const std::string index = ReadFileBytes("XAN_TER.NTX");
    testing::WriteTermTable("VOCA.DBF", Terms(30, "T"));
    const testing::ChildOutcome child = testing::RunInChild([&]() -> std::string {
      if (!testing::FailSystemCall(SYS_flock, c.err)) return "no filter";
      const Status status = c.write();
      return status.ok() ? "ok" : FailureText(status);
    });
    if (child.output == "no filter") GTEST_SKIP() << "system calls cannot be filtered here";
    EXPECT_EQ(child.output, c.result);
    const bool written = c.result == "ok";
    if (std::string(c.what).rfind("copy", 0) == 0) {
      EXPECT_EQ(std::filesystem::exists("SPK"), written);
    } else if (written) {
      EXPECT_EQ(PairProblem(), "");
    } else {
      EXPECT_TRUE(ReadFileBytes("XAN_TER.NTX") == index) << "the index was replaced";
    }
  }
}

}  // namespace
}  // namespace voca
