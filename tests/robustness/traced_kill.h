// Stopping a child at a chosen moment, found by tracing its system calls:
// killed with SIGKILL on entry to its n-th system call that touches a file,
// or sent another signal right after that call returns.
#pragma once

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

namespace voca::testing {

inline bool IsFileCall(uint64_t nr) {
  switch (nr) {
#ifdef SYS_open
    case SYS_open:
#endif
#ifdef SYS_rename
    case SYS_rename:
#endif
#ifdef SYS_link
    case SYS_link:
#endif
#ifdef SYS_unlink
    case SYS_unlink:
#endif
    case SYS_openat:
    case SYS_read:
    case SYS_pread64:
    case SYS_write:
    case SYS_pwrite64:
    case SYS_lseek:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_close:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_linkat:
    case SYS_unlinkat:
    case SYS_fchmod:
    case SYS_ftruncate:
    case SYS_fstat:
    case SYS_newfstatat:
    case SYS_getdents64:
      return true;
    default:
      return false;
  }
}

struct TracedRun {
  bool traced = false;  // false: the child could not be traced here
  long file_calls = 0;  // file calls entered (the last one not run when killed)
  bool killed = false;  // killed, or sent the signal
  int exit_code = -1;   // when not killed: its code; 128 + signal when it died of one
};

// Runs `prepare` and then `body` in a forked child (its result the exit
// code; it may exec) and stops the child at the `at`-th file call of
// `body`, or lets it finish when `at` is 0: with SIGKILL, on entry to the
// call, which then never runs; with any other `signal`, sent right after the
// call returns, which the child meets as it would from outside.  A
// `prepare` that gives non-zero ends the child with that code, untraced.
inline TracedRun RunStoppedAtFileCall(const std::function<int()>& prepare,
                                      const std::function<int()>& body, long at, int signal) {
  TracedRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    if (const int code = prepare()) _exit(code);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(111);
    raise(SIGSTOP);  // the tracer starts counting here
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
  if (WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
    return run;
  }
  run.traced = true;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
  int pass_signal = 0;
  bool signal_after_call = false;
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, pass_signal);
    pass_signal = 0;
    if (waitpid(pid, &status, 0) != pid) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return run;
    }
    if (status >> 16 != 0) continue;  // an event stop (the exec), no signal
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      if (WSTOPSIG(status) != SIGSTOP) pass_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
    if (info.op == PTRACE_SYSCALL_INFO_EXIT && signal_after_call) {
      // Delivered as the call returns, as a signal from outside would be.
      kill(pid, signal);
      signal_after_call = false;
      run.killed = true;
      continue;
    }
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY || !IsFileCall(info.entry.nr)) continue;
    if (++run.file_calls != at) continue;
    if (signal != SIGKILL) {
      signal_after_call = true;
      continue;
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    run.killed = true;
    return run;
  }
  return run;
}

// Kills the child with SIGKILL on entry to its `kill_at`-th file call.
inline TracedRun RunKilledAtFileCall(const std::function<int()>& prepare,
                                     const std::function<int()>& body, long kill_at) {
  return RunStoppedAtFileCall(prepare, body, kill_at, SIGKILL);
}

}  // namespace voca::testing
