// check on a table: what the program's screens need of VOCA.DBF and its
// index, told in the table's own terms (records and fields).
#pragma once

#include <string>
#include <vector>

#include "tablestore/dbf.h"
#include "vocadb.h"

namespace vocadb {

struct TableProblem {
  std::string where;  // "registro 7: PURPOSE", "XAN_TER.NTX", "" for the whole table
  std::string message;
  bool warning = false;
};

// The term fields the screens read, against the table's descriptors: each
// present, of character type, NAME 15 wide to its width in the term layout
// (18), PURPOSE and PURPOSE1 at most theirs (42), the codes at least 1.
std::vector<TableProblem> FieldProblems(const voca::DbfFile& dbf);

// check TABLA.DBF: prints each problem on stderr; 1 when there is one (or,
// with --estricto, a warning), else 0 and a line on standard output.
int CheckTable(const Args& args, const std::string& path);

}  // namespace vocadb
