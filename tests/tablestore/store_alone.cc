// Built from the table store's own sources and nothing else (no console, no
// curses), so that the store links without the screens; run, it opens a table
// that is not there and expects the open error the reports word.
#include <cstdio>
#include <string>

#include "tablestore/status.h"
#include "tablestore/table.h"

int main() {
  voca::Table table;
  const voca::Status status = table.Use("NO_SUCH_TABLE_HERE");
  const std::string text = voca::FailureText(status);
  if (status.code != voca::StatusCode::kOpenError || text.rfind("open error ", 0) != 0) {
    std::fprintf(stderr, "unexpected: %s\n", text.c_str());
    return 1;
  }
  return 0;
}
