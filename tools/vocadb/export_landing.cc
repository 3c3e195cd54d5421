#include "export_landing.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "export_table.h"
#include "posix/fd.h"
#include "tablestore/atomic_file.h"
#include "tablestore/bytes.h"
#include "tablestore/folder_lock.h"
#include "tablestore/signal_hold.h"
#include "text/text.h"

namespace vocadb {
namespace {

namespace fs = std::filesystem;

// The new set's folder beside the output folder OUT: ".OUT.new-" and six
// letters or digits (mkdtemp's).
constexpr char kLandingMark[] = ".new-";
constexpr size_t kLandingLetters = 6;
constexpr int kNameTries = 100;

bool IsExportName(const std::string& name) {
  for (std::string_view known : ExportFileNames()) {
    if (name == known) return true;
  }
  return false;
}

std::string LandingPrefix(const std::string& base) { return "." + base + kLandingMark; }

bool IsLandingName(const std::string& name, const std::string& base) {
  const std::string prefix = LandingPrefix(base);
  return name.size() == prefix.size() + kLandingLetters && voca::BeginsWith(name, prefix);
}

// Whether the folder `dir` holds nothing but regular files named as an
// export's.
bool HoldsOnlyAnExport(const std::string& dir) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    if (!IsExportName(entry.path().filename().string()) || !entry.is_regular_file(ec) ||
        entry.is_symlink(ec)) {
      return false;
    }
  }
  return !ec;
}

// Removes a folder made for a set: the files of an export in it, then the
// folder itself when nothing else is left there.
void RemoveSetFolder(const std::string& folder) {
  for (std::string_view name : ExportFileNames()) {
    unlink((folder + "/" + std::string(name)).c_str());
  }
  rmdir(folder.c_str());
}

// Removes the folders that exports killed half-way left beside `base` in
// `parent`: those whose lock can be taken, so never the folder of an export
// still at work.
void RemoveLeftovers(const std::string& parent, const std::string& base) {
  DIR* dir = opendir(parent.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (!IsLandingName(entry->d_name, base)) continue;
    const voca::UniqueFd fd(
        openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid() && voca::LockExclusive(fd.get(), false) == 0) {
      RemoveSetFolder(parent + "/" + entry->d_name);
    }
  }
  closedir(dir);
}

// Whether `fd` is the folder that `name` names.
bool NamesFolder(const std::string& name, int fd) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && lstat(name.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
         a.st_dev == b.st_dev;
}

// A new folder for the set beside the output folder, locked for as long as
// it is being filled.
struct SetFolder {
  std::string path;
  voca::UniqueFd fd;
};

voca::Status MakeSetFolder(const std::string& parent, const std::string& base, SetFolder* out) {
  for (int i = 0; i < kNameTries; ++i) {
    std::string path = parent + "/" + LandingPrefix(base) + std::string(kLandingLetters, 'X');
    if (mkdtemp(path.data()) == nullptr) {
      return voca::Status::OpenError(parent, errno, std::strerror(errno));
    }
    voca::UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const int err = fd.valid() ? voca::LockExclusive(fd.get(), false) : errno;
    // Another export's clean-up may have taken it for a dead one's before
    // the lock: then it is not ours any more.
    if ((err == 0 || voca::LocksUnavailable(err)) && NamesFolder(path, fd.get())) {
      *out = {std::move(path), std::move(fd)};
      return voca::Status::Ok();
    }
  }
  return voca::Status::OpenError(parent, EEXIST, std::strerror(EEXIST));
}

// Writes `bytes` as the new file `name` in the folder `at`, with `mode`,
// and flushes it to disk.
voca::Status WriteFlushed(int at, const std::string& name, const std::string& bytes, mode_t mode) {
  const voca::UniqueFd fd(openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!fd.valid()) return voca::Status::OpenError(name, errno, std::strerror(errno));
  // Exactly the mode asked for, whatever the umask: it is an earlier file's.
  if (fchmod(fd.get(), mode) != 0)
    return voca::Status::OpenError(name, errno, std::strerror(errno));
  if (!voca::WriteAll(fd.get(), bytes) || fsync(fd.get()) != 0) {
    return voca::WriteFailure(name, errno);
  }
  return voca::Status::Ok();
}

// The mode a new file or folder gets from this process's umask.
mode_t Umasked(mode_t mode) {
  const mode_t mask = umask(022);
  umask(mask);
  return mode & ~mask;
}

