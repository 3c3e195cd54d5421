#include "pages/pages.h"

namespace voca {

void AboutPages(Session& s) { s.con.Clear(); }

}  // namespace voca
