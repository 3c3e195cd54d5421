#include "mainscreen/main_screen.h"

#include <string>
#include <vector>

#include "mainscreen/drawing.h"
#include "pages/pages.h"
#include "quiz/quiz.h"
#include "session_report.h"
#include "termtable/term_record.h"
#include "text/text.h"

namespace voca {
namespace {

// Statement numbers that the failure reports name.
constexpr int kLineCard = 120;
constexpr int kLineForward = 173;
constexpr int kLineForwardBack = 175;
constexpr int kLineBack = 182;
constexpr int kLineSeek = 251;

constexpr int kSearchWidth = 15;
constexpr char kCredit[] = "(c) Marlin 91";
static_assert(sizeof kCredit - 1 == 13);

enum Choice { kEscaped = 0, kForward, kBack, kSearch, kAbout, kExit, kHelp, kQuiz };

const std::vector<MenuPrompt> kMainMenu = {
    {21, 10, " Adelantar ", "Adelanta una ficha del diccionario ( A -> Z )"},
    {21, 21, " Retroceder ", "Retrocede una ficha en la base de terminos ( Z -> A )"},
    {21, 33, " Buscar ", "Busca un termino del diccionario"},
    {21, 41, " Marlin ", "Algunos datos del Voca's"},
    {21, 49, " Salir ", "Ir de regreso al D.O.S."},
    {21, 56, " Hoja de ayuda ", "Cuatro hojas de ayuda y Utilidades del sistema"},
    {21, 71, " Juego ", "Ir al juego de ejercicios"},
};

void Forward(Session& s) {
  if (s.table.Eof()) return;
  RunReported(s.con, "VO1", kLineForward, [&] { return s.table.Skip(1); });
  // Past the last term: step back so the last term stays current.
  if (s.table.Eof()) RunReported(s.con, "VO1", kLineForwardBack, [&] { return s.table.Skip(-1); });
}

void Back(Session& s) {
  if (s.table.Bof()) return;
  RunReported(s.con, "VO1", kLineBack, [&] { return s.table.Skip(-1); });
}

void Search(Session& s) {
  Console& con = s.con;
  s.table.SetSoftSeek(true);
  std::string CA(kSearchWidth, ' ');
  con.Say(18, 10, "Termino:" + std::string(19, ' '));
  con.EditField(18, 21, &CA);
  const std::string NOM = UpperAZ(CA);
  const std::string TIT = Trim(NOM);  // the key sought
  RunReported(con, "VO1", kLineSeek, [&] { return s.table.Seek(TIT); });
  con.Say(18, 10, std::string(35, ' '));
  con.Say(23, 0, std::string(55, ' '));
}

[[noreturn]] void Exit(Session& s) {
  Console& con = s.con;
  s.V = 0;
  con.Clear();
  con.QOut("");
  con.QOut(kCredit);
  con.QOut("");
  con.QOut("");
  con.EndProgram(0);
}

void ShowCard(Session& s) {
  TermRecord term;
  RunReported(s.con, "VO1", kLineCard, [&] { return ReadTerm(s.table, &term); });
  DrawCard(s.con, term);
}

// One cycle: card, prompt line, command box, menu, command.  Returns false
// when the main screen must be drawn again from its layout.
bool Cycle(Session& s) {
  Console& con = s.con;
  ShowCard(s);
  con.SetColour("W");
  con.Say(18, 10, "Da Opcion ?" + std::string(15, ' '));
  con.Box(20, 0, 22, 79, Frame::kSingle);
  con.Say(21, 1, "COMANDOS:");
  s.OP = con.Menu(kMainMenu, s.OP);
  switch (s.OP) {
    case kForward:
      Forward(s);
      return true;
    case kBack:
      Back(s);
      return true;
    case kSearch:
      Search(s);
      return true;
    case kAbout:
      AboutPages(s);
      return false;
    case kExit:
      Exit(s);
    case kHelp:
      HelpSheets(s);
      return false;
    case kQuiz:
      JUEGO(s);
      con.SetScoreboard(false);
      return false;
    default:
      return true;  // Esc
  }
}

}  // namespace

void VO1(Session& s) {
  // A restart after another screen comes back here, to the layout drawing,
  // with the table position, V and OP as they are.
  while (s.V == 1) {
    DrawLayout(s.con);
    while (s.V == 1 && Cycle(s)) {
    }
  }
}

}  // namespace voca
