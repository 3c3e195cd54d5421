// The console backend for a real terminal, described by terminfo: cells as
// their code page 437 glyphs in UTF-8 (or in the locale's own character set
// with the terminal's line drawing), the PC's colours (or monochrome
// attributes), keys decoded to the console's codes as they arrive, pastes
// told from typing, frames paced to what the line carries, the speaker, the
// terminal given back on every way out and while the program is stopped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/backend.h"

namespace voca {

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on standard input and output.  Returns null (and
  // a reason in *error, in Spanish) when there is no usable terminal.
  static std::unique_ptr<TerminalBackend> Open(std::string* error);

  // Waits until the terminal has taken in the latest picture: a frame held
  // back for a slow line sent and its answer come, or the patience with the
  // terminal run out.
  virtual void Flush() = 0;

  // Gives the terminal back as it was; safe to call more than once.  Then
  // prints `closing_text` (UTF-8 lines): on a
  // screen erased first when `clear_screen`, else below what it shows.
  virtual void Restore(const std::vector<std::string>& closing_text, bool clear_screen = false) = 0;
};

}  // namespace voca
