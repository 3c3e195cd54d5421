// The PC speaker on today's machines: a square wave of a frequency, for a
// number of ticks of the 18.2 Hz clock, played through the sound server when
// one is there, else by the terminal's bell.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "console/pc_clock.h"

namespace voca {

// The samples of a square wave of `hertz` lasting `ticks` (0 counts as 1) at
// `rate` samples per second, amplitude +-`amplitude`; silence below
// kLowestToneHertz.
std::vector<int16_t> SquareWave(double hertz, double ticks, int rate, int16_t amplitude);

// The first tick of the 18.2 Hz clock strictly after `now`.
std::chrono::steady_clock::time_point NextTick(std::chrono::steady_clock::time_point now);

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts at the next clock tick, blocks while it sounds.
  virtual void Tone(double hertz, double ticks) = 0;
};

// How the speaker lets time pass until a moment: the terminal backend reads
// the keyboard meanwhile, so that keys keep the times they were typed at.
using WaitUntil = std::function<void(std::chrono::steady_clock::time_point)>;

// The best speaker this machine offers: the sound server, the Linux console's
// bell pitch, the terminal bell, or silence.  `tty_fd` is the terminal's
// output, used for the bell forms.  Every wait of a tone goes through `wait`
// (a plain sleep when empty), in pieces of a few milliseconds at most.
// Never writes to stderr.
std::unique_ptr<Speaker> OpenSpeaker(int tty_fd, WaitUntil wait = {});

}  // namespace voca