// The set into a folder that holds other files too: through the store's
// writer, beside each name (or where the user's links lead), every file
// whole and flushed before the first takes its name.
voca::Status WriteBesideOthers(const std::string& dir, const ExportFiles& files) {
  std::vector<std::unique_ptr<voca::AtomicFile>> written;
  for (const auto& [name, contents] : files) {
    written.push_back(std::make_unique<voca::AtomicFile>());
    voca::Status status = written.back()->Create(dir + "/" + name, name);
    if (!status.ok()) return status;
    if (!voca::WriteAll(written.back()->fd(), contents)) return voca::WriteFailure(name, errno);
    status = written.back()->Sync();
    if (!status.ok()) return status;
  }
  const voca::SignalHold hold;
  for (auto& file : written) {
    voca::Status status = file->Commit();
    if (!status.ok()) return status;
  }
  return voca::Status::Ok();
}

// Fills the new folder: each file with the mode of the earlier set's file
// of its name, the folder with the earlier folder's mode and owner.
voca::Status FillSetFolder(const SetFolder& set, const std::string& dir, bool earlier,
                           const ExportFiles& files) {
  for (const auto& [name, contents] : files) {
    struct stat old;
    const bool kept = earlier && lstat((dir + "/" + name).c_str(), &old) == 0;
    voca::Status status =
        WriteFlushed(set.fd.get(), name, contents, kept ? old.st_mode & 07777 : Umasked(0666));
    if (!status.ok()) return status;
  }
  struct stat old_dir;
  if (earlier && stat(dir.c_str(), &old_dir) == 0) {
    // Only root can give the folder to its owner; anyone else owns it already.
    [[maybe_unused]] const int owned = fchown(set.fd.get(), old_dir.st_uid, old_dir.st_gid);
    if (fchmod(set.fd.get(), old_dir.st_mode & 07777) != 0) {
      return voca::Status::OpenError(dir, errno, std::strerror(errno));
    }
  } else if (fchmod(set.fd.get(), Umasked(0777)) != 0) {
    return voca::Status::OpenError(dir, errno, std::strerror(errno));
  }
  if (fsync(set.fd.get()) != 0) return voca::WriteFailure(dir, errno);
  return voca::Status::Ok();
}

// The new folder takes the place of `dir`: a rename where there is none, an
// exchange where there is one (the earlier set then goes).  *unsupported is
// set where the file system cannot exchange two folders.
voca::Status PutInPlace(const SetFolder& set, const std::string& dir, bool earlier,
                        bool* unsupported) {
  const voca::SignalHold hold;
  if (!earlier && rename(set.path.c_str(), dir.c_str()) == 0) return voca::Status::Ok();
  if (!earlier && errno != EEXIST && errno != ENOTEMPTY) {
    return voca::Status::OpenError(dir, errno, std::strerror(errno));
  }
  // Made meanwhile by someone else, or there from the start.
  if (renameat2(AT_FDCWD, set.path.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) != 0) {
    *unsupported = errno == EINVAL || errno == ENOSYS;
    return voca::Status::OpenError(dir, errno, std::strerror(errno));
  }
  RemoveSetFolder(set.path);
  return voca::Status::Ok();
}

void SyncFolder(const std::string& folder) {
  const voca::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) fsync(fd.get());
}

}  // namespace

voca::Status LandExport(const std::string& given, const ExportFiles& files) {
  fs::path path = fs::path(given).lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  std::error_code ec;
  struct stat st;
  // A link to a folder is the user's way to name it: the set lands there.
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    path = fs::canonical(path, ec);
    if (ec) return voca::Status::OpenError(given, ec.value(), ec.message());
  }
  const std::string dir = path.string();
  const bool earlier = stat(dir.c_str(), &st) == 0;
  if (!earlier && errno != ENOENT)
    return voca::Status::OpenError(given, errno, std::strerror(errno));
  if (earlier && !S_ISDIR(st.st_mode)) {
    return voca::Status::OpenError(given, ENOTDIR, std::strerror(ENOTDIR));
  }
  if (earlier && !HoldsOnlyAnExport(dir)) return WriteBesideOthers(dir, files);

  const std::string parent = path.parent_path().string();
  const std::string base = path.filename().string();
  fs::create_directories(parent, ec);
  if (ec) return voca::Status::OpenError(parent, ec.value(), ec.message());
  RemoveLeftovers(parent, base);
  SetFolder set;
  voca::Status result = MakeSetFolder(parent, base, &set);
  if (!result.ok()) return result;
  result = FillSetFolder(set, dir, earlier, files);
  bool unsupported = false;
  if (result.ok()) result = PutInPlace(set, dir, earlier, &unsupported);
  if (!result.ok()) {
    RemoveSetFolder(set.path);
    if (unsupported) return WriteBesideOthers(dir, files);
    return result;
  }
  SyncFolder(parent);
  return voca::Status::Ok();
}

}  // namespace vocadb
