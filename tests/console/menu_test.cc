// The light-bar menu and the one-field entry on the headless console.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/headless.h"

namespace voca {
namespace {

struct MenuTest : ::testing::Test {
  HeadlessBackend backend;
  Console con{backend};
  std::vector<MenuPrompt> prompts = {
      {21, 10, " Adelantar ", "Adelanta una ficha"},
      {21, 21, " Retroceder ", "Retrocede una ficha en la base"},
      {21, 33, " Buscar ", "Busca"},
      {21, 41, " buscar bis", "Otro"},
  };
  void SetUp() override {
    con.SetMessageRow(23);
    con.SetWrap(true);
  }
  std::string Chars(int r, int c, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(con.cells().at(r, c + i).ch);
    return out;
  }
  int Run(std::vector<int> keys, int start) {
    for (int k : keys) backend.PushKey(k);
    return con.Menu(prompts, start);
  }
};

TEST_F(MenuTest, KeysChooseAndMove) {
  const struct {
    std::vector<int> keys;
    int start;
    bool wrap;
    int result;
  } cases[] = {
      {{kEnter}, 0, true, 1},          // no value yet: the first entry
      {{kEnter}, 3, true, 3},          // starts on the result variable
      {{kEnter}, 9, true, 4},          // beyond the last: the last
      {{kLeft, kEnter}, 1, true, 4},   // wraps back from the first
      {{kRight, kEnter}, 4, true, 1},  // and forward from the last
      {{kUp, kEnter}, 1, false, 1},    // without wrap it stops
      {{kDown, kDown, kPgDn}, 1, true, 3},
      {{kEnd, kPgUp}, 2, true, 4},
      {{kHome, kEnter}, 4, true, 1},
      {{kEsc}, 2, true, 0},
      {{'r'}, 1, true, 2},  // a letter in either case, at once
      {{'R'}, 1, true, 2},
      {{'B'}, 1, true, 3},                          // the first prompt beginning with it
      {{'x', 'q', kF1, kEnter}, 2, true, 2},        // other keys do nothing
      {{kAltA + ('r' - 'a'), kEnter}, 1, true, 1},  // Alt with a letter is no letter
      {{kPasteBegin, 'r', 'B', kEnter, kPasteEnd, kEnter}, 1, true, 1},  // a paste is dropped
      {{kPasteBegin, 'j', kPasteEnd, 'b'}, 1, true, 3},                  // typed after it counts
  };
  for (const auto& c : cases) {
    con.SetWrap(c.wrap);
    EXPECT_EQ(Run(c.keys, c.start), c.result);
    EXPECT_EQ(backend.PendingKeys(), 0u);
    EXPECT_EQ(con.Row(), 23);
    EXPECT_EQ(con.Col(), 0);
  }
}

TEST_F(MenuTest, HighlightInEnhancedColourAndMessageCentred) {
  con.SetColour("W+/N,N/W");
  backend.before_key = [&](int) {
    // While the menu waits on entry 2: it is in the enhanced colour, the
    // others in the standard colour, and its message is centred.
    EXPECT_EQ(con.cells().at(21, 21).attr, 0x70);
    EXPECT_EQ(con.cells().at(21, 10).attr, 0x0F);
    std::string msg = "Retrocede una ficha en la base";
    EXPECT_EQ(Chars(23, (79 - static_cast<int>(msg.size())) / 2, msg.size()), msg);
  };
  EXPECT_EQ(Run({kEnter}, 2), 2);
}

TEST_F(MenuTest, ShorterMessageBlanksThePreviousButTheFirstDoesNot) {
  con.Say(23, 0, std::string(79, '#'));
  Run({kEnter}, 2);
  // The first message is written over whatever the row holds.
  EXPECT_EQ(Chars(23, 0, 3), "###");
  Run({kRight, kEnter}, 2);
  // Moving to a shorter message blanked the longer one first.
  std::string row = Chars(23, 0, 79);
  EXPECT_EQ(row.find('#'), 0u);  // still outside what the menu wrote
  int col = (79 - 5) / 2;
  EXPECT_EQ(Chars(23, col, 5), "Busca");
  EXPECT_EQ(Chars(23, col - 3, 3), "   ");
  EXPECT_EQ(Chars(23, col + 5, 3), "   ");
}

TEST_F(MenuTest, LongMessageIsCutTo79) {
  prompts = {{1, 1, "A", std::string(100, 'm')}};
  Run({kEnter}, 1);
  EXPECT_EQ(Chars(23, 0, 79), std::string(79, 'm'));
  EXPECT_EQ(Chars(23, 79, 1), " ");
}

// The backend is told before each key what it is for: the menu's prompts
// with the highlighted one, the field being edited, or any key.
TEST_F(MenuTest, EachWaitTellsTheBackendWhatTheKeyIsFor) {
  const std::vector<ScreenSpan> spans = {{21, 10, 11}, {21, 21, 12}, {21, 33, 8}, {21, 41, 11}};
  std::vector<KeyWait> seen;
  backend.before_key = [&](int) { seen.push_back(backend.last_wait); };
  Run({kRight, kRight, kLeft, kEnter}, 1);
  const std::vector<int> currents = {0, 1, 2, 1};
  ASSERT_EQ(seen.size(), currents.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].kind, KeyWait::Kind::kMenu);
    EXPECT_EQ(seen[i].spans, spans);
    EXPECT_EQ(seen[i].current, currents[i]) << i;
  }

