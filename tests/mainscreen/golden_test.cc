// The whole main screen, cell by cell, against golden pictures.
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

// The first term of a one-term dictionary: an external DOS command that is
// also an application command.
constexpr char kFirstTerm[] = R"(
┌╔════════════════════════════════════════════════════════════════════════════╗┐
│║  MARLIN SOFT - Diccionario de Informatica││El Voca's   Ver. 5.3            ║│
│╚════════════════════════════════════════════════════════════════════════════╝│
│ ATTRIB                                    ││ ▓ D.O.S. ░ Comando interno      │
│                                           ││          ▓ Comando externo      │
│                                           │├─────────────────────────────────┤
│ PRG que muestra o cambia los atributos    ││ ▓ Comandos de Aplicacion        │
│ de un archivo: * +R -R +A -A +S +H        │├─────────────────────────────────┤
│                                           ││ ░ Lenguajes ░ Basic             │
└───────────────────────────────────────────┘│             ░ Cobol             │
┌───────────────────────────────────────────┐│             ░ C                 │
│ Letra: A            Cod. ASCII        65  ││             ░ Dbase             │
└───────────────────────────────────────────┘│             ░ Pascal            │
                                             ├─────────────────────────────────┤
                                             │ ▓ Informatica ░ Hardware        │
                                             │               ▓ Software        │
                                             └─────────────────────────────────┘
                                                                      ╔╦╦╗      
          Da Opcion ?                                                 ╚╩╩╝      
                                                                                
┌──────────────────────────────────────────────────────────────────────────────┐
│COMANDOS: Adelantar  Retroceder  Buscar  Marlin  Salir  Hoja de ayuda  Juego  │
└──────────────────────────────────────────────────────────────────────────────┘
                 Adelanta una ficha del diccionario ( A -> Z )                  
                                                                                
)";

// A term with every mark lit and a kind label.
constexpr char kEveryMark[] = R"(
┌╔════════════════════════════════════════════════════════════════════════════╗┐
│║  MARLIN SOFT - Diccionario de Informatica││El Voca's   Ver. 5.3            ║│
│╚════════════════════════════════════════════════════════════════════════════╝│
│ IF                (Simbolo)               ││ ▓ D.O.S. ▓ Comando interno      │
│                                           ││          ░ Comando externo      │
│                                           │├─────────────────────────────────┤
│ Sentencia condicional \ Comando de        ││ ▓ Comandos de Aplicacion        │
│ archivos por lotes                        │├─────────────────────────────────┤
│                                           ││ ▓ Lenguajes ▓ Basic             │
└───────────────────────────────────────────┘│             ▓ Cobol             │
┌───────────────────────────────────────────┐│             ▓ C                 │
│ Letra: I            Cod. ASCII        73  ││             ▓ Dbase             │
└───────────────────────────────────────────┘│             ▓ Pascal            │
                                             ├─────────────────────────────────┤
                                             │ ▓ Informatica ░ Hardware        │
                                             │               ▓ Software        │
                                             └─────────────────────────────────┘
                                                                      ╔╦╦╗      
          Da Opcion ?                                                 ╚╩╩╝      
                                                                                
┌──────────────────────────────────────────────────────────────────────────────┐
│COMANDOS: Adelantar  Retroceder  Buscar  Marlin  Salir  Hoja de ayuda  Juego  │
└──────────────────────────────────────────────────────────────────────────────┘
                 Adelanta una ficha del diccionario ( A -> Z )                  
                                                                                
)";

// After a search past the last term: the phantom record's blank card.
constexpr char kPhantom[] = R"(
┌╔════════════════════════════════════════════════════════════════════════════╗┐
│║  MARLIN SOFT - Diccionario de Informatica││El Voca's   Ver. 5.3            ║│
│╚════════════════════════════════════════════════════════════════════════════╝│
│                                           ││ ░ D.O.S. ░ Comando interno      │
│                                           ││          ░ Comando externo      │
│                                           │├─────────────────────────────────┤
│                                           ││ ░ Comandos de Aplicacion        │
│                                           │├─────────────────────────────────┤
│                                           ││ ░ Lenguajes ░ Basic             │
└───────────────────────────────────────────┘│             ░ Cobol             │
┌───────────────────────────────────────────┐│             ░ C                 │
│ Letra:              Cod. ASCII        32  ││             ░ Dbase             │
└───────────────────────────────────────────┘│             ░ Pascal            │
                                             ├─────────────────────────────────┤
                                             │ ░ Informatica ░ Hardware        │
                                             │               ░ Software        │
                                             └─────────────────────────────────┘
                                                                      ╔╦╦╗      
          Da Opcion ?                                                 ╚╩╩╝      
                                                                                
┌──────────────────────────────────────────────────────────────────────────────┐
│COMANDOS: Adelantar  Retroceder  Buscar  Marlin  Salir  Hoja de ayuda  Juego  │
└──────────────────────────────────────────────────────────────────────────────┘
                       Busca un termino del diccionario                         
                                                                                
)";

