#include "definition.h"

#include <cstring>

#include "letters.h"
#include "text/text.h"

namespace vocadb {
namespace {

bool IsQuote(char c) { return c == '\'' || c == '"'; }

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool HasLower(std::string_view text) {
  for (char c : text) {
    if (IsLowerLetter(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// The length of the C escape that the backslash at `at` opens, counted from
// the backslash, when it stands in quotes; 0 when it is no escape.
size_t EscapeLength(std::string_view line, size_t at) {
  if (at + 1 >= line.size()) return 0;
  const char c = line[at + 1];
  size_t length = 0;
  if (c == 'x') {
    length = 2;
    while (at + length < line.size() && IsHexDigit(line[at + length])) ++length;
    if (length == 2) return 0;
  } else if (std::strchr("ntrabfv0'\"\\?", c) != nullptr) {
    length = 2;
  } else {
    return 0;
  }
  const bool quote_before = at > 0 && IsQuote(line[at - 1]);
  const bool quote_after = at + length < line.size() && IsQuote(line[at + length]);
  return quote_before || quote_after ? length : 0;
}

// Whether the two bytes before `at` are a drive letter and its colon ("C:").
bool DriveBefore(std::string_view line, size_t at) {
  if (at < 2 || line[at - 1] != ':') return false;
  const auto letter = static_cast<unsigned char>(line[at - 2]);
  const bool alone = at == 2 || !IsWordByte(static_cast<unsigned char>(line[at - 3]));
  return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) && alone;
}

// What the backslash at `at` is, given what touches it.
Slash Classify(std::string_view line, size_t at, bool blank_before, bool blank_after) {
  if (blank_before && blank_after) return Slash::kSeparator;
  if (at == 0) return Slash::kSeparator;
  const char before = line[at - 1];
  if (IsLowerLetter(static_cast<unsigned char>(before)) || before == ')' || before == '"' ||
      before == ',') {
    return Slash::kSeparator;
  }
  if (DriveBefore(line, at)) return Slash::kPath;
  const std::string_view after = WordAfter(line, at);
  if (!after.empty() && (HasLower(after) || after.back() == ':')) return Slash::kSeparator;
  if (blank_after) {
    // "C:\DOS\ " ends a path; any other word glued before a lone backslash
    // is a meaning's end.
    const std::string_view word = WordBefore(line, at);
    return word.find('\\') != std::string_view::npos || word.find(':') != std::string_view::npos
               ? Slash::kPath
               : Slash::kSeparator;
  }
  return Slash::kPath;
}

void ReadSlashes(int index, std::string_view line, std::vector<SlashAt>* out) {
  for (size_t at = 0; at < line.size(); ++at) {
    if (line[at] != '\\') continue;
    SlashAt slash;
    slash.line = index;
    slash.at = at;
    slash.blank_before = at == 0 || line[at - 1] == ' ';
    slash.blank_after = at + 1 == line.size() || line[at + 1] == ' ';
    if (const size_t escape = EscapeLength(line, at); escape > 0) {
      slash.kind = Slash::kEscape;
      out->push_back(slash);
      at += escape - 1;
      continue;
    }
    slash.kind = Classify(line, at, slash.blank_before, slash.blank_after);
    out->push_back(slash);
  }
}

// Appends the words of line[from, to) to *meaning, noting where they begin.
void AddPart(const Definition& d, int index, size_t from, size_t to, Meaning* meaning) {
  const std::string_view part = voca::TrimBlanks(d.lines[index].substr(from, to - from));
  if (part.empty()) return;
  if (meaning->text.empty()) {
    meaning->line = index;
    meaning->at = static_cast<size_t>(part.data() - d.lines[index].data());
  } else {
    meaning->first_line_words = meaning->text;
    meaning->across = true;
    meaning->text += ' ';
  }
  meaning->text += part;
}

}  // namespace

bool Definition::HasSeparators() const {
  for (const SlashAt& s : slashes) {
    if (s.kind == Slash::kSeparator) return true;
  }
  return false;
}

std::string_view WordBefore(std::string_view line, size_t at) {
  size_t from = at;
  while (from > 0 && line[from - 1] != ' ') --from;
  return line.substr(from, at - from);
}

std::string_view WordAfter(std::string_view line, size_t at) {
  size_t to = at + 1;
  while (to < line.size() && line[to] != ' ' && line[to] != '\\') ++to;
  return line.substr(at + 1, to - at - 1);
}

Definition ReadDefinition(std::string_view purpose, std::string_view purpose1) {
  Definition d;
  d.lines[0] = voca::TrimRight(purpose);
  d.lines[1] = voca::TrimRight(purpose1);
  ReadSlashes(0, d.lines[0], &d.slashes);
  ReadSlashes(1, d.lines[1], &d.slashes);

  Meaning meaning;
  int line = 0;
  size_t from = 0;
  const auto close = [&](int to_line, size_t to) {
    for (; line < to_line; ++line, from = 0) AddPart(d, line, from, d.lines[line].size(), &meaning);
    AddPart(d, line, from, to, &meaning);
    d.meanings.push_back(std::move(meaning));
    meaning = Meaning();
  };
  for (const SlashAt& s : d.slashes) {
    if (s.kind != Slash::kSeparator) continue;
    close(s.line, s.at);
    meaning.after_separator = true;
    line = s.line;
    from = s.at + 1;
  }
  close(1, d.lines[1].size());
  return d;
}

}  // namespace vocadb
