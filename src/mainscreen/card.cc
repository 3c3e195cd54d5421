#include <string>

#include "mainscreen/drawing.h"

namespace voca {
namespace {

constexpr char kPlaceholder[] = "\xB0";  // ░
constexpr char kMark[] = "\xB2";         // ▓
constexpr int kKindRow = 3, kKindCol = 20;

struct MarkTest {
  int row, col;
  bool (*holds)(const TermRecord&);
};

// The category marks in the order they are tested; each stands two columns
// left of its label.
const MarkTest kMarks[] = {
    {3, 47, [](const TermRecord& t) { return CodeNotBlank(t.DOS); }},   // D.O.S.
    {3, 56, [](const TermRecord& t) { return CodeIs(t.DOS, '2'); }},    // Comando interno
    {4, 56, [](const TermRecord& t) { return CodeIs(t.DOS, '3'); }},    // Comando externo
    {6, 47, [](const TermRecord& t) { return CodeIs(t.INFO, '1'); }},   // Comandos de Aplicacion
    {8, 47, [](const TermRecord& t) { return CodeIs(t.LENG, '1'); }},   // Lenguajes
    {8, 59, [](const TermRecord& t) { return CodeIs(t.LB, '1'); }},     // Basic
    {9, 59, [](const TermRecord& t) { return CodeIs(t.LCO, '1'); }},    // Cobol
    {10, 59, [](const TermRecord& t) { return CodeIs(t.LC, '1'); }},    // C
    {11, 59, [](const TermRecord& t) { return CodeIs(t.LD, '1'); }},    // Dbase
    {12, 59, [](const TermRecord& t) { return CodeIs(t.LP, '1'); }},    // Pascal
    {14, 47, [](const TermRecord& t) { return CodeNotBlank(t.INFO); }}, // Informatica
    {14, 61, [](const TermRecord& t) { return CodeIs(t.INFO, '0'); }},  // Hardware
    {15, 61, [](const TermRecord& t) { return CodeIs(t.INFO, '1'); }},  // Software
};

}  // namespace

void DrawCard(Console& con, const TermRecord& term) {
  con.SetColour("W+");
  con.Say(3, 2, term.NAME);
  con.Say(kKindRow, kKindCol, std::string(15, ' '));
  con.Say(6, 2, term.PURPOSE);
  con.Say(7, 2, term.PURPOSE1);

  con.SetColour("W");
  const char first = term.NAME.empty() ? ' ' : term.NAME[0];
  con.Say(11, 2, "Letra: ");
  con.Say(11, 9, std::string(1, first));
  con.Say(11, 22, "Cod. ASCII: ");
  // The number's 10-column field covers the label's colon and blank.
  con.SayNumber(11, 32, static_cast<unsigned char>(first));

  for (const MarkTest& mark : kMarks) con.Say(mark.row, mark.col, kPlaceholder);

  con.SetColour("W+/N,N/W,G,B,N/W");
  // The kind label is tested between the D.O.S. marks and the others.
  constexpr int kKindAfter = 3;
  for (int i = 0; i < static_cast<int>(std::size(kMarks)); ++i) {
    if (i == kKindAfter) {
      const char* label = KindLabel(term.SIG);
      if (*label) con.Say(kKindRow, kKindCol, label);
    }
    if (kMarks[i].holds(term)) con.Say(kMarks[i].row, kMarks[i].col, kMark);
  }
}

}  // namespace voca
