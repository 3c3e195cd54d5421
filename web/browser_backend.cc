#include "web/browser_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "console/browser_keys.h"
#include "console/keys.h"

// The page's side of the backend is in web/js/: screen.js draws, keys.js
// queues the keyboard, sound.js plays the tones.

// Draws 4000 bytes (character, attribute for each of the 2000 cells).
EM_JS(void, voca_js_present, (const uint8_t* cells, int border, int row, int col, int visible), {
  Module.vocaScreen.present(HEAPU8.subarray(cells, cells + 4000), border, row, col, visible != 0);
});

// The next queued key event: its `key` value into `buf`, modifiers as the
// bits 1 Ctrl, 2 Alt, 4 Shift in the result plus 8; 0 when none is queued.
EM_JS(int, voca_js_take_key, (char* buf, int size), {
  const e = Module.vocaKeys.take();
  if (!e) return 0;
  stringToUTF8(e.key, buf, size);
  return 8 | (e.ctrl ? 1 : 0) | (e.alt ? 2 : 0) | (e.shift ? 4 : 0);
});

// Resolves when a key event is queued.
EM_ASYNC_JS(void, voca_js_key_arrival, (), {
  await Module.vocaKeys.arrival();
});

EM_ASYNC_JS(void, voca_js_sleep, (double ms), {
  await new Promise(resolve => setTimeout(resolve, ms));
});

// Schedules a square wave of `hertz` from `start_ms` ahead for `length_ms`.
EM_JS(void, voca_js_tone, (double hertz, double start_ms, double length_ms), {
  Module.vocaSound.tone(hertz, start_ms / 1000, length_ms / 1000);
});

namespace voca {
namespace {

// The time one iteration of an empty counting loop took on the machine the
// program's pauses were written for.
constexpr double kPauseIterationMs = 0.3;

// The display's refresh rate, for the waits for its retrace.
constexpr double kRefreshMs = 1000.0 / 70.0;

// The PC's clock tick, the unit of a tone's length.
constexpr double kTickMs = 1000.0 / 18.2;

// Shorter sleeps than this cost more in the browser's timer slack than they
// give back; the time is owed and slept with the next pause.
constexpr double kShortestSleepMs = 4.0;

// A sleep that the browser's timers ended late is made up in the next pause,
// up to this much; a longer delay (a tab in the background) is let go.
constexpr double kMostOwedMs = 100.0;

// Below this a tone is silence.
constexpr double kLowestHertz = 20.0;

constexpr int kKeyNameSize = 64;

}  // namespace

BrowserBackend::BrowserBackend()
    : origin_ms_(emscripten_get_now()), pause_deadline_ms_(origin_ms_) {}

void BrowserBackend::Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) {
  const bool changed = !painted_ || border != shown_border_ || cells != shown_ ||
                       cursor.row != shown_cursor_.row || cursor.col != shown_cursor_.col ||
                       cursor.visible != shown_cursor_.visible;
  if (!changed) return;
  shown_ = cells;
  shown_cursor_ = cursor;
  shown_border_ = border;
  uint8_t bytes[kRows * kCols * 2];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = shown_.at(r, c);
      bytes[(r * kCols + c) * 2] = cell.ch;
      bytes[(r * kCols + c) * 2 + 1] = cell.attr;
    }
  }
  voca_js_present(bytes, shown_border_, shown_cursor_.row, shown_cursor_.col, shown_cursor_.visible);
  painted_ = true;
}

int BrowserBackend::TakeKey() {
  char name[kKeyNameSize];
  for (;;) {
    const int flags = voca_js_take_key(name, sizeof name);
    if (flags == 0) return kNoKey;
    const int key = BrowserKey({name, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0});
    if (key != kNoKey) return key;
  }
}

int BrowserBackend::PollKey() { return TakeKey(); }

int BrowserBackend::WaitKey(std::chrono::nanoseconds* waited) {
  const double start = emscripten_get_now();
  int key = TakeKey();
  while (key == kNoKey) {
    voca_js_key_arrival();
    key = TakeKey();
  }
  if (waited != nullptr) {
    const double ms = emscripten_get_now() - start;
    *waited = std::chrono::nanoseconds{static_cast<long long>(ms * 1e6)};
  }
  // Time spent waiting for the user is not owed to later pauses.
  pause_deadline_ms_ = std::max(pause_deadline_ms_, emscripten_get_now());
  overslept_ms_ = 0;
  return key;
}

void BrowserBackend::SleepUntil(double deadline_ms) {
  const double ahead = deadline_ms - emscripten_get_now();
  if (ahead < kShortestSleepMs) return;
  voca_js_sleep(ahead);
  Waited(deadline_ms);
}

void BrowserBackend::Waited(double until_ms) {
  pause_deadline_ms_ = std::max(pause_deadline_ms_, until_ms);
  overslept_ms_ = std::clamp(emscripten_get_now() - until_ms, 0.0, kMostOwedMs);
}

// A pause too short to sleep is owed and slept with the next ones; a sleep
// that the browser's timers end late is made up in the next pause.  The time
// the program works between pauses counts as on the PC, so the title keeps
// its pace.
void BrowserBackend::Pause(long iterations) {
  if (iterations <= 0) return;
  const double now = emscripten_get_now();
  pause_deadline_ms_ = std::max(pause_deadline_ms_, now - overslept_ms_) + iterations * kPauseIterationMs;
  overslept_ms_ = 0;
  SleepUntil(pause_deadline_ms_);
}

// Pauses still owed come first, as they would have been slept before it.
double BrowserBackend::OwedUntil() const { return std::max(emscripten_get_now(), pause_deadline_ms_); }

void BrowserBackend::WaitRefresh() {
  const double since = OwedUntil() - origin_ms_;
  const double next = origin_ms_ + (std::floor(since / kRefreshMs) + 1) * kRefreshMs;
  // A retrace wait is a short wait by nature: the browser gets its turn even
  // when the next refresh is closer than a pause would sleep for.
  const double ahead = next - emscripten_get_now();
  if (ahead > 0) voca_js_sleep(ahead);
  Waited(next);
}

void BrowserBackend::Tone(double hertz, double ticks) {
  const double now = emscripten_get_now();
  const double since = OwedUntil() - origin_ms_;
  const double start = origin_ms_ + (std::floor(since / kTickMs) + 1) * kTickMs;
  const double length = std::max(ticks, 1.0) * kTickMs;
  if (hertz >= kLowestHertz) voca_js_tone(hertz, start - now, length);
  voca_js_sleep(start + length - now);
  Waited(start + length);
}

}  // namespace voca
