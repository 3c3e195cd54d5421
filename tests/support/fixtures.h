// Small fixtures for tests: a term table written to a temporary folder.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "termtable/term_layout.h"

namespace voca::testing {

// One row of the term table; texts are code page 437 bytes, padded or cut to
// the field widths when written.  Empty code fields are written as blanks.
struct FixtureTerm {
  std::string name{}, purpose{}, purpose1{};
  std::string dos{}, sig{}, info{}, leng{}, lb{}, lco{}, lc{}, ld{}, lp{};
  bool deleted = false;
};

// Writes a dBASE III table with the fields of the term layout (NAME
// name_width wide, the others as wide as the layout has them), code page
// mark 0x01 and the end mark 0x1A.
void WriteTermTable(const std::string& dbf_path, const std::vector<FixtureTerm>& rows,
                    int name_width = kTermLayout[kTermName].width);

// Writes VOCA.DBF and builds XAN_TER.NTX on NAME in `dir` with the store's
// own index build.
void WriteTermFiles(const std::string& dir, const std::vector<FixtureTerm>& rows,
                    int name_width = kTermLayout[kTermName].width);

// A fresh temporary folder that the process works in for the test's life:
// the constructor makes it and changes into it, the destructor changes back
// and removes it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string old_cwd_;
};

// Reads or writes a whole file as bytes.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The names of the entries of the folder `dir`, in order.
std::set<std::string> FolderEntries(const std::string& dir = ".");

}  // namespace voca::testing
