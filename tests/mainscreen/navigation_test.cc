// The main menu's commands on a small dictionary: browsing, search, exit and
// the restarts after the other screens.
#include <gtest/gtest.h>

#include <vector>

#include "mainscreen/main_screen.h"
#include "support/fixtures.h"
#include "support/headless_session.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::HeadlessSession;
using testing::TempDir;

// In index order: ATTRIB BIT CD COPY DIR ZOO copia ñANDU ÑANDU.
const std::vector<FixtureTerm> kTerms = {
    {"DIR", "Muestra los archivos", "", "2", "", "1"},
    {"ATTRIB", "Atributos", "", "3", "", "1"},
    {"COPY", "Copia archivos", "", "2", "", "1"},
    {"\xA5"
     "ANDU",
     "Ave", "", "", "", ""},
    {"CD", "Cambia de directorio", "", "2", "", "1"},
    {"copia", "Guardado en minusculas", "", "", "", ""},
    {"BIT", "Digito binario", "", "", "", "0"},
    {"\xA4"
     "ANDU",
     "Con enie minuscula", "", "", "", ""},
    {"ZOO", "Ultimo en mayusculas", "", "", "", ""},
};

// Gives the keys of one search: B opens the field, then come the characters and the closing key.
// An end of 0 adds no closing key, for the case where the field closes by itself when full.
std::vector<int> Search(const std::string& text, int end = kEnter) {
  std::vector<int> keys = {'B'};
  // The cast keeps characters above 127 positive. Where char is signed, "\xA5" would otherwise be
  // pushed as -91 instead of 165.
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  if (end) keys.push_back(end);
  return keys;
}

// Strings key sequences together in the order given, so that browsing can come before or after a
// search.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The session lives as long as the test, so several calls of Run continue from each other: the
// term shown and the last menu choice carry over unless a test resets them.
struct MainScreenTest : ::testing::Test {
  TempDir dir;
  HeadlessSession h;
  void SetUp() override {
    testing::WriteTermFiles(".", kTerms);
    h.StartLikeVocas();
  }
  // Runs the main screen on `keys` until it waits for one more.
  void Run(const std::vector<int>& keys) {
    for (int k : keys) h.backend.PushKey(k);
    // Running out of keys is the normal end here. A command that left the main screen in another
    // way would fail this check or throw something else.
    EXPECT_THROW(VO1(h.s), KeysExhausted);
  }
};

TEST_F(MainScreenTest, BrowsingAndSearch) {
  // A search lands on the first term not less than the text in upper case. "CE" falls between CD
  // and COPY and gives COPY; "copia" is compared as "COPIA", also just before COPY. An empty text,
  // or Esc, leads to the first term even after browsing.
  const struct {
    const char* what;
    std::vector<int> keys;
    std::string card;
  } cases[] = {
      {"first term", {}, "ATTRIB"},
      {"forward", {'A'}, "BIT"},
      {"forward by Enter", {kEnter, kEnter}, "CD"},
      {"back on the first", {'R'}, "ATTRIB"},
      {"second back does nothing", {'R', 'R', 'A'}, "BIT"},
      {"forward and back", {'a', 'a', 'r'}, "BIT"},
      {"forward on the last", Join({Search("\xA5"), {'A', 'A'}}),
       "\xA5"
       "ANDU"},
      {"search upper case", Search("DI"), "DIR"},
      {"search lower case", Search("co"), "COPY"},
      {"search with blanks", Search("  cd  "), "CD"},
      {"between two terms", Search("CE"), "COPY"},
      {"lower-case term is never matched", Search("copia"), "COPY"},
      {"past the last term", Search("\xA5Z"), ""},
      {"forward on the phantom", Join({Search("\xA5Z"), {'A'}}), ""},
      {"back from the phantom", Join({Search("\xA5Z"), {'R'}}),
       "\xA5"
       "ANDU"},
      {"empty search", Join({{'A', 'A'}, Search("")}), "ATTRIB"},
      {"Esc in the field", Join({{'A', 'A'}, Search("DIR", kEsc)}), "ATTRIB"},
      {"fifteenth character ends the field", Join({Search("COPYAAAAAAAAAAA", 0), {'A'}}), "ZOO"},
      {"accented lower case stays",
       Search("\xA4"
              "andu"),
       "\xA4"
       "ANDU"},
      {"Esc in the menu", {'A', kEsc}, "BIT"},
      {"unknown letter", {'A', 'q', 'A'}, "CD"},
  };
  for (const auto& c : cases) {
    // The cases share one session, so the table position and the menu choice are put back before
    // each.
    ASSERT_TRUE(h.s.table.GoTop().ok());
    h.s.OP = 0;
    Run(c.keys);
    EXPECT_EQ(h.CardName(), c.card) << c.what;
  }
}

TEST_F(MainScreenTest, SearchBlanksThePromptLineAndMessages) {
  Run(Search("BIT"));
  EXPECT_EQ(h.Chars(18, 10, 26), "Da Opcion ?" + std::string(15, ' '));
  EXPECT_EQ(h.Chars(18, 36, 9), std::string(9, ' '));
  // The menu wrote its first message over the blanked row.
  EXPECT_EQ(h.Chars(23, 23, 32), "Busca un termino del diccionario");
}

// Gives the starting column of the entry in reverse video, or -1 when none of the seven is.
int Highlighted(const HeadlessSession& h) {
  for (int col : {10, 21, 33, 41, 49, 56, 71})
    if (h.con.cells().at(21, col).attr == 0x70) return col;
  return -1;
}

