// The reference pages of the main menu: the about pages and the help sheets.
// Each takes over the whole screen and returns when the main screen is to be
// drawn again from its layout.
#pragma once

#include "session.h"

namespace voca {

// The about command: copies Z0.XAN to SPK (reporting as procedure VO1, line
// 188), then shows the three about pages, each until a key, and clears.
void AboutPages(Session& s);

// The help command: the help-sheet menu into CHOICE, the file check and the
// read-only viewer on the chosen sheet; clears the screen on every way out.
void HelpSheets(Session& s);

}  // namespace voca
