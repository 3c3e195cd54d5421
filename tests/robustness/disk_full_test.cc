// A full disk during the "!" rebuild and during the copy of Z0.XAN to SPK:
// the "disk full" report after a key, the old file as it was and nothing
// half-written left behind.  The disk fills up in two ways: a file-size limit
// (writes fail with EFBIG) and a small tmpfs (ENOSPC).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pages/pages.h"
#include "posix/fd.h"
#include "quiz/quiz.h"
#include "robustness/child_process.h"
#include "startup/startup.h"
#include "support/fixtures.h"
#include "support/headless_session.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::HeadlessSession;
using testing::ReadFileBytes;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteFileBytes;

using testing::kTitlePolls;
constexpr int kAnswer = ' ';  // the key that the disk-full report waits for
const char kFiller[] = "filler";

std::vector<FixtureTerm> Terms(int n) {
  std::vector<FixtureTerm> rows(n);
  for (int i = 0; i < n; ++i) {
    rows[i].name = "TERM" + std::to_string(n - i);
    rows[i].purpose = "definicion";
  }
  return rows;
}

// Bytes of a file that an operation must leave as they were.
std::string Snapshot(const std::string& path) {
  return std::filesystem::exists(path) ? ReadFileBytes(path) : "<none>";
}

std::string FolderListing() {
  std::string out;
  for (const std::string& name : testing::FolderEntries()) {
    if (name != kFiller) out += (out.empty() ? "" : " ") + name;
  }
  return out;
}

// Takes all space left on the file system of the current folder but `spare`
// bytes (rounded to its blocks).
bool FillDisk(size_t spare) {
  const UniqueFd fd(open(kFiller, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) return false;
  const std::string block(4096, 'f');
  off_t size = 0;
  for (ssize_t put; (put = write(fd.get(), block.data(), block.size())) > 0;) size += put;
  return errno == ENOSPC && ftruncate(fd.get(), size > off_t(spare) ? size - off_t(spare) : 0) == 0;
}

enum class Fault { kFileSizeLimit, kFullTmpfs };

// One operation that writes while the disk is full.
struct Operation {
  const char* name;
  std::function<void()> prepare;              // writes the files it needs
  const char* kept;                           // the file that must stay as it was
  size_t limit;                               // bytes a file may reach under the limit
  size_t spare;                               // bytes left free on the small tmpfs
  std::function<void(HeadlessSession&)> run;  // runs it up to the report
  const char* report;
  const char* entries;  // the folder afterwards
};

// In the child: sets up the fault, runs the operation and describes what
// happened, one item per line: row 0 when the report waited for its key, how
// the program ended, whether the kept file is unchanged, the folder.
std::string RunFaulted(const Operation& op, Fault fault) {
  if (fault == Fault::kFullTmpfs) {
    std::filesystem::create_directory("small");
    if (!testing::MountSmallTmpfs("small", 2 << 20)) return "no tmpfs";
    std::filesystem::current_path("small");
  }
  op.prepare();
  const std::string before = Snapshot(op.kept);
  if (fault == Fault::kFileSizeLimit && !testing::LimitFileSize(op.limit)) return "no limit";
  if (fault == Fault::kFullTmpfs && !FillDisk(op.spare)) return "not filled";

  HeadlessSession h;
  std::string row0 = "<no report>";
  h.backend.before_key = [&](int key) {
    if (key == kAnswer) row0 = h.Row(0);
  };
  std::string ended = "returned";
  try {
    op.run(h);
  } catch (const ProgramEnd& end) {
    ended = "ended " + std::to_string(end.exit_code);
  } catch (const KeysExhausted&) {
    ended = "keys exhausted";
  }
  return row0 + "\n" + ended + "\n" + (Snapshot(op.kept) == before ? "kept" : "changed") + "\n" +
         FolderListing();
}

std::string Padded(std::string text) {
  text.resize(kCols, ' ');
  return text;
}

const std::string kBigZ0 = [] {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 31 % 251);
  return bytes;
}();

const Operation kOperations[] = {
    {"the \"!\" rebuild", [] { testing::WriteTermFiles(".", Terms(3000)); }, "XAN_TER.NTX", 1024,
     32 << 10,
     [](HeadlessSession& h) {
       h.backend.PushKey('!');
       h.backend.before_key = [&h, record = h.backend.before_key](int key) {
         if (key == '!') {  // the title's last key; the next one answers the report
           h.backend.BlindPolls(kTitlePolls);
           h.backend.PushKey(kAnswer);
         }
         record(key);
       };
       VOCAS(h.s);
     },
     "proc VOCAS line 8, disk full", "VOCA.DBF XAN_TER.NTX"},
    {"the copy for the about pages",
     [] {
       WriteFileBytes("Z0.XAN", kBigZ0);
       WriteFileBytes("SPK", "the SPK of an earlier run");
     },
     "SPK", 64 << 10, 64 << 10,
     [](HeadlessSession& h) {
       h.backend.PushKey(kAnswer);
       AboutPages(h.s);
     },
     "proc VO1 line 188, disk full", "SPK Z0.XAN"},
    {"the copy for the quiz",
     [] {
       testing::WriteTermFiles(".", Terms(3));
       WriteFileBytes("Z0.XAN", kBigZ0);
     },
     "SPK", 64 << 10, 64 << 10,
     [](HeadlessSession& h) {
       h.StartLikeVocas();
       h.backend.PushKey(kAnswer);
       JUEGO(h.s);
     },
     "proc JUEGO line 333, disk full", "VOCA.DBF XAN_TER.NTX Z0.XAN"},
};

// Runs every operation under `fault`; false when the fault cannot be made here.
bool CheckEveryOperation(Fault fault) {
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    TempDir dir;
    const testing::ChildOutcome child = RunInChild([&] { return RunFaulted(op, fault); });
    if (child.output == "no tmpfs") return false;
    EXPECT_EQ(child.exit_code, 0) << child.output;
    std::istringstream lines(child.output);
    std::string row0, ended, kept, entries;
    std::getline(lines, row0);
    std::getline(lines, ended);
    std::getline(lines, kept);
    std::getline(lines, entries);
    EXPECT_EQ(row0, Padded(op.report));
    EXPECT_EQ(ended, "ended 1");
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(entries, op.entries);
  }
  return true;
}

TEST(DiskFull, FileSizeLimitGivesTheReportAndKeepsTheOldFile) {
  ASSERT_TRUE(CheckEveryOperation(Fault::kFileSizeLimit));
}

TEST(DiskFull, FullFileSystemGivesTheReportAndKeepsTheOldFile) {
  if (!CheckEveryOperation(Fault::kFullTmpfs)) {
    GTEST_SKIP() << "mounting a small tmpfs needs root (CAP_SYS_ADMIN); the file-size limit "
                    "test covers the same paths with EFBIG";
  }
}

}  // namespace
}  // namespace voca
