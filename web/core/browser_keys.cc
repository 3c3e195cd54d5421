#include "web/core/browser_keys.h"

#include "console/keys.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace voca {
namespace {

struct NamedKey {
  std::string_view name;
  int key;
  int ctrl_key;  // with Ctrl held: the PC's own code, or the same key
};

constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", kUp, kUp},
    {"ArrowDown", kDown, kDown},
    {"ArrowLeft", kLeft, kCtrlLeft},
    {"ArrowRight", kRight, kCtrlRight},
    {"Home", kHome, kCtrlHome},
    {"End", kEnd, kCtrlEnd},
    {"PageUp", kPgUp, kCtrlPgUp},
    {"PageDown", kPgDn, kCtrlPgDn},
    {"Insert", kIns, kIns},
    {"Delete", kDel, kDel},
    {"Backspace", kBackspace, kBackspace},
    {"Enter", kEnter, kEnter},
    {"Escape", kEsc, kEsc},
    {"F1", kF1, kF1},
    {"F2", kF2, kF2},
    {"F3", kF3, kF3},
    {"F4", kF4, kF4},
    {"F5", kF5, kF5},
    {"F6", kF6, kF6},
    {"F7", kF7, kF7},
    {"F8", kF8, kF8},
    {"F9", kF9, kF9},
    {"F10", kF10, kF10},
    {"F11", kF11, kF11},
    {"F12", kF12, kF12},
};

// The code point of `text` when it is exactly one UTF-8 character, else -1.
char32_t SingleCodePoint(std::string_view text) {
  std::u32string points;
  if (!DecodeUtf8(text, &points) || points.size() != 1) return static_cast<char32_t>(-1);
  return points[0];
}

}  // namespace

int BrowserKey(const BrowserKeyEvent& event) {
  for (const NamedKey& named : kNamedKeys) {
    if (event.key == named.name) return event.ctrl ? named.ctrl_key : named.key;
  }
  if (event.key == "Tab") return event.shift ? kShiftTab : kTab;

  const char32_t cp = SingleCodePoint(event.key);
  if (cp == static_cast<char32_t>(-1) || cp < 0x20 || cp == 0x7F) return kNoKey;
  if (event.ctrl && !event.alt) {
    if (cp >= 'a' && cp <= 'z') return static_cast<int>(cp - 'a' + 1);
    if (cp >= 'A' && cp <= 'Z') return static_cast<int>(cp - 'A' + 1);
    if (cp == '[') return kEsc;
    return kNoKey;
  }
  // Alt with a letter is the PC's Alt key, as the terminal reads it; with
  // another ASCII character it is none; what Alt composes beyond ASCII (a
  // Mac's Option key) is typed.
  if (event.alt && !event.ctrl && cp < 0x7F) {
    if (cp >= 'a' && cp <= 'z') return kAltA + static_cast<int>(cp - 'a');
    if (cp >= 'A' && cp <= 'Z') return kAltA + static_cast<int>(cp - 'A');
    return kNoKey;
  }
  if (cp < 0x7F) return static_cast<int>(cp);
  // Beyond ASCII only the printable half of code page 437 can be typed: its
  // pictures of control codes (the smileys, the arrows) are not characters.
  const int byte = UnicodeToCp437(cp);
  return byte >= 0x80 ? byte : kNoKey;
}

}  // namespace voca
