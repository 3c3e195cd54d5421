// Where the program works.  In a folder that holds a term table it works
// there; an installed program started anywhere else works in the user's own
// copy of the installed dictionary, made on the first start and refreshed
// after upgrades without touching what the user changed.
#pragma once

#include <string>
#include <vector>

namespace voca {

struct DataFolderPlaces {
  std::string current;    // the folder the program was started in
  std::string installed;  // the installed dictionary; empty when there is none
  std::string user;       // the user's own folder; empty when there is no home
};

struct DataFolderChoice {
  std::string folder;                // where to work
  std::vector<std::string> notices;  // to say before the title takes the screen
  std::string error;                 // set when the user's folder cannot be made
};

// The places of this run: the current folder, the dictionary installed
// beside the executable (share/voca relative to its bin folder), and
// ${XDG_DATA_HOME:-$HOME/.local/share}/voca.
DataFolderPlaces FindDataFolderPlaces();

// Chooses the folder and brings the user's copy up to date.  The current
// folder when it holds VOCA.DBF (any case) of its own, or when nothing is
// installed; otherwise, also when the current folder is the installed
// dictionary or a folder the user cannot write that holds the installed
// table, the user's folder, made whole or not at all (with the umask's
// permissions): on failure `error` says why and nothing half-made is left.
// Installed files that the user has not changed are refreshed; changed ones
// are kept, with one notice each.  Notices and errors are in the locale's
// character set.
// Every file is read through the regular-file reader and only as far as a
// comparison needs: one that is no regular file, cannot be read or is larger
// than what it is compared with counts as changed, unread.
DataFolderChoice ChooseDataFolder(const DataFolderPlaces& places);

}  // namespace voca
