// Splitting a delimited text into records of cells, a record at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"

namespace vocadb {

struct RawRecord {
  int line = 0;                    // where the record begins, 1-based
  std::vector<std::string> cells;  // as written, quotes removed; see RecordReader
  size_t bytes = 0;                // its cells and delimiters, quotes and line end left out
  bool cr = false;                 // the record ended in CR LF
  bool ended = false;              // a line end follows the record
};

// Reads the records of a text from an input file, keeping no more than the
// record at hand.
class RecordReader {
 public:
  // `keep` bounds what a record holds: the cells that begin within its
  // first `keep` bytes, cut there; `bytes` still counts all of it.
  RecordReader(InputFile* in, size_t keep);

  // Takes `prefix` off the start of the text when the text begins with it.
  void SkipPrefix(std::string_view prefix);
  // The rest of the text up to its first line end (all of it when there is
  // none), without taking it.
  std::string_view FirstLine();
  // Whether the text has no bytes left.
  bool AtEnd();

  // How the records are split: at `delimiter` and line ends.  With
  // `quoted`, a cell that begins with a double quote runs to the next lone
  // quote ("" stands for one quote inside it), delimiters and line ends
  // included.
  void SetLayout(char delimiter, bool quoted);

  // The next record; false at the end of the text, or when it cannot be
  // read (then error() is the errno).
  bool Next(RawRecord* record);
  // Reads the rest of the text without splitting it, so that a read error
  // after the last record wanted is still told; false on one.
  bool Drain();

  int error() const { return error_; }

 private:
  // The next byte, or -1 at the end (or on an error).
  int Peek() {
    return pos_ < data_.size() || Fill(false) ? static_cast<unsigned char>(data_[pos_]) : -1;
  }
  int Get() {
    const int c = Peek();
    if (c >= 0) ++pos_;
    return c;
  }
  // Reads the next block, after the bytes not yet taken (all of them, with
  // `keep_taken`); false at the end or on an error.
  bool Fill(bool keep_taken);

  InputFile* in_;
  size_t keep_;
  std::string data_;
  size_t pos_ = 0;
  bool end_ = false;
  int error_ = 0;
  int line_ = 1;
  char delimiter_ = '\t';
  bool quoted_ = false;
};

}  // namespace vocadb
