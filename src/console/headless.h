// A console backend for tests: keys from a script, no terminal, time that
// passes at once but is counted, tones recorded.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace voca {

// Thrown by a wait for a key when the script has no key left, so a test can
// run a screen up to the end of its script and then look at the cells.
struct KeysExhausted {};

struct RecordedTone {
  double hertz;
  double ticks;
  friend bool operator==(const RecordedTone&, const RecordedTone&) = default;
};

class HeadlessBackend : public Backend {
 public:
  // Keys waiting to be taken, in order.
  void PushKey(int key) { keys_.push_back({key, std::chrono::nanoseconds{0}}); }
  // A key that arrives after the program has waited `delay` for it (for the
  // timed waits; a poll sees it at once).
  void PushKeyAfter(int key, std::chrono::nanoseconds delay) { keys_.push_back({key, delay}); }
  // Each character of a code page 437 text as a key.
  void PushText(std::string_view text);
  size_t PendingKeys() const { return keys_.size(); }
  // The next `n` polls find no key even when keys are waiting, as when the
  // user types only after a screen has stopped polling.
  void BlindPolls(long n) { blind_polls_ = n; }

  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override;
  void Erase() override { ++erases; }
  void Expect(const KeyWait& wait) override { last_wait = wait; }
  void AwaitFiles() override {
    if (before_files) before_files();
  }
  int PollKey() override;
  int WaitKey(std::chrono::nanoseconds* waited) override;
  void Pause(long iterations) override;
  void WaitRefresh() override;
  void Tone(double hertz, double ticks) override;
  bool IsColour() const override { return colour_; }
  void SetColour(bool colour) { colour_ = colour; }

  // Hook run before every key is taken, e.g. to change files between keys.
  // Receives the key about to be given.
  std::function<void(int)> before_key;
  // Hook run when the program asks for its files (AwaitFiles).
  std::function<void()> before_files;

  // What was counted.
  long pause_calls = 0;
  long pause_iterations = 0;
  long refresh_waits = 0;
  long presents = 0;
  long erases = 0;
  long polls = 0;
  std::vector<RecordedTone> tones;
  std::vector<long> pause_log;  // iterations of each Pause call, in order
  uint8_t last_border = 0;
  CursorState last_cursor;
  KeyWait last_wait;  // what the last wait for a key was for

 private:
  struct Pending {
    int key;
    std::chrono::nanoseconds delay;
  };
  int Take();
  std::deque<Pending> keys_;
  long blind_polls_ = 0;
  bool colour_ = true;
};

}  // namespace voca
