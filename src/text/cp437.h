// Code page 437, the PC's character set, to and from Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace voca {

// The glyph of a code page 437 byte as UTF-8.  Every byte has one, 0..31 and
// 127 included (the PC's ☺ ☻ ♥ … ⌂); byte 0 shows as a blank and
// 255 as a no-break space.
std::string_view Cp437ToUtf8(uint8_t byte);

// The Unicode code point of a code page 437 byte's glyph.
char32_t Cp437ToUnicode(uint8_t byte);

// The code page 437 byte whose glyph is `cp`, or -1 when there is none.
// Printable ASCII maps to itself; the control glyphs are found too.
int UnicodeToCp437(char32_t cp);

// Converts UTF-8 text to code page 437; a character without a code page 437
// form is replaced by '?', and *ok (if given) is set to false.
std::string Utf8ToCp437(std::string_view utf8, bool* ok = nullptr);

// Converts code page 437 bytes to UTF-8 glyph by glyph.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace voca
