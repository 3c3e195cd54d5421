#include "tablestore/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

#include "tablestore/bytes.h"

namespace voca {
namespace {

constexpr char kTempMark[] = ".new-";
constexpr size_t kTempLetters = 6;
constexpr int kNameTries = 100;

struct PathParts {
  std::string folder;  // "." when the path names none
  std::string base;
};

PathParts Split(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string RandomLetters() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string letters;
  for (size_t i = 0; i < kTempLetters; ++i) letters += kAlphabet[random() % (sizeof kAlphabet - 1)];
  return letters;
}

// Removes the temporary files that killed writers of `path` left.
void RemoveLeftovers(const std::string& path) {
  const PathParts parts = Split(path);
  DIR* dir = opendir(parts.folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (IsAtomicTempName(entry->d_name, parts.base)) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}

void SyncFolder(const std::string& path) {
  const int dir = open(Split(path).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

}  // namespace

bool IsAtomicTempName(const std::string& name, const std::string& base) {
  const std::string prefix = base + kTempMark;
  if (name.size() != prefix.size() + kTempLetters || name.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

Status AtomicFile::Create(const std::string& path, const std::string& shown_name, unsigned mode) {
  Discard();
  path_ = path;
  shown_name_ = shown_name;
  RemoveLeftovers(path);
  // An unnamed file vanishes by itself if the writer dies before it is done.
  fd_ = open(Split(path).folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  unnamed_ = fd_ >= 0;
  if (unnamed_) return Status::Ok();
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return Status::OpenError(shown_name, errno, std::strerror(errno));
  }
  for (int i = 0; i < kNameTries && fd_ < 0; ++i) {
    temp_ = path + kTempMark + RandomLetters();
    fd_ = open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    return Status::OpenError(shown_name, err, std::strerror(err));
  }
  return Status::Ok();
}

Status AtomicFile::Commit() {
  if (fsync(fd_) != 0) {
    Status status = WriteFailure(shown_name_, errno);
    Discard();
    return status;
  }
  if (unnamed_) {
    // Give the whole file a name, then move it over the old one.
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    for (int i = 0; i < kNameTries && temp_.empty(); ++i) {
      const std::string name = path_ + kTempMark + RandomLetters();
      if (linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temp_ = name;
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (temp_.empty()) {
      Status status = Status::OpenError(shown_name_, errno, std::strerror(errno));
      Discard();
      return status;
    }
  }
  // The rename comes right after the name, so that a writer killed in
  // between leaves a name behind for one system call at most (the next
  // Create removes it).  The contents are on disk: closing can lose nothing.
  if (rename(temp_.c_str(), path_.c_str()) != 0) {
    Status status = Status::OpenError(shown_name_, errno, std::strerror(errno));
    Discard();
    return status;
  }
  temp_.clear();
  close(fd_);
  fd_ = -1;
  SyncFolder(path_);
  return Status::Ok();
}

}  // namespace voca
