// The term record: reading a row, the code tests and the kind labels.
#include "termtable/term_record.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "tablestore/dbf_writer.h"
#include "termtable/term_layout.h"

namespace voca {
namespace {

using testing::TempDir;

TEST(TermRecord, ReadsEveryFieldAtFullWidthAndBlanksOnThePhantom) {
  TempDir dir;
  // The values 2 for dos and 0 for lco stand out from the 1s, so a reader that mixes up those
  // columns fails the check of the joined codes.
  testing::WriteTermFiles(".", {{.name = "DIR",
                                 .purpose = "Lista los archivos",
                                 .purpose1 = "de un directorio",
                                 .dos = "2",
                                 .sig = "1",
                                 .info = "1",
                                 .leng = "1",
                                 .lb = "1",
                                 .lco = "0",
                                 .lc = "1",
                                 .ld = "1",
                                 .lp = "1"}});
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  TermRecord term;
  // No index or GoTop is needed, since Use already rests on record 1.
  ASSERT_TRUE(ReadTerm(table, &term).ok());
  // Three letters and 15 blanks fill the width of 18; the purpose has 18 characters and 24 blanks,
  // which fill 42.
  EXPECT_EQ(term.NAME, "DIR" + std::string(15, ' '));
  EXPECT_EQ(term.PURPOSE, "Lista los archivos" + std::string(24, ' '));
  EXPECT_EQ(term.PURPOSE1.size(), 42u);
  // Joining the nine codes checks their values and widths together: a code that came back empty or
  // wider than one character would change the length.
  EXPECT_EQ(term.DOS + term.SIG + term.INFO + term.LENG + term.LB + term.LCO + term.LC + term.LD +
                term.LP,
            "211110111");
  // The table has one record, so this reaches the phantom. The same term is read into again, which
  // shows that blanks replace the old values instead of leaving them.
  ASSERT_TRUE(table.Skip(1).ok());
  ASSERT_TRUE(ReadTerm(table, &term).ok());
  EXPECT_EQ(term.NAME, std::string(18, ' '));
  EXPECT_EQ(term.SIG, " ");
}

// Every field of the layout, written by the fixtures longer than its width,
// comes back cut to that width in the reader's member of the same name: the
// fixtures and the reader follow the layout in its order and its widths.
TEST(TermRecord, EveryLayoutFieldReachesTheMemberOfItsName) {
  using testing::FixtureTerm;
  // Pairs the member written with the member read through pointers to members, so one loop can
  // cover the whole layout.
  const struct {
    const char* field;
    std::string FixtureTerm::*written;
    std::string TermRecord::*read;
  } cases[] = {
      {"NAME", &FixtureTerm::name, &TermRecord::NAME},
      {"PURPOSE", &FixtureTerm::purpose, &TermRecord::PURPOSE},
      {"PURPOSE1", &FixtureTerm::purpose1, &TermRecord::PURPOSE1},
      {"DOS", &FixtureTerm::dos, &TermRecord::DOS},
      {"SIG", &FixtureTerm::sig, &TermRecord::SIG},
      {"INFO", &FixtureTerm::info, &TermRecord::INFO},
      {"LENG", &FixtureTerm::leng, &TermRecord::LENG},
      {"LB", &FixtureTerm::lb, &TermRecord::LB},
      {"LCO", &FixtureTerm::lco, &TermRecord::LCO},
      {"LC", &FixtureTerm::lc, &TermRecord::LC},
      {"LD", &FixtureTerm::ld, &TermRecord::LD},
      {"LP", &FixtureTerm::lp, &TermRecord::LP},
  };
  // A field added to the layout without a row here fails at this point instead of going untested.
  ASSERT_EQ(std::size(cases), size_t{kTermFieldCount});
  FixtureTerm row;
  char mark = 'A';
  // Each field gets its own letter, from A for NAME to L for LP, so two swapped fields would show
  // the wrong letter.
  for (const auto& c : cases) row.*c.written = std::string(100, mark++);
  TempDir dir;
  testing::WriteTermFiles(".", {row});
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  TermRecord term;
  ASSERT_TRUE(ReadTerm(table, &term).ok());
  // The letters start again from A, and this loop must visit the cases in the same order as the
  // one that wrote them.
  mark = 'A';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const TermField* field = nullptr;
    // The width comes from the layout, found by name, so the test holds no widths of its own.
    for (const TermField& f : kTermLayout) {
      if (std::string(f.name) == c.field) field = &f;
    }
    ASSERT_NE(field, nullptr);
    // The increment is sound inside the macro because EXPECT_EQ evaluates each argument once.
    EXPECT_EQ(term.*c.read, std::string(field->width, mark++));
  }
}

TEST(TermRecord, MissingFieldIsUndefined) {
  TempDir dir;
  // The table ends after the first two fields, so the error must name PURPOSE1, the first one
  // missing in layout order.
  ASSERT_TRUE(WriteDbf("VOCA.DBF", "VOCA.DBF", {{"NAME", 'C', 18, 0}, {"PURPOSE", 'C', 42, 0}},
                       {{{"DIR", "x"}, false}})
                  .ok());
  Table table;
  ASSERT_TRUE(table.Use("VOCA").ok());
  TermRecord term;
  Status status = ReadTerm(table, &term);
  EXPECT_EQ(status.code, StatusCode::kUndefinedField);
  EXPECT_EQ(status.name, "PURPOSE1");
}

TEST(TermRecord, CodeTestsLookAtTheFirstCharacter) {
  // Only the first character decides: "12" counts as 1, while " 1" counts as blank. An empty text
  // is blank and equals no code. "0" is not blank, which matters because some codes use it as a
  // value.
  const struct {
    std::string field;
    char value;
    bool is, not_blank;
  } cases[] = {
      {"1", '1', true, true},   {"12", '1', true, true},   {"2", '1', false, true},
      {" ", '1', false, false}, {" 1", '1', false, false}, {"0", '0', true, true},
      {"", '1', false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.field + "]");
    EXPECT_EQ(CodeIs(c.field, c.value), c.is);
    EXPECT_EQ(CodeNotBlank(c.field), c.not_blank);
  }
}

TEST(TermRecord, KindLabels) {
  const struct {
    std::string sig;
    std::string label;
  } cases[] = {
      {"1", "(Abreviatura)"},
      {"2", "(Sigla)"},
      {"3", "(Simbolo)"},
      {"4", "(Meta-Sarta)"},
      {"5", "(Tecla)"},
      {" ", ""},
      {"6", ""},
      {"0", ""},
      {"", ""},
  };
  // The brackets keep a blank code and an empty one apart in the failure text. Codes outside 1 to
  // 5 give an empty label, not an error.
  for (const auto& c : cases) EXPECT_EQ(KindLabel(c.sig), c.label) << "[" << c.sig << "]";
}

TEST(TermRecord, LitCategoriesFollowTheCodes) {
  using V = std::vector<std::string>;
  // Order counts, since whole vectors are compared: INFO "1" puts "Comandos de Aplicacion" before
  // "Informatica". DOS and INFO light their general label for each of the nonblank codes tried and
  // may add a specific one, so DOS "2" gives "D.O.S." and "Comando interno". LENG "2" and LB "0"
  // light nothing although they are not blank. Members that a case does not name must add no
  // label.
  const struct {
    TermRecord term;
    V labels;
  } cases[] = {
      {{.DOS = " ", .INFO = " "}, V{}},
      {{.DOS = "1"}, V{"D.O.S."}},
      {{.DOS = "2"}, V{"D.O.S.", "Comando interno"}},
      {{.DOS = "3"}, V{"D.O.S.", "Comando externo"}},
      {{.INFO = "1"}, V{"Comandos de Aplicacion", "Informatica", "Software"}},
      {{.INFO = "0"}, V{"Informatica", "Hardware"}},
      {{.INFO = "2"}, V{"Informatica"}},
      {{.LENG = "1", .LC = "1", .LP = "1"}, V{"Lenguajes", "C", "Pascal"}},
      {{.LB = "1", .LCO = "1", .LD = "1"}, V{"Basic", "Cobol", "Dbase"}},
      {{.LENG = "2", .LB = "0"}, V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(LitCategories(c.term), c.labels);
}

}  // namespace
}  // namespace voca
