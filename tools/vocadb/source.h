// The dictionary's source: a UTF-8 text with a header line and one term a
// line, the twelve columns of the term table separated by tabs; or the same
// columns as a spreadsheet saves them as CSV (commas or semicolons, fields in
// double quotes where needed, a quote inside one doubled).  A tab-separated
// source whose header is quoted is read with the same quoting.  A UTF-8
// byte-order mark before the header is skipped.  A last column BORRADO,
// when the header has it, holds "*" for a record marked as deleted.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"
#include "termtable/term_layout.h"
#include "vocadb.h"

namespace vocadb {

// The columns are the term table's fields, in the order of its layout.
using TermColumn = voca::TermField;
constexpr int kColumns = voca::kTermFieldCount;
inline constexpr const std::array<TermColumn, kColumns>& kTermColumns = voca::kTermLayout;
constexpr int kFirstLanguage = voca::kTermFirstLanguage;  // LB .. LP
constexpr const char* kDeletedColumn = "BORRADO";

// The header line that a source begins with, without its line end.
std::string SourceHeader();

struct SourceTerm {
  int line = 0;
  std::array<std::string, kColumns> fields;  // code page 437 bytes
  bool deleted = false;
};

struct Problem {
  int line = 0;
  std::string field;  // empty for a problem of the whole line
  std::string message;
  bool warning = false;  // told, but the source is still sound
};

// Bounds that keep a hostile source from taking the machine: a line longer
// than any term's is a problem and is not split, and only the first problems
// are kept (the others are counted).
constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxProblemsListed = 100;

struct Source {
  size_t terms = 0;  // the lines that could be split into fields
  std::vector<Problem>
      problems;  // in line order, then the entries' warnings: the first kMaxProblemsListed
  size_t unlisted_errors = 0;  // found after those
  size_t unlisted_warnings = 0;
  bool has_deleted_column = false;
  size_t Errors() const;  // listed and unlisted
  size_t Warnings() const;
  size_t Unlisted() const { return unlisted_errors + unlisted_warnings; }
  // Lists `p`, or only counts it once kMaxProblemsListed are listed.
  void Add(Problem p);
};

struct SourceOptions {
  // Duplicates, lower case in NAME, an empty NAME and codes that light no
  // mark are what the program shows without harm: warnings, not problems.
  bool tolerant = false;
  unsigned warnings = kAllWarnings;  // the families looked for
};

class TermStore;

// Reads a source from `in` and checks every rule: the header, twelve columns
// a line, UTF-8 with a code page 437 form for every character, widths,
// codes, upper case and uniqueness of NAME, no blanks at the end of a field
// (they would be lost in the table), LF line ends and a last line end in a
// tab-separated source.  The rules of the style sheet on the entries that
// pass those (entry_rules.h) are warnings, listed after the other problems.
// Every line that can be split into fields is kept in *terms, in line
// order; of the source itself no more than the line at hand is held.  False,
// with errno set, when the source cannot be read to its end; *source then
// holds what came before.
bool ReadSource(InputFile* in, SourceOptions options, Source* source, TermStore* terms);

}  // namespace vocadb
