// What code page a table is written in, learnt from the table itself.
#pragma once

#include <cstdint>
#include <string>

#include "codepage.h"
#include "tablestore/dbf.h"

namespace vocadb {

struct TablePage {
  Page page = Page::kCp437;
  std::string how;        // what says so: "marca 0x02", "«VOCA.cpg»", "su texto"
  bool declared = false;  // said by the table (not the 437 assumed of mark 0x00)
};

// The page of the table open as `dbf` from `path`: a .cpg file beside it
// (same name, any case) names it, else the header's mark; text that is valid
// multi-byte UTF-8 makes it UTF-8 whatever they say.  A record that cannot
// be read is left out of the look at the text.
TablePage PageOfTable(const voca::DbfFile& dbf, const std::string& path);

// The warning for a table not in code page 437, naming the page and the way
// out; "" for a table in code page 437.
std::string PageWarning(const std::string& path, const TablePage& page);

// Prints PageWarning for the table at `path` on stderr, when there is one
// and the table opens.
void WarnAboutPage(const std::string& command, const std::string& path);

}  // namespace vocadb
