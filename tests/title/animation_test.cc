// The title animation on the headless console: the final picture, the tiles'
// raised look, and what the title waited for and which keys it took.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "title/art.h"
#include "title/title.h"

namespace voca {
namespace {

constexpr uint8_t kWhite = 0x07;
constexpr uint8_t kBrightWhite = 0x0F;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kLightShade = 0xB0;

// The title's last picture, row by row.
const char* const kFinalPicture[kRows] = {
    "                                                                                ",
    "────────▀▀─────▀▀──────▀▀▀──────▀▀▀▀▀▀▀▀────▀▀──────────▀▀▀▀▀▀▀▀▀───▀▀─────▀▀───",
    "────────▀▀▀───▀▀▀─────▀▀─▀▀─────▀▀─────▀▀───▀▀─────────────▀▀▀──────▀▀▀────▀▀───",
    "────────▀▀─▀─▀─▀▀────▀▀───▀▀────▀▀─────▀▀───▀▀─────────────▀▀▀──────▀▀▀▀───▀▀───",
    "────────▀▀──▀──▀▀───▀▀─────▀▀───▀▀▀▀▀▀▀▀────▀▀─────────────▀▀▀──────▀▀─▀▀──▀▀───",
    "────────▀▀─────▀▀───▀▀▀▀▀▀▀▀▀───▀▀──▀▀──────▀▀─────────────▀▀▀──────▀▀──▀▀─▀▀───",
    "────────▀▀─────▀▀───▀▀─────▀▀───▀▀───▀▀─────▀▀─────────────▀▀▀──────▀▀───▀▀▀▀───",
    "──────┌──────────────┐┌───────────────┐┌──────────────┐┌──────────────┐───▀▀▀───",
    "──────│ ░░░░░░░░░░░░ ││ ░░░░░░░░░░░░░ ││ ░░░░░░░░░░░░ ││ ░░░░░░░░░░░░ │────▀▀───",
    "───▀▀─│ ░░████████░░ ││ ░░░███████░░░ ││ ░░████████░░ ││ ░░████████░░ │▀────────",
    "───▀▀─│ ░░██       ░ ││ ░░██     ██░░ ││ ░░██       ░ ││ ░░░  ██    ░ │▀────────",
    "───▀▀─│ ░░████████░░ ││ ░░██ ░░░░██ ░ ││ ░░██████░░░░ ││ ░░░░░██ ░░░░ │▀────────",
    "───▀▀─│ ░░░     ██ ░ ││ ░░██ ░░░░██ ░ ││ ░░██     ░░░ ││ ░░░░░██ ░░░░ │▀────────",
    "───▀▀─│ ░░████████ ░ ││ ░░░███████  ░ ││ ░░██ ░░░░░░░ ││ ░░░░░██ ░░░░ │▀────────",
    "───▀▀▀│ ░░░        ░ ││ ░░░░       ░░ ││ ░░░  ░░░░░░░ ││ ░░░░░░  ░░░░ │▀────────",
    "───▀▀▀│ ░░░░░░░░░░░░ ││ ░░░░░░░░░░░░░ ││ ░░░░░░░░░░░░ ││ ░░░░░░░░░░░░ │▀────────",
    "───▀▀─└──────────────┘└───────────────┘└──────────────┘└──────────────┘▀────────",
    "────────▀▀─────▀▀──────▀▀▀──────▀▀▀▀▀▀▀▀────▀▀──────────▀▀▀▀▀▀▀▀▀───▀▀─────▀▀───",
    "────────▀▀▀───▀▀▀─────▀▀─▀▀─────▀▀─────▀▀───▀▀─────────────▀▀▀──────▀▀▀────▀▀───",
    "────────▀▀─▀─▀─▀▀────▀▀───▀▀────▀▀─────▀▀───▀▀─────────────▀▀▀──────▀▀▀▀───▀▀───",
    "────────▀▀──▀──▀▀───▀▀─────▀▀───▀▀▀▀▀▀▀▀────▀▀─────────────▀▀▀──────▀▀─▀▀──▀▀───",
    "────────▀▀─────▀▀───▀▀▀▀▀▀▀▀▀───▀▀──▀▀──────▀▀─────────────▀▀▀──────▀▀──▀▀─▀▀───",
    "────────▀▀─────▀▀───▀▀─────▀▀───▀▀───▀▀─────▀▀─────────────▀▀▀──────▀▀───▀▀▀▀───",
    "────────▀▀─────▀▀───▀▀─────▀▀───▀▀────▀▀────▀▀─────────────▀▀▀──────▀▀────▀▀▀───",
    "────────▀▀─────▀▀───▀▀─────▀▀───▀▀─────▀▀───▀▀▀▀▀▀▀▀▀───▀▀▀▀▀▀▀▀▀───▀▀─────▀▀───",
};

// A headless backend where keys arrive while the title runs: before a given
// poll (counted from 1), or at the first pause after the bands have stopped.
// It also checks every frame sent: the fill attribute of the scroll must
// never reach the display.
class TitleBackend : public HeadlessBackend {
 public:
  std::vector<std::pair<long, int>> arrivals;  // (poll number, key)
  int key_after_bands = 0;
  std::vector<long> taken_at;  // poll number of every key taken
  bool fill_shown = false;

