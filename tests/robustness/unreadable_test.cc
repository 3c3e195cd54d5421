// Files that exist but cannot be read or written (mode 000, 0444) and a
// folder where nothing can be created: the open-error reports name the file
// and errno 13; the "!" rebuild replaces an unreadable index that it may
// write, never one it may not (nor the about pages a read-only SPK); an
// unreadable help sheet shows as an empty window.  Root reads and writes
// every file whatever its mode, so each case runs in a child that has given
// up root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pages/pages.h"
#include "robustness/child_process.h"
#include "startup/startup.h"
#include "support/fixtures.h"
#include "support/headless_session.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::HeadlessSession;
using testing::RunInChild;
using testing::TempDir;

using testing::kTitlePolls;
const char kCannotDrop[] = "cannot run unprivileged in the test folder";

const std::vector<FixtureTerm> kTerms = {
    {"DIR", "Muestra los archivos", "", "2", "", "1"},
    {"ATTRIB", "Atributos de archivo", "", "3", "", "1"},
};

// Runs `body` in a child without root, with the test folder at
// `folder_mode`; its output, or kCannotDrop.
testing::ChildOutcome AsNobody(mode_t folder_mode, const std::function<std::string()>& body) {
  if (chmod(".", folder_mode) != 0) return {};
  testing::ChildOutcome outcome = RunInChild([&]() -> std::string {
    if (!testing::DropRoot() || access(".", R_OK | X_OK) != 0) return kCannotDrop;
    return body();
  });
  chmod(".", 0700);
  return outcome;
}

// The start-up with or without "!" until the first report is answered "n"
// (row 0 as it then stood) or the main menu waits (the card's term).
std::string RunStartup(bool bang) {
  HeadlessSession h;
  std::string row0;
  auto answer_after_title = [&] {
    h.backend.BlindPolls(kTitlePolls);
    h.backend.PushKey('n');
  };
  h.backend.before_key = [&](int key) {
    if (key == '!') answer_after_title();
    if (key == 'n' && row0.empty()) row0 = h.Row(0);
  };
  if (bang) {
    h.backend.PushKey('!');
  } else {
    answer_after_title();
  }
  try {
    VOCAS(h.s);
  } catch (const ProgramEnd&) {
    return "report: " + row0;
  } catch (const KeysExhausted&) {
    return "card: " + h.CardName();
  }
  return "returned";
}

std::string ReportRow(const std::string& report) {
  std::string row = report;
  row.resize(65, ' ');
  row += "Retry? (Y/N)";
  row.resize(kCols, ' ');
  return "report: " + row;
}

