// What code page a table is written in, learnt from the table itself.
#pragma once

#include <cstddef>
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

// How much of a table's text PageOfTable reads to tell UTF-8.
enum class TextLook {
  kSample,  // the first records, kPageSampleBytes of them (one at least)
  kWhole,   // every record: for the commands that read them all anyway
};

// The records' bytes that a sample holds: a few pages of the file, so that
// a command that shows one term reads no more of the table than that.
constexpr size_t kPageSampleBytes = 64 << 10;

// The page of the table open as `dbf` from `path`: a .cpg file beside it
// (same name, any case) names it, else the header's mark (byte 29); text
// that is valid multi-byte UTF-8 makes it UTF-8 whatever they say.  `look`
// says how much text is read for that; a record that cannot be read ends the
// look at the text.  Never fails: a .cpg that cannot be read is no .cpg.
TablePage PageOfTable(const voca::DbfFile& dbf, const std::string& path, TextLook look);

// The warning for a table not in code page 437, naming the page and the way
// out; "" for a table in code page 437.
std::string PageWarning(const std::string& path, const TablePage& page);

// Prints PageWarning for the table at `path` (its page from a sample of its
// text) on stderr, when there is one and the table opens.
void WarnAboutPage(const std::string& command, const std::string& path);

}  // namespace vocadb
