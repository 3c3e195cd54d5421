// The main screen: the layout, the term card and the seven-entry menu.
#pragma once

#include "session.h"

namespace voca {

// VO1: draws the layout and cycles while V is 1: the card of the current
// record, the menu into OP, the chosen command.  The about pages, the help
// sheets and the quiz are followed by a fresh start from the layout drawing
// (a loop, never a recursion), with the table position, V and OP kept.
void VO1(Session& s);

}  // namespace voca
