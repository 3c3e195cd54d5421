// Colour strings: the console's five colours set from text such as
// "W+/N,N/W,G,B,N/W".
#pragma once

#include <cstdint>
#include <string_view>

namespace voca {

struct Colours {
  uint8_t standard = 0x07;    // white on black
  uint8_t enhanced = 0x70;    // black on white
  uint8_t border = 0x00;      // black
  uint8_t background = 0x00;  // black; has no visible effect
  uint8_t unselected = 0x70;  // black on white
  friend bool operator==(const Colours&, const Colours&) = default;
};

constexpr Colours kStartupColours{};

// Applies a colour string to `current` and returns the result.  Entries are
// standard, enhanced, border, background, unselected, comma-separated; each is
// foreground[/background] with the letters N B G R W (combinations such as
// BG, GR, RB), "+" bright and "*" blinking.  An entry left out (empty, or past
// the end of the string) keeps its value; an entry holding any other
// character is black on black.  The empty string restores the start-up colours.
Colours ApplyColourString(const Colours& current, std::string_view text);

// The attribute byte of one colour entry, or -1 when it holds other characters.
int ParseColourEntry(std::string_view entry);

}  // namespace voca
