// Turns a browser's keyboard event (its `key` value and modifier flags) into
// the console's key codes, the same codes the terminal gives for the same
// keys.  Pure: the browser backend feeds it, the tests drive it with tables.
#pragma once

#include <string_view>

namespace voca {

struct BrowserKeyEvent {
  std::string_view key;  // KeyboardEvent.key: "a", "ñ", "ArrowUp", "F1", "Dead"…
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// The console's key code for `event`, or kNoKey (0) for a key that gives
// none (a lone modifier, a dead accent waiting for its letter, a character
// that code page 437 lacks).  Ctrl with a letter gives its control code; Ctrl
// with Alt is AltGr on many keyboards and types the character as it is; Alt
// with a letter gives kAltA..kAltZ.
int BrowserKey(const BrowserKeyEvent& event);

}  // namespace voca
