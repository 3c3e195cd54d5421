#include "console/viewer.h"

#include <algorithm>
#include <cassert>

namespace voca {
namespace {

constexpr char kTabByte = 9;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr char kEndOfText = 26;
constexpr char kSoftReturn = static_cast<char>(141);  // soft line end of edited texts
constexpr int kShiftStep = 8;

bool IsWordByte(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
         ch == '_';
}

// Splits the text into its lines, each as the columns it shows: a line runs
// up to its byte 10, is shown up to its first 13 or 141, and has its tabs
// expanded to blanks.  Nothing after the first byte 26 belongs to the text.
std::vector<std::string> SplitLines(std::string_view text, int tab_width) {
  text = text.substr(0, text.find(kEndOfText));
  std::vector<std::string> lines(1);
  bool shown = true;  // false from the line's end byte to its byte 10
  for (char ch : text) {
    if (ch == kLineFeed) {
      lines.emplace_back();
      shown = true;
    } else if (!shown) {
      continue;
    } else if (ch == kCarriageReturn || ch == kSoftReturn) {
      shown = false;
    } else if (ch == kTabByte) {
      std::string& line = lines.back();
      line.append(tab_width - line.size() % tab_width, ' ');
    } else {
      lines.back().push_back(ch);
    }
  }
  return lines;
}

}  // namespace

TextViewer::TextViewer(std::string_view text, int rows, int cols, int line_length, int tab_width)
    : lines_(SplitLines(text, tab_width)),
      rows_(rows),
      cols_(cols),
      line_length_(line_length),
      tab_width_(tab_width) {
  assert(rows > 0 && cols > 0 && line_length > 0 && tab_width > 0);
}

int TextViewer::LineEnd(int line) const { return static_cast<int>(LineText(line).size()); }

std::string TextViewer::RowBytes(int line) const {
  std::string row(cols_, ' ');
  if (line < 1 || line > LineCount()) return row;
  const std::string& text = LineText(line);
  for (int c = 0; c < cols_ && shift_ + c < static_cast<int>(text.size()); ++c)
    row[c] = text[shift_ + c];
  return row;
}

bool TextViewer::HandleKey(int key) {
  switch (key) {
    case kEsc:
    case kCtrlW:
      return false;
    case kDown:
    case kCtrlX:
      Down();
      break;
    case kUp:
    case kCtrlE:
      Up();
      break;
    case kPgDn:
    case kCtrlC:
      PageDown();
      break;
    case kPgUp:
    case kCtrlR:
      PageUp();
      break;
    case kCtrlPgUp:
      top_ = line_ = 1;
      col_ = shift_ = 0;
      break;
    case kCtrlPgDn:
      LastLine();
      break;
    case kEnter:
      NextLine();
      break;
    case kHome:
      col_ = 0;
      break;
    case kEnd:
      col_ = std::max(shift_, std::min(LineEnd(line_), line_length_));
      break;
    case kRight:
    case kCtrlD:
      col_ = std::min(col_ + 1, line_length_);
      break;
    case kLeft:
    case kCtrlS:
    case kBackspace:
      col_ = std::max(col_ - 1, 0);
      break;
    case kTab: {
      int next = (col_ / tab_width_ + 1) * tab_width_;
      if (next <= line_length_) col_ = next;
      break;
    }
    case kCtrlLeft:
    case kCtrlA:
      WordLeft();
      break;
    case kCtrlRight:
    case kCtrlF:
      WordRight();
      break;
    case kCtrlHome:
      line_ = top_;
      col_ = shift_;
      break;
    case kCtrlEnd:
      WindowBottom();
      break;
    default:
      return true;  // read-only: every other key leaves text and view alone
  }
  AfterMove();
  return true;
}

void TextViewer::AfterMove() {
  while (col_ >= shift_ + cols_) shift_ += kShiftStep;
  while (col_ < shift_) shift_ = std::max(0, shift_ - kShiftStep);
}

// The text moves up one row under a cursor that keeps its row.
void TextViewer::Down() {
  if (OnLastLine()) return;
  ++line_;
  ++top_;
}

void TextViewer::Up() {
  if (line_ == 1) return;
  --line_;
  if (top_ > 1) --top_;
}

void TextViewer::PageDown() {
  if (OnLastLine()) return;
  int row = WinRow();
  line_ = std::min(line_ + rows_ - 1, LineCount());
  top_ = line_ - row;
}

void TextViewer::PageUp() {
  if (line_ == 1) return;
  if (top_ > 1) {
    int row = WinRow();
    top_ = std::max(1, top_ - (rows_ - 1));
    line_ = top_ + row;
  } else {
    line_ = 1;
  }
}

// The window moves only when the last line or its end is out of view; it
// then shows the last line on its bottom row (as far as the text allows).
void TextViewer::LastLine() {
  int last = LineCount();
  int end = std::min(LineEnd(last), line_length_);
  bool in_window = last <= top_ + rows_ - 1;
  bool visible = end >= shift_ && end < shift_ + cols_;
  line_ = last;
  col_ = end;
  if (!(in_window && visible)) {
    shift_ = 0;
    top_ = std::max(1, last - (rows_ - 1));
  }
}

void TextViewer::NextLine() {
  if (OnLastLine()) return;
  if (WinRow() == rows_ - 1) ++top_;
  ++line_;
  col_ = 0;
}

void TextViewer::WindowBottom() {
  line_ = std::min(top_ + rows_ - 1, LineCount());
  col_ = std::max(shift_, std::min(LineEnd(line_), shift_ + cols_ - 1));
}

// To the start of the word the cursor is in, else of the previous word.
void TextViewer::WordLeft() {
  const std::string& text = LineText(line_);
  int p = std::min(col_, LineEnd(line_)) - 1;
  while (p >= 0 && !IsWordByte(text[p])) --p;
  if (p < 0) return;
  while (p > 0 && IsWordByte(text[p - 1])) --p;
  col_ = p;
}

void TextViewer::WordRight() {
  const std::string& text = LineText(line_);
  for (int p = col_ + 1; p < LineEnd(line_); ++p) {
    if (IsWordByte(text[p]) && !IsWordByte(text[p - 1])) {
      if (p <= line_length_) col_ = p;
      return;
    }
  }
}

std::string MemoEdit(Console& con, std::string_view text, ViewerWindow window, int line_length,
                     int tab_width) {
  const int rows = window.bottom - window.top + 1;
  const int cols = window.right - window.left + 1;
  const uint8_t attr = con.colours().standard;
  TextViewer viewer(text, rows, cols, line_length, tab_width);

  auto draw = [&] {
    for (int r = 0; r < rows; ++r)
      con.SayAttr(window.top + r, window.left, viewer.RowBytes(viewer.Top() + r), attr);
  };
  // The console's cursor follows the viewer's, hidden or not.
  auto place_cursor = [&] {
    con.SetPos(window.top + viewer.WinRow(), window.left + viewer.Column() - viewer.Shift());
  };

  draw();
  place_cursor();
  KeyWaitScope scope(con, {KeyWait::Kind::kViewer, {}, 0});
  for (;;) {
    int shown_top = viewer.Top(), shown_shift = viewer.Shift();
    if (!viewer.HandleKey(con.WaitKeyTimed(nullptr))) break;
    if (viewer.Top() != shown_top || viewer.Shift() != shown_shift) draw();
    place_cursor();
  }
  return std::string(text);
}

}  // namespace voca
