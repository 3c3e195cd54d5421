// The speaker: tones on the 18.2 Hz clock, through the sound server when
// there is one, else through the terminal's bell.
#include "sound/speaker.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "posix/fd.h"
#include "sound/speaker_pulse.h"

namespace voca {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSampleRate = 48000;
constexpr int16_t kAmplitude = 6000;  // a square wave is loud; keep it modest
// Pieces of 10 ms, each written 20 ms before it sounds: within the stream's
// buffer, so a write seldom waits and never long.
constexpr size_t kPieceSamples = kSampleRate / 100;
constexpr std::chrono::milliseconds kWriteAhead{20};

// A tone lasts at least one tick.
double Ticks(double ticks) { return std::max(ticks, 1.0); }

Clock::duration TicksToDuration(double ticks) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(Ticks(ticks) / kTicksPerSecond));
}

// How the terminal on tty_fd can sound.
enum class Bell {
  kNone,        // no terminal
  kPlain,       // BEL only
  kLinuxPitch,  // the Linux console: pitch and length escapes, then BEL
};

Bell BellOf(int tty_fd) {
  if (tty_fd < 0) return Bell::kNone;
  const char* term = std::getenv("TERM");
  // Inside tmux or screen TERM may still say linux, but the escapes would
  // not reach the console.
  bool multiplexed = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr;
  if (term != nullptr && std::string_view(term) == "linux" && !multiplexed) {
    return Bell::kLinuxPitch;
  }
  return Bell::kPlain;
}

class SystemSpeaker : public Speaker {
 public:
  SystemSpeaker(int tty_fd, Bell bell, WaitUntil wait)
      : tty_fd_(tty_fd), bell_(bell), wait_(std::move(wait)) {}

  void Tone(double hertz, double ticks) override {
    const Clock::time_point start = NextTick(Clock::now());
    wait_(start);
    const Clock::time_point end = start + TicksToDuration(ticks);
    if (hertz >= kLowestToneHertz && !PlayOnServer(hertz, ticks, start)) Ring(hertz, ticks, end);
    wait_(end);
  }

 private:
  // Connects on the first tone only; a server that fails is not asked again.
  // The samples go in pieces, each a little before it sounds, so that no
  // write waits long for the stream's buffer.
  bool PlayOnServer(double hertz, double ticks, Clock::time_point start) {
    if (!server_tried_) {
      server_tried_ = true;
      server_ = PulseStream::Connect(kSampleRate);
    }
    if (server_ == nullptr) return false;
    const std::vector<int16_t> samples = SquareWave(hertz, ticks, kSampleRate, kAmplitude);
    for (size_t at = 0; at < samples.size(); at += kPieceSamples) {
      const auto sounds =
          start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(static_cast<double>(at) / kSampleRate));
      wait_(sounds - kWriteAhead);
      const auto last = std::min(samples.size(), at + kPieceSamples);
      if (!server_->Write(std::vector<int16_t>(samples.begin() + static_cast<long>(at),
                                               samples.begin() + static_cast<long>(last)))) {
        server_.reset();
        return false;
      }
    }
    return true;
  }

  // The bell is a nicety: a terminal that refuses it stays quiet.
  void Ring(double hertz, double ticks, Clock::time_point end) {
    switch (bell_) {
      case Bell::kNone:
        return;
      case Bell::kPlain:
        WriteAll(tty_fd_, "\a");
        return;
      case Bell::kLinuxPitch: {
        char escapes[64];
        long millis = std::lround(Ticks(ticks) * 1000 / kTicksPerSecond);
        std::snprintf(escapes, sizeof escapes, "\x1b[10;%ld]\x1b[11;%ld]\a", std::lround(hertz),
                      millis);
        WriteAll(tty_fd_, escapes);
        // Sound for the whole tone, then give the console its usual bell back.
        wait_(end);
        WriteAll(tty_fd_, "\x1b[10]\x1b[11]");
        return;
      }
    }
  }

  int tty_fd_;
  Bell bell_;
  WaitUntil wait_;
  bool server_tried_ = false;
  std::unique_ptr<PulseStream> server_;
};

}  // namespace

std::vector<int16_t> SquareWave(double hertz, double ticks, int rate, int16_t amplitude) {
  const auto count = static_cast<size_t>(std::lround(Ticks(ticks) * rate / kTicksPerSecond));
  std::vector<int16_t> samples(count, 0);
  if (hertz < kLowestToneHertz) return samples;
  for (size_t i = 0; i < count; ++i) {
    double phase = std::fmod(static_cast<double>(i) * hertz / rate, 1.0);
    samples[i] = phase < 0.5 ? amplitude : static_cast<int16_t>(-amplitude);
  }
  return samples;
}

std::chrono::steady_clock::time_point NextTick(std::chrono::steady_clock::time_point now) {
  // Tick k falls at k * 10^10 / 182 ns; whole multiples of 10^10 ns hold 182
  // ticks exactly, so splitting there keeps the products in range.
  constexpr int64_t kSpan = 10'000'000'000;  // ns
  constexpr int64_t kTicksPerSpan = kTicksPerTenSeconds;
  const int64_t ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  assert(ns >= 0);
  const int64_t spans = ns / kSpan;
  const int64_t tick_in_span = (ns % kSpan) * kTicksPerSpan / kSpan + 1;  // the next one
  // Rounded up, so that the tick's own time point lies in that tick.
  const int64_t next = spans * kSpan + (tick_in_span * kSpan + kTicksPerSpan - 1) / kTicksPerSpan;
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(next)));
}

std::unique_ptr<Speaker> OpenSpeaker(int tty_fd, WaitUntil wait) {
  if (!wait) wait = [](Clock::time_point until) { std::this_thread::sleep_until(until); };
  return std::make_unique<SystemSpeaker>(tty_fd, BellOf(tty_fd), std::move(wait));
}

}  // namespace voca
