// The main screen's two drawings, apart from its menu loop.
#pragma once

#include "console/console.h"
#include "termtable/term_record.h"

namespace voca {

// The fixed layout: command box, logo, BANNER, the frames and the category
// grid's labels, in the order that makes the overlaps come out right.
void DrawLayout(Console& con);

// The card of one term: name, definition, first letter and its code, kind
// label and category marks.  Leaves "W+/N,N/W,G,B,N/W" in effect.
void DrawCard(Console& con, const TermRecord& term);

}  // namespace voca
