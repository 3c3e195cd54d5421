#include "export_table.h"

#include <algorithm>
#include <utility>

#include "dictzip.h"
#include "text.h"
#include "vocadb.h"

namespace vocadb {
namespace {

// dictd's data as dictd's own tools leave it, voca.dict.dz; plain
// voca.dict, which dictd reads too, where dictzip is not installed.
bool WriteDictd(const std::string& command, const std::vector<ExportEntry>& entries,
                ExportFiles* files) {
  *files = DictdFiles(entries);
  const auto dict = files->find("voca.dict");
  std::string dz, error;
  switch (Dictzip(dict->second, &dz, &error)) {
    case DictzipResult::kDone:
      files->erase(dict);
      (*files)["voca.dict.dz"] = std::move(dz);
      return true;
    case DictzipResult::kMissing:
      Warn(command,
           "dictzip no está instalado (paquete dictzip): voca.dict queda sin comprimir, y dictd "
           "lo lee igual");
      return true;
    case DictzipResult::kFailed:
      break;
  }
  Fail(command, error);
  return false;
}

bool WriteStardict(const std::string&, const std::vector<ExportEntry>& entries,
                   ExportFiles* files) {
  *files = StardictFiles(entries);
  return true;
}

constexpr ExportFormat kFormats[] = {
    {"dictd", WriteDictd, {"voca.index", "voca.dict.dz", "voca.dict"}},
    {"stardict", WriteStardict, {"voca.ifo", "voca.idx", "voca.dict"}},
};

}  // namespace

std::span<const ExportFormat> ExportFormats() { return kFormats; }

const ExportFormat* FindExportFormat(std::string_view name) {
  for (const ExportFormat& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

std::vector<std::string_view> ExportFileNames() {
  std::vector<std::string_view> names;
  for (const ExportFormat& format : kFormats) {
    for (std::string_view name : format.files) {
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
    }
  }
  return names;
}

std::string ExportFormatNames(std::string_view between, std::string_view last) {
  std::vector<std::string> names;
  for (const ExportFormat& format : kFormats) names.emplace_back(format.name);
  return JoinWords(names, between, last);
}

}  // namespace vocadb
