// The store's failure reports on row 0 of the console, and the retry loop.
#pragma once

#include <string_view>

#include "console/console.h"
#include "tablestore/status.h"

namespace voca {

// Shows the report for a failed operation of procedure `proc` at statement
// `line`.  An open error asks "Retry? (Y/N)": Y or y clears row 0 and returns
// (the caller tries again), N or n ends the program.  Every other failure ends
// the program (disk full and out of memory after a key press).
void ReportFailure(Console& con, std::string_view proc, int line, const Status& status);

// Runs `op` (returning Status) until it succeeds, reporting every failure.
template <class Op>
void RunReported(Console& con, std::string_view proc, int line, Op&& op) {
  for (;;) {
    Status status = op();
    if (status.ok()) return;
    ReportFailure(con, proc, line, status);
  }
}

}  // namespace voca
