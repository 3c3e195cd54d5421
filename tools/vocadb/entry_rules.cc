#include "entry_rules.h"

#include "text/text.h"

namespace vocadb {

std::vector<Problem> EntryWarnings(const std::vector<const SourceTerm*>& terms, unsigned families) {
  std::vector<Entry> entries;
  entries.reserve(terms.size());
  for (const SourceTerm* term : terms) {
    Entry e;
    e.line = term->line;
    e.name = voca::TrimRight(term->fields[0]);
    e.purpose = voca::TrimRight(term->fields[1]);
    e.purpose1 = voca::TrimRight(term->fields[2]);
    for (int i = 3; i < kColumns; ++i) {
      const std::string& code = term->fields[static_cast<size_t>(i)];
      e.code[static_cast<size_t>(i)] = code.empty() ? ' ' : code[0];
    }
    entries.push_back(e);
  }
  EntryIndex index;
  for (const Entry& e : entries) index.emplace(e.name, &e);

  std::vector<Problem> warnings;
  for (const Entry& e : entries) {
    const Definition definition = ReadDefinition(e.purpose, e.purpose1);
    if (families & kCodeWarnings) CodeWarnings(e, definition, index, &warnings);
    if (families & kStyleWarnings) StyleWarnings(e, definition, &warnings);
  }
  return warnings;
}

}  // namespace vocadb
