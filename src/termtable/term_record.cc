#include "termtable/term_record.h"

namespace voca {
namespace {

constexpr char kBlank = ' ';

}  // namespace

Status ReadTerm(const Table& table, TermRecord* term) {
  struct Slot {
    const char* name;
    std::string TermRecord::*field;
  };
  static constexpr Slot kSlots[] = {
      {"NAME", &TermRecord::NAME}, {"PURPOSE", &TermRecord::PURPOSE},
      {"PURPOSE1", &TermRecord::PURPOSE1}, {"DOS", &TermRecord::DOS},
      {"SIG", &TermRecord::SIG},   {"INFO", &TermRecord::INFO},
      {"LENG", &TermRecord::LENG}, {"LB", &TermRecord::LB},
      {"LCO", &TermRecord::LCO},   {"LC", &TermRecord::LC},
      {"LD", &TermRecord::LD},     {"LP", &TermRecord::LP},
  };
  for (const Slot& slot : kSlots) {
    Status status = table.Field(slot.name, &(term->*slot.field));
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

bool CodeIs(const std::string& field, char value) { return !field.empty() && field[0] == value; }

bool CodeNotBlank(const std::string& field) { return !field.empty() && field[0] != kBlank; }

const char* KindLabel(const std::string& sig) {
  if (sig.empty()) return "";
  switch (sig[0]) {
    case '1': return "(Abreviatura)";
    case '2': return "(Sigla)";
    case '3': return "(Simbolo)";
    case '4': return "(Meta-Sarta)";
    case '5': return "(Tecla)";
    default: return "";
  }
}

std::vector<std::string> LitCategories(const TermRecord& t) {
  const struct {
    const char* label;
    bool lit;
  } grid[] = {
      {"D.O.S.", CodeNotBlank(t.DOS)},
      {"Comando interno", CodeIs(t.DOS, '2')},
      {"Comando externo", CodeIs(t.DOS, '3')},
      {"Comandos de Aplicacion", CodeIs(t.INFO, '1')},
      {"Lenguajes", CodeIs(t.LENG, '1')},
      {"Basic", CodeIs(t.LB, '1')},
      {"Cobol", CodeIs(t.LCO, '1')},
      {"C", CodeIs(t.LC, '1')},
      {"Dbase", CodeIs(t.LD, '1')},
      {"Pascal", CodeIs(t.LP, '1')},
      {"Informatica", CodeNotBlank(t.INFO)},
      {"Hardware", CodeIs(t.INFO, '0')},
      {"Software", CodeIs(t.INFO, '1')},
  };
  std::vector<std::string> labels;
  for (const auto& cell : grid) {
    if (cell.lit) labels.push_back(cell.label);
  }
  return labels;
}

std::string UpperAZ(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace voca
