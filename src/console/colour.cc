/*
 * Turns colour text into attribute bytes. The string is cut at its commas, an entry at its slash,
 * and each side becomes a colour index; the two indexes and the bright and blink bits then make up
 * the byte. The result is built in a copy, so the caller's current colours stay as they were.
 */
#include "console/colour.h"

#include <array>
#include <cctype>

#include "text/text.h"

namespace voca {
namespace {

constexpr int kEntries = 5;

// Colour index of one side of an entry (letters only), or -1.
int ParseSide(std::string_view side) {
  // Letters add their bits, so BG gives 1 | 2 = 3 in either order; N adds none, and an empty side
  // is 0, black.
  int index = 0;
  for (char c : side) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'N':
        break;
      case 'B':
        index |= 1;
        break;
      case 'G':
        index |= 2;
        break;
      case 'R':
        index |= 4;
        break;
      case 'W':
        index |= 7;
        break;
      case '+':
      case '*':
        break;  // handled for the whole entry
      default:
        return -1;
    }
  }
  return index;
}

}  // namespace

int ParseColourEntry(std::string_view entry) {
  entry = TrimBlanks(entry);
  auto slash = entry.find('/');
  std::string_view fg_text = entry.substr(0, slash);
  std::string_view bg_text = slash == std::string_view::npos ? "" : entry.substr(slash + 1);
  if (bg_text.find('/') != std::string_view::npos) return -1;
  int fg = ParseSide(fg_text);
  int bg = ParseSide(bg_text);
  if (fg < 0 || bg < 0) return -1;
  int attr = fg | (bg << 4);
  // The marks count on either side of the slash: W+/N gives 0x07 | 0x08 = 0x0F, and N/W+ gives
  // 0x78.
  for (char c : entry) {
    if (c == '+') attr |= 0x08;
    if (c == '*') attr |= 0x80;
  }
  return attr;
}

Colours ApplyColourString(const Colours& current, std::string_view text) {
  if (TrimBlanks(text).empty()) return kStartupColours;
  std::array<uint8_t, kEntries> values = {current.standard, current.enhanced, current.border,
                                          current.background, current.unselected};
  for (int i = 0; i < kEntries && !text.empty(); ++i) {
    auto comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // The index still advances, so ",,G" changes only the border.
    if (TrimBlanks(entry).empty()) continue;  // left out: keeps its value
    int attr = ParseColourEntry(entry);
    values[i] = attr < 0 ? 0x00 : static_cast<uint8_t>(attr);
  }
  return {values[0], values[1], values[2], values[3], values[4]};
}

}  // namespace voca
