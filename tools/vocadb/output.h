// Standard output of the tool: every write checked, the first failure kept,
// so that a cut output is never reported as success.  Data (a dump, JSON)
// goes out as UTF-8 whatever the locale; text for people, on standard
// output and on standard error, in the locale's character set.
#pragma once

#include <string_view>

namespace vocadb {

// Writes bytes to standard output; false once any write has failed.
bool Emit(std::string_view bytes);

// Writes UTF-8 text for people to standard output in the locale's
// character set (text/unicode.h), through Emit.
bool Say(std::string_view utf8);
// printf to standard output through Say.
bool Sayf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf to standard error, in the locale's character set.
void Complainf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes and closes standard output.  0 when everything written reached
// it, else the errno of the first failed write.
int FinishOutput();

}  // namespace vocadb
