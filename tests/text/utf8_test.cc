// The one UTF-8 codec: well-formed text decodes, every malformed form is
// refused (strictly, a byte at a time, or replaced to read on), and encoding
// gives back what decoding takes.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voca {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  bool ok;
  std::u32string points;  // all of them, or those before the fault
};

const DecodeCase kDecodeCases[] = {
    {"Empty", "", true, U""},
    {"Ascii", "Az~", true, U"Az~"},
    {"TwoBytes", "\xC3\xB1", true, U"\u00F1"},
    {"ThreeBytes", "\xE2\x82\xAC", true, U"\u20AC"},
    {"FourBytes", "\xF0\x9D\x84\x9E", true, U"\U0001D11E"},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
    {"OverlongTwoBytes", "\xC0\x80", false, U""},
    {"OverlongThreeBytes", "a\xE0\x9F\xBF", false, U"a"},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", false, U""},
    {"Surrogate", "\xED\xA0\x80", false, U""},
    {"PastTheLastCodePoint", "\xF4\x90\x80\x80", false, U""},
    {"LeadPastF4", "\xF5\x80\x80\x80", false, U""},
    {"LoneContinuation", "\x80", false, U""},
    {"CutByTheEnd", "A\xC3", false, U"A"},
    {"CutByAnotherCharacter", "\xE2\x82\x41", false, U""},
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, WellFormedOnly) {
  const DecodeCase& c = GetParam();
  std::u32string points = U"stale";
  EXPECT_EQ(DecodeUtf8(c.bytes, &points), c.ok);
  EXPECT_EQ(points, c.points);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Utf8Decoder, TellsACutCharacterFromAStrayByte) {
  Utf8Decoder decoder;
  EXPECT_EQ(decoder.Feed(0xE2), Utf8Step::kMore);
  EXPECT_TRUE(decoder.pending());
  // "A" cannot continue the character: that is dropped, "A" is left to read.
  EXPECT_EQ(decoder.Feed('A'), Utf8Step::kCut);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoder.Feed('A'), Utf8Step::kChar);
  EXPECT_EQ(decoder.value(), U'A');
  EXPECT_EQ(decoder.Feed(0xFF), Utf8Step::kStray);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoder.Feed(0xC3), Utf8Step::kMore);
  decoder.Reset();
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoder.Feed(0xC3), Utf8Step::kMore);
  EXPECT_EQ(decoder.Feed(0xB1), Utf8Step::kChar);
  EXPECT_EQ(decoder.value(), U'\u00F1');
}

TEST(NextCodePoint, ReplacesWhatIsMalformedAByteAtATime) {
  const struct {
    std::string bytes;
    std::u32string points;
  } cases[] = {
      {"a\xC3\xB1", U"a\u00F1"},
      {"A\xC3", U"A\uFFFD"},
      {"\xE2\x82\x41", U"\uFFFD\uFFFDA"},
      {"\xC0\x80", U"\uFFFD\uFFFD"},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    std::u32string points;
    for (size_t i = 0; i < c.bytes.size();) points += NextCodePoint(c.bytes, &i);
    EXPECT_EQ(points, c.points) << c.bytes;
  }
}

TEST(EncodeUtf8, EachLengthAtItsBoundsDecodesBack) {
  const struct {
    char32_t cp;
    size_t length;
  } cases[] = {
      {0x00, 1},   {0x7F, 1},   {0x80, 2},    {0x7FF, 2},    {0x800, 3},
      {0xFFFD, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4},
  };
  for (const auto& c : cases) {
    const std::string bytes = EncodeUtf8(c.cp);
    EXPECT_EQ(bytes.size(), c.length) << std::hex << static_cast<unsigned>(c.cp);
    std::u32string points;
    EXPECT_TRUE(DecodeUtf8(bytes, &points)) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_EQ(points, std::u32string(1, c.cp));
  }
  std::string out = "x";
  AppendUtf8(0x20AC, &out);
  EXPECT_EQ(out, "x\xE2\x82\xAC");
}

}  // namespace
}  // namespace voca
