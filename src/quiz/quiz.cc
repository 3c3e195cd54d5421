// JUEGO: ten questions on terms picked by a count that the user stops with a
// key; the definition and a hint are shown, the term is asked for.
#include "quiz/quiz.h"

#include <chrono>
#include <string>

#include "drawing/banner.h"
#include "quiz/rules.h"
#include "session_report.h"
#include "tablestore/files.h"
#include "termtable/term_record.h"
#include "text/text.h"

namespace voca {
namespace {

constexpr char kProc[] = "JUEGO";
// Statement numbers that the failure reports name.
constexpr int kCopyLine = 333;
constexpr int kGotoLine = 352;
constexpr int kPurposeLine = 355;
constexpr int kPurpose1Line = 356;
constexpr int kSigLine = 359;
constexpr int kNameLine = 360;

constexpr int kQuestions = 10;
constexpr int kAnswerWidth = 15;
constexpr int kResultWidth = 50;

constexpr char kPickPrompt[] = " ... ... Da una tecla";
constexpr char kFinalPrompt[] = " ... ... Da una tecla para regresar a Voca's";
constexpr char kEndColours[] = "W/N,N/W,&C1X,&C2X,N/W";

// The working values of one game; they live from entry to return.
struct Game {
  explicit Game(Session& session) : s(session) {}

  Session& s;
  std::string RESUL = std::string(kResultWidth, ' ');
  long VVV = 0;
  long SO = 0;
  uint32_t F = 0;
  std::string CA, PAL;

  std::string Read(const char* field, int line) {
    std::string value;
    RunReported(s.con, kProc, line, [&] { return s.table.Field(field, &value); });
    return value;
  }

  void DrawFixedPart();
  void Pick();
  void Ask();
  void Verdict();
  void End();
};

void Game::DrawFixedPart() {
  Console& con = s.con;
  DrawLogo(con, 5, 72);
  con.Say(1, 3, kBanner);
  con.Box(0, 0, 7, 44, Frame::kSingle);
  con.Box(0, 45, 7, 79, Frame::kSingle);
  con.Box(0, 1, 2, 78, Frame::kDouble);
  VVV = 0;
  con.Say(4, 49, "Aciertos:    ");
  con.Say(5, 49, "   Sobre:    ");
}

// The count runs through the record numbers, one per keyboard poll, until a
// key stops it.  Rather than spin, the wait blocks and the count is worked
// out from how long it lasted; the prompt that each pass rewrites stays the
// same text, so one writing shows what every pass would.
void Game::Pick() {
  Console& con = s.con;
  con.SetColour("W+");
  const std::string RESU = Trim(RESUL) + kPickPrompt;
  con.Say(23, 0, RESU);
  con.SetColour("W");
  std::chrono::nanoseconds waited{0};
  con.WaitKeyTimed(&waited);  // the key is taken and goes nowhere else
  F = PickCount(waited, s.table.LastRec());
  RESUL.assign(kResultWidth, ' ');
  con.Say(23, 0, std::string(78, ' '));
}

void Game::Ask() {
  Console& con = s.con;
  RunReported(con, kProc, kGotoLine, [&] { return s.table.Goto(F); });
  con.SetColour("W+");
  con.Say(3, 2, Read("PURPOSE", kPurposeLine));
  con.Say(4, 2, Read("PURPOSE1", kPurpose1Line));
  con.SetColour("W");
  con.Say(6, 2, std::string(38, ' '));
  const std::string sig = Read("SIG", kSigLine);
  const std::string name = Read("NAME", kNameLine);
  con.Say(6, 2, KindHint(sig, name));
  CA.assign(kAnswerWidth, ' ');
  con.Say(18, 10, "Termino:                   ");
  con.EditField(18, 21, &CA);  // Esc leaves CA blank
  PAL = name;
}

void Game::Verdict() {
  Console& con = s.con;
  switch (voca::Judge(CA, PAL)) {
    case Outcome::kEmpty:
      con.Tone(330, 1);
      RESUL = "La Palabra es: " + PAL;
      break;
    case Outcome::kRight:
      ++VVV;
      con.Tone(440, 1);
      con.Tone(530, 0);
      RESUL = "Correcto la palabra es: " + PAL;
      break;
    case Outcome::kWrong:
      con.Tone(330, 1);
      con.Tone(200, 1);
      RESUL = "Incorrecto la palabra es: " + PAL;
      break;
  }
  con.SetColour("W");
  con.SayPicture(4, 58, VVV, 3);
  con.SayPicture(5, 58, SO, 3);
}

void Game::End() {
  Console& con = s.con;
  con.SetColour("W+");
  const std::string RESU = Trim(RESUL) + kFinalPrompt;
  con.Say(23, 0, RESU);
  con.SetColour(kEndColours);
  // A final text of 80 characters or more runs into row 24, and the new line
  // then scrolls the screen up one row.
  con.NewLine();
  con.WaitKey();
  con.SetScoreboard(false);
}

}  // namespace

void JUEGO(Session& s) {
  RunReported(s.con, kProc, kCopyLine, [] { return CopyFile("Z0.XAN", "SPK"); });
  // With no record the count has nothing to stop on: back to the menu.
  if (s.table.LastRec() == 0) return;
  s.con.Clear();
  Game game(s);
  game.DrawFixedPart();
  for (game.SO = 1; game.SO <= kQuestions; ++game.SO) {
    game.Pick();
    game.Ask();
    game.Verdict();
  }
  game.End();
}

}  // namespace voca
