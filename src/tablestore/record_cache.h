// The records of an open table kept once read, so that a record met again
// (a seek that lands where one landed before, a step back over records just
// passed) is not read through the system again, and a walk that goes
// through the file in order reads it a run of records at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tablestore/block_cache.h"
#include "tablestore/status.h"

namespace voca {

class DbfFile;

// The bytes of records that a RecordCache keeps at most.
constexpr size_t kRecordCacheBytes = size_t{16} << 20;
// The bytes of a run of records read at once by a walk in file order.
constexpr size_t kReadAheadBytes = size_t{64} << 10;

class RecordCache {
 public:
  // Serves the records of `dbf`, which must outlive it, keeping about
  // `cache_bytes` of them (two records at least).  Nothing is read or set
  // aside until the first record is asked for.
  explicit RecordCache(const DbfFile& dbf, size_t cache_bytes = kRecordCacheBytes);

  // The bytes of record `recno` (1..LastRec()), RecordLength() of them,
  // valid until the next call.  A record not kept is read through the file:
  // when the record asked for before it was the one just before, with the
  // records after it (up to kReadAheadBytes).  Fails as DbfFile::ReadRecords
  // fails for that one record.
  Status Read(uint32_t recno, std::string_view* record);

 private:
  Status ReadThrough(uint32_t recno, const char** kept);

  const DbfFile& dbf_;
  uint32_t length_;    // of a record
  uint32_t run_;       // records read at once when reading in order
  uint32_t last_ = 0;  // the record asked for last, 0 before the first
  BlockCache kept_;
  std::string read_;  // what the last read through the file gave
};

}  // namespace voca
