#include "terminal/terminal_style.h"

#include "console/cell_buffer.h"
#include "console/vga_palette.h"

namespace voca {
namespace {

// The PC's colour order (black, blue, green, cyan, red, magenta, brown, grey)
// in the terminal's ANSI order (black, red, green, yellow, blue, magenta,
// cyan, white).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBrightOffset = 8;
constexpr int kPcBlue = 1;

// The xterm palette's colour cube levels and grey ramp.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int kCubeFirst = 16;
constexpr int kGreyFirst = 232;
constexpr int kGreySteps = 24;

int Xterm256Red(int n) {
  return n >= kGreyFirst ? 8 + 10 * (n - kGreyFirst) : kCubeLevels[(n - kCubeFirst) / 36];
}
int Xterm256Green(int n) {
  return n >= kGreyFirst ? 8 + 10 * (n - kGreyFirst) : kCubeLevels[(n - kCubeFirst) / 6 % 6];
}
int Xterm256Blue(int n) {
  return n >= kGreyFirst ? 8 + 10 * (n - kGreyFirst) : kCubeLevels[(n - kCubeFirst) % 6];
}

int DirectForPc(int pc) {
  const Rgb& c = kVgaPalette[pc];
  return (c.r << 16) | (c.g << 8) | c.b;
}

// A PC colour as the terminal numbers it.
int PaletteColour(int pc, DisplayKind kind) {
  return kind == DisplayKind::kDirect ? DirectForPc(pc) : Xterm256ForPc(pc);
}

int Foreground(uint8_t attr) { return attr & 0x07; }
int Background(uint8_t attr) { return (attr >> 4) & 0x07; }

}  // namespace

int Xterm256ForPc(int pc) {
  const Rgb& want = kVgaPalette[pc & 0x0F];
  int best = kCubeFirst;
  long best_distance = -1;
  for (int n = kCubeFirst; n < kGreyFirst + kGreySteps; ++n) {
    const long dr = Xterm256Red(n) - want.r, dg = Xterm256Green(n) - want.g,
               db = Xterm256Blue(n) - want.b;
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = n;
      best_distance = distance;
    }
  }
  return best;
}

DisplayKind DisplayKindFor(bool has_colours, int colours, bool direct) {
  if (!has_colours) return DisplayKind::kMonochrome;
  if (direct && colours >= 0x1000000) return DisplayKind::kDirect;
  if (colours >= 256) return DisplayKind::kColour256;
  return colours >= 16 ? DisplayKind::kColour16 : DisplayKind::kColour8;
}

TextStyle StyleOf(uint8_t attr, DisplayKind kind) {
  TextStyle style;
  const bool bright = (attr & kAttrBright) != 0;
  style.blink = (attr & kAttrBlink) != 0;
  const int fg = Foreground(attr);
  const int bg = Background(attr);
  switch (kind) {
    case DisplayKind::kDirect:
    case DisplayKind::kColour256:
      style.fg = PaletteColour(fg + (bright ? kBrightOffset : 0), kind);
      style.bg = PaletteColour(bg, kind);
      break;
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
    case DisplayKind::kDirect:
    case DisplayKind::kColour256:
      style.bg = PaletteColour(border & 0x0F, kind);
      style.fg = style.bg;
      break;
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
