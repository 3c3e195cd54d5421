// How a PC attribute byte looks on a terminal: the terminal's colour numbers
// and the text attributes, for terminals of 16 colours, of 8, and without
// colours (shown as a monochrome adapter showed them).
#pragma once

#include <cstdint>

namespace voca {

enum class DisplayKind : uint8_t {
  kDirect,      // colour numbers are 0xRRGGBB: the VGA palette exactly
  kColour256,   // the xterm 256-colour palette: its nearest to the VGA's
  kColour16,    // colours 8-15 are the bright ones
  kColour8,     // bright foregrounds by bold
  kMonochrome,  // normal, bold, reverse, underline, blink
};

// The display kind of a terminal offering `colours` colours (0 for none);
// `direct` when its description says colour numbers are RGB values.
DisplayKind DisplayKindFor(bool has_colours, int colours, bool direct = false);

// The colour of the xterm 256-colour palette (16 to 255: the 6x6x6 cube and
// the grey ramp) nearest to PC colour `pc` (0..15) as a VGA shows it.
int Xterm256ForPc(int pc);

struct TextStyle {
  int fg = -1;  // the terminal's colour number; -1 on a monochrome display
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool hidden = false;  // drawn as a blank (black on black on a monochrome display)
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The style of a cell of attribute `attr`.
TextStyle StyleOf(uint8_t attr, DisplayKind kind);

// The style of the blank area beyond the 80 x 25 screen: the low four bits of
// `border` as its background (three on an 8-colour terminal; plain blanks on
// a monochrome one).
TextStyle BorderStyle(uint8_t border, DisplayKind kind);

}  // namespace voca
