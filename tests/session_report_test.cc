// The failure reports on row 0 and the retry loop, on the headless console.
#include "session_report.h"

#include <gtest/gtest.h>

#include <string>

#include "console/headless.h"
#include "support/fixtures.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::TempDir;

// Holds a console on a scripted keyboard, so a test can queue keys, call the report and then read
// the cells. The backend is declared before the console because the console is built on a
// reference to it.
class ReportTest : public ::testing::Test {
 protected:
  std::string Row0() const {
    std::string row;
    for (int col = 0; col < kCols; ++col) row += static_cast<char>(con.cells().at(0, col).ch);
    return row;
  }
  // Row 0 as it stands when each key is taken.
  void RecordRowAtKeys() {
    // The hook runs before a key is handed over, so it sees the report still on the screen, before
    // the answer can clear it. It replaces a hook set earlier.
    backend.before_key = [this](int) { rows_at_keys.push_back(Row0()); };
  }
  // The text must not be longer than width: the difference is unsigned and would wrap to an
  // enormous length.
  static std::string Padded(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), ' ');
  }

  HeadlessBackend backend;
  Console con{backend};
  std::vector<std::string> rows_at_keys;
};

TEST_F(ReportTest, OpenErrorAsksRetryAndYesClearsTheRowAndReturns) {
  // A row full of X shows up a report that leaves old text between its parts, and a Yes that
  // clears less than the whole row.
  con.Say(0, 0, std::string(80, 'X'));
  RecordRowAtKeys();
  backend.PushText("q?Y");
  ReportFailure(con, "VOCAS", 17, Status::OpenError("VOCA.DBF", 2));
  // The report fills columns 0 to 64 and the question starts at 65, so 65 + 15 makes the full 80
  // columns.
  const std::string report =
      Padded("Proc VOCAS line 17, open error VOCA.DBF (2)", 65) + Padded("Retry? (Y/N)", 15);
  ASSERT_EQ(rows_at_keys.size(), 3u);
  for (const std::string& row : rows_at_keys) EXPECT_EQ(row, report);  // no echo of q or ?
  EXPECT_EQ(Row0(), std::string(80, ' '));
  EXPECT_EQ(backend.PendingKeys(), 0u);
}

TEST_F(ReportTest, OpenErrorNoEndsTheProgramWithTheReport) {
  // The x is passed over and the small n is taken as No; the closing text then carries the report
  // without the retry question.
  backend.PushText("xn");
  try {
    ReportFailure(con, "JUEGO", 3, Status::OpenError("Z0.XAN", 13));
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 1);
    EXPECT_EQ(end.closing_text,
              std::vector<std::string>{"Proc JUEGO line 3, open error Z0.XAN (13)"});
  }
}

TEST_F(ReportTest, OtherFailuresEndTheProgram) {
  const struct {
    Status status;
    bool waits_for_a_key;
    std::string text;
  } cases[] = {
      {Status::IndexCorrupted("XAN_TER.NTX", "bad page"), false,
       "Proc VO1 line 12, index file corrupted"},
      {Status::TableCorrupted("VOCA.DBF", "bad header"), false,
       "Proc VO1 line 12, table file corrupted"},
      {Status::UndefinedField("NAME"), false, "Proc VO1 line 12, undefined identifier NAME"},
      {Status::TypeMismatch("SIG"), false, "Proc VO1 line 12, type mismatch"},
      {Status::DiskFull("XAN_TER.NTX"), true, "proc VO1 line 12, disk full"},
      {Status::OutOfMemory(), true, "proc VO1 line 12, out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessBackend keys;
    Console console{keys};
    console.Say(0, 0, std::string(80, 'X'));
    if (c.waits_for_a_key) {
      // Without a key the report waits (the script runs dry); with one it ends.
      EXPECT_THROW(ReportFailure(console, "VO1", 12, c.status), KeysExhausted);
      keys.PushKey('z');
    }
    try {
      ReportFailure(console, "VO1", 12, c.status);
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exit_code, 1);
      EXPECT_EQ(end.closing_text, std::vector<std::string>{c.text});
    }
    std::string row;
    for (int col = 0; col < kCols; ++col) row += static_cast<char>(console.cells().at(0, col).ch);
    EXPECT_EQ(row, Padded(c.text, 80));
    EXPECT_EQ(keys.PendingKeys(), 0u);
  }
}

TEST_F(ReportTest, RetryAfterTheFileAppearsSucceeds) {
  TempDir dir;
  Table table;
  RecordRowAtKeys();
  backend.PushKey('y');  // still missing: asked again
  backend.PushKey('Y');
  // Takes the place of the hook set above, so it records the row itself. The file is written
  // before the Y reaches the report, in time for the try that follows: the first try and the one
  // after y fail, the third opens the table, which makes three tries and two reports.
  backend.before_key = [&](int key) {
    rows_at_keys.push_back(Row0());
    if (key == 'Y') testing::WriteTermTable("VOCA.DBF", {{.name = "DIR"}});
  };
  int tries = 0;
  RunReported(con, "VOCAS", 17, [&] {
    ++tries;
    return table.Use("VOCA");
  });
  EXPECT_EQ(tries, 3);
  EXPECT_TRUE(table.IsOpen());
  EXPECT_EQ(table.LastRec(), 1u);
  EXPECT_EQ(rows_at_keys.size(), 2u);
  EXPECT_EQ(rows_at_keys[0].substr(0, 43), "Proc VOCAS line 17, open error VOCA.DBF (2)");
  EXPECT_EQ(Row0(), std::string(80, ' '));
}

}  // namespace
}  // namespace voca
