#include "title/title.h"

namespace voca {

void ASCROLL(Console&, std::string_view, std::string_view, std::string_view, std::string_view,
             std::string_view, std::string_view, std::string_view) {}

}  // namespace voca
