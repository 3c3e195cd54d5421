#include "web/browser_backend.h"

#include <emscripten.h>

#include <vector>

#include "console/keys.h"
#include "console/pc_clock.h"
#include "web/core/browser_keys.h"

// The page's side of the backend is in web/js/: screen.js draws, keys.js
// queues the keyboard, sound.js plays the tones.

// JavaScript bodies, kept as written (the formatter would read them as C++).
// clang-format off
// Draws 4000 bytes (character, attribute for each of the 2000 cells).
EM_JS(void, voca_js_present, (const uint8_t* cells, int border, int row, int col, int visible), {
  Module.vocaScreen.present(HEAPU8.subarray(cells, cells + 4000), border, row, col, visible != 0);
});

// The next queued key event: its `key` value into `buf`, modifiers as the
// bits 1 Ctrl, 2 Alt, 4 Shift in the result plus 8; 16 and 32 for the
// beginning and the end of a paste; 0 when none is queued.
EM_JS(int, voca_js_take_key, (char* buf, int size), {
  const e = Module.vocaKeys.take();
  if (!e) return 0;
  if (e.paste) return e.paste === 'begin' ? 16 : 32;
  stringToUTF8(e.key, buf, size);
  return 8 | (e.ctrl ? 1 : 0) | (e.alt ? 2 : 0) | (e.shift ? 4 : 0);
});

// What the next key is for (Module.vocaKeys.expect): `kind` 0 any key, 1 the
// menu, 2 the entry field, 3 the viewer, -1 none (the key is on its way);
// `spans` holds `count` triples of row, column and width.
EM_JS(void, voca_js_expect, (int kind, const int* spans, int count, int current), {
  const list = [];
  for (let i = 0; i < count; ++i) {
    const at = (spans >> 2) + i * 3;
    list.push({ row: HEAP32[at], col: HEAP32[at + 1], width: HEAP32[at + 2] });
  }
  Module.vocaKeys.expect({ kind: ['any', 'menu', 'field', 'viewer'][kind] || 'busy', spans: list, current });
});

// Resolves when the program's folder holds its files.
EM_ASYNC_JS(void, voca_js_await_files, (), {
  await Module.vocaFiles.ready();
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
// clang-format on

namespace voca {
namespace {

constexpr int kKeyNameSize = 64;
constexpr int kPasteBeginFlag = 16;
constexpr int kPasteEndFlag = 32;

constexpr int kNoWait = -1;

int KindNumber(KeyWait::Kind kind) {
  switch (kind) {
    case KeyWait::Kind::kAnyKey:
      return 0;
    case KeyWait::Kind::kMenu:
      return 1;
    case KeyWait::Kind::kField:
      return 2;
    case KeyWait::Kind::kViewer:
      return 3;
  }
  return 0;
}

void SleepUntil(double until_ms) {
  const double ahead = until_ms - emscripten_get_now();
  if (ahead > 0) voca_js_sleep(ahead);
}

}  // namespace

BrowserBackend::BrowserBackend() : pace_(emscripten_get_now()) {}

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
  voca_js_present(bytes, shown_border_, shown_cursor_.row, shown_cursor_.col,
                  shown_cursor_.visible);
  painted_ = true;
}

void BrowserBackend::AwaitFiles() { voca_js_await_files(); }

void BrowserBackend::Expect(const KeyWait& wait) {
  std::vector<int> spans;
  spans.reserve(wait.spans.size() * 3);
  for (const ScreenSpan& span : wait.spans)
    spans.insert(spans.end(), {span.row, span.col, span.width});
  voca_js_expect(KindNumber(wait.kind), spans.data(), static_cast<int>(wait.spans.size()),
                 wait.current);
}

int BrowserBackend::TakeKey() {
  char name[kKeyNameSize];
  for (;;) {
    const int flags = voca_js_take_key(name, sizeof name);
    if (flags == 0) return kNoKey;
    if (flags == kPasteBeginFlag) return kPasteBegin;
    if (flags == kPasteEndFlag) return kPasteEnd;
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
  voca_js_expect(kNoWait, nullptr, 0, 0);
  const double now = emscripten_get_now();
  if (waited != nullptr)
    *waited = std::chrono::nanoseconds{static_cast<long long>((now - start) * 1e6)};
  pace_.KeyTaken(now);
  return key;
}

void BrowserBackend::Pause(long iterations) {
  if (iterations <= 0) return;
  const double now = emscripten_get_now();
  const double until = pace_.Pause(now, iterations);
  if (!BrowserPace::SleepWorthIt(now, until)) return;
  SleepUntil(until);
  pace_.Waited(until, emscripten_get_now());
}

// A retrace wait is a short wait by nature: the browser gets its turn even
// when the next refresh is closer than a pause would sleep for.
void BrowserBackend::WaitRefresh() {
  const double until = pace_.NextRefresh(emscripten_get_now());
  SleepUntil(until);
  pace_.Waited(until, emscripten_get_now());
}

void BrowserBackend::Tone(double hertz, double ticks) {
  const double now = emscripten_get_now();
  const BrowserPace::ToneSpan span = pace_.Tone(now, ticks);
  if (hertz >= kLowestToneHertz)
    voca_js_tone(hertz, span.start_ms - now, span.end_ms - span.start_ms);
  SleepUntil(span.end_ms);
  pace_.Waited(span.end_ms, emscripten_get_now());
}

}  // namespace voca
