// The options of the tool's commands, in one table: the parsing of a
// command line, its checks, the usage lines of --help and the shell
// completion all read it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "vocadb.h"

namespace vocadb {

// What follows an option on the command line.
enum class OptionValue {
  kNone,    // nothing: a switch
  kFolder,  // a folder's name
  kChoice,  // one of the words that its choices give
};

struct Option {
  std::string_view flag = {};        // "--json", "-C"
  std::string_view short_flag = {};  // "-h" for --help; "" when there is none
  std::string_view commands = {};    // those that take it, blank-separated; "*" for every one
  OptionValue value = OptionValue::kNone;
  // What the usage line shows for its value ("DIR", "FAMILIAS"); nullptr for
  // a switch, and for one whose usage shows its choices ("dictd|stardict").
  const char* value_name = nullptr;
  // The usage error for a value left out, before " tras FLAG".
  const char* missing = nullptr;
  // Where it goes in Args: the switch it sets, or the field that keeps its
  // value, or a function that reads its value into Args and gives the usage
  // error when the value is not one it takes ("" when it is).  None of them
  // for --help.
  bool Args::*sets = nullptr;
  std::string Args::*keeps = nullptr;
  std::string (*take)(std::string_view value, Args* args) = nullptr;
  // The option it goes with only (its usage sits within that one's); "" for none.
  std::string_view needs = {};
  bool required = false;  // a command that takes it does not run without it
  // The words its value may be, for kChoice.
  std::vector<std::string> (*choices)() = nullptr;
};

// Every option, in the order the usage lines show them.
std::span<const Option> Options();

// Whether the command called `command` takes the option.
bool Takes(const Option& option, std::string_view command);

// Whether `arg` asks for help: --help or -h.
bool IsHelp(std::string_view arg);

// What the usage line shows for the value of a kChoice or kFolder option:
// its value_name, or its choices joined by "|".
std::string ValueUsage(const Option& option);

// The options of the command called `command` as its usage line shows them,
// each after a blank: " [-C DIR] --formato dictd|stardict".
std::string OptionsUsage(std::string_view command);

// Reads the command's options and operands, argv[2] onwards, into *args and
// checks them.  Gives the exit status when the tool ends there: kExitOk
// after the command's help (--help), kExitUsage after a usage error (an
// option the command does not take, a value left out, too few or too many
// operands, an option without the one it needs or a required one left out);
// nothing when the command is to run.
std::optional<int> ReadCommandLine(const Command& command, int argc, char** argv, Args* args);

}  // namespace vocadb
