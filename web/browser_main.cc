// voca in a web page: the program as on the terminal, on the browser backend,
// in a folder of the page's own file system that holds the packaged
// dictionary (loaded while the title runs) and keeps what the program writes
// across reloads.
#include <emscripten.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "session.h"
#include "startup/startup.h"
#include "tablestore/table.h"
#include "text/cp437.h"
#include "web/browser_backend.h"

// JavaScript bodies, kept as written (the formatter would read them as C++).
// clang-format off
// Makes the program's folder and goes into it; its files are on their way
// (web/js/files.js) and in place when the program asks for them.
EM_JS(void, voca_js_open_folder, (), {
  Module.vocaFiles.open();
});

// Stores what the program wrote, before the page offers to start again.
EM_ASYNC_JS(void, voca_js_save_folder, (), {
  await Module.vocaFiles.save();
});

EM_JS(int, voca_js_kept_count, (), {
  return Module.vocaFiles.keptCount();
});

// Drops the kept file `name`, when it is one, and says so under the picture.
EM_ASYNC_JS(void, voca_js_drop_kept, (const char* name), {
  await Module.vocaFiles.drop(UTF8ToString(name));
});

EM_JS(void, voca_js_ended, (int exit_code), {
  Module.vocaEnded(exit_code);
});
// clang-format on

namespace {

// Shown under the closing text, where the terminal would give back its prompt.
constexpr char kStartAgain[] = "Pulse una tecla para volver a empezar.";

// After a run that a failure ended: the table and its index opened as the
// start-up opens them, with the files as they lie now, and walked from the
// first term to the last, which checks every entry of the index.  When a file
// that the browser kept fails (a damaged index, one that cannot be opened),
// it is dropped, so that the next start uses the packaged one instead of
// failing again.
void DropKeptFileThatFails() {
  voca::Table table;
  voca::Status status = voca::OpenTermTable(table);
  while (status.ok() && !table.Eof()) status = table.Skip(1);
  table.Close();
  if (!status.ok()) voca_js_drop_kept(status.name.c_str());
}

// The closing text as the terminal leaves it on its normal screen, and the
// offer to start again.
void ShowClosing(voca::Console& con, const std::vector<std::string>& closing) {
  con.SetColour("");
  con.Clear();
  int row = 0;
  for (const std::string& line : closing) {
    if (row >= voca::kRows - 2) break;
    con.Say(row++, 0, voca::Utf8ToCp437(line).substr(0, voca::kCols));
  }
  con.Say(row + 1, 0, kStartAgain);
  con.CursorOn();
}

}  // namespace

int main() {
  voca_js_open_folder();
  static voca::BrowserBackend backend;
  static voca::Console console(backend);
  static voca::Session session(console);
  int exit_code = 0;
  std::vector<std::string> closing;
  try {
    voca::VOCAS(session);
  } catch (const voca::ProgramEnd& end) {
    exit_code = end.exit_code;
    closing = end.closing_text;
  }
  session.table.Close();
  voca_js_save_folder();
  if (exit_code != 0 && voca_js_kept_count() > 0) DropKeptFileThatFails();
  ShowClosing(console, closing);
  voca_js_ended(exit_code);
  console.WaitKeyTimed(nullptr);
  emscripten_run_script("location.reload()");
  return exit_code;
}
