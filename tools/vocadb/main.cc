// vocadb: makes, checks and reads the dictionary's table for the people who
// keep it (the program itself never writes its table).
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "output.h"
#include "voca_version.h"
#include "vocadb.h"

namespace vocadb {
namespace {

// The options a command takes.
enum Option : unsigned {
  kDir = 1,         // -C DIR
  kJson = 2,        // --json
  kStrict = 4,      // --estricto
  kTolerant = 8,    // --tolerante
  kSimilar = 16,    // --parecidos
  kFrom = 32,       // --desde PAGE
  kFormat = 64,     // --formato NAME
  kWarnings = 128,  // --avisos FAMILIES
  kForce = 256,     // --forzar
};

// The families of warnings that --avisos names, comma-separated; false for
// a name that is none of them.
bool ParseFamilies(std::string_view list, unsigned* families) {
  *families = 0;
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name == "codigos" || name == "códigos") {
      *families |= kCodeWarnings;
    } else if (name == "estilo") {
      *families |= kStyleWarnings;
    } else {
      return false;
    }
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

struct Command {
  const char* name;
  int (*run)(const Args&);
  int min_args, max_args;
  unsigned options;
  const char* usage;
  const char* help;
};

constexpr Command kCommands[] = {
    {"build", Build, 2, 2, kTolerant | kWarnings,
     "build [--tolerante] [--avisos FAMILIAS] FUENTE DIR",
     "Comprueba la fuente (texto separado por tabuladores o CSV de una hoja de\n"
     "cálculo, UTF-8; \"-\" es la entrada estándar) y escribe DIR/VOCA.DBF\n"
     "(dBASE III, página de códigos 437) y su índice DIR/XAN_TER.NTX.  Con\n"
     "problemas en la fuente no escribe nada.  Con --tolerante acepta, con un\n"
     "aviso, lo que el programa sabe mostrar: términos repetidos, minúsculas y\n"
     "códigos que no marcan nada; así el volcado de cualquier tabla se rehace.\n"
     "Los avisos de check salen también; --avisos elige sus familias.\n"},
    {"index", Index, 0, 0, kDir, "index [-C DIR]",
     "Reconstruye XAN_TER.NTX a partir de VOCA.DBF, igual que el programa cuando se\n"
     "pulsa \"!\" durante el título.  El índice anterior solo se sustituye cuando el\n"
     "nuevo está completo.\n"},
    {"dump", Dump, 1, 1, 0, "dump VOCA.DBF",
     "Escribe la tabla en la salida como texto separado por tabuladores (UTF-8),\n"
     "una línea por registro tras la línea de cabecera.  El volcado de una tabla\n"
     "hecha con build es su fuente, byte a byte.  Si algún registro está marcado\n"
     "como borrado, una última columna BORRADO lleva \"*\" en los marcados.\n"},
    {"check", Check, 1, 1, kStrict | kWarnings,
     "check [--estricto] [--avisos FAMILIAS] FUENTE|TABLA.DBF",
     "Comprueba la fuente: cabecera, columnas, anchos, caracteres sin forma en la\n"
     "página 437, códigos, minúsculas en NAME, términos repetidos.  Cada problema\n"
     "sale con su línea y su campo.  Con una tabla (.DBF) comprueba lo que las\n"
     "pantallas necesitan: tipos y anchos de los campos, registros que faltan o\n"
     "que son sólo ceros, página de códigos, bytes de control y que XAN_TER.NTX\n"
     "esté al día.\n"
     "Avisa de lo que va contra el estilo del diccionario, en dos familias:\n"
     "codigos (las marcas de lenguaje frente al texto, los códigos de las\n"
     "versiones del DOS, los registros, los símbolos, las teclas y los otros\n"
     "nombres de un término) y estilo (el separador \\ entre blancos y lejos de\n"
     "las rutas, las etiquetas de lenguaje, el principio de cada significado).\n"
     "--avisos codigos, estilo o codigos,estilo (lo normal) elige cuáles.  Los\n"
     "avisos no cambian la salida, salvo con --estricto.\n"},
    {"lookup", Lookup, 1, 1, kDir | kJson | kSimilar,
     "lookup [-C DIR] [--json] [--parecidos] TEXTO",
     "Busca TEXTO como la búsqueda del programa (15 caracteres, sin blancos a los\n"
     "lados, el primer término que empieza así o el siguiente), con sus letras en\n"
     "mayúsculas como las escribe el español (ñ Ñ, ü Ü, á A), y muestra su ficha;\n"
     "--json la da en JSON.  Sale con 1 si ningún término empieza por TEXTO (y\n"
     "muestra el siguiente).  Con --parecidos lista los términos más parecidos a\n"
     "TEXTO, sin distinguir mayúsculas ni acentos.  Sin -C, el diccionario es el de\n"
     "la carpeta actual, si tiene VOCA.DBF, o el de la carpeta de datos del usuario,\n"
     "o el instalado.\n"},
    {"grep", Grep, 1, 1, kDir, "grep [-C DIR] PALABRA",
     "Lista los términos que contienen PALABRA en el término o en su definición,\n"
     "sin distinguir mayúsculas ni acentos (la ñ no es una n): la marca\n"
     "(término o definición), NAME, PURPOSE y PURPOSE1, separados por tabuladores.\n"},
    {"sheet", Sheet, 2, 2, 0, "sheet ENTRADA.txt SALIDA.xan",
     "Convierte una hoja de ayuda de UTF-8 a la página de códigos 437 con fines de\n"
     "línea CR LF, como el visor del programa la lee.\n"},
    {"convert", Convert, 2, 2, kFrom | kForce, "convert [--desde PÁGINA [--forzar]] TABLA.DBF DIR",
     "Copia una tabla de otro programa a DIR/VOCA.DBF como la muestra el programa:\n"
     "en la página de códigos 437, con su índice, NAME de 18 caracteres y PURPOSE y\n"
     "PURPOSE1 de 42 como mucho (se estrechan si todo cabe; si no, nada se escribe y\n"
     "se dicen los registros que no caben).  La página de la tabla la dicen el byte\n"
     "29 de su cabecera, un .cpg a su lado o su texto UTF-8; --desde (CP850, CP1252,\n"
     "ISO-8859-1 o UTF-8) la da cuando la tabla no la dice, y contra lo que dice\n"
     "solo con --forzar.  Cada carácter sin forma en la página 437 se cambia por su\n"
     "forma ASCII (Á A, “ ” \", — -, … ..., € EUR, ™ TM) o por \"?\", y se lista.\n"
     "Si a DIR le faltan las hojas de ayuda o Z0.XAN, los copia del diccionario en uso.\n"},
    {"export", Export, 1, 1, kDir | kFormat, "export [-C DIR] --formato dictd|stardict SALIDA",
     "Escribe el diccionario en la carpeta SALIDA en el formato de dictd (voca.index,\n"
     "voca.dict.dz, comprimido con dictzip) o de StarDict (voca.ifo, voca.idx,\n"
     "voca.dict), que leen dict, sdcv y GoldenDict: el término, las dos líneas de la\n"
     "ficha en un texto con cada significado en su línea, su clase y sus categorías.\n"},
};

void PrintUsage(FILE* out) {
  std::string text = "Uso: vocadb ORDEN [OPCIONES] ARGUMENTOS\n\nÓrdenes:\n";
  for (const Command& c : kCommands) text += std::string("  vocadb ") + c.usage + "\n";
  text +=
      "\n\"vocadb ORDEN --help\" explica cada orden.  Salida: 0 bien, 1 fallo o\n"
      "problemas encontrados, 2 uso incorrecto.\n";
  if (out == stdout) {
    Say(text);
  } else {
    Complainf("%s", text.c_str());
  }
}

const Command* FindCommand(std::string_view name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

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
    Complainf("vocadb: orden desconocida «%s» (vocadb --help)\n", argv[1]);
    return kExitUsage;
  }
  Args args;
  args.command = command->name;
  bool options_done = false;
  const auto takes = [&](unsigned option) { return !options_done && (command->options & option); };
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && (arg == "--help" || arg == "-h")) {
      Sayf("Uso: vocadb %s\n\n%s", command->usage, command->help);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (takes(kDir) && arg == "-C") {
      if (++i == argc) return UsageError(args.command, "falta la carpeta tras -C");
      args.dir = argv[i];
    } else if (takes(kJson) && arg == "--json") {
      args.json = true;
    } else if (takes(kStrict) && arg == "--estricto") {
      args.strict = true;
    } else if (takes(kTolerant) && arg == "--tolerante") {
      args.tolerant = true;
    } else if (takes(kSimilar) && arg == "--parecidos") {
      args.similar = true;
    } else if (takes(kForce) && arg == "--forzar") {
      args.force = true;
    } else if (takes(kFrom) && arg == "--desde") {
      if (++i == argc) return UsageError(args.command, "falta la página de códigos tras --desde");
      args.from = argv[i];
    } else if (takes(kWarnings) && arg == "--avisos") {
      if (++i == argc) return UsageError(args.command, "faltan las familias tras --avisos");
      if (!ParseFamilies(argv[i], &args.warnings)) {
        return UsageError(args.command, "«" + std::string(argv[i]) +
                                            "» no son familias de avisos: codigos, estilo o las "
                                            "dos separadas por una coma");
      }
    } else if (takes(kFormat) && arg == "--formato") {
      if (++i == argc) return UsageError(args.command, "falta el formato tras --formato");
      args.format = argv[i];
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
  if (args.force && args.from.empty()) {
    return UsageError(args.command, "--forzar solo vale con --desde PÁGINA");
  }
  if ((command->options & kFormat) && args.format.empty()) {
    return UsageError(args.command, "falta --formato dictd|stardict");
  }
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
