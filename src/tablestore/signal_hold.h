// Holding back signals across steps that must not be parted: a writer that
// gives its new file a name and then renames it over the old one, or that
// renames a set of files one after another, finishes them all before any
// signal can end it (SIGKILL alone cannot be held).
#pragma once

#include <signal.h>

namespace voca {

class SignalHold {
 public:
  // Holds every signal that can be held; they wait, pending, until the end.
  SignalHold();
  // Lets them through again: those that came meanwhile are delivered now.
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t before_;
};

}  // namespace voca
