#include "web/core/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "console/key_decoder.h"
#include "console/keys.h"

namespace voca {
namespace {

struct BrowserCase {
  const char* key;
  bool ctrl;
  bool alt;
  bool shift;
  int expected;
};

class BrowserKeyTable : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserKeyTable, GivesConsoleKey) {
  const BrowserCase& c = GetParam();
  EXPECT_EQ(BrowserKey({c.key, c.ctrl, c.alt, c.shift}), c.expected) << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeyTable,
    ::testing::Values(
        // Movement keys, plain and with Ctrl where the PC gives a code of its own.
        BrowserCase{"ArrowUp", false, false, false, kUp},
        BrowserCase{"ArrowUp", true, false, false, kUp},
        BrowserCase{"ArrowLeft", true, false, false, kCtrlLeft},
        BrowserCase{"ArrowRight", true, false, false, kCtrlRight},
        BrowserCase{"Home", false, false, false, kHome},
        BrowserCase{"End", true, false, false, kCtrlEnd},
        BrowserCase{"PageUp", false, false, false, kPgUp},
        BrowserCase{"PageDown", true, false, false, kCtrlPgDn},
        BrowserCase{"Insert", false, false, false, kIns},
        BrowserCase{"Delete", false, false, false, kDel},
        // Editing keys keep their ASCII codes.
        BrowserCase{"Backspace", false, false, false, kBackspace},
        BrowserCase{"Tab", false, false, false, kTab},
        BrowserCase{"Tab", false, false, true, kShiftTab},
        BrowserCase{"Enter", false, false, false, kEnter},
        BrowserCase{"Escape", false, false, false, kEsc},
        BrowserCase{"F1", false, false, false, kF1}, BrowserCase{"F10", false, false, false, kF10},
        // Ctrl with a letter, either case, is its control code; Ctrl-W is a
        // key, not the browser's "close tab".
        BrowserCase{"w", true, false, false, kCtrlW}, BrowserCase{"A", true, false, true, kCtrlA},
        BrowserCase{"[", true, false, false, kEsc}, BrowserCase{"5", true, false, false, kNoKey},
        // AltGr reads as Ctrl+Alt: the character it types counts.
        BrowserCase{"@", true, true, false, '@'},
        // Alt with a letter is a key of its own, as in the terminal: no
        // letter (Alt+S must not choose Salir), but a key where any key is
        // waited for; Alt with anything else gives none; what Option
        // composes on a Mac is typed.
        BrowserCase{"s", false, true, false, kAltA + ('s' - 'a')},
        BrowserCase{"S", false, true, true, kAltA + ('s' - 'a')},
        BrowserCase{"1", false, true, false, kNoKey}, BrowserCase{"¡", false, true, false, 0xAD},
        // Printable characters, the Spanish ones in code page 437.
        BrowserCase{"!", false, false, true, '!'}, BrowserCase{" ", false, false, false, ' '},
        BrowserCase{"ñ", false, false, false, 0xA4}, BrowserCase{"Ñ", false, false, true, 0xA5},
        BrowserCase{"á", false, false, false, 0xA0}, BrowserCase{"é", false, false, false, 0x82},
        BrowserCase{"í", false, false, false, 0xA1}, BrowserCase{"ó", false, false, false, 0xA2},
        BrowserCase{"ú", false, false, false, 0xA3}, BrowserCase{"ü", false, false, false, 0x81},
        BrowserCase{"É", false, false, true, 0x90}, BrowserCase{"¿", false, false, true, 0xA8},
        BrowserCase{"¡", false, false, false, 0xAD},
        // Keys that give nothing: modifiers, a dead accent, characters code
        // page 437 lacks or draws only as pictures of control codes.
        BrowserCase{"Shift", false, false, true, kNoKey},
        BrowserCase{"Control", true, false, false, kNoKey},
        BrowserCase{"Dead", false, false, false, kNoKey},
        BrowserCase{"Unidentified", false, false, false, kNoKey},
        BrowserCase{"€", false, false, false, kNoKey},
        BrowserCase{"☺", false, false, false, kNoKey}, BrowserCase{"", false, false, false, kNoKey},
        BrowserCase{"\xC3", false, false, false, kNoKey}));

// A character typed in the page gives the code the terminal gives for it.
TEST(BrowserKey, CharactersMatchTheTerminal) {
  for (std::u32string_view text : {U"a", U"Z", U"0", U"~", U"ñ", U"Ñ", U"á", U"Á", U"é", U"É", U"í",
                                   U"ó", U"ú", U"ü", U"Ü", U"¿", U"¡", U"ç", U"º", U"ª", U"·"}) {
    char32_t cp = text[0];
    std::string utf8;
    if (cp < 0x80) {
      utf8 = std::string(1, static_cast<char>(cp));
    } else {
      utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    EXPECT_EQ(BrowserKey({utf8}), CharKey(cp)) << utf8;
  }
}

}  // namespace
}  // namespace voca
