// The main screen at a million records: opening the table and drawing the
// first card in a fresh process (time, peak memory, bytes read), and one
// "Adelantar" of the main cycle on the headless console.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "bench_table.h"
#include "child_modes.h"
#include "child_process.h"
#include "console/console.h"
#include "console/headless.h"
#include "mainscreen/drawing.h"
#include "mainscreen/main_screen.h"
#include "session.h"
#include "termtable/term_record.h"

namespace voca::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The numbers of a /proc file of "key: value" lines.
std::map<std::string, double> ProcValues(const char* path) {
  std::map<std::string, double> values;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
      values[line.substr(0, colon)] = std::atof(line.c_str() + colon + 1);
  }
  return values;
}

struct ProcessUse {
  double peak_rss_kb, rchar, read_bytes;
};

// The counters are read before the status, so that reading the status does
// not count among the bytes read.
ProcessUse Now() {
  std::map<std::string, double> io = ProcValues("/proc/self/io");
  std::map<std::string, double> status = ProcValues("/proc/self/status");
  return {status["VmHWM"], io["rchar"], io["read_bytes"]};
}

void BM_FirstCard(benchmark::State& state) {
  const std::vector<std::string> args = {TableName(), IndexName()};
  double peak = 0, base = 0, read = 0, disk = 0;
  for (auto _ : state) {
    ChildReport report = RunChild("first-card", args);
    if (!report.ok) return state.SkipWithError(report.error.c_str());
    state.SetIterationTime(report.values["seconds"]);
    peak = report.values["peak_rss_kb"];
    base = report.values["start_rss_kb"];
    read = report.values["bytes_read"];
    disk = report.values["disk_bytes_read"];
  }
  state.counters["peak_rss_kb"] = peak;
  state.counters["start_rss_kb"] = base;
  state.counters["bytes_read"] = read;
  state.counters["disk_bytes"] = disk;
}
BENCHMARK(BM_FirstCard)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20)
    ->Repetitions(3);

constexpr int kKeysPerRun = 1000;
constexpr long kKeysBeforeTop = static_cast<long>(kRecords) - 2 * kKeysPerRun;

// Each run of VO1 draws the layout once, then one cycle per key: the card,
// the prompt line, the command box and the menu that takes the key.  The
// script running out ends the run.
void BM_MainCycleForward(benchmark::State& state) {
  HeadlessBackend backend;
  Console con(backend);
  Session s(con);
  con.SetMessageRow(23);
  con.SetScoreboard(false);
  con.SetWrap(true);
  s.V = 1;
  if (!s.table.Use(TableName()).ok() || !s.table.SetIndex(IndexName()).ok() ||
      !s.table.GoTop().ok()) {
    return state.SkipWithError("table or index does not open");
  }
  long moved = 0;
  for (auto _ : state) {
    if (moved >= kKeysBeforeTop) {
      state.PauseTiming();
      s.table.GoTop();
      moved = 0;
      state.ResumeTiming();
    }
    for (int i = 0; i < kKeysPerRun; ++i) backend.PushKey('A');
    try {
      VO1(s);
    } catch (const KeysExhausted&) {
    }
    moved += kKeysPerRun;
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerRun);
  state.counters["per_key"] = benchmark::Counter(
      kKeysPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MainCycleForward)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int FirstCardChild(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  const ProcessUse before = Now();
  const auto start = Clock::now();
  HeadlessBackend backend;
  Console con(backend);
  Table table;
  Status status = table.Use(args[0]);
  if (status.ok()) status = table.SetIndex(args[1]);
  if (status.ok()) status = table.GoTop();
  TermRecord term;
  if (status.ok()) status = ReadTerm(table, &term);
  if (!status.ok()) {
    std::printf("ERROR %s\n", status.detail.c_str());
    return 1;
  }
  DrawLayout(con);
  DrawCard(con, term);
  con.Present();
  const auto end = Clock::now();
  const ProcessUse after = Now();
  if (con.cells().at(3, 2).ch == ' ') {
    std::printf("ERROR the card shows no term\n");
    return 1;
  }
  std::fflush(stdout);
  Report(STDOUT_FILENO, {{"seconds", std::chrono::duration<double>(end - start).count()},
                         {"start_rss_kb", before.peak_rss_kb},
                         {"peak_rss_kb", after.peak_rss_kb},
                         {"bytes_read", after.rchar - before.rchar},
                         {"disk_bytes_read", after.read_bytes - before.read_bytes}});
  return 0;
}

}  // namespace voca::bench
