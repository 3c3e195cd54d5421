// Reading a dBASE III table file (.DBF).  The layout is documented in dbf.cc.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "posix/fd.h"
#include "tablestore/status.h"

namespace voca {

struct DbfField {
  std::string name;     // upper or lower case as stored, NULs removed
  char type = 'C';      // 'C' character, 'N' numeric, 'D' date, 'L' logical, 'M' memo ...
  uint32_t offset = 0;  // within the record, after the deletion flag
  uint32_t width = 0;
  uint8_t decimals = 0;
};

class DbfFile {
 public:
  // Opens `path` and checks its header and field descriptors against the
  // file's size; no record is read.  `shown_name` is the name that errors
  // carry.  Fails with kOpenError (errno) when the file cannot be opened and
  // kTableCorrupted when the header breaks the format.
  static Status Open(const std::string& path, const std::string& shown_name,
                     std::unique_ptr<DbfFile>* out);
  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  // The number of whole records the file holds: the header's count, or fewer
  // when the file ends before that many.
  uint32_t LastRec() const { return last_rec_; }
  // The record count the header claims.
  uint32_t HeaderRecordCount() const { return header_count_; }
  // The bytes of the file after record LastRec(): the end-of-file mark, a
  // record cut short, or whatever a header that claims fewer leaves over.
  uint64_t BytesAfterRecords() const { return bytes_after_; }
  uint32_t RecordLength() const { return record_length_; }
  uint8_t Version() const { return version_; }
  uint8_t CodePageMark() const { return code_page_mark_; }
  const std::vector<DbfField>& Fields() const { return fields_; }

  // The field named `name` (case-insensitive), or nullptr.
  const DbfField* FindField(std::string_view name) const;

  // Whether `path` still names the file that was opened, unchanged since:
  // the same file, of the same size and time of last change.  False when
  // another writer has put a new table in its place or changed it in place.
  bool StillAt(const std::string& path) const;

  // Reads `count` whole records starting at record `first` (1-based) into
  // `*bytes`, each RecordLength() bytes, the deletion flag first.  The range
  // must lie within 1..LastRec().  A failed or short read is kTableCorrupted.
  Status ReadRecords(uint32_t first, uint32_t count, std::string* bytes) const;

  // Calls `each` with the number and bytes of records `first` to `last`
  // (within 1..LastRec()) in file order, reading about kRecordChunkBytes at a
  // time whatever the record length; stops early when `each` returns false.
  // A failed read is returned as ReadRecords gives it, after the records
  // before it.
  Status ForEachRecord(
      uint32_t first, uint32_t last,
      const std::function<bool(uint32_t recno, std::string_view record)>& each) const;

 private:
  DbfFile() = default;
  Status ParseHeader(uint64_t file_size);
  Status ParseFields(const std::string& header);

  UniqueFd fd_;
  struct stat opened_ {};  // the file as it was opened
  std::string shown_name_;
  uint8_t version_ = 0;
  uint8_t code_page_mark_ = 0;
  uint32_t header_count_ = 0;
  uint32_t last_rec_ = 0;
  uint32_t header_length_ = 0;
  uint32_t record_length_ = 0;
  uint64_t bytes_after_ = 0;
  std::vector<DbfField> fields_;
  std::vector<uint8_t> shadowed_;  // by field: an earlier field has its name
  mutable size_t next_field_ = 0;  // where FindField starts
};

// How many bytes of records ForEachRecord reads at once (one record at
// least).
constexpr size_t kRecordChunkBytes = size_t{1} << 20;

// The deletion flag of a record: '*' marks it deleted.
constexpr char kDbfDeletedFlag = '*';
constexpr char kDbfLiveFlag = ' ';

}  // namespace voca
