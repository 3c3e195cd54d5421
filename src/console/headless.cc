/*
 * Replays a queue of scripted keys and turns screen updates, pauses and tones into counts and logs
 * that a test can read. PollKey and WaitKey both draw on the queue through Take, which runs the
 * before_key hook.
 */
#include "console/headless.h"

namespace voca {

void HeadlessBackend::PushText(std::string_view text) {
  // The cast keeps bytes from 0x80 up positive where char is signed.
  for (char c : text) PushKey(static_cast<unsigned char>(c));
}

int HeadlessBackend::Take() {
  Pending next = keys_.front();
  keys_.pop_front();
  if (before_key) before_key(next.key);
  return next.key;
}

void HeadlessBackend::Present(const CellBuffer&, const CursorState& cursor, uint8_t border) {
  ++presents;
  last_border = border;
  last_cursor = cursor;
}

int HeadlessBackend::PollKey() {
  ++polls;
  if (blind_polls_ > 0) {
    --blind_polls_;
    return 0;
  }
  return keys_.empty() ? 0 : Take();
}

int HeadlessBackend::WaitKey(std::chrono::nanoseconds* waited) {
  if (keys_.empty()) throw KeysExhausted{};
  // Read before Take, which removes the entry.
  if (waited) *waited = keys_.front().delay;
  return Take();
}

void HeadlessBackend::Pause(long iterations) {
  ++pause_calls;
  pause_iterations += iterations;
  pause_log.push_back(iterations);
}

void HeadlessBackend::WaitRefresh() { ++refresh_waits; }

void HeadlessBackend::Tone(double hertz, double ticks) { tones.push_back({hertz, ticks}); }

}  // namespace voca
