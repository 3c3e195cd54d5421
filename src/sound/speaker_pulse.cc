// The sound server's "simple" client API, reached through dlopen.  The few
// declarations below are the library's stable C interface (its soname has
// kept major version 0 since it appeared): the sample and buffer
// descriptions and four functions.
#include "sound/speaker_pulse.h"

#include <dlfcn.h>

#include <bit>
#include <cstdlib>

namespace voca {
namespace {

// pa_sample_spec: sample format (an enum, passed as int), rate, channels.
struct SampleSpec {
  int format;
  uint32_t rate;
  uint8_t channels;
};

// pa_buffer_attr: five byte counts; (uint32_t)-1 leaves one to the server.
struct BufferAttr {
  uint32_t maxlength, tlength, prebuf, minreq, fragsize;
};

constexpr int kSampleS16LE = 3;     // PA_SAMPLE_S16LE
constexpr int kSampleS16BE = 4;     // PA_SAMPLE_S16BE
constexpr int kStreamPlayback = 1;  // PA_STREAM_PLAYBACK
constexpr uint32_t kServerChooses = static_cast<uint32_t>(-1);

// About 25 ms of sound queued at most, so a tone starts close to its tick.
constexpr int kBufferMillis = 25;

struct Api {
  void* (*simple_new)(const char* server, const char* name, int direction, const char* device,
                      const char* stream_name, const SampleSpec* sample, const void* channel_map,
                      const BufferAttr* attr, int* error);
  int (*simple_write)(void* stream, const void* data, size_t bytes, int* error);
  void (*simple_free)(void* stream);
};

// Fills `api` from the library behind `handle`; false when a symbol is missing.
bool Bind(void* handle, Api* api) {
  auto find = [handle](const char* name) { return dlsym(handle, name); };
  void* simple_new = find("pa_simple_new");
  void* simple_write = find("pa_simple_write");
  void* simple_free = find("pa_simple_free");
  if (!simple_new || !simple_write || !simple_free) return false;
  api->simple_new = reinterpret_cast<decltype(api->simple_new)>(simple_new);
  api->simple_write = reinterpret_cast<decltype(api->simple_write)>(simple_write);
  api->simple_free = reinterpret_cast<decltype(api->simple_free)>(simple_free);
  return true;
}

class SimplePulseStream : public PulseStream {
 public:
  SimplePulseStream(void* library, Api api, void* stream)
      : library_(library), api_(api), stream_(stream) {}
  ~SimplePulseStream() override {
    api_.simple_free(stream_);
    dlclose(library_);
  }

  bool Write(const std::vector<int16_t>& samples) override {
    int error = 0;
    return samples.empty() || api_.simple_write(stream_, samples.data(),
                                                samples.size() * sizeof samples[0], &error) >= 0;
  }

 private:
  void* library_;
  Api api_;
  void* stream_;
};

}  // namespace

std::unique_ptr<PulseStream> PulseStream::Connect(int rate, const char* library) {
  // dlopen reports through dlerror, never on stderr.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  Api api{};
  if (!Bind(handle, &api)) {
    dlclose(handle);
    return nullptr;
  }
  // The library logs to stderr, which is the screen; its messages go to the
  // system log instead (the variable is read when the library first logs,
  // and a server that it starts for us inherits it).
  setenv("PULSE_LOG_SYSLOG", "1", 1);
  SampleSpec sample{};
  sample.format = std::endian::native == std::endian::big ? kSampleS16BE : kSampleS16LE;
  sample.rate = static_cast<uint32_t>(rate);
  sample.channels = 1;
  BufferAttr attr{kServerChooses,
                  static_cast<uint32_t>(rate / 1000 * kBufferMillis * sizeof(int16_t)),
                  kServerChooses, kServerChooses, kServerChooses};
  int error = 0;
  void* stream = api.simple_new(nullptr, "voca", kStreamPlayback, nullptr, "speaker", &sample,
                                nullptr, &attr, &error);
  if (stream == nullptr) {
    dlclose(handle);
    return nullptr;
  }
  return std::make_unique<SimplePulseStream>(handle, api, stream);
}

}  // namespace voca
