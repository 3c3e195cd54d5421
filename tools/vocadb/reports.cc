// The tool's reports on standard error: failures, warnings and usage
// errors, in Spanish, and the counts they say.
#include <cerrno>
#include <cstring>
#include <string>

#include "output.h"
#include "vocadb.h"

namespace vocadb {

int Fail(const std::string& command, const std::string& message) {
  Complainf("vocadb: %s: %s\n", command.c_str(), message.c_str());
  return kExitFailure;
}

std::string Describe(const voca::Status& status) {
  using voca::StatusCode;
  const std::string name = "«" + status.name + "»";
  const std::string why =
      status.os_error != 0 ? std::string(": ") + std::strerror(status.os_error) : "";
  switch (status.code) {
    case StatusCode::kOpenError:
      // The folder held by another writer past the wait, or its table
      // changed under every build.
      if (status.os_error == EWOULDBLOCK) {
        return name + ": otro proceso está escribiendo en su carpeta; no se ha escrito nada " +
               "(vuelva a intentarlo)";
      }
      return "no se puede abrir " + name + why;
    case StatusCode::kIndexCorrupted:
      return "el índice" + (status.name.empty() ? std::string() : " " + name) +
             " está dañado (vocadb index lo rehace)";
    case StatusCode::kTableCorrupted:
      return "la tabla" + (status.name.empty() ? std::string() : " " + name) +
             " está dañada (vocadb check la examina)";
    case StatusCode::kUndefinedField:
      return "la tabla no tiene el campo " + status.name;
    case StatusCode::kTypeMismatch:
      return "un campo que no es de tipo carácter se lee como texto";
    case StatusCode::kDiskFull:
      return "no cabe en el disco" + (status.name.empty() ? std::string() : " " + name) + why;
    case StatusCode::kOutOfMemory:
      return "no queda memoria";
    case StatusCode::kOk:
      break;
  }
  return "correcto";
}

int Fail(const std::string& command, const voca::Status& status) {
  return Fail(command, Describe(status));
}

void Warn(const std::string& command, const std::string& message) {
  Complainf("vocadb: %s: aviso: %s\n", command.c_str(), message.c_str());
}

int UsageError(const std::string& command, const std::string& message) {
  Complainf("vocadb: %s: %s (vocadb %s --help)\n", command.c_str(), message.c_str(),
            command.c_str());
  return kExitUsage;
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Tally(size_t problems, size_t warnings) {
  const std::string said_warnings = Count(warnings, "aviso", "avisos");
  if (problems == 0) return said_warnings;
  const std::string said = Count(problems, "problema", "problemas");
  return warnings == 0 ? said : said + " y " + said_warnings;
}

}  // namespace vocadb
