// An export's files land as one set: the other dictionary programs read
// them together (an index into a dictionary), so a reader must find the
// earlier set or the new one, never a file of each.
#pragma once

#include <string>

#include "export_formats.h"
#include "tablestore/status.h"

namespace vocadb {

// Puts `files` in the folder `dir` as one set.  A folder of the export's own
// (none yet, or one that holds nothing but the files of an earlier export)
// is made anew beside it, every file written and flushed, and takes its
// place whole in one rename (an exchange of the two folders when there is
// one).  A folder that also holds other files keeps them: the set is
// written and flushed beside its names first, and then takes them one after
// another with no signal let through in between.  On failure the earlier
// set stands and nothing of the new one is left, nor a folder where there
// was none; what an export killed half-way leaves beside `dir`, the next one
// removes.  Fails with kOpenError (naming the folder or a file, with errno)
// or kDiskFull (naming the file).
voca::Status LandExport(const std::string& dir, const ExportFiles& files);

}  // namespace vocadb
