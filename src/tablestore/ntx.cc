// NTX index file, all numbers little-endian, pages of 1024 bytes.
//
// Header page (file offset 0):
//   OFFSET  SIZE  DESCRIPTION
//   0       2     signature: 6
//   2       2     version counter (bumped by writers on each change)
//   4       4     file offset of the root page
//   8       4     file offset of the first free page, 0 if none
//   12      2     item size: key size + 8
//   14      2     key size in bytes
//   16      2     key decimals (0 for a character key)
//   18      2     maximum items per page
//   20      2     half of the maximum
//   22      256   key expression as text ("NAME"), NUL-terminated
//   278     1     unique flag (0: every record has its entry)
//   279     745   unused
//
// Index page (any other multiple of 1024):
//   OFFSET  SIZE       DESCRIPTION
//   0       2          item count n
//   2       2*(max+1)  offsets of the items within the page, in key order
//   ...                the items, each item-size bytes
//
// Item (at the offset that its slot gives):
//   OFFSET  SIZE      DESCRIPTION
//   0       4         file offset of the left child page, 0 in a leaf
//   4       4         record number
//   8       key size  the key bytes as stored in the table
//
// Slot n (after the last used one) carries only the right-most child offset.
// The tree is a true B-tree: every entry appears once, interior items
// included; an in-order walk gives (key bytes unsigned, record number)
// ascending, and all leaves lie at the same depth.
//
// Nothing read is trusted: every offset, count and record number is checked
// before use, a walk never enters a page twice on one path, and the keys of
// every page it enters must lie between the parent's keys on either side of
// it, so a damaged file gives kIndexCorrupted and never a crash, an endless
// walk or a wrong answer from pages that are each sound but misplaced.
#include "tablestore/ntx.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tablestore/bytes.h"
#include "tablestore/ntx_format.h"

namespace voca {

using namespace ntx;

namespace {

// A real tree of at least two children per branch is far shallower.
constexpr uint32_t kMaxHeight = 40;
constexpr size_t kCachePages = 8192;
constexpr uint64_t kAddressableBytes = uint64_t{1} << 32;

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

int CompareEntry(std::string_view key, uint32_t recno, const NtxEntry& entry) {
  int c = key.compare(entry.key);
  if (c != 0) return c;
  return recno < entry.recno ? -1 : recno > entry.recno ? 1 : 0;
}

}  // namespace

struct NtxIndex::Page {
  uint32_t offset = 0;  // 0: an empty cache slot
  uint64_t used = 0;
  uint32_t count = 0;
  bool leaf = true;
  std::string raw;
  std::vector<uint16_t> slots;  // count + 1 item offsets

