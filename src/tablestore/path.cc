/*
 * Cuts at the last slash: "/voca.dbf" gives "/" and "voca.dbf", "data/" an empty base.
 */
#include "tablestore/path.h"

namespace voca {

PathParts SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace voca
