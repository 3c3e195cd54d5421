// Turns the bytes that a terminal sends for keys into the console's key
// codes.  Pure: no terminal, no clock; the terminal backend feeds it what it
// reads and tells it when the input has gone quiet, and the tests drive it
// with tables of byte strings.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace voca {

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

  // Feeds one byte and appends the key it completes, if any, to *keys.
  //  - ESC followed by a character before the input goes quiet is one Alt
  //    key, which gives nothing (no screen has one); ESC [ and ESC O start a
  //    sequence, read whole; the usual sequences of PC-style keys (VT220,
  //    xterm and Linux console forms, Ctrl as modifier 5) give their keys,
  //    others give none.
  //  - A byte that neither begins nor continues a valid UTF-8 character is
  //    dropped, together with the unfinished character before it: at most
  //    one key is lost and the byte after it is read afresh.
  void Feed(uint8_t byte, std::vector<int>* keys);

  // The input has gone quiet (nothing came within the escape delay): a lone
  // Esc is Esc; an unfinished sequence or character gives nothing.
  void FeedIdle(std::vector<int>* keys);

  // True while an Esc, a sequence or a character waits for what follows it.
  bool Pending() const { return state_ != State::kGround || utf8_needed_ > 0; }

 private:
  enum class State : uint8_t { kGround, kEscape, kCsi, kSs3, kLinuxFunction };
  void FeedGround(uint8_t byte, std::vector<int>* keys);
  void FeedUtf8(uint8_t byte, std::vector<int>* keys);
  void FeedEscape(uint8_t byte, std::vector<int>* keys);
  void FeedCsi(uint8_t byte, std::vector<int>* keys);
  void EmitChar(char32_t cp, std::vector<int>* keys);
  bool EmitBound(std::vector<int>* keys);
  void EmitKey(int key, std::vector<int>* keys);

  InputCharset charset_;
  std::map<std::string, int, std::less<>> bound_;
  State state_ = State::kGround;
  std::string sequence_;  // the escape sequence read so far, ESC first
  bool sequence_valid_ = true;
  bool alt_ = false;     // the key being read came with Alt
  int utf8_needed_ = 0;  // continuation bytes still to come
  char32_t utf8_value_ = 0;
  uint8_t utf8_low_ = 0x80, utf8_high_ = 0xBF;  // range of the next byte
};

// The key of the sequence ESC [ `params` `final` (kNoKey when none).
int CsiKey(std::string_view params, char final);
// The key of the sequence ESC O `final` (kNoKey when none).
int Ss3Key(char final);

// Runs `decoder` over `chunks` in order, as reads that each end with the
// input going quiet, and returns the keys they give.
std::vector<int> DecodeChunks(KeyDecoder& decoder, std::span<const std::string_view> chunks);
// The same for one read.
std::vector<int> DecodeBytes(KeyDecoder& decoder, std::string_view bytes);

// The key a character gives: control characters keep their codes (line feed
// and carriage return give Enter, delete gives Backspace), printable
// characters that code page 437 has give their byte; 0 for any other.
int CharKey(char32_t cp);

// A short name of a key code for people: "CtrlPgDn", "F1", "Enter", "CtrlA",
// "'a' 97"; "?" followed by the number for a code no key gives.
std::string KeyName(int key);

}  // namespace voca
