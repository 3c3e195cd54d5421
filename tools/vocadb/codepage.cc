#include "codepage.h"

#include <cctype>

#include "text.h"
#include "text/cp437.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace vocadb {
namespace {

// Bytes 0x80..0xFF of code page 850 as Unicode.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes 0x80..0xFF of Windows code page 1252; 0 where the page has no character.
constexpr char16_t kCp1252[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

constexpr char32_t kReplacementChar = 0xFFFD;

// Drops blanks, hyphens and underscores anywhere in the name and raises the rest to capitals, so
// that "windows-1252" and "Windows_1252" both compare as WINDOWS1252.
std::string Normalized(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-' || c == '_') continue;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

const char* PageName(Page page) {
  switch (page) {
    case Page::kCp437:
      return "CP437";
    case Page::kCp850:
      return "CP850";
    case Page::kCp1252:
      return "CP1252";
    case Page::kLatin1:
      return "ISO-8859-1";
    case Page::kUtf8:
      return "UTF-8";
    case Page::kUnknown:
      break;
  }
  return "desconocida";
}

std::string SourcePageNames(std::string_view between, std::string_view last) {
  std::vector<std::string> names;
  for (Page page : kSourcePages) names.emplace_back(PageName(page));
  return JoinWords(names, between, last);
}

Page ParsePageName(std::string_view name) {
  const std::string n = Normalized(name);
  if (n == "437" || n == "CP437" || n == "IBM437" || n == "OEM") return Page::kCp437;
  if (n == "850" || n == "CP850" || n == "IBM850") return Page::kCp850;
  if (n == "1252" || n == "CP1252" || n == "WINDOWS1252" || n == "ANSI1252") return Page::kCp1252;
  if (n == "ISO88591" || n == "88591" || n == "LATIN1" || n == "ISO885915" || n == "L1") {
    // ISO-8859-15 is not taken for ISO-8859-1, as the two differ in a few characters, such as the
    // euro sign.
    return n == "ISO885915" ? Page::kUnknown : Page::kLatin1;
  }
  if (n == "UTF8" || n == "65001") return Page::kUtf8;
  return Page::kUnknown;
}

Page PageOfMark(uint8_t mark) {
  switch (mark) {
    case 0x00:
    case 0x01:
      return Page::kCp437;
    case 0x02:
      return Page::kCp850;
    case 0x03:
      return Page::kCp1252;
    case 0x57:
      return Page::kLatin1;
    default:
      return Page::kUnknown;
  }
}

bool LooksUtf8(std::string_view bytes) {
  Utf8Look look;
  look.Add(bytes);
  return look.LooksUtf8();
}

void Utf8Look::Add(std::string_view piece) {
  if (broken_) return;
  bool high = false;
  for (unsigned char c : piece) high = high || c >= 0x80;
  // A piece of plain ASCII is valid UTF-8 and has nothing to decode.
  if (!high) return;
  multi_byte_ = true;
  broken_ = !DecodeUtf8(piece, &points_);
}

std::u32string DecodePage(Page page, std::string_view bytes) {
  std::u32string out;
  if (page == Page::kUtf8) {
    // Valid stretches decode as they are; a broken byte gives U+FFFD.
    for (size_t i = 0; i < bytes.size();) out += voca::NextCodePoint(bytes, &i);
    return out;
  }
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += c;
    } else if (page == Page::kCp850) {
      out += kCp850[c - 0x80];
    } else if (page == Page::kCp1252) {
      out += kCp1252[c - 0x80] != 0 ? char32_t{kCp1252[c - 0x80]} : kReplacementChar;
    } else if (page == Page::kLatin1) {
      out += c;
    } else {
      out += voca::Cp437ToUnicode(c);
    }
  }
  return out;
}

std::string EncodeCp437(std::u32string_view text, std::vector<Replacement>* replaced) {
  std::string out;
  for (char32_t cp : text) {
    const int byte = cp < 0x20 ? static_cast<int>(cp) : voca::UnicodeToCp437(cp);
    if (byte >= 0) {
      out += static_cast<char>(byte);
      continue;
    }
    const std::string_view ascii = voca::AsciiTransliteration(cp);
    const std::string to = ascii.empty() ? "?" : std::string(ascii);
    out += to;
    replaced->push_back({cp, to});
  }
  return out;
}

}  // namespace vocadb
