// The rules of the dictionary's style sheet that a machine can test, told
// as warnings about the entries of a source or a table.  Two families:
// the codes against the text (language marks, the DOS, SIG and INFO of each
// family of terms, other names of an entry) and the style of the text (the
// separator "\", labels, the start of each meaning).
#pragma once

#include <array>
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

// The entries by NAME, for the rules that look at the entry another names:
// the first entry of each NAME among those the rules look at.  Whoever
// holds the entries gives it, so that they need not all be Entries at once.
class EntryIndex {
 public:
  // Fills *entry with the entry named `name`, valid until the next call;
  // false when there is none.
  virtual bool Find(std::string_view name, Entry* entry) const = 0;

 protected:
  ~EntryIndex() = default;
};

// The entry of one term's fields, code page 437; they may end in blanks, as
// a table stores them.
Entry EntryOf(int line, const std::array<std::string_view, kColumns>& fields);

// Every warning of the chosen families (WarningFamily bits) about `entry`,
// appended to *out.  Called for each entry in their order, the warnings
// come entry by entry.
void EntryWarnings(const Entry& entry, const EntryIndex& index, unsigned families,
                   std::vector<Problem>* out);

// The rules of each family on one entry; they append to *out.
void CodeWarnings(const Entry& entry, const Definition& definition, const EntryIndex& index,
                  std::vector<Problem>* out);
void StyleWarnings(const Entry& entry, const Definition& definition, std::vector<Problem>* out);

}  // namespace vocadb
