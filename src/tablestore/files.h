// File services of the current directory.
#pragma once

#include <string>

#include "tablestore/status.h"

namespace voca {

// Copies `from` to `to` byte for byte, in blocks, creating or replacing `to`
// (where its link leads, when it is one), at most as many bytes as `from`
// held when it was opened.
// Fails with kOpenError (naming the file, with errno) when the source cannot be
// opened or the target created (a source that is not a regular file cannot
// be opened: EISDIR, ENXIO), and with kDiskFull when the copy cannot be
// completed; a failed copy leaves no partial target.
Status CopyFile(const std::string& from, const std::string& to);

// Whether a file of that name exists, as written or, failing that, by a
// case-insensitive match in its folder.  Never reports.
bool FileExists(const std::string& name);

// The name under which `name` exists: as written, or the first
// case-insensitive match in its folder; empty when there is none.
std::string ResolveFileName(const std::string& name);

// MEMOREAD: at most the first 65,500 bytes of the file (found as FileExists
// finds it); a last byte 26 is dropped; a file that cannot be opened, or is
// not a regular file, gives "".
std::string MemoRead(const std::string& name);

}  // namespace voca
