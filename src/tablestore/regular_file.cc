#include "tablestore/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace voca {

int NotRegularError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : ENXIO;
}

int OpenRegularFile(const std::string& path, struct stat* st) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  int err = fstat(fd, st) != 0 ? errno : NotRegularError(st->st_mode);
  // Reads of a regular file never wait anyway; the flag goes so that the
  // descriptor behaves as any other.
  if (err == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
  if (err != 0) {
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace voca
