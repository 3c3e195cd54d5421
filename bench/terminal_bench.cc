// The screens on the real terminal backend, each in a child on a pty of its
// own: the processor time of the quiz's wait for a key, and the bytes sent to
// the terminal for a step of the title and for a key of the main menu.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>

#include "bench_table.h"
#include "child_modes.h"
#include "child_process.h"
#include "console/console.h"
#include "console/headless.h"
#include "mainscreen/main_screen.h"
#include "session.h"
#include "terminal/terminal.h"
#include "title/art.h"
#include "title/title.h"

namespace voca::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kQuizWaitMs = 2000;
constexpr int kTitleSteps = 20;
constexpr int kForwardKeys = 100;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The terminal of a pty child, or null after telling the parent why not.
std::unique_ptr<TerminalBackend> OpenTerminal(ChildLink& link) {
  std::string error;
  std::unique_ptr<TerminalBackend> terminal = TerminalBackend::Open(&error);
  if (!terminal) link.Fail("no terminal: " + error);
  return terminal;
}

// Runs a pty child once per iteration; its "seconds" is the iteration's time
// and its other numbers become the benchmark's counters.
void RunPtyBenchmark(benchmark::State& state, const std::string& mode,
                     const std::vector<std::string>& args = {}) {
  ChildReport report;
  for (auto _ : state) {
    report = RunOnPty(mode, args);
    if (!report.ok) return state.SkipWithError(report.error.c_str());
    state.SetIterationTime(report.values["seconds"]);
  }
  for (const auto& [key, value] : report.values) {
    if (key != "seconds") state.counters[key] = value;
  }
}

// Manual time: the processor time that the two-second wait used.
void BM_QuizWaitProcessorTime(benchmark::State& state) { RunPtyBenchmark(state, "quiz-wait"); }
BENCHMARK(BM_QuizWaitProcessorTime)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(3);

// Manual time: the mean time of one step's work and screen update.
void BM_TitleStepBytes(benchmark::State& state) { RunPtyBenchmark(state, "title-step"); }
BENCHMARK(BM_TitleStepBytes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

// Manual time: the mean time of a step; the counters are the bytes of the
// 240 steps of the whole title, on the terminal type named.
void BM_TitleBytes(benchmark::State& state, const char* term) {
  ChildReport report;
  for (auto _ : state) {
    report = RunOnPty("title-bytes", {}, PtyOptions{term, 0});
    if (!report.ok) return state.SkipWithError(report.error.c_str());
    state.SetIterationTime(report.values["seconds"]);
  }
  for (const auto& [key, value] : report.values) {
    if (key != "seconds") state.counters[key] = value;
  }
}
BENCHMARK_CAPTURE(BM_TitleBytes, tmux, "tmux-256color")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TitleBytes, xterm, "xterm-256color")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Manual time: the whole title, from its start until the terminal has taken
// its last byte, on the terminal type named, read as fast as it comes (_0)
// or at the bytes a second of a serial line of that many baud (ten bits a
// byte).  The terminal answers the program's requests for its attributes
// when the line has carried them, as a real one does.
void BM_TitleRun(benchmark::State& state, const char* term, long baud) {
  ChildReport report;
  for (auto _ : state) {
    report = RunOnPty("title-time", {}, PtyOptions{term, baud / 10});
    if (!report.ok) return state.SkipWithError(report.error.c_str());
    state.SetIterationTime(report.values["seconds"]);
  }
  for (const auto& [key, value] : report.values) {
    if (key != "seconds") state.counters[key] = value;
  }
}
#define VOCA_TITLE_RUN(name, term, baud)           \
  BENCHMARK_CAPTURE(BM_TitleRun, name, term, baud) \
      ->UseManualTime()                            \
      ->Unit(benchmark::kMillisecond)              \
      ->Iterations(1)                              \
      ->Repetitions(3)
VOCA_TITLE_RUN(xterm_0, "xterm-256color", 0);
VOCA_TITLE_RUN(xterm_115200, "xterm-256color", 115200);
VOCA_TITLE_RUN(xterm_9600, "xterm-256color", 9600);
VOCA_TITLE_RUN(vt100_0, "vt100", 0);
VOCA_TITLE_RUN(vt100_115200, "vt100", 115200);
#undef VOCA_TITLE_RUN