  TitleBackend() {
    before_key = [this](int) { taken_at.push_back(polls); };
  }
  int PollKey() override {
    for (const auto& [poll, key] : arrivals) {
      if (poll == polls + 1) PushKey(key);
    }
    return HeadlessBackend::PollKey();
  }
  void Pause(long iterations) override {
    if (key_after_bands != 0 && polls == 240) {
      PushKey(key_after_bands);
      key_after_bands = 0;
    }
    HeadlessBackend::Pause(iterations);
  }
  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        uint8_t attr = cells.at(r, c).attr;
        if (attr != kWhite && attr != kBrightWhite) fill_shown = true;
      }
    }
    HeadlessBackend::Present(cells, cursor, border);
  }
};

bool InTiles(int row, int col) {
  return row >= kTileTop && row <= kTileBottom && col >= 6 && col <= 70;
}

TEST(Marlin, FinalPictureGolden) {
  HeadlessBackend backend;
  Console con(backend);
  MARLIN(con);
  for (int r = 0; r < kRows; ++r)
    EXPECT_EQ(con.cells().RowText(r), kFinalPicture[r]) << "row " << r;
}

// Bands 1 and 3 read the banner one column right of its text positions, band
// 2 mirrored; the tiles cover columns 6 to 70 of rows 7 to 16 and nothing else.
TEST(Marlin, FinalBandsFollowTheBanner) {
  HeadlessBackend backend;
  Console con(backend);
  MARLIN(con);
  const auto LI = BannerRows();
  for (int c = 0; c < kCols; ++c) EXPECT_EQ(con.cells().at(0, c), (Cell{' ', kWhite})) << c;
  for (int r = 1; r < kRows; ++r) {
    const int band = (r - 1) / 8;  // 0, 1, 2
    const std::string& text = LI[(r - 1) % 8];
    for (int c = 0; c < kCols; ++c) {
      if (InTiles(r, c)) continue;
      int index;  // from 0
      if (band == 1) {
        index = c <= 77 ? 77 - c : c == 78 ? 0 : kBannerLength - 1;
      } else {
        index = c == 0 ? kBannerLength - 1 : c == 1 ? 0 : c - 2;
      }
      ASSERT_EQ(con.cells().at(r, c), (Cell{static_cast<uint8_t>(text[index]), kWhite}))
          << "row " << r << " col " << c;
    }
  }
}

TEST(Marlin, BannerRowsDrawWithinTheirPositions) {
  for (const std::string& row : BannerRows()) {
    ASSERT_EQ(row.size(), static_cast<size_t>(kBannerLength));
    for (int i = 0; i < kBannerLength; ++i) {
      const uint8_t ch = static_cast<uint8_t>(row[i]);
      const bool stroke_allowed = i >= 6 && i <= 74;
      EXPECT_TRUE(ch == 0xC4 || (ch == 0xDF && stroke_allowed)) << "position " << i + 1;
    }
  }
}

// Each tile: its frame, the top row, left side and bottom-left corner in
// bright white and the rest in white; inside, light shade around the letter,
// whose strokes stay within the letter area and cast a blank shadow.
TEST(Marlin, TilesAreRaisedAndShaded) {
  HeadlessBackend backend;
  Console con(backend);
  MARLIN(con);
  const CellBuffer& cells = con.cells();
  for (const Tile& tile : kTiles) {
    SCOPED_TRACE(tile.first_col);
    const int left = tile.first_col;
    const int right = left + tile.width - 1;
    for (int r = kTileTop; r <= kTileBottom; ++r) {
      for (int c = left; c <= right; ++c) {
        const Cell cell = cells.at(r, c);
        const bool lit = r == kTileTop || c == left;
        EXPECT_EQ(cell.attr, lit ? kBrightWhite : kWhite) << "row " << r << " col " << c;
        uint8_t frame = 0;
        if (r == kTileTop)
          frame = c == left ? 0xDA : c == right ? 0xBF : 0xC4;
        else if (r == kTileBottom)
          frame = c == left ? 0xC0 : c == right ? 0xD9 : 0xC4;
        else if (c == left || c == right)
          frame = 0xB3;
        else if (c == left + 1 || c == right - 1)
          frame = ' ';
        if (frame != 0) {
          EXPECT_EQ(cell.ch, frame) << "row " << r << " col " << c;
          continue;
        }
        // Content row cr 1..8, column cc 1..width-4.
        const int cr = r - kTileTop;
        const int cc = c - left - 1;
        const bool stroke = cell.ch == kFullBlock;
        const bool stroke_up_left = cells.at(r - 1, c - 1).ch == kFullBlock;
        if (stroke) {
          EXPECT_TRUE(cr >= 2 && cr <= 6 && cc >= 3 && cc <= tile.width - 6)
              << "stroke outside the letter area at row " << r << " col " << c;
        } else {
          EXPECT_EQ(cell.ch, stroke_up_left ? ' ' : kLightShade) << "row " << r << " col " << c;
        }
      }
    }
  }
}

