// Turns the bytes that a terminal sends for keys into the console's key
// codes.  Pure: no terminal and no clock of its own; the terminal backend
// feeds it each byte with the time it arrived and asks it to settle what
// waits once the time it names has passed, and the tests drive it with
// tables of byte strings and arrival times.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"

namespace voca {

using KeyClock = std::chrono::steady_clock;
using KeyTime = KeyClock::time_point;

// A lone Esc is told from the start of a sequence by this pause after it: an
// ESC that nothing follows within it is Esc, and "[" or "O" within it begins
// a sequence.  Long enough for a link that delivers the bytes of one key
// apart (30 ms and more have been seen on ssh), short enough that Esc acts
// before the user expects it to.
inline constexpr std::chrono::milliseconds kEscDelay{100};
// Any other character within this pause of an ESC is that character with Alt
// (a terminal sends both in one write); later, the ESC was Esc typed on its
// own and the character is the next key (a fast typist takes some 80 ms).
inline constexpr std::chrono::milliseconds kAltDelay{50};
// Once "ESC [" or "ESC O" has come, each further byte of the sequence is
// awaited this long, so that a sequence cut by a slow link never becomes the
// letters it is made of.
inline constexpr std::chrono::milliseconds kSequenceDelay{1000};
// A paste whose end mark never comes ends when the input has been quiet this
// long, so that a lost mark cannot swallow every later key.
inline constexpr std::chrono::milliseconds kPasteQuiet{3000};

// The modified keys and the plain ones that terminals describe by capability
// name; the backend looks each name up in the terminal's description and
// binds the sequence it finds there.
struct KeyCapabilityName {
  const char* name;
  int key;
};
std::span<const KeyCapabilityName> KeyCapabilityNames();

// How the bytes at and above 0x80 are read: as UTF-8, or each as one
// character of an 8-bit character set (by its Unicode code point; 0 for a
// byte that is no character there).
struct InputCharset {
  bool utf8 = true;
  std::array<char32_t, 128> high_half{};  // for bytes 0x80..0xFF when !utf8

  static InputCharset Utf8() { return {}; }
  // ISO-8859-1: every byte is the code point of its own value.
  static InputCharset Latin1();
};

class KeyDecoder {
 public:
  explicit KeyDecoder(InputCharset charset = InputCharset::Utf8());

  // Makes the escape sequence `bytes` (ESC first) give `key`, before the
  // sequences known without a terminal description.
  void BindSequence(std::string_view bytes, int key);

  // Feeds one byte that arrived at `arrival` (never earlier than the byte
  // before) and appends the keys it completes, if any, to *keys.  What was
  // waiting and has timed out by `arrival` is settled first (see Expire).
  //  - ESC followed by "[" or "O" within kEscDelay starts a sequence, read
  //    whole with up to kSequenceDelay between its bytes; the usual
  //    sequences of PC-style keys (VT220, xterm, rxvt and Linux console
  //    forms; Shift as no modifier, Ctrl as the PC's Ctrl keys) give their
  //    keys, others give none.
  //  - ESC followed by another character within kAltDelay is that key with
  //    Alt: a letter gives kAltA..kAltZ, anything else nothing.
  //  - ESC [ 200 ~ ... ESC [ 201 ~ is a paste: kPasteBegin, the keys of its
  //    characters (an ESC in it types nothing), kPasteEnd.
  //  - ESC [ ? ... c is the terminal's answer to a request for its
  //    attributes, counted (TakeAnswers), never a key.
  //  - A byte that neither begins nor continues a valid UTF-8 character is
  //    dropped, together with the unfinished character before it: at most
  //    one key is lost and the byte after it is read afresh.
  void Feed(uint8_t byte, KeyTime arrival, std::vector<int>* keys);

  // When what waits times out if no byte comes: KeyTime::max() when nothing
  // waits.
  KeyTime Deadline() const;

  // Once `now` has reached Deadline(): a lone Esc is Esc, an unfinished
  // sequence or character gives nothing, a paste without its end mark ends.
  // Does nothing before then.
  void Expire(KeyTime now, std::vector<int>* keys);

  // True while an Esc, a sequence, a character or a paste waits for what
  // follows it.
  bool Pending() const { return state_ != State::kGround || utf8_.pending(); }

  // The terminal's answers to a request for its attributes (ESC [ c) read
  // since the last call.
  int TakeAnswers();

 private:
  enum class State : uint8_t {
    kGround,
    kEscape,
    kCsi,
    kSs3,
    kLinuxFunction,
    kPaste,
    kPasteEscape,
  };
  void Settle(std::vector<int>* keys);
  void FeedGround(uint8_t byte, std::vector<int>* keys);
  void FeedText(uint8_t byte, std::vector<int>* keys);
  void FeedUtf8(uint8_t byte, std::vector<int>* keys);
  void FeedAfresh(uint8_t byte, std::vector<int>* keys);
  void FeedEscape(uint8_t byte, std::vector<int>* keys);
  void FeedCsi(uint8_t byte, std::vector<int>* keys);
  void FeedSs3(uint8_t byte, std::vector<int>* keys);
  void FeedPaste(uint8_t byte, std::vector<int>* keys);
  void FeedPasteEscape(uint8_t byte, std::vector<int>* keys);
  bool TerminalSequence(char final, std::vector<int>* keys);
  void AddParameter(uint8_t byte);
  void EndSequence(uint8_t final, int (*key_of)(std::string_view, char), std::vector<int>* keys);
  void EmitChar(char32_t cp, std::vector<int>* keys);
  bool EmitBound(std::vector<int>* keys);
  void EmitKey(int key, std::vector<int>* keys);

  InputCharset charset_;
  std::map<std::string, int, std::less<>> bound_;
  State state_ = State::kGround;
  std::string sequence_;  // the escape sequence read so far, ESC first
  bool sequence_valid_ = true;
  bool alt_ = false;     // the key being read came with Alt
  Utf8Decoder utf8_;     // the character being read, when the input is UTF-8
  KeyTime escape_at_{};  // when the ESC being read came
  KeyTime last_at_{};    // when the last byte came
  int answers_ = 0;
};

// The key of the sequence ESC [ `params` `final` (kNoKey when none).
int CsiKey(std::string_view params, char final);
// The key of the sequence ESC O `params` `final` (kNoKey when none).
int Ss3Key(std::string_view params, char final);

// Bytes that arrive `at` a time after the first of a table's reads.
struct TimedBytes {
  std::chrono::milliseconds at;
  std::string_view bytes;
};

// Runs `decoder` over `reads` in order, each arriving whole at its time, and
// returns the keys they give once the input has gone quiet after the last.
std::vector<int> DecodeTimed(KeyDecoder& decoder, std::span<const TimedBytes> reads);
// The same for reads far enough apart that each is settled before the next.
std::vector<int> DecodeChunks(KeyDecoder& decoder, std::span<const std::string_view> chunks);
// The same for one read.
std::vector<int> DecodeBytes(KeyDecoder& decoder, std::string_view bytes);

// The key a character gives: control characters keep their codes (line feed
// and carriage return give Enter, delete gives Backspace), printable
// characters that code page 437 has give their byte; 0 for any other.
int CharKey(char32_t cp);

// A short name of a key code for people: "CtrlPgDn", "F1", "Enter", "CtrlA",
// "AltS", "'a' 97"; "?" followed by the number for a code no key gives.
std::string KeyName(int key);

}  // namespace voca
