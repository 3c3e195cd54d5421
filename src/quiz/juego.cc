#include "quiz/juego.h"

namespace voca {

void JUEGO(Session& s) { s.con.Clear(); }

}  // namespace voca
