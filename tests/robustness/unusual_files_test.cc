// Something other than a regular file where the program expects a data file:
// a FIFO (whose open would wait for a writer), a link to /dev/zero (bytes
// without end), a folder, a socket and a link that leads nowhere.  Each gives
// the report of a file that cannot be opened, with its own error number, or
// for a help sheet the empty window, at once.  Every case runs in a child
// under an alarm, so a wait shows as a death by SIGALRM instead of a hang.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pages/pages.h"
#include "posix/fd.h"
#include "robustness/child_process.h"
#include "startup/startup.h"
#include "support/fixtures.h"
#include "support/headless_session.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::HeadlessSession;
using testing::TempDir;

constexpr unsigned kAlarmSeconds = 5;
constexpr int kDiedByAlarm = 128 + SIGALRM;

const std::vector<FixtureTerm> kTerms = {
    {"DIR", "Muestra los archivos", "", "2", "", "1"},
    {"ATTRIB", "Atributos de archivo", "", "3", "", "1"},
};

struct Special {
  const char* kind;
  int error;  // the number that the report shows
  std::function<bool(const std::string&)> make;
};

bool MakeSocket(const std::string& name) {
  // The socket file stays once its descriptor is closed, with nobody listening.
  const UniqueFd fd(socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (!fd.valid() || name.size() >= sizeof addr.sun_path) return false;
  std::strcpy(addr.sun_path, name.c_str());
  return bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

const std::vector<Special>& Specials() {
  static const std::vector<Special> specials = {
      {"FIFO", ENXIO, [](const std::string& n) { return mkfifo(n.c_str(), 0644) == 0; }},
      {"link to /dev/zero", ENXIO,
       [](const std::string& n) { return symlink("/dev/zero", n.c_str()) == 0; }},
      {"folder", EISDIR, [](const std::string& n) { return mkdir(n.c_str(), 0755) == 0; }},
      {"socket", ENXIO, MakeSocket},
      {"dangling link", ENOENT,
       [](const std::string& n) { return symlink("nowhere/at/all", n.c_str()) == 0; }},
  };
  return specials;
}

std::string ReportRow(const std::string& report) {
  std::string row = report;
  row.resize(65, ' ');
  row += "Retry? (Y/N)";
  row.resize(kCols, ' ');
  return row;
}

// Runs `screen` on a headless session in a child under the alarm, answering
// a report with "n"; gives row 0 as the report left it, or what `after`
// makes of the session when no report came.
testing::ChildOutcome RunScreen(const std::function<void(HeadlessSession&)>& screen,
                                const std::function<std::string(HeadlessSession&)>& after) {
  return testing::RunInChild([&]() -> std::string {
    alarm(kAlarmSeconds);
    HeadlessSession h;
    std::string row0;
    h.backend.before_key = [&](int key) {
      if (key == 'n' && row0.empty()) row0 = h.Row(0);
    };
    try {
      screen(h);
    } catch (const ProgramEnd&) {
      return "report: " + row0;
    } catch (const KeysExhausted&) {
    }
    return after(h);
  });
}

std::string NoReport(HeadlessSession&) { return "no report"; }

// The start-up without a rebuild, up to its first report.
void StartUp(HeadlessSession& h) {
  h.backend.BlindPolls(testing::kTitlePolls);
  h.backend.PushKey('n');
  VOCAS(h.s);
}

// The start-up with "!" taken by the title, up to its first report.
void StartUpWithRebuild(HeadlessSession& h) {
  h.backend.PushKey('!');
  h.backend.before_key = [&h, capture = h.backend.before_key](int key) {
    if (key == '!') {
      h.backend.BlindPolls(testing::kTitlePolls);
      h.backend.PushKey('n');
    }
    capture(key);
  };
  VOCAS(h.s);
}

void About(HeadlessSession& h) {
  h.backend.PushKey('n');
  AboutPages(h.s);
}

TEST(SpecialFiles, InPlaceOfAFileThatIsOpenedGiveTheOpenErrorReport) {
  const struct {
    const char* file;
    const char* report;  // up to the error number
    std::function<void(HeadlessSession&)> screen;
  } places[] = {
      {"VOCA.DBF", "Proc VOCAS line 17, open error VOCA.DBF", StartUp},
      {"XAN_TER.NTX", "Proc VOCAS line 17, open error XAN_TER.NTX", StartUp},
      {"VOCA.DBF", "Proc VOCAS line 7, open error VOCA.DBF", StartUpWithRebuild},
      {"XAN_TER.NTX", "Proc VOCAS line 8, open error XAN_TER.NTX", StartUpWithRebuild},
      {"Z0.XAN", "Proc VO1 line 188, open error Z0.XAN", About},
      {"SPK", "Proc VO1 line 188, open error SPK", About},
  };
  for (const auto& place : places) {
    for (const Special& special : Specials()) {
      SCOPED_TRACE(std::string(place.file) + " as a " + special.kind);
      TempDir dir;
      testing::WriteTermFiles(".", kTerms);
      testing::WriteFileBytes("Z0.XAN", "Marlin Soft\r\n");
      std::remove(place.file);
      ASSERT_TRUE(special.make(place.file)) << std::strerror(errno);
      const testing::ChildOutcome child = RunScreen(place.screen, NoReport);
      ASSERT_NE(child.exit_code, kDiedByAlarm) << "still waiting after " << kAlarmSeconds << " s";
      EXPECT_EQ(child.exit_code, 0);
      EXPECT_EQ(child.output, "report: " + ReportRow(std::string(place.report) + " (" +
                                                     std::to_string(special.error) + ")"));
    }
  }
}

TEST(SpecialFiles, InPlaceOfAHelpSheetShowAnEmptyWindow) {
  for (const Special& special : Specials()) {
    SCOPED_TRACE(std::string("Voca1.xan as a ") + special.kind);
    TempDir dir;
    ASSERT_TRUE(special.make("Voca1.xan")) << std::strerror(errno);
    std::string window;
    const testing::ChildOutcome child = RunScreen(
        [&](HeadlessSession& h) {
          h.con.SetMessageRow(23);
          h.con.SetWrap(true);
          h.backend.before_key = [&](int key) {
            if (key != kEsc) return;
            for (int r = 0; r < kRows; ++r) window += h.Row(r) + "\n";
          };
          h.backend.PushKey('L');  // sheet 1 at once
          h.backend.PushKey(kEsc);
          HelpSheets(h.s);
        },
        [&](HeadlessSession&) { return window; });
    ASSERT_NE(child.exit_code, kDiedByAlarm) << "still waiting after " << kAlarmSeconds << " s";
    ASSERT_EQ(child.exit_code, 0) << child.output;
    std::string expected = "VOCA1.XAN";
    expected.resize(kCols, ' ');
    ASSERT_GE(child.output.size(), size_t{kRows * (kCols + 1)}) << child.output;
    EXPECT_EQ(child.output.substr(0, kCols), expected);
    for (int r = 2; r <= 22; ++r) {
      EXPECT_EQ(child.output.substr(static_cast<size_t>(r) * (kCols + 1), kCols),
                std::string(kCols, ' '))
          << "row " << r;
    }
  }
}

}  // namespace
}  // namespace voca
