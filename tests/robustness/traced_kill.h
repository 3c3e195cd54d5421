// Stopping a child, or acting beside it, at a chosen moment, found by
// tracing its system calls: killed with SIGKILL on entry to its n-th system
// call that touches a file, or sent another signal right after that call
// returns, or made to wait while the test changes its files.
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

// What the tracer does at a file call of the child.
enum class AtCall {
  kGo,           // lets it run
  kKill,         // kills the child with SIGKILL: the call never runs
  kSignalAfter,  // sends the signal of the run right after the call returns
};

// Runs `prepare` and then `body` in a forked child (its result the exit
// code; it may exec) and asks `at_call` on entry to each file call of
// `body` (its system call number, and its count from 1) what to do; a
// signal sent after a call reaches the child as one from outside would.  A
// `prepare` that gives non-zero ends the child with that code, untraced.
inline TracedRun TraceFileCalls(const std::function<int()>& prepare,
                                const std::function<int()>& body,
                                const std::function<AtCall(uint64_t nr, long count)>& at_call,
                                int signal = SIGTERM) {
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
      kill(pid, signal);
      signal_after_call = false;
      run.killed = true;
      continue;
    }
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY || !IsFileCall(info.entry.nr)) continue;
    const AtCall action = at_call(info.entry.nr, ++run.file_calls);
    if (action == AtCall::kSignalAfter) signal_after_call = true;
    if (action != AtCall::kKill) continue;
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    run.killed = true;
    return run;
  }
  return run;
}

// Stops the child at its `at`-th file call, or lets it finish when `at` is
// 0: with SIGKILL on entry to the call, which then never runs; with any
// other `signal` right after the call returns.
inline TracedRun RunStoppedAtFileCall(const std::function<int()>& prepare,
                                      const std::function<int()>& body, long at, int signal) {
  const AtCall stop = signal == SIGKILL ? AtCall::kKill : AtCall::kSignalAfter;
  return TraceFileCalls(
      prepare, body, [&](uint64_t, long count) { return count == at ? stop : AtCall::kGo; },
      signal);
}

// Kills the child with SIGKILL on entry to its `kill_at`-th file call.
inline TracedRun RunKilledAtFileCall(const std::function<int()>& prepare,
                                     const std::function<int()>& body, long kill_at) {
  return RunStoppedAtFileCall(prepare, body, kill_at, SIGKILL);
}

}  // namespace voca::testing
