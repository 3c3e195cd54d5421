// The program's start-up.
#pragma once

#include "session.h"

namespace voca {

// VOCAS: clears the screen, runs the title, rebuilds the term index when the
// title's last key was "!", sets the console switches, opens the term table
// with its index on the first term and runs the main screen.  Ends the
// program (ProgramEnd) when the main screen returns.
void VOCAS(Session& s);

// Opens the term table VOCA with its index XAN_TER as the start-up does,
// positioned on the first term; fails as Table::Use, SetIndex or GoTop fails.
Status OpenTermTable(Table& table);

}  // namespace voca
