#include "console/key_decoder.h"

#include <curses.h>

#include <cstdio>

#include "console/cp437.h"
#include "console/keys.h"

namespace voca {
namespace {

struct CodeKeyPair {
  int code;
  int key;
};

// The library's own codes.  The keypad's corner keys (A1, A3, C1, C3) and the
// Find / Select keys that some terminals send for Home / End count as those.
constexpr CodeKeyPair kStandardCodes[] = {
    {KEY_UP, kUp},       {KEY_DOWN, kDown},       {KEY_LEFT, kLeft},
    {KEY_RIGHT, kRight}, {KEY_HOME, kHome},       {KEY_END, kEnd},
    {KEY_PPAGE, kPgUp},  {KEY_NPAGE, kPgDn},      {KEY_IC, kIns},
    {KEY_DC, kDel},      {KEY_BTAB, kShiftTab},   {KEY_ENTER, kEnter},
    {KEY_BACKSPACE, kBackspace},
    {KEY_A1, kHome},     {KEY_A3, kPgUp},         {KEY_C1, kEnd},
    {KEY_C3, kPgDn},     {KEY_FIND, kHome},       {KEY_SELECT, kEnd},
};

constexpr ExtendedKeyName kExtendedNames[] = {
    {"kPRV5", kCtrlPgUp}, {"kNXT5", kCtrlPgDn},  {"kHOM5", kCtrlHome},
    {"kEND5", kCtrlEnd},  {"kLFT5", kCtrlLeft},  {"kRIT5", kCtrlRight},
};

constexpr int kFunctionKeys = 12;

// ESC [ n ~ keys of the VT220 keyboard, as xterm, rxvt, the Linux console and
// tmux send them.
constexpr CodeKeyPair kTildeKeys[] = {
    {1, kHome},  {2, kIns},   {3, kDel},   {4, kEnd},   {5, kPgUp},  {6, kPgDn},
    {7, kHome},  {8, kEnd},   {11, kF1},   {12, kF2},   {13, kF3},   {14, kF4},
    {15, kF5},   {17, kF6},   {18, kF7},   {19, kF8},   {20, kF9},   {21, kF10},
    {23, kF11},  {24, kF12},
};

// Keys named by a final letter after ESC [ or ESC O.
constexpr struct {
  char final;
  int key;
} kLetterKeys[] = {
    {'A', kUp}, {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'P', kF1}, {'Q', kF2},   {'R', kF3},    {'S', kF4},
};

// The keys that the PC keyboard gives a code of their own with Ctrl.
constexpr CodeKeyPair kCtrlKeys[] = {
    {kPgUp, kCtrlPgUp}, {kPgDn, kCtrlPgDn},   {kHome, kCtrlHome},
    {kEnd, kCtrlEnd},   {kLeft, kCtrlLeft},   {kRight, kCtrlRight},
};

constexpr int kNoModifier = 1;
constexpr int kCtrlModifier = 5;
constexpr size_t kMaxParams = 16;

int LetterKey(char final) {
  for (const auto& [letter, key] : kLetterKeys) {
    if (letter == final) return key;
  }
  return kNoKey;
}

// "n" or "n;m" as numbers (an empty number is 1); false for anything else.
bool ParseParams(std::string_view params, int* first, int* modifier) {
  int values[2] = {kNoModifier, kNoModifier};
  int index = 0;
  bool any_digit = false;
  int value = 0;
  for (char c : params) {
    if (c == ';') {
      if (index == 1) return false;
      values[index++] = any_digit ? value : kNoModifier;
      any_digit = false;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      if (value > 1000) return false;
      value = value * 10 + (c - '0');
      any_digit = true;
    } else {
      return false;
    }
  }
  values[index] = any_digit ? value : kNoModifier;
  *first = values[0];
  *modifier = values[1];
  return true;
}

int WithModifier(int key, int modifier) {
  if (modifier == kNoModifier) return key;
  if (modifier != kCtrlModifier) return kNoKey;
  for (const auto& [plain, ctrl] : kCtrlKeys) {
    if (plain == key) return ctrl;
  }
  return kNoKey;
}

constexpr char32_t kEscChar = 0x1B;
constexpr bool IsCsiParameter(int32_t c) { return c >= 0x20 && c <= 0x3F; }
constexpr bool IsSequenceFinal(int32_t c) { return c >= 0x40 && c <= 0x7E; }

struct NamedKey {
  int key;
  const char* name;
};

constexpr NamedKey kKeyNames[] = {
    {kBackspace, "Backspace"}, {kTab, "Tab"},         {kEnter, "Enter"},
    {kEsc, "Esc"},             {kUp, "Up"},           {kDown, "Down"},
    {kLeft, "Left"},           {kRight, "Right"},     {kHome, "Home"},
    {kEnd, "End"},             {kPgUp, "PgUp"},       {kPgDn, "PgDn"},
    {kIns, "Ins"},             {kDel, "Del"},         {kCtrlPgUp, "CtrlPgUp"},
    {kCtrlPgDn, "CtrlPgDn"},   {kCtrlHome, "CtrlHome"}, {kCtrlEnd, "CtrlEnd"},
    {kCtrlLeft, "CtrlLeft"},   {kCtrlRight, "CtrlRight"}, {kShiftTab, "ShiftTab"},
};

}  // namespace

std::span<const ExtendedKeyName> ExtendedKeyNames() { return kExtendedNames; }

KeyDecoder::KeyDecoder() {
  for (const auto& [code, key] : kStandardCodes) codes_[code] = key;
  for (int f = 1; f <= kFunctionKeys; ++f) codes_[KEY_F(f)] = kF1 + f - 1;
}

void KeyDecoder::Bind(int code, int key) { codes_[code] = key; }

int KeyDecoder::CodeKey(int code) const {
  auto it = codes_.find(code);
  return it == codes_.end() ? kNoKey : it->second;
}

void KeyDecoder::FeedGround(const InputEvent& event, std::vector<int>* keys) {
  switch (event.kind) {
    case InputEvent::Kind::kChar:
      if (static_cast<char32_t>(event.value) == kEscChar) {
        state_ = State::kEscape;
      } else if (int key = CharKey(static_cast<char32_t>(event.value)); key != kNoKey) {
        keys->push_back(key);
      }
      break;
    case InputEvent::Kind::kCode:
      if (int key = CodeKey(event.value); key != kNoKey) keys->push_back(key);
      break;
    case InputEvent::Kind::kIdle:
      break;
  }
}

void KeyDecoder::Feed(const InputEvent& event, std::vector<int>* keys) {
  const bool is_char = event.kind == InputEvent::Kind::kChar;
  const bool is_idle = event.kind == InputEvent::Kind::kIdle;
  switch (state_) {
    case State::kGround:
      FeedGround(event, keys);
      return;
    case State::kEscape:
      if (is_char && event.value == '[') {
        state_ = State::kCsi;
        params_.clear();
        params_valid_ = true;
        return;
      }
      if (is_char && event.value == 'O') {
        state_ = State::kSs3;
        return;
      }
      // Esc itself; whatever came with it is a key of its own (a second Esc
      // starts over), so a script that types Esc and a letter gets both.
      keys->push_back(kEsc);
      state_ = State::kGround;
      FeedGround(event, keys);
      return;
    case State::kCsi:
      if (is_char && IsCsiParameter(event.value)) {
        if (params_.size() == kMaxParams) params_valid_ = false;
        if (params_valid_) params_ += static_cast<char>(event.value);
        return;
      }
      state_ = State::kGround;
      if (is_char && IsSequenceFinal(event.value)) {
        int key = params_valid_ ? CsiKey(params_, static_cast<char>(event.value)) : kNoKey;
        if (key != kNoKey) keys->push_back(key);
        return;
      }
      // An idle cut the sequence short: nothing of it becomes a key.
      if (!is_idle) FeedGround(event, keys);
      return;
    case State::kSs3:
      state_ = State::kGround;
      if (is_char && IsSequenceFinal(event.value)) {
        if (int key = Ss3Key(static_cast<char>(event.value)); key != kNoKey) keys->push_back(key);
        return;
      }
      if (!is_idle) FeedGround(event, keys);
      return;
  }
}

std::vector<int> DecodeEvents(KeyDecoder& decoder, std::span<const InputEvent> events) {
  std::vector<int> keys;
  for (const auto& event : events) decoder.Feed(event, &keys);
  return keys;
}

int CsiKey(std::string_view params, char final) {
  int first = 0;
  int modifier = 0;
  if (!ParseParams(params, &first, &modifier)) return kNoKey;
  if (final == 'Z') return params.empty() ? kShiftTab : kNoKey;
  if (final == '~') {
    for (const auto& [number, key] : kTildeKeys) {
      if (number == first) return WithModifier(key, modifier);
    }
    return kNoKey;
  }
  // ESC [ A, or ESC [ 1 ; m A with a modifier.
  if (first != kNoModifier) return kNoKey;
  int key = LetterKey(final);
  return key == kNoKey ? kNoKey : WithModifier(key, modifier);
}

int Ss3Key(char final) { return final == 'M' ? kEnter : LetterKey(final); }

int CharKey(char32_t cp) {
  if (cp == '\n' || cp == '\r') return kEnter;
  if (cp == 0x7F || cp == 0x08) return kBackspace;
  if (cp < 0x20) return cp == 0 ? kNoKey : static_cast<int>(cp);
  if (cp < 0x7F) return static_cast<int>(cp);
  // Beyond ASCII only the printable half of code page 437 can be typed: its
  // pictures of control codes (the smileys, the arrows) are not characters.
  int byte = UnicodeToCp437(cp);
  return byte >= 0x80 ? byte : kNoKey;
}

std::string KeyName(int key) {
  for (const auto& [k, name] : kKeyNames) {
    if (k == key) return name;
  }
  char text[32];
  if (key >= kF1 && key <= kF12) {
    std::snprintf(text, sizeof text, "F%d", key - kF1 + 1);
  } else if (key >= kCtrlA && key <= kCtrlZ) {
    std::snprintf(text, sizeof text, "Ctrl%c", 'A' + key - kCtrlA);
  } else if (key >= 0x1C && key <= 0x1F) {
    std::snprintf(text, sizeof text, "Ctrl%c", "\\]^_"[key - 0x1C]);
  } else if (key > 0x20 && key < 0x7F) {
    std::snprintf(text, sizeof text, "'%c' %d", key, key);
  } else if (key == 0x20 || (key >= 0x80 && key <= 0xFF)) {
    std::snprintf(text, sizeof text, "Char %d", key);
  } else {
    std::snprintf(text, sizeof text, "?%d", key);
  }
  return text;
}

}  // namespace voca
