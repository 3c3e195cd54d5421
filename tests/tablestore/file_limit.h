// Running a piece of a test in a child process whose files cannot grow past
// a limit, so that writes fail as on a full disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace voca::testing {

// Runs `body` in a forked child with RLIMIT_FSIZE at `limit` bytes (writes
// past it fail with EFBIG instead of raising SIGXFSZ) and gives the child's
// exit code: body's result, or 128 + signal when it died.
inline int RunWithFileLimit(rlim_t limit, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit cap = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace voca::testing
