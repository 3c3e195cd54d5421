// The style of the text: the separator "\", the labels and the start of
// each meaning.
#include <string>

#include "bgi.h"
#include "entry_rules.h"
#include "languages.h"
#include "letters.h"
#include "text/cp437.h"
#include "text/text.h"

namespace vocadb {
namespace {

const char* const kLineField[2] = {"PURPOSE", "PURPOSE1"};

std::string Utf8(std::string_view cp437) { return voca::Cp437ToUtf8(cp437); }

void Warn(const Entry& e, int line, std::string message, std::vector<Problem>* out) {
  out->push_back({e.line, kLineField[line], std::move(message), true});
}

// A word in capitals, as the names of a DOS path are written.
bool InCapitals(std::string_view word) {
  bool capital = false;
  for (char c : word) {
    const auto b = static_cast<unsigned char>(c);
    if (IsLowerLetter(b) || c == ')' || c == '"' || c == ',') return false;
    capital = capital || IsUpperLetter(b) || (b >= '0' && b <= '9');
  }
  return capital;
}

bool IsDriveLetter(std::string_view word) {
  return word.size() >= 2 && word[1] == ':' &&
         ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

// The first words of a text, for a message.
std::string Opening(std::string_view text) {
  constexpr size_t kShown = 24;
  if (text.size() <= kShown) return Utf8(text);
  size_t cut = text.rfind(' ', kShown);
  if (cut == std::string_view::npos || cut < kShown / 2) cut = kShown;
  return Utf8(text.substr(0, cut)) + "…";
}

void GluedSeparators(const Entry& e, const Definition& d, std::vector<Problem>* out) {
  for (const SlashAt& s : d.slashes) {
    if (s.kind != Slash::kSeparator || (s.blank_before && s.blank_after)) continue;
    const std::string_view line = d.lines[s.line];
    const std::string_view before = WordBefore(line, s.at), after = WordAfter(line, s.at);
    const std::string glued = Utf8(before) + "\\" + Utf8(after);
    const std::string spaced = Utf8(before) + (before.empty() ? "" : " ") + "\\" +
                               (after.empty() ? "" : " ") + Utf8(after);
    const bool path = IsDriveLetter(after) || (!before.empty() && InCapitals(before));
    const std::string where = before.empty() ? "tras el separador" : "a cada lado del separador";
    Warn(e, s.line,
         "«" + glued + "»" + (path ? " se lee como una ruta" : "") + ": deje un blanco " + where +
             " («" + spaced + "»)",
         out);
  }
}

void SeparatorEdges(const Entry& e, const Definition& d, std::vector<Problem>* out) {
  if (!d.HasSeparators()) return;
  for (const SlashAt& s : d.slashes) {
    if (s.kind == Slash::kSeparator && s.line == 0 && s.at + 1 == d.lines[0].size() && s.at > 0 &&
        !d.lines[1].empty()) {
      Warn(e, 0, "la línea 1 acaba con el separador: póngalo al principio de la línea 2", out);
    }
  }
  for (size_t k = 0; k < d.meanings.size(); ++k) {
    if (!d.meanings[k].text.empty()) continue;
    if (k == 0) {
      Warn(e, 0, "la ficha empieza con el separador: el primer significado no lo lleva", out);
    } else if (k + 1 == d.meanings.size()) {
      Warn(e, d.lines[1].empty() ? 0 : 1, "la definición acaba con el separador", out);
    } else {
      Warn(e, d.meanings[k + 1].line, "dos separadores sin significado entre ellos", out);
    }
  }
}

// A path that begins with the backslash reads as a separator on a card
// that has them.
void RootPaths(const Entry& e, const Definition& d, std::vector<Problem>* out) {
  if (!d.HasSeparators()) return;
  for (const SlashAt& s : d.slashes) {
    if (s.kind != Slash::kPath || !s.blank_before) continue;
    const std::string_view line = d.lines[s.line];
    size_t end = s.at;
    while (end < line.size() && line[end] != ' ') ++end;
    std::string_view path = line.substr(s.at, end - s.at);
    while (!path.empty() && (path.back() == ',' || path.back() == ')' || path.back() == '.')) {
      path.remove_suffix(1);
    }
    Warn(e, s.line,
         "la ruta «" + Utf8(path) + "» se lee como un separador en una ficha con separadores: " +
             "escríbala con su unidad («C:" + Utf8(path) + "»)",
         out);
  }
}

struct Product {
  std::string_view name;
  int language;    // in the grid's order
  bool versioned;  // its versions are the language's: "Pascal 7", "Dbase IV"
};

constexpr int kBasic = 0, kCobol = 1, kC = 2, kDbase = 3, kPascal = 4;
constexpr Product kProducts[] = {{"Turbo C++", kC, false},
                                 {"Turbo C", kC, false},
                                 {"Borland C++", kC, false},
                                 {"Microsoft C", kC, false},
                                 {"QuickC", kC, false},
                                 {"Turbo Pascal", kPascal, true},
                                 {"Borland Pascal", kPascal, true},
                                 {"QuickPascal", kPascal, false},
                                 {"QuickBASIC", kBasic, false},
                                 {"QuickBasic", kBasic, false},
                                 {"QBasic", kBasic, false},
                                 {"GW-BASIC", kBasic, false},
                                 {"BASICA", kBasic, false},
                                 {"Turbo Basic", kBasic, false},
                                 {"dBASE", kDbase, true},
                                 {"Micro Focus", kCobol, false}};

// The length of a version after a name: " 7", " 5.5", " IV", " III PLUS".
size_t VersionLength(std::string_view text) {
  if (text.size() < 2 || text[0] != ' ') return 0;
  for (std::string_view roman : {" III PLUS", " III", " IV", " II"}) {
    if (voca::BeginsWith(text, roman) &&
        (text.size() == roman.size() ||
         !IsWordByte(static_cast<unsigned char>(text[roman.size()])))) {
      return roman.size();
    }
  }
  size_t n = 1;
  while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
  if (n > 1 && text[n - 1] == '.') --n;
  return n > 1 ? n : 0;
}

// The length of a detail in parentheses after a name: " (dos.h)".
size_t DetailLength(std::string_view text) {
  if (text.substr(0, 2) != " (") return 0;
  const size_t close = text.find(')');
  return close == std::string_view::npos ? 0 : close + 1;
}

void ProductLabel(const Entry& e, const Meaning& m, std::vector<Problem>* out) {
  const std::string_view t = m.text;
  for (const Product& p : kProducts) {
    if (!voca::BeginsWith(t, p.name)) continue;
    std::string_view rest = t.substr(p.name.size());
    const std::string_view version = rest.substr(0, VersionLength(rest));
    rest.remove_prefix(version.size());
    const size_t detail_length = DetailLength(rest);
    const std::string_view detail =
        detail_length > 0 ? rest.substr(2, detail_length - 3) : std::string_view();
    rest.remove_prefix(detail_length);
    if (rest.empty() || rest[0] != ':') return;
    const std::string language = Language(p.language).name;
    std::string label;
    if (p.versioned) {
      label = language + std::string(version) +
              (detail.empty() ? "" : " (" + std::string(detail) + ")");
    } else {
      label = language + " (" + std::string(p.name) + std::string(version) +
              (detail.empty() ? "" : ", " + std::string(detail)) + ")";
    }
    Warn(e, m.line,
         "la etiqueta empieza por el producto «" + Utf8(p.name) +
             "»: empiécela por el lenguaje («" + Utf8(label) + ":»)",
         out);
    return;
  }
}

void UnitLabel(const Entry& e, const Meaning& m, const std::vector<LanguageWord>& words,
               std::vector<Problem>* out) {
  if (words.empty() || words[0].begin != 0) return;
  const std::string_view t = m.text;
  const size_t colon = t.find(": ");
  if (colon == std::string_view::npos) return;
  const size_t unit = t.substr(0, colon).find("(unidad ");
  if (unit == std::string_view::npos) return;
  Warn(e, m.line,
       "en la etiqueta «" + Utf8(t.substr(0, colon + 1)) + "» la unidad va sola, sin «unidad»",
       out);
}

// A Pascal meaning that names its unit at the end, "(unidad Crt)", rather
// than in its label, "Pascal (Crt):".
void UnitAtEnd(const Entry& e, const Meaning& m, const std::vector<LanguageWord>& words,
               std::vector<Problem>* out) {
  constexpr std::string_view kUnit = "(unidad ";
  if (words.empty() || words[0].begin != 0) return;
  const std::string_view t = m.text;
  const size_t colon = t.find(": ");
  const size_t open = t.rfind(kUnit);
  if (colon == std::string_view::npos || open == std::string_view::npos || open < colon ||
      t.back() != ')') {
    return;
  }
  const std::string_view unit = t.substr(open + kUnit.size(), t.size() - 1 - open - kUnit.size());
  if (unit.empty() || unit.find_first_of(" ()") != std::string_view::npos) return;
  for (const LanguageWord& w : words) {
    if (w.begin >= colon) return;
    if (w.language != kPascal) continue;
    const size_t after = w.end + VersionLength(t.substr(w.end));
    const size_t detail = DetailLength(t.substr(after));
    const std::string_view label = t.substr(0, colon);
    const std::string written = "«" + Utf8(t.substr(open)) + "» al final: ";
    const int line = m.across ? 1 : m.line;
    if (detail == 0) {
      const std::string wanted = std::string(label.substr(0, after)) + " (" + std::string(unit) +
                                 ")" + std::string(label.substr(after));
      Warn(e, line, written + "la unidad va en la etiqueta («" + Utf8(wanted) + ":»)", out);
    } else if (t.substr(after + 2, detail - 3) == unit) {
      Warn(e, line, written + "la unidad ya está en la etiqueta («" + Utf8(label) + ":»)", out);
    }
    return;
  }
}

// "en Dbase ...", "también en C ..." instead of the label; a meaning that
// begins in lower case.
void MeaningStart(const Entry& e, const Meaning& m, const std::vector<LanguageWord>& words,
                  std::vector<Problem>* out) {
  const std::string_view t = m.text;
  for (std::string_view lead : {"en ", "En ", "también en ", "También en "}) {
    std::string lead_cp437 = voca::Utf8ToCp437(lead);
    if (!voca::BeginsWith(t, lead_cp437)) continue;
    for (const LanguageWord& w : words) {
      if (w.begin != lead_cp437.size()) continue;
      const std::string name = Language(w.language).name;
      Warn(e, m.line,
           "el significado empieza por «" + Utf8(t.substr(0, w.end)) +
               "»: empiécelo con la etiqueta («" + name + ": …»)",
           out);
      return;
    }
  }
  const size_t word_end = t.find(' ');
  const std::string_view first_word = t.substr(0, word_end);
  const bool mixed =
      first_word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string_view::npos;
  if (!t.empty() && IsLowerLetter(static_cast<unsigned char>(t[0])) && !mixed) {
    Warn(e, m.line,
         "el significado «" + Opening(t) +
             "» empieza en minúscula: empiécelo con mayúscula o con la etiqueta de su lenguaje",
         out);
  }
}

// Where the version and the detail that follow a language's name at `at`
// end: "Pascal 7 (Strings)".
size_t ItemEnd(std::string_view t, size_t at) {
  at += VersionLength(t.substr(at));
  return at + DetailLength(t.substr(at));
}

// A list of languages joined by commas alone: "(Basic, C, Dbase)".  One that
// trails off ("Basic, C, Pascal...") or goes on with other words ("C, Pascal
// o ensamblador") is not one.
void CommasOnly(const Entry& e, const Meaning& m, const std::vector<LanguageWord>& words,
                size_t first, size_t last, std::vector<Problem>* out) {
  const std::string_view t = m.text;
  const size_t end = ItemEnd(t, words[last].end);
  const std::string_view tail = t.substr(end);
  for (std::string_view going_on : {"...", ", ", " y ", " o ", " e "}) {
    if (voca::BeginsWith(tail, going_on)) return;
  }
  const size_t begin = words[first].begin, comma = words[last].begin - 2;
  const std::string joined = std::string(t.substr(begin, comma - begin)) + " y " +
                             std::string(t.substr(words[last].begin, end - words[last].begin));
  Warn(e, m.line,
       "lista de lenguajes sin «y» en «" + Utf8(t.substr(begin, end - begin)) +
           "»: una los dos últimos con «y» («" + Utf8(joined) + "»)",
       out);
}

// The languages of a list in the order of the grid, the last two joined by
// "y" (or "o").
void LanguageOrder(const Entry& e, const Meaning& m, const std::vector<LanguageWord>& all,
                   std::vector<Problem>* out) {
  const std::string_view t = m.text;
  std::vector<LanguageWord> words;  // without those inside a detail: "C (Turbo C)"
  for (const LanguageWord& w : all) {
    if (words.empty() || w.begin >= ItemEnd(t, words.back().end)) words.push_back(w);
  }
  size_t run = 0;
  bool commas_only = true;
  for (size_t k = 1; k <= words.size(); ++k) {
    bool linked = false;
    if (k < words.size()) {
      std::string_view gap = t.substr(words[k - 1].end, words[k].begin - words[k - 1].end);
      gap.remove_prefix(VersionLength(gap));
      gap.remove_prefix(DetailLength(gap));
      linked = gap == ", " || gap == " y " || gap == " o " || gap == " e ";
      commas_only = commas_only && (!linked || gap == ", ");
    }
    if (linked) continue;
    if (k - run >= 2 && commas_only) CommasOnly(e, m, words, run, k - 1, out);
    commas_only = true;
    bool ordered = true;
    for (size_t j = run + 1; j < k; ++j)
      ordered = ordered && words[j - 1].language <= words[j].language;
    if (!ordered) {
      Warn(e, m.line,
           "lenguajes fuera del orden de la rejilla en «" +
               Utf8(t.substr(words[run].begin, words[k - 1].end - words[run].begin)) +
               "»: escríbalos en el orden Basic, Cobol, C, Dbase, Pascal",
           out);
    }
    run = k;
  }
}

// One language of a label: "Pascal 7 (Graph)" is Pascal, its name and
// version "Pascal 7", its detail "Graph".
struct LabelItem {
  int language = 0;
  std::string_view named, detail;
};

// The languages of the label that opens `t`, up to its colon; none when
// the meaning does not open with a label.
std::vector<LabelItem> LabelItems(std::string_view t, const std::vector<LanguageWord>& words) {
  std::vector<LabelItem> items;
  size_t at = 0;
  for (const LanguageWord& w : words) {
    if (w.begin < at) continue;  // inside a detail: "C (Turbo C)"
    if (w.begin != at) return {};
    const size_t after = w.end + VersionLength(t.substr(w.end));
    const size_t detail = DetailLength(t.substr(after));
    items.push_back({w.language, t.substr(w.begin, after - w.begin),
                     detail > 0 ? t.substr(after + 2, detail - 3) : std::string_view()});
    at = after + detail;
    if (t.substr(at, 1) == ":") return items;
    bool linked = false;
    for (std::string_view gap : {", ", " y ", " o ", " e "}) {
      if (t.substr(at, gap.size()) != gap) continue;
      at += gap.size();
      linked = true;
      break;
    }
    if (!linked) return {};
  }
  return {};
}

// A word of Borland's graphics under a label that names C or Pascal with no
// detail, as the standard's C would be named: "C y Pascal:" for
// "C y Pascal (BGI):".
void BgiLabel(const Entry& e, const Meaning& m, const std::vector<LanguageWord>& words,
              std::vector<Problem>* out) {
  if (!IsBgiWord(e.name)) return;
  const std::vector<LabelItem> items = LabelItems(m.text, words);
  if (items.empty() || items.back().detail == "BGI") return;
  bool bare = false, only_c_and_pascal = true;
  for (const LabelItem& item : items) {
    const bool bgi_language = item.language == kC || item.language == kPascal;
    bare = bare || (bgi_language && item.detail.empty());
    only_c_and_pascal = only_c_and_pascal && bgi_language;
  }
  if (!bare) return;
  std::string wanted;
  if (items.size() == 2 && only_c_and_pascal && items[0].detail.empty() &&
      items[1].detail.empty()) {
    wanted = std::string(items[0].named) + " y " + std::string(items[1].named) + " (BGI)";
  } else {
    for (size_t k = 0; k < items.size(); ++k) {
      const LabelItem& item = items[k];
      if (k > 0) wanted += k + 1 == items.size() ? " y " : ", ";
      wanted += item.named;
      if (!item.detail.empty()) {
        wanted += " (" + std::string(item.detail) + ")";
      } else if (item.language == kPascal) {
        wanted += " (Graph)";
      } else if (item.language == kC) {
        wanted += items.size() == 1 ? " (Turbo C, graphics.h)" : " (graphics.h)";
      }
    }
  }
  const std::string_view t = m.text;
  Warn(e, m.line,
       "la etiqueta «" + Utf8(t.substr(0, t.find(':') + 1)) +
           "» no dice que la palabra es de los gráficos BGI: escriba «" + Utf8(wanted) + ":»",
       out);
}

// A meaning that runs from line 1 into line 2 but would fit at the start of
// line 2.
void AcrossTheBreak(const Entry& e, const Definition& d, std::vector<Problem>* out) {
  const size_t width = static_cast<size_t>(kTermColumns[voca::kTermPurpose].width);
  for (const Meaning& m : d.meanings) {
    if (!m.across || !m.after_separator) continue;
    if (2 + m.first_line_words.size() + 1 + d.lines[1].size() > width) continue;
    Warn(e, 0,
         "el significado «" + Opening(m.text) +
             "» cabe entero en la línea 2: empiécela con él («\\ " + Opening(m.first_line_words) +
             "»)",
         out);
  }
}

}  // namespace

void StyleWarnings(const Entry& entry, const Definition& definition, std::vector<Problem>* out) {
  GluedSeparators(entry, definition, out);
  SeparatorEdges(entry, definition, out);
  RootPaths(entry, definition, out);
  AcrossTheBreak(entry, definition, out);
  for (const Meaning& m : definition.meanings) {
    if (m.text.empty()) continue;
    const std::vector<LanguageWord> words = LanguageWords(m.text);
    ProductLabel(entry, m, out);
    UnitLabel(entry, m, words, out);
    UnitAtEnd(entry, m, words, out);
    MeaningStart(entry, m, words, out);
    LanguageOrder(entry, m, words, out);
    BgiLabel(entry, m, words, out);
  }
}

}  // namespace vocadb
