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

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cassert>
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
constexpr uint64_t kAddressableBytes = uint64_t{1} << 32;
constexpr uint32_t kCacheLine = 64;

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string Where(uint32_t offset) { return "page " + Hex(offset); }

// a.compare(b), eight bytes at a time: the keys compared on a walk are
// short, and a call to memcmp for each costs more than the comparison.
int CompareKeys(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareEntry(std::string_view key, uint32_t recno, const NtxEntry& entry) {
  int c = CompareKeys(key, entry.key);
  if (c != 0) return c;
  return recno < entry.recno ? -1 : recno > entry.recno ? 1 : 0;
}

}  // namespace

// A page of the cache, read in place: its count and kind are taken once.
struct NtxIndex::Page {
  uint32_t offset = 0;
  uint32_t count = 0;
  bool leaf = true;
  const char* raw = nullptr;

  std::string_view Bytes() const { return std::string_view(raw, kPageSize); }
  uint32_t Slot(uint32_t i) const { return GetU16(Bytes(), kSlots + i * kSlotSize); }
  uint32_t Child(uint32_t i) const { return GetU32(Bytes(), Slot(i) + kItemChild); }
  uint32_t Recno(uint32_t i) const { return GetU32(Bytes(), Slot(i) + kItemRecno); }
  std::string_view Key(uint32_t i, uint32_t key_size) const {
    return std::string_view(raw + Slot(i) + kItemKey, key_size);
  }
};

void NtxIndex::Bound::Set(const Page& parent, uint32_t item, uint32_t key_size) {
  set = true;
  page = parent.offset;
  entry.key.assign(parent.Key(item, key_size));
  entry.recno = parent.Recno(item);
}

NtxIndex::NtxIndex(uint32_t cache_pages) : pages_(kPageSize, cache_pages) {}

NtxIndex::~NtxIndex() = default;

Status NtxIndex::Corrupt(const std::string& why) const {
  return Status::IndexCorrupted(shown_name_, why);
}

Status NtxIndex::Open(const std::string& path, const std::string& shown_name, uint32_t last_rec,
                      std::unique_ptr<NtxIndex>* out, uint32_t cache_pages) {
  std::unique_ptr<NtxIndex> index(new NtxIndex(cache_pages));
  index->shown_name_ = shown_name;
  index->last_rec_ = last_rec;
  struct stat st;
  Status status = OpenForReading(path, shown_name, &index->fd_, &st);
  if (!status.ok()) return status;
  status = index->ParseHeader(static_cast<uint64_t>(st.st_size));
  if (!status.ok()) return status;
  *out = std::move(index);
  return Status::Ok();
}

