// The title line and the logo that the main screen, the help-sheet menu and
// the quiz share.  Code page 437 texts.
#pragma once

#include "console/console.h"

namespace voca {

// BANNER: 63 characters shown at (1,3); its 42nd and 43rd characters are
// blanks, where the sides of two frames at columns 44 and 45 are drawn.
inline constexpr char kBanner[] = " MARLIN SOFT - Diccionario de Informatica  El Voca's   Ver. 5.3";
static_assert(sizeof kBanner - 1 == 63);
static_assert(kBanner[41] == ' ' && kBanner[42] == ' ');

// The logo: two rows of four box-drawing characters and a blank.
inline constexpr char kLogoRow1[] = "\xC9\xCB\xCB\xBB ";  // ╔╦╦╗
inline constexpr char kLogoRow2[] = "\xC8\xCA\xCA\xBC ";  // ╚╩╩╝

// The logo's two rows at (row, col) and (row + 1, col) in bright white;
// leaves "W" in effect.
void DrawLogo(Console& con, int row, int col);

}  // namespace voca
