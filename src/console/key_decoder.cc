#include "console/key_decoder.h"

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
// Key capabilities of terminal descriptions.  The keypad's corner keys (A1,
// A3, C1, C3) and the Find / Select keys that some terminals send for Home /
// End count as those.
constexpr KeyCapabilityName kCapabilityNames[] = {
    {"kcuu1", kUp},       {"kcud1", kDown},    {"kcub1", kLeft},     {"kcuf1", kRight},
    {"khome", kHome},     {"kend", kEnd},      {"kpp", kPgUp},       {"knp", kPgDn},
    {"kich1", kIns},      {"kdch1", kDel},     {"kcbt", kShiftTab},  {"kent", kEnter},
    {"ka1", kHome},       {"ka3", kPgUp},      {"kc1", kEnd},        {"kc3", kPgDn},
    {"kfnd", kHome},      {"kslt", kEnd},      {"kf1", kF1},         {"kf2", kF2},
    {"kf3", kF3},         {"kf4", kF4},        {"kf5", kF5},         {"kf6", kF6},
    {"kf7", kF7},         {"kf8", kF8},        {"kf9", kF9},         {"kf10", kF10},
    {"kf11", kF11},       {"kf12", kF12},      {"kPRV5", kCtrlPgUp}, {"kNXT5", kCtrlPgDn},
    {"kHOM5", kCtrlHome}, {"kEND5", kCtrlEnd}, {"kLFT5", kCtrlLeft}, {"kRIT5", kCtrlRight},
};

// ESC [ n ~ keys of the VT220 keyboard, as xterm, rxvt, the Linux console and
// tmux send them.
constexpr CodeKeyPair kTildeKeys[] = {
    {1, kHome}, {2, kIns}, {3, kDel}, {4, kEnd},  {5, kPgUp}, {6, kPgDn}, {7, kHome},
    {8, kEnd},  {11, kF1}, {12, kF2}, {13, kF3},  {14, kF4},  {15, kF5},  {17, kF6},
    {18, kF7},  {19, kF8}, {20, kF9}, {21, kF10}, {23, kF11}, {24, kF12},
};

// Keys named by a final letter after ESC [ or ESC O.
constexpr struct {
  char final;
  int key;
} kLetterKeys[] = {
    {'A', kUp},  {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome},
    {'F', kEnd}, {'P', kF1},   {'Q', kF2},    {'R', kF3},   {'S', kF4},
};

// The keys that the PC keyboard gives a code of their own with Ctrl.
constexpr CodeKeyPair kCtrlKeys[] = {
    {kPgUp, kCtrlPgUp}, {kPgDn, kCtrlPgDn}, {kHome, kCtrlHome},
    {kEnd, kCtrlEnd},   {kLeft, kCtrlLeft}, {kRight, kCtrlRight},
};

constexpr int kNoModifier = 1;
constexpr int kCtrlModifier = 5;
constexpr size_t kMaxSequence = 18;  // ESC [ and 16 parameter bytes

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

constexpr uint8_t kEscByte = 0x1B;
constexpr bool IsCsiParameter(uint8_t c) { return c >= 0x20 && c <= 0x3F; }
constexpr bool IsSequenceFinal(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

struct NamedKey {
  int key;
  const char* name;
};

constexpr NamedKey kKeyNames[] = {
    {kBackspace, "Backspace"},
    {kTab, "Tab"},
    {kEnter, "Enter"},
    {kEsc, "Esc"},
    {kUp, "Up"},
    {kDown, "Down"},
    {kLeft, "Left"},
    {kRight, "Right"},
    {kHome, "Home"},
    {kEnd, "End"},
    {kPgUp, "PgUp"},
    {kPgDn, "PgDn"},
    {kIns, "Ins"},
    {kDel, "Del"},
    {kCtrlPgUp, "CtrlPgUp"},
    {kCtrlPgDn, "CtrlPgDn"},
    {kCtrlHome, "CtrlHome"},
    {kCtrlEnd, "CtrlEnd"},
    {kCtrlLeft, "CtrlLeft"},
    {kCtrlRight, "CtrlRight"},
    {kShiftTab, "ShiftTab"},
};

}  // namespace

std::span<const KeyCapabilityName> KeyCapabilityNames() { return kCapabilityNames; }

InputCharset InputCharset::Latin1() {
  InputCharset charset;
  charset.utf8 = false;
  for (int i = 0; i < 128; ++i) charset.high_half[i] = static_cast<char32_t>(0x80 + i);
  return charset;
}

KeyDecoder::KeyDecoder(InputCharset charset) : charset_(charset) {}

void KeyDecoder::BindSequence(std::string_view bytes, int key) {
  if (bytes.size() >= 2 && bytes[0] == kEscByte) bound_[std::string(bytes)] = key;
}

void KeyDecoder::EmitChar(char32_t cp, std::vector<int>* keys) {
  const bool alt = alt_;
  alt_ = false;
  if (alt) return;  // Alt with a character: no screen has such a key
  if (int key = CharKey(cp); key != kNoKey) keys->push_back(key);
}

// A sequence that the terminal's description names gives the key it names.
bool KeyDecoder::EmitBound(std::vector<int>* keys) {
  auto it = bound_.find(sequence_);
  if (it == bound_.end()) return false;
  EmitKey(it->second, keys);
  return true;
}

void KeyDecoder::EmitKey(int key, std::vector<int>* keys) {
  const bool alt = alt_;
  alt_ = false;
  if (!alt && key != kNoKey) keys->push_back(key);
}

