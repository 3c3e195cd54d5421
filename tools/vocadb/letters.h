// Letter classes of code page 437 bytes, as the dictionary's Spanish text
// uses them: the ASCII letters, the accented Latin ones (á é í ó ú ñ ü ç...)
// and the Greek ones of the page.
#pragma once

namespace vocadb {

// A letter or a digit: what makes up a word.
bool IsWordByte(unsigned char b);

// A lower-case letter: a-z and the accented lower-case letters.
bool IsLowerLetter(unsigned char b);

// An upper-case letter: A-Z and the accented capitals (É, Ñ, Ü...).
bool IsUpperLetter(unsigned char b);

}  // namespace vocadb
