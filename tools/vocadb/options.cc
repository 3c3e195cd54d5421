#include "options.h"

#include <array>

#include "codepage.h"
#include "export_table.h"
#include "text.h"

namespace vocadb {
namespace {

struct Family {
  std::string_view name, other_name;  // "códigos" also names the codes
  WarningFamily family;
};

constexpr Family kFamilies[] = {
    {"codigos", "códigos", kCodeWarnings},
    {"estilo", "estilo", kStyleWarnings},
};

// The families of warnings that --avisos names, comma-separated; false for
// a name that is none of them.
bool ParseFamilies(std::string_view list, unsigned* families) {
  *families = 0;
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    bool known = false;
    for (const Family& f : kFamilies) {
      if (name == f.name || name == f.other_name) {
        *families |= f.family;
        known = true;
      }
    }
    if (!known) return false;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

// Each family, and all of them together.
std::vector<std::string> FamilyChoices() {
  std::vector<std::string> choices;
  std::string all;
  for (const Family& f : kFamilies) {
    choices.emplace_back(f.name);
    all += (all.empty() ? "" : ",") + std::string(f.name);
  }
  choices.push_back(all);
  return choices;
}

std::vector<std::string> PageChoices() {
  std::vector<std::string> choices;
  for (Page page : kSourcePages) choices.emplace_back(PageName(page));
  return choices;
}

std::vector<std::string> FormatChoices() {
  std::vector<std::string> choices;
  for (const ExportFormat& format : ExportFormats()) choices.emplace_back(format.name);
  return choices;
}

std::string TakeWarnings(std::string_view value, Args* args) {
  if (ParseFamilies(value, &args->warnings)) return "";
  return "«" + std::string(value) +
         "» no son familias de avisos: codigos, estilo o las dos separadas por una coma";
}

constexpr Option kOptions[] = {
    {.flag = "--help", .short_flag = "-h", .commands = "*"},
    {.flag = "-C",
     .commands = "index lookup grep export",
     .value = OptionValue::kFolder,
     .value_name = "DIR",
     .missing = "falta la carpeta",
     .keeps = &Args::dir},
    {.flag = "--json", .commands = "lookup", .sets = &Args::json},
    {.flag = "--estricto", .commands = "check", .sets = &Args::strict},
    {.flag = "--tolerante", .commands = "build", .sets = &Args::tolerant},
    {.flag = "--parecidos", .commands = "lookup", .sets = &Args::similar},
    {.flag = "--desde",
     .commands = "convert",
     .value = OptionValue::kChoice,
     .value_name = "PÁGINA",
     .missing = "falta la página de códigos",
     .keeps = &Args::from,
     .choices = PageChoices},
    {.flag = "--forzar", .commands = "convert", .sets = &Args::force, .needs = "--desde"},
    {.flag = "--avisos",
     .commands = "build check",
     .value = OptionValue::kChoice,
     .value_name = "FAMILIAS",
     .missing = "faltan las familias",
     .take = TakeWarnings,
     .choices = FamilyChoices},
    {.flag = "--formato",
     .commands = "export",
     .value = OptionValue::kChoice,
     .missing = "falta el formato",
     .keeps = &Args::format,
     .required = true,
     .choices = FormatChoices},
};

const Option& kHelpOption = kOptions[0];

// The option of that flag that the command takes; nullptr when it takes none.
const Option* Find(std::string_view arg, std::string_view command) {
  for (const Option& option : kOptions) {
    if ((arg == option.flag || (!option.short_flag.empty() && arg == option.short_flag)) &&
        Takes(option, command)) {
      return &option;
    }
  }
  return nullptr;
}

size_t IndexOf(std::string_view flag) {
  for (size_t i = 0; i < std::size(kOptions); ++i) {
    if (kOptions[i].flag == flag) return i;
  }
  return std::size(kOptions);
}

// The option as the usage line of `command` shows it, with the options that
// go only with it inside.
std::string Usage(const Option& option, std::string_view command) {
  std::string usage(option.flag);
  if (option.value != OptionValue::kNone) usage += " " + ValueUsage(option);
  for (const Option& inner : kOptions) {
    if (inner.needs == option.flag && Takes(inner, command)) usage += " " + Usage(inner, command);
  }
  return option.required ? usage : "[" + usage + "]";
}

}  // namespace

std::span<const Option> Options() { return kOptions; }

bool Takes(const Option& option, std::string_view command) {
  if (option.commands == "*") return true;
  std::string_view names = option.commands;
  while (!names.empty()) {
    const size_t blank = names.find(' ');
    if (names.substr(0, blank) == command) return true;
    if (blank == std::string_view::npos) break;
    names.remove_prefix(blank + 1);
  }
  return false;
}

bool IsHelp(std::string_view arg) {
  return arg == kHelpOption.flag || arg == kHelpOption.short_flag;
}

std::string ValueUsage(const Option& option) {
  if (option.value_name != nullptr) return option.value_name;
  return JoinWords(option.choices(), "|", "|");
}

std::string OptionsUsage(std::string_view command) {
  std::string usage;
  for (const Option& option : kOptions) {
    if (&option == &kHelpOption || !option.needs.empty() || !Takes(option, command)) continue;
    usage += " " + Usage(option, command);
  }
  return usage;
}

std::optional<int> ReadCommandLine(const Command& command, int argc, char** argv, Args* args) {
  args->command = command.name;
  // Whether each option is there as the checks see it: given, and with a
  // value that is not empty.
  std::array<bool, std::size(kOptions)> given{};
  bool options_done = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const Option* option = options_done ? nullptr : Find(arg, command.name);
    if (option == &kHelpOption) {
      PrintHelp(command);
      return kExitOk;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (option != nullptr) {
      std::string_view value;
      if (option->value != OptionValue::kNone) {
        if (++i == argc) {
          return UsageError(args->command,
                            std::string(option->missing) + " tras " + std::string(option->flag));
        }
        value = argv[i];
      }
      if (option->sets != nullptr) args->*option->sets = true;
      if (option->keeps != nullptr) args->*option->keeps = value;
      if (option->take != nullptr) {
        const std::string error = option->take(value, args);
        if (!error.empty()) return UsageError(args->command, error);
      }
      given[option - kOptions] = option->value == OptionValue::kNone || !value.empty();
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return UsageError(args->command, "opción desconocida «" + std::string(arg) + "»");
    } else {
      args->positional.emplace_back(arg);
    }
  }
  if (static_cast<int>(args->positional.size()) != OperandCount(command)) {
    return UsageError(args->command, "uso: vocadb " + CommandUsage(command));
  }
  for (const Option& option : kOptions) {
    const size_t needed = IndexOf(option.needs);
    if (!option.needs.empty() && given[&option - kOptions] && !given[needed]) {
      return UsageError(args->command, std::string(option.flag) + " solo vale con " +
                                           std::string(option.needs) + " " +
                                           ValueUsage(kOptions[needed]));
    }
  }
  for (const Option& option : kOptions) {
    if (option.required && Takes(option, command.name) && !given[&option - kOptions]) {
      return UsageError(args->command,
                        "falta " + std::string(option.flag) + " " + ValueUsage(option));
    }
  }
  return std::nullopt;
}

}  // namespace vocadb
