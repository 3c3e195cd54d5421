// The opening title: three bands of the banner run across the screen, then
// four letter tiles are laid over the middle of the picture.
//
// All time passes through the console: the bands are paced by the display
// refresh that ASCROLL waits for on a colour display, and the pauses are
// counted iterations that the backend turns into time.  A pause of 0
// iterations (after a key) makes no call to the backend at all.
#include <array>
#include <cstdint>
#include <string>

#include "title/art.h"
#include "title/title.h"

namespace voca {
namespace {

constexpr int kSteps = 80;
constexpr int kPasses = 3;
constexpr long kFinalPause = 5500;

constexpr char kTopLeft = '\xDA';      // ┌
constexpr char kTopRight = '\xBF';     // ┐
constexpr char kBottomLeft = '\xC0';   // └
constexpr char kBottomRight = '\xD9';  // ┘
constexpr char kHorizontal = '\xC4';   // ─
constexpr char kVertical = '\xB3';     // │

// The index (from 0) of the banner character that step I brings in: position
// 79 - I counted from 1, where position 0 reads as the first character and
// position -1 as the last.
int StepIndex(int I) {
  const int position = 79 - I;
  if (position == 0) return 0;
  if (position == -1) return kBannerLength - 1;
  return position - 1;
}

// Moves the band of rows top..top+7 one column (left or right), vacating a
// column with attribute `fill`, and writes the step's banner character into
// that column.
void StepBand(Console& con, const std::array<std::string, kBannerRowCount>& LI, ScrollMove move,
              uint8_t fill, int top, int index) {
  ASCROLL(con, Scroll{.move = move,
                      .count = 1,
                      .fill = fill,
                      .top = top,
                      .left = 0,
                      .bottom = top + kBannerRowCount - 1,
                      .right = kCols - 1});
  const int col = move == ScrollMove::kShiftLeft ? kCols - 1 : 0;
  for (int k = 0; k < kBannerRowCount; ++k) con.Say(top + k, col, LI[k].substr(index, 1));
}

// A tile in two layers: the whole tile in the standard colour, then the top
// row, the left side and the bottom-left corner again in bright white, so it
// looks raised and lit from the upper left.
void DrawTile(Console& con, const Tile& tile) {
  const std::string line(tile.width - 2, kHorizontal);
  const std::string top = kTopLeft + line + kTopRight;
  const std::array<std::string, kTileContentRows> content = TileContent(tile);

  con.Say(kTileTop, tile.first_col, top);
  for (int r = 0; r < kTileContentRows; ++r) {
    con.Say(kTileTop + 1 + r, tile.first_col, kVertical + (' ' + content[r] + ' ') + kVertical);
  }
  con.Say(kTileBottom, tile.first_col, kBottomLeft + line + kBottomRight);

  con.SetColour("W+");
  con.Say(kTileTop, tile.first_col, top);
  for (int r = 0; r < kTileContentRows; ++r) {
    con.Say(kTileTop + 1 + r, tile.first_col, std::string(1, kVertical));
  }
  con.Say(kTileBottom, tile.first_col, std::string(1, kBottomLeft));
  con.SetColour("W");
}

}  // namespace

void MARLIN(Console& con) {
  con.Clear();
  con.CursorOff();

  const std::array<std::string, kBannerRowCount> LI = BannerRows();
  long PS1 = 20;
  long PS2 = 15;
  long PS3 = 800;

  for (int Q = 1; Q <= kPasses; ++Q) {
    for (int I = 1; I <= kSteps; ++I) {
      // The first key taken removes every pause but the final one.
      if (con.Inkey() != kNoKey) PS1 = PS2 = PS3 = 0;
      const int index = StepIndex(I);
      // Each step's vacated column takes the step number as its attribute.
      const auto fill = static_cast<uint8_t>(I);

      StepBand(con, LI, ScrollMove::kShiftRight, fill, 1, index);
      if (Q >= 2) {
        StepBand(con, LI, ScrollMove::kShiftLeft, fill, 9, index);
      } else {
        con.Pause(PS1);
      }
      if (Q == 3) {
        StepBand(con, LI, ScrollMove::kShiftRight, fill, 17, index);
      } else {
        con.Pause(PS2);
      }
    }
  }

  con.Pause(PS3 + PS3);
  for (size_t t = 0; t < kTiles.size(); ++t) {
    if (t > 0) con.Pause(PS3);
    DrawTile(con, kTiles[t]);
  }

  // Keys are no longer read: one pressed now waits for the main menu.
  con.Pause(kFinalPause);
}

}  // namespace voca
