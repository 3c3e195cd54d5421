// The five language marks of an entry against its text: an entry marked for
// a language should name it, so a reader of the card sees why; and an entry
// that names a language should carry its mark, so a reader of that language
// finds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vocadb {

struct LanguageMark {
  const char* field;  // LB, LCO, LC, LD, LP
  const char* name;   // Basic, Cobol, C, Dbase, Pascal
};

constexpr int kLanguages = 5;

// The marks in the order of the card's grid: Basic, Cobol, C, Dbase, Pascal.
const LanguageMark& Language(int index);

// The marks whose field's first character is "1" but whose language's name
// stands as a whole word in none of `texts` (code page 437).  The names are
// matched without regard to case, except "C", which must be the capital
// letter standing alone ("C:", "(C)", "en C").  Letters and digits make up
// words.
std::vector<LanguageMark> UnnamedLanguages(const std::vector<std::string_view>& texts,
                                           const std::vector<std::string_view>& codes);

// Whether `word` (ASCII) stands as a whole word in the code page 437 `text`.
bool HasWord(std::string_view text, std::string_view word, bool ignore_case);

struct LanguageWord {
  int language = 0;  // index in the grid's order
  size_t begin = 0, end = 0;
};

// The languages' names that stand as whole words in `text`, in the order
// in which they stand, matched as UnnamedLanguages matches them.
std::vector<LanguageWord> LanguageWords(std::string_view text);

// The languages (indices in the grid's order) that an entry's NAME, PURPOSE
// and PURPOSE1 name as languages.  Not counted: what stands in a reference
// "(ver X)", the expansion before the first colon of a sigla's PURPOSE
// ("Basic Input Output System:"), and a "C" that is a drive ("C:\", "A:, C:",
// "disco C"), a key or an option ("CTRL+C", "/C", "^C") or a name in an
// example, after a word in capitals ("GIVING C", "A, B, C").  "C:" followed
// by a blank is the label of the language.
std::vector<int> NamedLanguages(std::string_view name, std::string_view purpose,
                                std::string_view purpose1, bool sigla);

}  // namespace vocadb
