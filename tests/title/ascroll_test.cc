// The window scroll routine on the cell buffer: column shifts, row scrolls,
// their edge cases, attributes, and the wait for the display refresh.
#include <gtest/gtest.h>

#include <map>
#include <string>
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

struct ScrollCase {
  const char* name;
  std::string function, count, top, left, bottom, right;
  std::vector<std::string> expected;  // the region afterwards; ' ' is a vacated cell
};

const std::vector<std::string> kUnchanged = kRegion;

std::vector<ScrollCase> Cases() {
  return {
      {"ShiftLeftOne", Chr(1), Chr(1), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "HJKLM N", "OQRST U", "VWXYZ01"}},
      {"ShiftRightOne", Chr(2), Chr(1), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H IJKLN", "O PQRSU", "VWXYZ01"}},
      {"ShiftLeftTwo", Chr(1), Chr(2), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "HKLM  N", "ORST  U", "VWXYZ01"}},
      {"ShiftRightTwo", Chr(2), Chr(2), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H  IJKN", "O  PQRU", "VWXYZ01"}},
      {"ShiftLeftZeroChangesNothing", Chr(1), Chr(0), Chr(2), Chr(3), Chr(3), Chr(7), kUnchanged},
      {"ShiftRightZeroChangesNothing", Chr(2), Chr(0), Chr(2), Chr(3), Chr(3), Chr(7), kUnchanged},
      {"ShiftLeftByWidthBlanks", Chr(1), Chr(5), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H     N", "O     U", "VWXYZ01"}},
      {"ShiftRightByWidthBlanks", Chr(2), Chr(5), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H     N", "O     U", "VWXYZ01"}},
      {"OneColumnShiftLeftBlanksIt", Chr(1), Chr(1), Chr(1), Chr(5), Chr(4), Chr(5),
       {"ABC EFG", "HIJ LMN", "OPQ STU", "VWX Z01"}},
      {"OneColumnShiftRightBlanksIt", Chr(2), Chr(1), Chr(1), Chr(5), Chr(4), Chr(5),
       {"ABC EFG", "HIJ LMN", "OPQ STU", "VWX Z01"}},
      {"OneRowShiftLeft", Chr(1), Chr(1), Chr(4), Chr(2), Chr(4), Chr(8),
       {"ABCDEFG", "HIJKLMN", "OPQRSTU", "WXYZ01 "}},
      {"ScrollUpOne", Chr(6), Chr(1), Chr(1), Chr(3), Chr(3), Chr(7),
       {"AIJKLMG", "HPQRSTN", "O     U", "VWXYZ01"}},
      {"ScrollDownOne", Chr(7), Chr(1), Chr(1), Chr(3), Chr(3), Chr(7),
       {"A     G", "HBCDEFN", "OIJKLMU", "VWXYZ01"}},
      {"ScrollUpZeroBlanks", Chr(6), Chr(0), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H     N", "O     U", "VWXYZ01"}},
      {"ScrollDownZeroBlanks", Chr(7), Chr(0), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H     N", "O     U", "VWXYZ01"}},
      {"ScrollUpByHeightBlanks", Chr(6), Chr(2), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H     N", "O     U", "VWXYZ01"}},
      {"Function0DoesNothing", Chr(0), Chr(1), Chr(2), Chr(3), Chr(3), Chr(7), kUnchanged},
      {"Function3DoesNothing", Chr(3), Chr(1), Chr(2), Chr(3), Chr(3), Chr(7), kUnchanged},
      {"Function5DoesNothing", Chr(5), Chr(1), Chr(2), Chr(3), Chr(3), Chr(7), kUnchanged},
      {"Function8DoesNothing", Chr(8), Chr(1), Chr(2), Chr(3), Chr(3), Chr(7), kUnchanged},
      {"Function255DoesNothing", Chr(255), Chr(1), Chr(2), Chr(3), Chr(3), Chr(7), kUnchanged},
      // Each value is the code of the first character only; an empty text is 0.
      {"OnlyFirstCharacterCounts", "\x01xyz", "\x01\x05", Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "HJKLM N", "OQRST U", "VWXYZ01"}},
      {"EmptyFunctionDoesNothing", "", Chr(1), Chr(2), Chr(3), Chr(3), Chr(7), kUnchanged},
      {"EmptyCountIsZero", Chr(6), "", Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H     N", "O     U", "VWXYZ01"}},
      // Outside what callers may ask: a count beyond the window blanks it,
      // reversed corners do nothing.
      {"CountBeyondWidthBlanks", Chr(1), Chr(9), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H     N", "O     U", "VWXYZ01"}},
      {"CountBeyondHeightBlanks", Chr(7), Chr(9), Chr(2), Chr(3), Chr(3), Chr(7),
       {"ABCDEFG", "H     N", "O     U", "VWXYZ01"}},
      {"ReversedRowsDoNothing", Chr(1), Chr(1), Chr(3), Chr(3), Chr(2), Chr(7), kUnchanged},
      {"ReversedColumnsDoNothing", Chr(6), Chr(1), Chr(2), Chr(7), Chr(3), Chr(3), kUnchanged},
  };
}

// Runs every case on a colour and on a monochrome display: the cells must be
// the same, and only the colour display waits, once per column shift.
TEST(Ascroll, TableOfWindows) {
  for (bool colour : {true, false}) {
    for (const ScrollCase& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + (colour ? " colour" : " monochrome"));
      HeadlessBackend backend;
      backend.SetColour(colour);
      Console con(backend);
      FillRegion(con);
      CellBuffer before = con.cells();

      ASCROLL(con, c.function, c.count, Chr(kFill), c.top, c.left, c.bottom, c.right);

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

      const int fn = c.function.empty() ? 0 : static_cast<uint8_t>(c.function[0]);
      EXPECT_EQ(backend.refresh_waits, colour && (fn == 1 || fn == 2) ? 1 : 0);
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
