// The user's copy of the installed dictionary keeps a record of what it was
// given, so that an upgrade can tell a file the user changed from one it may
// replace.  The record, ".voca-instalado" in the user's folder, is text:
//
//   LINE                      DESCRIPTION
//   "# ..."                   a comment, ignored
//   NAME SP SIZE SP HASH      an installed file as last copied or offered:
//                             its name (no blanks), its size in bytes and the
//                             FNV-1a 64-bit hash of its bytes in 16 hex digits
//
// A file whose bytes still match its record is the user's unchanged copy.
#include "startup/data_folder.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "posix/fd.h"
#include "tablestore/atomic_file.h"
#include "tablestore/files.h"
#include "tablestore/regular_file.h"
#include "text/unicode.h"
#include "voca_version.h"

namespace voca {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordName = ".voca-instalado";
constexpr const char* kTableName = "VOCA.DBF";
constexpr const char* kIndexName = "XAN_TER.NTX";

// The most bytes fingerprinted of an installed file, and read of the record:
// far more than the dictionary's files and the record of them need.
constexpr uint64_t kLargestInstalledFile = uint64_t{256} << 20;
constexpr uint64_t kLargestRecord = uint64_t{1} << 20;

struct Fingerprint {
  uint64_t size = 0;
  uint64_t hash = 0;
  bool operator==(const Fingerprint&) const = default;
};

// What a file is, as far as the refresh needs to know.
struct Look {
  enum { kMissing, kOther, kFile } kind = kMissing;
  Fingerprint f;  // for kFile
};

// Looks at `path` through the regular-file reader: kMissing when nothing
// is there; kOther when it is no regular file (a FIFO would block a plain
// open), cannot be read, or holds more than `limit` bytes (never read then);
// else its fingerprint.
Look LookAt(const std::string& path, uint64_t limit) {
  struct stat st;
  const UniqueFd fd(OpenRegularFile(path, &st));
  if (!fd.valid()) return {errno == ENOENT ? Look::kMissing : Look::kOther, {}};
  if (static_cast<uint64_t>(st.st_size) > limit) return {Look::kOther, {}};
  Fingerprint f;
  f.hash = 0xcbf29ce484222325ULL;
  const int64_t got = ReadBounded(fd.get(), limit + 1, [&f](std::string_view block) {
    for (const char c : block) f.hash = (f.hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  });
  if (got < 0 || static_cast<uint64_t>(got) > limit) return {Look::kOther, {}};
  f.size = static_cast<uint64_t>(got);
  return {Look::kFile, f};
}

bool HasTermTable(const std::string& folder) {
  return !folder.empty() && !ResolveFileName(folder + "/" + kTableName).empty();
}

// The regular files of the installed folder, by name.
std::vector<std::string> InstalledFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || !entry.is_regular_file(ec)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

using Record = std::map<std::string, Fingerprint>;

// The record as the folder holds it; none when it cannot be read whole.
Record ReadRecord(const std::string& folder) {
  Record record;
  std::string text;
  if (!ReadRegularFile(folder + "/" + kRecordName, kLargestRecord, &text)) return record;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hash;
    Fingerprint f;
    if (fields >> name >> f.size >> hash && hash.size() == 16) {
      f.hash = std::strtoull(hash.c_str(), nullptr, 16);
      record[name] = f;
    }
  }
  return record;
}

// Writes the record beside the files, replacing the old one whole.
bool WriteRecord(const std::string& folder, const Record& record) {
  std::string text =
      "# voca " VOCA_VERSION ": installed files copied here (name, size, FNV-1a 64)\n";
  for (const auto& [name, f] : record) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, f.hash);
    text += name + ' ' + std::to_string(f.size) + ' ' + hash + '\n';
  }
  AtomicFile out;
  if (!out.Create(folder + "/" + kRecordName, kRecordName).ok()) return false;
  if (!WriteAll(out.fd(), text)) return false;
  return out.Commit().ok();
}

std::string CopyError(const Status& status) {
  return status.os_error != 0 ? std::strerror(status.os_error) : "no queda espacio en el disco";
}

// The process's file mode creation mask, which a folder made private by
// mkdtemp is opened up to.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Makes the user's folder from scratch: everything goes into a hidden folder
// beside it, which takes the folder's name only when complete.
std::string MakeUserFolder(const DataFolderPlaces& places) {
  const fs::path user(places.user);
  std::error_code ec;
  fs::create_directories(user.parent_path(), ec);
  if (ec) return ec.message();
  std::string temp = (user.parent_path() / ".voca-XXXXXX").string();
  if (mkdtemp(temp.data()) == nullptr) return std::strerror(errno);
  std::string problem;
  Record record;
  for (const std::string& name : InstalledFiles(places.installed)) {
    const std::string from = places.installed + "/" + name;
    Status copied = CopyFile(from, temp + "/" + name);
    const Look installed = LookAt(from, kLargestInstalledFile);
    if (!copied.ok() || installed.kind != Look::kFile) {
      problem = copied.ok() ? std::strerror(EIO) : CopyError(copied);
      break;
    }
    record[name] = installed.f;
  }
  if (problem.empty() && !WriteRecord(temp, record)) problem = std::strerror(errno ? errno : EIO);
  if (problem.empty() && chmod(temp.c_str(), 0777 & ~CurrentUmask()) != 0) {
    problem = std::strerror(errno);
  }
  if (problem.empty() && std::rename(temp.c_str(), places.user.c_str()) != 0) {
    // Another start made the folder meanwhile: theirs stands.
    if (errno != EEXIST && errno != ENOTEMPTY) problem = std::strerror(errno);
  }
  fs::remove_all(temp, ec);
  return problem;
}

