#include "commands.h"

#include "options.h"
#include "output.h"

namespace vocadb {
namespace {

constexpr Command kCommands[] = {
    {"build", Build, "FUENTE DIR",
     "Comprueba la fuente (texto separado por tabuladores o CSV de una hoja de\n"
     "cálculo, UTF-8; \"-\" es la entrada estándar) y escribe DIR/VOCA.DBF\n"
     "(dBASE III, página de códigos 437) y su índice DIR/XAN_TER.NTX.  Con\n"
     "problemas en la fuente no escribe nada.  Con --tolerante acepta, con un\n"
     "aviso, lo que el programa sabe mostrar: términos repetidos, minúsculas y\n"
     "códigos que no marcan nada; así el volcado de cualquier tabla se rehace.\n"
     "Los avisos de check salen también; --avisos elige sus familias.\n"},
    {"index", Index, "",
     "Reconstruye XAN_TER.NTX a partir de VOCA.DBF, igual que el programa cuando se\n"
     "pulsa \"!\" durante el título.  El índice anterior solo se sustituye cuando el\n"
     "nuevo está completo.\n"},
    {"dump", Dump, "VOCA.DBF",
     "Escribe la tabla en la salida como texto separado por tabuladores (UTF-8),\n"
     "una línea por registro tras la línea de cabecera.  El volcado de una tabla\n"
     "hecha con build es su fuente, byte a byte.  Si algún registro está marcado\n"
     "como borrado, una última columna BORRADO lleva \"*\" en los marcados.\n"},
    {"check", Check, "FUENTE|TABLA.DBF",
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
    {"lookup", Lookup, "TEXTO",
     "Busca TEXTO como la búsqueda del programa (15 caracteres, sin blancos a los\n"
     "lados, el primer término que empieza así o el siguiente), con sus letras en\n"
     "mayúsculas como las escribe el español (ñ Ñ, ü Ü, á A), y muestra su ficha;\n"
     "--json la da en JSON.  Sale con 1 si ningún término empieza por TEXTO (y\n"
     "muestra el siguiente).  Con --parecidos lista los términos más parecidos a\n"
     "TEXTO, sin distinguir mayúsculas ni acentos.  Sin -C, el diccionario es el de\n"
     "la carpeta actual, si tiene VOCA.DBF, o el de la carpeta de datos del usuario,\n"
     "o el instalado.\n"},
    {"grep", Grep, "PALABRA",
     "Lista los términos que contienen PALABRA en el término o en su definición,\n"
     "sin distinguir mayúsculas ni acentos (la ñ no es una n): la marca\n"
     "(término o definición), NAME, PURPOSE y PURPOSE1, separados por tabuladores.\n"},
    {"sheet", Sheet, "ENTRADA.txt SALIDA.xan",
     "Convierte una hoja de ayuda de UTF-8 a la página de códigos 437 con fines de\n"
     "línea CR LF, como el visor del programa la lee.\n"},
    {"convert", Convert, "TABLA.DBF DIR",
     "Copia una tabla de otro programa a DIR/VOCA.DBF como la muestra el programa:\n"
     "en la página de códigos 437, con su índice, NAME de 18 caracteres y PURPOSE y\n"
     "PURPOSE1 de 42 como mucho (se estrechan si todo cabe; si no, nada se escribe y\n"
     "se dicen los registros que no caben).  La página de la tabla la dicen el byte\n"
     "29 de su cabecera, un .cpg a su lado o su texto UTF-8; --desde (CP850, CP1252,\n"
     "ISO-8859-1 o UTF-8) la da cuando la tabla no la dice, y contra lo que dice\n"
     "solo con --forzar.  Cada carácter sin forma en la página 437 se cambia por su\n"
     "forma ASCII (Á A, “ ” \", — -, … ..., € EUR, ™ TM) o por \"?\", y se lista.\n"
     "Si a DIR le faltan las hojas de ayuda o Z0.XAN, los copia del diccionario en uso.\n"},
    {"export", Export, "SALIDA",
     "Escribe el diccionario en la carpeta SALIDA en el formato de dictd (voca.index,\n"
     "voca.dict.dz, comprimido con dictzip) o de StarDict (voca.ifo, voca.idx,\n"
     "voca.dict), que leen dict, sdcv y GoldenDict: el término, las dos líneas de la\n"
     "ficha en un texto con cada significado en su línea, su clase y sus categorías.\n"},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

int OperandCount(const Command& command) {
  int count = 0;
  bool in_word = false;
  for (const char* c = command.operands; *c != '\0'; ++c) {
    if (*c != ' ' && !in_word) ++count;
    in_word = *c != ' ';
  }
  return count;
}

std::string CommandUsage(const Command& command) {
  std::string usage = command.name + OptionsUsage(command.name);
  if (*command.operands != '\0') usage += std::string(" ") + command.operands;
  return usage;
}

void PrintUsage(FILE* out) {
  std::string text = "Uso: vocadb ORDEN [OPCIONES] ARGUMENTOS\n\nÓrdenes:\n";
  for (const Command& c : kCommands) text += "  vocadb " + CommandUsage(c) + "\n";
  text +=
      "\n\"vocadb ORDEN --help\" explica cada orden.  Salida: 0 bien, 1 fallo o\n"
      "problemas encontrados, 2 uso incorrecto.\n";
  if (out == stdout) {
    Say(text);
  } else {
    Complainf("%s", text.c_str());
  }
}

void PrintHelp(const Command& command) {
  Sayf("Uso: vocadb %s\n\n%s", CommandUsage(command).c_str(), command.help);
}

}  // namespace vocadb
