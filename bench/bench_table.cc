/*
 * Generates the same pseudo-random terms on every pass and stores them twice, through the table
 * store and through SQLite, so that both sides work on equal data. Both writers take their rows
 * from one generator, which restarts from its seed on each call. The accessors keep what they
 * build in function-local statics: the first call does the work, and asking for the index first
 * makes the table, which in turn makes the folder. A failed build step ends the process with
 * status 2.
 */
#include "bench_table.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "tablestore/dbf_writer.h"
#include "tablestore/table.h"

namespace voca::bench {
namespace {

constexpr uint64_t kSeed = 11;

// The values each code field takes, blank included, as the dictionary uses them.
constexpr const char* kCodeValues[9] = {" 123", " 12345", " 012", " 1", " 1",
                                        " 1",   " 1",     " 1",   " 1"};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "voca_bench: %s\n", what.c_str());
  std::exit(2);
}

std::string DefinitionLine(std::mt19937_64& rng) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
  std::string line;
  while (line.size() < kPurposeWidth) {
    const size_t word = 2 + rng() % 9;
    for (size_t i = 0; i < word && line.size() < kPurposeWidth; ++i) line += kLetters[rng() % 26];
    // No blank goes into the last position: at 41 of 42 characters the next word supplies the
    // final letter, so a line fills its whole width and ends in a letter.
    if (line.size() < kPurposeWidth - 1) line += ' ';
  }
  return line;
}

std::string MakeTable() {
  std::vector<DbfRow> rows;
  rows.reserve(kRecords);
  ForEachRow([&rows](const BenchRow& row) {
    DbfRow out;
    out.values = {row.name, row.purpose, row.purpose1};
    for (char code : row.codes) out.values.emplace_back(1, code);
    rows.push_back(std::move(out));
  });
  const std::string name = BenchDir() + "/VOCA";
  Status status = WriteDbf(name + ".DBF", "VOCA.DBF", TermFieldSpecs(), rows);
  if (!status.ok()) Fail("cannot write the table: " + status.detail);
  return name;
}

std::string MakeIndex() {
  Table table;
  const std::string name = BenchDir() + "/XAN_TER";
  Status status = table.Use(TableName());
  if (status.ok()) status = table.IndexOn("NAME", name);
  if (!status.ok()) Fail("cannot build the index: " + status.detail);
  return name;
}

sqlite3* MakeDb() {
  sqlite3* db = nullptr;
  const std::string path = BenchDir() + "/bench.db";
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("cannot open " + path);
  Exec(db, "PRAGMA journal_mode=OFF");
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db,
       "CREATE TABLE t(name TEXT, purpose TEXT, purpose1 TEXT, dos TEXT, sig TEXT, info TEXT,"
       " leng TEXT, lb TEXT, lco TEXT, lc TEXT, ld TEXT, lp TEXT)");
  // One transaction around the whole fill spares a commit per row.
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert,
                         nullptr) != SQLITE_OK) {
    Fail(sqlite3_errmsg(db));
  }
  ForEachRow([db, insert](const BenchRow& row) {
    // SQLITE_STATIC makes SQLite use these buffers without copying them, so they must stay
    // unchanged until the step is done; the next row is generated only after this visit returns.
    sqlite3_bind_text(insert, 1, row.name.data(), static_cast<int>(row.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, row.purpose.data(), kPurposeWidth, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, row.purpose1.data(), kPurposeWidth, SQLITE_STATIC);
    // Parameters count from 1, so code 0 is bound to number 4 and code 8 to number 12, the last
    // column.
    for (int i = 0; i < 9; ++i) sqlite3_bind_text(insert, 4 + i, &row.codes[i], 1, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail(sqlite3_errmsg(db));
    sqlite3_reset(insert);
  });
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  // Back to the defaults; each benchmark sets what it measures with.
  Exec(db, "PRAGMA journal_mode=DELETE");
  Exec(db, "PRAGMA synchronous=FULL");
  return db;
}

}  // namespace

void ForEachRow(const std::function<void(const BenchRow&)>& visit) {
  std::mt19937_64 rng(kSeed);
  // One row object is refilled for every visit, so a visitor must copy whatever it keeps.
  BenchRow row;
  for (uint32_t n = 0; n < kRecords; ++n) {
    // Each draw moves the generator on, so adding, dropping or reordering one changes all later
    // values. A draw of 27 gives 2 + 13 = 15 letters.
    const size_t length = 2 + rng() % 14;
    row.name.clear();
    for (size_t i = 0; i < length; ++i) row.name += static_cast<char>('A' + rng() % 26);
    row.purpose = DefinitionLine(rng);
    row.purpose1 = DefinitionLine(rng);
    for (int i = 0; i < 9; ++i) {
      const std::string_view values = kCodeValues[i];
      row.codes[i] = values[rng() % values.size()];
    }
    visit(row);
  }
}

const std::string& BenchDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "voca-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern itself becomes the folder's path.
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a temporary folder");
    return pattern;
  }();
  return dir;
}

const std::string& TableName() {
  static const std::string name = MakeTable();
  return name;
}

const std::string& IndexName() {
  static const std::string name = MakeIndex();
  return name;
}

sqlite3* BenchDb() {
  static sqlite3* const db = MakeDb();
  return db;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    Fail(sql + ": " + (error ? error : "failed"));
  }
}

void RemoveBenchDir() {
  std::error_code ignored;
  // With the error code passed in, a failed removal is ignored instead of throwing.
  std::filesystem::remove_all(BenchDir(), ignored);
}

}  // namespace voca::bench
