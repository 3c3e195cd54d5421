#include "entry_rules.h"

#include "text/text.h"

namespace vocadb {

Entry EntryOf(int line, const std::array<std::string_view, kColumns>& fields) {
  Entry e;
  e.line = line;
  e.name = voca::TrimRight(fields[0]);
  e.purpose = voca::TrimRight(fields[1]);
  e.purpose1 = voca::TrimRight(fields[2]);
  for (int i = 3; i < kColumns; ++i) {
    const std::string_view code = fields[static_cast<size_t>(i)];
    e.code[static_cast<size_t>(i)] = code.empty() ? ' ' : code[0];
  }
  return e;
}

void EntryWarnings(const Entry& entry, const EntryIndex& index, unsigned families,
                   std::vector<Problem>* out) {
  const Definition definition = ReadDefinition(entry.purpose, entry.purpose1);
  if (families & kCodeWarnings) CodeWarnings(entry, definition, index, out);
  if (families & kStyleWarnings) StyleWarnings(entry, definition, out);
}

}  // namespace vocadb
