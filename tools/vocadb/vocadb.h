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

struct Args {
  std::string command;
  std::vector<std::string> positional;
  std::string dir = ".";  // -C DIR
  bool json = false;      // --json
};

int Build(const Args& args);
int Index(const Args& args);
int Dump(const Args& args);
int Check(const Args& args);
int Lookup(const Args& args);
int Grep(const Args& args);
int Sheet(const Args& args);

// The most bytes that the tool reads of an input file: far more than any
// dictionary's source, far less than the memory of the machine.
constexpr size_t kMaxInputBytes = size_t{256} << 20;

// Reads a whole regular file of at most `limit` bytes; false with errno set
// when it cannot be read (ENXIO for a FIFO or device, EISDIR for a folder,
// EFBIG when it is longer).
bool ReadWholeFile(const std::string& path, std::string* bytes, size_t limit = kMaxInputBytes);

// Changes into the folder of -C; false (after a message) when it cannot.
bool EnterFolder(const Args& args);

// Prints "vocadb: COMMAND: MESSAGE" on stderr and gives kExitFailure.
int Fail(const std::string& command, const std::string& message);
// The same for a failed store operation, with the store's wording and detail.
int Fail(const std::string& command, const voca::Status& status);
// Prints a usage error and the hint to --help on stderr; gives kExitUsage.
int UsageError(const std::string& command, const std::string& message);

}  // namespace vocadb
