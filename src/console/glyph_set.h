// How each code page 437 character is sent to a terminal.  A UTF-8 terminal
// gets the glyph itself.  A terminal in an 8-bit or ASCII locale gets, in
// this order of preference:
//   1. the locale's own byte for the character (ISO-8859-1 and -15 have
//      á é í ó ú ñ Ñ ü ¿ ¡ and most of the other letters);
//   2. the terminal's alternate character set (terminfo `acsc`) for the
//      frames, the shades, the blocks and a few symbols: every single or
//      double line piece as the single one of its shape, ░ ▒ as the
//      checkerboard, ▓ █ as the solid block, ▀ ▄ as scan lines 1 and 9, and
//      ° ± ≤ ≥ π £ ♦ · ∙ ← → ↑ ↓ where the set has them;
//   3. an ASCII stand-in, from the tables in glyph_set.cc: letters without
//      their accent (ñ n, Ñ N, ç c), line pieces as - | = +, ░ ▒ ▓ █ as
//      : % # #, ▀ ▄ ▌ ▐ as " _ [ ], Greek letters as their Latin ones,
//      arrows and triangles as < > ^ v, other symbols as * or o.
// So no byte of UTF-8, and no byte 0x80-0x9F, ever reaches such a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace voca {

struct GlyphBytes {
  std::string bytes;       // what to send
  bool alternate = false;  // in the alternate character set
};

class GlyphSet {
 public:
  // Every glyph as UTF-8.
  static GlyphSet Utf8();

  // For an 8-bit locale: `locale_byte(cp)` gives the locale's byte for code
  // point `cp`, or -1 when it has none; `acsc` is the terminal's pairs of
  // VT100 graphic character and its own (empty when it has no such set).
  static GlyphSet EightBit(const std::function<int(char32_t)>& locale_byte, std::string_view acsc);

  const GlyphBytes& operator[](uint8_t byte) const { return glyphs_[byte]; }
  bool utf8() const { return utf8_; }

 private:
  std::array<GlyphBytes, 256> glyphs_;
  bool utf8_ = true;
};

// The ASCII stand-in of a code page 437 character (itself for ASCII).
char AsciiStandIn(uint8_t byte);

}  // namespace voca
