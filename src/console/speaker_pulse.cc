#include "console/speaker_pulse.h"

#ifdef VOCA_HAVE_PULSE
#include <pulse/simple.h>

#include <cstdlib>
#endif

namespace voca {

#ifdef VOCA_HAVE_PULSE
namespace {

// About 25 ms of sound queued at most, so a tone starts close to its tick.
constexpr int kBufferMillis = 25;

class SimplePulseStream : public PulseStream {
 public:
  explicit SimplePulseStream(pa_simple* stream) : stream_(stream) {}
  ~SimplePulseStream() override { pa_simple_free(stream_); }

  bool Play(const std::vector<int16_t>& samples) override {
    int error = 0;
    if (!samples.empty() &&
        pa_simple_write(stream_, samples.data(), samples.size() * sizeof samples[0], &error) < 0) {
      return false;
    }
    return pa_simple_drain(stream_, &error) >= 0;
  }

 private:
  pa_simple* stream_;
};

}  // namespace

std::unique_ptr<PulseStream> PulseStream::Connect(int rate) {
  // The library logs to stderr, which is the screen; its messages go to the
  // system log instead (the variable is read when the library first logs,
  // and a server that it starts for us inherits it).
  setenv("PULSE_LOG_SYSLOG", "1", 1);
  pa_sample_spec sample{};
  sample.format = PA_SAMPLE_S16NE;
  sample.rate = static_cast<uint32_t>(rate);
  sample.channels = 1;
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(rate / 1000 * kBufferMillis * sizeof(int16_t));
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "voca", PA_STREAM_PLAYBACK, nullptr, "speaker",
                                    &sample, nullptr, &attr, &error);
  if (stream == nullptr) return nullptr;
  return std::make_unique<SimplePulseStream>(stream);
}

#else

std::unique_ptr<PulseStream> PulseStream::Connect(int) { return nullptr; }

#endif

}  // namespace voca
