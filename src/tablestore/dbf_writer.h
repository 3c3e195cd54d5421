// Writing a dBASE III table file (layout in dbf.cc).  The program never
// writes its table; the dictionary tool and the tests do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tablestore/status.h"

namespace voca {

struct DbfFieldSpec {
  std::string name;  // at most 10 characters
  char type = 'C';
  uint8_t width = 1;
  uint8_t decimals = 0;
};

struct DbfRow {
  std::vector<std::string> values;  // one per field, code page 437; padded with blanks or cut
  bool deleted = false;
};

// The date of last update in the header.
struct DbfDate {
  int year = 1994;
  int month = 1;
  int day = 1;
};

// Today's date, or the date of SOURCE_DATE_EPOCH when that is set, so that
// a build from the same source gives the same bytes.
DbfDate DbfToday();

// Writes a table with `fields` and `rows` to `path`: version 0x03, code page
// mark 0x01, records after a header ended by 0x0D, and 0x1A at the end.  The
// file is written under a temporary name and renamed into place, so a failed
// write leaves an existing file as it was.  Fails with kOpenError (naming
// `shown_name`) when the file cannot be created, kDiskFull when a write fails.
Status WriteDbf(const std::string& path, const std::string& shown_name,
                const std::vector<DbfFieldSpec>& fields, const std::vector<DbfRow>& rows,
                DbfDate date = DbfToday());

// Writes the file that WriteDbf writes to `fd`, an open empty file, and
// leaves naming it to the caller.  Fails with kDiskFull when a write fails.
Status WriteDbfTo(int fd, const std::string& shown_name, const std::vector<DbfFieldSpec>& fields,
                  const std::vector<DbfRow>& rows, DbfDate date = DbfToday());

// The same for `count` rows that `next_row` gives one at a time, in order,
// so that the rows need not all be in memory as DbfRows at once.
Status WriteDbfTo(int fd, const std::string& shown_name, const std::vector<DbfFieldSpec>& fields,
                  size_t count, const std::function<void(DbfRow*)>& next_row,
                  DbfDate date = DbfToday());

// A value as a character field of `width` stores it: cut, or padded with
// blanks.
std::string DbfCell(const std::string& value, uint8_t width);

}  // namespace voca
