// The terms of a source kept while it is read, for the rules that look at
// all of them and for writing the table: each as its line, its marks and its
// fields' bytes, one after another in large blocks, so that a source of
// millions of lines takes little more memory than its own text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source.h"

namespace vocadb {

class TermStore {
 public:
  // A term as the store gives it back; the fields view the store's bytes
  // until the next Add or Clear.
  struct Term {
    int line = 0;
    bool deleted = false;
    bool sound = false;  // it met every rule of the source
    std::array<std::string_view, kColumns> fields;
  };

  // Keeps `term` (not yet sound) and gives where it is kept.  Throws
  // std::bad_alloc when memory runs out or the store would pass 4 GiB.
  uint32_t Add(const SourceTerm& term);
  // Marks the term kept at `at` as sound.
  void MarkSound(uint32_t at);

  size_t size() const { return count_; }
  // Where the first term is kept; End() when there is none.
  uint32_t Begin() const { return 0; }
  uint32_t End() const;
  // Reads the term kept at `at` into *term and gives where the next one is
  // kept (End() after the last).
  uint32_t Read(uint32_t at, Term* term) const;

  // Lets go of every term and of the memory they took.
  void Clear();

 private:
  std::vector<std::string> blocks_;
  size_t count_ = 0;
};

}  // namespace vocadb
