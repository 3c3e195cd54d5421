/*
 * Finds the language marks of an entry that its texts do not explain. UnnamedLanguages walks
 * kMarks and the codes side by side and, for each mark that is set, asks HasWord whether some text
 * names the language. HasWord relies on IsWordByte to tell a whole word from a part of a longer
 * one.
 */
#include "languages.h"

#include <array>

#include "console/cp437.h"

namespace vocadb {
namespace {

constexpr std::array<LanguageMark, 5> kMarks = {
    {{"LB", "Basic"}, {"LCO", "Cobol"}, {"LC", "C"}, {"LD", "Dbase"}, {"LP", "Pascal"}}};

// Letters and digits of code page 437, accented and Greek letters included.
bool IsWordByte(unsigned char b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  const char32_t cp = voca::Cp437ToUnicode(b);
  return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x391 && cp <= 0x3C9) ||
         cp == 0xAA || cp == 0xBA;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool HasWord(std::string_view text, std::string_view word, bool ignore_case) {
  // A hit inside a longer word does not end the search: in "CC C" the first two fail on a
  // neighbouring letter and the one at 3 counts.
  for (size_t at = 0; at + word.size() <= text.size(); ++at) {
    bool same = true;
    for (size_t k = 0; k < word.size() && same; ++k) {
      same = ignore_case ? Lower(text[at + k]) == Lower(word[k]) : text[at + k] == word[k];
    }
    if (!same) continue;
    const bool starts = at == 0 || !IsWordByte(static_cast<unsigned char>(text[at - 1]));
    const size_t end = at + word.size();
    const bool ends = end == text.size() || !IsWordByte(static_cast<unsigned char>(text[end]));
    if (starts && ends) return true;
  }
  return false;
}

std::vector<LanguageMark> UnnamedLanguages(const std::vector<std::string_view>& texts,
                                           const std::vector<std::string_view>& codes) {
  std::vector<LanguageMark> unnamed;
  // codes[i] belongs to kMarks[i], so the caller must pass the codes in the order of kMarks; codes
  // missing at the end count as not set.
  for (size_t i = 0; i < kMarks.size() && i < codes.size(); ++i) {
    if (codes[i].empty() || codes[i][0] != '1') continue;
    const std::string_view name = kMarks[i].name;
    const bool ignore_case = name != "C";
    bool named = false;
    for (std::string_view text : texts) named = named || HasWord(text, name, ignore_case);
    if (!named) unnamed.push_back(kMarks[i]);
  }
  return unnamed;
}

}  // namespace vocadb
