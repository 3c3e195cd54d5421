// voca: a dictionary of computing terms for the text screen.  It takes no
// arguments and works on the files of the current directory.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/terminal.h"
#include "session.h"
#include "startup/vocas.h"

int main() {
  std::string error;
  auto terminal = voca::TerminalBackend::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "voca: %s\n", error.c_str());
    return 2;
  }
  voca::Console console(*terminal);
  voca::Session session(console);
  int exit_code = 0;
  std::vector<std::string> closing;
  bool clear_screen = false;
  try {
    voca::VOCAS(session);
  } catch (const voca::ProgramEnd& end) {
    exit_code = end.exit_code;
    closing = end.closing_text;
    clear_screen = end.clear_screen;
  }
  session.table.Close();
  terminal->Restore(closing, clear_screen);
  return exit_code;
}
