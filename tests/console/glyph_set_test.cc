#include "console/glyph_set.h"

#include <gtest/gtest.h>

#include <string>

namespace voca {
namespace {

// ISO-8859-1 bytes equal the first 256 code points, so the value passes through.
int Latin1(char32_t cp) { return cp <= 0xFF ? static_cast<int>(cp) : -1; }
// Refuses even plain letters, yet 'K' must still come out as "K": EightBit can't depend on this
// function for ASCII.
int Ascii(char32_t) { return -1; }

constexpr std::string_view kXtermAcsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// Unlike the string above it has '0' and ',', which the full block and left arrow cases rely on.
constexpr std::string_view kLinuxAcsc =
    "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

struct GlyphCase {
  const char* name;
  uint8_t byte;
  bool latin1;  // the locale: ISO-8859-1, else ASCII
  std::string_view acsc;
  std::string bytes;
  bool alternate;
};

class GlyphSetTable : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphSetTable, SendsTheLocalesFormOrAStandIn) {
  const GlyphCase& c = GetParam();
  const GlyphSet set = GlyphSet::EightBit(c.latin1 ? Latin1 : Ascii, c.acsc);
  EXPECT_EQ(set[c.byte].bytes, c.bytes);
  EXPECT_EQ(set[c.byte].alternate, c.alternate);
}

const GlyphCase kCases[] = {
    {"EnyeInLatin1", 0xA4, true, kXtermAcsc, "\xF1", false},
    {"CapitalEnyeInLatin1", 0xA5, true, kXtermAcsc, "\xD1", false},
    {"AcuteAInLatin1", 0xA0, true, kXtermAcsc, "\xE1", false},
    {"InvertedQuestionInLatin1", 0xA8, true, kXtermAcsc, "\xBF", false},
    {"EnyeInAsciiLosesItsTilde", 0xA4, false, kXtermAcsc, "n", false},
    {"UUmlautInAscii", 0x81, false, kXtermAcsc, "u", false},
    {"InvertedExclamationInAscii", 0xAD, false, kXtermAcsc, "!", false},
    {"SingleLineInTheAlternateSet", 0xC4, true, kXtermAcsc, "q", true},
    {"DoubleCornerAsTheSingleOne", 0xC9, true, kXtermAcsc, "l", true},
    {"DoubleLineWithoutAlternateSet", 0xCD, true, "", "=", false},
    {"SingleCornerWithoutAlternateSet", 0xDA, false, "", "+", false},
    {"LightShadeAsCheckerboard", 0xB0, true, kXtermAcsc, "a", true},
    {"DarkShadeWithoutBlockIsHash", 0xB2, true, kXtermAcsc, "#", false},
    {"FullBlockWhereTheSetHasIt", 0xDB, true, kLinuxAcsc, "0", true},
    {"UpperHalfAsScanLineOne", 0xDF, true, kXtermAcsc, "o", true},
    {"UpperHalfWithoutAlternateSet", 0xDF, true, "", "\"", false},
    {"DegreeInLatin1ItsOwn", 0xF8, true, kXtermAcsc, "\xB0", false},
    {"DegreeInAsciiFromTheSet", 0xF8, false, kXtermAcsc, "f", true},
    {"LeftArrowWhereTheSetHasIt", 0x1B, true, kLinuxAcsc, ",", true},
    {"LeftArrowWithoutIt", 0x1B, true, kXtermAcsc, "<", false},
    {"GreekAlphaAsA", 0xE0, true, kXtermAcsc, "a", false},
    {"PlainLettersThemselves", 'K', false, "", "K", false},
    {"NulAsBlank", 0x00, false, "", " ", false},
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphSetTable, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Nothing of UTF-8 and no C1 control, whatever the byte.
TEST(GlyphSet, EightBitSetsSendOnlyOneByteAndNoC1) {
  for (const auto& locale : {Latin1, Ascii}) {
    const GlyphSet set = GlyphSet::EightBit(locale, kXtermAcsc);
    for (int b = 0; b < 256; ++b) {
      const std::string& bytes = set[static_cast<uint8_t>(b)].bytes;
      ASSERT_EQ(bytes.size(), 1u) << b;
      const auto out = static_cast<unsigned char>(bytes[0]);
      // Rules out the C0 controls, DEL and 0x80 to 0x9F, where a terminal may take a byte such as
      // 0x9B for the start of a control sequence.
      EXPECT_TRUE(out >= 0x20 && out != 0x7F && !(out >= 0x80 && out < 0xA0)) << b;
      if (locale == Ascii) {
        EXPECT_LT(out, 0x80) << b;
      }
    }
  }
}

TEST(GlyphSet, Utf8IsTheGlyphItself) {
  const GlyphSet set = GlyphSet::Utf8();
  // With UTF-8 the line is sent as its own three bytes, so no switch to the alternate set is
  // needed.
  EXPECT_EQ(set[0xC4].bytes, "─");
  EXPECT_EQ(set[0xA4].bytes, "ñ");
  EXPECT_FALSE(set[0xC4].alternate);
}

}  // namespace
}  // namespace voca
