/*
 * Trims, upper-cases and compares byte strings; the trimmed views point into the caller's text,
 * which must outlive them.
 */
#include "text/text.h"

namespace voca {
namespace {

constexpr char kBlank = ' ';

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  // For "  ab " first is 2 and the last non-blank is 3, so the length is 2.
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

std::string Trim(std::string_view text) { return std::string(TrimBlanks(text)); }

std::string_view TrimRight(std::string_view text) {
  // With no non-blank character the search gives npos, and npos + 1 wraps to 0, which yields an
  // empty view.
  return text.substr(0, text.find_last_not_of(kBlank) + 1);
}

std::string UpperAZ(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace voca
