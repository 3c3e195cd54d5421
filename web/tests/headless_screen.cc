// The program on the headless console, run under node in the dictionary
// folder: it plays the keys given as arguments after the title and prints
// the screen where they run out, as JSON: {"cells": [ch, attr, ...],
// "cursor": [row, col, visible], "border": colour, "ended": bool,
// "pause_iterations": n, "refresh_waits": n}: the time the program asked
// for, as the headless console counts it.  A key is a decimal code.
// The tests compare the page's screen with this one.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "session.h"
#include "startup/startup.h"

namespace {

// The keyboard polls that the title makes; blinded so that the keys reach
// the screens after it.
constexpr long kTitlePolls = 240;

void Print(const voca::Console& con, const voca::HeadlessBackend& backend, bool ended) {
  std::string out = "{\"cells\": [";
  for (int r = 0; r < voca::kRows; ++r) {
    for (int c = 0; c < voca::kCols; ++c) {
      const voca::Cell& cell = con.cells().at(r, c);
      if (r + c > 0) out += ",";
      out += std::to_string(cell.ch) + "," + std::to_string(cell.attr);
    }
  }
  const voca::CursorState& cursor = con.cursor();
  out += "], \"cursor\": [" + std::to_string(cursor.row) + "," + std::to_string(cursor.col) + "," +
         (cursor.visible ? "true" : "false") +
         "], \"border\": " + std::to_string(con.colours().border) +
         ", \"ended\": " + (ended ? "true" : "false") +
         ", \"pause_iterations\": " + std::to_string(backend.pause_iterations) +
         ", \"refresh_waits\": " + std::to_string(backend.refresh_waits) + "}\n";
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: headless_screen FOLDER [KEY...]\n");
    return 2;
  }
  voca::HeadlessBackend backend;
  backend.BlindPolls(kTitlePolls);
  for (int i = 2; i < argc; ++i) backend.PushKey(std::atoi(argv[i]));
  voca::Console con(backend);
  voca::Session session(con);
  bool ended = false;
  try {
    voca::VOCAS(session);
  } catch (const voca::KeysExhausted&) {
  } catch (const voca::ProgramEnd&) {
    ended = true;
  }
  Print(con, backend, ended);
  return 0;
}
