// Bulk build of an NTX index (layout in ntx.cc): one sort of the keys, then
// the tree written bottom-up, children before their parents, each page once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "posix/fd.h"
#include "tablestore/atomic_file.h"
#include "tablestore/bytes.h"
#include "tablestore/ntx.h"
#include "tablestore/ntx_format.h"

namespace voca {

using namespace ntx;

namespace {

constexpr size_t kWriteBuffer = 1 << 20;
// The sort of the key prefixes: 16 bits a pass, four passes at most.
constexpr int kRadixBits = 16;
constexpr uint32_t kRadixBuckets = 1u << kRadixBits;
// Below this many keys a comparison sort is quicker than the radix passes.
constexpr uint32_t kRadixMinimum = 1u << 14;

// A record's sort key: its first eight key bytes as one big-endian number
// settle most comparisons without touching the key bytes.  Packed to 12
// bytes: the sort's passes move a quarter less memory.
#pragma pack(push, 4)
struct SortItem {
  uint64_t prefix;
  uint32_t index;  // record number - 1
};
#pragma pack(pop)
static_assert(sizeof(SortItem) == 12);

// Pages appended to the file in order, in large writes; page 0, the header,
// is written last at its place.
class PageWriter {
 public:
  explicit PageWriter(int fd) : fd_(fd) { buffer_.reserve(kWriteBuffer); }

  // Appends a page and gives its file offset.
  uint32_t Add(const std::string& page) {
    assert(page.size() == kPageSize);
    const uint32_t offset = next_;
    if (next_ > std::numeric_limits<uint32_t>::max() - kPageSize) {
      if (error_ == 0) error_ = EFBIG;  // page offsets are 32 bits
      return offset;
    }
    next_ += kPageSize;
    buffer_ += page;
    if (buffer_.size() >= kWriteBuffer) Flush();
    return offset;
  }
  bool Flush() {
    if (error_ == 0 && !WriteAll(fd_, buffer_)) error_ = errno;
    buffer_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  int fd_;
  std::string buffer_;
  uint32_t next_ = kPageSize;
  int error_ = 0;
};

class TreeBuilder {
 public:
  TreeBuilder(std::string_view keys, uint32_t key_size, const std::vector<SortItem>& order,
              PageWriter* out)
      : keys_(keys), key_size_(key_size), order_(order), out_(out) {
    max_ = NtxMaxItems(key_size);
    // capacity_[h]: the most entries a tree of height h holds.
    capacity_ = {0};
    while (capacity_.back() < order.size()) {
      const uint64_t below = capacity_.back();
      capacity_.push_back(max_ + (uint64_t{max_} + 1) * below);
    }
  }

  // Writes the whole tree and gives the root's offset.
  uint32_t BuildRoot() {
    const uint32_t height = std::max<uint32_t>(1, static_cast<uint32_t>(capacity_.size() - 1));
    return Build(0, order_.size(), height);
  }

  uint32_t max_items() const { return max_; }

 private:
  // Entries [first, first + n) as a tree of `height`.  A branch takes as few
  // children as can hold its entries and spreads them evenly, so every child
  // is at least half full and the children's trees reach the same depth.
  uint32_t Build(uint64_t first, uint64_t n, uint32_t height) {
    std::vector<uint64_t> items;  // positions in order_ of this page's items
    std::vector<uint32_t> children;
    if (height == 1) {
      for (uint64_t i = 0; i < n; ++i) items.push_back(first + i);
    } else {
      const uint64_t below = capacity_[height - 1];
      const uint64_t count = (n + 1 + below) / (below + 1);  // children
      const uint64_t spread = n - (count - 1);
      uint64_t pos = first;
      for (uint64_t c = 0; c < count; ++c) {
        const uint64_t take = spread / count + (c < spread % count ? 1 : 0);
        children.push_back(Build(pos, take, height - 1));
        pos += take;
        if (c + 1 < count) items.push_back(pos++);
      }
    }
    return WritePage(items, children);
  }

