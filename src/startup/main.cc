// voca: a dictionary of computing terms for the text screen.  It works on the
// files of the current directory, or, started where there is no term table,
// on the user's own copy of the installed dictionary.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "session.h"
#include "startup/data_folder.h"
#include "startup/startup.h"
#include "terminal/terminal.h"
#include "text/unicode.h"
#include "voca_version.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void PrintHelp() {
  std::fputs(
      voca::ToLocaleCharset(
          "Uso: voca [--help | --version]\n\n"
          "El Voca's, diccionario de términos de informática en modo texto (80x25).\n"
          "Trabaja con VOCA.DBF, XAN_TER.NTX, Voca1.xan-Voca6.xan y Z0.XAN de la carpeta\n"
          "actual; si en ella no hay tabla de términos propia, con la copia del\n"
          "diccionario instalado en ${XDG_DATA_HOME:-~/.local/share}/voca/, que hace al\n"
          "empezar.  Pulse ! durante el título para reconstruir el índice.  Véase voca(6).\n")
          .c_str(),
      stdout);
}

// Handles the arguments; returns -1 to go on with the program, else the exit
// status.
int Arguments(int argc, char** argv) {
  if (argc == 1) return -1;
  const std::string_view arg = argv[1];
  if (argc == 2 && (arg == "--help" || arg == "-h")) {
    PrintHelp();
    return 0;
  }
  if (argc == 2 && (arg == "--version" || arg == "-V")) {
    std::printf("voca %s\n", VOCA_VERSION);
    return 0;
  }
  std::fprintf(stderr, "%s \"%s\"\nUso: voca [--help | --version]\n",
               voca::ToLocaleCharset("voca: argumento no válido").c_str(), argv[1]);
  return kExitUsage;
}

// The notices of a data folder brought up to date, shown before the title
// takes the screen: someone who started the program from a desktop menu
// has a terminal window that closes with the program, so a notice left for
// the end would never be read.  On a terminal, Enter goes on.
void ShowNotices(const std::vector<std::string>& notices) {
  if (notices.empty()) return;
  for (const std::string& notice : notices) std::fprintf(stderr, "%s\n", notice.c_str());
  if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) return;
  std::fputs("Pulse Intro para seguir.", stderr);
  std::fflush(stderr);
  char c = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Messages in the character set of the user's locale.
  std::setlocale(LC_CTYPE, "");
  if (int status = Arguments(argc, argv); status >= 0) {
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? status : kExitFailure;
  }
  voca::DataFolderChoice place = voca::ChooseDataFolder(voca::FindDataFolderPlaces());
  if (!place.error.empty()) {
    std::fprintf(stderr, "%s\n", place.error.c_str());
    return kExitFailure;
  }
  if (chdir(place.folder.c_str()) != 0) {
    std::fprintf(stderr, "voca: no se puede entrar en %s: %s\n", place.folder.c_str(),
                 std::strerror(errno));
    return kExitFailure;
  }
  ShowNotices(place.notices);
  std::string error;
  auto terminal = voca::TerminalBackend::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "voca: %s\n", error.c_str());
    return kExitUsage;
  }
  voca::Console console(*terminal);
  voca::Session session(console);
  int exit_code = 0;
  std::vector<std::string> closing;
  bool clear_screen = false;
  try {
    voca::VOCAS(session);
  } catch (const voca::ProgramEnd& end) {
    exit_code = end.exit_code;
    closing = end.closing_text;
    clear_screen = end.clear_screen;
  }
  session.table.Close();
  terminal->Restore(closing, clear_screen);
  return exit_code;
}
