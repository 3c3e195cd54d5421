// Names seen so far, each with a number given with the first of its kind
// (where that term is kept, a record number), in a few bytes over the names
// themselves: a source or a table of millions of terms is checked for
// repeated names without a node and a string per name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vocadb {

class NameSet {
 public:
  NameSet();

  // Adds `name` (at most 65,535 bytes) with `value` (not 0).  Gives 0 when
  // it is new, else the value it was first added with, which it keeps.
  // Throws std::bad_alloc when memory runs out.
  uint32_t Add(std::string_view name, uint32_t value);

  // The value `name` was first added with; 0 when it never was.
  uint32_t Find(std::string_view name) const;

 private:
  struct Slot {
    uint32_t at = 0;     // where the name is kept (see NameAt)
    uint32_t value = 0;  // 0: a free slot
  };
  std::string_view NameAt(uint32_t at) const;
  uint32_t Keep(std::string_view name);
  size_t SlotOf(std::string_view name) const;
  void Grow();

  // The names one after another, each after its length in two bytes, in
  // blocks that are never moved once filled.
  std::vector<std::string> blocks_;
  std::vector<Slot> slots_;  // open addressing, linear probing
  size_t count_ = 0;
};

}  // namespace vocadb
