// vocadb: makes, checks and reads the dictionary's table for the people who
// keep it (the program itself never writes its table).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tablestore/regular_file.h"
#include "tablestore/report.h"
#include "vocadb.h"
#include "voca_version.h"

namespace vocadb {
namespace {

struct Command {
  const char* name;
  int (*run)(const Args&);
  int min_args, max_args;
  bool takes_dir, takes_json;
  const char* usage;
  const char* help;
};

constexpr Command kCommands[] = {
    {"build", Build, 2, 2, false, false, "build FUENTE.tsv DIR",
     "Comprueba la fuente y escribe DIR/VOCA.DBF (dBASE III, página de códigos 437)\n"
     "y su índice DIR/XAN_TER.NTX.  Con problemas en la fuente no escribe nada.\n"},
    {"index", Index, 0, 0, true, false, "index [-C DIR]",
     "Reconstruye XAN_TER.NTX a partir de VOCA.DBF, igual que el programa cuando se\n"
     "pulsa \"!\" durante el título.  El índice anterior solo se sustituye cuando el\n"
     "nuevo está completo.\n"},
    {"dump", Dump, 1, 1, false, false, "dump VOCA.DBF",
     "Escribe la tabla en la salida como texto separado por tabuladores (UTF-8),\n"
     "una línea por registro tras la línea de cabecera.  El volcado de una tabla\n"
     "hecha con build es su fuente, byte a byte.\n"},
    {"check", Check, 1, 1, false, false, "check FUENTE.tsv",
     "Comprueba la fuente: cabecera, columnas, anchos, caracteres sin forma en la\n"
     "página 437, códigos, minúsculas en NAME, términos repetidos.  Cada problema\n"
     "sale con su línea y su campo.\n"},
    {"lookup", Lookup, 1, 1, true, true, "lookup [-C DIR] [--json] TEXTO",
     "Busca TEXTO como la búsqueda del programa (15 caracteres, a-z en mayúsculas,\n"
     "sin blancos a los lados, el primer término que empieza así o el siguiente) y\n"
     "muestra su ficha; --json la da en JSON.\n"},
    {"grep", Grep, 1, 1, true, false, "grep [-C DIR] PALABRA",
     "Lista los términos cuya definición contiene PALABRA, sin distinguir\n"
     "mayúsculas ni acentos: NAME, PURPOSE y PURPOSE1 separados por tabuladores.\n"},
    {"sheet", Sheet, 2, 2, false, false, "sheet ENTRADA.txt SALIDA.xan",
     "Convierte una hoja de ayuda de UTF-8 a la página de códigos 437 con fines de\n"
     "línea CR LF, como el visor del programa la lee.\n"},
};

void PrintUsage(FILE* out) {
  std::fprintf(out, "Uso: vocadb ORDEN [OPCIONES] ARGUMENTOS\n\nÓrdenes:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  vocadb %s\n", c.usage);
  std::fprintf(out,
               "\n\"vocadb ORDEN --help\" explica cada orden.  Salida: 0 bien, 1 fallo o\n"
               "problemas encontrados, 2 uso incorrecto.\n");
}

const Command* FindCommand(std::string_view name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes, size_t limit) {
  struct stat st;
  const int fd = voca::OpenRegularFile(path, &st);
  if (fd < 0) return false;
  bytes->clear();
  int err = 0;
  char block[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    if (static_cast<size_t>(got) > limit - bytes->size()) {
      err = EFBIG;
      break;
    }
    bytes->append(block, static_cast<size_t>(got));
  }
  close(fd);
  if (err != 0) {
    bytes->clear();
    errno = err;
  }
  return err == 0;
}

bool EnterFolder(const Args& args) {
  if (chdir(args.dir.c_str()) == 0) return true;
  Fail(args.command, "no se puede entrar en la carpeta «" + args.dir + "»: " + std::strerror(errno));
  return false;
}

int Fail(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "vocadb: %s: %s\n", command.c_str(), message.c_str());
  return kExitFailure;
}

int Fail(const std::string& command, const voca::Status& status) {
  std::string message = voca::FailureText(status);
  if (!status.detail.empty()) message += ": " + status.detail;
  return Fail(command, message);
}

int UsageError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "vocadb: %s: %s (vocadb %s --help)\n", command.c_str(), message.c_str(),
               command.c_str());
  return kExitUsage;
}

}  // namespace vocadb

int main(int argc, char** argv) {
  using namespace vocadb;
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h" || first == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  if (first == "--version" || first == "-V") {
    std::printf("vocadb (voca) %s\n", VOCA_VERSION);
    return kExitOk;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) {
    std::fprintf(stderr, "vocadb: orden desconocida «%s» (vocadb --help)\n", argv[1]);
    return kExitUsage;
  }
  Args args;
  args.command = command->name;
  bool options_done = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && (arg == "--help" || arg == "-h")) {
      std::printf("Uso: vocadb %s\n\n%s", command->usage, command->help);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg == "-C" && command->takes_dir) {
      if (++i == argc) return UsageError(args.command, "falta la carpeta tras -C");
      args.dir = argv[i];
    } else if (!options_done && arg == "--json" && command->takes_json) {
      args.json = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return UsageError(args.command, "opción desconocida «" + std::string(arg) + "»");
    } else {
      args.positional.emplace_back(arg);
    }
  }
  const int count = static_cast<int>(args.positional.size());
  if (count < command->min_args || count > command->max_args) {
    return UsageError(args.command, std::string("uso: vocadb ") + command->usage);
  }
  return command->run(args);
}
