#include "title/art.h"

#include <cassert>
#include <string_view>

namespace voca {
namespace {

constexpr char kBandLine = '\xC4';    // ─
constexpr char kBandStroke = '\xDF';  // ▀
constexpr char kFullBlock = '\xDB';   // █
constexpr char kLightShade = '\xB0';  // ░
constexpr char kShadow = ' ';

// The banner as a picture: '#' is a stroke, ' ' the background line.
constexpr std::string_view kBannerPicture[kBannerRowCount] = {
    "      ##     ##      ###      ########    ##          #########   ##     ##      ",
    "      ###   ###     ## ##     ##     ##   ##             ###      ###    ##      ",
    "      ## # # ##    ##   ##    ##     ##   ##             ###      ####   ##      ",
    "      ##  #  ##   ##     ##   ########    ##             ###      ## ##  ##      ",
    "      ##     ##   #########   ##  ##      ##             ###      ##  ## ##      ",
    "      ##     ##   ##     ##   ##   ##     ##             ###      ##   ####      ",
    "      ##     ##   ##     ##   ##    ##    ##             ###      ##    ###      ",
    "      ##     ##   ##     ##   ##     ##   #########   #########   ##     ##      ",
};

constexpr bool BannerPictureFits() {
  for (std::string_view row : kBannerPicture) {
    if (row.size() != kBannerLength) return false;
    // Positions 1 to 6 and 76 to 81 carry no stroke.
    if (row.substr(0, 6) != "      " || row.substr(75) != "      ") return false;
  }
  return true;
}
static_assert(BannerPictureFits());

// The tile letters as pictures: 5 rows, as wide as the tile's stroke area.
constexpr int kLetterRows = 5;
struct LetterPicture {
  char letter;
  std::string_view rows[kLetterRows];
};
constexpr LetterPicture kLetters[] = {
    {'S', {"########", "##      ", "########", "      ##", "########"}},
    {'O', {" ####### ", "##     ##", "##     ##", "##     ##", " ####### "}},
    {'F', {"########", "##      ", "######  ", "##      ", "##      "}},
    {'T', {"########", "   ##   ", "   ##   ", "   ##   ", "   ##   "}},
};

// Every tile's letter has a picture that leaves two content columns on the
// left and two on the right (one for the shadow, one that stays light shade).
constexpr bool EveryTileHasItsLetter() {
  for (const Tile& tile : kTiles) {
    bool found = false;
    for (const LetterPicture& picture : kLetters) {
      if (picture.letter != tile.letter) continue;
      for (std::string_view row : picture.rows) {
        if (static_cast<int>(row.size()) != tile.width - 8) return false;
      }
      found = true;
    }
    if (!found) return false;
  }
  return true;
}
static_assert(EveryTileHasItsLetter());

// Strokes start at content row 2 and content column 3 (counted from 1).
constexpr int kStrokeTop = 1;
constexpr int kStrokeLeft = 2;

const LetterPicture& FindLetter(char letter) {
  for (const LetterPicture& picture : kLetters) {
    if (picture.letter == letter) return picture;
  }
  assert(false && "tile letter without a picture");  // kept out by the static_assert
  return kLetters[0];
}

}  // namespace

std::array<std::string, kBannerRowCount> BannerRows() {
  std::array<std::string, kBannerRowCount> rows;
  for (int k = 0; k < kBannerRowCount; ++k) {
    for (char c : kBannerPicture[k]) rows[k] += c == '#' ? kBandStroke : kBandLine;
  }
  return rows;
}

std::array<std::string, kTileContentRows> TileContent(const Tile& tile) {
  const int width = tile.width - 4;
  const LetterPicture& picture = FindLetter(tile.letter);

  std::array<std::string, kTileContentRows> content;
  content.fill(std::string(width, kLightShade));
  auto stroke = [&](int r, int c) {
    r -= kStrokeTop;
    c -= kStrokeLeft;
    return r >= 0 && r < kLetterRows && c >= 0 && c < static_cast<int>(picture.rows[r].size()) &&
           picture.rows[r][c] == '#';
  };
  for (int r = 0; r < kTileContentRows; ++r) {
    for (int c = 0; c < width; ++c) {
      if (stroke(r, c)) {
        content[r][c] = kFullBlock;
      } else if (r > 0 && c > 0 && stroke(r - 1, c - 1)) {
        content[r][c] = kShadow;
      }
    }
  }
  return content;
}

}  // namespace voca
