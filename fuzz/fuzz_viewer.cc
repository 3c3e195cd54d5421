// The help-sheet viewer over arbitrary sheet bytes.  Input: one byte n, then
// n bytes that choose keys, then the sheet text.  The keys run on the
// viewer's state with its promises checked after each, then on the console
// viewer, which draws the window as it moves.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "console/keys.h"
#include "console/viewer.h"
#include "fuzz/fuzz_support.h"

namespace voca {
namespace {

// The help sheets' window: rows 2 to 22, 80 columns, lines of 80.
constexpr ViewerWindow kWindow{2, 0, 22, 79};
constexpr int kWinRows = 21;
constexpr int kWinCols = 80;

// Every key the viewer knows, and some that it ignores.
constexpr int kKeys[] = {
    kDown,     kCtrlX,     kUp,    kCtrlE,    kPgDn,  kCtrlC,     kPgUp,  kCtrlR,
    kCtrlPgUp, kCtrlPgDn,  kEnter, kHome,     kEnd,   kRight,     kCtrlD, kLeft,
    kCtrlS,    kBackspace, kTab,   kCtrlLeft, kCtrlA, kCtrlRight, kCtrlF, kCtrlHome,
    kCtrlEnd,  kDel,       kIns,   kCtrlT,    kCtrlY, kCtrlN,     kCtrlB, kF1,
    'a',       ' ',        0xA4,   kShiftTab, kEsc,   kCtrlW,
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

void CheckState(const TextViewer& v) {
  VOCA_FUZZ_CHECK(v.LineCount() >= 1);
  VOCA_FUZZ_CHECK(1 <= v.Top() && v.Top() <= v.Line() && v.Line() <= v.LineCount());
  VOCA_FUZZ_CHECK(0 <= v.WinRow() && v.WinRow() < kWinRows);
  VOCA_FUZZ_CHECK(v.Shift() == 0 || v.Shift() == 8);  // columns 0 to 87 at most
  VOCA_FUZZ_CHECK(v.Shift() <= v.Column() && v.Column() < v.Shift() + kWinCols);
  for (int r = 0; r <= kWinRows; ++r) VOCA_FUZZ_CHECK(v.RowBytes(v.Top() + r).size() == kWinCols);
}

}  // namespace
}  // namespace voca

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace voca;
  if (size == 0) return 0;
  const size_t n = std::min<size_t>(data[0], size - 1);
  std::vector<int> keys;
  for (size_t i = 0; i < n; ++i) keys.push_back(kKeys[data[1 + i] % kKeyCount]);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1 + n, size - 1 - n);

  TextViewer viewer(text, kWinRows, kWinCols);
  CheckState(viewer);
  for (int key : keys) {
    if (!viewer.HandleKey(key)) break;
    CheckState(viewer);
  }

  HeadlessBackend backend;
  Console con(backend);
  for (int key : keys) backend.PushKey(key);
  backend.PushKey(kEsc);
  VOCA_FUZZ_CHECK(MemoEdit(con, text, kWindow) == text);
  return 0;
}
