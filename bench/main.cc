// The benchmarks of the table store and the screens at the scale of a large
// dictionary; see BENCHMARKS.md at the top of the tree for the figures.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "bench_table.h"
#include "child_process.h"

namespace {

// The processor as /proc/cpuinfo names it, for the report's context.
std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
      return line.substr(line.find(':') + 2);
    }
  }
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace voca::bench;
  if (argc >= 2 && std::strcmp(argv[1], kChildFlag) == 0) return RunChildMode(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("nproc", std::to_string(std::thread::hardware_concurrency()));
  benchmark::AddCustomContext("cpu_model", CpuModel());
  benchmark::AddCustomContext("sqlite", sqlite3_libversion());
  benchmark::AddCustomContext("records", std::to_string(kRecords));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveBenchDir();
  return 0;
}
