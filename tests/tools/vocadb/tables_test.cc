// What is written by hand beside vocadb's command and option tables, and must
// say what they say: the values that the shell completion offers after each
// option, and the synopsis of the manual page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "vocadb/commands.h"
#include "vocadb/options.h"

namespace vocadb {
namespace {

std::string SourceFile(const std::string& name) {
  return voca::testing::ReadFileBytes(std::string(VOCA_SOURCE_DIR) + "/" + name);
}

std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The arms of the completion's `case $prev in`: each option's flag and what
// its arm does, up to the ";;".
std::map<std::string, std::string> CompletionArms(const std::string& script) {
  std::map<std::string, std::string> arms;
  std::istringstream lines(script.substr(script.find("case $prev in")));
  std::string line, arm;
  std::getline(lines, line);
  while (std::getline(lines, line) && Trimmed(line) != "esac") {
    const std::string text = Trimmed(line);
    if (arm.empty() && !text.empty() && text.back() == ')') {
      arm = text.substr(0, text.size() - 1);
    } else if (text == ";;") {
      arm.clear();
    } else if (!arm.empty()) {
      arms[arm] += text + "\n";
    }
  }
  return arms;
}

// The words of the arm's `compgen -W "..."`, sorted.
std::vector<std::string> OfferedWords(const std::string& arm) {
  const std::string mark = "compgen -W \"";
  const size_t begin = arm.find(mark);
  if (begin == std::string::npos) return {};
  const size_t from = begin + mark.size();
  std::istringstream words(arm.substr(from, arm.find('"', from) - from));
  std::vector<std::string> offered;
  for (std::string word; words >> word;) offered.push_back(word);
  std::sort(offered.begin(), offered.end());
  return offered;
}

TEST(VocadbTables, CompletionOffersWhatEachOptionTakes) {
  const std::map<std::string, std::string> arms =
      CompletionArms(SourceFile("data/completion/vocadb.bash"));
  for (const Option& option : Options()) {
    const std::string flag(option.flag);
    SCOPED_TRACE(flag);
    const auto arm = arms.find(flag);
    if (option.value == OptionValue::kNone) {
      EXPECT_TRUE(arm == arms.end()) << "a switch has no value to complete";
    } else if (arm == arms.end()) {
      ADD_FAILURE() << "its value is not completed";
    } else if (option.value == OptionValue::kFolder) {
      EXPECT_NE(arm->second.find("_filedir -d"), std::string::npos) << arm->second;
    } else {
      std::vector<std::string> choices = option.choices();
      std::sort(choices.begin(), choices.end());
      EXPECT_EQ(OfferedWords(arm->second), choices);
    }
  }
  for (const auto& [flag, body] : arms) {
    const bool known = std::any_of(Options().begin(), Options().end(),
                                   [&](const Option& o) { return o.flag == flag; });
    EXPECT_TRUE(known) << flag << " is completed but no command takes it";
  }
}

// The arguments of a roff macro line, with its quoted ones unquoted.
std::vector<std::string> MacroArguments(const std::string& rest) {
  std::vector<std::string> arguments;
  for (size_t at = 0; at < rest.size();) {
    if (rest[at] == ' ') {
      ++at;
    } else if (rest[at] == '"') {
      const size_t end = rest.find('"', at + 1);
      arguments.push_back(rest.substr(at + 1, end - at - 1));
      at = end == std::string::npos ? rest.size() : end + 1;
    } else {
      const size_t end = std::min(rest.find(' ', at), rest.size());
      arguments.push_back(rest.substr(at, end - at));
      at = end;
    }
  }
  return arguments;
}

// The synopsis of the manual page as it reads on the screen, one line each:
// .B and .I join their arguments with blanks, the alternating macros (.RB,
// .IR ...) join them with nothing, successive macros are a blank apart and
// .br ends the line.
std::vector<std::string> ManualSynopsis(const std::string& page) {
  const size_t begin = page.find(".SH SINOPSIS\n");
  std::istringstream lines(page.substr(begin, page.find("\n.SH ", begin + 1) - begin));
  std::vector<std::string> synopsis(1);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (line == ".br") {
      synopsis.emplace_back();
      continue;
    }
    const size_t blank = line.find(' ');
    const std::string macro = line.substr(0, blank);
    const bool alternating = macro.size() == 3;
    std::string shown;
    for (const std::string& argument : MacroArguments(line.substr(blank + 1))) {
      if (!shown.empty() && !alternating) shown += ' ';
      shown += argument;
    }
    for (size_t dash; (dash = shown.find("\\-")) != std::string::npos;) shown.erase(dash, 1);
    if (!synopsis.back().empty()) synopsis.back() += ' ';
    synopsis.back() += shown;
  }
  return synopsis;
}

TEST(VocadbTables, ManualSynopsisIsEachCommandsUsage) {
  const std::vector<std::string> synopsis = ManualSynopsis(SourceFile("data/man/vocadb.1"));
  ASSERT_GE(synopsis.size(), Commands().size());
  for (size_t i = 0; i < Commands().size(); ++i) {
    EXPECT_EQ(synopsis[i], "vocadb " + CommandUsage(Commands()[i]));
  }
}

}  // namespace
}  // namespace vocadb
