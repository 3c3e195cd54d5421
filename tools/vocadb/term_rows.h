// The terms of a source held for writing the table: each as the bytes its
// record will hold, with a byte for each field's length, in large blocks, so
// that a source of millions of lines takes little more memory than its text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "source.h"
#include "tablestore/dbf_writer.h"

namespace vocadb {

class TermRows {
 public:
  // Keeps `term`: each field cut, as its record would cut it, to its width
  // in the term layout; its deletion mark.
  void Add(const SourceTerm& term);
  size_t size() const { return count_; }

  // Fills *row with the next term kept, from the first on (the first call
  // after Add or Clear starts over); the row's values are the fields as
  // kept, not padded.  Called more often than size(), it asserts.
  void Next(voca::DbfRow* row);

  // Lets go of every term and of the memory they took.
  void Clear();

 private:
  std::vector<std::string> blocks_;
  size_t count_ = 0;
  size_t block_ = 0;  // where Next reads
  size_t pos_ = 0;
};

}  // namespace vocadb
