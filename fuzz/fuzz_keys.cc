// The terminal's key decoder over arbitrary input.  Each event takes one
// byte that tells its kind, then its value: a byte as read from the
// terminal after a pause of a few milliseconds, or the input going quiet.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "console/keys.h"
#include "fuzz/fuzz_support.h"

namespace voca {
namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint32_t Take(size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes && pos_ < size_; ++i) value = value << 8 | data_[pos_++];
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool IsKeyCode(int key) { return (key >= 1 && key <= 255) || (key >= kUp && key <= kPasteEnd); }

}  // namespace
}  // namespace voca

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace voca;
  Reader in(data, size);
  KeyDecoder decoder((size % 2) == 0 ? InputCharset::Utf8() : InputCharset::Latin1());
  // Sequences bound from a terminal description.
  decoder.BindSequence("\x1b[6;5~", kCtrlPgDn);
  decoder.BindSequence("\x1bOH", kHome);

  std::vector<int> keys;
  KeyTime now{std::chrono::hours(1)};
  while (!in.Empty()) {
    const uint8_t kind = static_cast<uint8_t>(in.Take(1));
    const size_t before = keys.size();
    const bool idle = kind % 4 == 3;
    if (idle) {
      now = std::max(now, decoder.Deadline() == KeyTime::max() ? now : decoder.Deadline());
      decoder.Expire(now, &keys);
    } else {
      // Up to 126 ms between two bytes, across every delay but the longest.
      now += std::chrono::milliseconds((kind >> 2) * 2);
      decoder.Feed(static_cast<uint8_t>(in.Take(1)), now, &keys);
    }
    // At most what timed out (one key) and what the byte completes: a
    // paste's begin mark after an Esc, or the five bytes after an ESC inside
    // a paste that turned out not to be its end mark.
    VOCA_FUZZ_CHECK(keys.size() - before <= 6);
    for (size_t i = before; i < keys.size(); ++i) {
      VOCA_FUZZ_CHECK(IsKeyCode(keys[i]));
      VOCA_FUZZ_CHECK(KeyName(keys[i])[0] != '?');
    }
    // A pause ends whatever sequence was open: a lone Esc is Esc.
    if (idle) VOCA_FUZZ_CHECK(!decoder.Pending());
  }

  // The sequence tables on their own, over the same bytes.
  if (size >= 1) {
    const std::string_view params(reinterpret_cast<const char*>(data), size - 1);
    const int key = CsiKey(params, static_cast<char>(data[size - 1]));
    VOCA_FUZZ_CHECK(key == kNoKey || IsKeyCode(key));
    const int ss3 = Ss3Key(params, static_cast<char>(data[size - 1]));
    VOCA_FUZZ_CHECK(ss3 == kNoKey || IsKeyCode(ss3));
  }
  return 0;
}
