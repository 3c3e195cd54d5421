// The opening title and the window scroll routine it is built on.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace voca {

// What ASCROLL does to its window; the values are the procedure's function
// numbers.
enum class ScrollMove : uint8_t { kShiftLeft = 1, kShiftRight = 2, kScrollUp = 6, kScrollDown = 7 };

// One call of ASCROLL: the move, how many columns or rows (not negative), the
// attribute of the blanks it leaves, and the window's top left and bottom
// right corners, rows and columns counted from 0 (not negative).
struct Scroll {
  ScrollMove move;
  int count;
  uint8_t fill;
  int top, left, bottom, right;
};

// ASCROLL: shifts the window left or right by `count` columns, or scrolls it
// up or down by `count` rows (count 0 blanks it); vacated cells become blanks
// with the fill attribute; moved cells keep their attributes.  The column
// moves on a colour display first wait for the next display refresh.  A
// window reaching past the screen is cut at its edge, one with reversed
// corners changes nothing, and a count larger than the window blanks it.
void ASCROLL(Console& con, const Scroll& scroll);

// ASCROLL as the procedure is called: seven values (function, count, fill
// attribute, top, left, bottom, right), each the code of the first character
// of its text, an empty text counting as 0.  Functions 1, 2, 6 and 7 are the
// moves above; any other does nothing.
void ASCROLL(Console& con, std::string_view function, std::string_view count, std::string_view fill,
             std::string_view top, std::string_view left, std::string_view bottom,
             std::string_view right);

// MARLIN: the title animation.  Polls the keyboard once per step of its
// bands; the first key taken drops every pause but the final one.  Leaves its
// last picture on the screen, the cursor hidden, the standard colour "W" and
// the last key it took as the console's last key (unchanged if it took none).
void MARLIN(Console& con);

}  // namespace voca
