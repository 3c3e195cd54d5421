/*
 * Copies the current table row into a TermRecord and turns its one-character codes into card
 * labels. ReadTerm fills the record, CategoryMarks tests its codes, and LitCategories pairs the
 * marks with kCategoryLabels by index, so marks and labels must keep the same order.
 */
#include "termtable/term_record.h"

#include "termtable/term_layout.h"

namespace voca {
namespace {

constexpr char kBlank = ' ';

}  // namespace

Status ReadTerm(const Table& table, TermRecord* term) {
  // The record's members in the order of kTermLayout.
  static constexpr std::array<std::string TermRecord::*, kTermFieldCount> kMembers = {
      &TermRecord::NAME, &TermRecord::PURPOSE, &TermRecord::PURPOSE1, &TermRecord::DOS,
      &TermRecord::SIG,  &TermRecord::INFO,    &TermRecord::LENG,     &TermRecord::LB,
      &TermRecord::LCO,  &TermRecord::LC,      &TermRecord::LD,       &TermRecord::LP,
  };
  // Index i picks both the field name and its destination, so kMembers must follow kTermLayout.
  // After a failure the members already read keep their new values.
  for (int i = 0; i < kTermFieldCount; ++i) {
    Status status = table.Field(kTermLayout[i].name, &(term->*kMembers[i]));
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

bool CodeIs(const std::string& field, char value) { return !field.empty() && field[0] == value; }

// The digit 0 counts as a value, so INFO "0" still lights "Informatica" beside "Hardware".
bool CodeNotBlank(const std::string& field) { return !field.empty() && field[0] != kBlank; }

const char* KindLabel(const std::string& sig) {
  if (sig.empty()) return "";
  switch (sig[0]) {
    case '1':
      return "(Abreviatura)";
    case '2':
      return "(Sigla)";
    case '3':
      return "(Simbolo)";
    case '4':
      return "(Meta-Sarta)";
    case '5':
      return "(Tecla)";
    default:
      return "";
  }
}

const std::array<const char*, kCategoryCount> kCategoryLabels = {
    "D.O.S.",    "Comando interno", "Comando externo", "Comandos de Aplicacion",
    "Lenguajes", "Basic",           "Cobol",           "C",
    "Dbase",     "Pascal",          "Informatica",     "Hardware",
    "Software",
};

// One code can light several categories: DOS "2" gives "D.O.S." and "Comando interno"; INFO "1"
// gives "Comandos de Aplicacion", "Informatica" and "Software".
std::array<bool, kCategoryCount> CategoryMarks(const TermRecord& t) {
  return {
      CodeNotBlank(t.DOS),  CodeIs(t.DOS, '2'),  CodeIs(t.DOS, '3'),
      CodeIs(t.INFO, '1'),  // application commands are lit with software
      CodeIs(t.LENG, '1'),  CodeIs(t.LB, '1'),   CodeIs(t.LCO, '1'),
      CodeIs(t.LC, '1'),    CodeIs(t.LD, '1'),   CodeIs(t.LP, '1'),
      CodeNotBlank(t.INFO), CodeIs(t.INFO, '0'), CodeIs(t.INFO, '1'),
  };
}

std::vector<std::string> LitCategories(const TermRecord& term) {
  const auto marks = CategoryMarks(term);
  std::vector<std::string> labels;
  for (int i = 0; i < kCategoryCount; ++i) {
    if (marks[i]) labels.push_back(kCategoryLabels[i]);
  }
  return labels;
}

}  // namespace voca
