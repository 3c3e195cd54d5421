/*
 * Builds the table writer's field list from kTermLayout; a width above 255 would wrap in the cast.
 */
#include "termtable/term_layout.h"

namespace voca {

std::vector<DbfFieldSpec> TermFieldSpecs() {
  std::vector<DbfFieldSpec> fields;
  for (const TermField& field : kTermLayout) {
    fields.push_back({field.name, field.type, static_cast<uint8_t>(field.width), 0});
  }
  return fields;
}

}  // namespace voca
