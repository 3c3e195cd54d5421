// A card's two definition lines as its reader reads them: which backslashes
// separate meanings and which belong to a DOS path or a C escape, and the
// meanings between the separators.
//
// A backslash is an escape when it stands in quotes ('\n', "\0").  It is a
// separator when it has blanks (or the edge of the line) on both sides, when
// it opens a line, when a lower-case letter, a closing parenthesis, a quote
// or a comma touches it, or when the word after it holds a lower-case letter
// or ends in a colon (a label, "\C:"); it belongs to a path after a drive
// letter ("C:\") and between names in capitals ("\DOS\COMMAND.COM").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vocadb {

enum class Slash { kSeparator, kPath, kEscape };

struct SlashAt {
  int line = 0;   // 0 for PURPOSE, 1 for PURPOSE1
  size_t at = 0;  // its byte in that line
  Slash kind = Slash::kSeparator;
  bool blank_before = false;  // a blank or the start of the line before it
  bool blank_after = false;   // a blank or the end of the line after it
};

// The text from one separator (or the start) to the next (or the end).
struct Meaning {
  int line = 0;      // where its first word stands
  size_t at = 0;     // that word's first byte in its line
  std::string text;  // its words; across the line break, both lines' words joined by a blank
  std::string first_line_words;  // across the line break: the words it has in line 1
  bool across = false;           // it begins in line 1 and goes on in line 2
  bool after_separator = false;
};

struct Definition {
  std::string_view lines[2];  // the two lines without their trailing blanks
  std::vector<SlashAt> slashes;
  std::vector<Meaning> meanings;  // empty ones too, where two separators meet
  bool HasSeparators() const;
};

// Reads PURPOSE and PURPOSE1 (code page 437); both must outlive the result.
Definition ReadDefinition(std::string_view purpose, std::string_view purpose1);

// The word that touches byte `at` of `line` on the left (up to the previous
// blank) and on the right (up to the next blank or backslash).
std::string_view WordBefore(std::string_view line, size_t at);
std::string_view WordAfter(std::string_view line, size_t at);

}  // namespace vocadb
