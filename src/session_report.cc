#include "session_report.h"

#include <cassert>
#include <string>

#include "text/cp437.h"

namespace voca {
namespace {

constexpr int kReportRow = 0;
constexpr int kRetryCol = 65;
constexpr int kFailureExit = 1;

void ClearReportRow(Console& con) { con.Say(kReportRow, 0, std::string(kCols, ' ')); }

[[noreturn]] void EndWith(Console& con, const std::string& line) {
  con.EndProgramWith(kFailureExit, {Cp437ToUtf8(line)});
}

// Keys other than these are ignored; no key is echoed.
bool AskRetry(Console& con) {
  for (;;) {
    const int key = con.WaitKeyTimed(nullptr);
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

}  // namespace

void ReportFailure(Console& con, std::string_view proc, int line, const Status& status) {
  assert(!status.ok());
  // With NDEBUG the assert vanishes; this keeps a success from ending the program.
  if (status.ok()) return;
  const bool after_key =
      status.code == StatusCode::kDiskFull || status.code == StatusCode::kOutOfMemory;
  const std::string text = std::string(after_key ? "proc " : "Proc ") + std::string(proc) +
                           " line " + std::to_string(line) + ", " + FailureText(status);
  ClearReportRow(con);
  con.Say(kReportRow, 0, text);
  if (status.code == StatusCode::kOpenError) {
    con.Say(kReportRow, kRetryCol, "Retry? (Y/N)");
    if (!AskRetry(con)) EndWith(con, text);
    ClearReportRow(con);
    return;
  }
  if (after_key) con.WaitKeyTimed(nullptr);
  EndWith(con, text);
}

}  // namespace voca
