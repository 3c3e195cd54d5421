// When the browser backend's waits end, on the page's clock in milliseconds.
// A browser can only sleep by timers that end late and cannot sleep for less
// than a few milliseconds, so the waits are laid out on the clock here: short
// pauses are owed and slept together, a sleep ended late is made up in the
// next pause, and retrace waits and tones start after the pauses owed.  Pure:
// the backend asks it and sleeps; the tests give it times.
#pragma once

#include <chrono>

#include "console/pc_clock.h"

namespace voca {

class BrowserPace {
 public:
  // The PC's clocks in the page's milliseconds: a pause's iteration, the
  // display's refresh period, the timer's tick.
  static constexpr double kPauseIterationMs =
      std::chrono::duration<double, std::milli>(kPauseIterationTime).count();
  static constexpr double kRefreshMs = 1000.0 / kRefreshHertz;
  static constexpr double kTickMs = 1000.0 / kTicksPerSecond;
  // Sleeps shorter than this cost more in timer slack than they give back.
  static constexpr double kShortestSleepMs = 4.0;
  // A sleep ended late is made up up to this much; a longer delay (a tab in
  // the background) is let go.
  static constexpr double kMostMadeUpMs = 100.0;

  // `origin_ms`: the clock's zero for the refresh and tick grids.
  explicit BrowserPace(double origin_ms) : origin_ms_(origin_ms), owed_until_ms_(origin_ms) {}

  // A pause of `iterations` asked for at `now_ms`: when it ends.  The caller
  // sleeps until then when SleepWorthIt, and reports the end with Waited.
  double Pause(double now_ms, long iterations);
  static bool SleepWorthIt(double now_ms, double until_ms) {
    return until_ms - now_ms >= kShortestSleepMs;
  }

  // A wait for the retrace asked for at `now_ms`: the refresh it ends on, the
  // first after the pauses owed.
  double NextRefresh(double now_ms) const;

  // A tone of `ticks` (0 sounds as 1) asked for at `now_ms`: it starts on
  // the first clock tick after the pauses owed.
  struct ToneSpan {
    double start_ms;
    double end_ms;
  };
  ToneSpan Tone(double now_ms, double ticks) const;

  // A wait meant to end at `until_ms` ended at `now_ms`.
  void Waited(double until_ms, double now_ms);

  // A key was taken at `now_ms` after waiting for it: nothing is owed.
  void KeyTaken(double now_ms);

 private:
  double OwedUntil(double now_ms) const {
    return owed_until_ms_ > now_ms ? owed_until_ms_ : now_ms;
  }
  // The first point of the grid of `period` after `ms`.
  double NextOnGrid(double ms, double period) const;

  double origin_ms_;
  double owed_until_ms_;     // where the pauses asked for so far end
  double overslept_ms_ = 0;  // how late the last wait ended
};

}  // namespace voca
