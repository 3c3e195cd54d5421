// The dictionary tool as a whole process on a large source: the peak
// resident memory of `vocadb build` and of `vocadb check -` (the source on
// standard input) over a generated source of ten million lines, against the
// source's size.  The tool is started as its users start it; its memory is
// the kernel's account of the whole child (wait4's ru_maxrss).
#include <benchmark/benchmark.h>
#include <fcntl.h>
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

// Runs vocadb with `args`, standard input from `input` ("" for none) and
// its output thrown away, and waits for it.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<std::string> all = {VOCADB_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(VOCADB_PATH, argv.data());
    _exit(127);
  }
  ToolRun run;
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peak_rss_kb = static_cast<double>(usage.ru_maxrss);
  return run;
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

}  // namespace
}  // namespace voca::bench
