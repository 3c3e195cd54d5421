// One writer at a time in a folder.  Whoever writes the table or its index
// (the "!" rebuild, vocadb's build and index) first locks the folder that
// holds them, so that a table read, the index built from it and that index
// taking its name happen with no other writer in between.  The lock is the
// kernel's advisory lock on the folder itself: no file is added, and a
// writer that dies lets go of it at once.
#pragma once

#include <chrono>
#include <string>

#include "posix/fd.h"
#include "tablestore/status.h"

namespace voca {

// How long a writer waits for another to finish before it reports.
inline constexpr std::chrono::milliseconds kWriterWait{5000};

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Lets go of the lock.
  ~FolderLock() = default;

  // Locks the folder that holds `path` against the other writers of its
  // files, waiting up to `wait` while one of them holds it.  Fails with
  // kOpenError naming `shown_name` with EWOULDBLOCK (11) when it is still
  // held after the wait.  A folder that cannot be locked at all (one that
  // cannot be opened, a file system that keeps no locks) is no failure: the
  // writer goes on as the only one it can know of, and locked() is false.
  Status Acquire(const std::string& path, const std::string& shown_name,
                 std::chrono::milliseconds wait = kWriterWait);

  bool locked() const { return fd_.valid(); }

 private:
  UniqueFd fd_;
};

// Locks `fd` (an open file or folder) exclusively, retrying after signals;
// with `wait` false it fails at once when another holds it.  0, or the
// errno of the failure (EWOULDBLOCK when held, ENOLCK where the file system
// keeps no locks).
int LockExclusive(int fd, bool wait);

// Whether a lock that failed with `err` failed because nobody can lock the
// file there: a file system that keeps no locks (ENOLCK, ENOTSUP, ENOSYS),
// or one whose server keeps them only for files open for writing (EBADF).
bool LocksUnavailable(int err);

}  // namespace voca
