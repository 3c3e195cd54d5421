// File services: copy, exists, MEMOREAD.
#include "tablestore/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/fixtures.h"
#include "tablestore/file_limit.h"

namespace voca {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The sum repeats only every 896 = 7 * 128 bytes, and no power of two is a multiple of 7. A copy
// that repeats, drops or swaps blocks of, say, 4096 bytes therefore cannot match. For i = 8 the
// byte is (1048 + 1) & 0xFF = 25.
std::string Bytes(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

// Counts the entries of the current folder, links and subfolders included but not "." and "..". A
// temporary file left behind by a copy raises the count.
size_t FolderSize() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++n;
  return n;
}

// The old target is longer than the source, 300000 bytes against 200001, so writing over it
// without cutting it would leave a tail of x. The final 0x1A must arrive too: a copy has no
// end-of-file byte, unlike MemoRead.
TEST(CopyFile, CopiesEveryByteInBlocksAndReplacesTheTarget) {
  TempDir dir;
  const std::string source = Bytes(200000) + "\x1A";
  WriteFileBytes("Z0.XAN", source);
  WriteFileBytes("SPK", std::string(300000, 'x'));
  ASSERT_TRUE(CopyFile("Z0.XAN", "SPK").ok());
  EXPECT_EQ(ReadFileBytes("SPK"), source);
  EXPECT_EQ(FolderSize(), 2u);
  WriteFileBytes("Z0.XAN", "");
  ASSERT_TRUE(CopyFile("Z0.XAN", "SPK").ok());
  EXPECT_EQ(ReadFileBytes("SPK"), "");
}

TEST(CopyFile, SourceFoundWithoutRegardToCase) {
  TempDir dir;
  WriteFileBytes("z0.xan", "abc");
  ASSERT_TRUE(CopyFile("Z0.XAN", "SPK").ok());
  EXPECT_EQ(ReadFileBytes("SPK"), "abc");
}

// The status carries the name of whichever side failed, spelled as the caller gave it; os_error 2
// is ENOENT.
TEST(CopyFile, OpenErrorsNameTheFileAsGiven) {
  TempDir dir;
  Status status = CopyFile("Z0.XAN", "SPK");
  EXPECT_EQ(status.code, StatusCode::kOpenError);
  EXPECT_EQ(status.name, "Z0.XAN");
  EXPECT_EQ(status.os_error, 2);
  // A source that cannot be opened must fail before any target is created.
  EXPECT_FALSE(std::filesystem::exists("SPK"));

  WriteFileBytes("Z0.XAN", "abc");
  status = CopyFile("Z0.XAN", "NODIR/SPK");
  EXPECT_EQ(status.code, StatusCode::kOpenError);
  EXPECT_EQ(status.name, "NODIR/SPK");
  EXPECT_EQ(status.os_error, 2);
}

TEST(CopyFile, FullDiskLeavesTheOldTargetAndNoPartialFile) {
  TempDir dir;
  WriteFileBytes("Z0.XAN", Bytes(100000));
  WriteFileBytes("SPK", "old");
  // Both files are written before the fork, so only the copy meets the limit: 100000 bytes cannot
  // fit in 8192. A failed expectation in the child would not reach the parent's test result, so
  // the verdict travels as the exit code.
  const int result = testing::RunWithFileLimit(8192, [] {
    Status status = CopyFile("Z0.XAN", "SPK");
    return status.code == StatusCode::kDiskFull && status.name == "SPK" ? 0 : 1;
  });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes("SPK"), "old");
  EXPECT_EQ(FolderSize(), 2u);
}

TEST(CopyFile, TargetThroughALinkIsReplacedWhereItLeadsWithItsMode) {
  TempDir dir;
  WriteFileBytes("Z0.XAN", "Marlin Soft");
  WriteFileBytes("real.spk", "old");
  ASSERT_EQ(chmod("real.spk", 0600), 0);
  ASSERT_EQ(symlink("real.spk", "SPK"), 0);
  ASSERT_TRUE(CopyFile("Z0.XAN", "SPK").ok());
  EXPECT_TRUE(std::filesystem::is_symlink("SPK"));
  EXPECT_EQ(ReadFileBytes("real.spk"), "Marlin Soft");
  struct stat st;
  ASSERT_EQ(stat("real.spk", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // The source, the link and the file it leads to. The mask above strips the file type from
  // st_mode and leaves the permission bits.
  EXPECT_EQ(FolderSize(), 3u);
}

// A regular file whose reads give more than its length (as files under
// /proc do) is copied to its length, so no source can make the copy endless.
TEST(CopyFile, CopiesAtMostTheSourcesLength) {
  TempDir dir;
  ASSERT_EQ(symlink("/proc/self/status", "Z0.XAN"), 0);
  struct stat st;
  // stat follows the link, so these are the type and length of the /proc file itself: regular and
  // 0 bytes long, though reading it gives text.
  ASSERT_EQ(stat("Z0.XAN", &st), 0);
  if (!S_ISREG(st.st_mode) || st.st_size != 0) GTEST_SKIP() << "no /proc here";
  ASSERT_TRUE(CopyFile("Z0.XAN", "SPK").ok());
  EXPECT_EQ(ReadFileBytes("SPK"), "");
}

TEST(FileExists, AsWrittenOrByACaseInsensitiveMatch) {
  TempDir dir;
  WriteFileBytes("Voca1.xan", "x");
  std::filesystem::create_directory("sub");
  WriteFileBytes("sub/README", "x");
  EXPECT_TRUE(FileExists("Voca1.xan"));
  EXPECT_TRUE(FileExists("VOCA1.XAN"));
  EXPECT_EQ(ResolveFileName("VOCA1.XAN"), "Voca1.xan");
  EXPECT_EQ(ResolveFileName("sub/readme"), "sub/README");
  EXPECT_FALSE(FileExists("Voca2.xan"));
  EXPECT_FALSE(FileExists(""));
  // A missing folder counts as a missing file, not as an error; ResolveFileName reports no match
  // as an empty string.
  EXPECT_FALSE(FileExists("nodir/Voca1.xan"));
  EXPECT_EQ(ResolveFileName("Voca2.xan"), "");
}

// The cut to 65500 bytes comes first, then one 0x1A is dropped if it is the last byte left. With
// 65499 letters, 0x1A and "bcd", the cut removes "bcd", the 0x1A becomes last and goes, and 65499
// letters remain.
TEST(MemoRead, Cases) {
  TempDir dir;
  const struct {
    const char* label;
    std::string file;
    std::string text;
  } cases[] = {
      {"PlainText", "Hola\r\nMundo\r\n", "Hola\r\nMundo\r\n"},
      {"LastByte26Dropped", "Hola\x1A", "Hola"},
      {"OnlyOne26Dropped", "Hola\x1A\x1A", "Hola\x1A"},
      {"Inner26Kept", "Ho\x1Ala", "Ho\x1Ala"},
      {"Empty", "", ""},
      {"CutAt65500", std::string(65500, 'a') + "bcd", std::string(65500, 'a')},
      {"CutThen26Dropped", std::string(65499, 'a') + "\x1A" + "bcd", std::string(65499, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFileBytes("Voca1.xan", c.file);
    EXPECT_EQ(MemoRead("VOCA1.XAN"), c.text);
  }
  // A missing file and a folder both read as empty text, so a caller cannot tell them from an
  // empty file.
  EXPECT_EQ(MemoRead("missing.xan"), "");
  std::filesystem::create_directory("folder.xan");
  EXPECT_EQ(MemoRead("folder.xan"), "");
}

}  // namespace
}  // namespace voca