TEST_F(MainScreenTest, MenuStartsOnTheLastChoice) {
  Run({});
  EXPECT_EQ(Highlighted(h), 10);
  // B with an empty field goes to the first term, so the card is still ATTRIB at the end of this
  // test.
  Run({'B', kEnter});
  EXPECT_EQ(Highlighted(h), 33);
  Run({'H', kEsc});  // the help-sheet menu left with Esc
  EXPECT_EQ(Highlighted(h), 56);
  EXPECT_EQ(h.CardName(), "ATTRIB");  // the help screens left the table alone
}

TEST_F(MainScreenTest, AfterTheQuizTheCardShowsItsLastTermAndTheBarStaysOnJuego) {
  testing::WriteFileBytes("Z0.XAN", "z0");
  h.backend.PushKey('J');
  for (int q = 1; q <= 10; ++q) {
    // The pick stops after 2 microseconds on the tenth question: record 3.
    h.backend.PushKeyAfter('x', std::chrono::microseconds(q == 10 ? 2 : 0));
    // Each question takes two keys: one stops the pick, the other closes the answer.
    h.backend.PushKey(kEsc);  // an empty answer
  }
  h.backend.PushKey(' ');  // the final key
  Run({});
  // Record 3 counts in the order the terms were written: DIR, ATTRIB, COPY. In index order the
  // third would be CD.
  EXPECT_EQ(h.CardName(), "COPY");
  EXPECT_EQ(Highlighted(h), 71);
  EXPECT_FALSE(h.con.Scoreboard());
  EXPECT_EQ(h.Chars(1, 4, 11), "MARLIN SOFT");  // drawn again from its layout
}

TEST_F(MainScreenTest, AfterTheAboutPagesTheBarStaysOnMarlin) {
  testing::WriteFileBytes("Z0.XAN", "z0");
  // A moves to BIT first, which shows that the pages keep the table's place; the last three keys
  // turn one page each.
  Run({'A', 'M', kEnter, kEsc, 'x'});
  EXPECT_EQ(h.CardName(), "BIT");
  EXPECT_EQ(Highlighted(h), 41);
  EXPECT_EQ(testing::ReadFileBytes("SPK"), "z0");
}

TEST_F(MainScreenTest, CursorStaysOnAfterTheFirstHelpSheet) {
  testing::WriteFileBytes("Voca1.xan", "Letras\r\n");
  Run({});
  EXPECT_FALSE(h.con.CursorVisible());  // hidden as the title left it
  Run({'H', 'L', kEsc});
  EXPECT_TRUE(h.con.CursorVisible());
  Run({'A', 'B', 'D', kEnter});
  EXPECT_TRUE(h.con.CursorVisible());
  EXPECT_EQ(h.CardName(), "DIR");
}

TEST_F(MainScreenTest, MenuWrapsBothWays) {
  Run({kLeft});
  EXPECT_EQ(Highlighted(h), 71);  // from " Adelantar " to " Juego "
  // Puts the bar on the last entry, so that one step to the right has to wrap.
  h.s.OP = 7;
  Run({kRight});
  EXPECT_EQ(Highlighted(h), 10);
}

TEST_F(MainScreenTest, EscLeavesTheEndsOfAWiderMessage) {
  const std::string back = "Retrocede una ficha en la base de terminos ( Z -> A )";
  const std::string help = "Cuatro hojas de ayuda y Utilidades del sistema";
  Run({kRight, kEsc});
  // The longer message has 53 characters in columns 13 to 65, the shorter one 45 in 17 to 61.
  // Writing the shorter over the longer leaves four characters standing at either end.
  EXPECT_EQ(h.Chars(23, 13, 4), back.substr(0, 4));
  EXPECT_EQ(h.Chars(23, 17, 45), "Adelanta una ficha del diccionario ( A -> Z )");
  EXPECT_EQ(h.Chars(23, 62, 4), back.substr(49, 4));
  Run({kLeft, kLeft, kEsc});  // from " Adelantar " to " Hoja de ayuda "
  // This message has 46 characters in columns 16 to 61, so only its first letter sticks out.
  EXPECT_EQ(h.Chars(23, 16, 1), help.substr(0, 1));
}

TEST_F(MainScreenTest, ExitLeavesTheCreditLine) {
  h.backend.PushKey('s');
  try {
    VO1(h.s);
    // Reached only if VO1 returns; the exit command must throw instead.
    FAIL();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
    ASSERT_EQ(end.closing_text.size(), 4u);
    EXPECT_EQ(end.closing_text[2].size(), 13u);
  }
  EXPECT_EQ(h.s.V, 0);
  EXPECT_EQ(h.con.Row(), 4);
  EXPECT_EQ(h.con.Col(), 0);
  // Row 2 may hold text only in its first 13 columns, the length of the third closing line; the
  // other 67 are blank.
  EXPECT_EQ(h.Row(2).substr(13), std::string(67, ' '));
  for (int r : {0, 1, 3, 4, 24}) EXPECT_EQ(h.Row(r), std::string(80, ' '));
}

TEST_F(MainScreenTest, AThousandVisitsLeaveItAsOne) {
  Run({'A', 'H', kEsc});
  // The picture after a single visit is the reference. The thousand that follow run inside one
  // call of VO1, so anything left behind by a visit would add up and show as a difference.
  CellBuffer after_one = h.con.cells();
  for (int i = 0; i < 1000; ++i) {
    h.backend.PushKey('H');
    h.backend.PushKey(kEsc);
  }
  Run({});
  EXPECT_EQ(h.con.cells(), after_one);
  EXPECT_EQ(h.CardName(), "BIT");
}

}  // namespace
}  // namespace voca
