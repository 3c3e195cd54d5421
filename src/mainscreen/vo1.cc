#include "mainscreen/vo1.h"

namespace voca {

void VO1(Session& s) { s.con.EndProgram(0); }

}  // namespace voca
