#include "web/core/browser_pace.h"

#include <algorithm>
#include <cmath>

namespace voca {

double BrowserPace::NextOnGrid(double ms, double period) const {
  return origin_ms_ + (std::floor((ms - origin_ms_) / period) + 1) * period;
}

// The time the program works between pauses counts as it did on the PC: a
// pause starts when it is asked for, or where the owed ones end, less what
// the last sleep overran.
double BrowserPace::Pause(double now_ms, long iterations) {
  if (iterations <= 0) return OwedUntil(now_ms);
  owed_until_ms_ =
      std::max(owed_until_ms_, now_ms - overslept_ms_) + iterations * kPauseIterationMs;
  overslept_ms_ = 0;
  return owed_until_ms_;
}

double BrowserPace::NextRefresh(double now_ms) const {
  return NextOnGrid(OwedUntil(now_ms), kRefreshMs);
}

BrowserPace::ToneSpan BrowserPace::Tone(double now_ms, double ticks) const {
  const double start = NextOnGrid(OwedUntil(now_ms), kTickMs);
  return {start, start + std::max(ticks, 1.0) * kTickMs};
}

void BrowserPace::Waited(double until_ms, double now_ms) {
  owed_until_ms_ = std::max(owed_until_ms_, until_ms);
  overslept_ms_ = std::clamp(now_ms - until_ms, 0.0, kMostMadeUpMs);
}

void BrowserPace::KeyTaken(double now_ms) {
  owed_until_ms_ = std::max(owed_until_ms_, now_ms);
  overslept_ms_ = 0;
}

}  // namespace voca
