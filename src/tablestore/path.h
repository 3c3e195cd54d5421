// The folder and the last name of a path, as the file services look them up.
#pragma once

#include <string>

namespace voca {

struct PathParts {
  std::string folder;  // "." when the path names none, "/" for the root
  std::string base;    // the name after the last slash
};

// Splits `path` at its last slash.
PathParts SplitPath(const std::string& path);

}  // namespace voca
