#include "terminal/terminal_style.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

#include "console/vga_palette.h"
#include "text/cp437.h"

namespace voca {
namespace {

struct StyleCase {
  const char* name;
  uint8_t attr;
  DisplayKind kind;
  TextStyle style;
};

constexpr auto k16 = DisplayKind::kColour16;
constexpr auto k8 = DisplayKind::kColour8;
constexpr auto kMono = DisplayKind::kMonochrome;
constexpr auto k256 = DisplayKind::kColour256;
constexpr auto kRgb = DisplayKind::kDirect;

class TerminalStyleTable : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TerminalStyleTable, MapsAttribute) {
  const StyleCase& c = GetParam();
  EXPECT_EQ(StyleOf(c.attr, c.kind), c.style);
}

// Colour numbers are the terminal's ANSI order: 0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 bright.
const StyleCase kCases[] = {
    {"WhiteOnBlack16", 0x07, k16, {.fg = 7, .bg = 0}},
    {"BrightWhiteBy16Colours", 0x0F, k16, {.fg = 15, .bg = 0}},
    {"BlueBecomesAnsiBlue", 0x01, k16, {.fg = 4, .bg = 0}},
    {"BrownBecomesAnsiYellow", 0x06, k16, {.fg = 3, .bg = 0}},
    {"RedOnCyan", 0x34, k16, {.fg = 1, .bg = 6}},
    {"BrightYellowOnBlue", 0x1E, k16, {.fg = 11, .bg = 4}},
    {"BlinkBitIsBlinkNotBrightBackground", 0x8F, k16, {.fg = 15, .bg = 0, .blink = true}},
    {"BlackOnWhiteColour", 0x70, k16, {.fg = 0, .bg = 7}},
    {"BrightBy8ColoursIsBold", 0x0F, k8, {.fg = 7, .bg = 0, .bold = true}},
    {"BrightGreenBy8Colours", 0x0A, k8, {.fg = 2, .bg = 0, .bold = true}},
    {"Blink8Colours", 0x87, k8, {.fg = 7, .bg = 0, .blink = true}},
    {"MonoNormal", 0x07, kMono, {}},
    {"MonoBrightIsBold", 0x0F, kMono, {.bold = true}},
    {"MonoBlackOnWhiteIsReverse", 0x70, kMono, {.reverse = true}},
    {"MonoBlackOnAnyBackgroundIsReverse", 0x30, kMono, {.reverse = true}},
    {"MonoBlueIsUnderlined", 0x01, kMono, {.underline = true}},
    {"MonoBrightBlueIsBoldUnderlined", 0x09, kMono, {.bold = true, .underline = true}},
    {"MonoBlinkingBright", 0x8F, kMono, {.bold = true, .blink = true}},
    {"MonoBlackOnBlackIsHidden", 0x00, kMono, {.hidden = true}},
    {"MonoHiddenEvenBlinking", 0x88, kMono, {.hidden = true}},
    {"MonoWhiteOnBlueIsNormal", 0x17, kMono, {}},
    // The PC palette: grey 168 against white 255, as a VGA shows W and W+.
    {"WhiteOnBlack256IsVgaGreyOnBlack", 0x07, k256, {.fg = 248, .bg = 16}},
    {"BrightWhite256IsWhite", 0x0F, k256, {.fg = 231, .bg = 16}},
    {"Brown256IsDarkYellowWithHalfGreen", 0x06, k256, {.fg = 130, .bg = 16}},
    {"BlackOnWhite256", 0x70, k256, {.fg = 16, .bg = 248}},
    {"Blink256", 0x8A, k256, {.fg = 83, .bg = 16, .blink = true}},
    {"DirectGreyIsVgaGrey", 0x07, kRgb, {.fg = 0xAAAAAA, .bg = 0}},
    {"DirectBrightBlueOnBrown", 0x69, kRgb, {.fg = 0x5555FF, .bg = 0xAA5500}},
};

INSTANTIATE_TEST_SUITE_P(Attributes, TerminalStyleTable, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TerminalStyle, BorderTakesLowFourBitsAsBackground) {
  EXPECT_EQ(BorderStyle(0x01, k16).bg, 4);
  EXPECT_EQ(BorderStyle(0x09, k16).bg, 12);
  EXPECT_EQ(BorderStyle(0xF2, k16).bg, 2);  // high bits play no part
  EXPECT_EQ(BorderStyle(0x09, k8).bg, 4);
  EXPECT_EQ(BorderStyle(0x09, kMono), TextStyle{});
  EXPECT_EQ(BorderStyle(0x02, k256).bg, 34);
  EXPECT_EQ(BorderStyle(0x0A, kRgb).bg, 0x55FF55);
}

// Each of the sixteen colours has a colour of its own, and none strays far
// from the VGA's.
TEST(TerminalStyle, Xterm256PaletteKeepsTheSixteenApart) {
  std::set<int> seen;
  for (int pc = 0; pc < 16; ++pc) {
    const int n = Xterm256ForPc(pc);
    EXPECT_GE(n, 16);
    EXPECT_LE(n, 255);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(Xterm256ForPc(0), 16);
  EXPECT_EQ(Xterm256ForPc(15), 231);
  EXPECT_EQ(Xterm256ForPc(8), 240);  // dark grey 85 as the ramp's 88
}

TEST(TerminalStyle, DisplayKindFromColours) {
  EXPECT_EQ(DisplayKindFor(true, 256), k256);
  EXPECT_EQ(DisplayKindFor(true, 0x1000000, true), kRgb);
  EXPECT_EQ(DisplayKindFor(true, 256, true), k256);
  EXPECT_EQ(DisplayKindFor(true, 88), k16);
  EXPECT_EQ(DisplayKindFor(true, 16), k16);
  EXPECT_EQ(DisplayKindFor(true, 8), k8);
  EXPECT_EQ(DisplayKindFor(false, 0), kMono);
  EXPECT_EQ(DisplayKindFor(false, 256), kMono);
}

// The backend puts each cell's glyph in one terminal column; a glyph of
// another width would shift the rest of the row.
TEST(TerminalStyle, EveryGlyphTakesOneColumn) {
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(byte)))), 1) << byte;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
}  // namespace voca
