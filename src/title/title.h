// The opening title and the window scroll routine it is built on.
#pragma once

#include <string_view>

#include "console/console.h"

namespace voca {

// ASCROLL(function, count, fill attribute, top, left, bottom, right): each
// value is the code of the first character of its text.  Function 1 shifts
// the window left by `count` columns, 2 right, 6 scrolls it up by `count`
// rows, 7 down (count 0 blanks it); vacated cells become blanks with the fill
// attribute; moved cells keep their attributes.  Any other function does
// nothing.  Functions 1 and 2 on a colour display first wait for the next
// display refresh.  A window reaching past the screen is cut at its edge, one
// with reversed corners changes nothing, and a count larger than the window
// blanks it.
void ASCROLL(Console& con, std::string_view function, std::string_view count, std::string_view fill,
             std::string_view top, std::string_view left, std::string_view bottom,
             std::string_view right);

// MARLIN: the title animation.  Polls the keyboard once per step of its
// bands; the first key taken drops every pause but the final one.  Leaves its
// last picture on the screen, the cursor hidden, the standard colour "W" and
// the last key it took as the console's last key (unchanged if it took none).
void MARLIN(Console& con);

}  // namespace voca
