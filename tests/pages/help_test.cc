// The help command on the headless console: the sheet menu, the file check
// and the viewer screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "drawing/banner.h"
#include "pages/pages.h"
#include "session.h"
#include "support/fixtures.h"

namespace voca {
namespace {

// Keeps the screen as it was when the program paused, the moment the
// missing-sheet message is to be read.
struct PauseFrameBackend : HeadlessBackend {
  CellBuffer presented, at_pause;
  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override {
    presented = cells;
    HeadlessBackend::Present(cells, cursor, border);
  }
  // Copies the last presented frame, not the console's cells, so a message that was written but
  // not presented before the pause would be absent from at_pause.
  void Pause(long iterations) override {
    at_pause = presented;
    HeadlessBackend::Pause(iterations);
  }
};

std::string SheetName(int n) { return "Voca" + std::to_string(n) + ".xan"; }

// Gives the raw code page byte of each cell, one char per column, so line-drawing glyphs compare
// directly with escapes such as '\xCD'. The caller keeps col + n within the row.
std::string Bytes(const CellBuffer& cells, int row, int col, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>(cells.at(row, col + i).ch);
  return out;
}

// Also cuts text longer than kCols, so the text passed in must fit on one row.
std::string Padded(std::string text) {
  text.resize(kCols, ' ');
  return text;
}

struct HelpTest : ::testing::Test {
  testing::TempDir dir;
  PauseFrameBackend backend;
  Console con{backend};
  Session s{con};

  void SetUp() override {
    // As the main screen leaves the console: message row, wrap, colour "W",
    // the cursor still off from the title.
    con.SetMessageRow(23);
    con.SetWrap(true);
    con.SetScoreboard(false);
    con.SetColour("W+/N,N/W,G,B,N/W");
    con.SetColour("W");
    con.CursorOff();
    for (int n = 1; n <= 6; ++n)
      testing::WriteFileBytes(SheetName(n), "Hoja " + std::to_string(n) + "\r\nfin\r\n");
  }

