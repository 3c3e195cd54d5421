#include <string>

#include "mainscreen/drawing.h"

namespace voca {
namespace {

constexpr char kPlaceholder[] = "\xB0";  // ░
constexpr char kMark[] = "\xB2";         // ▓
constexpr int kKindRow = 3, kKindCol = 20;

// Where each category's mark stands, two columns left of its label, in the
// order of kCategoryLabels.
constexpr int kMarkAt[kCategoryCount][2] = {
    {3, 47},  {3, 56},  {4, 56},  {6, 47},  {8, 47},  {8, 59},  {9, 59},
    {10, 59}, {11, 59}, {12, 59}, {14, 47}, {14, 61}, {15, 61},
};
// The kind label is tested between the D.O.S. marks and the others.
constexpr int kKindAfter = 3;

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

  for (const auto& at : kMarkAt) con.Say(at[0], at[1], kPlaceholder);

  con.SetColour("W+/N,N/W,G,B,N/W");
  const auto marks = CategoryMarks(term);
  for (int i = 0; i < kCategoryCount; ++i) {
    if (i == kKindAfter) {
      const char* label = KindLabel(term.SIG);
      if (*label) con.Say(kKindRow, kKindCol, label);
    }
    if (marks[i]) con.Say(kMarkAt[i][0], kMarkAt[i][1], kMark);
  }
}

}  // namespace voca
