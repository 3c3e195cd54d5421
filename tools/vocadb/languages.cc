#include "languages.h"

#include <array>

#include "definition.h"
#include "letters.h"
#include "text/text.h"

namespace vocadb {
namespace {

constexpr std::array<LanguageMark, kLanguages> kMarks = {
    {{"LB", "Basic"}, {"LCO", "Cobol"}, {"LC", "C"}, {"LD", "Dbase"}, {"LP", "Pascal"}}};
constexpr int kC = 2;

bool IsWordAt(std::string_view text, size_t at, std::string_view word, bool ignore_case) {
  if (at + word.size() > text.size()) return false;
  const std::string_view here = text.substr(at, word.size());
  if (ignore_case ? !voca::EqualNoCase(here, word) : here != word) return false;
  const bool starts = at == 0 || !IsWordByte(static_cast<unsigned char>(text[at - 1]));
  const size_t end = at + word.size();
  return starts && (end == text.size() || !IsWordByte(static_cast<unsigned char>(text[end])));
}

// `text` with the references "(ver X)" blanked out, offsets kept.
std::string WithoutReferences(std::string_view text) {
  std::string out(text);
  for (size_t at = out.find("(ver "); at != std::string::npos; at = out.find("(ver ", at)) {
    const size_t close = out.find(')', at);
    const size_t end = close == std::string::npos ? out.size() : close + 1;
    out.replace(at, end - at, end - at, ' ');
    at = end;
  }
  return out;
}

bool EqualsAnyNoCase(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words) {
    if (voca::EqualNoCase(word, w)) return true;
  }
  return false;
}

// Whether the "C" at `at` of a definition line names the language.
bool NamesC(std::string_view text, size_t at) {
  const size_t end = at + 1;
  if (end < text.size() && text[end] == ':') return end + 1 < text.size() && text[end + 1] == ' ';
  if (at == 0) return true;
  const char before = text[at - 1];
  if (before == '+' || before == '/' || before == '^') return false;
  if (before != ' ') return true;
  std::string_view word = WordBefore(text, at - 1);
  while (!word.empty() && (word.back() == ',' || word.back() == ';')) word.remove_suffix(1);
  if (EqualsAnyNoCase(word, {"disco", "unidad", "letra", "drive"})) return false;
  bool capitals = false;
  for (char c : word) {
    const auto b = static_cast<unsigned char>(c);
    if (IsLowerLetter(b)) return true;
    capitals = capitals || IsUpperLetter(b) || (b >= '0' && b <= '9');
  }
  return !capitals;
}

}  // namespace

const LanguageMark& Language(int index) { return kMarks[static_cast<size_t>(index)]; }

bool HasWord(std::string_view text, std::string_view word, bool ignore_case) {
  for (size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (IsWordAt(text, at, word, ignore_case)) return true;
  }
  return false;
}

std::vector<LanguageMark> UnnamedLanguages(const std::vector<std::string_view>& texts,
                                           const std::vector<std::string_view>& codes) {
  std::vector<LanguageMark> unnamed;
  // codes[i] belongs to kMarks[i], so the caller must pass the codes in the order of kMarks; codes
  // missing at the end count as not set.
  for (size_t i = 0; i < kMarks.size() && i < codes.size(); ++i) {
    if (codes[i].empty() || codes[i][0] != '1') continue;
    const std::string_view name = kMarks[i].name;
    const bool ignore_case = name != "C";
    bool named = false;
    for (std::string_view text : texts) named = named || HasWord(text, name, ignore_case);
    if (!named) unnamed.push_back(kMarks[i]);
  }
  return unnamed;
}

std::vector<LanguageWord> LanguageWords(std::string_view text) {
  std::vector<LanguageWord> words;
  for (size_t at = 0; at < text.size(); ++at) {
    for (int i = 0; i < kLanguages; ++i) {
      const std::string_view name = kMarks[static_cast<size_t>(i)].name;
      if (IsWordAt(text, at, name, i != kC)) {
        words.push_back({i, at, at + name.size()});
        at += name.size() - 1;
        break;
      }
    }
  }
  return words;
}

std::vector<int> NamedLanguages(std::string_view name, std::string_view purpose,
                                std::string_view purpose1, bool sigla) {
  std::array<bool, kLanguages> named{};
  for (const LanguageWord& w : LanguageWords(name)) {
    const bool drive = w.language == kC && w.end < name.size() && name[w.end] == ':';
    const bool key =
        w.language == kC && w.begin > 0 && (name[w.begin - 1] == '+' || name[w.begin - 1] == '^');
    if (!drive && !key) named[static_cast<size_t>(w.language)] = true;
  }
  std::string first = WithoutReferences(purpose);
  if (sigla) {
    const size_t colon = first.find(':');
    if (colon != std::string::npos) first.replace(0, colon, colon, ' ');
  }
  for (const std::string& text : {first, WithoutReferences(purpose1)}) {
    for (const LanguageWord& w : LanguageWords(text)) {
      if (w.language != kC || NamesC(text, w.begin)) named[static_cast<size_t>(w.language)] = true;
    }
  }
  std::vector<int> out;
  for (int i = 0; i < kLanguages; ++i) {
    if (named[static_cast<size_t>(i)]) out.push_back(i);
  }
  return out;
}

}  // namespace vocadb
