// The about command on the headless console: the copy of Z0.XAN to SPK with
// its failure report, and the three pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pages/pages.h"
#include "support/fixtures.h"
#include "support/headless_session.h"

namespace voca {
namespace {

using Lines = std::vector<std::pair<int, std::string>>;

// A page as it must stand on the screen: the frame from (0, 0) to (16, 77),
// the title and the lines at column 6, the prompt at (18, 0).
std::vector<std::string> PageScreen(bool double_frame, const Lines& lines) {
  // The six frame characters in code page 437, clockwise from the top left corner: corner,
  // horizontal, corner, vertical, then the bottom right and bottom left corners. That is why the
  // bottom row below starts with f[5] and ends with f[4].
  const char* f = double_frame ? "\xC9\xCD\xBB\xBA\xBC\xC8" : "\xDA\xC4\xBF\xB3\xD9\xC0";
  std::vector<std::string> rows(kRows, std::string(kCols, ' '));
  rows[0].replace(0, 78, f[0] + std::string(76, f[1]) + f[2]);
  rows[16].replace(0, 78, f[5] + std::string(76, f[1]) + f[4]);
  for (int r = 1; r < 16; ++r) rows[r][0] = rows[r][77] = f[3];
  rows[3].replace(6, 10, "El Voca's ");
  // One byte is one column, so the size of a text is also its width. The lines go in after the
  // frame and would overwrite it where they meet.
  for (const auto& [row, text] : lines) rows[row].replace(6, text.size(), text);
  rows[18].replace(0, 10, "DA <ENTER>");
  return rows;
}

// The literal is split after "\xA4" because the "a" and "d" that follow are hex digits and would
// be read as part of the escape. The line for row 17 lies below the frame, and its 52 blanks bring
// the text to column 58.
const Lines kPage1 = {
    {5, "Compilado en su primera version el 12 de Enero de 199O. "},
    {8,
     "Este programa esta acompa\xA4"
     "ado de cuatro ficheros de ayuda, a los"},
    {9, "cuales se accede presionando <H> en el menu Principal."},
    {12, "En el caso de necesitar modificar sus prestaciones, puede llamar"},
    {13, "a MARLIN SOFT (Julian Ficticio), tels. (91) 555-0100 y (91) 555-0199."},
    {17, std::string(52, ' ') + "Invierno del 91 "},
};
const Lines kPage2 = {
    {4, "Utiliza algunas convenciones."},
    {5, " PRG = programa"},
    {6, "  *  = la palabra seleccionada"},
    {7, "  \\  = separador entre significados"},
    {9, "Bajo la denominacion (Meta-Sarta) estan los argumentos del comando"},
    {10, "PROMPT"},
    {12, "Entre las selecciones se halla (\xB2 Comandos de aplicacion), esta se"},
    {13, "refiere a generalidades de algunos programas de gestion y utilitarios."},
};
const Lines kPage3 = {
    {8, "          El Voca's es un programa de MARLIN SOFT."},
    {10, "          C/ Imaginaria 12, 28999 Villaficticia. Tel. (91) 555-0100"},
    {12, "          Autor: Julian Ficticio Perez, analista programador."},
    {13, "          Reservados todos los derechos de reproduccion."},
};

// The first row of the screen while the source file is missing, without the retry question.
const std::string kReportZ0 = "Proc VO1 line 188, open error Z0.XAN (2)";

// What the screen showed at each wait for a key.
struct Shot {
  std::vector<std::string> rows;
  // Starts true and is only ever cleared, by the first cell whose attribute is not the expected
  // one.
  bool blink_only_on_title = true;
  int cursor_row = 0, cursor_col = 0;
};

// Takes a picture of the screen at each wait for a key, since the pages are gone by the time
// AboutPages returns.
struct AboutTest : ::testing::Test {
  testing::TempDir dir;
  testing::HeadlessSession hs;
  std::vector<Shot> shots;

  void SetUp() override {
    hs.con.SetColour("W");
    // The hook captures this fixture, whose session it belongs to, and runs before the key is
    // handed over, so the picture shows the page that key answers.
    hs.backend.before_key = [this](int) { shots.push_back(Take()); };
  }

  Shot Take() const {
    Shot shot;
    for (int r = 0; r < kRows; ++r) shot.rows.push_back(hs.Row(r));
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        // The title takes ten columns, 6 to 15, of row 3. Its 0x8F is bright white with the blink
        // bit 0x80; the other cells must be plain white.
        bool title = r == 3 && c >= 6 && c < 16;
        uint8_t want = title ? 0x8F : 0x07;
        if (hs.con.cells().at(r, c).attr != want) shot.blink_only_on_title = false;
      }
    shot.cursor_row = hs.con.Row();
    shot.cursor_col = hs.con.Col();
    return shot;
  }

  // The pages are expected to return normally, so the keys must cover each wait, retries included.
  void Run(const std::vector<int>& keys) {
    for (int key : keys) hs.backend.PushKey(key);
    AboutPages(hs.s);
  }

