// The console's output rules on the cell buffer: positions, wrapping, numbers,
// new lines, frames, clearing.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless.h"

namespace voca {
namespace {

// The console holds on to the backend, so the backend is declared first: members are built in this
// order and destroyed in reverse.
struct ConsoleTest : ::testing::Test {
  HeadlessBackend backend;
  Console con{backend};
  // Gives UTF-8, where a frame character takes three bytes; Chars below gives one code page 437
  // byte for each cell, so its offsets are columns.
  std::string Row(int r) { return con.cells().RowText(r); }
  std::string Chars(int r, int c, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(con.cells().at(r, c + i).ch);
    return out;
  }
};

TEST_F(ConsoleTest, SayWrapsPastColumn79AndRow24) {
  con.Say(3, 78, "abc");
  EXPECT_EQ(Chars(3, 78, 2), "ab");
  EXPECT_EQ(Chars(4, 0, 1), "c");
  EXPECT_EQ(con.Row(), 4);
  EXPECT_EQ(con.Col(), 1);
  // Past the last row the text goes on at the top left; only NewLine scrolls.
  con.Say(24, 79, "xy");
  EXPECT_EQ(Chars(24, 79, 1), "x");
  EXPECT_EQ(Chars(0, 0, 1), "y");
}

TEST_F(ConsoleTest, SayUsesTheStandardColour) {
  con.SetColour("W+/N,N/W,G,B,N/W");
  con.Say(5, 5, "Z");
  EXPECT_EQ(con.cells().at(5, 5).attr, 0x0F);
  // An empty text writes nothing but still moves the cursor to the given position.
  con.Say(5, 6, "");
  EXPECT_EQ(con.Col(), 6);
}

TEST_F(ConsoleTest, Numbers) {
  con.Say(11, 22, "Cod. ASCII: ");
  // The number is set right in ten columns, 32 to 41, so its padding overwrites the colon that Say
  // put in column 32.
  con.SayNumber(11, 32, 65);
  EXPECT_EQ(Chars(11, 22, 20), "Cod. ASCII        65");
  con.SayPicture(4, 58, 0, 3);
  EXPECT_EQ(Chars(4, 58, 3), "  0");
  con.SayPicture(4, 58, 10, 3);
  EXPECT_EQ(Chars(4, 58, 3), " 10");
  // Four digits do not fit a width of 3, so the field is filled with asterisks rather than cut to
  // a wrong number.
  con.SayPicture(4, 58, 1234, 3);
  EXPECT_EQ(Chars(4, 58, 3), "***");
}

TEST_F(ConsoleTest, NewLineScrollsOnTheLastRow) {
  con.Say(0, 0, "top");
  con.Say(24, 0, "bottom");
  con.NewLine();
  EXPECT_EQ(con.Row(), 24);
  EXPECT_EQ(con.Col(), 0);
  EXPECT_EQ(Chars(23, 0, 6), "bottom");
  EXPECT_EQ(Chars(24, 0, 6), "      ");
  EXPECT_EQ(Chars(0, 0, 3), "   ");
  con.SetPos(3, 7);
  // QOut starts a new line before it writes, so from row 3, column 7 the text lands at row 4,
  // column 0.
  con.QOut("line");
  EXPECT_EQ(Chars(4, 0, 4), "line");
}

TEST_F(ConsoleTest, FramesAreOutlines) {
  con.Say(1, 1, "in");
  con.Box(0, 0, 2, 5, Frame::kSingle);
  // Six cells of three bytes each. In the next row only the two borders take three bytes, and "in"
  // survives because the box leaves its inside alone.
  EXPECT_EQ(Row(0).substr(0, 3 * 6), "┌────┐");
  EXPECT_EQ(Row(1).substr(0, 3 + 2 + 2 + 3), "│in  │");
  EXPECT_EQ(Row(2).substr(0, 3 * 6), "└────┘");
  con.Box(5, 0, 7, 3, Frame::kDouble);
  EXPECT_EQ(Row(5).substr(0, 12), "╔══╗");
  EXPECT_EQ(Row(7).substr(0, 12), "╚══╝");
  // With the top and bottom on the same row, the box becomes a plain line without corners.
  con.Box(10, 0, 10, 79, Frame::kSingle);
  EXPECT_EQ(Chars(10, 0, 80), std::string(80, '\xC4'));
}

TEST_F(ConsoleTest, ClearBlanksInStandardColourAndHomesTheCursor) {
  con.SetColour("W+");
  con.Say(10, 10, "x");
  con.Clear();
  // The blank takes attribute 0x0F from "W+", not the colour that was in force at start-up.
  EXPECT_EQ(con.cells().at(10, 10), (Cell{' ', 0x0F}));
  EXPECT_EQ(con.Row(), 0);
  EXPECT_EQ(con.Col(), 0);
}

TEST_F(ConsoleTest, KeysAndLastKey) {
  EXPECT_EQ(con.LastKey(), 0);
  // Inkey does not wait: with no key queued it returns 0.
  EXPECT_EQ(con.Inkey(), 0);
  backend.PushKey('!');
  backend.PushKey('a');
  EXPECT_EQ(con.Inkey(), '!');
  EXPECT_EQ(con.LastKey(), 33);
  con.SetPos(18, 10);
  EXPECT_EQ(con.WaitKey(), 'a');
  EXPECT_EQ(Chars(18, 10, 1), "a");  // a character key is echoed
  EXPECT_EQ(con.Inkey(), 0);
  EXPECT_EQ(con.LastKey(), 'a');  // a poll that finds none keeps it
  backend.PushKey(kEsc);
  con.SetPos(18, 11);
  con.WaitKey();
  EXPECT_EQ(Chars(18, 11, 1), " ");  // not echoed
  // On the headless backend a wait with no keys left throws, so a test that pushes too few keys
  // ends instead of hanging.
  EXPECT_THROW(con.WaitKey(), KeysExhausted);
}

TEST_F(ConsoleTest, EndProgramLeavesTheRowsAboveTheCursor) {
  con.Clear();
  con.QOut("");
  con.QOut("Hasta pronto!");
  con.QOut("");
  con.QOut("");
  try {
    con.EndProgram(0);
    FAIL();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
    // Clear puts the cursor on row 0 and the four QOut calls move it to row 4, so rows 0 to 3 are
    // kept: two blanks, the text and another blank.
    EXPECT_EQ(end.closing_text, (std::vector<std::string>{"", "", "Hasta pronto!", ""}));
    EXPECT_TRUE(end.clear_screen) << "the exit screen stands alone on the screen";
  }
}

TEST_F(ConsoleTest, EndProgramWithLinesLeavesTheScreenAsItIs) {
  try {
    // EndProgramWith leaves by throwing, like EndProgram, so FAIL runs only if the call returns.
    con.EndProgramWith(1, {"Proc VO1 line 173, index file corrupted"});
    FAIL();
  } catch (const ProgramEnd& end) {
    EXPECT_FALSE(end.clear_screen) << "a report stays below what the terminal showed";
  }
}

// Every clear reaches the display, which erases itself too; drawing does not.
TEST_F(ConsoleTest, ClearMakesTheDisplayEraseToo) {
  con.Say(3, 3, "x");
  con.Box(0, 0, 5, 5, Frame::kDouble);
  EXPECT_EQ(backend.erases, 0);
  con.Clear();
  con.Clear();
  // Both clears count, although the second finds the screen already blank.
  EXPECT_EQ(backend.erases, 2);
}

}  // namespace
}  // namespace voca
