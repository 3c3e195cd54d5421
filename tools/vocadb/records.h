// Splitting a delimited text into records of cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vocadb {

struct RawRecord {
  int line = 0;                    // where the record begins, 1-based
  std::vector<std::string> cells;  // as written, quotes removed
  bool cr = false;                 // the record ended in CR LF
  bool ended = false;              // a line end follows the record
};

// Splits `text` at `delimiter` and line ends.  With `quoted`, a cell that
// begins with a double quote runs to the next lone quote ("" stands for one
// quote inside it), delimiters and line ends included.
std::vector<RawRecord> SplitRecords(std::string_view text, char delimiter, bool quoted);

}  // namespace vocadb
