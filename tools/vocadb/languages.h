// The five language marks of an entry against its text: an entry marked for
// a language should name it, so a reader of the card sees why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vocadb {

struct LanguageMark {
  const char* field;  // LB, LCO, LC, LD, LP
  const char* name;   // Basic, Cobol, C, Dbase, Pascal
};

// The marks whose field's first character is "1" but whose language's name
// stands as a whole word in none of `texts` (code page 437).  The names are
// matched without regard to case, except "C", which must be the capital
// letter standing alone ("C:", "(C)", "en C").  Letters and digits make up
// words.
std::vector<LanguageMark> UnnamedLanguages(const std::vector<std::string_view>& texts,
                                           const std::vector<std::string_view>& codes);

// Whether `word` (ASCII) stands as a whole word in the code page 437 `text`.
bool HasWord(std::string_view text, std::string_view word, bool ignore_case);

}  // namespace vocadb