  // Runs the help command on `keys`; false when it is still waiting for a
  // key at the end of the script.
  bool Run(const std::vector<int>& keys) {
    for (int key : keys) backend.PushKey(key);
    // The keys are queued beforehand, so KeysExhausted arises where the command asks for one more.
    // Catching it here lets a test inspect a menu or viewer that is still in use.
    try {
      HelpSheets(s);
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }

  std::string Row(int row) const { return Bytes(con.cells(), row, 0, kCols); }
  bool ScreenBlank() const {
    for (int r = 0; r < kRows; ++r)
      if (Row(r) != std::string(kCols, ' ')) return false;
    return true;
  }
};

TEST_F(HelpTest, MenuScreen) {
  ASSERT_FALSE(Run({}));
  EXPECT_EQ(Row(0), " \xC9" + std::string(76, '\xCD') + "\xBB ");
  EXPECT_EQ(Row(1), " \xBA " + std::string(kBanner) + std::string(12, ' ') + "\xBA ");
  EXPECT_EQ(Row(2), " \xC8" + std::string(76, '\xCD') + "\xBC ");
  EXPECT_EQ(Row(4), Padded(std::string(30, ' ') + "Seleccione . Ayuda"));
  EXPECT_EQ(Row(6), Padded(std::string(30, ' ') + std::string(18, '\xC4')));
  const char* prompts[] = {"  Letras   ", "  Teclado  ", " El Voca's ",
                           " El D.O.S. ", "COUNTRY.SYS", " Cod. ANSI "};
  for (int i = 0; i < 6; ++i) {
    // Prompts stand on every second row from 8 to 18: the sixth, i = 5, gives 8 + 2 * 5 = 18.
    int row = 8 + 2 * i;
    EXPECT_EQ(Row(row), Padded(std::string(33, ' ') + prompts[i])) << row;
    EXPECT_EQ(con.cells().at(row, 33).attr, i == 0 ? con.colours().enhanced : 0x07) << row;
  }
  EXPECT_EQ(Row(23), Padded(std::string(26, ' ') + "Letras Latinas y Espa\xA4olas"));
}

TEST_F(HelpTest, LettersOpenTheirSheetsAtOnce) {
  const struct {
    int key;
    int sheet;
  } cases[] = {{'l', 1}, {'T', 2}, {'e', 3}, {'E', 3}, {'c', 5}, {'C', 5}};
  // Two pairs of prompts share a first letter and the earlier one wins: e gives sheet 3, not 4,
  // and c gives 5, not 6. The letter alone opens the sheet, without Enter.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    s.CHOICE = 0;
    ASSERT_FALSE(Run({c.key}));  // the viewer waits for its keys
    EXPECT_EQ(s.CHOICE, c.sheet);
    EXPECT_EQ(s.FILE, SheetName(c.sheet));
    EXPECT_EQ(Row(0), Padded("VOCA" + std::to_string(c.sheet) + ".XAN"));
    EXPECT_EQ(Row(2), Padded("Hoja " + std::to_string(c.sheet)));
  }
}

TEST_F(HelpTest, NoCharacterKeyOpensSheetFourOrSix) {
  for (int key = 32; key <= 255; ++key) {
    s.CHOICE = 0;
    // The result is not checked, since a letter that opens a sheet and a character that matches no
    // prompt both end with the script used up.
    Run({key});
    EXPECT_NE(s.CHOICE, 4) << key;
    EXPECT_NE(s.CHOICE, 6) << key;
  }
}

TEST_F(HelpTest, ViewerScreen) {
  ASSERT_FALSE(Run({kDown, kDown, kDown, kEnter}));
  const uint8_t bright = 0x0F;
  EXPECT_EQ(Row(0), Padded("VOCA4.XAN"));
  EXPECT_EQ(Row(1), std::string(kCols, '\xC4'));
  EXPECT_EQ(Row(23), std::string(kCols, '\xC4'));
  EXPECT_EQ(Row(24), Padded("       \x18              \x19              PgUp          PgDn"
                            "          Esc"));
  EXPECT_EQ(con.cells().at(24, 7).ch, 0x18);
  EXPECT_EQ(con.cells().at(24, 22).ch, 0x19);
  EXPECT_EQ(Bytes(con.cells(), 24, 65, 3), "Esc");
  for (int row : {0, 1, 23, 24}) EXPECT_EQ(con.cells().at(row, 0).attr, bright) << row;
  EXPECT_EQ(Row(2), Padded("Hoja 4"));
  EXPECT_EQ(Row(3), Padded("fin"));
  EXPECT_EQ(Row(4), std::string(kCols, ' '));
  for (int r = 2; r <= 22; ++r)
    for (int c = 0; c < kCols; ++c) ASSERT_EQ(con.cells().at(r, c).attr, 0x07) << r << "," << c;
  EXPECT_EQ(con.colours(), kStartupColours);
  EXPECT_FALSE(con.CursorVisible());
}

TEST_F(HelpTest, ViewerKeysMoveTheSheet) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "linea " + std::to_string(i) + "\r\n";
  testing::WriteFileBytes("Voca1.xan", text);
  ASSERT_FALSE(Run({kEnter, kPgDn}));
  EXPECT_EQ(Row(2), Padded("linea 21"));
  EXPECT_EQ(Row(22), Padded("linea 41"));
}

TEST_F(HelpTest, LeavingTheViewerSwitchesTheCursorOnAndClears) {
  ASSERT_TRUE(Run({kDown, kDown, kDown, kEnter, kEsc}));
  EXPECT_EQ(s.CHOICE, 4);
  EXPECT_TRUE(con.CursorVisible());
  EXPECT_TRUE(ScreenBlank());
  EXPECT_EQ(con.colours(), kStartupColours);

  // The next use starts the bar on the sheet chosen last; Ctrl-W also ends
  // the viewer, and the cursor stays on.
  ASSERT_FALSE(Run({}));
  // Row 14 is the prompt of sheet 4, from 8 + 2 * 3.
  EXPECT_EQ(con.cells().at(14, 33).attr, con.colours().enhanced);
  EXPECT_EQ(con.cells().at(8, 33).attr, con.colours().standard);
  EXPECT_EQ(Row(23), Padded(std::string(22, ' ') + "Resumen de sus comandos y funciones"));
  ASSERT_TRUE(Run({kEnter, kCtrlW}));
  EXPECT_EQ(s.CHOICE, 4);
  EXPECT_TRUE(con.CursorVisible());
}

TEST_F(HelpTest, EscOnTheMenuClearsAndNextUseStartsOnSheetOne) {
  s.CHOICE = 5;
  // Esc puts 0 in CHOICE in place of the 5 given here, and 0 makes the next menu start on the
  // first prompt.
  ASSERT_TRUE(Run({kEsc}));
  EXPECT_EQ(s.CHOICE, 0);
  EXPECT_TRUE(ScreenBlank());
  EXPECT_FALSE(con.CursorVisible());  // left as it was

  ASSERT_FALSE(Run({}));
  EXPECT_EQ(con.cells().at(8, 33).attr, con.colours().enhanced);
}

TEST_F(HelpTest, MissingSheetIsNamedOnRow24ForAMoment) {
  std::remove("Voca2.xan");
  // Run returns true with no key given for a viewer, because the command ends by itself after the
  // pause. By then the screen is blank, so the message is looked up in at_pause.
  ASSERT_TRUE(Run({'t'}));
  EXPECT_EQ(s.CHOICE, 2);
  EXPECT_EQ(Bytes(backend.at_pause, 24, 0, kCols), Padded("Voca2.xan no encontrado"));
  EXPECT_EQ(backend.at_pause.at(24, 0).attr, 0x07);
  EXPECT_EQ(backend.pause_calls, 1);
  EXPECT_GT(backend.pause_iterations, 0);
  EXPECT_TRUE(ScreenBlank());
  EXPECT_FALSE(con.CursorVisible());
}

TEST_F(HelpTest, SheetNameMatchesWhateverCaseTheFileHas) {
  // The exact name has to go first, or sheet 3 could still be found under it and the match by
  // another case would not be tested.
  std::remove("Voca3.xan");
  testing::WriteFileBytes("VOCA3.XAN", "mayusculas\r\n");
  ASSERT_FALSE(Run({'e'}));
  EXPECT_EQ(Row(2), Padded("mayusculas"));
}

TEST_F(HelpTest, EmptySheetShowsAnEmptyWindow) {
  testing::WriteFileBytes("Voca6.xan", "");
  // The first End moves the bar to sheet 6. The keys after Enter go to the viewer, which has no
  // line to move to and must keep waiting on its empty window.
  ASSERT_FALSE(Run({kEnd, kEnter, kDown, kPgDn, kCtrlPgDn, kEnd}));
  for (int r = 2; r <= 22; ++r) EXPECT_EQ(Row(r), std::string(kCols, ' ')) << r;
}

}  // namespace
}  // namespace voca
