// The formats that export writes, in one table: the export itself, its
// usage line and the check of --formato, the landing of an export's files
// and the shell completion all read it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export_formats.h"

namespace vocadb {

struct ExportFormat {
  std::string_view name;  // as --formato names it
  // Makes the files of `entries` in the format into *files; false (after a
  // message naming `command`) when they cannot be made.
  bool (*write)(const std::string& command, const std::vector<ExportEntry>& entries,
                ExportFiles* files);
  // Every file name the writer may give; "" fills the rest.
  std::array<std::string_view, 3> files;
};

// The formats, in the order the usage names them.
std::span<const ExportFormat> ExportFormats();

// The format that `name` names, exactly; nullptr when none does.
const ExportFormat* FindExportFormat(std::string_view name);

// Every file name that an export of any format may write, each once.
std::vector<std::string_view> ExportFileNames();

// The formats' names one after another, `between` between two of them and
// `last` before the last: ("|", "|") gives "dictd|stardict", (", ", " o ")
// "dictd o stardict".
std::string ExportFormatNames(std::string_view between, std::string_view last);

}  // namespace vocadb
