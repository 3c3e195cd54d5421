// The names of a source's terms seen so far, each with the line it was first
// seen on, in a few bytes over the names themselves: a source of millions of
// lines is checked for repeated names without a node and a string per name.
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

  // Adds `name` (at most 65,535 bytes), seen on `line` (> 0).  Gives 0 when
  // it is new, else the line where it was first seen, which it keeps.
  // Throws std::bad_alloc when memory runs out.
  int Add(std::string_view name, int line);

 private:
  struct Slot {
    uint32_t at = 0;   // where the name is kept (see NameAt)
    int32_t line = 0;  // 0: a free slot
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
