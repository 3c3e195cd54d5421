#include "console/cell_buffer.h"

#include <algorithm>
#include <cassert>

#include "text/cp437.h"

namespace voca {

Cell& CellBuffer::at(int row, int col) {
  assert(row >= 0 && row < kRows && col >= 0 && col < kCols);
  return cells_[row * kCols + col];
}

const Cell& CellBuffer::at(int row, int col) const {
  assert(row >= 0 && row < kRows && col >= 0 && col < kCols);
  return cells_[row * kCols + col];
}

void CellBuffer::Fill(Cell cell) { cells_.fill(cell); }

void CellBuffer::ScrollUp(Cell fill) {
  // Source and target overlap; the copy runs front to back, so a row is read before the next one
  // overwrites it.
  std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kCols, cells_.end(), fill);
}

std::string CellBuffer::RowText(int row) const {
  std::string out;
  for (int col = 0; col < kCols; ++col) out += Cp437ToUtf8(at(row, col).ch);
  return out;
}

std::string CellBuffer::Text() const {
  std::string out;
  for (int row = 0; row < kRows; ++row) {
    out += RowText(row);
    out += '\n';
  }
  return out;
}

}  // namespace voca
