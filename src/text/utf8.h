// UTF-8, the one codec of the program and its tools.  Only well-formed
// sequences are characters: no overlong form, no surrogate (U+D800..U+DFFF),
// nothing past U+10FFFF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace voca {

// What a byte fed to a Utf8Decoder did.
enum class Utf8Step : uint8_t {
  kChar,   // it ends a character (or is one): value() holds it
  kMore,   // it begins or continues a character that more bytes will end
  kCut,    // it cannot continue the character begun, which is dropped; the
           // byte itself is not taken, and may be fed again or read otherwise
  kStray,  // it begins no character (a continuation byte, C0, C1, F5..FF)
           // and is dropped
};

// Reads UTF-8 a byte at a time, for a stream whose characters come in
// pieces (keys from a terminal).
class Utf8Decoder {
 public:
  Utf8Step Feed(uint8_t byte);
  // The character that the last kChar ended.
  char32_t value() const { return value_; }
  // True while a character is begun and not ended.
  bool pending() const { return needed_ > 0; }
  // Drops the character begun, if any.
  void Reset() { needed_ = 0; }

 private:
  int needed_ = 0;  // continuation bytes still to come
  char32_t value_ = 0;
  uint8_t low_ = 0x80, high_ = 0xBF;  // the range of the next byte
};

// Decodes the whole of `text`.  False at the first byte that is not part of
// a well-formed character, or at a character cut by the end; *out then holds
// the characters before it.
bool DecodeUtf8(std::string_view text, std::u32string* out);

// Decodes the character at text[*i] and moves *i past it; where no
// well-formed character begins (a stray byte, a cut or malformed sequence)
// gives U+FFFD and moves *i by one byte, so that text of unknown origin
// reads to its end.
char32_t NextCodePoint(std::string_view text, size_t* i);

// `cp` (at most U+10FFFF) appended to *out as UTF-8.
void AppendUtf8(char32_t cp, std::string* out);
// `cp` as UTF-8.
std::string EncodeUtf8(char32_t cp);

}  // namespace voca
