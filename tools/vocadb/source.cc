#include "source.h"

#include <cerrno>
#include <cstring>

#include "entry_rules.h"
#include "name_set.h"
#include "records.h"
#include "term_store.h"
#include "text.h"
#include "text/cp437.h"

namespace vocadb {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Code page 437 bytes of lower-case letters: a-z and the accented ones.
bool IsLowerCp437(unsigned char b) {
  static constexpr unsigned char kLower[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
                                             0x8A, 0x8B, 0x8C, 0x8D, 0x91, 0x93, 0x94, 0x95, 0x96,
                                             0x97, 0x98, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
  if (b >= 'a' && b <= 'z') return true;
  for (unsigned char lower : kLower) {
    if (b == lower) return true;
  }
  return false;
}

// How the source is written, learnt from its header.
struct Layout {
  char delimiter = '\t';
  bool quoted = false;
  bool csv = false;
};

// A tab in the line settles it: tab-separated, whatever commas stand there. Otherwise the
// separator that comes first wins; npos is the largest size_t, so an absent one loses.
// `NAME;PURPOSE` has no comma and its semicolon at 4, which gives ';'.
Layout LayoutOf(std::string_view first_line) {
  Layout layout;
  if (first_line.find('\t') == std::string_view::npos) {
    const size_t comma = first_line.find(',');
    const size_t semicolon = first_line.find(';');
    if (comma != std::string_view::npos || semicolon != std::string_view::npos) {
      layout.csv = true;
      layout.quoted = true;
      layout.delimiter = comma < semicolon ? ',' : ';';
    }
  }
  if (!first_line.empty() && first_line[0] == '"') layout.quoted = true;
  return layout;
}

// The sound terms of the store by NAME, as the style sheet's rules look
// them up: a NAME's first term is the one, when it is sound (a later one of
// the same NAME is a repeat, never sound).
class SoundTerms : public EntryIndex {
 public:
  SoundTerms(const NameSet& names, const TermStore& terms) : names_(names), terms_(terms) {}

  bool Find(std::string_view name, Entry* entry) const override {
    const uint32_t kept = names_.Find(name);
    if (kept == 0) return false;
    TermStore::Term term;
    terms_.Read(kept - 1, &term);
    if (term.sound) *entry = EntryOf(term.line, term.fields);
    return term.sound;
  }

 private:
  const NameSet& names_;
  const TermStore& terms_;
};

class Checker {
 public:
  Checker(Source* out, SourceOptions options, TermStore* terms)
      : out_(out), options_(options), terms_(terms) {}

  void Record(const RawRecord& record, bool csv) {
    const int line = record.line;
    if (record.cr && !csv)
      Report(line, "", "retorno de carro (CR) en la línea: use fines de línea LF");
    if (record.cells.size() == 1 && record.cells[0].empty()) {
      Report(line, "", "línea vacía");
      return;
    }
    if (record.bytes > kMaxLineBytes) {
      Report(line, "",
             "línea demasiado larga: " + std::to_string(record.bytes) + " bytes, máximo " +
                 std::to_string(kMaxLineBytes));
      return;
    }
    const size_t expected = kColumns + (out_->has_deleted_column ? 1 : 0);
    if (record.cells.size() != expected) {
      Report(line, "",
             std::to_string(record.cells.size()) + " columnas; se esperaban " +
                 std::to_string(expected));
      return;
    }
    SourceTerm term;
    term.line = line;
    const size_t problems_before = out_->problems.size() + out_->Unlisted();
    for (int i = 0; i < kColumns; ++i) Field(line, i, record.cells[i], &term.fields[i]);
    if (out_->has_deleted_column) {
      const std::string& mark = record.cells[kColumns];
      if (mark == "*") {
        term.deleted = true;
      } else if (!mark.empty()) {
        Report(line, kDeletedColumn, "«" + mark + "» no vale: \"*\" o vacío");
      }
    }
    const uint32_t kept = terms_->Add(term);
    Unique(term, kept);
    if (out_->problems.size() + out_->Unlisted() == problems_before) terms_->MarkSound(kept);
    ++out_->terms;
  }

  // The warnings of the style sheet's rules about the entries that met
  // every other rule, entry by entry.
  void EntryRules() {
    const SoundTerms index(names_, *terms_);
    TermStore::Term term;
    std::vector<Problem> warnings;
    for (uint32_t at = terms_->Begin(); at != terms_->End();) {
      at = terms_->Read(at, &term);
      if (!term.sound) continue;
      EntryWarnings(EntryOf(term.line, term.fields), index, options_.warnings, &warnings);
      for (Problem& p : warnings) out_->Add(std::move(p));
      warnings.clear();
    }
  }

  void Report(int line, std::string field, std::string message, bool warning = false) {
    out_->Add({line, std::move(field), std::move(message), warning});
  }

 private:
  // A rule that the tolerant reading lets pass with a warning.
  void Tolerable(int line, std::string field, std::string message) {
    Report(line, std::move(field), std::move(message), options_.tolerant);
  }

  // Converts one field and applies its rules, going on after a bad character so that one pass
  // reports them all. Invalid UTF-8 stops it at once and leaves `cp437` empty; rejected characters
  // are left out of it.
  void Field(int line, int index, std::string_view utf8, std::string* cp437) {
    const TermColumn& column = kTermColumns[index];
    std::u32string points;
    if (!DecodeUtf8(utf8, &points)) {
      Report(line, column.name, "UTF-8 no válido");
      return;
    }
    for (char32_t cp : points) {
      if (cp < 0x20 || cp == 0x7F) {
        Report(line, column.name, "carácter de control " + CodePointName(cp));
        continue;
      }
      // The byte must give the same character back, or a dump would differ.
      const int byte = voca::UnicodeToCp437(cp);
      if (byte < 0 || voca::Cp437ToUnicode(static_cast<uint8_t>(byte)) != cp) {
        Report(line, column.name,
               "«" + EncodeUtf8(cp) + "» (" + CodePointName(cp) +
                   ") no tiene forma en la página de códigos 437");
      } else {
        *cp437 += static_cast<char>(byte);
      }
    }
    // The width is measured in characters, rejected ones included, not in UTF-8 bytes: `mañana`
    // takes 7 bytes but counts 6.
    const int length = static_cast<int>(points.size());
    if (length > column.width) {
      Report(line, column.name,
             "demasiado largo: " + std::to_string(length) + " caracteres, máximo " +
                 std::to_string(column.width));
    }
    if (!points.empty() && points.back() == U' ') {
      Report(line, column.name, "blanco al final (la tabla no lo guarda): déjelo vacío o quítelo");
    }
    if (column.codes != nullptr && length == 1 && points[0] != U' ' &&
        std::strchr(column.codes, static_cast<int>(points[0])) == nullptr) {
      std::string allowed;
      for (const char* v = column.codes; *v; ++v)
        allowed += std::string(1, *v) + (v[1] ? ", " : "");
      Tolerable(line, column.name,
                "código «" + EncodeUtf8(points[0]) + "» no válido: " + allowed + " o vacío");
    }
    if (index == 0) NameRules(line, points, *cp437);
  }

  // Emptiness and a leading blank are judged on the source's characters, so a NAME whose only
  // character was rejected is not also called empty. Lower case is judged on the converted bytes,
  // and the first such letter ends the search: one report a name.
  void NameRules(int line, const std::u32string& points, const std::string& cp437) {
    if (points.empty()) Tolerable(line, "NAME", "vacío");
    if (!points.empty() && points[0] == U' ') Tolerable(line, "NAME", "empieza con un blanco");
    for (size_t i = 0; i < cp437.size(); ++i) {
      if (IsLowerCp437(static_cast<unsigned char>(cp437[i]))) {
        Tolerable(line, "NAME",
                  "minúsculas («" + voca::Cp437ToUtf8(cp437) +
                      "»): la búsqueda solo encuentra mayúsculas");
        break;
      }
    }
  }

  // `kept`: where the store keeps the term.
  void Unique(const SourceTerm& term, uint32_t kept) {
    const std::string& name = term.fields[0];
    if (name.empty()) return;
    const uint32_t first = names_.Add(name, kept + 1);
    if (first != 0) {
      TermStore::Term earlier;
      terms_->Read(first - 1, &earlier);
      Tolerable(term.line, "NAME",
                "«" + voca::Cp437ToUtf8(name) + "» repetido (ya en la línea " +
                    std::to_string(earlier.line) + ")");
    }
  }

  Source* out_;
  SourceOptions options_;
  TermStore* terms_;
  NameSet names_;  // each NAME with where the store keeps its first term, plus one
};

std::string Joined(const std::vector<std::string>& cells, char delimiter) {
  std::string out;
  for (const std::string& cell : cells)
    out += (out.empty() ? "" : std::string(1, delimiter)) + cell;
  return out;
}

// Checks the header record; false (after the report) when it is not the
// term table's.
bool Header(const RawRecord& header, const Layout& layout, Source* source, Checker* checker) {
  // A copy, so that the message below can still show the header as found after the deletion column
  // has been taken off for the comparison.
  std::vector<std::string> cells = header.cells;
  if (cells.size() == kColumns + 1 && cells.back() == kDeletedColumn) {
    source->has_deleted_column = true;
    cells.pop_back();
  }
  if (Joined(cells, '\t') == SourceHeader()) {
    if (header.cr && !layout.csv) {
      checker->Report(1, "", "retorno de carro (CR) en la línea: use fines de línea LF");
    }
    return true;
  }
  std::string found = Joined(header.cells, layout.delimiter);
  if (found.size() > 60) found = found.substr(0, 60) + "…";
  std::string message = "la cabecera no es «" + SourceHeader() +
                        "» (columnas separadas por tabuladores, o CSV con comas o puntos y "
                        "comas; las comillas de una hoja de cálculo valen), sino «" +
                        found + "»";
  checker->Report(1, "", message);
  return false;
}

}  // namespace

size_t Source::Errors() const {
  size_t n = unlisted_errors;
  for (const Problem& p : problems) n += p.warning ? 0 : 1;
  return n;
}

// All findings less the errors: with 90 errors and 10 warnings listed, 3 and 2 unlisted, Errors()
// is 93 and this gives 105 - 93 = 12.
size_t Source::Warnings() const { return problems.size() + Unlisted() - Errors(); }

void Source::Add(Problem p) {
  if (problems.size() < kMaxProblemsListed) {
    problems.push_back(std::move(p));
  } else {
    ++(p.warning ? unlisted_warnings : unlisted_errors);
  }
}

std::string SourceHeader() {
  std::string header;
  for (const TermColumn& column : kTermColumns) {
    if (!header.empty()) header += '\t';
    header += column.name;
  }
  return header;
}

bool ReadSource(InputFile* in, SourceOptions options, Source* source, TermStore* terms) {
  *source = Source();
  terms->Clear();
  Checker checker(source, options, terms);
  RecordReader reader(in, kMaxLineBytes);
  const auto failed = [&reader] {
    errno = reader.error();
    return false;
  };
  reader.SkipPrefix(kByteOrderMark);
  if (reader.AtEnd()) {
    if (reader.error() != 0) return failed();
    checker.Report(1, "", "el archivo está vacío; falta la cabecera");
    return true;
  }
  const Layout layout = LayoutOf(reader.FirstLine());
  reader.SetLayout(layout.delimiter, layout.quoted);
  RawRecord record;
  if (!reader.Next(&record)) return failed();
  if (!Header(record, layout, source, &checker)) {
    // Nothing more is checked, but the whole source must still be readable.
    return reader.Drain() || failed();
  }
  int last_line = record.line;
  bool last_ended = record.ended;
  while (reader.Next(&record)) {
    checker.Record(record, layout.csv);
    last_line = record.line;
    last_ended = record.ended;
  }
  if (reader.error() != 0) return failed();
  if (!last_ended && !layout.csv) checker.Report(last_line, "", "falta el fin de línea al final");
  checker.EntryRules();
  return true;
}

}  // namespace vocadb
