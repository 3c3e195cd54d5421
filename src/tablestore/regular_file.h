// Opening the program's data files.  A data file is used only when it is a
// regular file: a FIFO, a device or a socket in its place would block the
// open or feed bytes without end, so it is refused like a file that cannot
// be opened.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace voca {

// Opens `path` for reading without waiting (a FIFO with no writer would
// otherwise block the open) and keeps it only when it is a regular file.
// Gives the descriptor, close-on-exec (its O_NONBLOCK kept, which a regular
// file's reads ignore), with *st filled;
// or -1 with errno set: the open's own error, EISDIR for a folder and
// ENXIO for anything else that is not a regular file.
int OpenRegularFile(const std::string& path, struct stat* st);

// The errno that a file of `mode` that is not a regular file is refused
// with: EISDIR for a folder, ENXIO for a FIFO, socket or device; 0 for a
// regular file.
int NotRegularError(mode_t mode);

// Reads `fd` from where it stands to its end, in blocks handed to `take`
// one after another, but no more than `limit` bytes.  The number of bytes
// read, or -1 with errno set when a read fails.
int64_t ReadBounded(int fd, uint64_t limit, const std::function<void(std::string_view)>& take);

// Reads the whole regular file `path` into *bytes, when it holds at most
// `limit` bytes.  False with errno set otherwise: the open's error, EISDIR,
// ENXIO (as OpenRegularFile), or EFBIG for a longer file, which is not read.
bool ReadRegularFile(const std::string& path, uint64_t limit, std::string* bytes);

}  // namespace voca
