#include "drawing/banner.h"
#include "mainscreen/drawing.h"

namespace voca {
namespace {

struct Label {
  int row, col;
  const char* text;
};

// "├", 33 "─", "┤": joins the sides of the category grid's frame.
constexpr char kDivider[] =
    "\xC3"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xB4";
static_assert(sizeof kDivider - 1 == 35);

constexpr Label kGridLabels[] = {
    {3, 49, "D.O.S."},
    {3, 58, "Comando interno"},
    {4, 58, "Comando externo"},
    {5, 45, kDivider},
    {6, 49, "Comandos de Aplicacion"},
    {7, 45, kDivider},
    {8, 49, "Lenguajes"},
    {8, 61, "Basic"},
    {9, 61, "Cobol"},
    {10, 61, "C"},
    {11, 61, "Dbase"},
    {12, 61, "Pascal"},
    {13, 45, kDivider},
    {14, 49, "Informatica"},
    {14, 63, "Hardware"},
    {15, 63, "Software"},
};

}  // namespace

void DrawLayout(Console& con) {
  con.Clear();
  con.Box(20, 0, 22, 79, Frame::kSingle);
  DrawLogo(con, 17, 70);
  con.Say(1, 3, kBanner);
  // The frames come after the banner: the term box's right side and the
  // grid's left side replace its two middle blanks at (1,44) and (1,45), and
  // the banner band's double frame covers the single frames' top lines.
  con.Box(0, 0, 9, 44, Frame::kSingle);
  con.Box(10, 0, 12, 44, Frame::kSingle);
  con.Box(0, 45, 16, 79, Frame::kSingle);
  con.Box(0, 1, 2, 78, Frame::kDouble);
  for (const Label& label : kGridLabels) con.Say(label.row, label.col, label.text);
}

}  // namespace voca
