// lookup and grep: reading the table as the program and its users do.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "codepage.h"
#include "dictionary_table.h"
#include "labels.h"
#include "output.h"
#include "tablestore/table.h"
#include "termtable/term_record.h"
#include "text.h"
#include "text/cp437.h"
#include "text/text.h"
#include "text/unicode.h"
#include "vocadb.h"

namespace vocadb {
namespace {

// Counted in code page 437 bytes, one a character, so Lookup cuts the text only after converting
// it.
constexpr size_t kSearchWidth = 15;  // the search field of the main screen

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass for a control
    // character in the test below; the unsigned copy prevents that.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void PrintCard(const voca::TermRecord& term, const voca::Table& table, const std::string& sought) {
  const std::string kind = KindName(term);
  std::string out;
  if (!table.Found())
    out += "(ningún término empieza por «" + TrimmedUtf8(sought) + "»; el siguiente es)\n";
  out += TrimmedUtf8(term.NAME) + (kind.empty() ? "" : "  (" + kind + ")") + "\n";
  out += "  " + TrimmedUtf8(term.PURPOSE) + "\n  " + TrimmedUtf8(term.PURPOSE1) + "\n";
  const auto first = static_cast<unsigned char>(term.NAME[0]);
  out += "  Letra: " + std::string(voca::Cp437ToUtf8(first)) +
         "  Código ASCII: " + std::to_string(first) + "\n";
  const std::string categories = CategoryList(term);
  out += "  Categorías: " + (categories.empty() ? std::string("ninguna") : categories) + "\n";
  out += "  Registro " + std::to_string(table.RecNo()) + " de " + std::to_string(table.LastRec()) +
         "\n";
  Say(out);
}

void PrintJson(const voca::TermRecord& term, const voca::Table& table, const std::string& sought) {
  const bool phantom = table.Eof();
  std::string out = "{\"text\": " + JsonString(TrimmedUtf8(sought));
  out += ", \"found\": " + std::string(table.Found() ? "true" : "false");
  if (phantom) {
    Emit(out + ", \"term\": null}\n");
    return;
  }
  const auto first = static_cast<unsigned char>(term.NAME[0]);
  out += ", \"term\": {\"recno\": " + std::to_string(table.RecNo());
  out += ", \"name\": " + JsonString(TrimmedUtf8(term.NAME));
  out += ", \"purpose\": " + JsonString(TrimmedUtf8(term.PURPOSE));
  out += ", \"purpose1\": " + JsonString(TrimmedUtf8(term.PURPOSE1));
  const std::string kind = KindName(term);
  out += ", \"kind\": " + (kind.empty() ? std::string("null") : JsonString(kind));
  out += ", \"letter\": " + JsonString(std::string(voca::Cp437ToUtf8(first)));
  out += ", \"code\": " + std::to_string(first);
  out += ", \"categories\": [";
  bool first_label = true;
  for (const std::string& label : CategoryNames(term)) {
    out += (first_label ? "" : ", ") + JsonString(label);
    first_label = false;
  }
  out += "], \"codes\": {";
  const std::pair<const char*, const std::string*> codes[] = {
      {"DOS", &term.DOS},   {"SIG", &term.SIG}, {"INFO", &term.INFO},
      {"LENG", &term.LENG}, {"LB", &term.LB},   {"LCO", &term.LCO},
      {"LC", &term.LC},     {"LD", &term.LD},   {"LP", &term.LP}};
  for (const auto& [name, value] : codes) {
    out += std::string(name == codes[0].first ? "" : ", ") + "\"" + name +
           "\": " + JsonString(TrimmedUtf8(*value));
  }
  Emit(out + "}}}\n");
}

// The argument as code points: UTF-8, or text of an 8-bit locale; every
// command refuses anything else as bad usage.
bool Argument(const Args& args, const char* what, std::u32string* out) {
  if (DecodeUtf8(args.positional[0], out)) return true;
  if (voca::DecodeLocaleCharset(args.positional[0], out)) return true;
  UsageError(args.command, std::string(what) + " no es UTF-8 válido");
  return false;
}

struct Candidate {
  size_t distance = 0;
  uint32_t order = 0;
  voca::TermRecord term;
};

// The terms closest to the text, accent-blind, as a fuzzy search of the
// other dictionaries lists them: up to kMostSimilar, nearest first.
int Similar(const Args& args, const std::u32string& text) {
  constexpr size_t kMostSimilar = 10;
  const std::u32string sought = Fold(text);
  voca::Table table;
  if (!OpenDictionary(args, TableOrder::kIndexWhenThere, &table)) return kExitFailure;
  // A typing slip or two; more for longer words.
  const size_t limit = std::max<size_t>(1, std::min<size_t>(3, sought.size() / 3));
  std::vector<Candidate> found;
  voca::Status status = voca::Status::Ok();
  Candidate candidate;
  std::u32string name;
  for (uint32_t order = 0; !table.Eof(); status = table.Skip(1), ++order) {
    if (!status.ok()) return Fail(args.command, status);
    status = voca::ReadTerm(table, &candidate.term);
    if (!status.ok()) return Fail(args.command, status);
    FoldCp437(voca::TrimBlanks(candidate.term.NAME), &name);
    // Texts whose lengths differ by more than the limit are further apart.
    const size_t apart =
        name.size() > sought.size() ? name.size() - sought.size() : sought.size() - name.size();
    if (apart > limit) continue;
    candidate.distance = EditDistance(sought, name);
    candidate.order = order;
    if (candidate.distance <= limit) found.push_back(candidate);
  }
  if (!status.ok()) return Fail(args.command, status);
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  if (found.size() > kMostSimilar) found.resize(kMostSimilar);
  for (const Candidate& c : found) {
    Say(std::to_string(c.distance) + "\t" + TrimmedUtf8(c.term.NAME) + "\t" +
        TrimmedUtf8(c.term.PURPOSE) + "\t" + TrimmedUtf8(c.term.PURPOSE1) + "\n");
  }
  if (found.empty())
    return Fail(args.command, "ningún término se parece a «" + args.positional[0] + "»");
  return kExitOk;
}

}  // namespace

