#include "input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "tablestore/regular_file.h"

namespace vocadb {
namespace {

constexpr size_t kBlockBytes = size_t{64} << 10;

}  // namespace

bool InputFile::Open(const std::string& path, size_t limit) {
  limit_ = limit;
  read_ = 0;
  if (path == "-") {
    owned_.Reset();
    fd_ = STDIN_FILENO;
    return true;
  }
  struct stat st;
  owned_.Reset(voca::OpenRegularFile(path, &st));
  fd_ = owned_.get();
  if (fd_ >= 0 && static_cast<uint64_t>(st.st_size) > limit) {
    owned_.Reset();
    fd_ = -1;
    errno = EFBIG;
  }
  return fd_ >= 0;
}

bool InputFile::Next(std::string_view* block) {
  buffer_.resize(kBlockBytes);
  ssize_t got;
  do {
    got = read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) return false;
  if (static_cast<size_t>(got) > limit_ - read_) {
    errno = EFBIG;
    return false;
  }
  read_ += static_cast<size_t>(got);
  *block = std::string_view(buffer_).substr(0, static_cast<size_t>(got));
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, size_t limit) {
  if (path != "-") return voca::ReadRegularFile(path, limit, bytes);
  bytes->clear();
  // One byte past the limit tells a longer input.
  const int64_t got = voca::ReadBounded(STDIN_FILENO, uint64_t{limit} + 1,
                                        [&](std::string_view block) { bytes->append(block); });
  const int err = got < 0 ? errno : static_cast<uint64_t>(got) > limit ? EFBIG : 0;
  if (err != 0) {
    bytes->clear();
    errno = err;
  }
  return err == 0;
}

}  // namespace vocadb
