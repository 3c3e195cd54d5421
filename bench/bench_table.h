// The benchmarks' data: a generated term table of a million records, written
// once per run into a temporary folder, with its index and an SQLite copy of
// the same rows, all removed when the process ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "termtable/term_layout.h"

struct sqlite3;

namespace voca::bench {

constexpr uint32_t kRecords = 1'000'000;
constexpr int kNameWidth = kTermLayout[kTermName].width;
constexpr int kPurposeWidth = kTermLayout[kTermPurpose].width;

// One generated term: a name of 2 to 15 random capitals, two definition
// lines filled to 42 characters and the nine one-character codes.
struct BenchRow {
  std::string name, purpose, purpose1;
  char codes[9];  // DOS SIG INFO LENG LB LCO LC LD LP
};

// The rows of the table in record order, always the same for a run of the
// same binary (a fixed seed).
void ForEachRow(const std::function<void(const BenchRow&)>& visit);

// The temporary folder of this run, made on first use.
const std::string& BenchDir();

// The table name to USE ("<dir>/VOCA"): VOCA.DBF is written on first use.
const std::string& TableName();

// The index name to SET INDEX ("<dir>/XAN_TER"), built on first use on NAME.
const std::string& IndexName();

// An open connection to "<dir>/bench.db", a table t(name, purpose, purpose1,
// dos, sig, info, leng, lb, lco, lc, ld, lp) holding the same rows (names
// without their padding blanks), filled on first use.  Owned by the run.
sqlite3* BenchDb();

// Runs `sql` on `db`; aborts the run with SQLite's message on failure.
void Exec(sqlite3* db, const std::string& sql);

// Removes the folder and everything in it (called once the benchmarks end).
void RemoveBenchDir();

}  // namespace voca::bench