int Lookup(const Args& args) {
  std::u32string points;
  if (!Argument(args, "TEXTO", &points)) return kExitUsage;
  if (args.similar) return Similar(args, points);
  // As Spanish writes capitals; those that code page 437 lacks (Á, Í, Ó,
  // Ú) are written there without their accent, as the table's terms are.
  std::vector<Replacement> replaced;
  const std::string text = EncodeCp437(UpperSpanish(points), &replaced);
  for (const Replacement& r : replaced) {
    if (r.to == "?") {
      return Fail(args.command, "el texto tiene caracteres sin forma en la página de códigos 437");
    }
  }
  voca::Table table;
  if (!OpenDictionary(args, TableOrder::kIndex, &table)) return kExitFailure;

  // As the search does: the entry field's width, trimmed.
  const std::string sought = voca::Trim(text.substr(0, kSearchWidth));
  table.SetSoftSeek(true);
  voca::Status status = table.Seek(sought);
  voca::TermRecord term;
  if (status.ok()) status = voca::ReadTerm(table, &term);
  if (!status.ok()) return Fail(args.command, status);
  if (args.json) {
    PrintJson(term, table, sought);
  } else if (!table.Eof()) {
    PrintCard(term, table, sought);
  } else {
    return Fail(args.command, "ningún término desde «" + TrimmedUtf8(sought) + "» hasta el final");
  }
  // The next term is shown as the main screen would, but it is not a find.
  return table.Found() ? kExitOk : kExitFailure;
}

int Grep(const Args& args) {
  std::u32string word;
  if (!Argument(args, "PALABRA", &word)) return kExitUsage;
  if (word.empty()) return UsageError(args.command, "PALABRA vacía");
  word = Fold(word);
  voca::Table table;
  if (!OpenDictionary(args, TableOrder::kIndexWhenThere, &table)) return kExitFailure;
  int matches = 0;
  voca::Status status = voca::Status::Ok();
  // Kept from term to term, so that their room is reused.
  voca::TermRecord term;
  std::string definition;
  std::u32string folded;
  for (; !table.Eof(); status = table.Skip(1)) {
    if (!status.ok()) return Fail(args.command, status);
    status = voca::ReadTerm(table, &term);
    if (!status.ok()) return Fail(args.command, status);
    FoldCp437(voca::TrimBlanks(term.NAME), &folded);
    const bool in_term = folded.find(word) != std::u32string::npos;
    definition.assign(voca::TrimBlanks(term.PURPOSE))
        .append(" ")
        .append(voca::TrimBlanks(term.PURPOSE1));
    FoldCp437(definition, &folded);
    const bool in_definition = folded.find(word) != std::u32string::npos;
    if (!in_term && !in_definition) continue;
    ++matches;
    const char* where = in_term && in_definition ? "término y definición"
                        : in_term                ? "término"
                                                 : "definición";
    Say(std::string(where) + "\t" + TrimmedUtf8(term.NAME) + "\t" + TrimmedUtf8(term.PURPOSE) +
        "\t" + TrimmedUtf8(term.PURPOSE1) + "\n");
  }
  if (!status.ok()) return Fail(args.command, status);
  return matches > 0 ? kExitOk : kExitFailure;
}

}  // namespace vocadb
