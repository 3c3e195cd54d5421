// The about command: Z0.XAN copied to SPK, then three fixed pages, each
// until a key.
#include <vector>

#include "pages/pages.h"
#include "session_report.h"
#include "tablestore/files.h"

namespace voca {
namespace {

struct PageLine {
  int row;
  const char* text;  // code page 437
};

struct Page {
  Frame frame;
  std::vector<PageLine> lines;
};

constexpr int kTextCol = 6;
constexpr int kCopyStatement = 188;  // the copy's statement in VO1

const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {Frame::kDouble,
       {
           {5, "Compilado en su primera version el 12 de Enero de 199O. "},
           {8,
            "Este programa esta acompa\xA4"
            "ado de cuatro ficheros de ayuda, a los"},
           {9, "cuales se accede presionando <H> en el menu Principal."},
           {12, "En el caso de necesitar modificar sus prestaciones, puede llamar"},
           {13, "a MARLIN SOFT (Julian Ficticio), tels. (91) 555-0100 y (91) 555-0199."},
           {17, "                                                    Invierno del 91 "},
       }},
      {Frame::kSingle,
       {
           {4, "Utiliza algunas convenciones."},
           {5, " PRG = programa"},
           {6, "  *  = la palabra seleccionada"},
           {7, "  \\  = separador entre significados"},
           {9, "Bajo la denominacion (Meta-Sarta) estan los argumentos del comando"},
           {10, "PROMPT"},
           {12, "Entre las selecciones se halla (\xB2 Comandos de aplicacion), esta se"},
           {13, "refiere a generalidades de algunos programas de gestion y utilitarios."},
       }},
      {Frame::kSingle,
       {
           {8, "          El Voca's es un programa de MARLIN SOFT."},
           {10, "          C/ Imaginaria 12, 28999 Villaficticia. Tel. (91) 555-0100"},
           {12, "          Autor: Julian Ficticio Perez, analista programador."},
           {13, "          Reservados todos los derechos de reproduccion."},
       }},
  };
  return pages;
}

// One page, left with its prompt at (18, 0) and the cursor after it.
void ShowPage(Console& con, const Page& page) {
  con.Clear();
  con.Box(0, 0, 16, 77, page.frame);
  con.SetColour("W*+");
  con.Say(3, kTextCol, "El Voca's ");
  con.SetColour("W");
  for (const PageLine& line : page.lines) con.Say(line.row, kTextCol, line.text);
  // From row 17 the new line puts the prompt on row 18, below the frame.
  con.Say(17, kTextCol, "");
  con.QOut("DA <ENTER>");
  con.WaitKey();
}

}  // namespace

void AboutPages(Session& s) {
  RunReported(s.con, "VO1", kCopyStatement, [] { return CopyFile("Z0.XAN", "SPK"); });
  for (const Page& page : Pages()) ShowPage(s.con, page);
  s.con.Clear();
}

}  // namespace voca
