// Text helpers of the tool: code point names, folding for search.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"

namespace vocadb {

// UTF-8 is decoded and encoded with the program's own strict codec.
using voca::DecodeUtf8;
using voca::EncodeUtf8;

// A field's value without the blanks, or the NULs of some writers, that pad
// it.
std::string_view Unpadded(std::string_view value);

// A code page 437 text (a field of the table) as UTF-8, without the blanks
// around it.
std::string TrimmedUtf8(std::string_view cp437);

// "U+00DA" for messages.
std::string CodePointName(char32_t cp);

// Folds case and accents for a search as a Spanish reader reads: letters
// become lower case and vowels lose their accents and diaeresis (á Á à ä â →
// a, ü Ü → u), but ñ stays ñ (Ñ → ñ), as ç stays ç; everything else stays.
std::u32string Fold(std::u32string_view text);

// Upper case as Spanish writes it: a-z, and the letters with an accent, a
// tilde or a diaeresis keep it (á → Á, ñ → Ñ, ü → Ü, ç → Ç); everything else
// stays.  The tool's searches use it; the program's screens change a to z
// only.
std::u32string UpperSpanish(std::u32string_view text);

// A code page 437 text folded as above.
std::u32string FoldCp437(std::string_view bytes);
// The same into *out, whose room is reused.
void FoldCp437(std::string_view bytes, std::u32string* out);

// The words one after another, `between` between two of them and `last`
// before the last: ({"a", "b", "c"}, ", ", " o ") gives "a, b o c".
std::string JoinWords(const std::vector<std::string>& words, std::string_view between,
                      std::string_view last);

// The edit distance (insertions, deletions, substitutions) between two texts.
size_t EditDistance(std::u32string_view a, std::u32string_view b);

}  // namespace vocadb
