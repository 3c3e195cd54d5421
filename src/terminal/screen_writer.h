// Turns the 80 x 25 cell buffer into the bytes that make a terminal show it,
// sending only what differs from what the terminal shows already.  Pure: it
// keeps its own picture of the terminal's cells and returns bytes; the
// terminal backend writes them.  The unit tests read its output back through
// a small terminal emulator.
//
// Each frame is one string, wrapped in synchronised output (DEC private mode
// 2026: the terminal shows the frame whole; terminals without it ignore the
// mode), all but one cut short for a slow line.  The picture stands centred in a larger window, the
// border colour on every side.  Only the cells that differ are sent, the cursor taken to each the
// shortest way (a relative move, a column or row address, or the few cells between sent again) and
// the colours changed only where they change, in one sequence.  A row that is the terminal's row
// moved some columns sideways (the title's bands, one step or several that a slow line could not
// carry) is moved with the terminal's insert or delete character first.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/cell_buffer.h"
#include "console/glyph_set.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_style.h"

namespace voca {

inline constexpr std::string_view kSyncBegin = "\x1b[?2026h";
inline constexpr std::string_view kSyncEnd = "\x1b[?2026l";

class ScreenWriter {
 public:
  ScreenWriter(TerminalCaps caps, GlyphSet glyphs, DisplayKind kind);

  // The terminal is `lines` x `cols`, its contents unknown: the next frame
  // erases it and draws everything.
  void Resize(int lines, int cols);
  bool TooSmall() const { return lines_ < kRows || cols_ < kCols; }
  int top() const { return top_; }
  int left() const { return left_; }

  // The next frame erases the terminal first, so that nothing drawn before
  // (a glyph's spill into the next cell included) stays.
  void Erase() { erase_pending_ = true; }

  // The bytes that bring the terminal from what it shows to `cells` with the
  // cursor and the border colour given; empty when it shows them already.
  // Past `budget` bytes the frame may end early, row by row, the rows left
  // for the next frame (which begins with them); Complete() tells.
  std::string Frame(const CellBuffer& cells, const CursorState& cursor, uint8_t border,
                    size_t budget = std::numeric_limits<size_t>::max());
  // Whether the last frame brought the terminal all the way.
  bool Complete() const { return complete_; }

  // The bytes of a screen that shows only `message` (code page 437), centred,
  // while the window is too small for the picture.
  std::string TooSmallFrame(std::string_view message);

  // Forgets the cursor's place and the current colours (after bytes the
  // writer did not make reached the terminal).
  void ForgetState();

 private:
  struct Shadow {
    uint8_t ch = ' ';
    uint16_t key = kUnknown;  // a picture attribute, kBorder + colour, or kUnknown
    friend bool operator==(const Shadow&, const Shadow&) = default;
  };
  static constexpr uint16_t kBorder = 0x100;
  static constexpr uint16_t kDefault = 0x200;  // a blank in the terminal's own colours
  static constexpr uint16_t kUnknown = 0xFFFF;

  Shadow& At(int row, int col) { return shadow_[static_cast<size_t>(row) * cols_ + col]; }
  const Shadow& At(int row, int col) const {
    return shadow_[static_cast<size_t>(row) * cols_ + col];
  }
  // What drawing a frame changes in the writer, kept to try another order.
  struct Drawn {
    std::vector<Shadow> shadow;
    int row, col;
    TextStyle style;
    bool style_known;
    int alternate;
  };
  Drawn Save() const;
  void Load(Drawn drawn);
  std::vector<int> RowsToDraw(const std::vector<std::vector<Shadow>>& want, size_t budget,
                              std::string* by_rows);
  void DrawRows(const std::vector<std::vector<Shadow>>& want, const std::vector<int>& rows,
                bool by_colour, std::string* out);
  void DrawBorder(const std::vector<std::vector<Shadow>>& want, std::string* out);
  void PutCells(int row, const std::vector<int>& cols, const std::vector<Shadow>& want,
                std::string* out);
  bool Erasable(const Shadow& cell) const;
  void WantedRow(const CellBuffer& cells, uint8_t border, int row, std::vector<Shadow>* want) const;
  void ShiftRow(int row, const std::vector<Shadow>& want, std::string* out);
  void Put(int row, int col, const Shadow& cell, std::string* out);
  void MoveTo(int row, int col, std::string* out);
  std::optional<std::string> Sideways(int row, int from, int to) const;
  bool Resend(int row, int from, int to, std::string* bytes) const;
  const GlyphBytes& GlyphFor(const Shadow& cell) const;
  std::string Colour(bool foreground, int colour) const;
  void SetStyle(const TextStyle& style, std::string* out);
  void SetAlternate(bool on, std::string* out);
  void SetCursorVisible(bool visible, std::string* out);
  void EraseAll(uint16_t fill, std::string* out);
  const TextStyle& StyleFor(const Shadow& cell) const;

  TerminalCaps caps_;
  GlyphSet glyphs_;
  DisplayKind kind_;
  std::array<TextStyle, 256> picture_styles_;  // hidden attributes as plain blanks
  std::array<bool, 256> hidden_;
  std::array<TextStyle, 16> border_styles_;
  int lines_ = 0, cols_ = 0, top_ = 0, left_ = 0;
  std::vector<Shadow> shadow_;
  bool erase_pending_ = true;
  bool complete_ = true;
  int resume_row_ = 0;  // where a frame cut short goes on
  // The terminal's state as the bytes sent so far leave it; -1 / false: unknown.
  int row_ = -1, col_ = -1;
  TextStyle style_;
  bool style_known_ = false;
  int alternate_ = -1;
  int cursor_visible_ = -1;
};

}  // namespace voca
