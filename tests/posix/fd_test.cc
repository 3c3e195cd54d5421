// The descriptor owner closes each descriptor once, and only its own; whole
// writes go on after short writes and, when asked, after a full descriptor.
#include "posix/fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>
#include <utility>

namespace voca {
namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosesOnScopeEndResetAndAssignment) {
  int first = -1, second = -1;
  {
    UniqueFd owner(OpenNull());
    first = owner.get();
    ASSERT_TRUE(IsOpen(first));
    // The new descriptor is opened while the old one is still held, so it gets a different number.
    // Had the old one been closed first, its number could be reused and IsOpen(first) would tell
    // nothing.
    owner.Reset(OpenNull());
    second = owner.get();
    EXPECT_FALSE(IsOpen(first));
    UniqueFd other;
    other = std::move(owner);
    EXPECT_FALSE(owner.valid());
    EXPECT_EQ(other.get(), second);
    EXPECT_TRUE(IsOpen(second));
  }
  EXPECT_FALSE(IsOpen(second));
}

TEST(UniqueFd, ReleaseLeavesTheDescriptorOpen) {
  UniqueFd owner(OpenNull());
  const int fd = owner.Release();
  EXPECT_FALSE(owner.valid());
  EXPECT_TRUE(IsOpen(fd));
  close(fd);
}

TEST(WriteAll, WritesEveryByteAndReportsAClosedReader) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  UniqueFd reader(ends[0]), writer(ends[1]);
  const std::string text(1000, 'x');
  ASSERT_TRUE(WriteAll(writer.get(), text));
  // One byte larger than the text, so a surplus byte would show in the count read.
  std::string got(text.size() + 1, '\0');
  EXPECT_EQ(read(reader.get(), got.data(), got.size()), static_cast<ssize_t>(text.size()));
  reader.Reset();
  // Writing to a pipe with no reader raises SIGPIPE, which by default ends the process before
  // write can return EPIPE.
  const auto previous = signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(WriteAll(writer.get(), text));
  EXPECT_EQ(errno, EPIPE);
  signal(SIGPIPE, previous);
}

// A full non-blocking pipe fails the write, or is waited for until its
// reader makes room, as the caller asks.
TEST(WriteAll, OnAFullDescriptorFailsOrWaitsAsAsked) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  UniqueFd reader(ends[0]), writer(ends[1]);
  ASSERT_EQ(fcntl(writer.get(), F_SETFL, O_NONBLOCK), 0);
  const int capacity = fcntl(writer.get(), F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  const std::string fill(static_cast<size_t>(capacity), 'f');
  ASSERT_TRUE(WriteAll(writer.get(), fill));
  EXPECT_FALSE(WriteAll(writer.get(), "x", WhenFull::kFail));
  EXPECT_EQ(errno, EAGAIN);

  const std::string text(4 * fill.size(), 'x');
  std::string got;
  std::thread drain([&] {
    char chunk[4096];
    while (got.size() < fill.size() + text.size()) {
      const ssize_t n = read(reader.get(), chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<size_t>(n));
    }
  });
  EXPECT_TRUE(WriteAll(writer.get(), text, WhenFull::kWait));
  writer.Reset();  // the reader sees the end even after a failed write
  drain.join();
  EXPECT_EQ(got, fill + text);
}

}  // namespace
}  // namespace voca
