// The window scroll routine on the console's cell buffer, which stands in for
// the PC's text screen memory.  Column moves copy cells directly; row moves
// behave as the BIOS scroll service does.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "title/title.h"

namespace voca {
namespace {

// The value a one-character argument carries: the code of its first
// character; an empty text counts as 0.
int Code(std::string_view text) { return text.empty() ? 0 : static_cast<uint8_t>(text[0]); }

struct Window {
  int top, left, bottom, right;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

void BlankColumns(CellBuffer& cells, int row, int first, int last, Cell blank) {
  for (int col = first; col <= last; ++col) cells.at(row, col) = blank;
}

// Each row loses `n` cells at the left edge and gains `n` blanks at the right.
void ShiftLeft(CellBuffer& cells, const Window& w, int n, Cell blank) {
  for (int row = w.top; row <= w.bottom; ++row) {
    for (int col = w.left + n; col <= w.right; ++col) cells.at(row, col - n) = cells.at(row, col);
    BlankColumns(cells, row, w.right - n + 1, w.right, blank);
  }
}

// Each row loses `n` cells at the right edge and gains `n` blanks at the left;
// the copy runs from the right so no cell is overwritten before it moves.
void ShiftRight(CellBuffer& cells, const Window& w, int n, Cell blank) {
  for (int row = w.bottom; row >= w.top; --row) {
    for (int col = w.right - n; col >= w.left; --col) cells.at(row, col + n) = cells.at(row, col);
    BlankColumns(cells, row, w.left, w.left + n - 1, blank);
  }
}

// Row scrolls as the BIOS does them: a count of 0 blanks the whole window.
void ScrollUp(CellBuffer& cells, const Window& w, int n, Cell blank) {
  if (n == 0) n = w.Height();
  for (int row = w.top; row <= w.bottom; ++row) {
    for (int col = w.left; col <= w.right; ++col) {
      cells.at(row, col) = row + n <= w.bottom ? cells.at(row + n, col) : blank;
    }
  }
}

void ScrollDown(CellBuffer& cells, const Window& w, int n, Cell blank) {
  if (n == 0) n = w.Height();
  for (int row = w.bottom; row >= w.top; --row) {
    for (int col = w.left; col <= w.right; ++col) {
      cells.at(row, col) = row - n >= w.top ? cells.at(row - n, col) : blank;
    }
  }
}

}  // namespace

void ASCROLL(Console& con, const Scroll& scroll) {
  assert(scroll.count >= 0 && scroll.top >= 0 && scroll.left >= 0);
  const bool horizontal =
      scroll.move == ScrollMove::kShiftLeft || scroll.move == ScrollMove::kShiftRight;

  // On a colour display the column moves wait for the refresh, as the PC
  // waited for the retrace before touching the screen memory; this paces the
  // title's bands to the display.
  if (horizontal && con.IsColour()) con.WaitRefresh();

  // A window that reaches past the screen is cut at its edge; one with its
  // corners in the wrong order is empty and nothing moves.
  const Window w{scroll.top, scroll.left, std::min(scroll.bottom, kRows - 1),
                 std::min(scroll.right, kCols - 1)};
  if (w.top > w.bottom || w.left > w.right) return;

  // A count larger than the window moves everything out: the window blanks.
  const Cell blank{' ', scroll.fill};
  const int n = scroll.count;
  CellBuffer& cells = con.cells();
  switch (scroll.move) {
    case ScrollMove::kShiftLeft:
      ShiftLeft(cells, w, std::min(n, w.Width()), blank);
      break;
    case ScrollMove::kShiftRight:
      ShiftRight(cells, w, std::min(n, w.Width()), blank);
      break;
    case ScrollMove::kScrollUp:
      ScrollUp(cells, w, std::min(n, w.Height()), blank);
      break;
    case ScrollMove::kScrollDown:
      ScrollDown(cells, w, std::min(n, w.Height()), blank);
      break;
  }
}

void ASCROLL(Console& con, std::string_view function, std::string_view count, std::string_view fill,
             std::string_view top, std::string_view left, std::string_view bottom,
             std::string_view right) {
  // A function code fits the enumeration's byte; only the four moves act.
  const auto move = static_cast<ScrollMove>(Code(function));
  if (move != ScrollMove::kShiftLeft && move != ScrollMove::kShiftRight &&
      move != ScrollMove::kScrollUp && move != ScrollMove::kScrollDown) {
    return;
  }
  ASCROLL(con, Scroll{move, Code(count), static_cast<uint8_t>(Code(fill)), Code(top), Code(left),
                      Code(bottom), Code(right)});
}

}  // namespace voca
