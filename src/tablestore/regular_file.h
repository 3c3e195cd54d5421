// Opening the program's data files.  A data file is used only when it is a
// regular file: a FIFO, a device or a socket in its place would block the
// open or feed bytes without end, so it is refused like a file that cannot
// be opened.
#pragma once

#include <sys/stat.h>

#include <string>

namespace voca {

// Opens `path` for reading without waiting (a FIFO with no writer would
// otherwise block the open) and keeps it only when it is a regular file.
// Gives the descriptor, blocking again and close-on-exec, with *st filled;
// or -1 with errno set: the open's own error, EISDIR for a folder and
// ENXIO for anything else that is not a regular file.
int OpenRegularFile(const std::string& path, struct stat* st);

// The errno that a file of `mode` that is not a regular file is refused
// with: EISDIR for a folder, ENXIO for a FIFO, socket or device; 0 for a
// regular file.
int NotRegularError(mode_t mode);

}  // namespace voca
