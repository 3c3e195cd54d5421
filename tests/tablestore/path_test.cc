// Splitting a path into its folder and its last name.
#include "tablestore/path.h"

#include <gtest/gtest.h>

namespace voca {
namespace {

TEST(SplitPath, FolderAndLastName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* base;
  };
  const Case cases[] = {
      {"VOCA.DBF", ".", "VOCA.DBF"},  {"data/VOCA.DBF", "data", "VOCA.DBF"},
      {"/VOCA.DBF", "/", "VOCA.DBF"}, {"a/b/XAN_TER.NTX", "a/b", "XAN_TER.NTX"},
      {"data/", "data", ""},          {"", ".", ""},
  };
  for (const Case& c : cases) {
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.base, c.base) << c.path;
  }
}

}  // namespace
}  // namespace voca
