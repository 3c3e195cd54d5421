// The dictionary's table as the commands that read it open it: in the folder
// of -C or the one voca would use, with a word about its code page, and the
// failure told with the folder it was looked for in.
#pragma once

#include "tablestore/status.h"
#include "vocadb.h"

namespace vocadb {

// Changes into the dictionary's folder: the one of -C, else the one that
// voca would use (dictionary_folder.h); false (after a message) when it
// cannot.
bool EnterFolder(const Args& args);

// Fail for a store operation in the folder EnterFolder entered: names the
// folder, and how to name another one with -C.
int FailInFolder(const Args& args, const voca::Status& status);

}  // namespace vocadb
