// What a spreadsheet does to a source it opens with its own guesses about
// the cells, told for what it is: a term such as "==" taken for a formula
// leaves the formula's error ("Err:520", "#NAME?"); "(1981)" becomes the
// negative number -1981, ".386" becomes 0.386 and "01" loses its zero.
#pragma once

#include <string>
#include <vector>

#include "source.h"

namespace vocadb {

class TermStore;

// The cells of the source's terms that show such damage, one problem each
// with what the cell must have been; a changed number is only a warning
// with `tolerant`, a formula's error always a problem.
std::vector<Problem> SpreadsheetDamage(const TermStore& terms, bool tolerant);

// Puts the damage of the terms of `source` among its problems in line
// order, in place of what the other rules said of the same cells (a
// formula's error is not "lower case"); gives how many cells it found.
size_t ExplainSpreadsheetDamage(const TermStore& terms, Source* source, bool tolerant);

// The way out, for the end of the report: the README's import steps.
std::string SpreadsheetFix(size_t cells);

}  // namespace vocadb
