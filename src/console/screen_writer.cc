#include "console/screen_writer.h"

#include <algorithm>

namespace voca {
namespace {

// A sideways move pays for itself when it leaves more than this many fewer
// cells to send than the plain comparison (the move costs about one cell).
constexpr int kShiftGain = 1;

}  // namespace

ScreenWriter::ScreenWriter(TerminalCaps caps, GlyphSet glyphs, DisplayKind kind)
    : caps_(std::move(caps)), glyphs_(std::move(glyphs)), kind_(kind) {}

void ScreenWriter::Resize(int lines, int cols) {
  lines_ = std::max(lines, 1);
  cols_ = std::max(cols, 1);
  top_ = std::max(0, (lines_ - kRows) / 2);
  left_ = std::max(0, (cols_ - kCols) / 2);
  shadow_.assign(static_cast<size_t>(lines_) * cols_, Shadow{});
  erase_pending_ = true;
  ForgetState();
}

void ScreenWriter::ForgetState() {
  row_ = col_ = -1;
  style_known_ = false;
  alternate_ = -1;
  cursor_visible_ = -1;
}

// An erase fills with the current background: where the terminal does so
// (bce), the screen is erased in the colours of `fill` (a picture attribute
// or the border), which then need not be sent blank by blank; elsewhere in
// plain colours.
void ScreenWriter::EraseAll(uint16_t fill, std::string* out) {
  *out += caps_.sgr0;
  style_ = TextStyle{};
  style_known_ = true;
  alternate_ = -1;
  const TextStyle fill_style = StyleFor(Shadow{' ', fill});
  // Only colours: an erased blank shows no underline, reverse or blink.
  if (!caps_.bce || fill_style.reverse || fill_style.underline || fill_style.blink) fill = kDefault;
  if (fill != kDefault) SetStyle(fill_style, out);
  *out += caps_.clear;
  row_ = col_ = 0;
  // A terminal that cannot erase has every cell sent instead.
  std::fill(shadow_.begin(), shadow_.end(), caps_.clear.empty() ? Shadow{} : Shadow{' ', fill});
  erase_pending_ = false;
}

TextStyle ScreenWriter::StyleFor(const Shadow& cell) const {
  if (cell.key >= kBorder) return BorderStyle(static_cast<uint8_t>(cell.key - kBorder), kind_);
  TextStyle style = StyleOf(static_cast<uint8_t>(cell.key), kind_);
  return style.hidden ? TextStyle{} : style;
}

void ScreenWriter::MoveTo(int row, int col, std::string* out) {
  if (row == row_ && col == col_) return;
  if (row == row_ && col_ >= 0 && col > col_ && !caps_.cuf.empty()) {
    *out += Param(caps_.cuf, col - col_);
  } else {
    *out += Param(caps_.cup, row, col);
  }
  row_ = row;
  col_ = col;
}

void ScreenWriter::SetStyle(const TextStyle& want, std::string* out) {
  if (style_known_ && want == style_) return;
  const TextStyle& have = style_;
  const bool reset = !style_known_ || (have.bold && !want.bold) || (have.blink && !want.blink) ||
                     (have.reverse && !want.reverse) || (have.underline && !want.underline) ||
                     (have.fg >= 0 && want.fg < 0) || (have.bg >= 0 && want.bg < 0);
  TextStyle now = reset ? TextStyle{} : have;
  if (reset) {
    *out += caps_.sgr0;
    alternate_ = -1;  // some terminals' sgr0 also leaves the alternate set
  }
  if (want.bold && !now.bold) *out += caps_.bold;
  if (want.blink && !now.blink) *out += caps_.blink;
  if (want.reverse && !now.reverse) *out += caps_.rev;
  if (want.underline && !now.underline) *out += caps_.smul;
  if (want.fg >= 0 && want.fg != now.fg) *out += Param(caps_.setaf, want.fg);
  if (want.bg >= 0 && want.bg != now.bg) *out += Param(caps_.setab, want.bg);
  style_ = want;
  style_.hidden = false;
  style_known_ = true;
}

void ScreenWriter::SetAlternate(bool on, std::string* out) {
  if (alternate_ == static_cast<int>(on)) return;
  *out += on ? caps_.smacs : caps_.rmacs;
  alternate_ = on;
}

void ScreenWriter::SetCursorVisible(bool visible, std::string* out) {
  if (cursor_visible_ == static_cast<int>(visible)) return;
  *out += visible ? caps_.cnorm : caps_.civis;
  cursor_visible_ = visible;
}

void ScreenWriter::Put(int row, int col, const Shadow& cell, std::string* out) {
  uint8_t ch = cell.ch;
  if (cell.key < kBorder && StyleOf(static_cast<uint8_t>(cell.key), kind_).hidden) ch = ' ';
  MoveTo(row, col, out);
  SetStyle(StyleFor(cell), out);
  const GlyphBytes& glyph = glyphs_[ch];
  if (!glyphs_.utf8()) SetAlternate(glyph.alternate, out);
  *out += glyph.bytes;
  At(row, col) = cell;
  // Past the last column the cursor's place depends on the terminal.
  if (++col_ >= cols_) row_ = col_ = -1;
}

void ScreenWriter::WantedRow(const CellBuffer& cells, uint8_t border, int row,
                             std::vector<Shadow>* want) const {
  const Shadow blank{' ', static_cast<uint16_t>(kBorder + (border & 0x0F))};
  want->assign(cols_, blank);
  const int r = row - top_;
  if (r < 0 || r >= kRows) return;
  for (int c = 0; c < kCols && left_ + c < cols_; ++c) {
    const Cell& cell = cells.at(r, c);
    (*want)[left_ + c] = Shadow{cell.ch, cell.attr};
  }
}

// A picture row whose cells are the terminal's moved one column right (or
// left) is moved there first by inserting (deleting) a character at its
// left end; the cells of the border beyond it move too and are mended by the
// comparison that follows.
void ScreenWriter::ShiftRow(int row, const std::vector<Shadow>& want, std::string* out) {
  const std::string insert = !caps_.ich1.empty() ? caps_.ich1 : Param(caps_.ich, 1);
  const std::string remove = !caps_.dch1.empty() ? caps_.dch1 : Param(caps_.dch, 1);
  if (insert.empty() && remove.empty()) return;
  const Shadow* have = &At(row, 0);
  const int first = left_;
  const int last = std::min(left_ + kCols, cols_) - 1;
  int plain = 0, right = 1, leftward = 1;
  for (int c = first; c <= last; ++c) {
    plain += !(have[c] == want[c]);
    if (c > first) right += !(have[c - 1] == want[c]);
    if (c < last) leftward += !(have[c + 1] == want[c]);
  }
  const int border_mend = last + 1 < cols_ ? 1 : 0;
  right += border_mend;
  leftward += border_mend;
  const bool use_right = !insert.empty() && right + kShiftGain < plain && right <= leftward;
  const bool use_left = !use_right && !remove.empty() && leftward + kShiftGain < plain;
  if (!use_right && !use_left) return;
  MoveTo(row, first, out);
  Shadow* line = &At(row, 0);
  if (use_right) {
    *out += insert;
    std::copy_backward(line + first, line + cols_ - 1, line + cols_);
    line[first] = Shadow{};
  } else {
    *out += remove;
    std::copy(line + first + 1, line + cols_, line + first);
    line[cols_ - 1] = Shadow{};
  }
}

std::string ScreenWriter::Frame(const CellBuffer& cells, const CursorState& cursor,
                                uint8_t border) {
  std::string out;
  if (TooSmall()) return out;
  if (erase_pending_) {
    // The colours of most of the terminal: the picture's first cell when it
    // fills the terminal, else the border.
    const bool whole = lines_ == kRows && cols_ == kCols;
    EraseAll(whole ? cells.at(0, 0).attr : static_cast<uint16_t>(kBorder + (border & 0x0F)), &out);
  }
  if (!cursor.visible) SetCursorVisible(false, &out);
  // The picture's cells first, then the border's, so that the colours
  // change between the two once rather than on every row.
  std::vector<std::vector<Shadow>> want(lines_);
  for (int row = 0; row < lines_; ++row) {
    WantedRow(cells, border, row, &want[row]);
    if (std::equal(want[row].begin(), want[row].end(), &At(row, 0))) continue;
    if (row >= top_ && row < top_ + kRows) ShiftRow(row, want[row], &out);
    for (int c = 0; c < cols_; ++c) {
      if (want[row][c].key < kBorder && !(At(row, c) == want[row][c]))
        Put(row, c, want[row][c], &out);
    }
  }
  for (int row = 0; row < lines_; ++row) {
    for (int c = 0; c < cols_; ++c) {
      if (!(At(row, c) == want[row][c])) Put(row, c, want[row][c], &out);
    }
  }
  // The cursor goes to its place even while hidden: what is typed at a
  // prompt shows there, and the terminal's own cursor report tells it.
  MoveTo(top_ + cursor.row, left_ + cursor.col, &out);
  if (cursor.visible) SetCursorVisible(true, &out);
  if (out.empty()) return out;
  if (!glyphs_.utf8()) SetAlternate(false, &out);
  return std::string(kSyncBegin) + out + std::string(kSyncEnd);
}

std::string ScreenWriter::TooSmallFrame(std::string_view message) {
  std::string out;
  EraseAll(kDefault, &out);
  SetCursorVisible(false, &out);
  const int width = std::min<int>(static_cast<int>(message.size()), cols_);
  const int row = lines_ / 2;
  const int col = (cols_ - width) / 2;
  for (int i = 0; i < width; ++i) {
    Put(row, col + i, Shadow{static_cast<uint8_t>(message[i]), 0x07}, &out);
  }
  if (!glyphs_.utf8()) SetAlternate(false, &out);
  // What is shown is no picture: the next frame draws all of it.
  erase_pending_ = true;
  return std::string(kSyncBegin) + out + std::string(kSyncEnd);
}

}  // namespace voca
