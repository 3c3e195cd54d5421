// The rules of the dictionary's style sheet that a machine can test, told
// as warnings about the entries of a source or a table.  Two families:
// the codes against the text (language marks, the DOS, SIG and INFO of each
// family of terms, other names of an entry) and the style of the text (the
// separator "\", labels, the start of each meaning).
#pragma once

#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "definition.h"
#include "source.h"

namespace vocadb {

// Columns of the codes in the term layout.
constexpr int kDosColumn = 3;
constexpr int kSigColumn = 4;
constexpr int kInfoColumn = 5;
constexpr int kLengColumn = 6;
static_assert(std::string_view(kTermColumns[kDosColumn].name) == "DOS");
static_assert(std::string_view(kTermColumns[kSigColumn].name) == "SIG");
static_assert(std::string_view(kTermColumns[kInfoColumn].name) == "INFO");
static_assert(std::string_view(kTermColumns[kLengColumn].name) == "LENG");
static_assert(std::string_view(kTermColumns[kFirstLanguage].name) == "LB");

// One entry as the rules read it: its texts without trailing blanks and the
// first character of each code (a blank for an empty code).
struct Entry {
  int line = 0;
  std::string_view name, purpose, purpose1;
  std::array<char, kColumns> code{};  // by column of the term layout; texts' unused
  bool Marked(int language) const { return code[kFirstLanguage + language] == '1'; }
};

// The entries by NAME, for the rules that look at the entry another names.
using EntryIndex = std::map<std::string_view, const Entry*>;

// Every warning of the chosen families (WarningFamily bits) about `terms`,
// entry by entry in their order.  The fields are code page 437 and may end
// in blanks, as a table stores them.
std::vector<Problem> EntryWarnings(const std::vector<const SourceTerm*>& terms, unsigned families);

// The rules of each family on one entry; they append to *out.
void CodeWarnings(const Entry& entry, const Definition& definition, const EntryIndex& index,
                  std::vector<Problem>* out);
void StyleWarnings(const Entry& entry, const Definition& definition, std::vector<Problem>* out);

}  // namespace vocadb
