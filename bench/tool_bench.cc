// The dictionary tool as a whole process on a large source: the peak
// resident memory of `vocadb build` and of `vocadb check -` (the source on
// standard input) over a generated source of ten million lines, against the
// source's size; and `vocadb index` on the million-record table against
// SQLite's own shell creating the same index on the same rows.  Each program
// is started as its users start it; its memory is the kernel's account of
// the whole child (wait4's ru_maxrss).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_table.h"
#include "child_modes.h"
#include "child_process.h"
#include "termtable/term_layout.h"

namespace voca::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Ten million short lines, as a dictionary grown by a program might be: a
// unique name of 8 characters, a definition of 1 to 3 letters, an INFO code
// on two lines in three, the other codes blank; about 22 bytes a line.
constexpr uint32_t kSourceLines = 10'000'000;

std::string MakeSource() {
  const std::string path = BenchDir() + "/terms.tsv";
  FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return "";
  for (size_t i = 0; i < kTermLayout.size(); ++i) {
    std::fprintf(out, "%s%c", kTermLayout[i].name, i + 1 < kTermLayout.size() ? '\t' : '\n');
  }
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
  static constexpr const char* kInfo[] = {"", "0", "1"};
  for (uint32_t n = 0; n < kSourceLines; ++n) {
    const std::string definition(1 + n % 3, kLetters[n % 26]);
    std::fprintf(out, "T%07u\t%s\t\t\t\t%s\t\t\t\t\t\t\n", n, definition.c_str(), kInfo[n % 3]);
  }
  return std::fclose(out) == 0 ? path : "";
}

const std::string& SourcePath() {
  static const std::string path = MakeSource();
  return path;
}

struct ToolRun {
  bool ok = false;
  double seconds = 0;
  double peak_rss_kb = 0;
};

// Runs `program` (looked for on PATH) with `args`, standard input from
// `input` ("" for none) and its output thrown away, from a fresh child of
// this binary (see ProcessChild): a child forked from the benchmarks'
// process itself would count its memory as the program's.
ToolRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input) {
  std::vector<std::string> all = {input, program};
  all.insert(all.end(), args.begin(), args.end());
  ChildReport report = RunChild("process", all);
  ToolRun run;
  run.ok = report.ok && report.values["status"] == 0;
  run.seconds = report.values["seconds"];
  run.peak_rss_kb = report.values["peak_rss_kb"];
  return run;
}

ToolRun RunTool(const std::vector<std::string>& args, const std::string& input) {
  return RunProcess(VOCADB_PATH, args, input);
}

void MeasureTool(benchmark::State& state, const std::vector<std::string>& args,
                 const std::string& input) {
  const std::string& source = SourcePath();
  if (source.empty()) return state.SkipWithError("cannot write the source");
  ToolRun run;
  for (auto _ : state) {
    run = RunTool(args, input);
    if (!run.ok) return state.SkipWithError("vocadb failed");
    state.SetIterationTime(run.seconds);
  }
  std::error_code error;
  const double source_mb =
      static_cast<double>(std::filesystem::file_size(source, error)) / (1 << 20);
  state.counters["peak_rss_mb"] = run.peak_rss_kb / 1024;
  state.counters["source_mb"] = source_mb;
  state.counters["times_source"] = run.peak_rss_kb / 1024 / source_mb;
}

void BM_ToolBuildMemory(benchmark::State& state) {
  MeasureTool(state, {"build", SourcePath(), BenchDir() + "/built"}, "");
}
BENCHMARK(BM_ToolBuildMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_ToolCheckMemory(benchmark::State& state) {
  MeasureTool(state, {"check", "-"}, SourcePath());
}
BENCHMARK(BM_ToolCheckMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

double FileMb(const std::string& path) {
  std::error_code error;
  return static_cast<double>(std::filesystem::file_size(path, error)) / (1 << 20);
}

// A folder of its own holding the million-record table (a second name of the
// benchmarks' VOCA.DBF), where `vocadb index` writes its XAN_TER.NTX.
const std::string& ToolFolder() {
  static const std::string folder = [] {
    const std::string dir = BenchDir() + "/tool";
    std::filesystem::create_directory(dir);
    std::error_code error;
    std::filesystem::create_hard_link(TableName() + ".DBF", dir + "/VOCA.DBF", error);
    return error ? std::string() : dir;
  }();
  return folder;
}

// `vocadb index` as the dictionary's keeper runs it: the table read, the
// index sorted, written, synced and renamed into place.
void BM_ToolIndex(benchmark::State& state) {
  const std::string& dir = ToolFolder();
  if (dir.empty()) return state.SkipWithError("cannot link the table into a folder of its own");
  ToolRun run;
  for (auto _ : state) {
    run = RunTool({"index", "-C", dir}, "");
    if (!run.ok) return state.SkipWithError("vocadb index failed");
    state.SetIterationTime(run.seconds);
  }
  const double table_mb = FileMb(dir + "/VOCA.DBF"), index_mb = FileMb(dir + "/XAN_TER.NTX");
  state.counters["peak_rss_mb"] = run.peak_rss_kb / 1024;
  state.counters["table_mb"] = table_mb;
  state.counters["index_mb"] = index_mb;
  state.counters["times_pair"] = run.peak_rss_kb / 1024 / (table_mb + index_mb);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ToolIndex)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// SQLite's shell creating the index of the names on the filled table, the
// index dropped again between runs.  Arg 1: the shell's defaults (rollback
// journal, synchronous FULL), durable like `vocadb index`; arg 0: journal
// and sync off.
void BM_SqliteShellIndex(benchmark::State& state) {
  const bool durable = state.range(0) != 0;
  const std::string db = BenchDir() + "/bench.db";
  Exec(BenchDb(), "DROP INDEX IF EXISTS t_shell");
  const std::string sql =
      std::string(durable ? "" : "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; ") +
      "CREATE INDEX t_shell ON t(name);";
  state.SetLabel(durable ? "journal DELETE, synchronous FULL" : "journal OFF, synchronous OFF");
  ToolRun run;
  for (auto _ : state) {
    run = RunProcess("sqlite3", {db, sql}, "");
    if (!run.ok) return state.SkipWithError("the sqlite3 shell failed (is it installed?)");
    state.SetIterationTime(run.seconds);
    state.PauseTiming();
    Exec(BenchDb(), "DROP INDEX t_shell");
    state.ResumeTiming();
  }
  state.counters["peak_rss_mb"] = run.peak_rss_kb / 1024;
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteShellIndex)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

int ProcessChild(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(args[0].empty() ? "/dev/null" : args[0].c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<std::string> all(args.begin() + 1, args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return 1;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  Report(STDOUT_FILENO, {{"seconds", seconds},
                         {"peak_rss_kb", static_cast<double>(usage.ru_maxrss)},
                         {"status", code}});
  return 0;
}

}  // namespace voca::bench