// What to do with one installed file in the user's existing folder.
enum class Action { kNone, kCopy, kKeepChanged };

// `recorded` is null when the record does not name the file.
Action Decide(const Fingerprint* recorded, const Look& users, const Fingerprint& installed) {
  if (users.kind == Look::kMissing) return Action::kCopy;  // the user may have removed it
  if (users.kind == Look::kFile && users.f == installed) return Action::kNone;  // the same bytes
  if (recorded && *recorded == installed) return Action::kNone;                 // no new version
  if (users.kind == Look::kOther) return Action::kKeepChanged;  // nothing installed is like it
  if (recorded && users.f == *recorded) return Action::kCopy;   // unchanged: refresh
  return Action::kKeepChanged;
}

void RefreshUserFolder(const DataFolderPlaces& places, DataFolderChoice* choice) {
  Record record = ReadRecord(places.user);
  const Record before = record;
  bool table_replaced = false;
  bool table_kept = false;
  std::vector<std::string> names = InstalledFiles(places.installed);
  // The table first: its index follows it.
  std::stable_partition(names.begin(), names.end(),
                        [](const std::string& n) { return n == kTableName; });
  for (const std::string& name : names) {
    const std::string from = places.installed + "/" + name;
    const std::string to = places.user + "/" + name;
    const Look installed = LookAt(from, kLargestInstalledFile);
    if (installed.kind != Look::kFile) continue;
    const auto found = before.find(name);
    const Fingerprint* recorded = found == before.end() ? nullptr : &found->second;
    // A file larger than both fingerprints it is compared with matches
    // neither, and so is not read.
    const Look users = LookAt(to, std::max(installed.f.size, recorded ? recorded->size : 0));
    Action action = Decide(recorded, users, installed.f);
    if (name == kIndexName && action != Action::kNone) {
      // An index belongs to its table: a replaced table takes the new index
      // whatever became of the old one; a table the user kept keeps its own.
      if (table_replaced) action = Action::kCopy;
      if (table_kept && users.kind != Look::kMissing) action = Action::kNone;
    }
    if (action == Action::kCopy) {
      Status copied = CopyFile(from, to);
      if (!copied.ok()) {
        choice->notices.push_back(ToLocaleCharset("voca: no se pudo poner al día ") + to + ": " +
                                  CopyError(copied));
        continue;
      }
      if (name == kTableName) table_replaced = true;
    } else if (action == Action::kKeepChanged) {
      if (name == kTableName) table_kept = true;
      if (name != kIndexName) {
        choice->notices.push_back(
            ToLocaleCharset("voca: se conserva ") + to +
            ToLocaleCharset(", que usted cambió; la versión instalada nueva está en ") + from);
      }
    }
    record[name] = installed.f;
  }
  if (record != before) WriteRecord(places.user, record);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Whether the folder the program started in holds the installed dictionary
// rather than one of the user's own: the installed folder itself, or a
// folder the user cannot write whose table is the installed table (a link
// to it, a copy of it).  The program could write neither SPK nor a rebuilt
// index there, so it works in the user's folder as from anywhere else.
bool StartedInInstalledDictionary(const DataFolderPlaces& places) {
  if (places.installed.empty()) return false;
  if (SameFile(places.current, places.installed)) return true;
  if (access(places.current.c_str(), W_OK) == 0) return false;
  const std::string table = ResolveFileName(places.current + "/" + kTableName);
  const std::string installed = ResolveFileName(places.installed + "/" + kTableName);
  if (table.empty() || installed.empty()) return false;
  if (SameFile(table, installed)) return true;
  const Look mine = LookAt(table, kLargestInstalledFile);
  const Look theirs = LookAt(installed, kLargestInstalledFile);
  return mine.kind == Look::kFile && theirs.kind == Look::kFile && mine.f == theirs.f;
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  return fs::path(path).parent_path().string();
}

}  // namespace

DataFolderPlaces FindDataFolderPlaces() {
  DataFolderPlaces places;
  std::error_code ec;
  places.current = fs::current_path(ec).string();
  if (ec) places.current = ".";
  const std::string bin = ExecutableFolder();
  if (!bin.empty()) {
    const fs::path installed = fs::path(bin) / VOCA_DATA_FROM_BIN;
    if (HasTermTable(installed.string())) places.installed = installed.lexically_normal().string();
  }
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_DATA_HOME is to be ignored, as the base-directory rules say.
  if (xdg != nullptr && xdg[0] == '/') {
    places.user = std::string(xdg) + "/voca";
  } else if (home != nullptr && home[0] == '/') {
    places.user = std::string(home) + "/.local/share/voca";
  }
  return places;
}

DataFolderChoice ChooseDataFolder(const DataFolderPlaces& places) {
  DataFolderChoice choice;
  choice.folder = places.current;
  if (places.installed.empty() || places.user.empty()) return choice;
  if (HasTermTable(places.current) && !StartedInInstalledDictionary(places)) return choice;
  struct stat st;
  if (stat(places.user.c_str(), &st) != 0) {
    const std::string problem = MakeUserFolder(places);
    if (!problem.empty()) {
      choice.error = ToLocaleCharset("voca: no se puede crear la carpeta de datos ") + places.user +
                     ": " + problem;
      return choice;
    }
  } else if (!S_ISDIR(st.st_mode)) {
    choice.error = "voca: " + places.user + " no es una carpeta";
    return choice;
  } else {
    RefreshUserFolder(places, &choice);
  }
  choice.folder = places.user;
  return choice;
}

}  // namespace voca
