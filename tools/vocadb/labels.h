// The kind and category labels as the tool writes them: the card's words in
// written Spanish ("Símbolo", "Informática", "Comandos de Aplicación").  The
// screens keep the PC's labels without accents; the tool's card, its search
// results and its exports say them one way, this one.
#pragma once

#include <string>
#include <vector>

#include "termtable/term_record.h"

namespace vocadb {

// The kind of term, without brackets ("Sigla", "Símbolo"); "" for none.
std::string KindName(const voca::TermRecord& term);

// The categories the card marks, in its order.
std::vector<std::string> CategoryNames(const voca::TermRecord& term);

// The categories as one line: "Informática, Hardware", or "" for none.
std::string CategoryList(const voca::TermRecord& term);

}  // namespace vocadb
