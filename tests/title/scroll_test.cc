// The window scroll routine on the cell buffer: column shifts, row scrolls,
// their edge cases, attributes, and the wait for the display refresh.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "title/title.h"

namespace voca {
namespace {

std::string Chr(int code) { return std::string(1, static_cast<char>(code)); }

constexpr uint8_t kFill = 0x4E;  // yellow on red, used by no fixture cell

// Rows 1 to 4, columns 2 to 8 hold distinct characters, each with its own
// attribute; the windows of the cases lie inside (mostly rows 2-3, cols 3-7),
// so the fixture's edge shows that nothing outside the window moves.
constexpr int kRegionTop = 1;
constexpr int kRegionLeft = 2;
const std::vector<std::string> kRegion = {"ABCDEFG", "HIJKLMN", "OPQRSTU", "VWXYZ01"};

uint8_t AttrOf(char c) { return static_cast<uint8_t>(0x10 + (c - '0')); }

void FillRegion(Console& con) {
  for (size_t r = 0; r < kRegion.size(); ++r) {
    for (size_t c = 0; c < kRegion[r].size(); ++c) {
      char ch = kRegion[r][c];
      con.cells().at(kRegionTop + r, kRegionLeft + c) = Cell{static_cast<uint8_t>(ch), AttrOf(ch)};
    }
  }
}

constexpr int kEmpty = -1;  // the value given as an empty text

struct ScrollCase {
  const char* name;
  int function, count, top, left, bottom, right;
  std::vector<std::string> expected;  // the region afterwards; ' ' is a vacated cell
  bool padded = false;                // every value followed by other characters
};

// The text that carries `value` to ASCROLL.
std::string Arg(int value, bool padded) {
  if (value == kEmpty) return "";
  return Chr(value) + (padded ? "\x05xyz" : "");
}

const std::vector<std::string> kSame = kRegion;
const std::vector<std::string> kBlank = {"ABCDEFG", "H     N", "O     U", "VWXYZ01"};
const std::vector<std::string> kLeftOne = {"ABCDEFG", "HJKLM N", "OQRST U", "VWXYZ01"};

// Most windows are rows 2-3, columns 3-7 (5 wide, 2 high).
const ScrollCase kCases[] = {
    {"ShiftLeftOne", 1, 1, 2, 3, 3, 7, kLeftOne},
    {"ShiftRightOne", 2, 1, 2, 3, 3, 7, {"ABCDEFG", "H IJKLN", "O PQRSU", "VWXYZ01"}},
    {"ShiftLeftTwo", 1, 2, 2, 3, 3, 7, {"ABCDEFG", "HKLM  N", "ORST  U", "VWXYZ01"}},
    {"ShiftRightTwo", 2, 2, 2, 3, 3, 7, {"ABCDEFG", "H  IJKN", "O  PQRU", "VWXYZ01"}},
    {"ShiftLeftZeroChangesNothing", 1, 0, 2, 3, 3, 7, kSame},
    {"ShiftRightZeroChangesNothing", 2, 0, 2, 3, 3, 7, kSame},
    {"ShiftLeftByWidthBlanks", 1, 5, 2, 3, 3, 7, kBlank},
    {"ShiftRightByWidthBlanks", 2, 5, 2, 3, 3, 7, kBlank},
    {"OneColumnShiftLeftBlanksIt", 1, 1, 1, 5, 4, 5, {"ABC EFG", "HIJ LMN", "OPQ STU", "VWX Z01"}},
    {"OneColumnShiftRightBlanksIt", 2, 1, 1, 5, 4, 5, {"ABC EFG", "HIJ LMN", "OPQ STU", "VWX Z01"}},
    {"OneRowShiftLeft", 1, 1, 4, 2, 4, 8, {"ABCDEFG", "HIJKLMN", "OPQRSTU", "WXYZ01 "}},
    {"ScrollUpOne", 6, 1, 1, 3, 3, 7, {"AIJKLMG", "HPQRSTN", "O     U", "VWXYZ01"}},
    {"ScrollDownOne", 7, 1, 1, 3, 3, 7, {"A     G", "HBCDEFN", "OIJKLMU", "VWXYZ01"}},
    {"ScrollUpZeroBlanks", 6, 0, 2, 3, 3, 7, kBlank},
    {"ScrollDownZeroBlanks", 7, 0, 2, 3, 3, 7, kBlank},
    {"ScrollUpByHeightBlanks", 6, 2, 2, 3, 3, 7, kBlank},
    {"Function0DoesNothing", 0, 1, 2, 3, 3, 7, kSame},
    {"Function3DoesNothing", 3, 1, 2, 3, 3, 7, kSame},
    {"Function5DoesNothing", 5, 1, 2, 3, 3, 7, kSame},
    {"Function8DoesNothing", 8, 1, 2, 3, 3, 7, kSame},
    {"Function255DoesNothing", 255, 1, 2, 3, 3, 7, kSame},
    // Each value is the code of its text's first character; an empty text is 0.
    {"OnlyFirstCharacterCounts", 1, 1, 2, 3, 3, 7, kLeftOne, true},
    {"EmptyFunctionDoesNothing", kEmpty, 1, 2, 3, 3, 7, kSame},
    {"EmptyCountIsZero", 6, kEmpty, 2, 3, 3, 7, kBlank},
    // Outside what callers may ask: a count beyond the window blanks it,
    // reversed corners do nothing.
    {"CountBeyondWidthBlanks", 1, 9, 2, 3, 3, 7, kBlank},
    {"CountBeyondHeightBlanks", 7, 9, 2, 3, 3, 7, kBlank},
    {"ReversedRowsDoNothing", 1, 1, 3, 3, 2, 7, kSame},
    {"ReversedColumnsDoNothing", 6, 1, 2, 7, 3, 3, kSame},
};

// Whether a case can be given in numbers: one of the four moves, no value
// given as an empty text and none padded.
bool InNumbers(const ScrollCase& c) {
  const bool move = c.function == 1 || c.function == 2 || c.function == 6 || c.function == 7;
  return move && !c.padded && c.count != kEmpty;
}

// Runs every case on a colour and on a monochrome display, through the seven
// texts and, where the case can be given so, through the numbers: the cells
// must be the same, and only the colour display waits, once per column shift.
TEST(Ascroll, TableOfWindows) {
  const std::pair<bool, bool> kModes[] = {
      {true, false}, {false, false}, {true, true}, {false, true}};
  for (const auto& [colour, numbers] : kModes) {
    for (const ScrollCase& c : kCases) {
      if (numbers && !InNumbers(c)) continue;
      SCOPED_TRACE(std::string(c.name) + (colour ? " colour" : " monochrome") +
                   (numbers ? " numbers" : " texts"));
      HeadlessBackend backend;
      backend.SetColour(colour);
      Console con(backend);
      FillRegion(con);
      CellBuffer before = con.cells();

      const bool p = c.padded;
      if (numbers) {
        ASCROLL(con, Scroll{static_cast<ScrollMove>(c.function), c.count, kFill, c.top, c.left,
                            c.bottom, c.right});
      } else {
        ASCROLL(con, Arg(c.function, p), Arg(c.count, p), Arg(kFill, p), Arg(c.top, p),
                Arg(c.left, p), Arg(c.bottom, p), Arg(c.right, p));
      }

      CellBuffer expected = before;
      for (size_t r = 0; r < c.expected.size(); ++r) {
        for (size_t col = 0; col < c.expected[r].size(); ++col) {
          char ch = c.expected[r][col];
          expected.at(kRegionTop + r, kRegionLeft + col) =
              ch == ' ' ? Cell{' ', kFill} : Cell{static_cast<uint8_t>(ch), AttrOf(ch)};
        }
      }
      EXPECT_EQ(con.cells().Text(), expected.Text());
      EXPECT_TRUE(con.cells() == expected) << "attributes differ";

      const bool shift = c.function == 1 || c.function == 2;
      EXPECT_EQ(backend.refresh_waits, colour && shift ? 1 : 0);
      EXPECT_EQ(backend.pause_calls, 0);
    }
  }
}

// A full-width band: the cell leaving at one edge is lost, the other edge
// becomes a blank in the fill attribute, and rows outside the band stay.
TEST(Ascroll, FullWidthBandShifts) {
  for (int fn : {1, 2}) {
    SCOPED_TRACE(fn);
    HeadlessBackend backend;
    Console con(backend);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        con.cells().at(r, c) = Cell{static_cast<uint8_t>('0' + c % 64), static_cast<uint8_t>(c)};
      }
    }
    CellBuffer before = con.cells();

