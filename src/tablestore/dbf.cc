// dBASE III table file (.DBF), all numbers little-endian.
//
// File header:
//   OFFSET  SIZE  DESCRIPTION
//   0       1     version (0x03 plain; 0x83 with memo file; others accepted
//                 when the rest of the header is sound: memos are never read)
//   1       3     date of last update: YY MM DD
//   4       4     record count
//   8       2     header length: where record 1 starts (writers pad it)
//   10      2     record length, the deletion flag byte included
//   12      17    reserved
//   29      1     code page mark (0x01 = code page 437)
//   30      2     reserved
//   32      32*n  field descriptors, ended by one byte 0x0D
//
// Field descriptor (32 bytes):
//   OFFSET  SIZE  DESCRIPTION
//   0       11    field name, NUL-padded
//   11      1     type: 'C' character, 'N' numeric, 'D' date, 'L' logical ...
//   12      4     reserved (a memory address in some writers)
//   16      1     width in bytes
//   17      1     decimals
//   18      14    reserved
//
// Records follow from the header length, each record-length bytes: a flag
// byte (' ' live, '*' deleted) and then the fields in descriptor order,
// character fields padded with blanks.  A byte 0x1A may end the file.
#include "tablestore/dbf.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "tablestore/bytes.h"
#include "tablestore/dbf_format.h"
#include "text/text.h"

