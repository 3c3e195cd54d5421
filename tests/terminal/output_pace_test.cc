// Frames paced by the terminal's answers: what may go when, what a frame is
// asked, and how many bytes a frame holds on a slow line.
#include "terminal/output_pace.h"

#include <gtest/gtest.h>

#include <limits>

namespace voca {
namespace {

using std::chrono::milliseconds;

const PaceTime t0{std::chrono::seconds(100)};
constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

TEST(OutputPace, NextFrameWaitsForTheAnswerToTheLast) {
  OutputPace pace;
  EXPECT_TRUE(pace.MayWrite(t0));
  EXPECT_TRUE(pace.Asks());
  pace.Wrote(100, true, t0);
  EXPECT_FALSE(pace.MayWrite(t0 + milliseconds(10)));
  EXPECT_EQ(pace.Deadline(), t0 + kAnswerPatience + kAnswerPerByte * 100);
  pace.Answered(1, t0 + milliseconds(20));
  EXPECT_TRUE(pace.MayWrite(t0 + milliseconds(20)));
  EXPECT_EQ(pace.Deadline(), PaceTime::max());
  EXPECT_TRUE(pace.Asks());
}

// A terminal that never answers is waited for once, then not asked again.
TEST(OutputPace, TerminalThatNeverAnswersIsNotWaitedFor) {
  OutputPace pace;
  pace.Wrote(100, true, t0);
  const PaceTime due = pace.Deadline();
  EXPECT_FALSE(pace.MayWrite(due - milliseconds(1)));
  EXPECT_TRUE(pace.MayWrite(due));
  EXPECT_FALSE(pace.Asks());
  EXPECT_EQ(pace.Unanswered(), 0);
  pace.Wrote(5000, false, due);
  EXPECT_TRUE(pace.MayWrite(due));
  // An answer that comes after all turns the pacing on again.
  pace.Answered(1, due + milliseconds(100));
  EXPECT_TRUE(pace.Asks());
}

// One that has answered and then misses an answer is still asked; the frame
// held for it goes when the patience runs out.
TEST(OutputPace, LostAnswerCostsOnlyThePatience) {
  OutputPace pace;
  pace.Wrote(100, true, t0);
  pace.Answered(1, t0 + milliseconds(1));
  pace.Wrote(200, true, t0 + milliseconds(10));
  const PaceTime due = pace.Deadline();
  EXPECT_EQ(due, t0 + milliseconds(10) + kAnswerPatience + kAnswerPerByte * 200);
  EXPECT_FALSE(pace.MayWrite(due - milliseconds(1)));
  EXPECT_TRUE(pace.MayWrite(due));
  EXPECT_TRUE(pace.Asks());
}

// The answers of a slow line come later the more bytes went before them:
// a frame then holds what the line carries in about a quarter of a second.
// Answers that come as soon as asked, or late by the link's delay alone,
// set no limit.
TEST(OutputPace, BudgetFollowsTheLinesRate) {
  const struct {
    const char* name;
    milliseconds delay;   // the link's own, both ways
    double bytes_per_ms;  // 0: as fast as it comes
    size_t budget;
  } cases[] = {
      {"Local", milliseconds(0), 0, kUnlimited},
      {"FarButFast", milliseconds(150), 0, kUnlimited},
      {"At9600Baud", milliseconds(2), 0.96, kMinFrameBudget},
      {"At115200Baud", milliseconds(2), 11.52, 2880},
  };
  for (const auto& c : cases) {
    OutputPace pace;
    PaceTime now = t0;
    for (size_t bytes : {40u, 2000u, 400u, 1200u}) {
      pace.Wrote(bytes, true, now);
      const double carried = c.bytes_per_ms > 0 ? static_cast<double>(bytes) / c.bytes_per_ms : 0;
      now += c.delay + std::chrono::duration_cast<PaceTime::duration>(
                           std::chrono::duration<double, std::milli>(carried));
      pace.Answered(1, now);
    }
    const size_t budget = pace.Budget();
    if (c.budget == kUnlimited) {
      EXPECT_EQ(budget, kUnlimited) << c.name;
    } else {
      // The quickest answer, to the smallest frame, still carried its bytes.
      EXPECT_NEAR(static_cast<double>(budget), static_cast<double>(c.budget),
                  static_cast<double>(c.budget) * 0.05)
          << c.name;
    }
  }
}

}  // namespace
}  // namespace voca
