// File descriptors at the lowest layer, shared by the store and the console:
// whole writes.
#pragma once

#include <string_view>

namespace voca {

// Writes all of `bytes` at the descriptor's position, retrying after signals
// and short writes.  False on a write error, errno set (EIO when the
// descriptor takes no byte).  Safe in a signal handler.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace voca
