// The terminal's key decoder over arbitrary input.  Each event takes one
// byte that tells its kind, then its value: a byte as read from the
// terminal, or the input going quiet.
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

bool IsKeyCode(int key) { return (key >= 1 && key <= 255) || (key >= kUp && key <= kF12); }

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
  while (!in.Empty()) {
    const uint8_t kind = static_cast<uint8_t>(in.Take(1));
    const size_t before = keys.size();
    const bool idle = kind % 4 == 3;
    if (idle) {
      decoder.FeedIdle(&keys);
    } else {
      decoder.Feed(static_cast<uint8_t>(in.Take(1)), &keys);
    }
    VOCA_FUZZ_CHECK(keys.size() - before <= 2);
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
    const int ss3 = Ss3Key(static_cast<char>(data[0]));
    VOCA_FUZZ_CHECK(ss3 == kNoKey || IsKeyCode(ss3));
  }
  return 0;
}
