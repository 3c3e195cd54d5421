#include "dictzip.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "posix/fd.h"
#include "tablestore/bytes.h"
#include "vocadb.h"

extern char** environ;

namespace vocadb {
namespace {

namespace fs = std::filesystem;

// A folder of its own for dictzip to work in, removed with everything in it.
class WorkFolder {
 public:
  WorkFolder() {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "vocadb-XXXXXX").string();
    if (!error && mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs dictzip on `file`, its input from /dev/null; the exit status, or -1
// with errno when it could not be started.
int RunDictzip(const std::string& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const char* argv[] = {"dictzip", "-n", file.c_str(), nullptr};
  pid_t pid = 0;
  const int started =
      posix_spawnp(&pid, "dictzip", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    errno = started;
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

DictzipResult Dictzip(const std::string& dict, std::string* dz, std::string* error) {
  WorkFolder work;
  if (work.path().empty()) {
    *error = std::string("no se puede crear una carpeta temporal: ") + std::strerror(errno);
    return DictzipResult::kFailed;
  }
  const std::string file = work.path() + "/voca.dict";
  {
    const voca::UniqueFd out(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.valid() || !voca::WriteAll(out.get(), dict)) {
      *error = Describe(voca::WriteFailure("voca.dict", errno));
      return DictzipResult::kFailed;
    }
  }
  const int status = RunDictzip(file);
  if (status < 0 && errno == ENOENT) return DictzipResult::kMissing;
  if (status != 0) {
    *error = status < 0
                 ? std::string("no se puede ejecutar dictzip: ") + std::strerror(errno)
                 : "dictzip no pudo comprimir voca.dict (estado " + std::to_string(status) + ")";
    return DictzipResult::kFailed;
  }
  std::ifstream in(file + ".dz", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!in) {
    *error = "dictzip no dejó " + file + ".dz";
    return DictzipResult::kFailed;
  }
  *dz = bytes.str();
  return DictzipResult::kDone;
}

}  // namespace vocadb
