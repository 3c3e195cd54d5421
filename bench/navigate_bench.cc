// SEEK with soft seek of random prefixes against SQLite's lower-bound query,
// and SKIP through the whole index in both directions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "bench_table.h"
#include "tablestore/table.h"

namespace voca::bench {
namespace {

constexpr size_t kPrefixes = 100'000;
constexpr size_t kChecked = 2'000;  // prefixes whose answers are compared before timing

std::vector<std::string> RandomPrefixes() {
  std::mt19937_64 rng(4);
  std::vector<std::string> prefixes(kPrefixes);
  for (std::string& prefix : prefixes) {
    const size_t length = 1 + rng() % 4;
    for (size_t i = 0; i < length; ++i) prefix += static_cast<char>('A' + rng() % 26);
  }
  return prefixes;
}

const std::vector<std::string>& Prefixes() {
  static const std::vector<std::string> prefixes = RandomPrefixes();
  return prefixes;
}

bool OpenIndexed(Table* table) {
  return table->Use(TableName()).ok() && table->SetIndex(IndexName()).ok() && table->GoTop().ok();
}

// The prepared lower-bound query on an index of name; its rowids are the
// record numbers, since the rows went in in record order.
class SqliteSeek {
 public:
  SqliteSeek() : db_(BenchDb()) {
    Exec(db_, "CREATE INDEX IF NOT EXISTS t_name ON t(name)");
    sqlite3_prepare_v2(db_, "SELECT rowid FROM t WHERE name >= ? ORDER BY name LIMIT 1", -1,
                       &query_, nullptr);
  }
  ~SqliteSeek() { sqlite3_finalize(query_); }
  // The rowid of the first name not less than `key`, 0 when there is none.
  sqlite3_int64 Find(const std::string& key) {
    sqlite3_bind_text(query_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_int64 rowid = 0;
    if (sqlite3_step(query_) == SQLITE_ROW) rowid = sqlite3_column_int64(query_, 0);
    sqlite3_reset(query_);
    return rowid;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* query_ = nullptr;
};

void BM_Seek(benchmark::State& state) {
  Table table;
  if (!OpenIndexed(&table)) return state.SkipWithError("table or index does not open");
  table.SetSoftSeek(true);
  // Both sides must land on the same records, or the race is not fair.
  SqliteSeek sqlite;
  for (size_t i = 0; i < kChecked; ++i) {
    table.Seek(Prefixes()[i]);
    const sqlite3_int64 want = sqlite.Find(Prefixes()[i]);
    if (static_cast<sqlite3_int64>(table.Eof() ? 0 : table.RecNo()) != want) {
      return state.SkipWithError(("SEEK and SQLite disagree on " + Prefixes()[i]).c_str());
    }
  }
  for (auto _ : state) {
    for (const std::string& prefix : Prefixes()) {
      if (!table.Seek(prefix).ok()) return state.SkipWithError("SEEK failed");
      benchmark::DoNotOptimize(table.RecNo());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPrefixes);
}
BENCHMARK(BM_Seek)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Args: SQLite's page cache in KiB (0: its default of 2,000 KiB; 64 MiB holds
// the whole name index), and 1 to run all the queries in one read
// transaction instead of one each (autocommit, as a search per key press
// would run), which spares SQLite its per-transaction file lock, journal
// check and header read.
void BM_SqliteSeek(benchmark::State& state) {
  SqliteSeek sqlite;
  const long cache_kib = state.range(0) > 0 ? state.range(0) : 2000;
  const bool one_transaction = state.range(1) != 0;
  Exec(BenchDb(), "PRAGMA cache_size=-" + std::to_string(cache_kib));
  state.SetLabel("cache " + std::to_string(cache_kib) + " KiB, " +
                 (one_transaction ? "one read transaction" : "autocommit"));
  for (auto _ : state) {
    if (one_transaction) Exec(BenchDb(), "BEGIN");
    for (const std::string& prefix : Prefixes()) benchmark::DoNotOptimize(sqlite.Find(prefix));
    if (one_transaction) Exec(BenchDb(), "COMMIT");
  }
  Exec(BenchDb(), "PRAGMA cache_size=-2000");
  state.SetItemsProcessed(state.iterations() * kPrefixes);
}
BENCHMARK(BM_SqliteSeek)
    ->Args({0, 0})
    ->Args({65536, 0})
    ->Args({0, 1})
    ->Args({65536, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

// What a seek costs at least when it reads through the system: one page of
// the index (the leaf, the pages above it being cached) and one record of the
// table, each a pread at a random place.
void BM_SeekPreadFloor(benchmark::State& state) {
  const int ntx = open((IndexName() + ".NTX").c_str(), O_RDONLY | O_CLOEXEC);
  const int dbf = open((TableName() + ".DBF").c_str(), O_RDONLY | O_CLOEXEC);
  struct stat ntx_stat {};
  if (ntx < 0 || dbf < 0 || fstat(ntx, &ntx_stat) != 0) return state.SkipWithError("cannot open");
  constexpr size_t kPage = 1024, kRecord = 1 + kNameWidth + 2 * kPurposeWidth + 9;
  const uint64_t pages = static_cast<uint64_t>(ntx_stat.st_size) / kPage;
  std::mt19937_64 rng(5);
  char buffer[kPage];
  for (auto _ : state) {
    for (size_t i = 0; i < kPrefixes; ++i) {
      benchmark::DoNotOptimize(
          pread(ntx, buffer, kPage, static_cast<off_t>(rng() % pages * kPage)));
      benchmark::DoNotOptimize(
          pread(dbf, buffer, kRecord, static_cast<off_t>(rng() % kRecords * kRecord)));
    }
  }
  close(ntx);
  close(dbf);
  state.SetItemsProcessed(state.iterations() * kPrefixes);
}
BENCHMARK(BM_SeekPreadFloor)->Unit(benchmark::kMillisecond)->Repetitions(5);

// SKIP 1 from the first record until EOF: every record once, then the phantom.
void BM_SkipForward(benchmark::State& state) {
  Table table;
  if (!OpenIndexed(&table)) return state.SkipWithError("table or index does not open");
  for (auto _ : state) {
    table.GoTop();
    long steps = 0;
    while (!table.Eof()) {
      if (!table.Skip(1).ok()) return state.SkipWithError("SKIP failed");
      ++steps;
    }
    if (steps != kRecords) return state.SkipWithError("SKIP 1 missed records");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SkipForward)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// SKIP -1 from the phantom record until BOF: every record once, back.
void BM_SkipBack(benchmark::State& state) {
  Table table;
  if (!OpenIndexed(&table)) return state.SkipWithError("table or index does not open");
  for (auto _ : state) {
    table.Goto(0);  // the phantom
    long steps = 0;
    for (;;) {
      if (!table.Skip(-1).ok()) return state.SkipWithError("SKIP failed");
      if (table.Bof()) break;
      ++steps;
    }
    if (steps != kRecords) return state.SkipWithError("SKIP -1 missed records");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SkipBack)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// For scale: SQLite stepping through its name index, rowids only.
void BM_SqliteScan(benchmark::State& state) {
  SqliteSeek make_index;
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(BenchDb(), "SELECT rowid FROM t ORDER BY name", -1, &scan, nullptr);
  for (auto _ : state) {
    long rows = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(scan, 0));
      ++rows;
    }
    sqlite3_reset(scan);
    if (rows != kRecords) return state.SkipWithError("scan missed rows");
  }
  sqlite3_finalize(scan);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteScan)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace voca::bench
