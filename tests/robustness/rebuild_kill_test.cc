// The "!" rebuild killed with SIGKILL at every moment that matters: before
// each call of the build that touches a file (found by tracing the child's
// system calls).  Whenever it dies, XAN_TER.NTX is the old index byte for
// byte or the new one whole, and nothing is left beside it but, when it dies
// just before the rename, the new index under its temporary name, which the
// next build clears.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Enough records for an index of more than one write of the builder's buffer.
constexpr int kRecords = 40000;

bool IsFileCall(uint64_t nr) {
  switch (nr) {
#ifdef SYS_open
    case SYS_open:
#endif
#ifdef SYS_rename
    case SYS_rename:
#endif
#ifdef SYS_link
    case SYS_link:
#endif
#ifdef SYS_unlink
    case SYS_unlink:
#endif
    case SYS_openat: case SYS_read: case SYS_pread64: case SYS_write: case SYS_pwrite64:
    case SYS_lseek: case SYS_fsync: case SYS_fdatasync: case SYS_close: case SYS_renameat:
    case SYS_renameat2: case SYS_linkat: case SYS_unlinkat: case SYS_fchmod: case SYS_ftruncate:
    case SYS_fstat: case SYS_newfstatat: case SYS_getdents64:
      return true;
    default:
      return false;
  }
}

struct BuildRun {
  bool traced = false;  // false: the child could not be traced here
  long file_calls = 0;  // file calls entered (the last one not run when killed)
  bool killed = false;
  int exit_code = -1;   // when not killed
};

// Rebuilds XAN_TER.NTX in a traced child and kills it on entry to its
// `kill_at`-th file call (counted from the start of the build), or lets it
// finish when `kill_at` is 0.
BuildRun RunBuild(long kill_at) {
  BuildRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    Table table;
    if (!table.Use("VOCA").ok()) _exit(10);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(11);
    raise(SIGSTOP);  // the tracer starts counting here
    _exit(table.IndexOn("NAME", "XAN_TER").ok() ? 0 : 12);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
  if (WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
    return run;
  }
  run.traced = true;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int pass_signal = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, pass_signal);
    pass_signal = 0;
    if (waitpid(pid, &status, 0) != pid) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return run;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      if (WSTOPSIG(status) != SIGSTOP) pass_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY || !IsFileCall(info.entry.nr)) continue;
    if (++run.file_calls == kill_at) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {
      }
      run.killed = true;
      return run;
    }
  }
  return run;
}

std::set<std::string> FolderEntries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(RebuildKilled, AtEveryFileCallLeavesTheOldIndexOrTheWholeNewOne) {
  TempDir dir;
  std::vector<FixtureTerm> rows(kRecords);
  for (int i = 0; i < kRecords; ++i) rows[i].name = "NEW" + std::to_string(kRecords - i);
  std::vector<FixtureTerm> old_rows(rows.begin(), rows.begin() + 100);
  testing::WriteTermFiles(".", old_rows);
  const std::string old_index = ReadFileBytes("XAN_TER.NTX");
  testing::WriteTermTable("VOCA.DBF", rows);

  // A run to the end gives the new index and the number of moments.
  const BuildRun whole = RunBuild(0);
  if (!whole.traced) GTEST_SKIP() << "system calls cannot be traced here (ptrace refused)";
  ASSERT_EQ(whole.exit_code, 0);
  const std::string new_index = ReadFileBytes("XAN_TER.NTX");
  ASSERT_NE(new_index, old_index);
  ASSERT_GT(whole.file_calls, 10);
  const std::set<std::string> clean = {"VOCA.DBF", "XAN_TER.NTX"};
  ASSERT_EQ(FolderEntries(), clean);

  int old_kept = 0, new_whole = 0, leftovers = 0;
  for (long moment = 1; moment <= whole.file_calls; ++moment) {
    SCOPED_TRACE("killed before file call " + std::to_string(moment) + " of " +
                 std::to_string(whole.file_calls));
    WriteFileBytes("XAN_TER.NTX", old_index);
    const BuildRun run = RunBuild(moment);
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

}  // namespace
}  // namespace voca