  uint32_t WritePage(const std::vector<uint64_t>& items, const std::vector<uint32_t>& children) {
    assert(items.size() <= max_);
    const uint32_t item_size = key_size_ + kItemHeaderSize;
    // The page's keys lie scattered over the table's order: ask for all of
    // them before copying any, so that their cache misses overlap.
    for (uint64_t item : items) {
      __builtin_prefetch(keys_.data() + uint64_t{order_[item].index} * key_size_);
    }
    std::string page(kPageSize, '\0');
    PutU16(&page, kItemCount, static_cast<uint16_t>(items.size()));
    for (uint32_t slot = 0; slot <= max_; ++slot) {
      const uint32_t at = ItemsStart(max_) + slot * item_size;
      PutU16(&page, kSlots + slot * kSlotSize, static_cast<uint16_t>(at));
      if (!children.empty() && slot < children.size())
        PutU32(&page, at + kItemChild, children[slot]);
      if (slot < items.size()) {
        const uint32_t index = order_[items[slot]].index;
        PutU32(&page, at + kItemRecno, index + 1);
        std::memcpy(page.data() + at + kItemKey, keys_.data() + uint64_t{index} * key_size_,
                    key_size_);
      }
    }
    return out_->Add(page);
  }

  std::string_view keys_;
  uint32_t key_size_;
  const std::vector<SortItem>& order_;
  PageWriter* out_;
  uint32_t max_ = 0;
  std::vector<uint64_t> capacity_;
};

// Each record's key prefix, in record order.
std::vector<SortItem> Prefixes(std::string_view keys, uint32_t key_size, uint32_t count) {
  std::vector<SortItem> order(count);
  for (uint32_t i = 0; i < count; ++i) {
    const char* key = keys.data() + uint64_t{i} * key_size;
    uint64_t prefix = 0;
    for (uint32_t b = 0; b < 8; ++b) {
      prefix = prefix << 8 | (b < key_size ? static_cast<uint8_t>(key[b]) : 0);
    }
    order[i] = {prefix, i};
  }
  return order;
}

// Equal prefixes are told apart by the rest of their keys, then by record
// number, so equal keys keep the order of the table.
struct RestLess {
  const char* base;
  uint32_t key_size;
  bool operator()(const SortItem& a, const SortItem& b) const {
    if (key_size > 8) {
      const int c = std::memcmp(base + uint64_t{a.index} * key_size + 8,
                                base + uint64_t{b.index} * key_size + 8, key_size - 8);
      if (c != 0) return c < 0;
    }
    return a.index < b.index;
  }
};

// A stable radix sort of the prefixes, lowest digit first, keeps equal
// prefixes in record order; a pass whose digit is the same for every key
// moves nothing.
void RadixSortPrefixes(std::vector<SortItem>* order) {
  const auto count = static_cast<uint32_t>(order->size());
  std::vector<SortItem> spare(count);
  std::vector<uint32_t> start(kRadixBuckets + 1);
  for (int shift = 0; shift < 64; shift += kRadixBits) {
    std::fill(start.begin(), start.end(), 0);
    for (const SortItem& item : *order) ++start[((item.prefix >> shift) & (kRadixBuckets - 1)) + 1];
    if (*std::max_element(start.begin(), start.end()) == count) continue;
    for (uint32_t b = 0; b < kRadixBuckets; ++b) start[b + 1] += start[b];
    for (const SortItem& item : *order) {
      spare[start[(item.prefix >> shift) & (kRadixBuckets - 1)]++] = item;
    }
    order->swap(spare);
  }
}

// Sorts each run of equal prefixes by the rest of their keys.
void SortEqualPrefixes(std::vector<SortItem>* order, const RestLess& rest_less) {
  const auto count = static_cast<uint32_t>(order->size());
  for (uint32_t first = 0; first < count;) {
    uint32_t end = first + 1;
    while (end < count && (*order)[end].prefix == (*order)[first].prefix) ++end;
    if (end - first > 1) std::sort(order->begin() + first, order->begin() + end, rest_less);
    first = end;
  }
}

std::vector<SortItem> SortKeys(std::string_view keys, uint32_t key_size, uint32_t count) {
  std::vector<SortItem> order = Prefixes(keys, key_size, count);
  const RestLess rest_less{keys.data(), key_size};
  // A small table is sorted at once; the radix passes cost a fixed sweep of
  // their buckets whatever the count.
  if (count < kRadixMinimum) {
    std::sort(order.begin(), order.end(), [&rest_less](const SortItem& a, const SortItem& b) {
      return a.prefix != b.prefix ? a.prefix < b.prefix : rest_less(a, b);
    });
    return order;
  }
  // Only runs of equal prefixes then need the rest of their keys compared.
  RadixSortPrefixes(&order);
  if (key_size > 8) SortEqualPrefixes(&order, rest_less);
  return order;
}

std::string HeaderPage(std::string_view key_expression, uint32_t key_size, uint32_t max_items,
                       uint32_t root) {
  std::string page(kPageSize, '\0');
  PutU16(&page, kSignature, kSignatureValue);
  PutU16(&page, kVersion, 1);
  PutU32(&page, kRoot, root);
  PutU32(&page, kFreePage, 0);
  PutU16(&page, kItemSize, static_cast<uint16_t>(key_size + kItemHeaderSize));
  PutU16(&page, kKeySize, static_cast<uint16_t>(key_size));
  PutU16(&page, kKeyDecimals, 0);
  PutU16(&page, kMaxItems, static_cast<uint16_t>(max_items));
  PutU16(&page, kHalfPage, static_cast<uint16_t>(max_items / 2));
  key_expression.copy(page.data() + kKeyExpression, kKeyExpressionSize - 1);
  page[kUnique] = 0;
  return page;
}

// Writes the index into the new file `fd`.
Status WriteIndex(int fd, const std::string& shown_name, std::string_view key_expression,
                  uint32_t key_size, std::string_view keys) {
  try {
    const auto count = static_cast<uint32_t>(keys.size() / key_size);
    std::vector<SortItem> order = SortKeys(keys, key_size, count);
    PageWriter writer(fd);
    if (lseek(fd, kPageSize, SEEK_SET) < 0) return WriteFailure(shown_name, errno);
    TreeBuilder builder(keys, key_size, order, &writer);
    const uint32_t root = builder.BuildRoot();
    if (!writer.Flush()) return WriteFailure(shown_name, writer.error());
    if (!PwriteAll(fd, HeaderPage(key_expression, key_size, builder.max_items(), root), 0)) {
      return WriteFailure(shown_name, errno);
    }
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory();
  }
  return Status::Ok();
}

}  // namespace

Status WriteNtx(int fd, const std::string& shown_name, std::string_view key_expression,
                uint32_t key_size, std::string_view keys) {
  assert(key_size > 0 && keys.size() % key_size == 0);
  assert(key_expression.size() < kKeyExpressionSize);
  if (NtxMaxItems(key_size) < 2) {
    return Status::IndexCorrupted(shown_name, "a key of " + std::to_string(key_size) +
                                                  " bytes leaves fewer than two items per page");
  }
  if (keys.size() / key_size > std::numeric_limits<uint32_t>::max() / 2) {
    return Status::OutOfMemory();
  }
  return WriteIndex(fd, shown_name, key_expression, key_size, keys);
}

Status BuildNtx(const std::string& path, const std::string& shown_name,
                std::string_view key_expression, uint32_t key_size, std::string_view keys) {
  AtomicFile file;
  Status status = file.Create(path, shown_name);
  if (!status.ok()) return status;
  status = WriteNtx(file.fd(), shown_name, key_expression, key_size, keys);
  if (!status.ok()) return status;
  return file.Commit();
}

}  // namespace voca
