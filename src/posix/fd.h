// File descriptors at the lowest layer, shared by the store and the console:
// whole writes, and an owner that closes each descriptor once.
#pragma once

#include <string_view>

namespace voca {

// What a write does when a non-blocking descriptor takes nothing more for now.
enum class WhenFull {
  kFail,  // fail with EAGAIN, as any other write error
  kWait,  // wait until it takes more: a terminal that another program made
          // non-blocking is still the program's to write to
};

// Writes all of `bytes` at the descriptor's position, retrying after signals
// and short writes, and after EAGAIN as `when_full` says.  False on a write
// error, errno set (EIO when the descriptor takes no byte).  Safe in a
// signal handler.
bool WriteAll(int fd, std::string_view bytes, WhenFull when_full = WhenFull::kFail);

// Owns a file descriptor (or none, -1) and closes it when it goes out of
// scope, is reset or is assigned another.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Closes the descriptor held, if any, and holds `fd` instead.
  void Reset(int fd = -1);
  // Gives up the descriptor without closing it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace voca