void KeyDecoder::FeedUtf8(uint8_t byte, std::vector<int>* keys) {
  if (utf8_needed_ > 0) {
    if (byte >= utf8_low_ && byte <= utf8_high_) {
      utf8_value_ = (utf8_value_ << 6) | (byte & 0x3F);
      utf8_low_ = 0x80;
      utf8_high_ = 0xBF;
      if (--utf8_needed_ == 0) EmitChar(utf8_value_, keys);
      return;
    }
    // The character was cut short: it is lost, the byte is read afresh.
    utf8_needed_ = 0;
    alt_ = false;
    FeedGround(byte, keys);
    return;
  }
  // A lead byte, with the range its first continuation byte must fall in so
  // that no character is encoded overlong, as a surrogate or past U+10FFFF.
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8_needed_ = 1;
    utf8_value_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8_needed_ = 2;
    utf8_value_ = byte & 0x0F;
    if (byte == 0xE0) utf8_low_ = 0xA0;
    if (byte == 0xED) utf8_high_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8_needed_ = 3;
    utf8_value_ = byte & 0x07;
    if (byte == 0xF0) utf8_low_ = 0x90;
    if (byte == 0xF4) utf8_high_ = 0x8F;
  } else {
    alt_ = false;  // a stray byte: one ignored key
  }
}

void KeyDecoder::FeedGround(uint8_t byte, std::vector<int>* keys) {
  if (byte == kEscByte) {
    state_ = State::kEscape;
    sequence_.assign(1, static_cast<char>(byte));
    alt_ = false;
    return;
  }
  if (byte < 0x80 && utf8_needed_ == 0) {
    EmitChar(byte, keys);
    return;
  }
  if (charset_.utf8) {
    FeedUtf8(byte, keys);
    return;
  }
  EmitChar(charset_.high_half[byte - 0x80], keys);
}

// After an ESC: the byte that tells a sequence from an Alt key.
void KeyDecoder::FeedEscape(uint8_t byte, std::vector<int>* keys) {
  sequence_ += static_cast<char>(byte);
  sequence_valid_ = true;
  if (byte == '[') {
    state_ = State::kCsi;
    return;
  }
  if (byte == 'O') {
    state_ = State::kSs3;
    return;
  }
  if (byte == kEscByte) {
    // Alt with Esc, or with a key whose sequence begins here (some
    // terminals send Alt+Up as ESC ESC [ A): it gives nothing.
    sequence_.assign(1, static_cast<char>(byte));
    alt_ = true;
    return;
  }
  state_ = State::kGround;
  // Alt with the character that follows: it gives nothing, however many
  // bytes the character takes.
  alt_ = true;
  FeedGround(byte, keys);
}

// Inside ESC [: parameters up to the final byte that names the key.
void KeyDecoder::FeedCsi(uint8_t byte, std::vector<int>* keys) {
  if (IsCsiParameter(byte)) {
    if (sequence_.size() >= kMaxSequence) sequence_valid_ = false;
    if (sequence_valid_) sequence_ += static_cast<char>(byte);
    return;
  }
  if (byte == '[' && sequence_ == "\x1b[") {
    // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
    sequence_ += '[';
    state_ = State::kLinuxFunction;
    return;
  }
  state_ = State::kGround;
  if (IsSequenceFinal(byte)) {
    if (!sequence_valid_) {
      alt_ = false;
      return;
    }
    sequence_ += static_cast<char>(byte);
    if (EmitBound(keys)) return;
    const std::string_view params = std::string_view(sequence_).substr(2, sequence_.size() - 3);
    EmitKey(CsiKey(params, static_cast<char>(byte)), keys);
    return;
  }
  // A control byte cuts the sequence short and counts on its own.
  FeedGround(byte, keys);
}

void KeyDecoder::Feed(uint8_t byte, std::vector<int>* keys) {
  switch (state_) {
    case State::kGround:
      if (utf8_needed_ > 0) {
        FeedUtf8(byte, keys);
      } else {
        FeedGround(byte, keys);
      }
      return;
    case State::kEscape:
      FeedEscape(byte, keys);
      return;
    case State::kCsi:
      FeedCsi(byte, keys);
      return;
    case State::kSs3:
      state_ = State::kGround;
      if (IsSequenceFinal(byte)) {
        sequence_ += static_cast<char>(byte);
        if (EmitBound(keys)) return;
        EmitKey(Ss3Key(static_cast<char>(byte)), keys);
        return;
      }
      FeedGround(byte, keys);
      return;
    case State::kLinuxFunction:
      state_ = State::kGround;
      if (IsSequenceFinal(byte)) {
        sequence_ += static_cast<char>(byte);
        if (EmitBound(keys)) return;
        EmitKey(byte >= 'A' && byte <= 'E' ? kF1 + (byte - 'A') : kNoKey, keys);
        return;
      }
      FeedGround(byte, keys);
      return;
  }
}

void KeyDecoder::FeedIdle(std::vector<int>* keys) {
  if (state_ == State::kEscape) EmitKey(kEsc, keys);
  // A cut sequence or character gives nothing.
  state_ = State::kGround;
  utf8_needed_ = 0;
  alt_ = false;
}

std::vector<int> DecodeChunks(KeyDecoder& decoder, std::span<const std::string_view> chunks) {
  std::vector<int> keys;
  for (std::string_view chunk : chunks) {
    for (char c : chunk) decoder.Feed(static_cast<uint8_t>(c), &keys);
    decoder.FeedIdle(&keys);
  }
  return keys;
}

std::vector<int> DecodeBytes(KeyDecoder& decoder, std::string_view bytes) {
  const std::string_view chunks[] = {bytes};
  return DecodeChunks(decoder, chunks);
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