// Manual time: the mean time from taking an "Adelantar" key to waiting for
// the next, the new card sent; on the generated million terms (every
// definition filled to its width with random words: the worst case) and on
// the shipped dictionary.
void BM_MainKeyBytes(benchmark::State& state, bool shipped) {
  const std::string dir = VOCA_SHIPPED_DATA;
  if (shipped) {
    RunPtyBenchmark(state, "main-key", {dir + "/VOCA", dir + "/XAN_TER"});
  } else {
    RunPtyBenchmark(state, "main-key", {TableName(), IndexName()});
  }
}
BENCHMARK_CAPTURE(BM_MainKeyBytes, generated, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_MainKeyBytes, shipped, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);

// One band of the title's step: moved one column left or right, the step's
// banner character written into the vacated column.
void StepBand(Console& con, const std::array<std::string, kBannerRowCount>& rows, ScrollMove move,
              int fill, int top, int index) {
  ASCROLL(con, Scroll{.move = move,
                      .count = 1,
                      .fill = static_cast<uint8_t>(fill),
                      .top = top,
                      .left = 0,
                      .bottom = top + kBannerRowCount - 1,
                      .right = kCols - 1});
  const int col = move == ScrollMove::kShiftLeft ? kCols - 1 : 0;
  for (int k = 0; k < kBannerRowCount; ++k) con.Say(top + k, col, rows[k].substr(index, 1));
}

// The banner character that step I brings in: position 79 - I counted from
// 1, position 0 reading as the first and -1 as the last.
int StepIndex(int I) {
  const int position = 79 - I;
  return position == 0 ? 0 : position == -1 ? kBannerLength - 1 : position - 1;
}

// A backend that hands the real terminal the next key of a script at each
// wait, after noting the bytes the terminal has received since the last one.
class ScriptedKeys final : public Backend {
 public:
  ScriptedKeys(TerminalBackend& real, ChildLink& link, std::string script)
      : real_(real), link_(link), script_(std::move(script)) {}

  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override {
    real_.Present(cells, cursor, border);
  }
  void Erase() override { real_.Erase(); }
  int PollKey() override { return real_.PollKey(); }
  int WaitKey(std::chrono::nanoseconds* waited) override {
    const auto now = Clock::now();
    real_.Flush();
    const long total = link_.Sync();
    if (taken_ > 0) {
      bytes_.push_back(total - last_total_);
      seconds_.push_back(std::chrono::duration<double>(now - key_time_).count());
    } else {
      first_screen_ = total;
    }
    last_total_ = total;
    if (taken_ == script_.size()) throw KeysExhausted{};
    link_.KeyAfter(0, script_[taken_++]);
    const int key = real_.WaitKey(waited);
    key_time_ = Clock::now();
    return key;
  }
  void Pause(long iterations) override { real_.Pause(iterations); }
  void WaitRefresh() override { real_.WaitRefresh(); }
  void Tone(double hertz, double ticks) override { real_.Tone(hertz, ticks); }
  bool IsColour() const override { return real_.IsColour(); }

  long first_screen() const { return first_screen_; }
  const std::vector<long>& bytes() const { return bytes_; }
  const std::vector<double>& seconds() const { return seconds_; }

 private:
  TerminalBackend& real_;
  ChildLink& link_;
  std::string script_;
  size_t taken_ = 0;
  long first_screen_ = 0, last_total_ = 0;
  Clock::time_point key_time_;
  std::vector<long> bytes_;
  std::vector<double> seconds_;
};

