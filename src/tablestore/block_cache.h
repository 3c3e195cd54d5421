// Blocks of bytes of one size kept by number (an index's page number, a
// table's record number) once read, up to a fixed count of them; when full,
// the clock algorithm gives up one that was not used lately.  The memory
// grows with the blocks kept, never with the numbers asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace voca {

class BlockCache {
 public:
  // Blocks of `block_bytes`, `most` of them at most (both at least 1).
  // Nothing is set aside before the first block is added.
  BlockCache(size_t block_bytes, uint32_t most);
  ~BlockCache();
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;

  // The bytes kept for `number` (at least 1), marked as used; nullptr when
  // they are not kept.
  char* Find(uint32_t number);

  // Room for the bytes of `number`, which is not kept: a new block while
  // there is room, else the one the clock gives up.  The caller fills it.
  // `used` marks it as used, so that the clock passes it once.  Valid until
  // the next Add.
  char* Add(uint32_t number, bool used);

  // Forgets `number` (a block whose bytes did not pass their checks).
  void Drop(uint32_t number);

 private:
  size_t Home(uint32_t number) const;
  size_t Probe(uint32_t number) const;
  void Insert(uint32_t number, uint32_t slot);
  void Erase(uint32_t number);
  void Grow();
  char* Bytes(uint32_t slot);
  uint32_t TakeSlot();

  size_t block_bytes_;
  uint32_t most_;
  size_t per_chunk_;  // blocks allocated at once
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::vector<uint32_t> number_of_;  // by slot: the number kept there, 0 when empty
  std::vector<uint8_t> used_;        // by slot: used since the hand last passed
  uint32_t hand_ = 0;
  // Number to slot: open addressing with linear probing, a power of two of
  // entries at most half taken; a key of 0 is an empty entry.
  struct Entry {
    uint32_t number;
    uint32_t slot;
  };
  std::vector<Entry> table_;
  size_t taken_ = 0;
};

}  // namespace voca
