#include "web/core/browser_pace.h"

#include <gtest/gtest.h>

namespace voca {
namespace {

constexpr double kIt = BrowserPace::kPauseIterationMs;
constexpr double kRefresh = BrowserPace::kRefreshMs;
constexpr double kTick = BrowserPace::kTickMs;

TEST(BrowserPace, ShortPausesAreOwedAndSleptTogether) {
  BrowserPace pace(0);
  double until = pace.Pause(0, 3);
  EXPECT_DOUBLE_EQ(until, 3 * kIt);
  EXPECT_FALSE(BrowserPace::SleepWorthIt(0, until));
  until = pace.Pause(0.2, 5);  // the first one is still owed
  EXPECT_DOUBLE_EQ(until, 8 * kIt);
  until = pace.Pause(0.4, 10);
  EXPECT_DOUBLE_EQ(until, 18 * kIt);
  EXPECT_TRUE(BrowserPace::SleepWorthIt(0.4, until));
}

TEST(BrowserPace, WorkBetweenPausesCounts) {
  BrowserPace pace(0);
  pace.Waited(pace.Pause(0, 100), 30);  // slept on time
  EXPECT_DOUBLE_EQ(pace.Pause(50, 100), 50 + 100 * kIt);
}

TEST(BrowserPace, ALateSleepIsMadeUpInTheNextPause) {
  struct Case {
    double woke_at;  // the sleep was meant to end at 30
    double next_ends;
  };
  for (const Case& c : {Case{30, 60}, Case{34, 60}, Case{129.9, 60}, Case{530, 460}}) {
    BrowserPace pace(0);
    const double until = pace.Pause(0, 100);
    pace.Waited(until, c.woke_at);
    EXPECT_NEAR(pace.Pause(c.woke_at, 100), c.next_ends, 1e-9) << "woke at " << c.woke_at;
  }
}

TEST(BrowserPace, WaitingForAKeyOwesNothing) {
  BrowserPace pace(0);
  pace.Pause(0, 1000);  // owed up to 300, but a key wait came first
  pace.KeyTaken(1000);
  EXPECT_DOUBLE_EQ(pace.Pause(1000, 10), 1000 + 10 * kIt);
}

TEST(BrowserPace, ARetraceWaitComesAfterThePausesOwed) {
  EXPECT_DOUBLE_EQ(BrowserPace(5).NextRefresh(6), 5 + kRefresh) << "on the clock's own grid";
  BrowserPace pace(0);
  EXPECT_DOUBLE_EQ(pace.NextRefresh(kRefresh), 2 * kRefresh) << "on a refresh: the next";
  pace.Pause(kRefresh - 1, 10);  // owed to 2 ms past that refresh
  EXPECT_DOUBLE_EQ(pace.NextRefresh(kRefresh - 1), 2 * kRefresh);
}

TEST(BrowserPace, AToneStartsOnATickAndLastsAtLeastOne) {
  struct Case {
    double now;
    double ticks;
    double start;
    double end;
  };
  for (const Case& c :
       {Case{0, 1, kTick, 2 * kTick}, Case{0, 0, kTick, 2 * kTick},
        Case{10, 2.5, kTick, 3.5 * kTick}, Case{kTick + 1, 1, 2 * kTick, 3 * kTick}}) {
    BrowserPace pace(0);
    const BrowserPace::ToneSpan span = pace.Tone(c.now, c.ticks);
    EXPECT_DOUBLE_EQ(span.start_ms, c.start) << c.now << " " << c.ticks;
    EXPECT_DOUBLE_EQ(span.end_ms, c.end) << c.now << " " << c.ticks;
  }
  BrowserPace pace(0);
  pace.Pause(0, 200);  // owed to 60 ms, past the first tick
  EXPECT_DOUBLE_EQ(pace.Tone(0, 1).start_ms, 2 * kTick);
}

}  // namespace
}  // namespace voca