// The values go by position: the term, two lines of definition, then the codes DOS, SIG and INFO.
// DOS 3 lights D.O.S. and Comando externo, the empty SIG gives no kind label, and INFO 1 lights
// Informatica, Software and the application mark. The language codes are left out, so their marks
// stay placeholders.
const FixtureTerm kAttrib = {"ATTRIB",
                             "PRG que muestra o cambia los atributos",
                             "de un archivo: * +R -R +A -A +S +H",
                             "3",
                             "",
                             "1"};
// DOS 2 selects Comando interno where 3 would select Comando externo, and INFO 1 selects Software
// where 0 would select Hardware, so those two remain placeholders in the picture. SIG 3 gives
// "(Simbolo)", and the last six values light Lenguajes and the five languages. The doubled
// backslash is a single character on the screen.
const FixtureTerm kIf = {"IF",
                         "Sentencia condicional \\ Comando de",
                         "archivos por lotes",
                         "2",
                         "3",
                         "1",
                         "1",
                         "1",
                         "1",
                         "1",
                         "1",
                         "1"};

// One run of the main screen: a dictionary holding just this term, the keys typed into the menu,
// and the picture that must stand when the keys run out.
struct GoldenCase {
  const char* what;
  FixtureTerm term;
  // Empty for the screen as it first appears, before a command is given.
  std::vector<int> keys;
  const char* screen;
  int selected_col;  // the menu entry chosen last
};

// Compares the characters of the full screen first and then the colours, which the pictures cannot
// show.
TEST(MainScreenGolden, WholeScreens) {
  // The third case searches for "Z" in a dictionary whose only term is IF. Nothing sorts at or
  // after it, so the card goes blank, the code shown is 32 for a blank, and the bar rests on
  // Buscar at column 33.
  const GoldenCase cases[] = {
      {"first term", kAttrib, {}, kFirstTerm, 10},
      {"every mark", kIf, {}, kEveryMark, 10},
      {"phantom", kIf, {'B', 'Z', kEnter}, kPhantom, 33},
  };
  for (const auto& c : cases) {
    // A new directory and session for each case keep the terms and the menu choice of one case out
    // of the next. The directory is declared first, so it is destroyed last, after the session
    // that worked in it.
    TempDir dir;
    HeadlessSession h;
    // The files are written before the session starts, so the dictionary is already on disk when
    // the main screen needs it.
    testing::WriteTermFiles(".", {c.term});
    h.StartLikeVocas();
    // VO1 does not return between keys, so the complete input has to be queued before the call.
    for (int k : c.keys) h.backend.PushKey(k);
    // The menu goes on asking for commands, and the test gets control back only when the queue is
    // empty and the next wait throws. The console then still holds the screen as it stood at that
    // wait, which is what the checks below read.
    EXPECT_THROW(VO1(h.s), KeysExhausted);
    // The raw strings open with a line break after the parenthesis, and substr(1) removes it. What
    // remains is 25 rows, each ended by a line break, and the blanks at the right end of a row
    // count as well.
    EXPECT_EQ(h.con.cells().Text(), std::string(c.screen).substr(1)) << c.what;

    // The picture comparison covers characters only, so a wrong colour would pass it; from here on
    // the attributes are checked.
    const CellBuffer& cells = h.con.cells();
    EXPECT_EQ(h.backend.last_border, 0x02) << c.what;  // green from the first card on
    EXPECT_EQ(cells.at(3, 2).attr, 0x0F) << c.what;    // the term in bright white
    EXPECT_EQ(cells.at(11, 2).attr, 0x07) << c.what;   // "Letra: " in white
    EXPECT_EQ(cells.at(1, 4).attr, 0x07) << c.what;    // the banner in white
    EXPECT_EQ(cells.at(17, 70).attr, 0x0F) << c.what;  // the logo in bright white
    // These are the columns where the seven entries start, each with a blank before and after its
    // word: " Adelantar " takes 11 columns from 10, so " Retroceder " starts at 21. Exactly the
    // chosen one must be in reverse video, 0x70, which also catches a bar left behind on an
    // earlier entry.
    for (int col : {10, 21, 33, 41, 49, 56, 71})
      EXPECT_EQ(cells.at(21, col).attr, col == c.selected_col ? 0x70 : 0x07) << c.what;
    // Goes over the whole screen instead of a list of positions, so a shade character is held to
    // its colour wherever it stands. That the marks are in the right places was settled by the
    // picture.
    for (int r = 0; r < kRows; ++r)
      for (int col = 0; col < kCols; ++col) {
        const Cell& cell = cells.at(r, col);
        // Lit marks are bright white and placeholders plain white, the same rule the card tests
        // check position by position.
        if (cell.ch == 0xB2) {
          EXPECT_EQ(cell.attr, 0x0F) << c.what << " mark " << r << "," << col;
        }
        if (cell.ch == 0xB0) {
          EXPECT_EQ(cell.attr, 0x07) << c.what << " placeholder";
        }
      }
  }
}

}  // namespace
}  // namespace voca
