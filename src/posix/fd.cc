/*
 * Loops over partial writes, and closes an owned descriptor before holding another.
 */
#include "posix/fd.h"

#include <unistd.h>

#include <cerrno>

namespace voca {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      // A zero return sets no errno, so the caller would read a stale one.
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

}  // namespace voca
