// Giving the terminal back when the program dies: a fatal signal, a
// termination, an uncaught exception or exit() while the screen is up.  The
// terminal library cannot be called from a signal handler, so the way back is
// prepared beforehand as plain bytes and a saved terminal mode.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>
#include <string_view>

namespace voca {

// Arms the emergency restore: on a signal whose default action ends the
// process (SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGUSR1, SIGALRM, SIGSEGV ... and
// the real-time ones), std::terminate or exit(), `reset_bytes` go to
// `out_fd`, `saved_mode` is set again on `in_fd` and its unread input is
// dropped, and the signal is raised again with its default action.  SIGXFSZ
// is ignored from then on, so that a write past a file-size limit fails with
// EFBIG and is reported.  While armed, whatever is written to stderr (when
// it is a terminal) is kept aside and shown once the terminal is back, so it
// never lands on the screen.
void ArmEmergencyRestore(int in_fd, int out_fd, const termios& saved_mode,
                         std::string_view reset_bytes);

// Replaces the reset bytes (after a resize they name another last row).
void UpdateResetBytes(std::string_view reset_bytes);

// The program gave the terminal back itself: stops the emergency restore and
// shows what was written to stderr meanwhile.
void DisarmEmergencyRestore();

// Does the emergency restore now if armed (async-signal-safe; runs once).
void EmergencyRestore();

// Blocks the signals that the emergency restore handles while it lives, so
// that the normal restore is not cut in two.
class FatalSignalBlock {
 public:
  FatalSignalBlock();
  ~FatalSignalBlock();
  FatalSignalBlock(const FatalSignalBlock&) = delete;
  FatalSignalBlock& operator=(const FatalSignalBlock&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace voca
