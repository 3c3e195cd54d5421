// The program's one session: the console, the open term table and the memory
// variables that the procedures share by name.
#pragma once

#include <string>

#include "console/console.h"
#include "tablestore/table.h"

namespace voca {

struct Session {
  explicit Session(Console& console) : con(console) {}

  Console& con;
  Table table;  // VOCA with its index XAN_TER, open from start-up to the end

  // The values below outlive one call of the screen that sets them, so they
  // live here rather than in that screen; a value used within one call of
  // one screen is a local of that screen.
  int V = 0;       // run flag: the start-up sets it, the main screen cycles while it is 1
  int OP = 0;      // main-menu choice, kept across restarts of the main screen
  int CHOICE = 0;  // help-sheet menu choice, kept for the whole run

  std::string FILE;  // file name of the help sheet chosen, set on each use of the help command
};

}  // namespace voca
