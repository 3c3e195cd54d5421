#include "tablestore/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/fd.h"

namespace voca {

int NotRegularError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : ENXIO;
}

int OpenRegularFile(const std::string& path, struct stat* st) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return -1;
  int err = fstat(fd.get(), st) != 0 ? errno : NotRegularError(st->st_mode);
  // Reads of a regular file never wait anyway; the flag goes so that the
  // descriptor behaves as any other.
  if (err == 0 && fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) {
    err = errno;
  }
  if (err != 0) {
    fd.Reset();
    errno = err;
    return -1;
  }
  return fd.Release();
}

}  // namespace voca
