#include "source.h"

#include <cstring>
#include <map>

#include "console/cp437.h"
#include "entry_rules.h"
#include "records.h"
#include "text.h"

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

class Checker {
 public:
  Checker(Source* out, SourceOptions options) : out_(out), options_(options) {}

  void Record(const RawRecord& record, bool csv) {
    const int line = record.line;
    if (record.cr && !csv)
      Report(line, "", "retorno de carro (CR) en la línea: use fines de línea LF");
    if (record.cells.size() == 1 && record.cells[0].empty()) {
      Report(line, "", "línea vacía");
      return;
    }
    size_t bytes = record.cells.size() - 1;
    for (const std::string& cell : record.cells) bytes += cell.size();
    if (bytes > kMaxLineBytes) {
      Report(line, "",
             "línea demasiado larga: " + std::to_string(bytes) + " bytes, máximo " +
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
    Unique(term);
    if (out_->problems.size() + out_->Unlisted() == problems_before) {
      sound_.push_back(out_->terms.size());
    }
    out_->terms.push_back(std::move(term));
  }

  // The warnings of the style sheet's rules about the entries that met
  // every other rule.
  void EntryRules() {
    std::vector<const SourceTerm*> sound;
    sound.reserve(sound_.size());
    for (size_t i : sound_) sound.push_back(&out_->terms[i]);
    for (Problem& p : EntryWarnings(sound, options_.warnings)) out_->Add(std::move(p));
  }

  void Report(int line, std::string field, std::string message, bool warning = false) {
    out_->Add({line, std::move(field), std::move(message), warning});
  }

 private:
  // A rule that the tolerant reading lets pass with a warning.
  void Tolerable(int line, std::string field, std::string message) {
    Report(line, std::move(field), std::move(message), options_.tolerant);
  }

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

  void Unique(const SourceTerm& term) {
    const std::string& name = term.fields[0];
    if (name.empty()) return;
    auto [it, fresh] = names_.emplace(name, term.line);
    if (!fresh) {
      Tolerable(term.line, "NAME",
                "«" + voca::Cp437ToUtf8(name) + "» repetido (ya en la línea " +
                    std::to_string(it->second) + ")");
    }
  }

  Source* out_;
  SourceOptions options_;
  std::map<std::string, int> names_;
  std::vector<size_t> sound_;  // the terms without problems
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

Source ReadSource(std::string_view bytes, SourceOptions options) {
  Source source;
  Checker checker(&source, options);
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    bytes.remove_prefix(kByteOrderMark.size());
  if (bytes.empty()) {
    checker.Report(1, "", "el archivo está vacío; falta la cabecera");
    return source;
  }
  const Layout layout = LayoutOf(bytes.substr(0, bytes.find('\n')));
  const std::vector<RawRecord> records = SplitRecords(bytes, layout.delimiter, layout.quoted);
  if (!Header(records[0], layout, &source, &checker)) return source;
  for (size_t i = 1; i < records.size(); ++i) checker.Record(records[i], layout.csv);
  if (!records.back().ended && !layout.csv) {
    checker.Report(records.back().line, "", "falta el fin de línea al final");
  }
  checker.EntryRules();
  return source;
}

}  // namespace vocadb
