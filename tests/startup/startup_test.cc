// The start-up: title, the "!" rebuild, the open with its reports, the main screen.
#include "startup/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/headless_session.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::HeadlessSession;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using testing::kTitlePolls;

const std::vector<FixtureTerm> kTerms = {
    {"DIR", "Muestra los archivos", "", "2", "", "1"},
    {"ATTRIB", "Atributos de archivo", "", "3", "", "1"},
    {"BIT", "Digito binario", "", "", "", "0"},
};

struct VocasTest : ::testing::Test {
  TempDir dir;
  HeadlessSession h;

  // Runs the start-up until the main menu waits with no key left.
  void RunToMenu() { EXPECT_THROW(VOCAS(h.s), KeysExhausted); }
};

TEST_F(VocasTest, NoKeyOpensTheExistingIndexOnTheFirstTerm) {
  testing::WriteTermFiles(".", kTerms);
  std::string dbf = ReadFileBytes("VOCA.DBF"), ntx = ReadFileBytes("XAN_TER.NTX");
  RunToMenu();
  EXPECT_EQ(h.CardName(), "ATTRIB");
  EXPECT_EQ(h.s.V, 1);
  EXPECT_EQ(h.con.LastKey(), 0);
  EXPECT_FALSE(h.con.CursorVisible());
  EXPECT_FALSE(h.con.Scoreboard());
  EXPECT_TRUE(h.con.Wrap());
  EXPECT_EQ(ReadFileBytes("XAN_TER.NTX"), ntx);
  EXPECT_EQ(ReadFileBytes("VOCA.DBF"), dbf);
}

TEST_F(VocasTest, BangDuringTheTitleRebuildsTheIndex) {
  testing::WriteTermFiles(".", kTerms);
  std::string dbf = ReadFileBytes("VOCA.DBF");
  std::filesystem::remove("XAN_TER.NTX");
  h.backend.PushKey('!');
  RunToMenu();
  EXPECT_EQ(h.con.LastKey(), '!');
  EXPECT_TRUE(std::filesystem::exists("XAN_TER.NTX"));
  EXPECT_EQ(h.CardName(), "ATTRIB");
  EXPECT_EQ(ReadFileBytes("VOCA.DBF"), dbf);  // the table is never written
}

// The files need to be in the folder only once the title is over: a page
// that loads them during the title lays them out when asked.
TEST_F(VocasTest, FilesNeedToBeThereOnlyAfterTheTitle) {
  for (const bool rebuild : {false, true}) {
    std::filesystem::remove("VOCA.DBF");
    std::filesystem::remove("XAN_TER.NTX");
    if (rebuild) h.backend.PushKey('!');
    int asked = 0;
    h.backend.before_files = [&] {
      ++asked;
      EXPECT_EQ(h.con.LastKey(), rebuild ? '!' : 0) << "after the title";
      testing::WriteTermFiles(".", kTerms);
    };
    RunToMenu();
    EXPECT_EQ(asked, 1) << rebuild;
    EXPECT_EQ(h.CardName(), "ATTRIB") << rebuild;
  }
}

TEST_F(VocasTest, BangThenAnotherKeyDoesNotRebuild) {
  testing::WriteTermFiles(".", kTerms);
  std::filesystem::remove("XAN_TER.NTX");
  h.backend.PushKey('!');
  h.backend.PushKey('x');
  std::string report;
  h.backend.before_key = [&](int key) {
    if (key == 'x') {  // the title's last key; the next one answers the report
      h.backend.BlindPolls(kTitlePolls);
      h.backend.PushKey('N');
    }
    if (key == 'N') report = h.Row(0);
  };
  EXPECT_THROW(VOCAS(h.s), ProgramEnd);
  EXPECT_EQ(h.con.LastKey(), 'N');
  EXPECT_EQ(report.substr(0, 46), "Proc VOCAS line 17, open error XAN_TER.NTX (2)");
  EXPECT_FALSE(std::filesystem::exists("XAN_TER.NTX"));
}

TEST_F(VocasTest, OpenReports) {
  const struct {
    bool table, index, bang;
    std::string report;
  } cases[] = {
      {true, false, false, "Proc VOCAS line 17, open error XAN_TER.NTX (2)"},
      {false, false, false, "Proc VOCAS line 17, open error VOCA.DBF (2)"},
      {false, false, true, "Proc VOCAS line 7, open error VOCA.DBF (2)"},
  };
  for (const auto& c : cases) {
    TempDir inner;
    HeadlessSession hs;
    if (c.table) testing::WriteTermFiles(".", kTerms);
    if (!c.index) std::filesystem::remove("XAN_TER.NTX");
    // The keys for the report arrive once the title has stopped polling.
    auto answer_report = [&] {
      hs.backend.BlindPolls(kTitlePolls);
      hs.backend.PushKey('q');  // ignored by the report
      hs.backend.PushKey('n');
    };
    std::string row0;
    hs.backend.before_key = [&](int key) {
      if (key == '!') answer_report();
      if (key == 'n' && row0.empty()) row0 = hs.Row(0);
    };
    if (c.bang) {
      hs.backend.PushKey('!');
    } else {
      answer_report();
    }
    try {
      VOCAS(hs.s);
      ADD_FAILURE();
    } catch (const ProgramEnd& end) {
      EXPECT_NE(end.exit_code, 0);
    }
    EXPECT_EQ(row0.substr(0, c.report.size()), c.report);
    EXPECT_EQ(row0.substr(65, 12), "Retry? (Y/N)");
    EXPECT_EQ(row0.substr(c.report.size(), 65 - c.report.size()),
              std::string(65 - c.report.size(), ' '));
  }
}

TEST_F(VocasTest, RetryAfterTheIndexIsRestored) {
  testing::WriteTermFiles(".", kTerms);
  std::string ntx = ReadFileBytes("XAN_TER.NTX");
  std::filesystem::remove("XAN_TER.NTX");
  h.backend.BlindPolls(kTitlePolls);
  h.backend.PushKey('Y');  // still missing: the same report again
  h.backend.PushKey('y');
  int keys = 0;
  h.backend.before_key = [&](int) {
    if (++keys == 2) WriteFileBytes("XAN_TER.NTX", ntx);
  };
  RunToMenu();
  EXPECT_EQ(h.CardName(), "ATTRIB");
  EXPECT_EQ(h.Chars(0, 0, 4), "\xDA\xC9\xCD\xCD");  // the main screen, report gone
}

TEST_F(VocasTest, EmptyTableShowsAnEmptyCard) {
  testing::WriteTermFiles(".", {});
  RunToMenu();
  EXPECT_EQ(h.CardName(), "");
  EXPECT_EQ(h.Chars(11, 32, 10), "        32");
}

}  // namespace
}  // namespace voca
