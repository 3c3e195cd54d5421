// Little-endian numbers in byte strings and whole reads and writes of file
// descriptors, for the store's file formats.
#pragma once

#include <sys/stat.h>

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "posix/fd.h"
#include "tablestore/status.h"

namespace voca {

// Numbers at `pos` of `bytes`; the caller has checked that they lie inside.
// Inline: the index walk reads a few of them on every page it passes.
inline uint8_t GetU8(std::string_view bytes, size_t pos) {
  assert(pos < bytes.size());
  return static_cast<uint8_t>(bytes[pos]);
}
inline uint16_t GetU16(std::string_view bytes, size_t pos) {
  assert(pos + 2 <= bytes.size());
  return static_cast<uint16_t>(GetU8(bytes, pos) | GetU8(bytes, pos + 1) << 8);
}
inline uint32_t GetU32(std::string_view bytes, size_t pos) {
  assert(pos + 4 <= bytes.size());
  return uint32_t{GetU16(bytes, pos)} | uint32_t{GetU16(bytes, pos + 2)} << 16;
}
void PutU16(std::string* bytes, size_t pos, uint16_t value);
void PutU32(std::string* bytes, size_t pos, uint32_t value);

// Opens a regular file for reading, without waiting on a FIFO: *fd and the
// file's status *st on success, else kOpenError naming `shown_name` with
// the errno (EISDIR for a folder, ENXIO for a FIFO, socket or device).
Status OpenForReading(const std::string& path, const std::string& shown_name, UniqueFd* fd,
                      struct stat* st);

// Reads exactly `size` bytes at `offset` into `*out`, retrying after signals
// and short reads.  False on a read error or when the file ends first (then
// errno is EIO).
bool PreadExact(int fd, size_t size, uint64_t offset, std::string* out);
// The same into `size` bytes at `out`.
bool PreadExact(int fd, size_t size, uint64_t offset, char* out);

// Writes all of `bytes` at `offset`, retrying after signals and short
// writes.  False on a write error, errno set.
bool PwriteAll(int fd, std::string_view bytes, uint64_t offset);

// The status of a failed write to `name`: kDiskFull, with the errno and its
// text (ENOSPC, EFBIG past a file size limit, EDQUOT, EIO ...).
Status WriteFailure(const std::string& name, int err);

}  // namespace voca
