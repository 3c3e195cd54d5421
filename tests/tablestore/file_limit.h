// Running a piece of a test in a child process whose files cannot grow past
// a limit, so that writes fail as on a full disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace voca::testing {

// In a child: files cannot grow past `bytes`; a write beyond fails with EFBIG
// as on a full disk (instead of raising SIGXFSZ).
inline bool LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const struct rlimit cap = {bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &cap) == 0;
}

// Runs `body` in a forked child under LimitFileSize(`limit`) and gives the
// child's exit code: body's result, or 128 + signal when it died.
inline int RunWithFileLimit(rlim_t limit, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!LimitFileSize(limit)) _exit(100);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace voca::testing
