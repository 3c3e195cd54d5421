#include "text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "text/cp437.h"
#include "text/text.h"

namespace vocadb {

std::u32string UpperSpanish(std::u32string_view text) {
  constexpr char32_t kDivision = 0xF7, kYDiaeresis = 0xFF, kCapitalYDiaeresis = 0x178;
  std::u32string out(text);
  for (char32_t& cp : out) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != kDivision)) {
      cp -= 0x20;
    } else if (cp == kYDiaeresis) {
      cp = kCapitalYDiaeresis;
    }
  }
  return out;
}

std::string_view Unpadded(std::string_view value) {
  const size_t end = value.find_last_not_of(std::string_view(" \0", 2));
  return end == std::string_view::npos ? std::string_view() : value.substr(0, end + 1);
}

std::string TrimmedUtf8(std::string_view cp437) {
  return voca::Cp437ToUtf8(voca::TrimBlanks(cp437));
}

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

namespace {

// Base letters of U+00C0..U+00FF where a Spanish reader sees an accented
// vowel (á à â ä ü ...); 0 for the letters that are letters of their own
// (ñ, ç) and for the rest.
constexpr char kVowelBase[32 + 1] =
    "aaaaaa\0\0eeeeiiii"       // C0-CF: À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "\0\0ooooo\0\0uuuuy\0\0";  // D0-DF: Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß

char32_t FoldOne(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp - 'A' + 'a';
  if (cp >= 0xC0 && cp <= 0xFF) {
    if (cp == 0xFF) return 'y';
    const bool capital = cp < 0xE0;
    const char32_t upper = capital ? cp : cp - 0x20;  // à..þ lie 32 above their capitals
    if (upper == 0xD7) return cp;                     // × and ÷ are no letters
    const char base = kVowelBase[upper - 0xC0];
    if (base != 0) return static_cast<unsigned char>(base);
    return capital && cp != 0xDF ? cp + 0x20 : cp;  // Ñ → ñ, Ç → ç
  }
  return cp;
}

}  // namespace

std::u32string Fold(std::u32string_view text) {
  std::u32string out;
  for (char32_t cp : text) out.push_back(FoldOne(cp));
  return out;
}

std::u32string FoldCp437(std::string_view bytes) {
  std::u32string out;
  FoldCp437(bytes, &out);
  return out;
}

void FoldCp437(std::string_view bytes, std::u32string* out) {
  // Every byte's folded code point, worked out once: a search folds every
  // term of the table.
  static const std::array<char32_t, 256> kFolded = [] {
    std::array<char32_t, 256> folded{};
    for (size_t b = 0; b < folded.size(); ++b) {
      folded[b] = FoldOne(voca::Cp437ToUnicode(static_cast<uint8_t>(b)));
    }
    return folded;
  }();
  out->resize(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) (*out)[i] = kFolded[static_cast<uint8_t>(bytes[i])];
}

size_t EditDistance(std::u32string_view a, std::u32string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string JoinWords(const std::vector<std::string>& words, std::string_view between,
                      std::string_view last) {
  std::string joined;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += i + 1 == words.size() ? last : between;
    joined += words[i];
  }
  return joined;
}

}  // namespace vocadb
