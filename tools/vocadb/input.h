// The tool's input files read a block at a time, so that a large source
// costs its blocks, not its size, in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "posix/fd.h"
#include "vocadb.h"

namespace vocadb {

// A regular file, or standard input ("-"), read block by block, at most
// a limit of bytes of it (as ReadWholeFile reads them).
class InputFile {
 public:
  // Opens `path` ("-" is standard input) to read at most `limit` bytes of
  // it; false with errno set when it cannot be opened (ENXIO for a FIFO or
  // device, EISDIR for a folder) or is a regular file longer than that
  // (EFBIG).
  bool Open(const std::string& path, size_t limit = kMaxInputBytes);

  // The next block of the file, empty at its end; valid until the next
  // call.  False with errno set when it cannot be read (EFBIG once it runs
  // past the limit).
  bool Next(std::string_view* block);

 private:
  voca::UniqueFd owned_;  // none for standard input
  int fd_ = -1;
  size_t limit_ = 0;
  size_t read_ = 0;
  std::string buffer_;
};

}  // namespace vocadb
