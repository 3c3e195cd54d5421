// An index file made enormous without taking space (a sparse file of 15 TB
// over a good index): page offsets reach only its first 4 GiB, so it opens
// and walks like the good index, in a few megabytes, at once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "robustness/child_process.h"
#include "support/fixtures.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::TempDir;

constexpr off_t kFifteenTerabytes = off_t{15} << 40;
constexpr long kMemoryLimitKb = 64 * 1024;
constexpr int kRecords = 500;

TEST(SparseIndex, FifteenTerabytesOpenAndWalkInLittleMemory) {
  TempDir dir;
  std::vector<FixtureTerm> rows(kRecords);
  for (int i = 0; i < kRecords; ++i) rows[i].name = "T" + std::to_string(i * 7919 % 100000);
  testing::WriteTermFiles(".", rows);
  if (truncate("XAN_TER.NTX", kFifteenTerabytes) != 0) {
    GTEST_SKIP() << "the file system takes no sparse file of 15 TB: " << std::strerror(errno);
  }
  const testing::ChildOutcome child = testing::RunInChild([]() -> std::string {
    alarm(20);
    Table table;
    Status status = table.Use("VOCA");
    if (status.ok()) status = table.SetIndex("XAN_TER");
    if (status.ok()) status = table.GoTop();
    int walked = 0;
    while (status.ok() && !table.Eof()) {
      ++walked;
      status = table.Skip(1);
    }
    if (status.ok()) {
      table.SetSoftSeek(true);
      status = table.Seek("T7");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::to_string(status.ok()) + " " + std::to_string(walked) + " " +
           std::to_string(usage.ru_maxrss);
  });
  ASSERT_EQ(child.exit_code, 0) << child.output;
  long ok = 0, walked = 0, max_rss_kb = 0;
  ASSERT_EQ(std::sscanf(child.output.c_str(), "%ld %ld %ld", &ok, &walked, &max_rss_kb), 3)
      << child.output;
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(walked, kRecords);
  EXPECT_LT(max_rss_kb, kMemoryLimitKb);
}

}  // namespace
}  // namespace voca
