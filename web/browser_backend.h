// The console backend for a web page: the cells go to the page's canvas, keys
// come from its keyboard events, pauses and waits give the browser its turn
// (the module is built with asynchronous suspension), tones go to Web Audio.
#pragma once

#include "console/backend.h"

namespace voca {

class BrowserBackend : public Backend {
 public:
  BrowserBackend();

  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override;
  int PollKey() override;
  int WaitKey(std::chrono::nanoseconds* waited) override;
  void Pause(long iterations) override;
  void WaitRefresh() override;
  void Tone(double hertz, double ticks) override;
  bool IsColour() const override { return true; }

 private:
  // The next key the page has queued that gives a console key; kNoKey when
  // none is waiting.
  int TakeKey();
  // Sleeps until `deadline_ms` on the page's clock, if that is far enough
  // ahead to be worth giving the browser its turn.
  void SleepUntil(double deadline_ms);
  // Notes that a wait meant to end at `until_ms` has ended (perhaps late).
  void Waited(double until_ms);
  // When the pauses owed so far end, or now if none is owed.
  double OwedUntil() const;

  CellBuffer shown_;
  CursorState shown_cursor_;
  uint8_t shown_border_ = 0;
  bool painted_ = false;
  double origin_ms_;          // the clock's zero for refreshes and tone ticks
  double pause_deadline_ms_;  // where the pauses owed so far end
  double overslept_ms_ = 0;   // how late the browser ended the last sleep
};

}  // namespace voca
