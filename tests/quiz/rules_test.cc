// The quiz's rules: where the pick count stops, the kind hint, the verdict.
#include "quiz/rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace voca {
namespace {

using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(PickCount, StopsWhereOnePollPerMicrosecondWouldHave) {
  const struct {
    nanoseconds waited;
    uint32_t lastrec;
    uint32_t want;
  } cases[] = {
      {nanoseconds(0), 8, 1},    // a key already waiting
      {nanoseconds(999), 8, 1},  // within the first poll
      {microseconds(1), 8, 2},
      {microseconds(7) + nanoseconds(999), 8, 8},
      {microseconds(8), 8, 1},  // the next pass
      {microseconds(8 * 1000 + 3), 8, 4},
      {nanoseconds(-5), 8, 1},  // a clock that went back counts as no wait
      {hours(5), 1, 1},
      {milliseconds(1000), 1'000'000, 1},
      {milliseconds(1500), 1'000'000, 500'001},
      {hours(24 * 365), 1'000'003,
       1 + static_cast<uint32_t>((24ull * 365 * 3600 * 1'000'000) % 1'000'003)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PickCount(c.waited, c.lastrec), c.want)
        << c.waited.count() << " ns over " << c.lastrec;
  }
}

TEST(PickCount, AMillionRecordsAreCoveredOncePerPass) {
  constexpr uint32_t kRecords = 1'000'000;
  std::vector<int> asked(kRecords + 1, 0);
  // Waits spread over one pass, each off the step by a different fraction.
  for (uint32_t step = 0; step < kRecords; ++step) {
    uint32_t f = PickCount(microseconds(step) + nanoseconds(step % 1000), kRecords);
    ASSERT_GE(f, 1u);
    ASSERT_LE(f, kRecords);
    ++asked[f];
  }
  for (uint32_t f = 1; f <= kRecords; ++f) ASSERT_EQ(asked[f], 1) << "record " << f;
}

TEST(KindHint, FirstCharacterOfSigChoosesTheText) {
  const struct {
    const char* sig;
    const char* name;
    const char* want;
  } cases[] = {
      {"1", "KB    ", "Es una Abreviatura, que comienza con:K"},
      {"2", "CPU   ", "Es una Sigla, que comienza con:C"},
      {"3", "*     ", "Es una Simbolo"},
      {"4", "$G    ", "Es una Meta-Sarta del PROMPT"},
      {"5", "ENTER ", "Es una Tecla, que comienza con:E"},
      {" ", "DIR   ", "Es un Termino, que comienza con:D"},
      {"9", "XYZ   ", ""},
      {"A", "XYZ   ", ""},
      {"21", "CPU   ", "Es una Sigla, que comienza con:C"},  // only the first character counts
      {" ", " DIR  ", "Es un Termino, que comienza con: "},  // the letter as stored, untrimmed
      {"1",
       "\xA5"
       "ANDU ",
       "Es una Abreviatura, que comienza con:\xA5"},
  };
  for (const auto& c : cases) EXPECT_EQ(KindHint(c.sig, c.name), c.want) << "SIG " << c.sig;
}

TEST(Judge, FirstMatchWins) {
  const struct {
    const char* ca;
    const char* pal;
    Outcome want;
  } cases[] = {
      {"               ", "DIR               ", Outcome::kEmpty},
      {"               ", "                  ", Outcome::kEmpty},  // the phantom's blanks
      {"dir            ", "DIR               ", Outcome::kRight},
      {"DIR            ", "DIR               ", Outcome::kRight},
      {" dir           ", "DIR               ", Outcome::kWrong},
      {"di             ", "DIR               ", Outcome::kWrong},
      // Only the first 15 characters of a wider NAME count.
      {"microcomputador", "MICROCOMPUTADORA  ", Outcome::kRight},
      // A NAME narrower than the answer is never right.
      {"dir            ", "DIR          ", Outcome::kWrong},
      // Stored in lower case: the upper-cased answer cannot match.
      {"dir            ", "dir               ", Outcome::kWrong},
      // Accented letters are left as typed: right only when typed as stored.
      {"a\xA4o            ", "A\xA4O               ", Outcome::kRight},
      {"a\xA4o            ", "A\xA5O               ", Outcome::kWrong},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(std::string(c.ca).size(), 15u) << "'" << c.ca << "'";  // as the field gives it
    EXPECT_EQ(Judge(c.ca, c.pal), c.want) << "'" << c.ca << "' for '" << c.pal << "'";
  }
}

}  // namespace
}  // namespace voca