  uint32_t Child(uint32_t i) const { return GetU32(raw, slots[i] + kItemChild); }
  uint32_t Recno(uint32_t i) const { return GetU32(raw, slots[i] + kItemRecno); }
  std::string_view Key(uint32_t i, uint32_t key_size) const {
    return std::string_view(raw).substr(slots[i] + kItemKey, key_size);
  }
};

void NtxIndex::Bound::Set(const Page& parent, uint32_t item, uint32_t key_size) {
  set = true;
  page = parent.offset;
  entry.key.assign(parent.Key(item, key_size));
  entry.recno = parent.Recno(item);
}

// Room for the whole cache is set aside at once, so that pages handed out
// stay where they are as it fills; it fills only as pages are read.
NtxIndex::NtxIndex() { cache_.reserve(kCachePages); }

NtxIndex::~NtxIndex() = default;

Status NtxIndex::Corrupt(const std::string& why) const {
  return Status::IndexCorrupted(shown_name_, why);
}

Status NtxIndex::Open(const std::string& path, const std::string& shown_name, uint32_t last_rec,
                      std::unique_ptr<NtxIndex>* out) {
  std::unique_ptr<NtxIndex> index(new NtxIndex);
  index->shown_name_ = shown_name;
  index->last_rec_ = last_rec;
  uint64_t size = 0;
  Status status = OpenForReading(path, shown_name, &index->fd_, &size);
  if (!status.ok()) return status;
  status = index->ParseHeader(size);
  if (!status.ok()) return status;
  *out = std::move(index);
  return Status::Ok();
}

Status NtxIndex::ParseHeader(uint64_t file_size) {
  // Page offsets are 32 bits: nothing past 4 GiB can be reached, so a longer
  // (say sparse) file is read as far as it can be addressed.
  file_size_ = std::min(file_size, kAddressableBytes);
  slot_of_.clear();
  if (file_size < kPageSize) {
    return Corrupt("header page truncated: the file holds " + std::to_string(file_size) + " bytes");
  }
  std::string header;
  if (!PreadExact(fd_.get(), kPageSize, 0, &header)) {
    return Corrupt(std::string("header page cannot be read: ") + std::strerror(errno));
  }
  const uint16_t signature = GetU16(header, kSignature);
  if (signature != kSignatureValue) return Corrupt("bad signature " + std::to_string(signature));
  key_size_ = GetU16(header, kKeySize);
  item_size_ = GetU16(header, kItemSize);
  max_items_ = GetU16(header, kMaxItems);
  root_ = GetU32(header, kRoot);
  if (key_size_ == 0) return Corrupt("key size 0");
  if (item_size_ != key_size_ + kItemHeaderSize) {
    return Corrupt("item size " + std::to_string(item_size_) + " is not the key size " +
                   std::to_string(key_size_) + " + 8");
  }
  if (max_items_ == 0 || ItemsStart(max_items_) + (max_items_ + 1) * item_size_ > kPageSize) {
    return Corrupt("a page cannot hold " + std::to_string(max_items_) + " items of " +
                   std::to_string(item_size_) + " bytes");
  }
  std::string_view expression = std::string_view(header).substr(kKeyExpression, kKeyExpressionSize);
  const size_t end = expression.find('\0');
  if (end == std::string_view::npos) return Corrupt("key expression not NUL-terminated");
  key_expression_ = std::string(expression.substr(0, end));
  if (key_expression_.empty()) return Corrupt("empty key expression");
  Status status = CheckPageOffset(root_, "root page");
  if (!status.ok()) return status;
  return MeasureHeight();
}

// The height is the depth of the left-most leaf; every other leaf is checked
// against it when a walk reaches it.
Status NtxIndex::MeasureHeight() {
  std::vector<uint32_t> path;
  uint32_t offset = root_;
  height_ = kMaxHeight;
  for (uint32_t depth = 1;; ++depth) {
    const Page* page = nullptr;
    Status status = CheckNotOnPath(offset, path);
    if (!status.ok()) return status;
    if (depth > kMaxHeight) return Corrupt("tree deeper than " + std::to_string(kMaxHeight));
    status = LoadPage(offset, &page);
    if (!status.ok()) return status;
    if (page->leaf) {
      height_ = depth;
      break;
    }
    path.push_back(offset);
    offset = page->Child(0);
  }
  return Status::Ok();
}

Status NtxIndex::CheckPageOffset(uint32_t offset, const std::string& what) const {
  if (offset % kPageSize != 0 || offset == 0) {
    return Corrupt(what + " offset " + Hex(offset) + " is not on a page boundary");
  }
  if (uint64_t{offset} + kPageSize > file_size_) {
    return Corrupt(what + " offset " + Hex(offset) + " beyond the end of the file (" +
                   std::to_string(file_size_) + " bytes)");
  }
  return Status::Ok();
}

// The clock algorithm over a full cache: the hand passes over the pages used
// since it last came by, clearing their mark, and gives the first unused one.
size_t NtxIndex::TakeSlot() {
  for (;;) {
    const size_t slot = hand_;
    hand_ = (hand_ + 1) % cache_.size();
    if (cache_[slot].used == 0) return slot;
    cache_[slot].used = 0;
  }
}

// Reads a page through the cache and checks everything that the page alone
// can tell: the count, the item offsets, the children, the record numbers and
// the order of its keys.
Status NtxIndex::LoadPage(uint32_t offset, const Page** out) {
  // `offset` has been checked against the file.  The table of page numbers
  // grows with the pages read, never with the file's length.
  const size_t number = offset / kPageSize;
  if (number >= slot_of_.size()) slot_of_.resize(number + 1, -1);
  if (slot_of_[number] >= 0) {
    Page& page = cache_[static_cast<size_t>(slot_of_[number])];
    page.used = 1;
    *out = &page;
    return Status::Ok();
  }
  const std::string where = "page " + Hex(offset);
  Page page;
  Status status = ReadPage(offset, where, &page);
  if (!status.ok()) return status;
  status = CheckItems(page, where);
  if (!status.ok()) return status;
  page.offset = offset;
  *out = Keep(std::move(page));
  return Status::Ok();
}

// Reads the page's bytes, its count and its item offsets.
Status NtxIndex::ReadPage(uint32_t offset, const std::string& where, Page* page) const {
  if (!PreadExact(fd_.get(), kPageSize, offset, &page->raw)) {
    return Corrupt(where + " cannot be read: " + std::strerror(errno));
  }
  page->count = GetU16(page->raw, kItemCount);
  if (page->count > max_items_) {
    return Corrupt(where + " holds " + std::to_string(page->count) + " items, over the maximum " +
                   std::to_string(max_items_));
  }
  const uint32_t lowest = ItemsStart(max_items_);
  for (uint32_t i = 0; i <= page->count; ++i) {
    const uint16_t slot = GetU16(page->raw, kSlots + i * kSlotSize);
    if (slot < lowest || slot + item_size_ > kPageSize) {
      return Corrupt(where + " item " + std::to_string(i) + " at offset " + std::to_string(slot) +
                     " lies outside the page's item area");
    }
    page->slots.push_back(slot);
  }
  page->leaf = page->Child(0) == 0;
  return Status::Ok();
}

// Checks the items of a page read: its children, its record numbers and the
// order of its keys.
Status NtxIndex::CheckItems(const Page& page, const std::string& where) const {
  if (page.count == 0 && !page.leaf) return Corrupt(where + " holds no items but has a child");
  for (uint32_t i = 0; i <= page.count; ++i) {
    const uint32_t child = page.Child(i);
    if ((child == 0) != page.leaf) return Corrupt(where + " mixes leaf and branch items");
    // The text of a failure is made only when the check fails.
    if (child != 0 && (child % kPageSize != 0 || uint64_t{child} + kPageSize > file_size_)) {
      return CheckPageOffset(child, where + " child " + std::to_string(i));
    }
  }
  for (uint32_t i = 0; i < page.count; ++i) {
    const uint32_t recno = page.Recno(i);
    if (recno == 0 || recno > last_rec_) {
      return Corrupt(where + " item " + std::to_string(i) + ": record number " +
                     std::to_string(recno) + " outside 1.." + std::to_string(last_rec_));
    }
    if (i > 0) {
      const int c = page.Key(i, key_size_).compare(page.Key(i - 1, key_size_));
      if (c < 0 || (c == 0 && recno <= page.Recno(i - 1))) {
        return Corrupt(where + " item " + std::to_string(i) + " is out of key order");
      }
    }
  }
  return Status::Ok();
}

// Puts a page checked into the cache, in a new slot while there is room and
// else in place of the page that the clock gives up; gives its place there.
const NtxIndex::Page* NtxIndex::Keep(Page page) {
  page.used = 1;
  Page* slot = nullptr;
  if (cache_.size() < kCachePages) {
    cache_.push_back(std::move(page));
    slot = &cache_.back();
  } else {
    slot = &cache_[TakeSlot()];
    slot_of_[slot->offset / kPageSize] = -1;
    *slot = std::move(page);
  }
  slot_of_[slot->offset / kPageSize] = static_cast<int32_t>(slot - cache_.data());
  return slot;
}

// A page met again on the way down from the root would make the walk endless.
Status NtxIndex::CheckNotOnPath(uint32_t offset, const std::vector<uint32_t>& path) const {
  for (uint32_t seen : path) {
    if (seen == offset) {
      return Corrupt("page " + Hex(offset) + " visited twice on a path from the root");
    }
  }
  return Status::Ok();
}

// Loads the page at `offset` reached at `depth` (the root is depth 1) below
// the pages of `path`, and checks what only its place in the tree tells.
Status NtxIndex::Visit(uint32_t offset, uint32_t depth, const std::vector<uint32_t>& path,
                       const Page** out) {
  Status status = CheckNotOnPath(offset, path);
  if (!status.ok()) return status;
  status = LoadPage(offset, out);
  if (!status.ok()) return status;
  const Page& page = **out;
  auto where = [offset] { return "page " + Hex(offset); };
  if (page.leaf && depth < height_) {
    return Corrupt(where() + " is a leaf at depth " + std::to_string(depth) +
                   " of a tree of height " + std::to_string(height_));
  }
  if (!page.leaf && depth >= height_) {
    return Corrupt(where() + " has children below the leaf depth " + std::to_string(height_));
  }
  if (page.count == 0 && depth > 1) return Corrupt(where() + " holds no items");
  return Status::Ok();
}

// Walks from the root to a leaf.  `before` holds for the entries that come
// before the target and for none after them; in each page the items split
// there, the child between the two sides holds everything nearer, and the
// item on the wanted side is the best candidate so far: the first entry
// after the split (`want_after`) or the last one before it.
template <class Pred>
Status NtxIndex::Find(Pred before, bool want_after, NtxEntry* out, bool* found) {
  *found = false;
  std::vector<uint32_t> path;
  // The separators around the child being entered: its entries must lie
  // strictly between them.  Copies, since reading a page may evict another;
  // kept in members so that their room is reused from walk to walk.
  Bound& lower = lower_;
  Bound& upper = upper_;
  lower.set = upper.set = false;
  uint32_t offset = root_;
  for (uint32_t depth = 1;; ++depth) {
    const Page* page = nullptr;
    Status status = Visit(offset, depth, path, &page);
    if (!status.ok()) return status;
    status = CheckBounds(*page, lower, upper);
    if (!status.ok()) return status;
    uint32_t lo = 0, hi = page->count;
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (before(page->Key(mid, key_size_), page->Recno(mid))) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    const bool has = want_after ? lo < page->count : lo > 0;
    if (has) {
      const uint32_t pick = want_after ? lo : lo - 1;
      *found = true;
      out->key = std::string(page->Key(pick, key_size_));
      out->recno = page->Recno(pick);
    }
    if (page->leaf) return Status::Ok();
    if (lo > 0) lower.Set(*page, lo - 1, key_size_);
    if (lo < page->count) upper.Set(*page, lo, key_size_);
    path.push_back(offset);
    offset = page->Child(lo);
  }
}

// A B-tree's order across pages: every entry of a child lies between the
// parent's items on either side of it, as in each page its items are in
// order.  Within the page that is checked on loading; here its first and
// last items against the parent's.
Status NtxIndex::CheckBounds(const Page& page, const Bound& lower, const Bound& upper) const {
  if (page.count == 0) return Status::Ok();
  const uint32_t last = page.count - 1;
  if (lower.set && CompareEntry(page.Key(0, key_size_), page.Recno(0), lower.entry) <= 0) {
    return Corrupt("page " + Hex(page.offset) + " item 0 is not after the separator " +
                   "before it in its parent page " + Hex(lower.page));
  }
  if (upper.set && CompareEntry(page.Key(last, key_size_), page.Recno(last), upper.entry) >= 0) {
    return Corrupt("page " + Hex(page.offset) + " item " + std::to_string(last) +
                   " is not before the separator after it in its parent page " + Hex(upper.page));
  }
  return Status::Ok();
}

Status NtxIndex::First(NtxEntry* out, bool* found) {
  return Find([](std::string_view, uint32_t) { return false; }, true, out, found);
}

Status NtxIndex::Last(NtxEntry* out, bool* found) {
  return Find([](std::string_view, uint32_t) { return true; }, false, out, found);
}

Status NtxIndex::Next(const NtxEntry& from_entry, NtxEntry* out, bool* found) {
  const NtxEntry from = from_entry;  // `out` may be the same entry
  return Find(
      [&from](std::string_view key, uint32_t recno) { return CompareEntry(key, recno, from) <= 0; },
      true, out, found);
}

Status NtxIndex::Prev(const NtxEntry& from_entry, NtxEntry* out, bool* found) {
  const NtxEntry from = from_entry;  // `out` may be the same entry
  return Find(
      [&from](std::string_view key, uint32_t recno) { return CompareEntry(key, recno, from) < 0; },
      false, out, found);
}

Status NtxIndex::LowerBound(std::string_view text_view, NtxEntry* out, bool* found) {
  const std::string text(text_view);  // `out` may hold the text
  return Find([&text](std::string_view key, uint32_t) { return key.compare(text) < 0; }, true, out,
              found);
}

uint32_t NtxMaxItems(uint32_t key_size) {
  // max + 1 slots of 2 bytes and max + 1 items after the count.
  const uint32_t per_item = key_size + kItemHeaderSize + kSlotSize;
  const uint32_t slots = (kPageSize - kSlots) / per_item;
  return slots == 0 ? 0 : slots - 1;
}

}  // namespace voca
