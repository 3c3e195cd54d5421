// Code page 437 to and from Unicode: the glyphs of the bytes, and text
// converted with a stand-in for what the code page lacks.
#include "text/cp437.h"

#include <gtest/gtest.h>

namespace voca {
namespace {

TEST(Cp437, KnownGlyphs) {
  const struct {
    uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x01, "☺"}, {0x18, "↑"}, {0x19, "↓"}, {0x1B, "←"}, {0x7F, "⌂"},
      {'A', "A"},  {0xA4, "ñ"}, {0xA5, "Ñ"}, {0xB0, "░"}, {0xB2, "▓"},
      {0xC4, "─"}, {0xC9, "╔"}, {0xDB, "█"}, {0xDF, "▀"}, {0x00, " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.byte), c.utf8) << int(c.byte);
  }
}

TEST(Cp437, EveryByteRoundTripsButNul) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b);
  }
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  bool ok = true;
  EXPECT_EQ(Utf8ToCp437("Año\r\n", &ok), "A\xA4o\r\n");
  EXPECT_TRUE(ok);
  EXPECT_EQ(Utf8ToCp437("5€", &ok), "5?");
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace voca
