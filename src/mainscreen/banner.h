// The title line and the logo that the main screen, the help-sheet menu and
// the quiz share.  Code page 437 texts.
#pragma once

namespace voca {

// BANNER: 63 characters shown at (1,3); its 42nd and 43rd characters are
// blanks, where the sides of two frames at columns 44 and 45 are drawn.
extern const char kBanner[];

// The logo: two rows of four box-drawing characters and a blank.
extern const char kLogoRow1[];
extern const char kLogoRow2[];

}  // namespace voca
