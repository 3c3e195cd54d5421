// The words of Borland's graphics (the BGI): what graphics.h gives Turbo C
// and the unit Graph gives Turbo Pascal.  None of them is standard C, so a
// label that names C alone for one of them says what is not so.
#pragma once

#include <string_view>

namespace vocadb {

// Whether `name`, a term as the dictionary writes it (in capitals), is a
// routine, constant, type or file extension of the BGI.
bool IsBgiWord(std::string_view name);

}  // namespace vocadb