  static std::string ReportRow(const std::string& report) {
    std::string row = report;
    // The question always starts at column 65 and ends at 76; three blanks fill the row to 80. A
    // report longer than 65 characters would be cut here.
    row.resize(65, ' ');
    row += "Retry? (Y/N)";
    row.resize(kCols, ' ');
    return row;
  }
};

TEST_F(AboutTest, ThreePagesOneKeyEach) {
  testing::WriteFileBytes("Z0.XAN", "z");
  Run({kEnter, kEsc, 'a'});
  // Stops the test if a page is missing, because the loop below indexes the pictures.
  ASSERT_EQ(shots.size(), 3u);
  const std::vector<std::string> expected[] = {PageScreen(true, kPage1), PageScreen(false, kPage2),
                                               PageScreen(false, kPage3)};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    for (int r = 0; r < kRows; ++r)
      EXPECT_EQ(shots[page].rows[r], expected[page][r]) << "row " << r;
    EXPECT_TRUE(shots[page].blink_only_on_title);
    EXPECT_EQ(shots[page].cursor_row, 18);
    EXPECT_EQ(shots[page].cursor_col, 10);
  }
  // The third key also clears the screen, and the standard colour is back to plain white.
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(hs.Row(r), std::string(kCols, ' ')) << r;
  EXPECT_EQ(hs.con.colours().standard, 0x07);
}

TEST_F(AboutTest, SpkIsACopyOfZ0) {
  std::string every_byte;
  // Since 7 is odd, i * 7 runs through all 256 byte values in each block of 256, and i / 256
  // shifts each block by one: byte 0 is 0, byte 256 is 1. Neighbouring blocks therefore differ,
  // and a lost or repeated one is noticed.
  for (int i = 0; i < 200000; ++i) every_byte += static_cast<char>((i * 7 + i / 256) & 0xFF);
  const struct {
    const char* name;
    std::string source;
    const char* old_spk;  // nullptr: no SPK before
  } cases[] = {
      {"every byte value, many blocks", every_byte, nullptr},
      {"empty source", "", nullptr},
      {"empty source over an older SPK", "", "old contents"},
      {"shorter source replaces a longer SPK", "new", "a much longer older SPK file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFileBytes("Z0.XAN", c.source);
    if (c.old_spk) testing::WriteFileBytes("SPK", c.old_spk);
    Run({kEnter, kEnter, kEnter});
    EXPECT_EQ(testing::ReadFileBytes("SPK"), c.source);
    EXPECT_EQ(testing::ReadFileBytes("Z0.XAN"), c.source);
    // Without this the next case with no older SPK would start with the copy made here.
    std::filesystem::remove("SPK");
  }
}

TEST_F(AboutTest, MissingSourceIsReportedOverTheMainScreenUntilRestored) {
  hs.con.Say(0, 0, "main screen row 0");
  hs.con.Say(1, 0, "main screen row 1");
  // Replaces the hook from SetUp. The file comes back just before 'Y' is delivered, so this retry
  // is the first that can succeed, and the picture is taken before that.
  hs.backend.before_key = [this](int key) {
    shots.push_back(Take());
    if (key == 'Y') testing::WriteFileBytes("Z0.XAN", "restored");
  };
  // 'q' is ignored, 'y' retries while the file is still missing, 'Y' after
  // it has been restored goes on to the pages.
  Run({'q', 'y', 'Y', kEnter, kEnter, kEnter});
  // Three waits at the question, for 'q', 'y' and 'Y', and three on the pages.
  ASSERT_EQ(shots.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shots[i].rows[0], ReportRow(kReportZ0));
    // The report takes row 0 only and leaves the rest of the main screen in place.
    EXPECT_EQ(shots[i].rows[1].substr(0, 17), "main screen row 1");
  }
  EXPECT_EQ(shots[3].rows, PageScreen(true, kPage1));
  EXPECT_EQ(testing::ReadFileBytes("SPK"), "restored");
}

TEST_F(AboutTest, RefusedRetryEndsTheProgram) {
  hs.backend.PushKey('n');
  EXPECT_THROW(AboutPages(hs.s), ProgramEnd);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].rows[0], ReportRow(kReportZ0));
  // The source is opened before the target is created, so giving up here leaves no empty SPK.
  EXPECT_FALSE(std::filesystem::exists("SPK"));
}

TEST_F(AboutTest, TargetThatCannotBeCreatedIsReportedByName) {
  testing::WriteFileBytes("Z0.XAN", "z");
  // A directory with the name of the target makes creating the file fail while the source opens
  // normally.
  std::filesystem::create_directory("SPK");
  hs.backend.PushKey('N');
  EXPECT_THROW(AboutPages(hs.s), ProgramEnd);
  ASSERT_EQ(shots.size(), 1u);
  const std::string& row = shots[0].rows[0];
  // The number after the parenthesis is not compared, unlike the one for the missing source.
  EXPECT_EQ(row.substr(0, 35), "Proc VO1 line 188, open error SPK (");
  EXPECT_EQ(row.substr(65, 12), "Retry? (Y/N)");
}

}  // namespace
}  // namespace voca
