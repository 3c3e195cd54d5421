// vocadb: makes, checks and reads the dictionary's table for the people who
// keep it (the program itself never writes its table).
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "commands.h"
#include "options.h"
#include "output.h"
#include "voca_version.h"
#include "vocadb.h"

namespace vocadb {
namespace {

// Ends with the command's code, or 1 when its output could not be written.
int Finish(int code) {
  const int err = FinishOutput();
  if (err == 0) return code;
  Complainf("vocadb: no se pudo escribir la salida: %s\n", std::strerror(err));
  return kExitFailure;
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  const std::string_view first = argv[1];
  if (IsHelp(first) || first == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  if (first == "--version" || first == "-V") {
    std::printf("vocadb (voca) %s\n", VOCA_VERSION);
    return kExitOk;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) {
    Complainf("vocadb: orden desconocida «%s» (vocadb --help)\n", argv[1]);
    return kExitUsage;
  }
  Args args;
  if (const std::optional<int> ended = ReadCommandLine(*command, argc, argv, &args)) return *ended;
  // Memory that runs out anywhere in a command is reported as the store
  // reports it, not as an abort.
  try {
    return command->run(args);
  } catch (const std::bad_alloc&) {
    return Fail(args.command, voca::Status::OutOfMemory());
  }
}

}  // namespace
}  // namespace vocadb

int main(int argc, char** argv) {
  // The user's character set, and error texts from strerror in the user's
  // language: the only parts of the locale the tool uses, so the others are
  // not loaded (each costs a few files' worth of calls at every start).
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  // A write past the file-size limit then fails with EFBIG, which the
  // writers report as a full disk, instead of ending the tool unexplained.
  std::signal(SIGXFSZ, SIG_IGN);
  return vocadb::Finish(vocadb::Run(argc, argv));
}
