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

constexpr char kTermTable[] = "VOCA";
constexpr char kTermIndex[] = "XAN_TER";

}  // namespace

Status OpenTermTable(Table& table) {
  Status status = table.Use(kTermTable);
  if (status.ok()) status = table.SetIndex(kTermIndex);
  if (status.ok()) status = table.GoTop();
  return status;
}

void VOCAS(Session& s) {
  Console& con = s.con;
  con.Clear();
  con.SetMessageRow(kMessageRow);
  MARLIN(con);
  con.backend().AwaitFiles();

  if (con.LastKey() == kRebuildKey) {
    RunReported(con, "VOCAS", kLineUseForRebuild, [&] { return s.table.Use(kTermTable); });
    RunReported(con, "VOCAS", kLineIndexOn, [&] { return s.table.IndexOn("NAME", kTermIndex); });
  }

  con.SetScoreboard(false);
  con.SetWrap(true);
  // Exact comparison is off for the whole run: every text test of the
  // program is a prefix test (see TermRecord and the quiz's judgement).

  con.Clear();
  s.V = 1;
  RunReported(con, "VOCAS", kLineOpen, [&] { return OpenTermTable(s.table); });

  VO1(s);
  con.EndProgram(0);
}

}  // namespace voca
