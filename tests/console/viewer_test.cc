// The read-only text viewer: its state machine over small sheets, and the
// window that MemoEdit draws on the console.
#include "console/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/headless.h"
#include "text/text.h"

namespace voca {
namespace {

constexpr int kRowsShown = 21;
constexpr int kColsShown = 80;

// "line 1\r\n" ... "line n\r\n": n line ends, so n + 1 lines.
std::string Numbered(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// n digits "0123456789...": column k holds '0' + k % 10.
std::string Digits(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// Writes out runs of (key, count) pairs in order: {{kDown, 35}, {kUp, 5}} gives 40 keys, the Downs
// first.
std::vector<int> Keys(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> keys;
  // insert takes the count before the value, the reverse of the pair's order. Both are ints, so
  // swapping them would still compile.
  for (auto [key, count] : runs) keys.insert(keys.end(), count, key);
  return keys;
}

struct ViewerCase {
  const char* name;
  std::string text;
  std::vector<int> keys;
  // The state wanted after the last key. top and line count from 1; row, col and shift count from
  // 0. In each row of the table line is top + row. col is a column of the text, not of the window,
  // and may lie past the line's end; shift is how many columns are hidden on the left.
  int top, line, row, col, shift;
  // Window rows (0..20) and what they show, trailing blanks removed.
  std::vector<std::pair<int, std::string>> rows;
};

// The underscore guards the word rule: if it split words, the second Ctrl-Right would stop at 6,
// on "bar", and not at 11. The text is 19 characters long, so End leaves the cursor just past
// "qux".
const std::string kWords = "  foo_bar  baz9 qux";  // words start at 2, 11, 16
// The first line is wider than the window and the second is shorter than the shift of 8, so moving
// between them shows what happens to a column or shift that the new line does not reach.
const std::string kLongThenShort = Digits(100) + "\r\nabc";

// Each row starts from a new viewer, so rows can be added or reordered freely. Most give a key
// sequence and the window rows worth checking; an empty list of rows checks the position alone.
// Sideways, column 79 still fits with shift 0, but column 80 moves the shift to 8, and the window
// then shows columns 8 to 87, written as Digits(88).substr(8). Going left, the shift holds until
// the cursor passes below it: at column 7 it returns to 0.
const ViewerCase kCases[] = {
    // Down moves the text up under the cursor's row.
    {"29 Downs put line 30 on top", Numbered(30), Keys({{kDown, 29}}), 30, 30, 0, 0, 0,
     {{0, "line 30"}, {1, ""}}},
    {"30th Down shows the empty last line", Numbered(30), Keys({{kDown, 30}}), 31, 31, 0, 0, 0,
     {{0, ""}, {20, ""}}},
    {"Downs past the last line do nothing", Numbered(30), Keys({{kDown, 35}}), 31, 31, 0, 0, 0,
     {{0, ""}}},
    {"Ups bring the lines back a row at a time", Numbered(30), Keys({{kDown, 35}, {kUp, 5}}), 26,
     26, 0, 0, 0, {{0, "line 26"}, {4, "line 30"}, {5, ""}}},
    {"Ups back to the start", Numbered(30), Keys({{kDown, 35}, {kUp, 40}}), 1, 1, 0, 0, 0,
     {{0, "line 1"}, {20, "line 21"}}},
    {"Ctrl-X and Ctrl-E move like Down and Up", Numbered(30), Keys({{kCtrlX, 3}, {kCtrlE, 1}}),
     3, 3, 0, 0, 0, {{0, "line 3"}}},
    {"Up with the top line 1 moves the cursor up a row", Numbered(30),
     Keys({{kEnter, 3}, {kUp, 1}}), 1, 3, 2, 0, 0, {{0, "line 1"}}},

    // Enter goes down a row, scrolling on the bottom row.
    {"Enter scrolls on the bottom row", Numbered(30), Keys({{kEnter, 25}}), 6, 26, 20, 0, 0,
     {{0, "line 6"}, {20, "line 26"}}},
    {"Enter on the last line does nothing", "a\r\nb", Keys({{kCtrlPgDn, 1}, {kEnter, 1}}), 1, 2,
     1, 1, 0, {}},
    {"Enter goes back to column 0 and shift 0", kLongThenShort, Keys({{kEnd, 1}, {kEnter, 1}}), 1,
     2, 1, 0, 0, {{0, Digits(80)}, {1, "abc"}}},

    // Pages of 20 lines.
    {"PgDn on line 1 shows lines 21 to 41", Numbered(100), Keys({{kPgDn, 1}}), 21, 21, 0, 0, 0,
     {{0, "line 21"}, {20, "line 41"}}},
    {"PgUp after PgDn shows lines 1 to 21", Numbered(100), Keys({{kPgDn, 1}, {kPgUp, 1}}), 1, 1,
     0, 0, 0, {{0, "line 1"}, {20, "line 21"}}},
    {"Ctrl-C and Ctrl-R page like PgDn and PgUp", Numbered(100),
     Keys({{kCtrlC, 2}, {kCtrlR, 1}}), 21, 21, 0, 0, 0, {{0, "line 21"}}},
    {"PgDn keeps the cursor's row", Numbered(100), Keys({{kEnter, 2}, {kPgDn, 1}}), 21, 23, 2, 0,
     0, {{0, "line 21"}}},
    {"PgDn stops at the last line", Numbered(30), Keys({{kPgDn, 3}}), 31, 31, 0, 0, 0, {{0, ""}}},
    {"PgUp near the top keeps the row", Numbered(30), Keys({{kDown, 5}, {kEnter, 2}, {kPgUp, 1}}),
     1, 3, 2, 0, 0, {{0, "line 1"}}},
    {"PgUp with the top line 1 goes to line 1", Numbered(30), Keys({{kEnter, 3}, {kPgUp, 1}}), 1,
     1, 0, 0, 0, {}},
    {"PgUp and Up on line 1 do nothing", Numbered(30), Keys({{kPgUp, 1}, {kUp, 1}, {kCtrlR, 1}}),
     1, 1, 0, 0, 0, {{0, "line 1"}}},

    // Ctrl-PgDn, Ctrl-PgUp, Ctrl-Home, Ctrl-End.
    {"Ctrl-PgDn shows the last line on the bottom row", Numbered(100), Keys({{kCtrlPgDn, 1}}), 81,
     101, 20, 0, 0, {{19, "line 100"}, {20, ""}}},
    {"Ctrl-PgDn within the window moves only the cursor", "a\r\nbb\r\nccc",
     Keys({{kCtrlPgDn, 1}}), 1, 3, 2, 3, 0, {{0, "a"}}},
    {"Ctrl-PgDn to an end out of view shifts", "a\r\n" + Digits(100), Keys({{kCtrlPgDn, 1}}), 1,
     2, 1, 80, 8, {{1, Digits(88).substr(8)}}},
    {"Ctrl-PgUp goes back to the very start", kLongThenShort + "\r\n" + Numbered(40),
     Keys({{kEnd, 1}, {kPgDn, 1}, {kCtrlPgUp, 1}}), 1, 1, 0, 0, 0, {{0, Digits(80)}}},
    {"Ctrl-Home goes to the top row at the shift", Numbered(100),
     Keys({{kPgDn, 1}, {kEnter, 3}, {kRight, 5}, {kCtrlHome, 1}}), 21, 21, 0, 0, 0, {}},
    {"Ctrl-Home keeps the shift", kLongThenShort, Keys({{kDown, 1}, {kRight, 80}, {kCtrlHome, 1}}),
     2, 2, 0, 8, 8, {}},
    {"Ctrl-End goes to the bottom row's line end", Numbered(100), Keys({{kCtrlEnd, 1}}), 1, 21, 20,
     7, 0, {}},
    {"Ctrl-End stops at the last line", "a\r\nbb\r\nccc", Keys({{kCtrlEnd, 1}}), 1, 3, 2, 3, 0, {}},
    {"Ctrl-End stays in the shown columns", "x\r\n" + Digits(100), Keys({{kCtrlEnd, 1}}), 1, 2, 1,
     79, 0, {}},
    {"Ctrl-End on a short line keeps the shift", kLongThenShort, Keys({{kEnd, 1}, {kCtrlEnd, 1}}),
     1, 2, 1, 8, 8, {}},

    // Columns and the sideways shift.
    {"100-character line shows its first 80 columns", kLongThenShort, {}, 1, 1, 0, 0, 0,
     {{0, Digits(80)}}},
    {"End on a 100-character line shifts by 8", kLongThenShort, Keys({{kEnd, 1}}), 1, 1, 0, 80, 8,
     {{0, Digits(88).substr(8)}, {1, ""}}},
    {"80 Rights shift by 8", kLongThenShort, Keys({{kRight, 80}}), 1, 1, 0, 80, 8,
     {{0, Digits(88).substr(8)}}},
    {"Right stops at 80", kLongThenShort, Keys({{kRight, 90}, {kCtrlD, 2}}), 1, 1, 0, 80, 8, {}},
    {"79 Rights need no shift", kLongThenShort, Keys({{kRight, 79}}), 1, 1, 0, 79, 0,
     {{0, Digits(80)}}},
    {"Left after the shift keeps it", kLongThenShort, Keys({{kEnd, 1}, {kLeft, 1}}), 1, 1, 0, 79,
     8, {}},
    {"Left below the shift shifts back", kLongThenShort,
     Keys({{kEnd, 1}, {kLeft, 72}, {kCtrlS, 1}}), 1, 1, 0, 7, 0, {{0, Digits(80)}}},
    {"Backspace moves left and stops at 0", "abc", Keys({{kRight, 2}, {kBackspace, 3}}), 1, 1, 0,
     0, 0, {}},
    {"Home goes to column 0", kLongThenShort, Keys({{kEnd, 1}, {kHome, 1}}), 1, 1, 0, 0, 0,
     {{0, Digits(80)}}},
    {"Moving to a shorter line keeps the column", kLongThenShort, Keys({{kEnd, 1}, {kDown, 1}}), 2,
     2, 0, 80, 8, {{0, ""}}},
    {"End is at least the shift", kLongThenShort, Keys({{kEnd, 1}, {kDown, 1}, {kEnd, 1}}), 2, 2,
     0, 8, 8, {}},
    {"End on a short line", "abc", Keys({{kEnd, 1}}), 1, 1, 0, 3, 0, {}},
    {"Tab goes to the next multiple of 4", "abc", Keys({{kRight, 5}, {kTab, 1}}), 1, 1, 0, 8, 0,
     {}},
    {"Tab up to column 80", "abc", Keys({{kRight, 77}, {kTab, 1}}), 1, 1, 0, 80, 8, {}},
    {"Tab beyond 80 does nothing", "abc", Keys({{kRight, 80}, {kTab, 1}}), 1, 1, 0, 80, 8, {}},

    // Layout: tabs, line ends, byte 26.
    {"Tab at column 0 puts the next character at 4", "\tX", Keys({{kEnd, 1}}), 1, 1, 0, 5, 0,
     {{0, "    X"}}},
    {"Tab at column 5 puts the next character at 8", "abcde\tX\r\n", Keys({{kEnd, 1}}), 1, 1, 0, 9,
     0, {{0, "abcde   X"}}},
    {"A line shows up to its 13 or 141", "abc\rdef\r\nxyz\x8Dhid\nlf alone\nlast", {}, 1, 1, 0, 0, 0,
     {{0, "abc"}, {1, "xyz"}, {2, "lf alone"}, {3, "last"}, {4, ""}}},
    {"A byte 26 in the middle hides the rest", "one\r\ntwo\x1Athree\r\nfour\r\n",
     Keys({{kCtrlPgDn, 1}, {kDown, 3}}), 1, 2, 1, 3, 0, {{0, "one"}, {1, "two"}, {2, ""}}},
    {"A last byte 26 changes nothing", "one\r\ntwo\r\n\x1A", Keys({{kCtrlPgDn, 1}}), 1, 3, 2, 0, 0,
     {{0, "one"}, {1, "two"}, {2, ""}}},
    {"An empty sheet shows an empty window", "",
     {kDown, kUp, kPgDn, kPgUp, kCtrlPgDn, kCtrlPgUp, kCtrlEnd, kCtrlHome, kEnter, kEnd,
      kCtrlRight, kCtrlLeft, kHome},
     1, 1, 0, 0, 0, {{0, ""}, {1, ""}}},
    {"An empty sheet's hidden cursor moves but shows nothing", "", Keys({{kRight, 85}}), 1, 1, 0,
     80, 8, {{0, ""}}},

    // Word moves.
    {"Ctrl-Right goes from word to word", kWords, Keys({{kCtrlRight, 1}}), 1, 1, 0, 2, 0, {}},
    {"Ctrl-Right stops at the last word", kWords, Keys({{kCtrlRight, 5}}), 1, 1, 0, 16, 0, {}},
    {"Ctrl-Left from a word start goes to the previous word", kWords,
     Keys({{kCtrlRight, 3}, {kCtrlLeft, 1}}), 1, 1, 0, 11, 0, {}},
    {"Ctrl-Left inside a word goes to its start", kWords,
     Keys({{kCtrlRight, 2}, {kRight, 2}, {kCtrlLeft, 1}}), 1, 1, 0, 11, 0, {}},
    {"Ctrl-Left from the line end", kWords, Keys({{kEnd, 1}, {kCtrlLeft, 1}}), 1, 1, 0, 16, 0, {}},
    {"Ctrl-Left past the line end", kWords, Keys({{kRight, 30}, {kCtrlLeft, 1}}), 1, 1, 0, 16, 0,
     {}},
    {"Ctrl-Left before the first word does nothing", kWords,
     Keys({{kCtrlRight, 1}, {kCtrlLeft, 1}, {kLeft, 1}, {kCtrlLeft, 1}}), 1, 1, 0, 1, 0, {}},
    {"Ctrl-F and Ctrl-A are word moves", kWords, Keys({{kCtrlF, 2}, {kCtrlA, 1}}), 1, 1, 0, 2, 0,
     {}},
    {"Only ASCII letters, digits and _ make words", "a\xA4\x62-c", Keys({{kCtrlRight, 2}}), 1, 1,
     0, 4, 0, {}},
    {"Ctrl-Right to column 80", std::string(80, ' ') + "word", Keys({{kCtrlRight, 1}}), 1, 1, 0,
     80, 8, {}},
    {"Ctrl-Right to a word beyond 80 does nothing", std::string(85, ' ') + "word",
     Keys({{kCtrlRight, 1}}), 1, 1, 0, 0, 0, {}},

    // Keys that change nothing.
    {"Other keys do nothing", Numbered(100),
     [] {
       // Starts away from the first line and column 0, where the limits would hide a key that
       // wrongly moved up or left.
       std::vector<int> keys = Keys({{kPgDn, 1}, {kRight, 3}});
       // The braces make each element an int. The list mixes character literals with numbers, and
       // the loop can only deduce its type if they all agree.
       for (int k : {int{'a'}, int{'Z'}, int{' '}, 0xA4, int{kDel}, int{kIns}, int{kCtrlT},
                     int{kCtrlY}, int{kCtrlN}, int{kCtrlB}, int{kCtrlG}, int{kCtrlK},
                     int{kCtrlQ}, int{kCtrlU}, int{kCtrlV}, int{kF1}, int{kF10}, int{kShiftTab},
                     int{kNoKey}})
         keys.push_back(k);
       return keys;
     }(),
     21, 21, 0, 3, 0, {{0, "line 21"}, {20, "line 41"}}},
};

TEST(TextViewer, KeysMoveTheViewAsTheTableSays) {
  for (const ViewerCase& c : kCases) {
    // All rows share one test, so this is what names the failing row in the output.
    SCOPED_TRACE(c.name);
    TextViewer viewer(c.text, kRowsShown, kColsShown);
    // True means the viewer goes on. A false here leaves the whole test and skips the remaining
    // rows, while the checks below let the loop continue.
    for (int key : c.keys) ASSERT_TRUE(viewer.HandleKey(key)) << "key " << key;
    // Numbered(30) has 31 lines and the top may go as far as the last, so three PgDns go 1, 21, 31
    // and not to 41 or beyond.
    EXPECT_EQ(viewer.Top(), c.top);
    EXPECT_EQ(viewer.Line(), c.line);
    EXPECT_EQ(viewer.WinRow(), c.row);
    EXPECT_EQ(viewer.Column(), c.col);
    EXPECT_EQ(viewer.Shift(), c.shift);
    for (const auto& [row, shown] : c.rows)
      EXPECT_EQ(TrimRight(viewer.RowBytes(viewer.Top() + row)), shown) << "window row " << row;
  }
}

TEST(TextViewer, LineCountIsLineEndsPlusOne) {
  EXPECT_EQ(TextViewer("", kRowsShown, kColsShown).LineCount(), 1);
  EXPECT_EQ(TextViewer(Numbered(30), kRowsShown, kColsShown).LineCount(), 31);
  EXPECT_EQ(TextViewer("a\r\nb", kRowsShown, kColsShown).LineCount(), 2);
  // The byte 26 ends the text, so the two line ends behind it do not count: one line end before it
  // makes two lines.
  EXPECT_EQ(TextViewer("a\r\n\x1A\r\n\r\n", kRowsShown, kColsShown).LineCount(), 2);
}

// False is only a signal to the caller. The viewer does not lock itself, so the same one still
// answers true to Ctrl-End after two end keys.
TEST(TextViewer, EscAndCtrlWEnd) {
  TextViewer viewer(Numbered(3), kRowsShown, kColsShown);
  EXPECT_FALSE(viewer.HandleKey(kEsc));
  EXPECT_FALSE(viewer.HandleKey(kCtrlW));
  // Ctrl-End is its own key, not Ctrl-W.
  EXPECT_TRUE(viewer.HandleKey(kCtrlEnd));
}

// Members are built in the order they are declared and destroyed in reverse, so the backend must
// stay above the console that is given it.
struct MemoEditTest : ::testing::Test {
  HeadlessBackend backend;
  Console con{backend};
  // Top, left, bottom and right, with both ends included: screen rows 2 to 22 are 21 rows. Rows 1
  // and 23 lie just outside, which lets a test see drawing that goes too far.
  const ViewerWindow window{2, 0, 22, 79};

  // Reads back a row of the screen, not of the window: window row 0 is screen row 2. Trailing
  // blanks go, so a cleared row reads as an empty string.
  std::string Row(int row) const {
    std::string out;
    for (int c = 0; c < kCols; ++c) out += static_cast<char>(con.cells().at(row, c).ch);
    return std::string(TrimRight(out));
  }
};

TEST_F(MemoEditTest, DrawsTheWindowInTheStandardColourAndReturnsTheText) {
  // Filling the screen first shows both that the window overwrites its own rows and that it leaves
  // the others alone.
  for (int r = 0; r < kRows; ++r) con.Say(r, 0, std::string(kCols, 'x'));
  con.SetColour("W+/B");
  // What follows the byte 26 is never shown, but the returned text must still contain it.
  const std::string text = Numbered(30) + "\x1A" + "after the end";
  backend.PushKey(kDown);
  backend.PushKey(kEsc);
  EXPECT_EQ(MemoEdit(con, text, window), text);

  EXPECT_EQ(Row(1), std::string(kCols, 'x'));
  EXPECT_EQ(Row(2), "line 2");
  EXPECT_EQ(Row(22), "line 22");
  EXPECT_EQ(Row(23), std::string(kCols, 'x'));
  // Bright white on blue is 0x1F: background 1, foreground 15. The blanks right of the text must
  // have it too. ASSERT stops at the first wrong cell, where EXPECT could report up to 1,680.
  for (int r = 2; r <= 22; ++r)
    for (int c = 0; c < kCols; ++c) ASSERT_EQ(con.cells().at(r, c).attr, 0x1F) << r << "," << c;
}

TEST_F(MemoEditTest, EndsOnCtrlWWithoutEchoingKeys) {
  backend.PushText("abc");
  backend.PushKey(kCtrlW);
  MemoEdit(con, "", window);
  // No keys left means that the letters were read and dropped, not left waiting behind the Ctrl-W.
  EXPECT_EQ(backend.PendingKeys(), 0u);
  for (int r = 2; r <= 22; ++r) EXPECT_EQ(Row(r), "") << r;
}

// Its waits are the viewer's, with its control keys; after it, any key again.
TEST_F(MemoEditTest, WaitsAreTheViewersWhileItRuns) {
  std::vector<KeyWait::Kind> seen;
  backend.before_key = [&](int) { seen.push_back(backend.last_wait.kind); };
  backend.PushKey(kCtrlR);
  backend.PushKey(kEsc);
  backend.PushKey('x');
  MemoEdit(con, Numbered(30), window);
  con.WaitKey();
  EXPECT_EQ(seen, (std::vector<KeyWait::Kind>{KeyWait::Kind::kViewer, KeyWait::Kind::kViewer,
                                              KeyWait::Kind::kAnyKey}));
}

TEST_F(MemoEditTest, RunsUntilAnEndKey) {
  backend.PushKey(kCtrlEnd);
  backend.PushKey(kF1);
  // With its queue empty the backend throws when asked for another key. The throw therefore proves
  // that neither key ended the viewer; an early return would fail the test.
  EXPECT_THROW(MemoEdit(con, Numbered(3), window), KeysExhausted);
}

TEST_F(MemoEditTest, RedrawsOnlyWhenTheWindowMoves) {
  // A mark put into the window survives cursor moves and goes when the
  // window scrolls or shifts.
  std::vector<std::string> seen;
  // Runs before each key is read, so seen[i] is the screen after i keys. The row is saved before
  // the mark is written again, so a mark in a snapshot was put there one key earlier and has
  // outlived that key.
  backend.before_key = [&](int) {
    seen.push_back(Row(3));
    con.Say(3, 40, "#");
  };
  for (int key : {kRight, kEnter, kDown, kRight, kEsc}) backend.PushKey(key);
  MemoEdit(con, Numbered(30), window);
  // Must stop the test on failure, as the lines below index into the vector. Esc is read like the
  // other keys, hence five snapshots.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "line 2");
  EXPECT_EQ(seen[1], "line 2" + std::string(34, ' ') + "#");  // Right: no redraw
  EXPECT_EQ(seen[2], seen[1]);                                // Enter on row 0: no redraw
  EXPECT_EQ(seen[3], "line 3");                               // Down: scrolled
  EXPECT_EQ(seen[4], "line 3" + std::string(34, ' ') + "#");  // Right: no redraw
}

TEST_F(MemoEditTest, SheetsLargerThanTheWorkingAreaAreShownWhole) {
  std::string text = Numbered(9000);  // over 65,023 bytes
  ASSERT_GT(text.size(), 65023u);
  backend.PushKey(kCtrlPgDn);
  // No end key is queued, so the call ends by the exception, and the screen keeps what was drawn
  // after the last key.
  EXPECT_THROW(MemoEdit(con, text, window), KeysExhausted);
  EXPECT_EQ(Row(21), "line 9000");
  EXPECT_EQ(Row(22), "");
}

}  // namespace
}  // namespace voca
