#include "support/fixtures.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tablestore/dbf_writer.h"
#include "tablestore/table.h"

namespace voca::testing {
namespace {

void Check(const Status& status, const std::string& what) {
  if (!status.ok()) {
    throw std::runtime_error(what + " failed: " + status.name + " " + status.detail);
  }
}

std::string Blank(const std::string& code) { return code.empty() ? " " : code; }

}  // namespace

void WriteTermTable(const std::string& dbf_path, const std::vector<FixtureTerm>& rows,
                    int name_width) {
  // The fixture's members in the order of kTermLayout.
  static constexpr std::array<std::string FixtureTerm::*, kTermFieldCount> kMembers = {
      &FixtureTerm::name, &FixtureTerm::purpose, &FixtureTerm::purpose1, &FixtureTerm::dos,
      &FixtureTerm::sig,  &FixtureTerm::info,    &FixtureTerm::leng,     &FixtureTerm::lb,
      &FixtureTerm::lco,  &FixtureTerm::lc,      &FixtureTerm::ld,       &FixtureTerm::lp,
  };
  std::vector<DbfFieldSpec> fields = TermFieldSpecs();
  // The width is kept in one byte, so name_width has to stay within 255: 256 would become 0.
  fields[kTermName].width = static_cast<uint8_t>(name_width);
  std::vector<DbfRow> records;
  for (const FixtureTerm& t : rows) {
    DbfRow record{{}, t.deleted};
    for (int i = 0; i < kTermFieldCount; ++i) {
      const std::string& value = t.*kMembers[i];
      record.values.push_back(kTermLayout[i].codes != nullptr ? Blank(value) : value);
    }
    records.push_back(std::move(record));
  }
  // A fixed date keeps the day of the run out of the file.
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
  // mkdtemp writes the chosen name over the six X in place, so it needs the string's own buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  old_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Leaves the folder before removing it, and uses the overloads with an error code because a
  // throw from a destructor would end the program.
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
  // Written bytes may still sit in the stream's buffer, so a full disk may not show itself before
  // this flush.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::set<std::string> FolderEntries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace voca::testing
