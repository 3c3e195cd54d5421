#include "text/utf8.h"

namespace voca {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// A lead byte sets the range its first continuation byte must fall in, so
// that no character is encoded overlong, as a surrogate or past U+10FFFF;
// later continuation bytes are 80..BF.
Utf8Step Utf8Decoder::Feed(uint8_t byte) {
  if (needed_ > 0) {
    if (byte < low_ || byte > high_) {
      needed_ = 0;
      return Utf8Step::kCut;
    }
    value_ = (value_ << 6) | (byte & 0x3F);
    low_ = 0x80;
    high_ = 0xBF;
    return --needed_ == 0 ? Utf8Step::kChar : Utf8Step::kMore;
  }
  low_ = 0x80;
  high_ = 0xBF;
  if (byte < 0x80) {
    value_ = byte;
    return Utf8Step::kChar;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    needed_ = 1;
    value_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed_ = 2;
    value_ = byte & 0x0F;
    if (byte == 0xE0) low_ = 0xA0;
    if (byte == 0xED) high_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed_ = 3;
    value_ = byte & 0x07;
    if (byte == 0xF0) low_ = 0x90;
    if (byte == 0xF4) high_ = 0x8F;
  } else {
    return Utf8Step::kStray;
  }
  return Utf8Step::kMore;
}

bool DecodeUtf8(std::string_view text, std::u32string* out) {
  out->clear();
  Utf8Decoder decoder;
  for (const char c : text) {
    switch (decoder.Feed(static_cast<uint8_t>(c))) {
      case Utf8Step::kChar:
        out->push_back(decoder.value());
        break;
      case Utf8Step::kMore:
        break;
      case Utf8Step::kCut:
      case Utf8Step::kStray:
        return false;
    }
  }
  return !decoder.pending();
}

char32_t NextCodePoint(std::string_view text, size_t* i) {
  Utf8Decoder decoder;
  for (size_t j = *i; j < text.size(); ++j) {
    const Utf8Step step = decoder.Feed(static_cast<uint8_t>(text[j]));
    if (step == Utf8Step::kChar) {
      *i = j + 1;
      return decoder.value();
    }
    if (step != Utf8Step::kMore) break;
  }
  ++*i;
  return kReplacement;
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | cp >> 6);
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | cp >> 12);
    *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | cp >> 18);
    *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string EncodeUtf8(char32_t cp) {
  std::string out;
  AppendUtf8(cp, &out);
  return out;
}

}  // namespace voca
