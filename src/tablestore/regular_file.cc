#include "tablestore/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
  // The flag stays: reads of a regular file never wait, with it or without,
  // and two calls to clear it would cost as much as the open.
  const int err = fstat(fd.get(), st) != 0 ? errno : NotRegularError(st->st_mode);
  if (err != 0) {
    fd.Reset();
    errno = err;
    return -1;
  }
  return fd.Release();
}

int64_t ReadBounded(int fd, uint64_t limit, const std::function<void(std::string_view)>& take) {
  char block[1 << 16];
  uint64_t done = 0;
  while (done < limit) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof block, limit - done));
    const ssize_t got = read(fd, block, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    take(std::string_view(block, static_cast<size_t>(got)));
    done += static_cast<uint64_t>(got);
  }
  return static_cast<int64_t>(done);
}

bool ReadRegularFile(const std::string& path, uint64_t limit, std::string* bytes) {
  struct stat st;
  const UniqueFd fd(OpenRegularFile(path, &st));
  if (!fd.valid()) return false;
  bytes->clear();
  // One byte past the limit tells a file that grew since its size was seen.
  const int64_t got =
      static_cast<uint64_t>(st.st_size) > limit
          ? 0
          : ReadBounded(fd.get(), limit + 1, [&](std::string_view block) { bytes->append(block); });
  if (got < 0) return false;
  if (static_cast<uint64_t>(st.st_size) > limit || static_cast<uint64_t>(got) > limit) {
    bytes->clear();
    errno = EFBIG;
    return false;
  }
  return true;
}

}  // namespace voca
