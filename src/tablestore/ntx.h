// The NTX index: a B-tree of (key, record number) entries in pages of 1024
// bytes.  The layout is documented in ntx.cc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "posix/fd.h"
#include "tablestore/block_cache.h"
#include "tablestore/status.h"

namespace voca {

// One index entry: the key bytes as stored (key-size bytes) and the record.
struct NtxEntry {
  std::string key;
  uint32_t recno = 0;
};

// The index pages that an open index keeps at most: 64 MiB of them, the
// memory that the comparison with SQLite gives its page cache.  An index of
// two million entries fits whole, so that a seek reads nothing through the
// system once the pages of its path have been read.
constexpr uint32_t kNtxCachePages = 65536;

class NtxIndex {
 public:
  // Opens `path`, checks its header and walks the left edge of the tree to
  // learn its height; pages are read on demand after that and kept once
  // read and checked (kNtxCachePages at most), so the memory grows with the
  // pages read, whatever the file's length (a file longer than 32-bit page
  // offsets reach is read as far as they reach).  Record numbers
  // must lie in 1..`last_rec`.  `shown_name` is the name that errors carry.
  // `cache_pages` bounds the pages kept (at least 1).  Fails with kOpenError
  // (errno) or kIndexCorrupted (a precise detail).
  static Status Open(const std::string& path, const std::string& shown_name, uint32_t last_rec,
                     std::unique_ptr<NtxIndex>* out, uint32_t cache_pages = kNtxCachePages);
  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const std::string& KeyExpression() const { return key_expression_; }
  uint32_t KeySize() const { return key_size_; }
  uint32_t MaxItems() const { return max_items_; }
  uint32_t Height() const { return height_; }

  // Navigation in index order, entries ordered by key bytes (unsigned) and
  // then record number.  Each sets *found and, when found, *out; a page that
  // breaks the format on the way gives kIndexCorrupted.
  Status First(NtxEntry* out, bool* found);
  Status Last(NtxEntry* out, bool* found);
  // The first entry after `from` (which need not be in the index; `out` may
  // be `from` itself).
  Status Next(const NtxEntry& from, NtxEntry* out, bool* found);
  // The last entry before `from`.
  Status Prev(const NtxEntry& from, NtxEntry* out, bool* found);
  // The first entry whose key is not less than `text` (so the first that
  // begins with it, when one does).
  Status LowerBound(std::string_view text, NtxEntry* out, bool* found);

 private:
  struct Page;
  struct Item;
  // A parent's item that bounds the entries of a child, when there is one.
  struct Bound {
    bool set = false;
    uint32_t page = 0;
    NtxEntry entry;
    void Set(const Page& parent, uint32_t item, uint32_t key_size);
  };
  // Where the last entry given stands when it is a leaf's: the next or the
  // previous entry in the same leaf is then found without a walk.  Every
  // walk sets it anew, and nothing reads a page between the walk and the
  // step, so its leaf is still the page the walk checked.
  struct Trail {
    bool set = false;
    uint32_t leaf = 0;  // the leaf's offset
    uint32_t item = 0;  // the entry's place in it
    NtxEntry entry;
  };
  explicit NtxIndex(uint32_t cache_pages);
  Status ParseHeader(uint64_t file_size);
  Status MeasureHeight();
  Status CheckNotOnPath(uint32_t offset, const uint32_t* path, uint32_t depth) const;
  Status CheckPageOffset(uint32_t offset, const std::string& what) const;
  Status LoadPage(uint32_t offset, Page* page);
  Status ReadPage(uint32_t offset, char* raw, Page* page) const;
  Status CheckItems(const Page& page) const;
  Status Visit(uint32_t offset, uint32_t depth, const uint32_t* path, Page* page);
  Status CheckBounds(const Page& page, const Bound& lower, const Bound& upper) const;
  template <class Pred>
  Status Find(Pred before, bool want_after, NtxEntry* out, bool* found);
  bool StepInLeaf(const NtxEntry& from, int direction, NtxEntry* out);
  Status Corrupt(const std::string& why) const;

  UniqueFd fd_;
  std::string shown_name_;
  uint64_t file_size_ = 0;
  uint32_t last_rec_ = 0;
  uint32_t root_ = 0;
  uint32_t key_size_ = 0;
  uint32_t item_size_ = 0;
  uint32_t max_items_ = 0;
  uint32_t height_ = 0;
  std::string key_expression_;
  Bound lower_, upper_;  // the walk's bounds (see Find)
  NtxEntry from_;        // the entry a step starts from, copied (`out` may be it)
  Trail trail_;
  BlockCache pages_;  // the pages read and checked, by page number
};

// Builds an index file at `path` for `count` records whose keys stand one
// after another in `keys` (record n's key at (n-1) * key_size): entries
// sorted by key bytes, equal keys by record number, every key once in a
// B-tree filled bottom-up.  The file is written under a temporary name in the
// same folder, flushed and renamed over `path`; on any failure the temporary
// file is removed and an existing `path` is left as it was.  Fails with
// kOpenError when the temporary file cannot be created, kDiskFull when a
// write fails (os_error tells why) and kOutOfMemory.
Status BuildNtx(const std::string& path, const std::string& shown_name,
                std::string_view key_expression, uint32_t key_size, std::string_view keys);

// Writes the file that BuildNtx writes to `fd`, an open empty file, and
// leaves naming it to the caller (who may name it together with another
// file).  Fails as BuildNtx does, except for the creation of the file.
Status WriteNtx(int fd, const std::string& shown_name, std::string_view key_expression,
                uint32_t key_size, std::string_view keys);

// The most items of `key_size` bytes that an index page holds.
uint32_t NtxMaxItems(uint32_t key_size);

}  // namespace voca
