// The term table's layout: its fields in file order, each with its type, its
// width and, for a code, the values it may hold besides blank.  The reader,
// the dictionary tool, the test fixtures and the fuzz seeds all take the
// fields from here, so that a width changed here changes them all.
#pragma once

#include <array>
#include <vector>

#include "tablestore/dbf_writer.h"

namespace voca {

struct TermField {
  const char* name;
  char type;          // every term field is 'C' (character)
  int width;          // in code page 437 characters
  const char* codes;  // for a code: the values it may hold besides blank; nullptr for a text
};

constexpr int kTermFieldCount = 12;
constexpr std::array<TermField, kTermFieldCount> kTermLayout = {{
    {"NAME", 'C', 18, nullptr},
    {"PURPOSE", 'C', 42, nullptr},
    {"PURPOSE1", 'C', 42, nullptr},
    {"DOS", 'C', 1, "123"},
    {"SIG", 'C', 1, "12345"},
    {"INFO", 'C', 1, "012"},
    {"LENG", 'C', 1, "1"},
    {"LB", 'C', 1, "1"},
    {"LCO", 'C', 1, "1"},
    {"LC", 'C', 1, "1"},
    {"LD", 'C', 1, "1"},
    {"LP", 'C', 1, "1"},
}};

// Where fields stand in kTermLayout.
constexpr int kTermName = 0;
constexpr int kTermPurpose = 1;
constexpr int kTermFirstLanguage = 7;  // LB .. LP

// The layout as the store's field descriptors, in its order, for writing a
// term table.
std::vector<DbfFieldSpec> TermFieldSpecs();

}  // namespace voca
