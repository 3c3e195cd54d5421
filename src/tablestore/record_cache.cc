#include "tablestore/record_cache.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "tablestore/dbf.h"

namespace voca {
namespace {

uint32_t MostRecords(size_t cache_bytes, uint32_t length) {
  return static_cast<uint32_t>(
      std::clamp<size_t>(cache_bytes / length, 2, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// A run takes at most half the cache, so that the records of one run never
// push each other (or the record asked for) out.
RecordCache::RecordCache(const DbfFile& dbf, size_t cache_bytes)
    : dbf_(dbf),
      length_(dbf.RecordLength()),
      run_(static_cast<uint32_t>(
          std::clamp<size_t>(kReadAheadBytes / length_, 1, MostRecords(cache_bytes, length_) / 2))),
      kept_(length_, MostRecords(cache_bytes, length_)) {}

// Reads `recno` through the file, with the run after it when the walk goes
// through the file in order; gives the bytes kept for it.
Status RecordCache::ReadThrough(uint32_t recno, const char** kept) {
  const bool in_order = last_ != 0 && recno == last_ + 1;
  const uint32_t count = in_order ? std::min(run_, dbf_.LastRec() - recno + 1) : 1;
  // A run that cannot be read whole (a file cut short since it was opened)
  // gives way to the record alone, read and reported as without a run.
  if (count > 1 && dbf_.ReadRecords(recno, count, &read_).ok()) {
    std::memcpy(kept_.Add(recno, true), read_.data(), length_);
    for (uint32_t i = 1; i < count; ++i) {
      // Records met before are kept already, read from the same file.
      if (kept_.Find(recno + i) != nullptr) continue;
      std::memcpy(kept_.Add(recno + i, false), read_.data() + size_t{i} * length_, length_);
    }
    *kept = kept_.Find(recno);
    return Status::Ok();
  }
  Status status = dbf_.ReadRecords(recno, 1, &read_);
  if (!status.ok()) return status;
  char* room = kept_.Add(recno, true);
  std::memcpy(room, read_.data(), length_);
  *kept = room;
  return Status::Ok();
}

Status RecordCache::Read(uint32_t recno, std::string_view* record) {
  assert(recno >= 1 && recno <= dbf_.LastRec());
  const char* bytes = kept_.Find(recno);
  if (bytes == nullptr) {
    Status status = ReadThrough(recno, &bytes);
    if (!status.ok()) return status;
  }
  last_ = recno;
  *record = std::string_view(bytes, length_);
  return Status::Ok();
}

}  // namespace voca
