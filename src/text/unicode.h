// Unicode text at the edges of the program: ASCII stand-ins for the
// characters of Latin scripts and typography, and text written in the
// character set of the user's locale.
#pragma once

#include <string>
#include <string_view>

namespace voca {

// How ASCII writes a character that it lacks: a letter without its accent
// (á → a, Ñ → N, ß → ss, Œ → OE), typographic marks as their plain forms
// (“ ” « » → ", ‘ ’ → ', — – → -, … → ..., € → EUR, ™ → TM, ¿ → ?, ¡ → !),
// a no-break space as a blank; "" when there is no such form.
std::string_view AsciiTransliteration(char32_t cp);

// UTF-8 text in the character set of the locale's LC_CTYPE as the program
// set it: unchanged in a UTF-8 locale; elsewhere each character as the
// locale's own bytes, else its ASCII transliteration, else '?'.  Bytes that
// are not UTF-8 pass as they are: they are already the locale's (a file
// name typed by the user, a message of the system).
std::string ToLocaleCharset(std::string_view utf8);

// Text typed in an 8-bit locale (ISO-8859-1 ...) as code points; false in a
// UTF-8 or ASCII locale, or for bytes the locale does not define.
bool DecodeLocaleCharset(std::string_view text, std::u32string* out);

}  // namespace voca
