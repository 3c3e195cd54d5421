#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace voca {
namespace {

using namespace std::string_view_literals;

// Each chunk is one read; the input goes quiet after each.
struct DecodeCase {
  const char* name;
  std::vector<std::string_view> chunks;
  std::vector<int> keys;
  int answers = 0;
};

class KeyDecoderTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, GivesKeys) {
  KeyDecoder decoder;
  decoder.BindSequence("\x1b[6;5~", kCtrlPgDn);
  decoder.BindSequence("\x1b[25~", kF12);  // a description's own F12
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeChunks(decoder, c.chunks), c.keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.TakeAnswers(), c.answers);
}

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// 200 characters as a paste puts them in one read, "ñ" among them.
const std::string kPaste = Repeat(
    "abc\xc3\xb1"
    "DE",
    40);
// Each piece of seven bytes gives six keys, because the two bytes of "ñ" become the one key 0xA4.
// The 40 pieces make 280 bytes and 240 keys.
std::vector<int> PasteKeys() {
  std::vector<int> keys;
  for (int i = 0; i < 40; ++i) keys.insert(keys.end(), {'a', 'b', 'c', 0xA4, 'D', 'E'});
  return keys;
}

// Has 80 parameter bytes before its final '~'. The 'z' behind it shows that the decoder finds the
// end of an overlong sequence and takes up normal typing again.
const std::string kLongSequence = "\x1b[" + Repeat("1;", 40) + "~z";