  seen.clear();
  std::string var = "   ";
  backend.PushKey('a');
  backend.PushKey(kEnter);
  con.EditField(18, 21, &var);
  ASSERT_EQ(seen.size(), 2u);
  for (const KeyWait& wait : seen) {
    EXPECT_EQ(wait.kind, KeyWait::Kind::kField);
    EXPECT_EQ(wait.spans, (std::vector<ScreenSpan>{{18, 21, 3}}));
  }

  // After them, a plain wait is for any key again.
  backend.PushKey('x');
  con.WaitKey();
  EXPECT_EQ(backend.last_wait, KeyWait{});
}

struct EntryTest : ::testing::Test {
  HeadlessBackend backend;
  Console con{backend};
};

TEST_F(EntryTest, EditingKeys) {
  const struct {
    const char* initial;
    std::vector<int> keys;
    bool stored;
    const char* result;
  } cases[] = {
      {"     ", {'a', 'b', kEnter}, true, "ab   "},
      {"     ", {'a', 'b', 'c', 'd', 'e'}, true, "abcde"},  // typing into the last position
      {"xyz  ", {'a', kEsc}, false, "xyz  "},               // Esc leaves it unchanged
      {"xyz  ", {kPgUp}, true, "xyz  "},
      {"xyz  ", {kPgDn}, true, "xyz  "},
      {"abcd ", {kRight, 'X', kEnter}, true, "aXcd "},        // overwrite
      {"abcd ", {kRight, kIns, 'X', kEnter}, true, "aXbcd"},  // insert
      {"abcd ", {kEnd, 'X'}, true, "abcdX"},                  // ends in the last position
      {"abcd ", {kEnd, kHome, 'X', kEnter}, true, "Xbcd "},
      {"abcd ", {kRight, kRight, kBackspace, kEnter}, true, "acd  "},
      {"abcd ", {kBackspace, kEnter}, true, "abcd "},  // nothing left of column 0
      {"abcd ", {kRight, kDel, kEnter}, true, "acd  "},
      {"abcd ", {kRight, kLeft, kLeft, 'Z', kEnter}, true, "Zbcd "},
      {"abcd ", {kUp, kDown, 'Z', kEnter}, true, "Zbcd "},   // Up and Down stay
      {"ab   ", {kCtrlA, kF2, 'Z', kEnter}, true, "Zb   "},  // non-characters ignored
      {"     ", {0xA4, kEnter}, true, "\xA4    "},           // ñ is a character
  };
  for (const auto& c : cases) {
    std::string var = c.initial;
    for (int k : c.keys) backend.PushKey(k);
    EXPECT_EQ(con.EditField(18, 21, &var), c.stored) << c.initial;
    EXPECT_EQ(var, c.result) << c.initial;
    EXPECT_EQ(backend.PendingKeys(), 0u) << c.initial;
    EXPECT_EQ(con.Row(), 23);
    EXPECT_EQ(con.Col(), 0);
  }
}

