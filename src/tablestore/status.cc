/*
 * Turns a failed Status into report wording by its code; an open error and an undefined field also
 * show the name, and detail is left out.
 */
#include "tablestore/status.h"

#include <cassert>

namespace voca {

std::string FailureText(const Status& status) {
  switch (status.code) {
    case StatusCode::kOpenError:
      return "open error " + status.name + " (" + std::to_string(status.os_error) + ")";
    case StatusCode::kIndexCorrupted:
      return "index file corrupted";
    case StatusCode::kTableCorrupted:
      return "table file corrupted";
    case StatusCode::kUndefinedField:
      return "undefined identifier " + status.name;
    case StatusCode::kTypeMismatch:
      return "type mismatch";
    case StatusCode::kDiskFull:
      return "disk full";
    case StatusCode::kOutOfMemory:
      return "out of memory";
    case StatusCode::kOk:
      break;
  }
  // Reached with kOk: a debug build stops here, an NDEBUG build returns empty text.
  assert(false && "no report for a success");
  return {};
}

}  // namespace voca