Status NtxIndex::ParseHeader(uint64_t file_size) {
  // Page offsets are 32 bits: nothing past 4 GiB can be reached, so a longer
  // (say sparse) file is read as far as it can be addressed.
  file_size_ = std::min(file_size, kAddressableBytes);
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
  uint32_t path[kMaxHeight];
  uint32_t offset = root_;
  height_ = kMaxHeight;
  for (uint32_t depth = 1;; ++depth) {
    Page page;
    if (depth > kMaxHeight) return Corrupt("tree deeper than " + std::to_string(kMaxHeight));
    Status status = CheckNotOnPath(offset, path, depth - 1);
    if (!status.ok()) return status;
    status = LoadPage(offset, &page);
    if (!status.ok()) return status;
    if (page.leaf) {
      height_ = depth;
      break;
    }
    path[depth - 1] = offset;
    offset = page.Child(0);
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

// Reads a page through the cache and checks everything that the page alone
// can tell: the count, the item offsets, the children, the record numbers and
// the order of its keys.
Status NtxIndex::LoadPage(uint32_t offset, Page* page) {
  // `offset` has been checked against the file.
  const uint32_t number = offset / kPageSize;
  const char* raw = pages_.Find(number);
  if (raw != nullptr) {
    // A walk reads a page's count, its first and last items and those of
    // its binary search, each on a line of its own: asked for at once, the
    // lines of a page that has left the processor's caches arrive together.
    for (uint32_t line = 0; line < kPageSize; line += kCacheLine) __builtin_prefetch(raw + line);
    *page = {offset, GetU16(std::string_view(raw, kPageSize), kItemCount), true, raw};
    page->leaf = page->Child(0) == 0;
    return Status::Ok();
  }
  char* room = pages_.Add(number, true);
  Status status = ReadPage(offset, room, page);
  if (status.ok()) status = CheckItems(*page);
  if (!status.ok()) pages_.Drop(number);
  return status;
}

// Reads the page's bytes into `raw`, its count and its item offsets.
Status NtxIndex::ReadPage(uint32_t offset, char* raw, Page* page) const {
  *page = {offset, 0, true, raw};
  if (!PreadExact(fd_.get(), kPageSize, offset, raw)) {
    return Corrupt(Where(offset) + " cannot be read: " + std::strerror(errno));
  }
  page->count = GetU16(page->Bytes(), kItemCount);
  if (page->count > max_items_) {
    return Corrupt(Where(offset) + " holds " + std::to_string(page->count) +
                   " items, over the maximum " + std::to_string(max_items_));
  }
  const uint32_t lowest = ItemsStart(max_items_);
  for (uint32_t i = 0; i <= page->count; ++i) {
    const uint32_t slot = page->Slot(i);
    if (slot < lowest || slot + item_size_ > kPageSize) {
      return Corrupt(Where(offset) + " item " + std::to_string(i) + " at offset " +
                     std::to_string(slot) + " lies outside the page's item area");
    }
  }
  page->leaf = page->Child(0) == 0;
  return Status::Ok();
}

// Checks the items of a page read: its children, its record numbers and the
// order of its keys.
Status NtxIndex::CheckItems(const Page& page) const {
  if (page.count == 0 && !page.leaf) {
    return Corrupt(Where(page.offset) + " holds no items but has a child");
  }
  for (uint32_t i = 0; i <= page.count; ++i) {
    const uint32_t child = page.Child(i);
    if ((child == 0) != page.leaf)
      return Corrupt(Where(page.offset) + " mixes leaf and branch items");
    // The text of a failure is made only when the check fails.
    if (child != 0 && (child % kPageSize != 0 || uint64_t{child} + kPageSize > file_size_)) {
      return CheckPageOffset(child, Where(page.offset) + " child " + std::to_string(i));
    }
  }
  for (uint32_t i = 0; i < page.count; ++i) {
    const uint32_t recno = page.Recno(i);
    if (recno == 0 || recno > last_rec_) {
      return Corrupt(Where(page.offset) + " item " + std::to_string(i) + ": record number " +
                     std::to_string(recno) + " outside 1.." + std::to_string(last_rec_));
    }
    if (i > 0) {
      const int c = CompareKeys(page.Key(i, key_size_), page.Key(i - 1, key_size_));
      if (c < 0 || (c == 0 && recno <= page.Recno(i - 1))) {
        return Corrupt(Where(page.offset) + " item " + std::to_string(i) + " is out of key order");
      }
    }
  }
  return Status::Ok();
}

// A page met again on the way down from the root would make the walk endless.
Status NtxIndex::CheckNotOnPath(uint32_t offset, const uint32_t* path, uint32_t depth) const {
  for (uint32_t i = 0; i < depth; ++i) {
    if (path[i] == offset) {
      return Corrupt("page " + Hex(offset) + " visited twice on a path from the root");
    }
  }
  return Status::Ok();
}

// Loads the page at `offset` reached at `depth` (the root is depth 1) below
// the depth - 1 pages of `path`, and checks what only its place in the tree
// tells.
Status NtxIndex::Visit(uint32_t offset, uint32_t depth, const uint32_t* path, Page* out) {
  Status status = CheckNotOnPath(offset, path, depth - 1);
  if (!status.ok()) return status;
  status = LoadPage(offset, out);
  if (!status.ok()) return status;
  const Page& page = *out;
  if (page.leaf && depth < height_) {
    return Corrupt(Where(offset) + " is a leaf at depth " + std::to_string(depth) +
                   " of a tree of height " + std::to_string(height_));
  }
  if (!page.leaf && depth >= height_) {
    return Corrupt(Where(offset) + " has children below the leaf depth " + std::to_string(height_));
  }
  if (page.count == 0 && depth > 1) return Corrupt(Where(offset) + " holds no items");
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
  trail_.set = false;
  uint32_t path[kMaxHeight];
  // The separators around the child being entered: its entries must lie
  // strictly between them.  Copies, since reading a page may evict another;
  // kept in members so that their room is reused from walk to walk.
  Bound& lower = lower_;
  Bound& upper = upper_;
  lower.set = upper.set = false;
  uint32_t offset = root_;
  for (uint32_t depth = 1;; ++depth) {
    Page page;
    Status status = Visit(offset, depth, path, &page);
    if (!status.ok()) return status;
    status = CheckBounds(page, lower, upper);
    if (!status.ok()) return status;
    uint32_t lo = 0, hi = page.count;
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (before(page.Key(mid, key_size_), page.Recno(mid))) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    const bool has = want_after ? lo < page.count : lo > 0;
    if (has) {
      const uint32_t pick = want_after ? lo : lo - 1;
      *found = true;
      out->key.assign(page.Key(pick, key_size_));
      out->recno = page.Recno(pick);
      if (page.leaf) {
        trail_.set = true;
        trail_.leaf = offset;
        trail_.item = pick;
        trail_.entry.key.assign(out->key);
        trail_.entry.recno = out->recno;
      }
    }
    if (page.leaf) return Status::Ok();
    if (lo > 0) lower.Set(page, lo - 1, key_size_);
    if (lo < page.count) upper.Set(page, lo, key_size_);
    path[depth - 1] = offset;
    offset = page.Child(lo);
  }
}

// The step from the last entry given to its neighbour in the same leaf, when
// `from` is that entry and the neighbour is there: the walk from the root
// would pass the same pages, already checked, and give the same entry.
// False when a walk is needed.
bool NtxIndex::StepInLeaf(const NtxEntry& from, int direction, NtxEntry* out) {
  if (!trail_.set || trail_.entry.recno != from.recno || trail_.entry.key != from.key) {
    return false;
  }
  Page leaf;
  if (!LoadPage(trail_.leaf, &leaf).ok()) return false;
  if (direction > 0 ? trail_.item + 1 >= leaf.count : trail_.item == 0) return false;
  trail_.item = direction > 0 ? trail_.item + 1 : trail_.item - 1;
  trail_.entry.key.assign(leaf.Key(trail_.item, key_size_));
  trail_.entry.recno = leaf.Recno(trail_.item);
  out->key.assign(trail_.entry.key);
  out->recno = trail_.entry.recno;
  return true;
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
  if (StepInLeaf(from_entry, 1, out)) {
    *found = true;
    return Status::Ok();
  }
  from_ = from_entry;  // `out` may be the same entry
  const NtxEntry& from = from_;
  return Find(
      [&from](std::string_view key, uint32_t recno) { return CompareEntry(key, recno, from) <= 0; },
      true, out, found);
}

Status NtxIndex::Prev(const NtxEntry& from_entry, NtxEntry* out, bool* found) {
  if (StepInLeaf(from_entry, -1, out)) {
    *found = true;
    return Status::Ok();
  }
  from_ = from_entry;  // `out` may be the same entry
  const NtxEntry& from = from_;
  return Find(
      [&from](std::string_view key, uint32_t recno) { return CompareEntry(key, recno, from) < 0; },
      false, out, found);
}

Status NtxIndex::LowerBound(std::string_view text_view, NtxEntry* out, bool* found) {
  from_.key.assign(text_view);  // `out` may hold the text
  const std::string& text = from_.key;
  return Find([&text](std::string_view key, uint32_t) { return CompareKeys(key, text) < 0; }, true,
              out, found);
}

uint32_t NtxMaxItems(uint32_t key_size) {
  // max + 1 slots of 2 bytes and max + 1 items after the count.
  const uint32_t per_item = key_size + kItemHeaderSize + kSlotSize;
  const uint32_t slots = (kPageSize - kSlots) / per_item;
  return slots == 0 ? 0 : slots - 1;
}

}  // namespace voca
