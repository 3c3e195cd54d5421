// The console backend for a web page: the cells go to the page's canvas, keys
// come from its keyboard events, pauses and waits give the browser its turn
// (the module is built with asynchronous suspension), tones go to Web Audio.
#pragma once

#include "console/backend.h"
#include "web/core/browser_pace.h"

namespace voca {

class BrowserBackend : public Backend {
 public:
  BrowserBackend();

  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override;
  void AwaitFiles() override;
  void Expect(const KeyWait& wait) override;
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

  CellBuffer shown_;
  CursorState shown_cursor_;
  uint8_t shown_border_ = 0;
  bool painted_ = false;
  BrowserPace pace_;
};

}  // namespace voca
