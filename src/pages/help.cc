// The help command: the help-sheet menu, the check that the sheet's file
// exists and the sheet in the read-only viewer.
#include <string>
#include <vector>

#include "console/viewer.h"
#include "drawing/banner.h"
#include "pages/pages.h"
#include "tablestore/files.h"
#include "text/text.h"

namespace voca {
namespace {

struct Sheet {
  MenuPrompt prompt;
  const char* file;
};

const std::vector<Sheet>& Sheets() {
  static const std::vector<Sheet> sheets = {
      {{8, 33, "  Letras   ", "Letras Latinas y Espa\xA4olas"}, "Voca1.xan"},
      {{10, 33, "  Teclado  ", "El teclado de su Computador Personal"}, "Voca2.xan"},
      {{12, 33, " El Voca's ", "Caracteristicas y Ayudas del Voca's, para su manejo"}, "Voca3.xan"},
      {{14, 33, " El D.O.S. ", "Resumen de sus comandos y funciones"}, "Voca4.xan"},
      {{16, 33, "COUNTRY.SYS", "Parametros del COUNTRY.SYS, Cod. de Paises y de Teclado"},
       "Voca5.xan"},
      {{18, 33, " Cod. ANSI ", "Tabla de secuencias ANSI con sus funciones"}, "Voca6.xan"},
  };
  return sheets;
}

// Keeps the missing-sheet message readable: about 1.5 s of the pause loop.
constexpr long kMissingSheetPause = 5000;

constexpr char kRule[] = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
static_assert(sizeof kRule - 1 == 18);

// The key line under the viewer: the arrows at 7 and 22, PgUp at 37, PgDn at
// 51, Esc at 65.
constexpr char kKeyLine[] =
    "       \x18              \x19              PgUp          PgDn          Esc";
static_assert(sizeof kKeyLine - 1 == 68);

constexpr ViewerWindow kSheetWindow{2, 0, 22, 79};
constexpr int kSheetLineLength = 80;

int SheetMenu(Console& con, int start) {
  con.Clear();
  con.Box(0, 1, 2, 78, Frame::kDouble);
  con.Say(1, 3, kBanner);
  con.Say(4, 30, "Seleccione . Ayuda");
  con.Say(6, 30, kRule);
  std::vector<MenuPrompt> prompts;
  for (const Sheet& sheet : Sheets()) prompts.push_back(sheet.prompt);
  return con.Menu(prompts, start);
}

void ViewSheet(Console& con, const std::string& file) {
  con.CursorOff();
  con.Clear();
  con.SetColour("W+/N");
  con.Say(0, 0, UpperAZ(file));
  con.Box(1, 0, 1, 79, Frame::kSingle);
  con.Box(23, 0, 23, 79, Frame::kSingle);
  con.Say(24, 0, kKeyLine);
  con.SetColour("");
  MemoEdit(con, MemoRead(file), kSheetWindow, kSheetLineLength);
  con.CursorOn();
}

}  // namespace

void HelpSheets(Session& s) {
  Console& con = s.con;
  s.FILE.clear();
  s.CHOICE = SheetMenu(con, s.CHOICE);
  if (s.CHOICE >= 1) {
    s.FILE = Sheets()[s.CHOICE - 1].file;
    if (FileExists(s.FILE)) {
      ViewSheet(con, s.FILE);
    } else {
      con.QOut(s.FILE + " no encontrado");
      con.Pause(kMissingSheetPause);
    }
  }
  con.Clear();
}

}  // namespace voca
