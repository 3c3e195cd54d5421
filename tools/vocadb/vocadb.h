// vocadb: the dictionary keeper's tool.  Each command takes its parsed
// arguments and returns the exit code: 0 success, 1 failure, 2 bad usage.
#pragma once

#include <string>
#include <vector>

#include "tablestore/status.h"

namespace vocadb {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The families of warnings about a dictionary's entries (entry_rules.h):
// the codes against the text, and the style of the text.
enum WarningFamily : unsigned { kCodeWarnings = 1, kStyleWarnings = 2, kAllWarnings = 3 };

struct Args {
  std::string command;
  std::vector<std::string> positional;
  std::string dir;        // -C DIR; empty when not given
  bool json = false;      // --json
  bool strict = false;    // --estricto: warnings count as problems
  bool tolerant = false;  // --tolerante: what the program shows is accepted
  bool similar = false;   // --parecidos: the closest terms
  std::string from;       // --desde PAGE
  bool force = false;     // --forzar: --desde even against the table's own page
  std::string format;     // --formato NAME

  // --avisos: the families of warnings looked for.
  unsigned warnings = kAllWarnings;
};

int Build(const Args& args);
int Index(const Args& args);
int Dump(const Args& args);
int Check(const Args& args);
int Lookup(const Args& args);
int Grep(const Args& args);
int Sheet(const Args& args);
int Convert(const Args& args);
int Export(const Args& args);

// The most bytes that the tool reads of an input file: far more than any
// dictionary's source, far less than the memory of the machine.
constexpr size_t kMaxInputBytes = size_t{256} << 20;

// Reads a whole regular file ("-" is standard input) of at most `limit`
// bytes; false with errno set when it cannot be read (ENXIO for a FIFO or
// device, EISDIR for a folder, EFBIG when it is longer).
bool ReadWholeFile(const std::string& path, std::string* bytes, size_t limit = kMaxInputBytes);

// Creates `dir` and the folders above it; false (after a message) when it
// cannot.
bool MakeFolder(const Args& args, const std::string& dir);

// Prints "vocadb: COMMAND: MESSAGE" on stderr and gives kExitFailure.
int Fail(const std::string& command, const std::string& message);
// The same for a failed store operation, worded in Spanish.
int Fail(const std::string& command, const voca::Status& status);
// A failed store operation as one Spanish phrase.
std::string Describe(const voca::Status& status);
// Prints "vocadb: COMMAND: aviso: MESSAGE" on stderr.
void Warn(const std::string& command, const std::string& message);
// Prints a usage error and the hint to --help on stderr; gives kExitUsage.
int UsageError(const std::string& command, const std::string& message);

// "1 problema", "3 problemas".
std::string Count(size_t n, const char* one, const char* many);
// "3 problemas", "3 problemas y 1 aviso", "2 avisos".
std::string Tally(size_t problems, size_t warnings);

}  // namespace vocadb
