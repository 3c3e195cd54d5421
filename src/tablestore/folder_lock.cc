#include "tablestore/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tablestore/path.h"

namespace voca {
namespace {

// The first look again comes soon, later ones less often: a rebuild of the
// dictionary takes milliseconds, a build of a large source seconds.
constexpr std::chrono::milliseconds kFirstPause{2};
constexpr std::chrono::milliseconds kLongestPause{50};

void Pause(std::chrono::milliseconds pause) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(pause).count();
  struct timespec left = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

int LockExclusive(int fd, bool wait) {
  while (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool LocksUnavailable(int err) {
  return err == ENOLCK || err == EBADF || err == ENOTSUP || err == ENOSYS || err == EINVAL;
}

Status FolderLock::Acquire(const std::string& path, const std::string& shown_name,
                           std::chrono::milliseconds wait) {
  fd_.Reset(open(SplitPath(path).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd_.valid()) return Status::Ok();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (auto pause = kFirstPause;; pause = std::min(pause * 2, kLongestPause)) {
    const int err = LockExclusive(fd_.get(), false);
    if (err == 0) return Status::Ok();
    if (LocksUnavailable(err)) {
      // Nobody can lock this folder, so nobody holds it.
      fd_.Reset();
      return Status::Ok();
    }
    if (err != EWOULDBLOCK) return Status::OpenError(shown_name, err, std::strerror(err));
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    Pause(std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                              std::chrono::milliseconds(1)));
  }
  fd_.Reset();
  return Status::OpenError(shown_name, EWOULDBLOCK, "another writer holds the folder");
}

}  // namespace voca
