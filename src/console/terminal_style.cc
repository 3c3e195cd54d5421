#include "console/terminal_style.h"

#include "console/cell_buffer.h"

namespace voca {
namespace {

// The PC's colour order (black, blue, green, cyan, red, magenta, brown, grey)
// in the terminal's ANSI order (black, red, green, yellow, blue, magenta,
// cyan, white).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBrightOffset = 8;
constexpr int kPcBlue = 1;

// Three bits each: attribute 0x1E has foreground 6 and background 1. The bright and blink bits are
// tested separately.
int Foreground(uint8_t attr) { return attr & 0x07; }
int Background(uint8_t attr) { return (attr >> 4) & 0x07; }

}  // namespace

DisplayKind DisplayKindFor(bool has_colours, int colours) {
  if (!has_colours) return DisplayKind::kMonochrome;
  return colours >= 16 ? DisplayKind::kColour16 : DisplayKind::kColour8;
}

TextStyle StyleOf(uint8_t attr, DisplayKind kind) {
  TextStyle style;
  const bool bright = (attr & kAttrBright) != 0;
  style.blink = (attr & kAttrBlink) != 0;
  const int fg = Foreground(attr);
  const int bg = Background(attr);
  switch (kind) {
    case DisplayKind::kColour16:
      style.fg = kAnsiOfPc[fg] + (bright ? kBrightOffset : 0);
      style.bg = kAnsiOfPc[bg];
      break;
    case DisplayKind::kColour8:
      style.fg = kAnsiOfPc[fg];
      style.bg = kAnsiOfPc[bg];
      style.bold = bright;
      break;
    case DisplayKind::kMonochrome:
      // The monochrome adapter knew black on black (nothing shows), black on
      // a light background (reverse), blue (underlined) and bright (intense).
      if (fg == 0 && bg == 0) return TextStyle{.hidden = true};
      style.bold = bright;
      if (fg == 0) {
        style.reverse = true;
      } else if (fg == kPcBlue) {
        style.underline = true;
      }
      break;
  }
  return style;
}

TextStyle BorderStyle(uint8_t border, DisplayKind kind) {
  TextStyle style;
  switch (kind) {
    case DisplayKind::kColour16:
      style.bg = kAnsiOfPc[border & 0x07] + ((border & kAttrBright) ? kBrightOffset : 0);
      style.fg = style.bg;
      break;
    case DisplayKind::kColour8:
      style.bg = kAnsiOfPc[border & 0x07];
      style.fg = style.bg;
      break;
    case DisplayKind::kMonochrome:
      break;
  }
  return style;
}

}  // namespace voca
