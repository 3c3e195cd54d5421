#include "title/title.h"

namespace voca {

void MARLIN(Console& con) {
  con.Clear();
  con.CursorOff();
}

}  // namespace voca
