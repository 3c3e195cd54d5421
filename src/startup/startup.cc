#include "startup/startup.h"

#include "mainscreen/main_screen.h"
#include "session_report.h"
#include "title/title.h"

namespace voca {
namespace {

constexpr int kRebuildKey = '!';
constexpr int kMessageRow = 23;

// Statement numbers that the failure reports name.
constexpr int kLineUseForRebuild = 7;
constexpr int kLineIndexOn = 8;
constexpr int kLineOpen = 17;

}  // namespace

void VOCAS(Session& s) {
  Console& con = s.con;
  con.Clear();
  con.SetMessageRow(kMessageRow);
  MARLIN(con);
  con.backend().AwaitFiles();

  if (con.LastKey() == kRebuildKey) {
    RunReported(con, "VOCAS", kLineUseForRebuild, [&] { return s.table.Use("VOCA"); });
    RunReported(con, "VOCAS", kLineIndexOn, [&] { return s.table.IndexOn("NAME", "XAN_TER"); });
  }

  con.SetScoreboard(false);
  con.SetWrap(true);
  // Exact comparison is off for the whole run: every text test of the
  // program is a prefix test (see TermRecord and the quiz's judgement).

  con.Clear();
  s.V = 1;
  RunReported(con, "VOCAS", kLineOpen, [&] {
    Status status = s.table.Use("VOCA");
    if (status.ok()) status = s.table.SetIndex("XAN_TER");
    if (status.ok()) status = s.table.GoTop();
    return status;
  });

  VO1(s);
  con.EndProgram(0);
}

}  // namespace voca
