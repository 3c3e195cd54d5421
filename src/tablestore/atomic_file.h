// Replacing a file only once its new contents are whole: the new bytes go to
// an unnamed file in the same folder (a temporary name beside the target
// where the file system cannot make unnamed files), which takes the
// target's name in one rename when complete, with no signal let through
// between the name and the rename.  A target that is a symbolic link is
// replaced where the link leads, keeping the link, when the link is the
// writer's own or its folder owner's (never one another user may have
// planted); a replaced file keeps its mode (readable by its owner at
// least), and one whose mode keeps the writer out is not replaced.
#pragma once

#include <sys/stat.h>

#include <string>

#include "posix/fd.h"
#include "tablestore/status.h"

namespace voca {

class AtomicFile {
 public:
  AtomicFile() = default;
  // Closes the file; an uncommitted file leaves no trace.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Starts a new file for `path`, first removing what writers of `path`
  // killed half-way left behind (never the files of writers still at work).
  // `mode` is for a file that does not exist yet.  Fails with kOpenError
  // naming `shown_name` when the folder takes no new file, or when `path` is
  // not a regular file, or a link that leads nowhere or to no regular file,
  // or a link of another user (EACCES), or a file the writer may not write.
  Status Create(const std::string& path, const std::string& shown_name, unsigned mode = 0644);

  // The descriptor to write the new contents to.
  int fd() const { return fd_.get(); }
  // The file that Commit replaces: the path given, or where its links lead.
  const std::string& target() const { return path_; }

  // Flushes the contents to disk, so that a Commit after it can no longer
  // fail for want of space.  A failed flush is kDiskFull and discards the
  // new file.
  Status Sync();

  // Flushes the contents to disk and renames them over `path`.  A failed
  // flush is kDiskFull, a failed rename kOpenError; either way `path` keeps
  // its old contents and nothing else is left.
  Status Commit();

 private:
  void Discard();
  Status CreateNamed(unsigned mode);

  UniqueFd fd_;
  bool unnamed_ = false;
  std::string path_;  // the file replaced: `path`, or where its links lead
  std::string shown_name_;
  std::string temp_;  // the temporary name, while there is one
};

// The file that writing `path` replaces: *target is `path`, or where its
// symbolic links lead; *exists and *st tell whether it is there and what it
// is.  Fails with kOpenError naming `shown_name` (the errno) when it cannot be
// looked at, when a link leads nowhere (ENOENT), when a link belongs neither
// to this user nor to its folder's owner (EACCES), when it is not a regular
// file (EISDIR, ENXIO) and when this user may not write it (EACCES, EROFS).
Status ResolveWriteTarget(const std::string& path, const std::string& shown_name,
                          std::string* target, struct stat* st, bool* exists);

// The temporary names that AtomicFile gives beside `base`: base + ".new-"
// and six letters or digits.
bool IsAtomicTempName(const std::string& name, const std::string& base);

}  // namespace voca