template <class T>
double Mean(const std::vector<T>& values) {
  return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

template <class T>
double Median(std::vector<T> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The real terminal under the title, noting the bytes the terminal has
// received at each step's keyboard poll (the frame of the step before is
// out by then) and at the first pause after the last step.
class StepMeter final : public Backend {
 public:
  StepMeter(TerminalBackend& real, ChildLink& link) : real_(real), link_(link) {}

  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override {
    real_.Present(cells, cursor, border);
  }
  void Erase() override { real_.Erase(); }
  int PollKey() override {
    Mark();
    ++polls_;
    return real_.PollKey();
  }
  int WaitKey(std::chrono::nanoseconds* waited) override { return real_.WaitKey(waited); }
  void Pause(long iterations) override {
    if (polls_ == kTitleSteps && !closed_) {
      Mark();
      closed_ = true;
    }
    real_.Pause(iterations);
  }
  void WaitRefresh() override { real_.WaitRefresh(); }
  void Tone(double hertz, double ticks) override { real_.Tone(hertz, ticks); }
  bool IsColour() const override { return real_.IsColour(); }

  long first_screen() const { return first_screen_; }
  const std::vector<long>& steps() const { return steps_; }

 private:
  static constexpr int kTitleSteps = 240;
  void Mark() {
    real_.Flush();
    const long total = link_.Sync();
    if (polls_ == 0) {
      first_screen_ = total;
    } else {
      steps_.push_back(total - last_);
    }
    last_ = total;
  }

  TerminalBackend& real_;
  ChildLink& link_;
  int polls_ = 0;
  bool closed_ = false;
  long first_screen_ = 0, last_ = 0;
  std::vector<long> steps_;
};

}  // namespace

int QuizWaitChild(ChildLink& link) {
  std::unique_ptr<TerminalBackend> terminal = OpenTerminal(link);
  if (!terminal) return 1;
  Console con(*terminal);
  con.Say(23, 0, "Pulse una tecla");
  con.Present();
  terminal->Flush();
  link.Sync();
  link.KeyAfter(kQuizWaitMs, 'x');
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const double cpu_start = ProcessCpuSeconds();
  const auto start = Clock::now();
  std::chrono::nanoseconds waited{0};
  const int key = con.WaitKeyTimed(&waited);
  const auto end = Clock::now();
  const double cpu = ProcessCpuSeconds() - cpu_start;
  getrusage(RUSAGE_SELF, &after);
  terminal->Restore({});
  if (key != 'x') {
    link.Fail("the wait took key " + std::to_string(key));
    return 1;
  }
  link.Result({{"seconds", cpu},
               {"wall_s", std::chrono::duration<double>(end - start).count()},
               {"waited_s", std::chrono::duration<double>(waited).count()},
               {"wakeups", static_cast<double>(after.ru_nvcsw - before.ru_nvcsw + after.ru_nivcsw -
                                               before.ru_nivcsw)}});
  return 0;
}

int TitleStepChild(ChildLink& link) {
  std::unique_ptr<TerminalBackend> terminal = OpenTerminal(link);
  if (!terminal) return 1;
  Console con(*terminal);
  con.Clear();
  con.CursorOff();
  const std::array<std::string, kBannerRowCount> rows = BannerRows();
  // The bands as the three passes leave them: rows 1-8 and 17-24 read one
  // column right of the text's positions, rows 9-16 mirrored.
  for (int k = 0; k < kBannerRowCount; ++k) {
    const std::string& row = rows[k];
    const std::string plain =
        row.substr(kBannerLength - 1, 1) + row.substr(0, 1) + row.substr(0, kCols - 2);
    std::string mirrored(row.rbegin() + (kBannerLength - (kCols - 2)), row.rend());
    mirrored += row.substr(0, 1) + row.substr(kBannerLength - 1, 1);
    con.Say(1 + k, 0, plain);
    con.Say(9 + k, 0, mirrored);
    con.Say(17 + k, 0, plain);
  }
  con.Present();
  terminal->Flush();
  const long first_screen = link.Sync();
  long total = first_screen;
  std::vector<long> bytes;
  std::vector<double> seconds;
  for (int I = 1; I <= kTitleSteps; ++I) {
    const auto start = Clock::now();
    StepBand(con, rows, ScrollMove::kShiftRight, I, 1, StepIndex(I));
    StepBand(con, rows, ScrollMove::kShiftLeft, I, 9, StepIndex(I));
    StepBand(con, rows, ScrollMove::kShiftRight, I, 17, StepIndex(I));
    con.Inkey();  // the step's keyboard poll puts the screen on the terminal
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    terminal->Flush();
    const long now = link.Sync();
    bytes.push_back(now - total);
    total = now;
  }
  terminal->Restore({});
  link.Result(
      {{"seconds", Mean(seconds)},
       {"first_screen_bytes", static_cast<double>(first_screen)},
       {"bytes_per_step", Mean(bytes)},
       {"max_bytes_per_step", static_cast<double>(*std::max_element(bytes.begin(), bytes.end()))}});
  return 0;
}

int TitleBytesChild(ChildLink& link) {
  std::unique_ptr<TerminalBackend> terminal = OpenTerminal(link);
  if (!terminal) return 1;
  StepMeter meter(*terminal, link);
  Console con(meter);
  const auto start = Clock::now();
  MARLIN(con);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  terminal->Restore({});
  const std::vector<long>& steps = meter.steps();
  if (steps.empty()) {
    link.Fail("no steps counted");
    return 1;
  }
  auto pass = [&](int q) {
    return std::vector<long>(steps.begin() + std::min<size_t>(steps.size(), (q - 1) * 80),
                             steps.begin() + std::min<size_t>(steps.size(), q * 80));
  };
  link.Result(
      {{"seconds", seconds / static_cast<double>(steps.size())},
       {"steps", static_cast<double>(steps.size())},
       {"first_screen_bytes", static_cast<double>(meter.first_screen())},
       {"median_bytes_per_step", Median(steps)},
       {"mean_bytes_per_step", Mean(steps)},
       {"max_bytes_per_step", static_cast<double>(*std::max_element(steps.begin(), steps.end()))},
       {"pass1_median", Median(pass(1))},
       {"pass2_median", Median(pass(2))},
       {"pass3_median", Median(pass(3))},
       {"title_bytes", static_cast<double>(std::accumulate(steps.begin(), steps.end(), 0L))}});
  return 0;
}

int TitleTimeChild(ChildLink& link) {
  std::unique_ptr<TerminalBackend> terminal = OpenTerminal(link);
  if (!terminal) return 1;
  Console con(*terminal);
  const auto start = Clock::now();
  MARLIN(con);
  const auto returned = Clock::now();
  // What the line could not carry yet goes now, then the count.
  terminal->Flush();
  const long bytes = link.Sync();
  // The parent answers once the terminal has been quiet for its quiet time.
  const auto drained = Clock::now() - std::chrono::milliseconds(kQuietMs);
  terminal->Restore({});
  link.Result({{"seconds", std::chrono::duration<double>(drained - start).count()},
               {"title_returned_s", std::chrono::duration<double>(returned - start).count()},
               {"bytes", static_cast<double>(bytes)}});
  return 0;
}

int MainKeyChild(ChildLink& link, const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  std::unique_ptr<TerminalBackend> terminal = OpenTerminal(link);
  if (!terminal) return 1;
  ScriptedKeys keys(*terminal, link, std::string(kForwardKeys, 'A'));
  Console con(keys);
  Session s(con);
  con.SetMessageRow(23);
  con.SetScoreboard(false);
  con.SetWrap(true);
  con.CursorOff();
  s.V = 1;
  if (!s.table.Use(args[0]).ok() || !s.table.SetIndex(args[1]).ok() || !s.table.GoTop().ok()) {
    terminal->Restore({});
    link.Fail("table or index does not open");
    return 1;
  }
  try {
    VO1(s);
  } catch (const KeysExhausted&) {
  }
  terminal->Restore({});
  link.Result({{"seconds", Mean(keys.seconds())},
               {"first_screen_bytes", static_cast<double>(keys.first_screen())},
               {"bytes_per_key", Mean(keys.bytes())},
               {"median_bytes_per_key", Median(keys.bytes())},
               {"max_bytes_per_key",
                static_cast<double>(*std::max_element(keys.bytes().begin(), keys.bytes().end()))}});
  return 0;
}

}  // namespace voca::bench
