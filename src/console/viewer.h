// MEMOEDIT as a read-only text viewer: a window over a code page 437 text
// whose lines end at byte 10 (the line shown up to its first 13, 26 or 141),
// with tab stops, a sideways shift of 8 columns and a hidden cursor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace voca {

struct ViewerWindow {
  int top = 2, left = 0, bottom = 22, right = 79;
};

// The viewer's state and key handling, apart from any screen: lines from 1,
// columns from 0 after tab expansion.  The text ends at its first byte 26; a
// text of N line ends has N + 1 lines.  The window is `rows` by `cols`; the
// cursor column stays within 0..line_length.
class TextViewer {
 public:
  TextViewer(std::string_view text, int rows, int cols, int line_length = 80, int tab_width = 4);

  // Acts on one key; returns false when the key ends the viewer (Esc, Ctrl-W).
  // Keys the viewer does not know change nothing.
  bool HandleKey(int key);

  int Top() const { return top_; }             // T: line on the window's first row
  int Line() const { return line_; }           // L: the cursor's line
  int WinRow() const { return line_ - top_; }  // R
  int Column() const { return col_; }          // C
  int Shift() const { return shift_; }         // H: first text column shown
  int LineCount() const { return static_cast<int>(lines_.size()); }

  // Text columns [shift, shift + cols) of line n (1-based) as cells' bytes,
  // blank-padded to `cols`; blanks for a line past the end.
  std::string RowBytes(int line) const;

 private:
  // The column after the last shown character of `line`.
  int LineEnd(int line) const;
  const std::string& LineText(int line) const { return lines_[line - 1]; }
  bool OnLastLine() const { return line_ == LineCount(); }
  // Keeps the cursor column inside the shown columns, 8 at a time.
  void AfterMove();

  void Down();
  void Up();
  void PageDown();
  void PageUp();
  void LastLine();
  void NextLine();
  void WindowBottom();
  void WordLeft();
  void WordRight();

  std::vector<std::string> lines_;  // each line tab-expanded, up to its end byte
  int rows_, cols_, line_length_, tab_width_;
  int top_ = 1, line_ = 1, col_ = 0, shift_ = 0;
};

// Runs the viewer on the console in `window`, drawn in the standard colour,
// until Esc or Ctrl-W; the window is drawn again only when it moves.  Keys
// are taken without echo.  Returns the text unchanged.
std::string MemoEdit(Console& con, std::string_view text, ViewerWindow window, int line_length = 80,
                     int tab_width = 4);

}  // namespace voca
