#include "console/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace voca {
namespace {

// A code the library might give an extended capability at run time.
constexpr int kRuntimeCtrlPgDn = KEY_MAX + 7;

struct DecodeCase {
  const char* name;
  std::vector<InputEvent> events;
  std::vector<int> keys;
};

std::vector<InputEvent> Chars(std::u32string_view text) {
  std::vector<InputEvent> events;
  for (char32_t c : text) events.push_back(CharEvent(static_cast<int32_t>(c)));
  return events;
}

std::vector<InputEvent> Then(std::vector<InputEvent> a, const std::vector<InputEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class KeyDecoderTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, GivesKeys) {
  KeyDecoder decoder;
  decoder.Bind(kRuntimeCtrlPgDn, kCtrlPgDn);
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeEvents(decoder, c.events), c.keys);
  // Nothing is left waiting once the input has gone idle.
  if (!c.events.empty() && c.events.back() == IdleEvent()) {
    EXPECT_FALSE(decoder.Pending());
  }
}

const DecodeCase kCases[] = {
    // Characters.
    {"PrintableAscii", Chars(U"aZ !~"), {'a', 'Z', ' ', '!', '~'}},
    {"SpanishLettersBecomeCodePage437", Chars(U"ñÑáéíóúü¿¡"),
     {0xA4, 0xA5, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0x81, 0xA8, 0xAD}},
    {"BoxAndShadeCharactersTyped", Chars(U"░█═╬"), {0xB0, 0xDB, 0xCD, 0xCE}},
    {"CharactersWithoutCodePage437AreIgnored", Chars(U"a€中b"), {'a', 'b'}},
    {"ControlPicturesAreNotTypable", Chars(U"☺←⌂"), {}},
    {"C1ControlsIgnored", Chars(U"\u0085\u009b"), {}},
    {"ControlKeysKeepTheirCodes", Chars(U"\x01\x03\x13\x1a\x1c\x1f"),
     {kCtrlA, kCtrlC, kCtrlS, kCtrlZ, 0x1C, 0x1F}},
    {"NulGivesNoKey", {CharEvent(0)}, {}},
    {"CarriageReturnAndLineFeedAreEnter", Chars(U"\r\n"), {kEnter, kEnter}},
    {"DeleteAndCtrlHAreBackspace", Chars(U"\x7f\x08"), {kBackspace, kBackspace}},
    {"TabIsTab", Chars(U"\t"), {kTab}},
    {"NegativeCodePointIgnored", {CharEvent(-5)}, {}},

    // Library key codes.
    {"Arrows", {CodeEvent(KEY_UP), CodeEvent(KEY_DOWN), CodeEvent(KEY_LEFT), CodeEvent(KEY_RIGHT)},
     {kUp, kDown, kLeft, kRight}},
    {"EditingKeys",
     {CodeEvent(KEY_HOME), CodeEvent(KEY_END), CodeEvent(KEY_PPAGE), CodeEvent(KEY_NPAGE),
      CodeEvent(KEY_IC), CodeEvent(KEY_DC), CodeEvent(KEY_BTAB)},
     {kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kShiftTab}},
    {"KeypadEnterAndBackspaceCodes", {CodeEvent(KEY_ENTER), CodeEvent(KEY_BACKSPACE)},
     {kEnter, kBackspace}},
    {"KeypadCornersAndFindSelect",
     {CodeEvent(KEY_A1), CodeEvent(KEY_A3), CodeEvent(KEY_C1), CodeEvent(KEY_C3),
      CodeEvent(KEY_FIND), CodeEvent(KEY_SELECT)},
     {kHome, kPgUp, kEnd, kPgDn, kHome, kEnd}},
    {"FunctionKeys", {CodeEvent(KEY_F(1)), CodeEvent(KEY_F(10)), CodeEvent(KEY_F(12))},
     {kF1, kF10, kF12}},
    {"ShiftedFunctionKeysIgnored", {CodeEvent(KEY_F(13)), CodeEvent(KEY_F(24))}, {}},
    {"BoundRuntimeCode", {CodeEvent(kRuntimeCtrlPgDn)}, {kCtrlPgDn}},
    {"UnboundRuntimeCodeIgnored", {CodeEvent(kRuntimeCtrlPgDn + 1)}, {}},
    {"ResizeAndMouseAreNoKeys", {CodeEvent(KEY_RESIZE), CodeEvent(KEY_MOUSE)}, {}},

    // Esc and sequences the library did not know.
    {"LoneEscAfterIdle", {CharEvent(0x1B), IdleEvent()}, {kEsc}},
    {"EscWaitsForWhatFollows", {CharEvent(0x1B)}, {}},
    {"TwoEscs", {CharEvent(0x1B), CharEvent(0x1B), IdleEvent()}, {kEsc, kEsc}},
    {"EscThenLetterGivesBoth", Chars(U"\x1bx"), {kEsc, 'x'}},
    {"EscThenKnownKeyGivesBoth", {CharEvent(0x1B), CodeEvent(KEY_UP)}, {kEsc, kUp}},
    {"UnknownCsiSequenceSwallowed", Then(Chars(U"\x1b[27;5;9~"), Chars(U"a")), {'a'}},
    {"KnownCsiSequenceThenChar", Chars(U"\x1b[6;5~x"), {kCtrlPgDn, 'x'}},
    {"UnknownSs3SequenceSwallowed", Then(Chars(U"\x1bOX"), Chars(U"b")), {'b'}},
    {"CsiCutByIdleSwallowed", Then(Then(Chars(U"\x1b[12"), {IdleEvent()}), Chars(U"c")), {'c'}},
    {"Ss3CutByIdleSwallowed", Then(Then(Chars(U"\x1bO"), {IdleEvent()}), Chars(U"d")), {'d'}},
    {"KeyCodeInsideCsiEndsItAndCounts", Then(Chars(U"\x1b[1"), {CodeEvent(KEY_DOWN)}), {kDown}},
    {"EscInsideCsiStartsOver", Then(Chars(U"\x1b[1\x1b"), {IdleEvent()}), {kEsc}},
    {"ControlInsideSs3EndsItAndCounts", Chars(U"\x1bO\r"), {kEnter}},
};

