// The dictionary's source: a UTF-8 text with a header line and one term a
// line, the twelve columns of the term table separated by tabs.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vocadb {

struct TermColumn {
  const char* name;
  int width;           // in code page 437 characters
  const char* values;  // for a code: the values it may hold besides blank
};

constexpr int kColumns = 12;
constexpr std::array<TermColumn, kColumns> kTermColumns = {{
    {"NAME", 18, nullptr},
    {"PURPOSE", 42, nullptr},
    {"PURPOSE1", 42, nullptr},
    {"DOS", 1, "123"},
    {"SIG", 1, "12345"},
    {"INFO", 1, "012"},
    {"LENG", 1, "1"},
    {"LB", 1, "1"},
    {"LCO", 1, "1"},
    {"LC", 1, "1"},
    {"LD", 1, "1"},
    {"LP", 1, "1"},
}};

// The header line that a source begins with, without its line end.
std::string SourceHeader();

struct SourceTerm {
  int line = 0;
  std::array<std::string, kColumns> fields;  // code page 437 bytes
};

struct Problem {
  int line = 0;
  std::string field;  // empty for a problem of the whole line
  std::string message;
};

// Bounds that keep a hostile source from taking the machine: a line longer
// than any term's is a problem and is not split, and only the first problems
// are kept (the others are counted).
constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxProblemsListed = 100;

struct Source {
  std::vector<SourceTerm> terms;  // every line that could be split into fields
  std::vector<Problem> problems;  // in line order, the first kMaxProblemsListed
  size_t unlisted_problems = 0;   // found after those
};

// Reads a source and checks every rule: the header, twelve columns a line,
// UTF-8 with a code page 437 form for every character, widths, codes, upper
// case and uniqueness of NAME, no blanks at the end of a field (they would
// be lost in the table), LF line ends and a last line end.
Source ReadSource(std::string_view bytes);

}  // namespace vocadb
