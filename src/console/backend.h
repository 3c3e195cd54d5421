// What the console needs of a display and keyboard.  The terminal backend puts
// the cell buffer on a real terminal; the headless backend runs tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "console/cell_buffer.h"

namespace voca {

struct CursorState {
  int row = 0;
  int col = 0;
  bool visible = true;
};

// A run of cells on one row of the screen.
struct ScreenSpan {
  int row = 0;
  int col = 0;
  int width = 0;
  friend bool operator==(const ScreenSpan&, const ScreenSpan&) = default;
};

// What a wait for a key is for, for a backend that gives keys by other means
// than a keyboard (a tap on a menu's prompt, a phone's own keyboard for an
// entry field) or hands keys that the wait has no use for to someone else.
struct KeyWait {
  enum class Kind {
    kAnyKey,  // any key goes on; also a question that takes only some keys
    kMenu,    // the light-bar menu: `spans` are its prompts in order
    kField,   // the entry field: `spans` holds the field
    kViewer,  // the text viewer, with its own control keys
  };
  Kind kind = Kind::kAnyKey;
  std::vector<ScreenSpan> spans;
  int current = 0;  // kMenu: the highlighted prompt, from 0
  friend bool operator==(const KeyWait&, const KeyWait&) = default;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the buffer, the cursor and the border colour (an attribute whose
  // low four bits are the colour index).  Sends only what changed since the
  // last call; a call with nothing changed sends nothing.
  virtual void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) = 0;

  // The console was cleared: the next Present makes the display erase all of
  // itself too, so nothing of an earlier screen stays.
  virtual void Erase() {}

  // Takes the next waiting key without waiting; 0 when none is waiting.
  virtual int PollKey() = 0;

  // The program is about to use the files of its folder (at start-up, after
  // the title).  A backend whose files arrive while the program runs (a web
  // page that loads its dictionary during the title) waits here until they
  // are in place; by default they are.
  virtual void AwaitFiles() {}

  // Told before every WaitKey what the key is for; by default unused.
  virtual void Expect(const KeyWait& /*wait*/) {}

  // Waits for the next key and takes it.  When `waited` is given it receives
  // the time spent waiting: zero when a key was already waiting.
  virtual int WaitKey(std::chrono::nanoseconds* waited) = 0;

  // Lets the time of `iterations` empty counting-loop iterations pass.
  virtual void Pause(long iterations) = 0;

  // Waits for the next display refresh (about 70 per second).
  virtual void WaitRefresh() = 0;

  // Sounds the speaker: `hertz` for `ticks` clock ticks of 1/18.2 s, starting
  // at the next tick; 0 ticks sound as 1, below 20 Hz is silence.  Blocks.
  virtual void Tone(double hertz, double ticks) = 0;

  // True on a colour display, false on a monochrome one.
  virtual bool IsColour() const = 0;
};

}  // namespace voca
