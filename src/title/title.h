// The opening title and the window scroll routine it is built on.
#pragma once

#include <string_view>

#include "console/console.h"

namespace voca {

// ASCROLL(function, count, fill attribute, top, left, bottom, right): each
// value is the code of the first character of its text.  Function 1 shifts
// the window left by `count` columns, 2 right, 6 scrolls it up by `count`
// rows, 7 down (count 0 blanks it); vacated cells become blanks with the fill
// attribute.  Any other function does nothing.  Horizontal moves on a colour
// display first wait for the next display refresh.
void ASCROLL(Console& con, std::string_view function, std::string_view count,
             std::string_view fill, std::string_view top, std::string_view left,
             std::string_view bottom, std::string_view right);

// MARLIN: the title animation.  Leaves its last picture on the screen, the
// cursor hidden, the standard colour "W" and the last key it took as the
// console's last key.
void MARLIN(Console& con);

}  // namespace voca