TEST(Marlin, LeavesCursorHiddenColourWhiteAndLastKeyAsBefore) {
  HeadlessBackend backend;
  Console con(backend);
  backend.PushKey('x');
  con.Inkey();
  con.SetColour("GR+/B");
  MARLIN(con);
  EXPECT_FALSE(con.CursorVisible());
  EXPECT_EQ(con.colours().standard, kWhite);
  EXPECT_EQ(con.LastKey(), 'x');
}

// The pauses of a title that runs to the end: 20 and 15 per step of pass 1,
// 15 per step of pass 2 (only the first `pass1` and `pass2` steps when a key
// cut them short), 1600 and 3 x 800 around the tiles unless cut, and always
// the final 5500.
std::vector<long> PauseLog(int pass1, int pass2, bool tiles) {
  std::vector<long> log;
  for (int i = 0; i < pass1; ++i) log.insert(log.end(), {20, 15});
  for (int i = 0; i < pass2; ++i) log.push_back(15);
  if (tiles) log.insert(log.end(), {1600, 800, 800, 800});
  log.push_back(5500);
  return log;
}

TEST(Marlin, PausesRefreshWaitsAndKeysTaken) {
  const struct {
    const char* name;
    bool colour;
    std::vector<std::pair<long, int>> arrivals;
    std::vector<long> taken_at;
    std::vector<long> pauses;
    int last_key;
  } cases[] = {
      {"NoKey", true, {}, {}, PauseLog(80, 80, true), 0},
      {"NoKeyMonochrome", false, {}, {}, PauseLog(80, 80, true), 0},
      {"KeyAtFirstStep", true, {{1, 'a'}}, {1}, PauseLog(0, 0, false), 'a'},
      {"KeyInPass1", true, {{5, 'a'}}, {5}, PauseLog(4, 0, false), 'a'},
      {"KeyInPass2", true, {{100, 'a'}}, {100}, PauseLog(80, 19, false), 'a'},
      {"KeyAtLastStep", true, {{240, 'a'}}, {240}, PauseLog(80, 80, false), 'a'},
      {"BangIsLastKey", true, {{7, '!'}}, {7}, PauseLog(6, 0, false), 33},
      {"BangThenAnotherKey", true, {{3, '!'}, {9, 'b'}}, {3, 9}, PauseLog(2, 0, false), 'b'},
      {"TwoQuickKeysOnTwoSteps", true, {{3, '!'}, {3, 'b'}}, {3, 4}, PauseLog(2, 0, false), 'b'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TitleBackend backend;
    backend.SetColour(c.colour);
    backend.arrivals = c.arrivals;
    Console con(backend);
    MARLIN(con);
    EXPECT_EQ(backend.polls, 240);
    EXPECT_EQ(backend.taken_at, c.taken_at);
    EXPECT_EQ(backend.pause_log, c.pauses);
    EXPECT_EQ(backend.refresh_waits, c.colour ? 80 + 160 + 240 : 0);
    EXPECT_EQ(con.LastKey(), c.last_key);
    EXPECT_EQ(backend.PendingKeys(), 0u);
    EXPECT_FALSE(backend.fill_shown);
    for (int r = 0; r < kRows; ++r) ASSERT_EQ(con.cells().RowText(r), kFinalPicture[r]);
  }
}

// A key that comes once the bands have stopped is left for the main menu.
TEST(Marlin, KeyAfterTheLastStepStaysWaiting) {
  TitleBackend backend;
  backend.key_after_bands = '!';
  Console con(backend);
  MARLIN(con);
  EXPECT_TRUE(backend.taken_at.empty());
  EXPECT_EQ(backend.pause_log, PauseLog(80, 80, true));
  EXPECT_EQ(con.LastKey(), 0);
  EXPECT_EQ(backend.PendingKeys(), 1u);
  EXPECT_EQ(con.Inkey(), '!');
}

}  // namespace
}  // namespace voca