const DecodeCase kCases[] = {
    // Characters.
    {"PrintableAscii", {"aZ !~"}, {'a', 'Z', ' ', '!', '~'}},
    {"SpanishLettersBecomeCodePage437",
     {"ñÑáéíóúü¿¡"},
     {0xA4, 0xA5, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0x81, 0xA8, 0xAD}},
    {"BoxAndShadeCharactersTyped", {"░█═╬"}, {0xB0, 0xDB, 0xCD, 0xCE}},
    {"CharactersWithoutCodePage437AreIgnored", {"a€中b"}, {'a', 'b'}},
    {"ControlPicturesAreNotTypable", {"☺←⌂"}, {}},
    {"C1ControlsIgnored", {"\u0085\u009b"}, {}},
    {"ControlKeysKeepTheirCodes",
     {"\x01\x03\x13\x1a\x1c\x1f"},
     {kCtrlA, kCtrlC, kCtrlS, kCtrlZ, 0x1C, 0x1F}},
    {"NulGivesNoKey", {"\0"sv}, {}},
    {"CarriageReturnAndLineFeedAreEnter", {"\r\n"}, {kEnter, kEnter}},
    {"DeleteAndCtrlHAreBackspace", {"\x7f\x08"}, {kBackspace, kBackspace}},
    {"TabIsTab", {"\t"}, {kTab}},
    {"PasteOf200CharactersGivesEveryOne", {kPaste}, PasteKeys()},

    // Bytes that are not UTF-8: each costs at most itself and what it cut.
    {"LoneLatin1EnyeThenLetter", {"\xf1S"}, {'S'}},
    {"LoneContinuationByteThenLetter", {"\x80S"}, {'S'}},
    {"EightBitMetaByteThenEsc", {"\xe1", "\x1b"}, {kEsc}},
    {"EveryHighByteAloneThenLetter",
     {"\x80x\x8fx\x9fx\xa0x\xbfx\xc0x\xc1x\xc2x\xdfx\xe0x\xedx\xefx\xf0x\xf4x\xf5x\xffx"},
     std::vector<int>(16, 'x')},
    {"CutCharacterThenLetter", {"\xe2\x94S"}, {'S'}},
    {"CutCharacterAtTheEndOfARead", {"\xe2\x94", "S"}, {'S'}},
    {"OverlongEncodingIsDropped", {"\xc0\xafS"}, {'S'}},
    {"SurrogateIsDropped", {"\xed\xa0\x80S"}, {'S'}},
    {"BeyondUnicodeIsDropped", {"\xf4\x90\x80\x80S"}, {'S'}},
    {"EscAfterCutCharacterStillEsc", {"\xc3\x1b"}, {kEsc}},

    // Esc and Alt.
    {"LoneEscAfterThePause", {"\x1b"}, {kEsc}},
    {"AltEscGivesNothing", {"\x1b\x1b"}, {}},
    {"AltArrowGivesNothing", {"\x1b\x1b[A", "\x1b\x1bOP"}, {}},
    {"AltEscThenLetter", {"\x1b\x1b", "s"}, {'s'}},
    {"TwoEscsInTwoReads", {"\x1b", "\x1b"}, {kEsc, kEsc}},
    {"EscInOneReadLetterInTheNext", {"\x1b", "x"}, {kEsc, 'x'}},
    {"AltLetterGivesItsAltKey", {"\x1bs"}, {kAltA + ('s' - 'a')}},
    {"AltLetterThenLetter", {"\x1bsS"}, {kAltA + ('s' - 'a'), 'S'}},
    {"AltCapitalIsTheSameAltKey",
     {"\x1bS",
      "\x1b"
      "A",
      "\x1bz"},
     {kAltA + ('s' - 'a'), kAltA, kAltZ}},
    {"AltDigitAndPunctuationGiveNothing",
     {"\x1b"
      "1\x1b!\x1b "},
     {}},
    {"AltEnyeGivesNothingWholly", {"\x1b\xc3\xb1x"}, {'x'}},
    {"AltEnterAndAltBackspaceGiveNothing", {"\x1b\r\x1b\x7f"}, {}},
    {"AltBracketThenPauseGivesNothing", {"\x1b[", "a"}, {'a'}},
    {"AltOThenPauseGivesNothing", {"\x1bO", "d"}, {'d'}},
    {"EscThenArrowGivesBoth", {"\x1b", "\x1b[A"}, {kEsc, kUp}},

    // Sequences.
    {"UnknownCsiSequenceSwallowed", {"\x1b[27;5;9~a"}, {'a'}},
    {"BoundSequenceThenChar", {"\x1b[6;5~x"}, {kCtrlPgDn, 'x'}},
    {"BoundSequenceBeforeTheBuiltIn", {"\x1b[25~"}, {kF12}},
    {"UnknownSs3SequenceSwallowed", {"\x1bOZb"}, {'b'}},
    {"CsiCutByThePauseSwallowed", {"\x1b[12", "c"}, {'c'}},
    {"EscInsideCsiStartsOver", {"\x1b[1\x1b"}, {kEsc}},
    {"ControlInsideSs3EndsItAndCounts", {"\x1bO\r"}, {kEnter}},
    {"ControlInsideCsiEndsItAndCounts", {"\x1b[1\r"}, {kEnter}},
    {"LongSequenceGivesNothingAndEnds", {kLongSequence}, {'z'}},
    {"LinuxConsoleFunctionKeys", {"\x1b[[A\x1b[[E"}, {kF1, kF5}},
    {"LinuxConsoleUnknownGivesNothing", {"\x1b[[Zq"}, {'q'}},

    // Pastes: the keys between the marks, told apart from typed ones.
    {"PasteGivesItsKeysBetweenMarks",
     {"\x1b[200~ab\r\x1b[201~"},
     {kPasteBegin, 'a', 'b', kEnter, kPasteEnd}},
    {"PasteOfLettersThatAreMenuKeys",
     {"\x1b[200~usb\x1b[201~s"},
     {kPasteBegin, 'u', 's', 'b', kPasteEnd, 's'}},
    {"PasteOfUtf8", {"\x1b[200~\xc3\xb1\x1b[201~"}, {kPasteBegin, 0xA4, kPasteEnd}},
    {"PastedEscTypesNothingWhatFollowsIsText",
     {"\x1b[200~a\x1b[Ab\x1b\x1b[201~"},
     {kPasteBegin, 'a', '[', 'A', 'b', kPasteEnd}},
    {"PasteWithoutEndMarkEndsWhenQuiet", {"\x1b[200~ab"}, {kPasteBegin, 'a', 'b', kPasteEnd}},
    {"StrayPasteEndGivesNothing", {"\x1b[201~q"}, {'q'}},

    // The terminal's answer to a request for its attributes is counted,
    // never a key, however long it is.
    {"AnswerIsNoKey", {"a\x1b[?1;2cb"}, {'a', 'b'}, 1},
    {"LongAnswerIsNoKey", {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cx"}, {'x'}, 1},
    {"LinuxConsoleAnswerIsNoKey", {"\x1b[?6c"}, {}, 1},
    {"OtherSequencesEndingInCAreNoAnswer", {"\x1b[>0;95;0c\x1b[1c"}, {}, 0},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, KeyDecoderTable, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Reads at the times they arrived, as the backend stamps them: what a pause
// between the bytes of a key, or between two keys, makes of them.
struct TimedCase {
  const char* name;
  std::vector<TimedBytes> reads;
  std::vector<int> keys;
};

class KeyTimingTable : public ::testing::TestWithParam<TimedCase> {};

TEST_P(KeyTimingTable, GivesKeys) {
  KeyDecoder decoder;
  const TimedCase& c = GetParam();
  EXPECT_EQ(DecodeTimed(decoder, c.reads), c.keys);
  EXPECT_FALSE(decoder.Pending());
}

using std::chrono::milliseconds;
constexpr milliseconds kAt0{0};
constexpr int kAltQ = kAltA + ('q' - 'a');

const TimedCase kTimedCases[] = {
    // Esc typed ahead: the delay runs from the byte's arrival, not from the
    // program's read, so Esc and the next key stay two keys.
    {"EscThenLetterLater", {{kAt0, "\x1b"}, {milliseconds(300), "S"}}, {kEsc, 'S'}},
    {"EscThenLetterAFastTypistLater", {{kAt0, "\x1b"}, {milliseconds(80), "q"}}, {kEsc, 'q'}},
    {"EscThenLetterAtTheAltDelay", {{kAt0, "\x1b"}, {kAltDelay, "q"}}, {kEsc, 'q'}},
    {"EscAndLetterCloserThanTheAltDelayAreAlt",
     {{kAt0, "\x1b"}, {kAltDelay - milliseconds(1), "q"}},
     {kAltQ}},
    {"EscThenEscLater", {{kAt0, "\x1b"}, {milliseconds(60), "\x1b"}}, {kEsc, kEsc}},
    {"EscThenBracketAfterTheEscDelayIsTwoKeys",
     {{kAt0, "\x1b"}, {kEscDelay, "[A"}},
     {kEsc, '[', 'A'}},

    // A sequence cut by a slow link stays one key.
    {"Ss3DownSplitInThree",
     {{kAt0, "\x1b"}, {milliseconds(40), "O"}, {milliseconds(80), "B"}},
     {kDown}},
    {"CsiUpSplitJustInsideTheEscDelay",
     {{kAt0, "\x1b"}, {kEscDelay - milliseconds(1), "[A"}},
     {kUp}},
    {"CsiUpSplitHalfASecond", {{kAt0, "\x1b["}, {milliseconds(500), "A"}}, {kUp}},
    {"CsiPageDownSplitByteByByte",
     {{kAt0, "\x1b"}, {milliseconds(90), "["}, {milliseconds(900), "6"}, {milliseconds(1800), "~"}},
     {kPgDn}},
    {"SequenceStalledPastItsDelayGivesNothing", {{kAt0, "\x1bO"}, {kSequenceDelay, "x"}}, {'x'}},

    // A paste read in pieces is one paste.
    {"PasteEndMarkSplitAcrossReads",
     {{kAt0, "\x1b[200~ab\x1b[2"}, {milliseconds(500), "01~c"}},
     {kPasteBegin, 'a', 'b', kPasteEnd, 'c'}},
    {"PasteStalledPastItsQuietEnds",
     {{kAt0, "\x1b[200~ab"}, {kPasteQuiet, "c"}},
     {kPasteBegin, 'a', 'b', kPasteEnd, 'c'}},
    {"EscJustBeforeAPasteIsEsc",
     {{kAt0, "\x1b"}, {milliseconds(5), "\x1b[200~x\x1b[201~"}},
     {kEsc, kPasteBegin, 'x', kPasteEnd}},
    {"EscJustBeforeAnAnswerIsEsc", {{kAt0, "\x1b"}, {milliseconds(5), "\x1b[?1;2c"}}, {kEsc}},
    {"CharacterCutByAPauseThenLetter", {{kAt0, "\xc3"}, {kEscDelay, "\xb1S"}}, {'S'}},
};

INSTANTIATE_TEST_SUITE_P(Times, KeyTimingTable, ::testing::ValuesIn(kTimedCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A lone Esc acts once the escape delay has passed since it arrived, not
// before, however late the backend asks.
TEST(KeyDecoder, LoneEscActsWhenTheDelayHasPassed) {
  KeyDecoder decoder;
  std::vector<int> keys;
  const KeyTime t{std::chrono::seconds(5)};
  decoder.Feed(0x1B, t, &keys);
  EXPECT_EQ(decoder.Deadline(), t + kEscDelay);
  decoder.Expire(t + kEscDelay - milliseconds(1), &keys);
  EXPECT_TRUE(keys.empty());
  decoder.Expire(t + kEscDelay, &keys);
  EXPECT_EQ(keys, std::vector<int>{kEsc});
  EXPECT_EQ(decoder.Deadline(), KeyTime::max());
}

// Inside a sequence the deadline runs from the last byte.
TEST(KeyDecoder, SequenceDeadlineRunsFromItsLastByte) {
  KeyDecoder decoder;
  std::vector<int> keys;
  const KeyTime t{std::chrono::seconds(5)};
  decoder.Feed(0x1B, t, &keys);
  decoder.Feed('[', t + milliseconds(10), &keys);
  decoder.Feed('6', t + milliseconds(700), &keys);
  EXPECT_EQ(decoder.Deadline(), t + milliseconds(700) + kSequenceDelay);
  decoder.Feed('~', t + milliseconds(1600), &keys);
  EXPECT_EQ(keys, std::vector<int>{kPgDn});
}

// A character whose bytes come in two reads with no pause between them (the
// backend feeds bytes as they come and gives the pause only when none came).
TEST(KeyDecoder, CharacterAcrossTwoReadsWithoutAPause) {
  KeyDecoder decoder;
  std::vector<int> keys;
  const KeyTime t{std::chrono::seconds(1)};
  decoder.Feed(0xC3, t, &keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed(0xB1, t + milliseconds(1), &keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, std::vector<int>{0xA4});
}

// Answers are counted once: taking them resets the count.
TEST(KeyDecoder, AnswersAreTakenOnce) {
  KeyDecoder decoder;
  EXPECT_TRUE(DecodeBytes(decoder, "\x1b[?1;2c\x1b[?1;2c").empty());
  EXPECT_EQ(decoder.TakeAnswers(), 2);
  EXPECT_EQ(decoder.TakeAnswers(), 0);
}

TEST(KeyDecoder, Latin1TerminalGivesItsLetters) {
  KeyDecoder decoder(InputCharset::Latin1());
  // In this charset each high byte is a whole character. The last two bytes are Alt+ñ and give
  // nothing, so the keys end with 'a'. The literal is split because "\xa1a" would be read as one
  // longer hex escape.
  EXPECT_EQ(DecodeBytes(decoder,
                        "\xf1\xd1\xe1\xfc\xbf\xa1"
                        "a\x1b\xf1"),
            (std::vector<int>{0xA4, 0xA5, 0xA0, 0x81, 0xA8, 0xAD, 'a'}));
}

// One sequence sent whole, with the single key it must give.
struct SequenceCase {
  const char* name;
  std::string_view sequence;
  int key;  // kNoKey: the sequence gives nothing
};

class KeySequenceTable : public ::testing::TestWithParam<SequenceCase> {};

// Sequences the terminal library may not know (another terminal's, sent
// under this one's name) still give the key they stand for, and nothing else.
TEST_P(KeySequenceTable, GivesItsKeyAlone) {
  // Nothing is bound here, so only the decoder's built-in knowledge of sequences can supply the
  // keys.
  KeyDecoder decoder;
  const SequenceCase& c = GetParam();
  std::vector<int> expected;
  if (c.key != kNoKey) expected.push_back(c.key);
  // Comparing the whole vector also catches a tail that leaks out as typed characters, such as the
  // '~' of an unknown sequence.
  EXPECT_EQ(DecodeBytes(decoder, c.sequence), expected);
  EXPECT_FALSE(decoder.Pending());
}

const SequenceCase kSequences[] = {
    {"Vt220Home", "\x1b[1~", kHome},
    {"Vt220End", "\x1b[4~", kEnd},
    {"RxvtHome", "\x1b[7~", kHome},
    {"RxvtEnd", "\x1b[8~", kEnd},
    {"Insert", "\x1b[2~", kIns},
    {"Delete", "\x1b[3~", kDel},
    {"PageUp", "\x1b[5~", kPgUp},
    {"PageDown", "\x1b[6~", kPgDn},
    {"CtrlPageUp", "\x1b[5;5~", kCtrlPgUp},
    {"CtrlPageDown", "\x1b[6;5~", kCtrlPgDn},
    {"CtrlHome", "\x1b[1;5H", kCtrlHome},
    {"CtrlEnd", "\x1b[1;5F", kCtrlEnd},
    {"CtrlLeft", "\x1b[1;5D", kCtrlLeft},
    {"CtrlRight", "\x1b[1;5C", kCtrlRight},
    {"CsiUp", "\x1b[A", kUp},
    {"CsiHome", "\x1b[H", kHome},
    {"Ss3Home", "\x1bOH", kHome},
    {"Ss3End", "\x1bOF", kEnd},
    {"Ss3Down", "\x1bOB", kDown},
    {"Ss3F1", "\x1bOP", kF1},
    {"Ss3F4", "\x1bOS", kF4},
    {"Ss3KeypadEnter", "\x1bOM", kEnter},
    {"Vt220F1", "\x1b[11~", kF1},
    {"Vt220F5", "\x1b[15~", kF5},
    {"Vt220F6", "\x1b[17~", kF6},
    {"Vt220F12", "\x1b[24~", kF12},
    {"BackTab", "\x1b[Z", kShiftTab},
    {"ShiftUpIsUp", "\x1b[1;2A", kUp},
    {"ShiftDownIsDown", "\x1b[1;2B", kDown},
    {"ShiftLeftIsLeft", "\x1b[1;2D", kLeft},
    {"ShiftRightIsRight", "\x1b[1;2C", kRight},
    {"ShiftHomeIsHome", "\x1b[1;2H", kHome},
    {"ShiftEndIsEnd", "\x1b[1;2F", kEnd},
    {"ShiftPageUpIsPageUp", "\x1b[5;2~", kPgUp},
    {"ShiftPageDownIsPageDown", "\x1b[6;2~", kPgDn},
    {"ShiftInsertIsInsert", "\x1b[2;2~", kIns},
    {"CtrlShiftPageDownIsCtrlPageDown", "\x1b[6;6~", kCtrlPgDn},
    {"Ss3ShiftUpIsUp", "\x1bO2A", kUp},
    {"Ss3ShiftEndIsEnd", "\x1bO1;2F", kEnd},
    {"RxvtShiftUpIsUp", "\x1b[a", kUp},
    {"RxvtShiftLeftIsLeft", "\x1b[d", kLeft},
    {"RxvtShiftPageDownIsPageDown", "\x1b[6$", kPgDn},
    {"RxvtShiftHomeIsHome", "\x1b[7$", kHome},
    {"RxvtCtrlPageUpIsCtrlPageUp", "\x1b[5^", kCtrlPgUp},
    {"RxvtCtrlLeftIsCtrlLeft", "\x1bOd", kCtrlLeft},
    {"RxvtCtrlUpGivesNothing", "\x1bOa", kNoKey},
    {"KeypadZeroTypesZero", "\x1bOp", '0'},
    {"KeypadNineTypesNine", "\x1bOy", '9'},
    {"KeypadPlusTypesPlus", "\x1bOk", '+'},
    {"AltShiftUpGivesNothing", "\x1b[1;4A", kNoKey},
    {"AltUpGivesNothing", "\x1b[1;3A", kNoKey},
    {"AltPageDownGivesNothing", "\x1b[6;3~", kNoKey},
    {"CtrlDeleteGivesNothing", "\x1b[3;5~", kNoKey},
    {"CtrlF1GivesNothing", "\x1b[1;5P", kNoKey},
    {"GapInFunctionKeysGivesNothing", "\x1b[16~", kNoKey},
    {"UnknownNumberGivesNothing", "\x1b[99~", kNoKey},
    {"ThreeNumbersGiveNothing", "\x1b[2;3;4~", kNoKey},
    {"PrivateReplyGivesNothing", "\x1b[?1;2c", kNoKey},
    {"HugeNumberGivesNothing", "\x1b[99999999999999~", kNoKey},
    {"OverlongParametersGiveNothing", "\x1b[1;11111111111111111111111111~", kNoKey},
    {"ModifiedBackTabGivesNothing", "\x1b[1;5Z", kNoKey},
    {"NumberBeforeArrowGivesNothing", "\x1b[2A", kNoKey},
    {"Ss3UnknownGivesNothing", "\x1bOz", kNoKey},
    {"Ss3WithTwoNumbersGivesNothing", "\x1bO2;3;4A", kNoKey},
};

INSTANTIATE_TEST_SUITE_P(Sequences, KeySequenceTable, ::testing::ValuesIn(kSequences),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(KeyDecoder, CapabilityNamesCoverTheModifiedKeys) {
  std::vector<std::pair<std::string, int>> names;
  for (const auto& [name, key] : KeyCapabilityNames()) {
    // Relies on the six Ctrl movement keys having consecutive codes from kCtrlPgUp to kCtrlRight;
    // a key code placed between them would be picked up here as well.
    if (key >= kCtrlPgUp && key <= kCtrlRight) names.emplace_back(name, key);
  }
  std::vector<std::pair<std::string, int>> expected = {{"kPRV5", kCtrlPgUp}, {"kNXT5", kCtrlPgDn},
                                                       {"kHOM5", kCtrlHome}, {"kEND5", kCtrlEnd},
                                                       {"kLFT5", kCtrlLeft}, {"kRIT5", kCtrlRight}};
  // The order is compared too, so reordering these entries in KeyCapabilityNames fails the test.
  EXPECT_EQ(names, expected);
}

TEST(KeyDecoder, BindOverridesABuiltInSequence) {
  KeyDecoder decoder;
  // Unbound, this sequence gives kHome, as the Ss3Home case shows.
  decoder.BindSequence("\x1bOH", kCtrlHome);
  // The refused binding leaves 'x' an ordinary character, which the decoding below returns as
  // itself and not as F1.
  decoder.BindSequence("x", kF1);  // not a sequence: not bound
  EXPECT_EQ(DecodeBytes(decoder, "\x1bOHx"), (std::vector<int>{kCtrlHome, 'x'}));
}

TEST(KeyDecoder, PendingOnlyInsideASequenceOrPaste) {
  const struct {
    std::string_view bytes;
    bool pending;
  } steps[] = {{"a", false},        {"\x1b", true}, {"[", true},        {"A", false},
               {"\x1b[200~", true}, {"x", true},    {"\x1b[201", true}, {"~", false}};
  KeyDecoder decoder;
  std::vector<int> keys;
  const KeyTime t{std::chrono::seconds(1)};
  for (const auto& step : steps) {
    for (char c : step.bytes) decoder.Feed(static_cast<uint8_t>(c), t, &keys);
    EXPECT_EQ(decoder.Pending(), step.pending) << step.bytes;
  }
  EXPECT_EQ(keys, (std::vector<int>{'a', kUp, kPasteBegin, 'x', kPasteEnd}));
}

TEST(KeyName, NamesEveryKind) {
  const std::pair<int, std::string> cases[] = {
      {kCtrlPgDn, "CtrlPgDn"},
      {kF1, "F1"},
      {kF12, "F12"},
      {kEnter, "Enter"},
      {kEsc, "Esc"},
      {kCtrlA, "CtrlA"},
      {kCtrlZ, "CtrlZ"},
      {0x1C, "Ctrl\\"},
      {'a', "'a' 97"},
      {' ', "Char 32"},
      {0xA4, "Char 164"},
      {kShiftTab, "ShiftTab"},
      {kAltA, "AltA"},
      {kAltZ, "AltZ"},
      {kPasteBegin, "PasteBegin"},
      {0, "?0"},
      {-3, "?-3"},
      {kPasteEnd + 1, "?" + std::to_string(kPasteEnd + 1)},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(KeyName(key), name) << key;
}

}  // namespace
}  // namespace voca
