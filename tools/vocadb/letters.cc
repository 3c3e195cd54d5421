#include "letters.h"

#include "text/cp437.h"

namespace vocadb {
namespace {

// The Latin-1 and Latin Extended letters that code page 437 holds.
bool IsLatinLetter(char32_t cp) { return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7; }

}  // namespace

bool IsWordByte(unsigned char b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  const char32_t cp = voca::Cp437ToUnicode(b);
  return IsLatinLetter(cp) || (cp >= 0x391 && cp <= 0x3C9) || cp == 0xAA || cp == 0xBA;
}

bool IsLowerLetter(unsigned char b) {
  if (b >= 'a' && b <= 'z') return true;
  if (b < 0x80) return false;
  const char32_t cp = voca::Cp437ToUnicode(b);
  return (cp >= 0xDF && cp <= 0xFF && cp != 0xF7) || cp == 0x192;  // ƒ
}

bool IsUpperLetter(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return true;
  if (b < 0x80) return false;
  const char32_t cp = voca::Cp437ToUnicode(b);
  return cp >= 0xC0 && cp <= 0xDE && cp != 0xD7;
}

}  // namespace vocadb
