// lookup and grep: reading the table as the program and its users do.
#include <cstdio>
#include <string>

#include "console/cp437.h"
#include "tablestore/files.h"
#include "tablestore/table.h"
#include "termtable/term_record.h"
#include "text.h"
#include "vocadb.h"

namespace vocadb {
namespace {

constexpr size_t kSearchWidth = 15;  // the search field of the main screen

std::string Utf8(const std::string& cp437) { return voca::Cp437ToUtf8(voca::Trim(cp437)); }

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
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

// The kind label without its brackets, "" when there is none.
std::string KindName(const voca::TermRecord& term) {
  std::string label = voca::KindLabel(term.SIG);
  return label.empty() ? label : label.substr(1, label.size() - 2);
}

void PrintCard(const voca::TermRecord& term, const voca::Table& table, const std::string& sought) {
  const std::string kind = KindName(term);
  if (!table.Found()) std::printf("(ningún término empieza por «%s»; el siguiente es)\n", Utf8(sought).c_str());
  std::printf("%s%s%s\n", Utf8(term.NAME).c_str(), kind.empty() ? "" : "  ",
              kind.empty() ? "" : ("(" + kind + ")").c_str());
  std::printf("  %s\n  %s\n", Utf8(term.PURPOSE).c_str(), Utf8(term.PURPOSE1).c_str());
  const auto first = static_cast<unsigned char>(term.NAME[0]);
  std::printf("  Letra: %s  Cod. ASCII: %u\n", std::string(voca::Cp437ToUtf8(first)).c_str(), first);
  std::string categories;
  for (const std::string& label : voca::LitCategories(term)) {
    categories += (categories.empty() ? "" : ", ") + label;
  }
  std::printf("  Categorias: %s\n", categories.empty() ? "ninguna" : categories.c_str());
  std::printf("  Registro %u de %u\n", table.RecNo(), table.LastRec());
}

void PrintJson(const voca::TermRecord& term, const voca::Table& table, const std::string& sought) {
  const bool phantom = table.Eof();
  std::string out = "{\"text\": " + JsonString(Utf8(sought));
  out += ", \"found\": " + std::string(table.Found() ? "true" : "false");
  if (phantom) {
    std::printf("%s, \"term\": null}\n", out.c_str());
    return;
  }
  const auto first = static_cast<unsigned char>(term.NAME[0]);
  out += ", \"term\": {\"recno\": " + std::to_string(table.RecNo());
  out += ", \"name\": " + JsonString(Utf8(term.NAME));
  out += ", \"purpose\": " + JsonString(Utf8(term.PURPOSE));
  out += ", \"purpose1\": " + JsonString(Utf8(term.PURPOSE1));
  const std::string kind = KindName(term);
  out += ", \"kind\": " + (kind.empty() ? std::string("null") : JsonString(kind));
  out += ", \"letter\": " + JsonString(std::string(voca::Cp437ToUtf8(first)));
  out += ", \"code\": " + std::to_string(first);
  out += ", \"categories\": [";
  bool first_label = true;
  for (const std::string& label : voca::LitCategories(term)) {
    out += (first_label ? "" : ", ") + JsonString(label);
    first_label = false;
  }
  out += "], \"codes\": {";
  const std::pair<const char*, const std::string*> codes[] = {
      {"DOS", &term.DOS}, {"SIG", &term.SIG}, {"INFO", &term.INFO}, {"LENG", &term.LENG},
      {"LB", &term.LB},   {"LCO", &term.LCO}, {"LC", &term.LC},     {"LD", &term.LD},
      {"LP", &term.LP}};
  for (const auto& [name, value] : codes) {
    out += std::string(name == codes[0].first ? "" : ", ") + "\"" + name + "\": " +
           JsonString(Utf8(*value));
  }
  std::printf("%s}}}\n", out.c_str());
}

// Opens VOCA with its index as the start-up does.
voca::Status OpenWithIndex(voca::Table* table) {
  voca::Status status = table->Use("VOCA");
  if (status.ok()) status = table->SetIndex("XAN_TER");
  if (status.ok()) status = table->GoTop();
  return status;
}

}  // namespace

int Lookup(const Args& args) {
  bool representable = true;
  std::string text = voca::Utf8ToCp437(args.positional[0], &representable);
  if (!representable) {
    return Fail(args.command, "el texto tiene caracteres sin forma en la página de códigos 437");
  }
  if (!EnterFolder(args)) return kExitFailure;
  voca::Table table;
  voca::Status status = OpenWithIndex(&table);
  if (!status.ok()) return Fail(args.command, status);

  // As the search does: the entry field's width, a-z upper-cased, trimmed.
  const std::string sought = voca::Trim(voca::UpperAZ(text.substr(0, kSearchWidth)));
  table.SetSoftSeek(true);
  status = table.Seek(sought);
  voca::TermRecord term;
  if (status.ok()) status = voca::ReadTerm(table, &term);
  if (!status.ok()) return Fail(args.command, status);
  if (args.json) {
    PrintJson(term, table, sought);
  } else if (!table.Eof()) {
    PrintCard(term, table, sought);
  } else {
    return Fail(args.command, "ningún término desde «" + Utf8(sought) + "» hasta el final");
  }
  return table.Eof() ? kExitFailure : kExitOk;
}

int Grep(const Args& args) {
  std::u32string word;
  if (!DecodeUtf8(args.positional[0], &word)) return UsageError(args.command, "PALABRA no es UTF-8");
  if (word.empty()) return UsageError(args.command, "PALABRA vacía");
  word = Fold(word);
  if (!EnterFolder(args)) return kExitFailure;
  voca::Table table;
  // Alphabetical when the index is there, else in the table's order.
  voca::Status status =
      voca::FileExists("XAN_TER.NTX") ? OpenWithIndex(&table) : table.Use("VOCA");
  if (!status.ok()) return Fail(args.command, status);
  int matches = 0;
  for (; !table.Eof(); status = table.Skip(1)) {
    if (!status.ok()) return Fail(args.command, status);
    voca::TermRecord term;
    status = voca::ReadTerm(table, &term);
    if (!status.ok()) return Fail(args.command, status);
    const std::string definition = voca::Trim(term.PURPOSE) + " " + voca::Trim(term.PURPOSE1);
    if (FoldCp437(definition).find(word) == std::u32string::npos) continue;
    ++matches;
    std::printf("%s\t%s\t%s\n", Utf8(term.NAME).c_str(), Utf8(term.PURPOSE).c_str(),
                Utf8(term.PURPOSE1).c_str());
  }
  if (!status.ok()) return Fail(args.command, status);
  return matches > 0 ? kExitOk : kExitFailure;
}

}  // namespace vocadb
