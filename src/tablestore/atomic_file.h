// Replacing a file only once its new contents are whole: the new bytes go to
// an unnamed file in the same folder (a temporary name beside the target
// where the file system cannot make unnamed files), which takes the
// target's name in one rename when complete.
#pragma once

#include <string>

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
  // killed half-way left behind.  Fails with kOpenError naming `shown_name`
  // when the folder takes no new file.
  Status Create(const std::string& path, const std::string& shown_name, unsigned mode = 0644);

  // The descriptor to write the new contents to.
  int fd() const { return fd_; }

  // Flushes the contents to disk and renames them over `path`.  A failed
  // flush is kDiskFull, a failed rename kOpenError; either way `path` keeps
  // its old contents and nothing else is left.
  Status Commit();

 private:
  void Discard();

  int fd_ = -1;
  bool unnamed_ = false;
  std::string path_;
  std::string shown_name_;
  std::string temp_;  // the temporary name, while there is one
};

// The temporary names that AtomicFile gives beside `base`: base + ".new-"
// and six letters or digits.
bool IsAtomicTempName(const std::string& name, const std::string& base);

}  // namespace voca
