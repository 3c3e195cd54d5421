// dictd's data compressed as dictd reads it, by Debian's dictzip: gzip in
// chunks that can be read one at a time (the "RA" extra field names them).
#pragma once

#include <string>

namespace vocadb {

enum class DictzipResult { kDone, kMissing, kFailed };

// Compresses `dict` into *dz with the dictzip program (without the file's
// name and time, so that the same data gives the same bytes).  kMissing
// when dictzip is not installed; kFailed, with *error the whole message,
// when it could not do it.
DictzipResult Dictzip(const std::string& dict, std::string* dz, std::string* error);

}  // namespace vocadb
