#include "text/unicode.h"

#include <climits>
#include <cstdlib>
#include <cwchar>

#include "text/utf8.h"

namespace voca {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// U+00C0..U+00FF without their accents; "" where no letter stands for it.
constexpr std::string_view kLatin1Letters[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",   // C0
    "D", "N", "O", "O", "O", "O", "O",  "x", "O", "U", "U", "U", "U", "Y", "TH", "ss",  // D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // E0
    "d", "n", "o", "o", "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y",   // F0
};

struct StandIn {
  char32_t cp;
  std::string_view ascii;
};

// The other characters that Spanish and its neighbours write, and the marks
// of typography that word processors put in.
constexpr StandIn kStandIns[] = {
    {0x00A0, " "},   {0x00A1, "!"},    {0x00A2, "c"},  {0x00A3, "L"},   {0x00A9, "(c)"},
    {0x00AA, "a"},   {0x00AB, "\""},   {0x00AD, "-"},  {0x00AE, "(R)"}, {0x00B0, "o"},
    {0x00B4, "'"},   {0x00B7, "."},    {0x00BA, "o"},  {0x00BB, "\""},  {0x00BF, "?"},
    {0x0131, "i"},   {0x0152, "OE"},   {0x0153, "oe"}, {0x0160, "S"},   {0x0161, "s"},
    {0x0178, "Y"},   {0x017D, "Z"},    {0x017E, "z"},  {0x0192, "f"},   {0x02C6, "^"},
    {0x02DC, "~"},   {0x2010, "-"},    {0x2011, "-"},  {0x2012, "-"},   {0x2013, "-"},
    {0x2014, "-"},   {0x2015, "-"},    {0x2018, "'"},  {0x2019, "'"},   {0x201A, "'"},
    {0x201C, "\""},  {0x201D, "\""},   {0x201E, "\""}, {0x2020, "+"},   {0x2022, "*"},
    {0x2026, "..."}, {0x2030, "o/oo"}, {0x2039, "<"},  {0x203A, ">"},   {0x20AC, "EUR"},
    {0x2122, "TM"},  {0x2212, "-"},
};

// Whether the locale writes characters as UTF-8: é as C3 A9.
bool LocaleIsUtf8() {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(0xE9), &state);
  return n == 2 && std::string_view(bytes, 2) == "\xC3\xA9";
}

}  // namespace

std::string_view AsciiTransliteration(char32_t cp) {
  if (cp < 0x80) return {};
  if (cp >= 0xC0 && cp <= 0xFF) return kLatin1Letters[cp - 0xC0];
  for (const StandIn& s : kStandIns) {
    if (s.cp == cp) return s.ascii;
  }
  return {};
}

std::string ToLocaleCharset(std::string_view utf8) {
  if (LocaleIsUtf8()) return std::string(utf8);
  std::string out;
  char bytes[MB_LEN_MAX];
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t cp = NextCodePoint(utf8, &i);
    if (cp == kReplacement && i == start + 1 && static_cast<unsigned char>(utf8[start]) >= 0x80) {
      out += utf8[start];
      continue;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    std::mbstate_t state{};
    const size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state);
    if (n != static_cast<size_t>(-1)) {
      out.append(bytes, n);
      continue;
    }
    const std::string_view ascii = AsciiTransliteration(cp);
    out += ascii.empty() ? std::string_view("?") : ascii;
  }
  return out;
}

bool DecodeLocaleCharset(std::string_view text, std::u32string* out) {
  if (LocaleIsUtf8() || MB_CUR_MAX != 1) return false;
  out->clear();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out->push_back(byte);
      continue;
    }
    const wint_t wide = std::btowc(byte);
    if (wide == WEOF) return false;
    out->push_back(static_cast<char32_t>(wide));
  }
  return true;
}

}  // namespace voca
