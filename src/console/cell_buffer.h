// The 80 x 25 text screen as a buffer of cells: a code page 437 character and
// an attribute byte each, as in the PC's text screen memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace voca {

constexpr int kRows = 25;
constexpr int kCols = 80;

// Attribute byte: bits 0-3 foreground (bit 3 bright), bits 4-6 background,
// bit 7 blink.
constexpr uint8_t kAttrBright = 0x08;
constexpr uint8_t kAttrBlink = 0x80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellBuffer {
 public:
  CellBuffer() { Fill(Cell{}); }

  // Row 0..24, column 0..79; out-of-range positions are a programmer error.
  Cell& at(int row, int col);
  const Cell& at(int row, int col) const;

  void Fill(Cell cell);
  // Moves every row up by one; the bottom row becomes `fill`.
  void ScrollUp(Cell fill);

  // One row as UTF-8, every cell by its code page 437 glyph (80 glyphs).
  std::string RowText(int row) const;
  // The whole screen as 25 UTF-8 lines, each ended by '\n'.
  std::string Text() const;

  friend bool operator==(const CellBuffer&, const CellBuffer&) = default;

 private:
  std::array<Cell, kRows * kCols> cells_;
};

}  // namespace voca
