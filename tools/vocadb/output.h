// Standard output of the tool: every write checked, the first failure kept,
// so that a cut output is never reported as success.
#pragma once

#include <string_view>

namespace vocadb {

// Writes bytes to standard output; false once any write has failed.
bool Emit(std::string_view bytes);
// printf to standard output through Emit.
bool Emitf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes and closes standard output.  0 when everything written reached
// it, else the errno of the first failed write.
int FinishOutput();

}  // namespace vocadb
