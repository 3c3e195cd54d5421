// The tool's commands: what each one runs, the operands it takes and its
// help, and the usage lines made from them and from the options it takes.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "vocadb.h"

namespace vocadb {

struct Command {
  const char* name;
  int (*run)(const Args&);
  const char* operands;  // as the usage names them, one word each: "FUENTE DIR"; "" for none
  const char* help;      // what `vocadb NAME --help` explains after the usage line
};

// Every command, in the order the general usage lists them.
std::span<const Command> Commands();

// The command called `name`; nullptr when there is none.
const Command* FindCommand(std::string_view name);

// How many operands the command takes: exactly as many as its usage names.
int OperandCount(const Command& command);

// The command's usage line without "vocadb ": its name, the options it
// takes (options.h) and its operands, "build [--tolerante] [--avisos
// FAMILIAS] FUENTE DIR".
std::string CommandUsage(const Command& command);

// The general usage, every command's line and the exit statuses, on `out`
// (stdout or stderr).
void PrintUsage(FILE* out);

// The command's usage line and its help on standard output.
void PrintHelp(const Command& command);

}  // namespace vocadb