TEST(Unreadable, StartupReportsTheFileThatCannotBeOpened) {
  const struct {
    const char* name;
    const char* locked;  // the file whose mode is set
    mode_t mode;         // for the test's user, who is not the file's owner
    mode_t folder_mode;  // 0555: nothing can be created in the folder
    bool bang;
    std::string outcome;
  } cases[] = {
      {"table", "VOCA.DBF", 0, 0777, false,
       ReportRow("Proc VOCAS line 17, open error VOCA.DBF (13)")},
      {"table, rebuild asked", "VOCA.DBF", 0, 0777, true,
       ReportRow("Proc VOCAS line 7, open error VOCA.DBF (13)")},
      {"index", "XAN_TER.NTX", 0, 0777, false,
       ReportRow("Proc VOCAS line 17, open error XAN_TER.NTX (13)")},
      {"index others may write, rebuild asked: the new index replaces it", "XAN_TER.NTX", 0002,
       0777, true, "card: ATTRIB"},
      {"index nobody may write, rebuild asked", "XAN_TER.NTX", 0, 0777, true,
       ReportRow("Proc VOCAS line 8, open error XAN_TER.NTX (13)")},
      {"read-only index, rebuild asked", "XAN_TER.NTX", 0444, 0777, true,
       ReportRow("Proc VOCAS line 8, open error XAN_TER.NTX (13)")},
      {"index, rebuild asked in a read-only folder", "XAN_TER.NTX", 0, 0555, true,
       ReportRow("Proc VOCAS line 8, open error XAN_TER.NTX (13)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::WriteTermFiles(".", kTerms);
    const std::string before = testing::ReadFileBytes(c.locked);
    ASSERT_EQ(chmod(c.locked, c.mode), 0);
    const testing::ChildOutcome child = AsNobody(c.folder_mode, [&] { return RunStartup(c.bang); });
    if (child.output == kCannotDrop) GTEST_SKIP() << kCannotDrop;
    EXPECT_EQ(child.exit_code, 0);
    EXPECT_EQ(child.output, c.outcome);
    if (c.outcome.rfind("report", 0) == 0) {
      EXPECT_TRUE(testing::ReadFileBytes(c.locked) == before) << c.locked << " was replaced";
    }
  }
}

// The source that cannot be read, or a read-only target, which stays.
TEST(Unreadable, AboutPagesReportTheFileOfTheCopy) {
  const struct {
    const char* locked;
    mode_t mode;
    const char* report;
  } cases[] = {
      {"Z0.XAN", 0, "Proc VO1 line 188, open error Z0.XAN (13)"},
      {"SPK", 0444, "Proc VO1 line 188, open error SPK (13)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locked);
    TempDir dir;
    testing::WriteFileBytes("Z0.XAN", "Marlin Soft\r\n");
    if (std::string(c.locked) == "SPK") testing::WriteFileBytes("SPK", "kept");
    ASSERT_EQ(chmod(c.locked, c.mode), 0);
    const testing::ChildOutcome child = AsNobody(0777, [] {
      HeadlessSession h;
      std::string row0;
      h.backend.before_key = [&](int) { row0 = h.Row(0); };
      h.backend.PushKey('n');
      try {
        AboutPages(h.s);
      } catch (const ProgramEnd&) {
        return "report: " + row0;
      }
      return std::string("returned");
    });
    if (child.output == kCannotDrop) GTEST_SKIP() << kCannotDrop;
    EXPECT_EQ(child.output, ReportRow(c.report));
    if (std::string(c.locked) == "SPK") {
      EXPECT_EQ(testing::ReadFileBytes("SPK"), "kept");
    } else {
      EXPECT_FALSE(std::filesystem::exists("SPK"));
    }
  }
}

TEST(Unreadable, HelpSheetShowsAnEmptyWindow) {
  TempDir dir;
  testing::WriteFileBytes("Voca1.xan", "Letras\r\nlatinas\r\n");
  ASSERT_EQ(chmod("Voca1.xan", 0), 0);
  const testing::ChildOutcome child = AsNobody(0755, [] {
    HeadlessSession h;
    h.con.SetMessageRow(23);
    h.con.SetWrap(true);
    std::string screen;
    h.backend.before_key = [&](int key) {
      if (key != kEsc) return;
      for (int r = 0; r < kRows; ++r) screen += h.Row(r) + "\n";
    };
    h.backend.PushKey('L');  // sheet 1 at once
    h.backend.PushKey(kDown);
    h.backend.PushKey(kEsc);
    HelpSheets(h.s);
    return screen;
  });
  if (child.output == kCannotDrop) GTEST_SKIP() << kCannotDrop;
  ASSERT_EQ(child.exit_code, 0) << child.output;
  std::vector<std::string> rows;
  for (size_t at = 0, end; (end = child.output.find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(child.output.substr(at, end - at));
  ASSERT_EQ(rows.size(), size_t{kRows});
  EXPECT_EQ(rows[0].substr(0, 10), "VOCA1.XAN ");
  for (int r = 2; r <= 22; ++r) EXPECT_EQ(rows[r], std::string(kCols, ' ')) << "row " << r;
}

}  // namespace
}  // namespace voca
