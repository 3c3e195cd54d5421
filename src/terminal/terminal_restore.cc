#include "terminal/terminal_restore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "posix/fd.h"

namespace voca {
namespace {

constexpr size_t kMaxResetBytes = 512;

// The signals whose default action ends the process: all but those that
// stop, continue or are ignored by default, the two that cannot be caught,
// the window-size change (read as input), and the file-size limit, which is
// ignored so that a write past it fails (EFBIG) and takes the disk-full
// report instead of killing the program.  The C library keeps the first
// real-time signals for its threads; those are left alone.
bool EndsTheProcess(int sig) {
  switch (sig) {
    case SIGCHLD:
    case SIGCONT:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
    case SIGWINCH:
    case SIGKILL:
    case SIGXFSZ:
      return false;
    default:
      return sig < 32 || sig >= SIGRTMIN;
  }
}

sigset_t FatalSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (EndsTheProcess(sig)) sigaddset(&set, sig);
  }
  return set;
}

// What a signal handler needs to give the terminal back.  A handler can reach
// nothing but static storage, so this is the one piece of process-wide state
// of the terminal backend; it is only written with the fatal signals blocked.
struct EmergencyState {
  volatile sig_atomic_t armed = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved_mode{};
  char reset[kMaxResetBytes] = {};
  size_t reset_len = 0;
  int real_stderr = -1;  // stderr as it was, while stderr goes to `kept_stderr`
  int kept_stderr = -1;
  bool handlers_installed = false;
  std::terminate_handler previous_terminate = nullptr;
};

EmergencyState& State() {
  static EmergencyState state;
  return state;
}

// Puts stderr back and copies what was written to it meanwhile.  Only calls
// that are safe in a signal handler.
void ReleaseStderr(EmergencyState& s) {
  if (s.real_stderr < 0) return;
  dup2(s.real_stderr, STDERR_FILENO);
  close(s.real_stderr);
  s.real_stderr = -1;
  if (lseek(s.kept_stderr, 0, SEEK_SET) == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(s.kept_stderr, buffer, sizeof buffer)) > 0) {
      WriteAll(STDERR_FILENO, std::string_view(buffer, static_cast<size_t>(n)));
    }
  }
  close(s.kept_stderr);
  s.kept_stderr = -1;
}

void KeepStderrAside(EmergencyState& s) {
  if (s.real_stderr >= 0 || !isatty(STDERR_FILENO)) return;
  int kept = memfd_create("voca-stderr", MFD_CLOEXEC);
  if (kept < 0) return;
  int real = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (real < 0 || dup2(kept, STDERR_FILENO) < 0) {
    if (real >= 0) close(real);
    close(kept);
    return;
  }
  s.real_stderr = real;
  s.kept_stderr = kept;
}

void OnFatalSignal(int sig) {
  int saved_errno = errno;
  EmergencyRestore();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Blocked while this handler runs: delivered with the default action as
  // soon as it returns (a fault would strike again on return anyway).
  raise(sig);
  errno = saved_errno;
}

void OnTerminate() {
  EmergencyRestore();
  std::terminate_handler previous = State().previous_terminate;
  if (previous != nullptr) previous();
  std::abort();
}

void OnExit() { EmergencyRestore(); }

void InstallHandlers(EmergencyState& s) {
  if (s.handlers_installed) return;
  s.handlers_installed = true;
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_mask = FatalSignals();
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (EndsTheProcess(sig)) sigaction(sig, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
  s.previous_terminate = std::set_terminate(OnTerminate);
  std::atexit(OnExit);
}

void StoreResetBytes(EmergencyState& s, std::string_view bytes) {
  s.reset_len = bytes.size() < kMaxResetBytes ? bytes.size() : kMaxResetBytes;
  std::memcpy(s.reset, bytes.data(), s.reset_len);
}

}  // namespace

FatalSignalBlock::FatalSignalBlock() {
  const sigset_t block = FatalSignals();
  pthread_sigmask(SIG_BLOCK, &block, &previous_);
}

FatalSignalBlock::~FatalSignalBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void ArmEmergencyRestore(int in_fd, int out_fd, const termios& saved_mode,
                         std::string_view reset_bytes) {
  FatalSignalBlock block;
  EmergencyState& s = State();
  s.in_fd = in_fd;
  s.out_fd = out_fd;
  s.saved_mode = saved_mode;
  StoreResetBytes(s, reset_bytes);
  KeepStderrAside(s);
  InstallHandlers(s);
  s.armed = 1;
}

void UpdateResetBytes(std::string_view reset_bytes) {
  FatalSignalBlock block;
  StoreResetBytes(State(), reset_bytes);
}

void DisarmEmergencyRestore() {
  FatalSignalBlock block;
  EmergencyState& s = State();
  s.armed = 0;
  ReleaseStderr(s);
}

void EmergencyRestore() {
  EmergencyState& s = State();
  if (!s.armed) return;
  s.armed = 0;
  WriteAll(s.out_fd, std::string_view(s.reset, s.reset_len));
  tcsetattr(s.in_fd, TCSANOW, &s.saved_mode);
  // The terminal's answers to what the program asked, and keys meant for
  // it, would otherwise reach the shell as typing.
  tcflush(s.in_fd, TCIFLUSH);
  ReleaseStderr(s);
}

}  // namespace voca