namespace voca {

using namespace dbf;

namespace {

constexpr size_t kHeaderProbe = 4096;  // bytes read first for the header

}  // namespace

DbfFile::~DbfFile() = default;

Status DbfFile::Open(const std::string& path, const std::string& shown_name,
                     std::unique_ptr<DbfFile>* out) {
  std::unique_ptr<DbfFile> dbf(new DbfFile);
  dbf->shown_name_ = shown_name;
  Status status = OpenForReading(path, shown_name, &dbf->fd_, &dbf->opened_);
  if (!status.ok()) return status;
  status = dbf->ParseHeader(static_cast<uint64_t>(dbf->opened_.st_size));
  if (!status.ok()) return status;
  *out = std::move(dbf);
  return Status::Ok();
}

Status DbfFile::ParseHeader(uint64_t file_size) {
  if (file_size < kFixedHeaderSize + 1) {
    return Status::TableCorrupted(
        shown_name_, "truncated header: the file holds " + std::to_string(file_size) + " bytes");
  }
  // One read takes the whole header of a table of up to a hundred fields
  // or so; a longer one is read again whole once its length is known.
  std::string header;
  if (!PreadExact(fd_.get(), static_cast<size_t>(std::min<uint64_t>(file_size, kHeaderProbe)), 0,
                  &header)) {
    return Status::TableCorrupted(shown_name_, "header cannot be read");
  }
  const std::string_view fixed = header;
  version_ = GetU8(fixed, kVersion);
  header_count_ = GetU32(fixed, kRecordCount);
  header_length_ = GetU16(fixed, kHeaderLength);
  record_length_ = GetU16(fixed, kRecordLength);
  code_page_mark_ = GetU8(fixed, kCodePage);

  if (header_length_ < kFixedHeaderSize + 1) {
    return Status::TableCorrupted(shown_name_, "header length " + std::to_string(header_length_) +
                                                   " is shorter than the fixed header");
  }
  if (header_length_ > file_size) {
    return Status::TableCorrupted(shown_name_, "header length " + std::to_string(header_length_) +
                                                   " beyond the file size " +
                                                   std::to_string(file_size));
  }
  if (record_length_ <= kFlagSize) {
    return Status::TableCorrupted(shown_name_, "record length " + std::to_string(record_length_) +
                                                   " leaves no room for fields");
  }

  if (header.size() < header_length_ && !PreadExact(fd_.get(), header_length_, 0, &header)) {
    return Status::TableCorrupted(shown_name_, "header cannot be read");
  }
  Status status = ParseFields(header);
  if (!status.ok()) return status;
  if (fields_.empty()) return Status::TableCorrupted(shown_name_, "the table has no fields");
  shadowed_.assign(fields_.size(), 0);
  for (size_t i = 0; i < fields_.size(); ++i) {
    for (size_t j = 0; j < i && !shadowed_[i]; ++j) {
      shadowed_[i] = EqualNoCase(fields_[i].name, fields_[j].name);
    }
  }

  const uint64_t whole = (file_size - header_length_) / record_length_;
  last_rec_ = whole < header_count_ ? static_cast<uint32_t>(whole) : header_count_;
  bytes_after_ = file_size - header_length_ - uint64_t{last_rec_} * record_length_;
  return Status::Ok();
}

// The field descriptors after the fixed header, up to their terminator.
Status DbfFile::ParseFields(const std::string& header) {
  uint32_t field_offset = kFlagSize;
  uint32_t pos = kFixedHeaderSize;
  for (;; pos += kDescriptorSize) {
    if (pos < header_length_ && GetU8(header, pos) == kDescriptorEnd) break;
    if (pos + kDescriptorSize > header_length_) {
      return Status::TableCorrupted(
          shown_name_, "no field descriptor terminator 0x0D within the header length " +
                           std::to_string(header_length_));
    }
    DbfField field;
    std::string_view raw_name(header.data() + pos + kDescriptorName, kDescriptorNameSize);
    field.name = std::string(raw_name.substr(0, raw_name.find('\0')));
    field.type = header[pos + kDescriptorType];
    field.width = GetU8(header, pos + kDescriptorWidth);
    field.decimals = GetU8(header, pos + kDescriptorDecimals);
    field.offset = field_offset;
    // The text of a failure is made only when a check fails.
    auto where = [this] { return "field " + std::to_string(fields_.size() + 1); };
    if (field.name.empty()) return Status::TableCorrupted(shown_name_, where() + " has no name");
    if (field.width == 0) {
      return Status::TableCorrupted(shown_name_, where() + " (" + field.name + ") has width 0");
    }
    field_offset += field.width;
    if (field_offset > record_length_) {
      return Status::TableCorrupted(shown_name_, where() + " (" + field.name + ") ends at byte " +
                                                     std::to_string(field_offset) +
                                                     ", past the record length " +
                                                     std::to_string(record_length_));
    }
    fields_.push_back(std::move(field));
  }
  return Status::Ok();
}

bool DbfFile::StillAt(const std::string& path) const {
  struct stat now, named;
  return fstat(fd_.get(), &now) == 0 && stat(path.c_str(), &named) == 0 &&
         now.st_dev == named.st_dev && now.st_ino == named.st_ino &&
         now.st_size == opened_.st_size && now.st_mtim.tv_sec == opened_.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec;
}

// Readers ask for the fields of a record one after another in the table's
// order, so the search starts after the field found last; a field that an
// earlier one of the same name shadows is never the answer, so the first
// of that name is found wherever the search starts.
const DbfField* DbfFile::FindField(std::string_view name) const {
  const size_t count = fields_.size();
  for (size_t i = 0, at = next_field_; i < count; ++i, at = at + 1 == count ? 0 : at + 1) {
    if (!shadowed_[at] && EqualNoCase(fields_[at].name, name)) {
      next_field_ = at + 1 == count ? 0 : at + 1;
      return &fields_[at];
    }
  }
  return nullptr;
}

Status DbfFile::ReadRecords(uint32_t first, uint32_t count, std::string* bytes) const {
  assert(first >= 1 && count <= last_rec_ && first - 1 <= last_rec_ - count);
  const uint64_t offset = header_length_ + uint64_t{first - 1} * record_length_;
  if (!PreadExact(fd_.get(), size_t{count} * record_length_, offset, bytes)) {
    Status status =
        Status::TableCorrupted(shown_name_, "records " + std::to_string(first) + " to " +
                                                std::to_string(first + count - 1) +
                                                " cannot be read: " + std::strerror(errno));
    status.os_error = errno;
    return status;
  }
  return Status::Ok();
}

Status DbfFile::ForEachRecord(
    uint32_t first, uint32_t last,
    const std::function<bool(uint32_t recno, std::string_view record)>& each) const {
  assert(first >= 1 && last <= last_rec_);
  const auto per_chunk =
      static_cast<uint32_t>(std::max<size_t>(1, kRecordChunkBytes / record_length_));
  std::string chunk;
  for (uint64_t at = first; at <= last; at += per_chunk) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(per_chunk, last - at + 1));
    Status status = ReadRecords(static_cast<uint32_t>(at), n, &chunk);
    if (!status.ok()) return status;
    for (uint32_t i = 0; i < n; ++i) {
      const std::string_view record =
          std::string_view(chunk).substr(size_t{i} * record_length_, record_length_);
      if (!each(static_cast<uint32_t>(at + i), record)) return Status::Ok();
    }
  }
  return Status::Ok();
}

}  // namespace voca
