/*
 * Draws the logo as two five-cell strings, trailing blank included.
 */
#include "drawing/banner.h"

namespace voca {

void DrawLogo(Console& con, int row, int col) {
  con.SetColour("W+");
  con.Say(row, col, kLogoRow1);
  con.Say(row + 1, col, kLogoRow2);
  con.SetColour("W");
}

}  // namespace voca