// A paste types its characters only, as typing would: a paste that reaches
// the last position ends the entry; its line breaks and other keys do
// nothing.
TEST_F(EntryTest, PastedCharactersAreTyped) {
  constexpr int P = kPasteBegin, E = kPasteEnd;
  const struct {
    const char* initial;
    std::vector<int> keys;
    bool stored;
    const char* result;
    size_t left = 0;  // keys the entry did not take
  } cases[] = {
      {"     ", {P, 'a', 'b', E, kEnter}, true, "ab   "},
      {"     ", {P, 'a', 'b', 'c', 'd', 'e', 'f', E}, true, "abcde", 2},
      {"     ", {P, 'a', kEnter, kTab, 'b', kBackspace, kEsc, E, kEnter}, true, "ab   "},
      {"xyz  ", {P, 'a', E, kEsc}, false, "xyz  "},  // Esc typed after it still leaves
      {"abcd ", {kIns, P, 'X', 'Y', E, kEnter}, true, "XYabc"},
      {"     ", {P, E, 'q', kEnter}, true, "q    "},
  };
  for (const auto& c : cases) {
    HeadlessBackend keys;
    Console console(keys);
    std::string var = c.initial;
    for (int k : c.keys) keys.PushKey(k);
    EXPECT_EQ(console.EditField(18, 21, &var), c.stored) << c.initial;
    EXPECT_EQ(var, c.result) << c.initial;
    EXPECT_EQ(keys.PendingKeys(), c.left) << c.initial;
  }
}

// A paste longer than the field fills it and ends it; the rest of the paste
// reaches no screen as keys: the menu that follows takes only what is typed.
TEST_F(EntryTest, RestOfALongPasteIsDropped) {
  backend.PushKey(kPasteBegin);
  backend.PushText("disco duro externo usb");
  backend.PushKey(kPasteEnd);
  backend.PushKey('a');
  std::string var(15, ' ');
  EXPECT_TRUE(con.EditField(18, 21, &var));
  EXPECT_EQ(var, "disco duro exte");
  const std::vector<MenuPrompt> menu = {{21, 10, " Adelantar ", ""}, {21, 49, " Salir ", ""}};
  EXPECT_EQ(con.Menu(menu, 2), 1);
  EXPECT_EQ(backend.PendingKeys(), 0u);
}

// Where a screen waits for any key, a paste is no key, and Alt with a letter
// is one; a poll finds no key in a paste either.
TEST_F(EntryTest, AnyKeyWaitsTakeAltLettersAndDropPastes) {
  const int alt_s = kAltA + ('s' - 'a');
  backend.PushKey(kPasteBegin);
  backend.PushText("xy");
  backend.PushKey(kPasteEnd);
  backend.PushKey(alt_s);
  EXPECT_EQ(con.WaitKey(), alt_s);
  EXPECT_EQ(con.LastKey(), alt_s);
  backend.PushKey(kPasteBegin);
  backend.PushText("!");
  EXPECT_EQ(con.Inkey(), kNoKey);
  EXPECT_EQ(con.LastKey(), alt_s);
  backend.PushText("!!");
  backend.PushKey(kPasteEnd);
  backend.PushKey('!');
  EXPECT_EQ(con.Inkey(), '!');
}

TEST_F(EntryTest, FieldShowsEnhancedWhileEditedThenUnselected) {
  con.SetColour("W,GR/B,,,RB/N");
  std::string var = "ab";
  backend.before_key = [&](int) { EXPECT_EQ(con.cells().at(18, 21).attr, 0x16); };
  backend.PushKey(kEnter);
  con.EditField(18, 21, &var);
  EXPECT_EQ(con.cells().at(18, 21).attr, 0x05);
  EXPECT_EQ(con.cells().at(18, 21).ch, 'a');
}

TEST_F(EntryTest, ScoreboardOffWritesNothingOnRow0) {
  con.SetScoreboard(false);
  std::string var = "  ";
  backend.PushKey(kIns);
  backend.PushKey(kEnter);
  con.EditField(5, 5, &var);
  EXPECT_EQ(con.cells().RowText(0), std::string(80, ' '));
}

}  // namespace
}  // namespace voca
