// Small helpers for the program's byte strings, as DOS treats them: a blank
// is the space character only, and only the letters a to z have cases.
#pragma once

#include <string>
#include <string_view>

namespace voca {

// `text` without its leading and trailing blanks; other white space stays.
std::string_view TrimBlanks(std::string_view text);
std::string Trim(std::string_view text);

// `text` without its trailing blanks.
std::string_view TrimRight(std::string_view text);

// Upper-cases the letters a to z only: a character, a key code or a text.
template <typename C>
constexpr C AsciiUpper(C c) {
  return c >= 'a' && c <= 'z' ? static_cast<C>(c - 'a' + 'A') : c;
}
std::string UpperAZ(std::string text);

// Whether two names are equal once their letters a to z are upper-cased, as
// DOS compares file and field names.
bool EqualNoCase(std::string_view a, std::string_view b);

// Whether `text` is at least as long as `prefix` and begins with it.
bool BeginsWith(std::string_view text, std::string_view prefix);

}  // namespace voca
