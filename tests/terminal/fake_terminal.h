// A small terminal emulator for the screen writer's tests: it understands
// the xterm-like capabilities of XtermLikeCaps() and keeps cells of a code
// point and colours (a palette number, or 0xRRGGBB for direct colour), so a
// test can read back what a frame made a terminal show, border and all.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal_caps.h"

namespace voca::testing {

struct FakeCell {
  char32_t ch = ' ';
  int fg = -1, bg = -1;  // -1: the terminal's default
  bool bold = false, blink = false, reverse = false, underline = false;
  friend bool operator==(const FakeCell&, const FakeCell&) = default;
};

class FakeTerminal {
 public:
  FakeTerminal(int lines, int cols);

  void Feed(std::string_view bytes);

  const FakeCell& at(int row, int col) const { return cells_[row * cols_ + col]; }
  FakeCell& at(int row, int col) { return cells_[row * cols_ + col]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  // Whether every synchronised-output frame that began has ended.
  bool sync_open() const { return sync_open_; }
  // Sequences it did not understand (a test expects none).
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  void Csi(std::string_view params, char final);
  void Print(char32_t cp);

  int lines_, cols_;
  std::vector<FakeCell> cells_;
  int row_ = 0, col_ = 0;
  bool wrap_pending_ = false;
  FakeCell pen_;
  bool graphics_ = false;
  bool cursor_visible_ = true;
  bool sync_open_ = false;
  std::vector<std::string> unknown_;
  std::string pending_;  // an unfinished sequence or character
};

// Capabilities as xterm-256color has them, in the forms FakeTerminal reads.
namespace fake_detail {

// The VT100 graphic characters that the writer may send in the alternate set.
inline char32_t Graphic(char c) {
  switch (c) {
    case 'q':
      return U'─';
    case 'x':
      return U'│';
    case 'l':
      return U'┌';
    case 'k':
      return U'┐';
    case 'm':
      return U'└';
    case 'j':
      return U'┘';
    case 't':
      return U'├';
    case 'u':
      return U'┤';
    case 'w':
      return U'┬';
    case 'v':
      return U'┴';
    case 'n':
      return U'┼';
    case 'a':
      return U'▒';
    case 'o':
      return U'⎺';
    case 's':
      return U'⎽';
    case '0':
      return U'█';
    default:
      return static_cast<unsigned char>(c);
  }
}

inline std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out;
  int value = 0;
  bool any = false;
  for (char c : params) {
    if (c == ';') {
      out.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    }
  }
  out.push_back(any ? value : 0);
  return out;
}

}  // namespace fake_detail

inline TerminalCaps XtermLikeCaps() {
  TerminalCaps caps;
  caps.cup = "\x1b[%i%p1%d;%p2%dH";
  caps.clear = "\x1b[H\x1b[2J";
  caps.sgr0 = "\x1b[m";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.rev = "\x1b[7m";
  caps.smul = "\x1b[4m";
  caps.setaf = "\x1b[38;5;%p1%dm";
  caps.setab = "\x1b[48;5;%p1%dm";
  caps.civis = "\x1b[?25l";
  caps.cnorm = "\x1b[?25h";
  caps.ich1 = "\x1b[@";
  caps.ich = "\x1b[%p1%d@";
  caps.dch1 = "\x1b[P";
  caps.dch = "\x1b[%p1%dP";
  caps.cuf = "\x1b[%p1%dC";
  caps.cub = "\x1b[%p1%dD";
  caps.cuu = "\x1b[%p1%dA";
  caps.cud = "\x1b[%p1%dB";
  caps.cub1 = "\b";
  caps.cuf1 = "\x1b[C";
  caps.cuu1 = "\x1b[A";
  caps.cud1 = "\n";
  caps.cr = "\r";
  caps.hpa = "\x1b[%i%p1%dG";
  caps.vpa = "\x1b[%i%p1%dd";
  caps.ech = "\x1b[%p1%dX";
  caps.attributes_request = "\x1b[c";
  caps.smacs = "\x1b(0";
  caps.rmacs = "\x1b(B";
  caps.acsc = "``aaffggjjkkllmmnnooqqssttuuvvwwxx";
  caps.colours = 256;
  caps.bce = true;
  return caps;
}

inline FakeTerminal::FakeTerminal(int lines, int cols)
    : lines_(lines), cols_(cols), cells_(static_cast<size_t>(lines) * cols) {}

inline void FakeTerminal::Print(char32_t cp) {
  if (wrap_pending_) {
    col_ = 0;
    row_ = std::min(row_ + 1, lines_ - 1);
    wrap_pending_ = false;
  }
  FakeCell cell = pen_;
  cell.ch = graphics_ && cp < 0x80 ? fake_detail::Graphic(static_cast<char>(cp)) : cp;
  at(row_, col_) = cell;
  if (col_ == cols_ - 1) {
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

inline void FakeTerminal::Csi(std::string_view params, char final) {
  const bool is_private = !params.empty() && params[0] == '?';
  const std::vector<int> n = fake_detail::Numbers(is_private ? params.substr(1) : params);
  const int first = n[0];
  wrap_pending_ = false;
  auto* row = &cells_[static_cast<size_t>(row_) * cols_];
  FakeCell blank;
  blank.bg = pen_.bg;
  switch (final) {
    case 'H':
      row_ = std::clamp((first ? first : 1) - 1, 0, lines_ - 1);
      col_ = std::clamp((n.size() > 1 && n[1] ? n[1] : 1) - 1, 0, cols_ - 1);
      return;
    case 'J':
      if (first == 2) std::fill(cells_.begin(), cells_.end(), blank);
      return;
    case 'C':
      col_ = std::min(col_ + std::max(first, 1), cols_ - 1);
      return;
    case 'D':
      col_ = std::max(col_ - std::max(first, 1), 0);
      return;
    case 'A':
      row_ = std::max(row_ - std::max(first, 1), 0);
      return;
    case 'B':
      row_ = std::min(row_ + std::max(first, 1), lines_ - 1);
      return;
    case 'G':
      col_ = std::clamp((first ? first : 1) - 1, 0, cols_ - 1);
      return;
    case 'd':
      row_ = std::clamp((first ? first : 1) - 1, 0, lines_ - 1);
      return;
    case 'X':
      std::fill(row + col_, row + std::min(cols_, col_ + std::max(first, 1)), blank);
      return;
    case '@':
      for (int k = 0; k < std::max(first, 1); ++k) {
        std::copy_backward(row + col_, row + cols_ - 1, row + cols_);
        row[col_] = blank;
      }
      return;
    case 'P':
      for (int k = 0; k < std::max(first, 1); ++k) {
        std::copy(row + col_ + 1, row + cols_, row + col_);
        row[cols_ - 1] = blank;
      }
      return;
    case 'h':
    case 'l':
      if (is_private && first == 25) cursor_visible_ = final == 'h';
      if (is_private && first == 2026) sync_open_ = final == 'h';
      if (is_private && (first == 25 || first == 2026)) return;
      break;
    case 'm':
      for (size_t i = 0; i < n.size(); ++i) {
        const int c = n[i];
        if (c == 0) {
          pen_ = FakeCell{};
        } else if (c == 1) {
          pen_.bold = true;
        } else if (c == 4) {
          pen_.underline = true;
        } else if (c == 5) {
          pen_.blink = true;
        } else if (c == 7) {
          pen_.reverse = true;
        } else if ((c == 38 || c == 48) && i + 2 < n.size() && n[i + 1] == 5) {
          (c == 38 ? pen_.fg : pen_.bg) = n[i + 2];
          i += 2;
        } else if ((c == 38 || c == 48) && i + 4 < n.size() && n[i + 1] == 2) {
          // Direct colour: kept as 0xRRGGBB.
          (c == 38 ? pen_.fg : pen_.bg) = (n[i + 2] << 16) | (n[i + 3] << 8) | n[i + 4];
          i += 4;
        } else {
          unknown_.push_back("SGR " + std::to_string(c));
        }
      }
      return;
  }
  unknown_.push_back("CSI " + std::string(params) + final);
}

inline void FakeTerminal::Feed(std::string_view bytes) {
  for (char byte : bytes) {
    pending_ += byte;
    const std::string& p = pending_;
    const auto b0 = static_cast<unsigned char>(p[0]);
    if (b0 == 0x1B) {
      if (p.size() < 2) continue;
      if (p[1] == '(') {
        if (p.size() < 3) continue;
        graphics_ = p[2] == '0';
      } else if (p[1] == '[') {
        const char last = p.back();
        if (p.size() < 3 || !(last >= 0x40 && last <= 0x7E)) continue;
        Csi(std::string_view(p).substr(2, p.size() - 3), last);
      } else {
        unknown_.push_back("ESC " + p.substr(1));
      }
    } else if (b0 == '\b') {
      wrap_pending_ = false;
      col_ = std::max(col_ - 1, 0);
    } else if (b0 == '\r') {
      wrap_pending_ = false;
      col_ = 0;
    } else if (b0 < 0x20) {
      unknown_.push_back("control " + std::to_string(b0));
    } else if (b0 < 0x80) {
      Print(b0);
    } else {
      const size_t need = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
      if (p.size() < need) continue;
      char32_t cp = b0 & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
      for (size_t i = 1; i < need; ++i) cp = (cp << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
      Print(cp);
    }
    pending_.clear();
  }
}

}  // namespace voca::testing
