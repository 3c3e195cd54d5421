// The dictionary's table as the commands that read it open it: in the folder
// of -C or the one voca would use, with a word about a code page other than
// 437, and a failure told with the folder it was looked for in.
#pragma once

#include "tablestore/table.h"
#include "vocadb.h"

namespace vocadb {

// The order a command reads the table in.
enum class TableOrder {
  kIndex,           // alphabetical, from the first term: XAN_TER.NTX must be there
  kIndexWhenThere,  // as kIndex when XAN_TER.NTX is there, else the table's own order
  kNewIndex,        // XAN_TER.NTX made anew first, as the start-up's rebuild makes it
};

// Changes into the dictionary's folder (the one of -C, else the one that
// voca would use: dictionary_folder.h) and opens its VOCA.DBF into *table in
// `order`.  Warns first when the table is not in code page 437 and, for
// kNewIndex, about fields that would break the screens.  False (after a
// message that names the folder, and how to name another with -C when none
// was) when the folder cannot be entered or the table and index opened.
bool OpenDictionary(const Args& args, TableOrder order, voca::Table* table);

}  // namespace vocadb
