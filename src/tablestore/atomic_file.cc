#include "tablestore/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "posix/fd.h"
#include "tablestore/bytes.h"
#include "tablestore/folder_lock.h"
#include "tablestore/path.h"
#include "tablestore/regular_file.h"
#include "tablestore/signal_hold.h"
#include "text/text.h"

namespace voca {
namespace {

constexpr char kTempMark[] = ".new-";
constexpr size_t kTempLetters = 6;
constexpr int kNameTries = 100;
constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

std::string RandomLetters() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string letters;
  for (size_t i = 0; i < kTempLetters; ++i) letters += kAlphabet[random() % (sizeof kAlphabet - 1)];
  return letters;
}

// Every writer holds an exclusive lock on its new file from creation to the
// rename, so a temporary name whose lock can be taken belongs to a writer
// that died; one whose lock is held belongs to a writer still at work in the
// same folder and is left alone.
void RemoveIfAbandoned(int dir, const char* name) {
  const UniqueFd fd(openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return;
  struct stat held, named;
  if (LockExclusive(fd.get(), false) == 0 && fstat(fd.get(), &held) == 0 &&
      fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_ino == named.st_ino &&
      held.st_dev == named.st_dev) {
    unlinkat(dir, name, 0);
  }
}

// Removes the temporary files that killed writers of `path` left.
void RemoveLeftovers(const std::string& path) {
  const PathParts parts = SplitPath(path);
  DIR* dir = opendir(parts.folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (IsAtomicTempName(entry->d_name, parts.base)) RemoveIfAbandoned(dirfd(dir), entry->d_name);
  }
  closedir(dir);
}

void SyncFolder(const std::string& path) {
  const UniqueFd dir(open(SplitPath(path).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());
}

// Whether `fd` is the file that `name` names.
bool NamesFile(const std::string& name, int fd) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && lstat(name.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
         a.st_dev == b.st_dev;
}

// A link is followed only when it is the writer's own or belongs to the
// owner of its folder: anyone else who may write in the folder may have
// planted it there to lead the writer to one of the writer's own files.
// (The kernel applies this rule in sticky folders that all may write to,
// when fs.protected_symlinks is set; here it holds in every folder.)
bool MayFollow(const std::string& link, const struct stat& link_st) {
  if (link_st.st_uid == geteuid()) return true;
  struct stat folder;
  return stat(SplitPath(link).folder.c_str(), &folder) == 0 && folder.st_uid == link_st.st_uid;
}

// Where the link `link` leads: its contents, relative to its folder unless
// they begin with a slash.  Empty, with errno set, when it cannot be read.
std::string LinkContents(const std::string& link) {
  std::string to(PATH_MAX, '\0');
  const ssize_t n = readlink(link.c_str(), to.data(), to.size());
  if (n <= 0 || static_cast<size_t>(n) == to.size()) {
    if (n == 0) errno = ENOENT;
    if (n > 0) errno = ENAMETOOLONG;
    return {};
  }
  to.resize(static_cast<size_t>(n));
  if (to[0] == '/') return to;
  return SplitPath(link).folder + "/" + to;
}

// Locks a writer's new file for as long as the writer has it, so that no
// other writer's clean-up takes it for a dead writer's.  Fails with
// kOpenError (the errno) when the lock is refused.
Status LockNewFile(int fd, const std::string& shown_name) {
  const int err = LockExclusive(fd, true);
  // Where the file system keeps no locks, nobody's clean-up can lock the
  // new file either, and so none takes it for a dead writer's.
  if (err == 0 || LocksUnavailable(err)) return Status::Ok();
  return Status::OpenError(shown_name, err, std::strerror(err));
}

}  // namespace

bool IsAtomicTempName(const std::string& name, const std::string& base) {
  const std::string prefix = base + kTempMark;
  if (name.size() != prefix.size() + kTempLetters || !BeginsWith(name, prefix)) {
    return false;
  }
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

Status ResolveWriteTarget(const std::string& path, const std::string& shown_name,
                          std::string* target, struct stat* st, bool* exists) {
  *target = path;
  *exists = false;
  // Written through links: the file they lead to is replaced and the links
  // stay.  A link that leads nowhere is not written through.
  for (int links = 0;; ++links) {
    if (lstat(target->c_str(), st) != 0) {
      if (errno == ENOENT && links == 0) return Status::Ok();
      return Status::OpenError(shown_name, errno, std::strerror(errno));
    }
    if (!S_ISLNK(st->st_mode)) break;
    if (links == kMostLinks) return Status::OpenError(shown_name, ELOOP, std::strerror(ELOOP));
    if (!MayFollow(*target, *st)) {
      return Status::OpenError(shown_name, EACCES,
                               "a link of another user in a folder that others may write to");
    }
    std::string to = LinkContents(*target);
    if (to.empty()) return Status::OpenError(shown_name, errno, std::strerror(errno));
    *target = std::move(to);
  }
  *exists = true;
  if (const int err = NotRegularError(st->st_mode)) {
    return Status::OpenError(shown_name, err, std::strerror(err));
  }
  // A file that its mode keeps from this user's writes is not replaced
  // either, though the folder would let a new file take its name.
  if (access(target->c_str(), W_OK) != 0) {
    return Status::OpenError(shown_name, errno, std::strerror(errno));
  }
  return Status::Ok();
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  fd_.Reset();
}

Status AtomicFile::Create(const std::string& path, const std::string& shown_name, unsigned mode) {
  Discard();
  shown_name_ = shown_name;
  struct stat old;
  bool exists = false;
  Status status = ResolveWriteTarget(path, shown_name, &path_, &old, &exists);
  if (!status.ok()) return status;
  RemoveLeftovers(path_);
  // An unnamed file vanishes by itself if the writer dies before it is done.
  fd_.Reset(open(SplitPath(path_).folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
  unnamed_ = fd_.valid();
  if (unnamed_) {
    status = LockNewFile(fd_.get(), shown_name);
    if (!status.ok()) {
      Discard();
      return status;
    }
  } else {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return Status::OpenError(shown_name, errno, std::strerror(errno));
    }
    status = CreateNamed(mode);
    if (!status.ok()) return status;
  }
  // The replacement keeps the mode of the file it replaces, readable by its
  // owner at least: an index is read back at once, and the rebuild is how an
  // unreadable one is mended.
  if (exists && fchmod(fd_.get(), (old.st_mode & 07777) | S_IRUSR) != 0) {
    const int err = errno;
    Discard();
    return Status::OpenError(shown_name, err, std::strerror(err));
  }
  return Status::Ok();
}

// Where the folder takes no unnamed file: a new random name, locked, and
// still ours once locked (a clean-up that opened it in between may have
// taken it for a dead writer's).
Status AtomicFile::CreateNamed(unsigned mode) {
  for (int i = 0; i < kNameTries && !fd_.valid(); ++i) {
    temp_ = path_ + kTempMark + RandomLetters();
    fd_.Reset(open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd_.valid()) {
      if (errno != EEXIST) break;
      continue;
    }
    Status locked = LockNewFile(fd_.get(), shown_name_);
    if (!locked.ok()) {
      Discard();
      return locked;
    }
    if (!NamesFile(temp_, fd_.get())) fd_.Reset();
  }
  if (!fd_.valid()) {
    const int err = errno;
    temp_.clear();
    return Status::OpenError(shown_name_, err, std::strerror(err));
  }
  return Status::Ok();
}

Status AtomicFile::Sync() {
  if (fsync(fd_.get()) != 0) {
    Status status = WriteFailure(shown_name_, errno);
    Discard();
    return status;
  }
  return Status::Ok();
}

Status AtomicFile::Commit() {
  Status status = Sync();
  if (!status.ok()) return status;
  // No signal ends the writer between the name and the rename, so that a
  // stop leaves no temporary name behind.
  const SignalHold hold;
  if (unnamed_) {
    // Give the whole file a name, then move it over the old one.
    const std::string link = "/proc/self/fd/" + std::to_string(fd_.get());
    for (int i = 0; i < kNameTries && temp_.empty(); ++i) {
      const std::string name = path_ + kTempMark + RandomLetters();
      if (linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temp_ = name;
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (temp_.empty()) {
      status = Status::OpenError(shown_name_, errno, std::strerror(errno));
      Discard();
      return status;
    }
  }
  // The rename comes right after the name, so that a writer killed in
  // between leaves a name behind for one system call at most (the next
  // Create removes it).  The contents are on disk: closing can lose nothing.
  if (rename(temp_.c_str(), path_.c_str()) != 0) {
    status = Status::OpenError(shown_name_, errno, std::strerror(errno));
    Discard();
    return status;
  }
  temp_.clear();
  fd_.Reset();
  SyncFolder(path_);
  return Status::Ok();
}

}  // namespace voca
