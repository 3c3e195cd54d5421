#include "support/fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tablestore/dbf_writer.h"
#include "tablestore/table.h"

namespace voca::testing {
namespace {

constexpr uint8_t kPurposeWidth = 42;

void Check(const Status& status, const std::string& what) {
  if (!status.ok()) {
    throw std::runtime_error(what + " failed: " + status.name + " " + status.detail);
  }
}

std::string Blank(const std::string& code) { return code.empty() ? " " : code; }

}  // namespace

void WriteTermTable(const std::string& dbf_path, const std::vector<FixtureTerm>& rows,
                    int name_width) {
  std::vector<DbfFieldSpec> fields = {{"NAME", 'C', static_cast<uint8_t>(name_width), 0},
                                      {"PURPOSE", 'C', kPurposeWidth, 0},
                                      {"PURPOSE1", 'C', kPurposeWidth, 0}};
  for (const char* code : {"DOS", "SIG", "INFO", "LENG", "LB", "LCO", "LC", "LD", "LP"}) {
    fields.push_back({code, 'C', 1, 0});
  }
  std::vector<DbfRow> records;
  for (const FixtureTerm& t : rows) {
    records.push_back({{t.name, t.purpose, t.purpose1, Blank(t.dos), Blank(t.sig), Blank(t.info),
                        Blank(t.leng), Blank(t.lb), Blank(t.lco), Blank(t.lc), Blank(t.ld),
                        Blank(t.lp)},
                       t.deleted});
  }
  Check(WriteDbf(dbf_path, dbf_path, fields, records, DbfDate{1994, 5, 3}), "writing " + dbf_path);
}

void WriteTermFiles(const std::string& dir, const std::vector<FixtureTerm>& rows, int name_width) {
  WriteTermTable(dir + "/VOCA.DBF", rows, name_width);
  Table table;
  Check(table.Use(dir + "/VOCA"), "opening the fixture table");
  Check(table.IndexOn("NAME", dir + "/XAN_TER"), "indexing the fixture table");
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/voca-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  old_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::current_path(old_cwd_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace voca::testing
