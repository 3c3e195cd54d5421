// A playback stream on the PulseAudio sound server, for the speaker.  Built
// only when the library was found; otherwise Connect always fails.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace voca {

class PulseStream {
 public:
  virtual ~PulseStream() = default;

  // Connects to the user's sound server with a mono 16-bit stream of `rate`
  // samples per second and a short buffer; null when there is no server (or
  // no library).  The library's own messages never reach stderr.
  static std::unique_ptr<PulseStream> Connect(int rate);

  // Plays the samples and returns once they have sounded; false when the
  // stream failed (the server went away), after which it is of no more use.
  virtual bool Play(const std::vector<int16_t>& samples) = 0;
};

}  // namespace voca
