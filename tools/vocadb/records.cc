/*
 * Cuts a text into records in one pass over its bytes, counting line ends as it goes so that each
 * record knows its first line even after quoted cells that span several.
 */
#include "records.h"

namespace vocadb {

std::vector<RawRecord> SplitRecords(std::string_view text, char delimiter, bool quoted) {
  std::vector<RawRecord> records;
  int line = 1;
  size_t pos = 0;
  while (pos < text.size()) {
    RawRecord record;
    record.line = line;
    std::string cell;
    for (;;) {
      if (quoted && pos < text.size() && text[pos] == '"' && cell.empty()) {
        // A quoted cell, then whatever stands before the next delimiter.
        for (++pos; pos < text.size(); ++pos) {
          if (text[pos] == '"') {
            // Two quotes in a row give one and the cell goes on: "a""b" becomes a"b.
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
              cell += '"';
              ++pos;
              continue;
            }
            ++pos;
            break;
          }
          if (text[pos] == '\n') ++line;
          cell += text[pos];
        }
      }
      // The text ends without a line end: the last cell is kept and `ended` stays false, so `a,`
      // gives two cells, the second empty.
      if (pos == text.size()) {
        record.cells.push_back(std::move(cell));
        break;
      }
      const char c = text[pos++];
      if (c == delimiter) {
        record.cells.push_back(std::move(cell));
        cell.clear();
      } else if (c == '\n') {
        if (!cell.empty() && cell.back() == '\r') {
          cell.pop_back();
          record.cr = true;
        }
        record.cells.push_back(std::move(cell));
        record.ended = true;
        ++line;
        break;
      } else {
        cell += c;
      }
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace vocadb
