// The term record: the fields of one row of the term table and what its codes
// mean, read from the table's current record.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tablestore/status.h"
#include "tablestore/table.h"

namespace voca {

struct TermRecord {
  std::string NAME{}, PURPOSE{}, PURPOSE1{};
  std::string DOS{}, SIG{}, INFO{}, LENG{}, LB{}, LCO{}, LC{}, LD{}, LP{};
};

// Reads every field of the table's current record (blanks on the phantom).
Status ReadTerm(const Table& table, TermRecord* term);

// A code test looks at the field's first character only.
bool CodeIs(const std::string& field, char value);
bool CodeNotBlank(const std::string& field);

// The card's kind label for a SIG code, "" when it has none.
const char* KindLabel(const std::string& sig);

// The category grid's labels, in the order the card tests them: "D.O.S.",
// "Comando interno", "Comando externo", "Comandos de Aplicacion",
// "Lenguajes", "Basic", "Cobol", "C", "Dbase", "Pascal", "Informatica",
// "Hardware", "Software".
constexpr int kCategoryCount = 13;
extern const std::array<const char*, kCategoryCount> kCategoryLabels;

// Whether the record's codes light each category of kCategoryLabels.
std::array<bool, kCategoryCount> CategoryMarks(const TermRecord& term);

// The labels of the categories that the record's codes light, in that order.
std::vector<std::string> LitCategories(const TermRecord& term);

}  // namespace voca
