#include "name_set.h"

#include <cassert>
#include <functional>
#include <new>

namespace vocadb {
namespace {

constexpr uint32_t kBlockShift = 20;  // blocks of 1 MiB
constexpr size_t kBlockBytes = size_t{1} << kBlockShift;
constexpr size_t kLengthBytes = 2;
constexpr size_t kMaxBlocks = (size_t{1} << 32) >> kBlockShift;  // `at` is 32 bits
constexpr size_t kFirstSlots = 1024;

size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

NameSet::NameSet() : slots_(kFirstSlots) {}

std::string_view NameSet::NameAt(uint32_t at) const {
  const std::string& block = blocks_[at >> kBlockShift];
  const size_t pos = at & (kBlockBytes - 1);
  const size_t length = static_cast<unsigned char>(block[pos]) |
                        static_cast<size_t>(static_cast<unsigned char>(block[pos + 1])) << 8;
  return std::string_view(block).substr(pos + kLengthBytes, length);
}

uint32_t NameSet::Keep(std::string_view name) {
  assert(name.size() <= 0xFFFF);
  const size_t need = kLengthBytes + name.size();
  if (blocks_.empty() || blocks_.back().size() + need > kBlockBytes) {
    if (blocks_.size() == kMaxBlocks) throw std::bad_alloc();
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockBytes);
  }
  std::string& block = blocks_.back();
  const auto at = static_cast<uint32_t>(((blocks_.size() - 1) << kBlockShift) | block.size());
  block += static_cast<char>(name.size() & 0xFF);
  block += static_cast<char>(name.size() >> 8);
  block += name;
  return at;
}

// The slot that holds `name`, or the free one where it would go.
size_t NameSet::SlotOf(std::string_view name) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
    if (slots_[i].value == 0 || NameAt(slots_[i].at) == name) return i;
  }
}

void NameSet::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.value != 0) slots_[SlotOf(NameAt(slot.at))] = slot;
  }
}

uint32_t NameSet::Add(std::string_view name, uint32_t value) {
  assert(value != 0);
  Slot& slot = slots_[SlotOf(name)];
  if (slot.value != 0) return slot.value;
  slot = {Keep(name), value};
  // At most three slots in four taken keeps the probes short.
  if (++count_ * 4 > slots_.size() * 3) Grow();
  return 0;
}

uint32_t NameSet::Find(std::string_view name) const { return slots_[SlotOf(name)].value; }

}  // namespace vocadb
