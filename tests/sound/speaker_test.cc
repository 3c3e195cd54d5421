// The speaker: the square wave's samples, the 18.2 Hz clock, and the bell
// forms that a machine without a sound server falls back to.
#include "sound/speaker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace voca {
namespace {

constexpr int kRate = 44100;
constexpr int16_t kAmp = 1000;

TEST(SquareWave, FourHundredFortyHertzOverOneTick) {
  std::vector<int16_t> s = SquareWave(440, 1, kRate, kAmp);
  ASSERT_EQ(s.size(), 2423u);  // 44100 / 18.2, rounded
  // High for the first half period (0.5 * 44100 / 440 = 50.1 samples).
  for (int i = 0; i <= 50; ++i) ASSERT_EQ(s[i], kAmp) << i;
  EXPECT_EQ(s[51], -kAmp);
  // Rising edges one period (100.2 samples) apart: 24 of them after the start.
  std::vector<size_t> rises;
  for (size_t i = 1; i < s.size(); ++i) {
    ASSERT_TRUE(s[i] == kAmp || s[i] == -kAmp) << i;
    if (s[i - 1] < 0 && s[i] > 0) rises.push_back(i);
  }
  ASSERT_EQ(rises.size(), 24u);
  EXPECT_EQ(rises.front(), 101u);
  for (size_t k = 1; k < rises.size(); ++k) {
    size_t gap = rises[k] - rises[k - 1];
    EXPECT_TRUE(gap == 100 || gap == 101) << gap;
  }
  EXPECT_NEAR(static_cast<double>(rises.back() - rises.front()) / 23, kRate / 440.0, 0.1);
}

TEST(SquareWave, LengthsAndSilence) {
  EXPECT_EQ(SquareWave(530, 0, kRate, kAmp), SquareWave(530, 1, kRate, kAmp));  // 0 sounds as 1
  EXPECT_EQ(SquareWave(330, 2, kRate, kAmp).size(), 4846u);
  EXPECT_EQ(SquareWave(200, 1, 48000, kAmp).size(), 2637u);
  std::vector<int16_t> quiet = SquareWave(19.9, 1, kRate, kAmp);
  EXPECT_EQ(quiet, std::vector<int16_t>(2423, 0));  // silent, but as long
  EXPECT_EQ(SquareWave(20, 1, kRate, kAmp)[0], kAmp);
}

TEST(NextTick, StrictlyLaterAndEvenlySpaced) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::nanoseconds;
  const Clock::time_point starts[] = {
      Clock::time_point(nanoseconds(0)),
      Clock::time_point(nanoseconds(54'945'054)),  // just before the first tick
      Clock::time_point(nanoseconds(123'456'789'012'345)),
      Clock::time_point(nanoseconds(9'000'000'000'000'000'000)),  // centuries of uptime
  };
  for (Clock::time_point start : starts) {
    Clock::time_point t = NextTick(start);
    EXPECT_GT(t, start);
    EXPECT_LE(t - start, nanoseconds(54'945'055));
    EXPECT_EQ(NextTick(t - nanoseconds(1)), t);
    Clock::time_point first = t;
    for (int k = 0; k < 182; ++k) {
      Clock::time_point next = NextTick(t);
      nanoseconds gap = next - t;
      ASSERT_TRUE(gap == nanoseconds(54'945'054) || gap == nanoseconds(54'945'055)) << gap.count();
      t = next;
    }
    EXPECT_EQ(t - first, nanoseconds(10'000'000'000));  // 182 ticks are 10 s exactly
  }
}

// Sets or clears an environment variable for one test's life.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string Drain(int fd) {
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

// Without a sound server the speaker rings the terminal, and nothing at all
// reaches stderr, not even the sound library's own messages.
TEST(OpenSpeaker, WithoutAServerRingsTheTerminalAndKeepsStderrClean) {
  ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/voca-test-socket");
  ScopedEnv chatty("PULSE_LOG", "4");  // the library's debug messages
  const struct {
    const char* term;
    const char* tmux;
    double hertz;
    std::string want;
  } cases[] = {
      {"xterm-256color", nullptr, 440, "\a"},
      {"linux", nullptr, 440, "\x1b[10;440]\x1b[11;55]\a\x1b[10]\x1b[11]"},
      {"linux", "/tmp/tmux-0/default,1,0", 530, "\a"},  // the escapes would not reach the console
      {"linux", nullptr, 19, ""},                       // below 20 Hz: silence
  };
  for (const auto& c : cases) {
    ScopedEnv term("TERM", c.term);
    ScopedEnv tmux("TMUX", c.tmux);
    ScopedEnv screen("STY", nullptr);
    int tty[2], err[2];
    ASSERT_EQ(pipe2(tty, O_NONBLOCK), 0);
    ASSERT_EQ(pipe2(err, O_NONBLOCK), 0);
    int saved_stderr = dup(2);
    dup2(err[1], 2);
    {
      std::unique_ptr<Speaker> speaker = OpenSpeaker(tty[1]);
      speaker->Tone(c.hertz, 0);
    }
    dup2(saved_stderr, 2);
    close(saved_stderr);
    EXPECT_EQ(Drain(tty[0]), c.want) << c.term;
    EXPECT_EQ(Drain(err[0]), "") << c.term;
    for (int fd : {tty[0], tty[1], err[0], err[1]}) close(fd);
  }
}

}  // namespace
}  // namespace voca
