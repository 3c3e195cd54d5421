// The terminal's key decoder over arbitrary input events.  Each event takes
// one byte that tells its kind, then its value: a character of one byte
// (mostly ASCII, where the sequences are) or of four, a library key code of
// two bytes, or an idle.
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
  KeyDecoder decoder;
  // Codes bound at run time, as the backend binds the extended key names.
  const auto names = ExtendedKeyNames();
  for (size_t i = 0; i < names.size(); ++i) decoder.Bind(01000 + static_cast<int>(i), names[i].key);

  std::vector<int> keys;
  while (!in.Empty()) {
    const uint8_t kind = static_cast<uint8_t>(in.Take(1));
    InputEvent event;
    switch (kind % 4) {
      case 0:
        event = CharEvent(static_cast<int32_t>(in.Take(1)));
        break;
      case 1:
        event = CharEvent(static_cast<int32_t>(in.Take(4)));
        break;
      case 2:
        event = CodeEvent(static_cast<int32_t>(in.Take(2)));
        break;
      default:
        event = IdleEvent();
        break;
    }
    const size_t before = keys.size();
    decoder.Feed(event, &keys);
    VOCA_FUZZ_CHECK(keys.size() - before <= 2);
    for (size_t i = before; i < keys.size(); ++i) {
      VOCA_FUZZ_CHECK(IsKeyCode(keys[i]));
      VOCA_FUZZ_CHECK(KeyName(keys[i])[0] != '?');
    }
    // An idle ends whatever sequence was open: a lone Esc is Esc.
    if (event.kind == InputEvent::Kind::kIdle) VOCA_FUZZ_CHECK(!decoder.Pending());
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
