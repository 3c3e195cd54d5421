// The pictures of the title: the banner rows that run in the bands and the
// four letter tiles laid over them.
#pragma once

#include <array>
#include <string>

namespace voca {

constexpr int kBannerRowCount = 8;
constexpr int kBannerLength = 81;

// LI1 to LI8, top to bottom: 81 code page 437 characters each, "─" for the
// background line and "▀" for the strokes of the large letters MARLIN, which
// lie within positions 7 to 75 (counted from 1).
std::array<std::string, kBannerRowCount> BannerRows();

constexpr int kTileTop = 7;
constexpr int kTileBottom = 16;
constexpr int kTileContentRows = 8;

struct Tile {
  int first_col;
  int width;
  char letter;  // the large letter the tile shows
};

// The four tiles in the order they are drawn; read left to right they spell
// SOFT, the second word of the maker's name.
constexpr std::array<Tile, 4> kTiles{{{39, 16, 'F'}, {22, 17, 'O'}, {55, 16, 'T'}, {6, 16, 'S'}}};

// The inside of a tile: 8 rows of width - 4 code page 437 cells.  The letter's
// strokes are "█" in content rows 2 to 6 and columns 3 to width - 6 (counted
// from 1), each stroke casts a blank shadow one row down and one column right
// where that cell is no stroke, and every other cell is "░".
std::array<std::string, kTileContentRows> TileContent(const Tile& tile);

}  // namespace voca
