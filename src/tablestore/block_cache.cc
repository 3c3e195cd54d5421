#include "tablestore/block_cache.h"

#include <algorithm>
#include <cassert>

namespace voca {
namespace {

constexpr size_t kChunkBytes = size_t{16} << 10;  // blocks' bytes allocated at once
constexpr size_t kFirstTable = 16;                // entries of the first number table

}  // namespace

BlockCache::BlockCache(size_t block_bytes, uint32_t most)
    : block_bytes_(block_bytes),
      most_(most),
      per_chunk_(std::max<size_t>(1, kChunkBytes / block_bytes)) {
  assert(block_bytes >= 1 && most >= 1);
}

BlockCache::~BlockCache() = default;

// Fibonacci hashing: the high bits of the product spread numbers that
// follow each other over the whole table.
size_t BlockCache::Home(uint32_t number) const {
  const auto bits = static_cast<unsigned>(__builtin_ctzll(table_.size()));
  return static_cast<size_t>((uint64_t{number} * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
}

// The entry of `number`, or the empty one where it would go.
size_t BlockCache::Probe(uint32_t number) const {
  const size_t mask = table_.size() - 1;
  size_t at = Home(number);
  while (table_[at].number != 0 && table_[at].number != number) at = (at + 1) & mask;
  return at;
}

void BlockCache::Grow() {
  std::vector<Entry> old = std::move(table_);
  table_.assign(std::max(kFirstTable, old.size() * 2), Entry{0, 0});
  for (const Entry& entry : old) {
    if (entry.number != 0) table_[Probe(entry.number)] = entry;
  }
}

void BlockCache::Insert(uint32_t number, uint32_t slot) {
  if ((taken_ + 1) * 2 > table_.size()) Grow();
  table_[Probe(number)] = {number, slot};
  ++taken_;
}

// Removes the entry of `number` and moves back the entries after it that
// would no longer be found past the hole.
void BlockCache::Erase(uint32_t number) {
  const size_t mask = table_.size() - 1;
  size_t hole = Probe(number);
  assert(table_[hole].number == number);
  table_[hole].number = 0;
  --taken_;
  for (size_t at = (hole + 1) & mask; table_[at].number != 0; at = (at + 1) & mask) {
    const size_t home = Home(table_[at].number);
    // The entry stays when its home lies cyclically in (hole, at].
    const bool stays = hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
    if (stays) continue;
    table_[hole] = table_[at];
    table_[at].number = 0;
    hole = at;
  }
}

char* BlockCache::Bytes(uint32_t slot) {
  return chunks_[slot / per_chunk_].get() + (slot % per_chunk_) * block_bytes_;
}

char* BlockCache::Find(uint32_t number) {
  assert(number != 0);
  if (taken_ == 0) return nullptr;
  const Entry& entry = table_[Probe(number)];
  if (entry.number == 0) return nullptr;
  used_[entry.slot] = true;
  return Bytes(entry.slot);
}

// A new slot while there is room, else the clock's: the hand passes over the
// slots used since it last came by, clearing their mark, and takes the first
// unused one, emptied.
uint32_t BlockCache::TakeSlot() {
  const auto slots = static_cast<uint32_t>(number_of_.size());
  if (slots < most_) {
    if (slots % per_chunk_ == 0) {
      // Left as the allocator gives it: a block is written whole before it
      // is read, and its pages are touched only then.
      chunks_.push_back(std::unique_ptr<char[]>(new char[per_chunk_ * block_bytes_]));
    }
    number_of_.push_back(0);
    used_.push_back(0);
    return slots;
  }
  for (;;) {
    const uint32_t slot = hand_;
    hand_ = (hand_ + 1) % slots;
    if (used_[slot]) {
      used_[slot] = false;
      continue;
    }
    if (number_of_[slot] != 0) {
      Erase(number_of_[slot]);
      number_of_[slot] = 0;
    }
    return slot;
  }
}

char* BlockCache::Add(uint32_t number, bool used) {
  assert(number != 0 && Find(number) == nullptr);
  const uint32_t slot = TakeSlot();
  number_of_[slot] = number;
  used_[slot] = used;
  Insert(number, slot);
  return Bytes(slot);
}

void BlockCache::Drop(uint32_t number) {
  if (taken_ == 0) return;
  const Entry entry = table_[Probe(number)];
  if (entry.number == 0) return;
  Erase(number);
  number_of_[entry.slot] = 0;
  used_[entry.slot] = false;
}

}  // namespace voca
