// INDEX ON "NAME" over the million records, against SQLite's CREATE INDEX on
// the same names, and the floor that any index build pays: reading the table
// once and sorting its keys once.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_table.h"
#include "tablestore/dbf.h"
#include "tablestore/table.h"

namespace voca::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kChunkBytes = 1 << 20;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void BM_IndexOn(benchmark::State& state) {
  Table table;
  if (!table.Use(TableName()).ok()) return state.SkipWithError("USE failed");
  const std::string name = BenchDir() + "/IDXBENCH";
  for (auto _ : state) {
    const auto start = Clock::now();
    Status status = table.IndexOn("NAME", name);
    state.SetIterationTime(Seconds(start, Clock::now()));
    if (!status.ok()) return state.SkipWithError(status.detail.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_IndexOn)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// CREATE INDEX on the filled table, the index dropped again between runs.
// Arg 1: SQLite's defaults (rollback journal, synchronous FULL), durable like
// INDEX ON, which syncs its file before renaming it into place.  Arg 0:
// journal_mode=OFF and synchronous=OFF, nothing synced.
void BM_SqliteCreateIndex(benchmark::State& state) {
  sqlite3* db = BenchDb();
  const bool durable = state.range(0) != 0;
  Exec(db, durable ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=OFF");
  Exec(db, durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
  Exec(db, "DROP INDEX IF EXISTS t_bench");
  state.SetLabel(durable ? "journal DELETE, synchronous FULL" : "journal OFF, synchronous OFF");
  for (auto _ : state) {
    const auto start = Clock::now();
    Exec(db, "CREATE INDEX t_bench ON t(name)");
    state.SetIterationTime(Seconds(start, Clock::now()));
    Exec(db, "DROP INDEX t_bench");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteCreateIndex)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

using Key = std::array<char, kNameWidth>;

// Reads the table once in large chunks, keeps the names, and sorts them once
// with a stable sort (equal names keep their record order, as in the index).
void BM_ReadAndSortFloor(benchmark::State& state) {
  std::unique_ptr<DbfFile> dbf;
  if (!DbfFile::Open(TableName() + ".DBF", "VOCA.DBF", &dbf).ok()) {
    return state.SkipWithError("cannot open the table");
  }
  const DbfField* field = dbf->FindField("NAME");
  const uint32_t length = dbf->RecordLength();
  const uint32_t per_chunk = kChunkBytes / length;
  double read_s = 0, sort_s = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::vector<Key> keys(dbf->LastRec());
    std::string chunk;
    for (uint32_t first = 1; first <= dbf->LastRec(); first += per_chunk) {
      const uint32_t n = std::min(per_chunk, dbf->LastRec() - first + 1);
      if (!dbf->ReadRecords(first, n, &chunk).ok()) return state.SkipWithError("read failed");
      for (uint32_t i = 0; i < n; ++i) {
        std::memcpy(keys[first - 1 + i].data(), chunk.data() + size_t{i} * length + field->offset,
                    kNameWidth);
      }
    }
    const auto read = Clock::now();
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      return std::memcmp(a.data(), b.data(), kNameWidth) < 0;
    });
    const auto end = Clock::now();
    benchmark::DoNotOptimize(keys.data());
    read_s += Seconds(start, read);
    sort_s += Seconds(read, end);
    state.SetIterationTime(Seconds(start, end));
  }
  state.counters["read_ms"] = benchmark::Counter(read_s * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["sort_ms"] = benchmark::Counter(sort_s * 1e3, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadAndSortFloor)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace
}  // namespace voca::bench
