// The term card and its category grid, drawn over the layout.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "mainscreen/drawing.h"

namespace voca {
namespace {

// The 13 mark positions by the label beside them.
const std::map<std::string, std::pair<int, int>> kMarkAt = {
    {"D.O.S.", {3, 47}},          {"Comando interno", {3, 56}},
    {"Comando externo", {4, 56}}, {"Aplicacion", {6, 47}},
    {"Lenguajes", {8, 47}},       {"Basic", {8, 59}},
    {"Cobol", {9, 59}},           {"C", {10, 59}},
    {"Dbase", {11, 59}},          {"Pascal", {12, 59}},
    {"Informatica", {14, 47}},    {"Hardware", {14, 61}},
    {"Software", {15, 61}},
};

// Pads the name with blanks to 18 characters, so "TERM" gains 14. The size test comes first
// because the subtraction is unsigned: for a 26-letter name 18 - size would wrap to a huge count.
// A longer name is kept whole, neither padded nor cut.
TermRecord Term(std::string name, std::map<std::string, std::string> codes = {}) {
  TermRecord t;
  t.NAME = name + std::string(name.size() < 18 ? 18 - name.size() : 0, ' ');
  t.PURPOSE = std::string(42, ' ');
  t.PURPOSE1 = std::string(42, ' ');
  // An unset code is one blank rather than an empty string, so a case needs to name only the codes
  // it is about.
  for (std::string* f : {&t.DOS, &t.SIG, &t.INFO, &t.LENG, &t.LB, &t.LCO, &t.LC, &t.LD, &t.LP})
    *f = " ";
  // A field name that matches none of these tests is dropped without an error, and its code then
  // stays blank.
  for (auto& [field, value] : codes) {
    if (field == "DOS") t.DOS = value;
    if (field == "SIG") t.SIG = value;
    if (field == "INFO") t.INFO = value;
    if (field == "LENG") t.LENG = value;
    if (field == "LB") t.LB = value;
    if (field == "LCO") t.LCO = value;
    if (field == "LC") t.LC = value;
    if (field == "LD") t.LD = value;
    if (field == "LP") t.LP = value;
  }
  return t;
}

// Each test gets a fresh console with the layout already on it, because the card is drawn over the
// layout and does not stand alone. The backend is declared before the console, which is built from
// it and destroyed before it.
struct CardTest : ::testing::Test {
  HeadlessBackend backend;
  Console con{backend};
  void SetUp() override { DrawLayout(con); }
  std::string Chars(int r, int c, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(con.cells().at(r, c + i).ch);
    return out;
  }
  // Returns the labels whose position holds a lit mark, and checks the colour of all 13 positions
  // on the way, so one call verifies both the set and the attributes.
  std::set<std::string> Marks() {
    std::set<std::string> lit;
    for (auto& [label, pos] : kMarkAt) {
      const Cell& cell = con.cells().at(pos.first, pos.second);
      // 0xB2 is the dark shade character of code page 437, and 0xB0 below is the light one.
      if (cell.ch == 0xB2) {
        EXPECT_EQ(cell.attr, 0x0F) << label;  // marks bright
        lit.insert(label);
      } else {
        // Comparing the whole cell means that a character other than the two shades fails here
        // too, instead of passing as unlit.
        EXPECT_EQ(cell, (Cell{0xB0, 0x07})) << label;  // placeholders plain
      }
    }
    return lit;
  }
};

TEST_F(CardTest, MarksAndKindLabels) {
  const struct {
    std::map<std::string, std::string> codes;
    std::set<std::string> marks;
    std::string kind;
  } cases[] = {
      {{}, {}, ""},
      {{{"DOS", "1"}}, {"D.O.S."}, ""},
      {{{"DOS", "2"}}, {"D.O.S.", "Comando interno"}, ""},
      {{{"DOS", "3"}}, {"D.O.S.", "Comando externo"}, ""},
      {{{"DOS", "9"}}, {"D.O.S."}, ""},
      {{{"INFO", "0"}}, {"Informatica", "Hardware"}, ""},
      {{{"INFO", "1"}}, {"Informatica", "Software", "Aplicacion"}, ""},
      {{{"INFO", "2"}}, {"Informatica"}, ""},
      {{{"SIG", "1"}}, {}, "(Abreviatura)"},
      {{{"SIG", "2"}}, {}, "(Sigla)"},
      {{{"SIG", "3"}}, {}, "(Simbolo)"},
      {{{"SIG", "4"}}, {}, "(Meta-Sarta)"},
      {{{"SIG", "5"}}, {}, "(Tecla)"},
      {{{"SIG", "6"}}, {}, ""},
      {{{"LENG", "1"}, {"LB", "1"}, {"LC", "1"}}, {"Lenguajes", "Basic", "C"}, ""},
      {{{"LCO", "1"}, {"LD", "1"}, {"LP", "1"}}, {"Cobol", "Dbase", "Pascal"}, ""},
      {{{"LENG", "2"}, {"LB", "0"}}, {}, ""},
  };
  // Each case is drawn over the previous one: every mark position and the
  // kind label's place are rewritten on every card.
  DrawCard(con, Term("EVERYTHING", {{"DOS", "2"},
                                    {"SIG", "4"},
                                    {"INFO", "1"},
                                    {"LENG", "1"},
                                    {"LB", "1"},
                                    {"LCO", "1"},
                                    {"LC", "1"},
                                    {"LD", "1"},
                                    {"LP", "1"}}));
  for (const auto& c : cases) {
    DrawCard(con, Term("TERM", c.codes));
    EXPECT_EQ(Marks(), c.marks) << c.kind;
    // The label is padded to its full 15 columns, so leftovers of a longer one show up: "(Sigla)"
    // must blank the last six characters of "(Abreviatura)".
    std::string kind = c.kind + std::string(15 - c.kind.size(), ' ');
    EXPECT_EQ(Chars(3, 20, 15), kind);
  }
}

TEST_F(CardTest, LetterAndCode) {
  const struct {
    std::string name;
    std::string letter;
    std::string code;
  } cases[] = {
      {"ATTRIB", "A", "        65"},
      {"\xA5"
       "ANDU",
       "\xA5", "       165"},   // Ñ is 165, never negative
      {"", " ", "        32"},  // the phantom record: blanks
  };
  for (const auto& c : cases) {
    DrawCard(con, Term(c.name));
    // "Letra: " fills columns 2 to 8 and the letter itself stands in column 9.
    EXPECT_EQ(Chars(11, 2, 8), "Letra: " + c.letter);
    // The number's field covers the label's colon and blank.
    EXPECT_EQ(Chars(11, 22, 20), "Cod. ASCII" + c.code);
  }
}

TEST_F(CardTest, NameWiderThan18LosesColumnsFrom20) {
  TermRecord t = Term("");
  // Drawn from column 2, A to R end in column 19 and S to Z would reach 20 to 27, where the blank
  // kind label replaces them.
  t.NAME = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  DrawCard(con, t);
  EXPECT_EQ(Chars(3, 2, 18), "ABCDEFGHIJKLMNOPQR");
  EXPECT_EQ(Chars(3, 20, 15), std::string(15, ' '));
  EXPECT_EQ(Chars(3, 35, 8), "        ");
}

TEST_F(CardTest, DefinitionAtFullWidthInBrightWhite) {
  TermRecord t = Term("X");
  // The text has 22 characters, and 20 blanks bring it to the field's 42.
  t.PURPOSE = "PRG que copia archivos" + std::string(20, ' ');
  DrawCard(con, t);
  EXPECT_EQ(Chars(6, 2, 42), t.PURPOSE);
  EXPECT_EQ(con.cells().at(6, 2).attr, 0x0F);
  EXPECT_EQ(con.colours().border, 0x02);  // green border from the first card on
}

}  // namespace
}  // namespace voca
