// The result of a table-store or file operation.
#pragma once

#include <string>

namespace voca {

enum class StatusCode {
  kOk,
  kOpenError,       // a file could not be opened or created: name, os_error
  kIndexCorrupted,  // the index file breaks its own format
  kTableCorrupted,  // the table file breaks its own format
  kUndefinedField,  // name: the field that the table lacks
  kTypeMismatch,    // a field not of character type read as text
  kDiskFull,        // a write ran out of space
  kOutOfMemory,
};

struct Status {
  StatusCode code = StatusCode::kOk;
  std::string name;    // file name as opened, or field name
  int os_error = 0;    // errno of the failed system call
  std::string detail;  // a precise reason for people and logs; not shown in reports

  bool ok() const { return code == StatusCode::kOk; }
  static Status Ok() { return {}; }
  static Status OpenError(std::string file, int err, std::string why = {}) {
    return {StatusCode::kOpenError, std::move(file), err, std::move(why)};
  }
  static Status IndexCorrupted(std::string file, std::string why) {
    return {StatusCode::kIndexCorrupted, std::move(file), 0, std::move(why)};
  }
  static Status TableCorrupted(std::string file, std::string why) {
    return {StatusCode::kTableCorrupted, std::move(file), 0, std::move(why)};
  }
  static Status UndefinedField(std::string field) {
    return {StatusCode::kUndefinedField, std::move(field), 0, {}};
  }
  static Status TypeMismatch(std::string field) {
    return {StatusCode::kTypeMismatch, std::move(field), 0, {}};
  }
  static Status DiskFull(std::string file) {
    return {StatusCode::kDiskFull, std::move(file), 0, {}};
  }
  static Status OutOfMemory() { return {StatusCode::kOutOfMemory, {}, 0, {}}; }
};

// The failure as the reports word it after "line N, ": "open error VOCA.DBF
// (2)", "index file corrupted", "undefined identifier NAME", "disk full" ...
std::string FailureText(const Status& status);

}  // namespace voca
