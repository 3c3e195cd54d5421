#include "output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "text/unicode.h"

namespace vocadb {
namespace {

// The errno of the first failed write; the tool's one piece of process state,
// since standard output is the process's too.
int& FirstError() {
  static int error = 0;
  return error;
}

void Note(int err) {
  if (FirstError() == 0) FirstError() = err != 0 ? err : EIO;
}

std::string Formatted(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace

bool Emit(std::string_view bytes) {
  if (FirstError() != 0) return false;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    Note(errno);
    return false;
  }
  return true;
}

bool Say(std::string_view utf8) { return Emit(voca::ToLocaleCharset(utf8)); }

bool Sayf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Formatted(format, args);
  va_end(args);
  return Say(text);
}

void Complainf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Formatted(format, args);
  va_end(args);
  std::fputs(voca::ToLocaleCharset(text).c_str(), stderr);
}

int FinishOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0) Note(errno);
  if (std::ferror(stdout)) Note(errno);
  errno = 0;
  if (std::fclose(stdout) != 0) Note(errno);
  return FirstError();
}

}  // namespace vocadb
