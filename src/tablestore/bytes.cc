#include "tablestore/bytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>

#include "tablestore/regular_file.h"

namespace voca {

void PutU16(std::string* bytes, size_t pos, uint16_t value) {
  assert(pos + 2 <= bytes->size());
  (*bytes)[pos] = static_cast<char>(value & 0xFF);
  (*bytes)[pos + 1] = static_cast<char>(value >> 8);
}

void PutU32(std::string* bytes, size_t pos, uint32_t value) {
  PutU16(bytes, pos, static_cast<uint16_t>(value & 0xFFFF));
  PutU16(bytes, pos + 2, static_cast<uint16_t>(value >> 16));
}

Status OpenForReading(const std::string& path, const std::string& shown_name, UniqueFd* fd,
                      struct stat* st) {
  const int opened = OpenRegularFile(path, st);
  if (opened < 0) return Status::OpenError(shown_name, errno, std::strerror(errno));
  fd->Reset(opened);
  return Status::Ok();
}

bool PreadExact(int fd, size_t size, uint64_t offset, std::string* out) {
  out->resize(size);
  return PreadExact(fd, size, offset, out->data());
}

bool PreadExact(int fd, size_t size, uint64_t offset, char* out) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool PwriteAll(int fd, std::string_view bytes, uint64_t offset) {
  while (!bytes.empty()) {
    ssize_t put = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // View and offset advance together: if 4 of 10 bytes at 100 are written, the next call writes
    // 6 at 104.
    bytes.remove_prefix(static_cast<size_t>(put));
    offset += static_cast<uint64_t>(put);
  }
  return true;
}

Status WriteFailure(const std::string& name, int err) {
  Status status = Status::DiskFull(name);
  status.os_error = err;
  status.detail = std::string("write failed: ") + std::strerror(err);
  return status;
}

}  // namespace voca