INSTANTIATE_TEST_SUITE_P(Events, KeyDecoderTable, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct SequenceCase {
  const char* name;
  std::u32string_view sequence;
  int key;  // kNoKey: the sequence gives nothing
};

class KeySequenceTable : public ::testing::TestWithParam<SequenceCase> {};

// Sequences the terminal library may not know (another terminal's, sent
// under this one's name) still give the key they stand for, and nothing else.
TEST_P(KeySequenceTable, GivesItsKeyAlone) {
  KeyDecoder decoder;
  const SequenceCase& c = GetParam();
  std::vector<InputEvent> events = Then(Chars(c.sequence), {IdleEvent()});
  std::vector<int> expected;
  if (c.key != kNoKey) expected.push_back(c.key);
  EXPECT_EQ(DecodeEvents(decoder, events), expected);
  EXPECT_FALSE(decoder.Pending());
}

const SequenceCase kSequences[] = {
    {"Vt220Home", U"\x1b[1~", kHome},         {"Vt220End", U"\x1b[4~", kEnd},
    {"RxvtHome", U"\x1b[7~", kHome},          {"RxvtEnd", U"\x1b[8~", kEnd},
    {"Insert", U"\x1b[2~", kIns},             {"Delete", U"\x1b[3~", kDel},
    {"PageUp", U"\x1b[5~", kPgUp},            {"PageDown", U"\x1b[6~", kPgDn},
    {"CtrlPageUp", U"\x1b[5;5~", kCtrlPgUp},  {"CtrlPageDown", U"\x1b[6;5~", kCtrlPgDn},
    {"CtrlHome", U"\x1b[1;5H", kCtrlHome},    {"CtrlEnd", U"\x1b[1;5F", kCtrlEnd},
    {"CtrlLeft", U"\x1b[1;5D", kCtrlLeft},    {"CtrlRight", U"\x1b[1;5C", kCtrlRight},
    {"CsiUp", U"\x1b[A", kUp},                {"CsiHome", U"\x1b[H", kHome},
    {"Ss3Home", U"\x1bOH", kHome},            {"Ss3End", U"\x1bOF", kEnd},
    {"Ss3Down", U"\x1bOB", kDown},            {"Ss3F1", U"\x1bOP", kF1},
    {"Ss3F4", U"\x1bOS", kF4},                {"Ss3KeypadEnter", U"\x1bOM", kEnter},
    {"Vt220F1", U"\x1b[11~", kF1},            {"Vt220F5", U"\x1b[15~", kF5},
    {"Vt220F6", U"\x1b[17~", kF6},            {"Vt220F12", U"\x1b[24~", kF12},
    {"BackTab", U"\x1b[Z", kShiftTab},
    {"ShiftUpGivesNothing", U"\x1b[1;2A", kNoKey},
    {"AltPageDownGivesNothing", U"\x1b[6;3~", kNoKey},
    {"CtrlDeleteGivesNothing", U"\x1b[3;5~", kNoKey},
    {"CtrlF1GivesNothing", U"\x1b[1;5P", kNoKey},
    {"GapInFunctionKeysGivesNothing", U"\x1b[16~", kNoKey},
    {"UnknownNumberGivesNothing", U"\x1b[99~", kNoKey},
    {"ThreeNumbersGiveNothing", U"\x1b[2;3;4~", kNoKey},
    {"PrivateReplyGivesNothing", U"\x1b[?1;2c", kNoKey},
    {"PasteMarkGivesNothing", U"\x1b[200~", kNoKey},
    {"HugeNumberGivesNothing", U"\x1b[99999999999999~", kNoKey},
    {"OverlongParametersGiveNothing", U"\x1b[1;11111111111111111111111111~", kNoKey},
    {"ModifiedBackTabGivesNothing", U"\x1b[1;5Z", kNoKey},
    {"NumberBeforeArrowGivesNothing", U"\x1b[2A", kNoKey},
    {"Ss3UnknownGivesNothing", U"\x1bOz", kNoKey},
};

INSTANTIATE_TEST_SUITE_P(Sequences, KeySequenceTable, ::testing::ValuesIn(kSequences),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(KeyDecoder, ExtendedNamesCoverTheSixModifiedKeys) {
  std::vector<std::pair<std::string, int>> names;
  for (const auto& [name, key] : ExtendedKeyNames()) names.emplace_back(name, key);
  std::vector<std::pair<std::string, int>> expected = {
      {"kPRV5", kCtrlPgUp}, {"kNXT5", kCtrlPgDn}, {"kHOM5", kCtrlHome},
      {"kEND5", kCtrlEnd},  {"kLFT5", kCtrlLeft}, {"kRIT5", kCtrlRight}};
  EXPECT_EQ(names, expected);
}

TEST(KeyDecoder, BindOverridesAStandardCode) {
  KeyDecoder decoder;
  decoder.Bind(KEY_HOME, kCtrlHome);
  const InputEvent events[] = {CodeEvent(KEY_HOME)};
  EXPECT_EQ(DecodeEvents(decoder, events), std::vector<int>{kCtrlHome});
}

TEST(KeyDecoder, PendingOnlyInsideASequence) {
  KeyDecoder decoder;
  std::vector<int> keys;
  decoder.Feed(CharEvent('a'), &keys);
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed(CharEvent(0x1B), &keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed(CharEvent('['), &keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed(CharEvent('A'), &keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, (std::vector<int>{'a', kUp}));
}

TEST(KeyName, NamesEveryKind) {
  const std::pair<int, std::string> cases[] = {
      {kCtrlPgDn, "CtrlPgDn"}, {kF1, "F1"},       {kF12, "F12"},     {kEnter, "Enter"},
      {kEsc, "Esc"},           {kCtrlA, "CtrlA"}, {kCtrlZ, "CtrlZ"}, {0x1C, "Ctrl\\"},
      {'a', "'a' 97"},         {' ', "Char 32"},  {0xA4, "Char 164"}, {kShiftTab, "ShiftTab"},
      {0, "?0"},               {-3, "?-3"},       {kF12 + 1, "?" + std::to_string(kF12 + 1)},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(KeyName(key), name) << key;
}

}  // namespace
}  // namespace voca
