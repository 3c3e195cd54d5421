// Turns what the terminal library reads (characters and key codes) into the
// console's key codes.  Pure: no terminal, no clock; the terminal backend
// feeds it and the tests drive it with tables of events.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace voca {

// One thing read from the keyboard.
struct InputEvent {
  enum class Kind : uint8_t {
    kChar,  // a character: `value` is its Unicode code point
    kCode,  // a function key decoded by the terminal library: `value` is its code
    kIdle,  // nothing more is waiting to be read right now
  };
  Kind kind = Kind::kIdle;
  int32_t value = 0;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

constexpr InputEvent CharEvent(int32_t cp) { return {InputEvent::Kind::kChar, cp}; }
constexpr InputEvent CodeEvent(int32_t code) { return {InputEvent::Kind::kCode, code}; }
constexpr InputEvent IdleEvent() { return {InputEvent::Kind::kIdle, 0}; }

// The modified keys that terminals describe by extended capability names; the
// backend looks each name up in the terminal's description and binds the
// code the library gives it.
struct ExtendedKeyName {
  const char* name;
  int key;
};
std::span<const ExtendedKeyName> ExtendedKeyNames();

class KeyDecoder {
 public:
  // A decoder knowing the terminal library's standard key codes.
  KeyDecoder();

  // Makes the library key code `code` (found at run time) give `key`.
  void Bind(int code, int key);

  // Feeds one event and appends the keys it completes (none, one or two) to
  // *keys.  A lone Esc is told from the start of a sequence the library did
  // not know by what follows it at once: an idle event means Esc was pressed;
  // "[" or "O" start a sequence, read whole.  The usual sequences of PC-style
  // keys (VT220 and xterm forms, Ctrl as modifier 5) give their keys, so a
  // terminal whose description lacks them still works; others give none.
  void Feed(const InputEvent& event, std::vector<int>* keys);

  // True while an Esc or an unknown sequence waits for what follows it.
  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State : uint8_t { kGround, kEscape, kCsi, kSs3 };
  void FeedGround(const InputEvent& event, std::vector<int>* keys);
  int CodeKey(int code) const;

  std::unordered_map<int, int> codes_;
  State state_ = State::kGround;
  std::string params_;  // of the sequence being read; cut short when too long
  bool params_valid_ = true;
};

// The key of the sequence ESC [ `params` `final` (kNoKey when none).
int CsiKey(std::string_view params, char final);
// The key of the sequence ESC O `final` (kNoKey when none).
int Ss3Key(char final);

// Runs `decoder` over `events` in order and returns the keys they give.
std::vector<int> DecodeEvents(KeyDecoder& decoder, std::span<const InputEvent> events);

// The key a character gives: control characters keep their codes (line feed
// and carriage return give Enter, delete gives Backspace), printable
// characters that code page 437 has give their byte; 0 for any other.
int CharKey(char32_t cp);

// A short name of a key code for people: "CtrlPgDn", "F1", "Enter", "CtrlA",
// "'a' 97"; "?" followed by the number for a code no key gives.
std::string KeyName(int key);

}  // namespace voca
