// Running part of a test in a forked child: beside the test, under a
// file-size limit, as another user, with a system call made to fail or in a
// mount namespace of its own, none of which the test runner can undo in
// itself.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "posix/fd.h"
#include "tablestore/file_limit.h"  // LimitFileSize, for a child under a file-size limit

namespace voca::testing {

struct ChildOutcome {
  int exit_code = -1;  // 0 when the body returned, 1 when it threw, 128 + signal when it died
  std::string output;  // what the body returned (or the exception's text)
};

// A child started by StartChild, running beside the test until Wait.
class Child {
 public:
  Child(pid_t pid, UniqueFd reader) : pid_(pid), reader_(std::move(reader)) {}
  Child(Child&& other) noexcept
      : pid_(std::exchange(other.pid_, -1)), reader_(std::move(other.reader_)) {}
  Child& operator=(Child&&) = delete;
  ~Child() {
    if (pid_ > 0) Wait();
  }

  // Waits for the child's end: what its body returned, and how it ended.
  ChildOutcome Wait() {
    ChildOutcome outcome;
    if (pid_ <= 0) return outcome;
    char block[4096];
    for (ssize_t got; (got = read(reader_.get(), block, sizeof block)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      outcome.output.append(block, static_cast<size_t>(got));
    }
    reader_.Reset();
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
  }

 private:
  pid_t pid_;
  UniqueFd reader_;
};

// Starts `body` in a forked child, which sends back what it returns through
// a pipe and ends with _exit, so nothing of the test runner runs twice.
inline Child StartChild(const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return Child(-1, UniqueFd());
  UniqueFd reader(pipe_fds[0]), writer(pipe_fds[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    reader.Reset();
    std::string out;
    int code = 0;
    try {
      out = body();
    } catch (const std::exception& e) {
      out = std::string("exception: ") + e.what();
      code = 1;
    } catch (...) {
      out = "exception";
      code = 1;
    }
    WriteAll(writer.get(), out);
    _exit(code);
  }
  writer.Reset();
  return Child(pid, std::move(reader));
}

// Runs `body` in a forked child and gives back what it returned.
inline ChildOutcome RunInChild(const std::function<std::string()>& body) {
  return StartChild(body).Wait();
}

// In a child about to run another program: its output goes nowhere.
inline void QuietOutput() {
  const UniqueFd null(open("/dev/null", O_WRONLY));
  dup2(null.get(), STDOUT_FILENO);
  dup2(null.get(), STDERR_FILENO);
}

// The vocadb program of this build.
inline const std::string kVocadb = std::string(VOCA_BINARY_DIR) + "/vocadb";

// In a child: runs vocadb with `args` after its name, its output going
// nowhere.  Returns only when the program cannot be started.
inline void ExecVocadb(std::vector<const char*> args) {
  QuietOutput();
  args.insert(args.begin(), "vocadb");
  args.push_back(nullptr);
  execv(kVocadb.c_str(), const_cast<char* const*>(args.data()));
}

// The user that file modes apply to (root passes by every mode).
constexpr uid_t kNobody = 65534;

// In a child: gives up root for good, so that file modes hold.  True when the
// process runs unprivileged afterwards (also when it never was root).
inline bool DropRoot() {
  if (geteuid() != 0) return true;
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) return false;
  return geteuid() != 0;
}

// Two user and group ids that no account of this machine has, for files and
// processes of other users made by a test that runs as root; {0, 0} when
// none are free in the range looked at.
struct UnusedIds {
  uid_t first = 0, second = 0;
};
inline UnusedIds FindUnusedIds() {
  UnusedIds ids;
  for (uid_t id = 61000; id < 62000 && ids.second == 0; ++id) {
    if (getpwuid(id) != nullptr || getgrgid(id) != nullptr) continue;
    (ids.first == 0 ? ids.first : ids.second) = id;
  }
  return ids;
}

// In a child: becomes the user `id` (with the group of the same number) for
// good.  True when it runs as that user afterwards.
inline bool BecomeUser(uid_t id) {
  if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0)
    return false;
  return geteuid() == id && getegid() == id;
}

// In a child: every call of the system call `nr` from then on fails with
// `err` (as flock does where the file system keeps no locks), in programs
// it runs too.  False where the filter cannot be set.
inline bool FailSystemCall(uint32_t nr, int err) {
#if defined(__x86_64__)
  constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
  constexpr uint32_t kArch = 0;
#endif
  if (kArch == 0) return false;
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<uint32_t>(err) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                               filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// In a child: mounts a tmpfs of `bytes` on the folder `dir` in a mount
// namespace of the child's own, so that it vanishes with the child.  False
// where mounting is not permitted.
inline bool MountSmallTmpfs(const std::string& dir, size_t bytes) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  return mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

}  // namespace voca::testing
