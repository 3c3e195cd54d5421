#include "pages/pages.h"

namespace voca {

void HelpSheets(Session& s) { s.con.Clear(); }

}  // namespace voca
