// Which dictionary the tool works on when no folder is named, found the way
// the program finds its own, and the files that make a folder whole beside
// its table.
#pragma once

#include <string>
#include <vector>

#include "vocadb.h"

namespace vocadb {

// The folders that hold a dictionary, in the order the program prefers
// them: the current folder when it holds VOCA.DBF, the user's data folder
// when it holds one, the installed dictionary.  Each appears once.
std::vector<std::string> DictionaryFolders();

// The folder a command that reads the dictionary works in: the one of -C
// when given, else the first of DictionaryFolders(), else "." (so that the
// failure names the current folder).
std::string DictionaryFolder(const Args& args);

// The files that the program's screens read beside the table: the six help
// sheets and Z0.XAN.
const std::vector<std::string>& CompanionFiles();

// Copies into `dir` each companion file that it lacks (by any case of its
// name), from the first dictionary folder other than `dir` that has it, and
// says on standard output what it copied and from where; a file that is
// nowhere to be found is one warning.  Never replaces a file of `dir`.
// False (after a message) when a copy fails.
bool CopyCompanions(const Args& args, const std::string& dir);

}  // namespace vocadb
