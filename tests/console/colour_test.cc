#include "console/colour.h"

#include <gtest/gtest.h>

namespace voca {
namespace {

struct ColourCase {
  const char* colours;
  Colours before;
  Colours after;
};

constexpr Colours kMain{0x0F, 0x70, 0x02, 0x01, 0x70};

TEST(ColourString, AppliesEntriesAndKeepsLeftOut) {
  const ColourCase cases[] = {
      // The main screen's string from the start-up colours.
      {"W+/N,N/W,G,B,N/W", kStartupColours, kMain},
      // One entry changes the standard colour only.
      {"W", kMain, {0x07, 0x70, 0x02, 0x01, 0x70}},
      {"W+", kStartupColours, {0x0F, 0x70, 0x00, 0x00, 0x70}},
      {"W+/N", kMain, kMain},
      // Blinking bright white.
      {"W*+", kStartupColours, {0x8F, 0x70, 0x00, 0x00, 0x70}},
      // Garbage entries are black on black; the others apply.
      {"W/N,N/W,&C1X,&C2X,N/W", kMain, {0x07, 0x70, 0x00, 0x00, 0x70}},
      // The empty string restores the start-up colours.
      {"", kMain, kStartupColours},
      // Empty entries keep their values.
      {",,B", kMain, {0x0F, 0x70, 0x01, 0x01, 0x70}},
      {"GR+/B", kStartupColours, {0x1E, 0x70, 0x00, 0x00, 0x70}},
      {"w/b", kStartupColours, {0x17, 0x70, 0x00, 0x00, 0x70}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyColourString(c.before, c.colours), c.after) << "\"" << c.colours << "\"";
  }
}

TEST(ColourString, EntryParsing) {
  EXPECT_EQ(ParseColourEntry("N/W"), 0x70);
  EXPECT_EQ(ParseColourEntry("BG"), 0x03);
  EXPECT_EQ(ParseColourEntry("&C1X"), -1);
  EXPECT_EQ(ParseColourEntry("W/N/G"), -1);
}

}  // namespace
}  // namespace voca
