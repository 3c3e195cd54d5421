// The quiz: ten questions on terms picked from the table by a count that the
// user stops with a key.
#pragma once

#include "session.h"

namespace voca {

// JUEGO: copies Z0.XAN to SPK (reporting as JUEGO, line 333), plays ten
// questions and waits for a final key.  Returns with the table on the record
// of the last question asked.
void JUEGO(Session& s);

}  // namespace voca
