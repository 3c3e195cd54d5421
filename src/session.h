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

  int V = 0;         // run flag: the main screen cycles while it is 1
  int OP = 0;        // main-menu choice, kept across restarts of the main screen
  int CHOICE = 0;    // help-sheet menu choice, kept for the whole run
  std::string CA;    // search entry text, 15 characters
  std::string NOM;   // CA upper-cased
  std::string TIT;   // NOM trimmed: the key sought
  std::string FILE;  // file name of the chosen help sheet
};

}  // namespace voca