    ASCROLL(con, Chr(fn), Chr(1), Chr(kFill), Chr(1), Chr(0), Chr(8), Chr(79));

    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        Cell want = before.at(r, c);
        if (r >= 1 && r <= 8) {
          if (fn == 1) want = c == 79 ? Cell{' ', kFill} : before.at(r, c + 1);
          if (fn == 2) want = c == 0 ? Cell{' ', kFill} : before.at(r, c - 1);
        }
        ASSERT_EQ(con.cells().at(r, c), want) << "row " << r << " col " << c;
      }
    }
  }
}

// A window reaching past the screen is cut at the screen's edge.
TEST(Ascroll, WindowPastTheScreenIsCut) {
  HeadlessBackend backend;
  Console con(backend);
  con.Say(24, 77, "xyz");
  con.Say(23, 77, "abc");

  ASCROLL(con, Chr(1), Chr(1), Chr(kFill), Chr(24), Chr(77), Chr(200), Chr(200));
  EXPECT_EQ(con.cells().at(24, 77).ch, 'y');
  EXPECT_EQ(con.cells().at(24, 78).ch, 'z');
  EXPECT_EQ(con.cells().at(24, 79), (Cell{' ', kFill}));
  EXPECT_EQ(con.cells().at(23, 77).ch, 'a');

  ASCROLL(con, Chr(6), Chr(1), Chr(kFill), Chr(23), Chr(77), Chr(99), Chr(99));
  EXPECT_EQ(con.cells().at(23, 77).ch, 'y');
  EXPECT_EQ(con.cells().at(24, 77), (Cell{' ', kFill}));

  // A window wholly below the screen is empty.
  CellBuffer before = con.cells();
  ASCROLL(con, Chr(7), Chr(0), Chr(kFill), Chr(30), Chr(0), Chr(40), Chr(79));
  EXPECT_TRUE(con.cells() == before);
}

}  // namespace
}  // namespace voca
