#include "spreadsheet.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "term_store.h"
#include "text/cp437.h"
#include "voca_version.h"
#include "vocadb.h"

namespace vocadb {
namespace {

// The error values of LibreOffice and Excel, in English and in Spanish;
// LibreOffice also writes its own as "Err:" and three digits.
constexpr std::string_view kFormulaErrors[] = {
    "#NAME?",    "#VALUE!",  "#REF!",  "#DIV/0!",  "#N/A", "#NUM!",  "#NULL!",
    "#¿NOMBRE?", "#¡VALOR!", "#¡REF!", "#¡DIV/0!", "#N/D", "#¡NUM!", "#¡NULO!",
};

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsFormulaError(std::string_view cell) {
  if (cell.size() == 7 && cell.substr(0, 4) == "Err:" && AllDigits(cell.substr(4))) return true;
  return std::find(std::begin(kFormulaErrors), std::end(kFormulaErrors), cell) !=
         std::end(kFormulaErrors);
}

// Digits with an optional decimal part ("1981", "3.5", "3,5").
bool IsDecimal(std::string_view text) {
  const size_t mark = text.find_first_of(".,");
  if (mark == std::string_view::npos) return AllDigits(text);
  return AllDigits(text.substr(0, mark)) && AllDigits(text.substr(mark + 1));
}

// A number in brackets as an accountant reads it: "-1981", "-3 1/2".
bool IsBracketedNumber(std::string_view cell) {
  if (cell.size() < 2 || cell[0] != '-') return false;
  std::string_view rest = cell.substr(1);
  const size_t blank = rest.find(' ');
  if (blank != std::string_view::npos) {
    const std::string_view fraction = rest.substr(blank + 1);
    const size_t slash = fraction.find('/');
    if (slash == std::string_view::npos || !AllDigits(fraction.substr(0, slash)) ||
        !AllDigits(fraction.substr(slash + 1))) {
      return false;
    }
    rest = rest.substr(0, blank);
  }
  return IsDecimal(rest);
}

// A term such as ".386" (an extension) read as a number: "0.386".
bool IsLeadingPointNumber(std::string_view cell) {
  return cell.size() > 2 && cell[0] == '0' && cell[1] == '.' && AllDigits(cell.substr(2));
}

// The word of `text` made of zeros and then `digits` ("01" for "1"), "" when
// there is none.
std::string ZeroPaddedIn(std::string_view text, std::string_view digits) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    const std::string_view word = text.substr(start, i - start);
    const size_t zeros = word.find_first_not_of('0');
    if (zeros != 0 && zeros != std::string_view::npos && word.substr(zeros) == digits) {
      return std::string(word);
    }
    if (i == start) ++i;
  }
  return "";
}

std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

}  // namespace

std::vector<Problem> SpreadsheetDamage(const TermStore& terms, bool tolerant) {
  std::vector<Problem> found;
  TermStore::Term term;
  for (uint32_t at = terms.Begin(); at != terms.End();) {
    at = terms.Read(at, &term);
    for (int i = 0; i < kColumns; ++i) {
      const std::string cell = voca::Cp437ToUtf8(term.fields[i]);
      const char* field = kTermColumns[i].name;
      if (IsFormulaError(cell)) {
        found.push_back({term.line, field,
                         Quoted(cell) +
                             " es el error de una fórmula de la hoja de cálculo, que tomó el "
                             "texto de la celda (uno que empieza por =, +, - o @) por una "
                             "fórmula: la celda ya no lo tiene",
                         false});
      } else if (IsBracketedNumber(cell)) {
        found.push_back({term.line, field,
                         Quoted(cell) + " era " + Quoted("(" + cell.substr(1) + ")") +
                             ": la hoja de cálculo leyó el número entre paréntesis como negativo",
                         tolerant});
      } else if (i == 0 && IsLeadingPointNumber(cell)) {
        found.push_back({term.line, field,
                         Quoted(cell) + " era " + Quoted(cell.substr(1)) +
                             ": la hoja de cálculo lo leyó como número y le puso un cero delante",
                         tolerant});
      } else if (i == 0 && AllDigits(cell) && cell[0] != '0') {
        const std::string padded = ZeroPaddedIn(
            voca::Cp437ToUtf8(std::string(term.fields[1]) + " " + std::string(term.fields[2])),
            cell);
        if (!padded.empty()) {
          found.push_back({term.line, field,
                           Quoted(cell) + " era " + Quoted(padded) +
                               ", como dice su definición: la hoja de cálculo lo leyó como "
                               "número y le quitó los ceros a la izquierda",
                           tolerant});
        }
      }
    }
  }
  return found;
}

size_t ExplainSpreadsheetDamage(const TermStore& terms, Source* source, bool tolerant) {
  std::vector<Problem> damage = SpreadsheetDamage(terms, tolerant);
  if (damage.empty()) return 0;
  std::set<std::pair<int, std::string>> cells;
  for (const Problem& p : damage) cells.emplace(p.line, p.field);
  std::vector<Problem> all;
  for (Problem& p : source->problems) {
    if (cells.count({p.line, p.field}) == 0) all.push_back(std::move(p));
  }
  all.insert(all.end(), damage.begin(), damage.end());
  std::stable_sort(all.begin(), all.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
  source->problems.clear();
  for (Problem& p : all) source->Add(std::move(p));
  return damage.size();
}

std::string SpreadsheetFix(size_t cells) {
  return "una hoja de cálculo cambió " + Count(cells, "celda", "celdas") +
         " al abrir la fuente: vuelva a abrir la original con todas las columnas de tipo Texto "
         "y sin evaluar fórmulas (los pasos, en " VOCA_README
         ": «Editing the source in LibreOffice Calc»)";
}

}  // namespace vocadb
