// A playback stream on the user's sound server (PulseAudio, or PipeWire
// serving the same "simple" API), for the speaker.  The server's client
// library is loaded when the first tone sounds, so the program needs it
// neither to build nor to run: without it Connect fails and the speaker falls
// back to the terminal's bell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace voca {

// The client library's name as the system's loader finds it.
inline constexpr const char* kPulseSimpleLibrary = "libpulse-simple.so.0";

class PulseStream {
 public:
  virtual ~PulseStream() = default;

  // Loads `library` and connects to the user's sound server with a mono
  // 16-bit stream of `rate` samples per second and a short buffer; null when
  // the library or the server is missing.  Neither the loader nor the
  // library writes to stderr, which is the screen.
  static std::unique_ptr<PulseStream> Connect(int rate, const char* library = kPulseSimpleLibrary);

  // Queues the samples to sound after those queued before; waits only while
  // the stream's short buffer is full.  False when the stream failed (the
  // server went away), after which it is of no more use.
  virtual bool Write(const std::vector<int16_t>& samples) = 0;
};

}  // namespace voca
