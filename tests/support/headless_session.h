// A session on the headless console, for tests of whole screens.
#pragma once

#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "session.h"
#include "text/text.h"

namespace voca::testing {

// The keyboard polls that the title makes: one a step, 80 steps in 3 passes.
// A test blinds that many polls so its keys reach the screens after it.
constexpr long kTitlePolls = 240;

struct HeadlessSession {
  HeadlessBackend backend;
  Console con{backend};
  Session s{con};

  // The console switches and the open table as the start-up leaves them.
  void StartLikeVocas() {
    con.CursorOff();  // as the title leaves it
    con.SetMessageRow(23);
    con.SetScoreboard(false);
    con.SetWrap(true);
    s.V = 1;
    if (!s.table.Use("VOCA").ok() || !s.table.SetIndex("XAN_TER").ok() || !s.table.GoTop().ok())
      throw std::runtime_error("fixture table does not open");
  }

  // `n` code page 437 bytes of the screen from (row, col).
  std::string Chars(int row, int col, int n) const {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(con.cells().at(row, col + i).ch);
    return out;
  }
  std::string Row(int row) const { return Chars(row, 0, 80); }
  // The term on the card, trailing blanks removed.
  std::string CardName() const {
    std::string name = Chars(3, 2, 18);
    return std::string(TrimRight(name));
  }
};

}  // namespace voca::testing
