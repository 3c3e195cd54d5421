#include "console/key_decoder.h"

#include <cstdio>

#include "console/keys.h"
#include "text/cp437.h"

namespace voca {
namespace {

struct CodeKeyPair {
  int code;
  int key;
};

// Key capabilities of terminal descriptions.  The keypad's corner keys (A1,
// A3, C1, C3) and the Find / Select keys that some terminals send for Home /
// End count as those; the shifted keys (kri and kind are Shift with Up and
// Down) count as the keys themselves, as on the PC.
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
    {"kri", kUp},         {"kind", kDown},     {"kUP", kUp},         {"kDN", kDown},
    {"kLFT", kLeft},      {"kRIT", kRight},    {"kHOM", kHome},      {"kEND", kEnd},
    {"kPRV", kPgUp},      {"kNXT", kPgDn},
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

// The modifier parameter of xterm's sequences: 1 plus 1 for Shift, 4 for
// Ctrl (2 for Alt, which no key here takes).  Shift with the PC's grey keys
// gives the key itself, and Ctrl with Shift the Ctrl key.
constexpr int kNoModifier = 1;
constexpr int kShiftModifier = 2;
constexpr int kCtrlModifier = 5;
constexpr int kCtrlShiftModifier = 6;
constexpr size_t kMaxSequence = 18;  // ESC [ and 16 parameter bytes

// rxvt's own finals: ESC [ n $ is the tilde key with Shift, ESC [ n ^ with
// Ctrl; ESC [ a..d are Shift with the arrows and ESC O a..d Ctrl with them.
constexpr char kRxvtShift = '$';
constexpr char kRxvtCtrl = '^';
constexpr char kRxvtArrows[] = "abcd";  // up, down, right, left

// The numeric keypad in application mode (which the keypad-transmit mode of
// many terminals also sets) sends ESC O and a letter for each key; they type
// what the keys show.
constexpr struct {
  char final;
  char typed;
} kKeypadKeys[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'j', '*'}, {'k', '+'},
    {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
};

constexpr uint8_t kEscByte = 0x1B;
constexpr std::string_view kPasteBeginParams = "200";
constexpr std::string_view kPasteEndMark = "\x1b[201~";
// The answer to a request for the terminal's attributes: ESC [ ? ... c.
constexpr char kAnswerFinal = 'c';
constexpr std::string_view kAnswerPrefix = "?";

constexpr bool IsCsiParameter(uint8_t c) { return c >= 0x20 && c <= 0x3F; }
constexpr bool IsSequenceFinal(uint8_t c) { return c >= 0x40 && c <= 0x7E; }
constexpr bool IsSs3Parameter(uint8_t c) { return (c >= '0' && c <= '9') || c == ';'; }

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
  if (modifier == kNoModifier || modifier == kShiftModifier) return key;
  if (modifier != kCtrlModifier && modifier != kCtrlShiftModifier) return kNoKey;
  for (const auto& [plain, ctrl] : kCtrlKeys) {
    if (plain == key) return ctrl;
  }
  return kNoKey;
}

int TildeKey(int number) {
  for (const auto& [code, key] : kTildeKeys) {
    if (code == number) return key;
  }
  return kNoKey;
}

// Up, Down, Right or Left for rxvt's "a".."d"; kNoKey for another final.
int RxvtArrow(char final) {
  for (int i = 0; i < 4; ++i) {
    if (kRxvtArrows[i] == final) return LetterKey(static_cast<char>('A' + i));
  }
  return kNoKey;
}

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
    {kPasteBegin, "PasteBegin"},
    {kPasteEnd, "PasteEnd"},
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

int KeyDecoder::TakeAnswers() {
  const int answers = answers_;
  answers_ = 0;
  return answers;
}

void KeyDecoder::EmitChar(char32_t cp, std::vector<int>* keys) {
  const bool alt = alt_;
  alt_ = false;
  if (alt) {
    // Alt with a letter is a key of its own on the PC; with anything else
    // it is no key at all.
    if (cp >= 'a' && cp <= 'z') keys->push_back(kAltA + static_cast<int>(cp - 'a'));
    if (cp >= 'A' && cp <= 'Z') keys->push_back(kAltA + static_cast<int>(cp - 'A'));
    return;
  }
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

void KeyDecoder::Settle(std::vector<int>* keys) {
  switch (state_) {
    case State::kEscape:
      EmitKey(kEsc, keys);
      break;
    case State::kPaste:
    case State::kPasteEscape:
      keys->push_back(kPasteEnd);
      break;
    default:
      break;  // a cut sequence or character gives nothing
  }
  state_ = State::kGround;
  utf8_.Reset();
  alt_ = false;
}

KeyTime KeyDecoder::Deadline() const {
  switch (state_) {
    case State::kGround:
      return utf8_.pending() ? last_at_ + kEscDelay : KeyTime::max();
    case State::kEscape:
      return escape_at_ + kEscDelay;
    case State::kCsi:
    case State::kSs3:
    case State::kLinuxFunction:
      return last_at_ + kSequenceDelay;
    case State::kPaste:
    case State::kPasteEscape:
      return last_at_ + kPasteQuiet;
  }
  return KeyTime::max();
}

void KeyDecoder::Expire(KeyTime now, std::vector<int>* keys) {
  if (Pending() && now >= Deadline()) Settle(keys);
}

// The byte after a character that it cut short: read as it would have been
// read had the character not been there.
void KeyDecoder::FeedAfresh(uint8_t byte, std::vector<int>* keys) {
  if (state_ == State::kPaste) {
    FeedPaste(byte, keys);
  } else {
    FeedGround(byte, keys);
  }
}

void KeyDecoder::FeedUtf8(uint8_t byte, std::vector<int>* keys) {
  switch (utf8_.Feed(byte)) {
    case Utf8Step::kChar:
      EmitChar(utf8_.value(), keys);
      return;
    case Utf8Step::kMore:
      return;
    case Utf8Step::kCut:
      // The character was cut short: it is lost, the byte is read afresh.
      alt_ = false;
      FeedAfresh(byte, keys);
      return;
    case Utf8Step::kStray:
      alt_ = false;  // one ignored key
      return;
  }
}

// A byte that is no ESC, typed or pasted: a character or a part of one.
void KeyDecoder::FeedText(uint8_t byte, std::vector<int>* keys) {
  if (byte < 0x80 && !utf8_.pending()) {
    EmitChar(byte, keys);
    return;
  }
  if (charset_.utf8) {
    FeedUtf8(byte, keys);
    return;
  }
  EmitChar(charset_.high_half[byte - 0x80], keys);
}

void KeyDecoder::FeedGround(uint8_t byte, std::vector<int>* keys) {
  if (byte == kEscByte) {
    state_ = State::kEscape;
    sequence_.assign(1, static_cast<char>(byte));
    escape_at_ = last_at_;
    utf8_.Reset();
    alt_ = false;
    return;
  }
  FeedText(byte, keys);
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
    escape_at_ = last_at_;
    alt_ = true;
    return;
  }
  state_ = State::kGround;
  // Alt with the character that follows, however many bytes it takes.
  alt_ = true;
  FeedText(byte, keys);
}

// What the terminal sends of its own accord rather than for a key: the
// start of a paste and the answer to a request for its attributes.  An ESC
// read as Alt just before one was Esc typed alone (the terminal never sends
// Alt with them).  False for any other sequence.
bool KeyDecoder::TerminalSequence(char final, std::vector<int>* keys) {
  const std::string_view params = std::string_view(sequence_).substr(2);
  const bool paste = final == '~' && sequence_valid_ && params == kPasteBeginParams;
  // The answer may be longer than any key's sequence; its first bytes tell it.
  const bool answer = final == kAnswerFinal && params.starts_with(kAnswerPrefix);
  if (!paste && !answer) return false;
  if (alt_) keys->push_back(kEsc);
  alt_ = false;
  if (answer) {
    ++answers_;
    state_ = State::kGround;
  } else {
    keys->push_back(kPasteBegin);
    state_ = State::kPaste;
  }
  return true;
}

// Inside ESC [: parameters up to the final byte that names the key.
void KeyDecoder::FeedCsi(uint8_t byte, std::vector<int>* keys) {
  // rxvt ends its shifted keys with "$", which is no final byte elsewhere:
  // after a number it ends the sequence.
  const bool rxvt_shift = byte == kRxvtShift && sequence_.size() > 2 &&
                          sequence_.find_first_not_of("0123456789", 2) == std::string::npos;
  if (IsCsiParameter(byte) && !rxvt_shift) {
    AddParameter(byte);
    return;
  }
  if (byte == '[' && sequence_ == "\x1b[") {
    // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
    sequence_ += '[';
    state_ = State::kLinuxFunction;
    return;
  }
  state_ = State::kGround;
  if (IsSequenceFinal(byte) || rxvt_shift) {
    if (!TerminalSequence(static_cast<char>(byte), keys)) EndSequence(byte, CsiKey, keys);
    return;
  }
  // A control byte cuts the sequence short and counts on its own.
  FeedGround(byte, keys);
}

// Inside ESC O: a final letter, after a modifier in some older terminals'
// forms (ESC O 2 A).
void KeyDecoder::FeedSs3(uint8_t byte, std::vector<int>* keys) {
  if (IsSs3Parameter(byte)) {
    AddParameter(byte);
    return;
  }
  state_ = State::kGround;
  if (IsSequenceFinal(byte)) {
    EndSequence(byte, Ss3Key, keys);
    return;
  }
  FeedGround(byte, keys);
}

// A parameter byte of a sequence; one too long for any key's is no key.
void KeyDecoder::AddParameter(uint8_t byte) {
  if (sequence_.size() >= kMaxSequence) sequence_valid_ = false;
  if (sequence_valid_) sequence_ += static_cast<char>(byte);
}

// The sequence read so far ends with `final`: the key that the terminal's
// description binds it to, else the one `key_of(params, final)` gives;
// nothing for one cut for its length.
void KeyDecoder::EndSequence(uint8_t final, int (*key_of)(std::string_view, char),
                             std::vector<int>* keys) {
  if (!sequence_valid_) {
    alt_ = false;
    return;
  }
  sequence_ += static_cast<char>(final);
  if (EmitBound(keys)) return;
  const std::string_view params = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  EmitKey(key_of(params, static_cast<char>(final)), keys);
}

// Inside a paste every character is text; an ESC may begin the end mark.
void KeyDecoder::FeedPaste(uint8_t byte, std::vector<int>* keys) {
  if (byte == kEscByte) {
    utf8_.Reset();
    state_ = State::kPasteEscape;
    sequence_.assign(1, static_cast<char>(byte));
    return;
  }
  FeedText(byte, keys);
}

void KeyDecoder::FeedPasteEscape(uint8_t byte, std::vector<int>* keys) {
  sequence_ += static_cast<char>(byte);
  if (kPasteEndMark.starts_with(sequence_)) {
    if (sequence_.size() == kPasteEndMark.size()) {
      keys->push_back(kPasteEnd);
      state_ = State::kGround;
    }
    return;
  }
  // Not the end mark: the ESC was a control character of the pasted text,
  // which types nothing; what came after it is text again.
  const std::string rest = sequence_.substr(1);
  state_ = State::kPaste;
  for (char c : rest) FeedPaste(static_cast<uint8_t>(c), keys);
}

void KeyDecoder::Feed(uint8_t byte, KeyTime arrival, std::vector<int>* keys) {
  Expire(arrival, keys);
  // After an ESC only "[" and "O" are awaited the whole escape delay.
  if (state_ == State::kEscape && byte != '[' && byte != 'O' && arrival - escape_at_ >= kAltDelay) {
    Settle(keys);
  }
  last_at_ = arrival;
  switch (state_) {
    case State::kGround:
      if (utf8_.pending()) {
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
      FeedSs3(byte, keys);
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
    case State::kPaste:
      FeedPaste(byte, keys);
      return;
    case State::kPasteEscape:
      FeedPasteEscape(byte, keys);
      return;
  }
}

std::vector<int> DecodeTimed(KeyDecoder& decoder, std::span<const TimedBytes> reads) {
  std::vector<int> keys;
  const KeyTime origin = KeyTime{} + std::chrono::hours(1);
  KeyTime last = origin;
  for (const TimedBytes& read : reads) {
    last = origin + read.at;
    for (char c : read.bytes) decoder.Feed(static_cast<uint8_t>(c), last, &keys);
  }
  decoder.Expire(decoder.Deadline(), &keys);
  return keys;
}

std::vector<int> DecodeChunks(KeyDecoder& decoder, std::span<const std::string_view> chunks) {
  // Further apart than any of the decoder's waits.
  constexpr std::chrono::milliseconds kApart{60'000};
  std::vector<TimedBytes> reads;
  for (size_t i = 0; i < chunks.size(); ++i) {
    reads.push_back({kApart * static_cast<int>(i), chunks[i]});
  }
  return DecodeTimed(decoder, reads);
}

std::vector<int> DecodeBytes(KeyDecoder& decoder, std::string_view bytes) {
  const std::string_view chunks[] = {bytes};
  return DecodeChunks(decoder, chunks);
}

int CsiKey(std::string_view params, char final) {
  if (params.empty()) {
    if (int arrow = RxvtArrow(final); arrow != kNoKey) return arrow;
  }
  int first = 0;
  int modifier = 0;
  if (!ParseParams(params, &first, &modifier)) return kNoKey;
  if (final == 'Z') return params.empty() ? kShiftTab : kNoKey;
  if (final == '~') return WithModifier(TildeKey(first), modifier);
  if (final == kRxvtShift || final == kRxvtCtrl) {
    if (modifier != kNoModifier) return kNoKey;
    return WithModifier(TildeKey(first), final == kRxvtShift ? kShiftModifier : kCtrlModifier);
  }
  // ESC [ A, or ESC [ 1 ; m A with a modifier.
  if (first != kNoModifier) return kNoKey;
  int key = LetterKey(final);
  return key == kNoKey ? kNoKey : WithModifier(key, modifier);
}

int Ss3Key(std::string_view params, char final) {
  int first = 0;
  int modifier = 0;
  if (!ParseParams(params, &first, &modifier)) return kNoKey;
  // ESC O 2 A: the number is the modifier; ESC O 1 ; 2 A the same with a 1 first.
  if (params.find(';') == std::string_view::npos) std::swap(first, modifier);
  if (first != kNoModifier) return kNoKey;
  if (params.empty()) {
    if (final == 'M') return kEnter;
    for (const auto& [letter, typed] : kKeypadKeys) {
      if (letter == final) return typed;
    }
    if (int arrow = RxvtArrow(final); arrow != kNoKey) return WithModifier(arrow, kCtrlModifier);
  }
  const int key = LetterKey(final);
  return key == kNoKey ? kNoKey : WithModifier(key, modifier);
}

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
  } else if (IsAltLetter(key)) {
    std::snprintf(text, sizeof text, "Alt%c", 'A' + key - kAltA);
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
