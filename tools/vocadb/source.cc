#include "source.h"

#include <cstring>
#include <map>

#include "console/cp437.h"
#include "text.h"

namespace vocadb {
namespace {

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

class Checker {
 public:
  explicit Checker(Source* out) : out_(out) {}

  void Line(int line, std::string_view text) {
    if (text.find('\r') != std::string_view::npos) {
      Report(line, "", "retorno de carro (CR) en la línea: use fines de línea LF");
      text = text.substr(0, text.find('\r'));
    }
    if (text.empty()) {
      Report(line, "", "línea vacía");
      return;
    }
    if (text.size() > kMaxLineBytes) {
      Report(line, "", "línea demasiado larga: " + std::to_string(text.size()) + " bytes, máximo " +
                           std::to_string(kMaxLineBytes));
      return;
    }
    std::vector<std::string_view> cells;
    for (size_t start = 0;;) {
      const size_t tab = text.find('\t', start);
      cells.push_back(text.substr(start, tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (cells.size() != kColumns) {
      Report(line, "", std::to_string(cells.size()) + " columnas; se esperaban " +
                           std::to_string(kColumns));
      return;
    }
    SourceTerm term;
    term.line = line;
    for (int i = 0; i < kColumns; ++i) Field(line, i, cells[i], &term.fields[i]);
    Unique(term);
    out_->terms.push_back(std::move(term));
  }

  void Report(int line, std::string field, std::string message) {
    if (out_->problems.size() < kMaxProblemsListed) {
      out_->problems.push_back({line, std::move(field), std::move(message)});
    } else {
      ++out_->unlisted_problems;
    }
  }

 private:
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
      Report(line, column.name, "demasiado largo: " + std::to_string(length) +
                                    " caracteres, máximo " + std::to_string(column.width));
    }
    if (!points.empty() && points.back() == U' ') {
      Report(line, column.name, "blanco al final (la tabla no lo guarda): déjelo vacío o quítelo");
    }
    if (column.values != nullptr && length == 1 && points[0] != U' ' &&
        std::strchr(column.values, static_cast<int>(points[0])) == nullptr) {
      std::string allowed;
      for (const char* v = column.values; *v; ++v) allowed += std::string(1, *v) + (v[1] ? ", " : "");
      Report(line, column.name,
             "código «" + EncodeUtf8(points[0]) + "» no válido: " + allowed + " o vacío");
    }
    if (index == 0) NameRules(line, points, *cp437);
  }

  void NameRules(int line, const std::u32string& points, const std::string& cp437) {
    if (points.empty()) Report(line, "NAME", "vacío");
    if (!points.empty() && points[0] == U' ') Report(line, "NAME", "empieza con un blanco");
    for (size_t i = 0; i < cp437.size(); ++i) {
      if (IsLowerCp437(static_cast<unsigned char>(cp437[i]))) {
        Report(line, "NAME", "minúsculas («" + voca::Cp437ToUtf8(cp437) +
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
      Report(term.line, "NAME", "«" + voca::Cp437ToUtf8(name) + "» repetido (ya en la línea " +
                                    std::to_string(it->second) + ")");
    }
  }

  Source* out_;
  std::map<std::string, int> names_;
};

}  // namespace

std::string SourceHeader() {
  std::string header;
  for (const TermColumn& column : kTermColumns) {
    if (!header.empty()) header += '\t';
    header += column.name;
  }
  return header;
}

Source ReadSource(std::string_view bytes) {
  Source source;
  Checker checker(&source);
  if (bytes.empty()) {
    checker.Report(1, "", "el archivo está vacío; falta la cabecera");
    return source;
  }
  int line = 0;
  for (size_t start = 0; start < bytes.size();) {
    ++line;
    const size_t end = bytes.find('\n', start);
    std::string_view text = bytes.substr(start, end - start);
    if (end == std::string_view::npos) checker.Report(line, "", "falta el fin de línea al final");
    if (line == 1) {
      if (text.substr(0, text.find('\r')) != SourceHeader()) {
        checker.Report(1, "", "la cabecera no es «" + SourceHeader() +
                                  "» (columnas separadas por tabuladores)");
        return source;
      }
      if (text.find('\r') != std::string_view::npos) {
        checker.Report(1, "", "retorno de carro (CR) en la línea: use fines de línea LF");
      }
    } else {
      checker.Line(line, text);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return source;
}

}  // namespace vocadb
