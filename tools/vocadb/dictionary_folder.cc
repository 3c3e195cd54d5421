#include "dictionary_folder.h"

#include <cstring>
#include <filesystem>
#include <map>

#include "output.h"
#include "startup/data_folder.h"
#include "tablestore/files.h"
#include "tablestore/path.h"
#include "text.h"

namespace vocadb {
namespace {

namespace fs = std::filesystem;

bool HoldsTable(const std::string& folder) {
  return !folder.empty() && !voca::ResolveFileName(folder + "/VOCA.DBF").empty();
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

}  // namespace

std::vector<std::string> DictionaryFolders() {
  const voca::DataFolderPlaces places = voca::FindDataFolderPlaces();
  std::vector<std::string> folders;
  for (const std::string* folder : {&places.current, &places.user, &places.installed}) {
    if (!HoldsTable(*folder)) continue;
    bool seen = false;
    for (const std::string& f : folders) seen = seen || SameFolder(f, *folder);
    if (!seen) folders.push_back(*folder);
  }
  return folders;
}

std::string DictionaryFolder(const Args& args) {
  if (!args.dir.empty()) return args.dir;
  const std::vector<std::string> folders = DictionaryFolders();
  return folders.empty() ? "." : folders.front();
}

const std::vector<std::string>& CompanionFiles() {
  static const std::vector<std::string> kNames = {
      "Voca1.xan", "Voca2.xan", "Voca3.xan", "Voca4.xan", "Voca5.xan", "Voca6.xan", "Z0.XAN"};
  return kNames;
}

bool CopyCompanions(const Args& args, const std::string& dir) {
  const std::vector<std::string> folders = DictionaryFolders();
  std::map<std::string, std::vector<std::string>> copied;  // source folder → names
  std::vector<std::string> missing;
  for (const std::string& name : CompanionFiles()) {
    if (!voca::ResolveFileName(dir + "/" + name).empty()) continue;  // the user's own stays
    std::string from;
    for (const std::string& folder : folders) {
      if (SameFolder(folder, dir)) continue;
      from = voca::ResolveFileName(folder + "/" + name);
      if (!from.empty()) break;
    }
    if (from.empty()) {
      missing.push_back(name);
      continue;
    }
    const voca::PathParts parts = voca::SplitPath(from);
    const voca::Status status = voca::CopyFile(from, dir + "/" + parts.base);
    if (!status.ok()) {
      Fail(args.command, status);
      return false;
    }
    copied[parts.folder].push_back(parts.base);
  }
  for (const auto& [folder, names] : copied) {
    Sayf("%s: %s de «%s»: %s\n", dir.c_str(), names.size() == 1 ? "copiado" : "copiados",
         folder.c_str(), JoinWords(names, ", ", ", ").c_str());
  }
  if (!missing.empty()) {
    const bool one = missing.size() == 1;
    Warn(args.command, "«" + dir + "» queda sin " + JoinWords(missing, ", ", ", ") + ": no " +
                           (one ? "está" : "están") +
                           " en la carpeta actual, en la de datos del usuario ni en el "
                           "diccionario instalado, y voca " +
                           (one ? "lo" : "los") + " pide en Marlin, Hoja de ayuda y Juego");
  }
  return true;
}

bool MakeFolder(const Args& args, const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (!error) return true;
  Fail(args.command, "no se puede crear la carpeta «" + dir + "»: " + std::strerror(error.value()));
  return false;
}

}  // namespace vocadb
