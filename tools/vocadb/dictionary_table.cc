#include "dictionary_table.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "dictionary_folder.h"

namespace vocadb {

bool EnterFolder(const Args& args) {
  const std::string dir = DictionaryFolder(args);
  if (chdir(dir.c_str()) == 0) return true;
  Fail(args.command, "no se puede entrar en la carpeta «" + dir + "»: " + std::strerror(errno));
  return false;
}

int FailInFolder(const Args& args, const voca::Status& status) {
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  const std::string hint =
      args.dir.empty()
          ? " (sin -C, la carpeta actual si tiene VOCA.DBF, si no la de datos del usuario o el "
            "diccionario instalado; indique otra con -C CARPETA)"
          : "";
  voca::Status shown = status;
  if (!shown.name.empty() && shown.name.find('/') == std::string::npos) {
    shown.name = here + "/" + shown.name;
  }
  return Fail(args.command, Describe(shown) + hint);
}

}  // namespace vocadb
