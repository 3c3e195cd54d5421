#include "terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "terminal/fake_terminal.h"
#include "text/cp437.h"

namespace voca {
namespace {

using testing::FakeCell;
using testing::FakeTerminal;
using testing::XtermLikeCaps;

constexpr auto k256 = DisplayKind::kColour256;

ScreenWriter Writer(int lines, int cols) {
  ScreenWriter writer(XtermLikeCaps(), GlyphSet::Utf8(), k256);
  writer.Resize(lines, cols);
  return writer;
}

// What the terminal must show for a cell of the picture.
FakeCell Expected(const Cell& cell) {
  const TextStyle style = StyleOf(cell.attr, k256);
  return FakeCell{Cp437ToUnicode(cell.ch), style.fg,       style.bg, style.bold, style.blink,
                  style.reverse,           style.underline};
}

// Whether two cells look alike: a blank's foreground colour does not show
// unless it is underlined or reversed.
bool LookAlike(FakeCell shown, FakeCell want) {
  if (want.ch == U' ' && !want.underline && !want.reverse) shown.fg = want.fg;
  return shown == want;
}

// Every cell of the terminal: the picture where it stands, the border
// colour everywhere else.
void ExpectShows(const FakeTerminal& term, const ScreenWriter& writer, const CellBuffer& cells,
                 uint8_t border, int lines, int cols) {
  const int border_bg = BorderStyle(border, k256).bg;
  for (int r = 0; r < lines; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int pr = r - writer.top(), pc = c - writer.left();
      const bool inside = pr >= 0 && pr < kRows && pc >= 0 && pc < kCols;
      const FakeCell want =
          inside ? Expected(cells.at(pr, pc)) : FakeCell{U' ', border_bg, border_bg};
      ASSERT_TRUE(LookAlike(term.at(r, c), want))
          << "terminal cell (" << r << "," << c << "): " << static_cast<int>(term.at(r, c).ch)
          << " " << term.at(r, c).fg << "/" << term.at(r, c).bg << ", expected "
          << static_cast<int>(want.ch) << " " << want.fg << "/" << want.bg;
    }
  }
  EXPECT_TRUE(term.unknown().empty()) << term.unknown().front();
  EXPECT_FALSE(term.sync_open());
}

void Scribble(CellBuffer* cells, std::mt19937* rng, int count) {
  std::uniform_int_distribution<int> row(0, kRows - 1), col(0, kCols - 1), byte(0, 255);
  for (int i = 0; i < count; ++i) {
    cells->at(row(*rng), col(*rng)) =
        Cell{static_cast<uint8_t>(byte(*rng)), static_cast<uint8_t>(byte(*rng))};
  }
}

// The title's move of one band: one column right (or left), the vacated
// column taking a new character.
void MoveBand(CellBuffer* cells, int top, bool right, uint8_t ch) {
  for (int r = top; r < top + 8; ++r) {
    if (right) {
      for (int c = kCols - 1; c > 0; --c) cells->at(r, c) = cells->at(r, c - 1);
      cells->at(r, 0) = Cell{ch, 0x07};
    } else {
      for (int c = 0; c < kCols - 1; ++c) cells->at(r, c) = cells->at(r, c + 1);
      cells->at(r, kCols - 1) = Cell{ch, 0x07};
    }
  }
}

struct Size {
  int lines, cols;
};

class ScreenWriterSizes : public ::testing::TestWithParam<Size> {};

TEST_P(ScreenWriterSizes, FramesBringTheTerminalToThePicture) {
  const auto [lines, cols] = GetParam();
  ScreenWriter writer = Writer(lines, cols);
  FakeTerminal term(lines, cols);
  std::mt19937 rng(7);
  CellBuffer cells;
  for (int frame = 0; frame < 30; ++frame) {
    Scribble(&cells, &rng, frame == 0 ? 2000 : 40);
    const uint8_t border = static_cast<uint8_t>(frame / 10);
    term.Feed(writer.Frame(cells, CursorState{frame % kRows, frame, frame % 2 == 0}, border));
    ExpectShows(term, writer, cells, border, lines, cols);
    EXPECT_EQ(term.row(), writer.top() + frame % kRows);
    EXPECT_EQ(term.col(), writer.left() + frame);
    EXPECT_EQ(term.cursor_visible(), frame % 2 == 0);
  }
}

size_t Count(std::string_view text, std::string_view piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

// The bands of the title move by inserting and deleting a character instead
// of being sent again; the border cells that move with them are mended.
TEST_P(ScreenWriterSizes, BandsMovedSidewaysInFewBytes) {
  const auto [lines, cols] = GetParam();
  ScreenWriter writer = Writer(lines, cols);
  FakeTerminal term(lines, cols);
  CellBuffer cells;
  const CursorState hidden{24, 1, false};
  term.Feed(writer.Frame(cells, hidden, 2));
  for (int step = 0; step < 160; ++step) {
    const uint8_t ch = step % 3 == 0 ? 0xDF : 0xC4;  // ▀ and ─
    MoveBand(&cells, 1, true, ch);
    MoveBand(&cells, 9, false, ch);
    MoveBand(&cells, 17, true, ch);
    const std::string frame = writer.Frame(cells, hidden, 2);
    term.Feed(frame);
    ExpectShows(term, writer, cells, 2, lines, cols);
    if (step >= kCols) {  // every band full: each of its rows moves
      EXPECT_EQ(Count(frame, "\x1b[@"), 16u) << "step " << step;
      EXPECT_EQ(Count(frame, "\x1b[P"), 8u) << "step " << step;
    }
  }
}

// Frames that a slow line could not carry are never sent: the next one
// finds the bands moved several columns, and moves each row by as many with
// one insert or delete, sending only the characters that entered.
TEST_P(ScreenWriterSizes, BandsMovedSeveralColumnsInFewBytes) {
  const auto [lines, cols] = GetParam();
  std::mt19937 rng(5);
  // ▀ and ─ in no regular pattern, so that only the true move matches.
  auto stroke = [&rng] { return rng() % 3 == 0 ? uint8_t{0xDF} : uint8_t{0xC4}; };
  for (int columns : {2, 5, 13}) {
    ScreenWriter writer = Writer(lines, cols);
    FakeTerminal term(lines, cols);
    CellBuffer cells;
    const CursorState hidden{24, 1, false};
    for (int step = 0; step < kCols; ++step) {
      MoveBand(&cells, 1, true, stroke());
      MoveBand(&cells, 9, false, stroke());
    }
    term.Feed(writer.Frame(cells, hidden, 2));
    for (int k = 0; k < columns; ++k) {
      MoveBand(&cells, 1, true, stroke());
      MoveBand(&cells, 9, false, stroke());
    }
    const std::string frame = writer.Frame(cells, hidden, 2);
    term.Feed(frame);
    ExpectShows(term, writer, cells, 2, lines, cols);
    const std::string n = std::to_string(columns);
    EXPECT_EQ(Count(frame, "\x1b[" + n + "@"), 8u) << columns;
    EXPECT_EQ(Count(frame, "\x1b[" + n + "P"), 8u) << columns;
    // Per row a move, the insert or delete and the entering glyphs, three
    // bytes each; a border beyond the picture mended as many cells.
    const size_t per_row = 16 + 3 * static_cast<size_t>(columns) * (cols > kCols ? 3 : 1);
    EXPECT_LE(frame.size(), 16 * per_row + 40) << columns;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenWriterSizes,
                         ::testing::Values(Size{25, 80}, Size{30, 100}, Size{26, 81}),
                         [](const auto& param_info) {
                           return std::to_string(param_info.param.cols) + "x" +
                                  std::to_string(param_info.param.lines);
                         });

// What a small change sends, the synchronised-output marks aside: only the
// cells that differ, the cursor taken the shortest way (a cell between two
// changes sent again rather than skipped, a row address and a backspace
// down a column), colours set once a style and blanks erased in one go.
// Text written at (row, col) in one attribute.
struct Write {
  int row, col;
  std::string_view text;  // code page 437
  uint8_t attr = 0x07;
};

struct SmallChange {
  const char* name;
  std::vector<Write> before, after;
  CursorState cursor;  // where the cursor is wanted after `after`
  std::string body;
};

class ScreenWriterSmallChanges : public ::testing::TestWithParam<SmallChange> {};

void Apply(const std::vector<Write>& writes, CellBuffer* cells) {
  for (const Write& w : writes) {
    for (size_t i = 0; i < w.text.size(); ++i) {
      cells->at(w.row, w.col + static_cast<int>(i)) = Cell{static_cast<uint8_t>(w.text[i]), w.attr};
    }
  }
}

TEST_P(ScreenWriterSmallChanges, SendsTheShortestBytes) {
  const SmallChange& c = GetParam();
  ScreenWriter writer = Writer(25, 80);
  FakeTerminal term(25, 80);
  CellBuffer cells;
  cells.Fill(Cell{' ', 0x07});
  Apply(c.before, &cells);
  const CursorState start{0, 0, false};
  term.Feed(writer.Frame(cells, start, 0));
  term.Feed(writer.Frame(cells, start, 0));
  Apply(c.after, &cells);
  const std::string frame = writer.Frame(cells, c.cursor, 0);
  term.Feed(frame);
  ExpectShows(term, writer, cells, 0, 25, 80);
  ASSERT_GE(frame.size(), 2 * kSyncBegin.size());
  EXPECT_EQ(frame.substr(kSyncBegin.size(), frame.size() - 2 * kSyncBegin.size()), c.body);
}

constexpr uint8_t kWhite = 0x0F;

const SmallChange kSmallChanges[] = {
    {"CellBetweenTwoChangesSentAgain", {}, {{0, 5, "a"}, {0, 7, "c"}}, {0, 8, false}, "\x1b[6Ga c"},
    {"DownAColumnByRowAddressAndBackspace",
     {},
     {{3, 10, "x"}, {4, 10, "y"}},
     {4, 11, false},
     "\x1b[4;11Hx\x1b[5d\by"},
    {"ColoursSetOnceAStyle",
     {},
     {{0, 0, "a", kWhite}, {0, 1, "b"}, {0, 2, "c", kWhite}, {0, 3, "d"}},
     {0, 3, false},
     " b d\r\x1b[38;5;231ma\x1b[Cc"},
    {"BlankRunErasedInOneGo",
     {{2, 0, "xxxxxxxxxxxx"}},
     {{2, 0, "            "}},
     {2, 0, false},
     "\x1b[3d\x1b[12X"},
};

INSTANTIATE_TEST_SUITE_P(Frames, ScreenWriterSmallChanges, ::testing::ValuesIn(kSmallChanges),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// In direct colour every colour goes as red, green and blue, black too: a
// palette number would take the terminal theme's colour instead.
TEST(ScreenWriter, DirectColourSendsEveryColourAsRgb) {
  ScreenWriter writer(XtermLikeCaps(), GlyphSet::Utf8(), DisplayKind::kDirect);
  writer.Resize(25, 80);
  CellBuffer cells;
  cells.Fill(Cell{' ', 0x07});
  cells.at(0, 0) = Cell{'A', 0x70};  // black on grey
  cells.at(0, 1) = Cell{'B', 0x0F};  // bright white on black
  const std::string frame = writer.Frame(cells, {}, 0);
  EXPECT_NE(frame.find("38;2;0;0;0"), std::string::npos);
  EXPECT_NE(frame.find("48;2;0;0;0"), std::string::npos);
  for (const char* palette : {"\x1b[30m", "\x1b[40m", ";30m", ";40m", "38;5;", "48;5;"}) {
    EXPECT_EQ(frame.find(palette), std::string::npos) << palette;
  }
  FakeTerminal term(25, 80);
  term.Feed(frame);
  EXPECT_EQ(term.at(0, 0).fg, 0x000000);
  EXPECT_EQ(term.at(0, 0).bg, 0xAAAAAA);
  EXPECT_EQ(term.at(0, 1).fg, 0xFFFFFF);
  EXPECT_EQ(term.at(0, 1).bg, 0x000000);
  EXPECT_EQ(term.at(5, 5).bg, 0x000000);
}

// On a slow line a frame holds about its budget: it is cut short row by row
// (without the marks of synchronised output, which are for whole
// pictures), the next frame goes on from where it
// stopped, from the picture as it then stands, and the one that draws
// everything leaves the terminal showing the picture exactly.
TEST(ScreenWriter, FramesCutShortForASlowLineEndInTheWholePicture) {
  constexpr size_t kBudget = 300;
  for (Size size : {Size{25, 80}, Size{30, 100}}) {
    ScreenWriter writer = Writer(size.lines, size.cols);
    FakeTerminal term(size.lines, size.cols);
    CellBuffer cells;
    const CursorState hidden{24, 1, false};
    term.Feed(writer.Frame(cells, hidden, 2));
    std::mt19937 rng(3);
    Scribble(&cells, &rng, 2000);
    int frames = 0;
    for (int step = 0;; ++step) {
      if (step < 20) {  // the bands still move while the frames are cut short
        MoveBand(&cells, 1, true, static_cast<uint8_t>('a' + step));
        MoveBand(&cells, 9, false, static_cast<uint8_t>('A' + step));
      }
      const std::string frame = writer.Frame(cells, hidden, 2, kBudget);
      term.Feed(frame);
      ++frames;
      ASSERT_LT(frames, 200);
      if (writer.Complete()) {
        EXPECT_EQ(frame.rfind(kSyncBegin, 0), 0u);
        break;
      }
      EXPECT_EQ(frame.find(kSyncBegin), std::string::npos);
      // A row past the budget at most: 80 cells and their colours.
      EXPECT_LT(frame.size(), kBudget + 80 * 16) << "frame " << frames;
    }
    EXPECT_GT(frames, 5);
    ExpectShows(term, writer, cells, 2, size.lines, size.cols);
    EXPECT_EQ(term.row(), writer.top() + hidden.row);
    EXPECT_EQ(term.col(), writer.left() + hidden.col);
  }
}

TEST(ScreenWriter, NothingChangedSendsNothing) {
  ScreenWriter writer = Writer(25, 80);
  CellBuffer cells;
  cells.at(3, 3) = Cell{'A', 0x1E};
  EXPECT_FALSE(writer.Frame(cells, {}, 0).empty());
  EXPECT_EQ(writer.Frame(cells, {}, 0), "");
}

TEST(ScreenWriter, OneFrameInSynchronisedOutput) {
  ScreenWriter writer = Writer(25, 80);
  CellBuffer cells;
  writer.Frame(cells, {}, 0);
  cells.at(10, 10) = Cell{'x', 0x07};
  const std::string frame = writer.Frame(cells, {}, 0);
  EXPECT_EQ(frame.rfind(kSyncBegin, 0), 0u);
  EXPECT_EQ(frame.substr(frame.size() - kSyncEnd.size()), kSyncEnd);
  EXPECT_EQ(frame.find(kSyncBegin, 1), std::string::npos);
}

// After an erase nothing of what the terminal showed stays, cells the
// writer never drew (a glyph's spill, another program's output) included.
TEST(ScreenWriter, EraseClearsWhatTheWriterDidNotDraw) {
  ScreenWriter writer = Writer(25, 80);
  FakeTerminal term(25, 80);
  CellBuffer cells;
  term.Feed(writer.Frame(cells, {}, 0));
  term.at(5, 5).ch = U'#';
  EXPECT_EQ(writer.Frame(cells, {}, 0), "") << "without an erase the stray cell stays";
  writer.Erase();
  const std::string frame = writer.Frame(cells, {}, 0);
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  term.Feed(frame);
  ExpectShows(term, writer, cells, 0, 25, 80);
}

// A terminal that erases in the current background is erased in the
// picture's colours, so a cleared screen is not then sent blank by blank;
// one that erases in its own colours gets the blanks.
TEST(ScreenWriter, ClearedScreenErasedInItsOwnColours) {
  for (bool bce : {true, false}) {
    TerminalCaps caps = XtermLikeCaps();
    caps.bce = bce;
    ScreenWriter writer(caps, GlyphSet::Utf8(), k256);
    writer.Resize(25, 80);
    CellBuffer cells;
    cells.Fill(Cell{' ', 0x1F});
    FakeTerminal term(25, 80);
    const std::string frame = writer.Frame(cells, {}, 0);
    term.Feed(frame);
    ExpectShows(term, writer, cells, 0, 25, 80);
    if (bce) {
      EXPECT_LT(frame.size(), 100u) << "blanks sent after the erase";
    } else {
      EXPECT_GT(frame.size(), 2000u);
    }
  }
}

TEST(ScreenWriter, ResizedTerminalIsErasedAndDrawnWhole) {
  ScreenWriter writer = Writer(25, 80);
  CellBuffer cells;
  cells.at(0, 0) = Cell{'Q', 0x07};
  writer.Frame(cells, {}, 0);
  writer.Resize(30, 90);
  FakeTerminal term(30, 90);
  for (int r = 0; r < 30; ++r) term.at(r, 85).ch = U'?';  // the old contents
  term.Feed(writer.Frame(cells, {}, 1));
  ExpectShows(term, writer, cells, 1, 30, 90);
  EXPECT_EQ(writer.top(), 2);
  EXPECT_EQ(writer.left(), 5);
}

TEST(ScreenWriter, TooSmallShowsOnlyTheMessageCentred) {
  ScreenWriter writer = Writer(20, 70);
  EXPECT_TRUE(writer.TooSmall());
  CellBuffer cells;
  EXPECT_EQ(writer.Frame(cells, {}, 0), "");
  FakeTerminal term(20, 70);
  term.at(0, 0).ch = U'x';
  term.Feed(writer.TooSmallFrame("Agrande"));
  EXPECT_EQ(term.at(0, 0).ch, U' ');
  std::u32string row;
  for (int c = 0; c < 70; ++c) row += term.at(10, c).ch;
  EXPECT_EQ(row.find(U"Agrande"), static_cast<size_t>((70 - 7) / 2));
  EXPECT_FALSE(term.cursor_visible());
}

// An 8-bit terminal never gets a byte of UTF-8 or a C1 control: letters in
// the locale's set, frames in the alternate set.
TEST(ScreenWriter, EightBitTerminalGetsNoUtf8) {
  const auto latin1 = [](char32_t cp) { return cp <= 0xFF ? static_cast<int>(cp) : -1; };
  ScreenWriter writer(XtermLikeCaps(), GlyphSet::EightBit(latin1, XtermLikeCaps().acsc), k256);
  writer.Resize(25, 80);
  CellBuffer cells;
  for (int b = 0; b < 256; ++b) cells.at(b / 80, b % 80) = Cell{static_cast<uint8_t>(b), 0x07};
  const std::string frame = writer.Frame(cells, {}, 0);
  for (unsigned char byte : frame) {
    EXPECT_FALSE(byte >= 0x80 && byte < 0xA0) << static_cast<int>(byte);
  }
  EXPECT_NE(frame.find('\xF1'), std::string::npos) << "ñ as ISO-8859-1";
  EXPECT_EQ(frame.find("\xE2\x94"), std::string::npos) << "a box piece as UTF-8";
  EXPECT_NE(frame.find("\x1b(0"), std::string::npos) << "frames in the alternate set";
  EXPECT_LT(frame.rfind("\x1b(0"), frame.rfind("\x1b(B")) << "left in the normal set";
}

}  // namespace
}  // namespace voca
