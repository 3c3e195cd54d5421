#include "console/console.h"

#include <cstdio>

#include "text/text.h"

namespace voca {
namespace {

constexpr uint8_t kSingleFrame[8] = {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3};
constexpr uint8_t kDoubleFrame[8] = {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA};

// Frame characters, clockwise from the top-left corner, left side last.
enum FramePart {
  kTopLeft,
  kTop,
  kTopRight,
  kSideRight,
  kBottomRight,
  kBottom,
  kBottomLeft,
  kSideLeft
};

// The % operator keeps the sign of its left side, so the modulus is added before the second one:
// with 25 rows, -1 gives -1 + 25 = 24, and 25 gives 0.
int WrapAround(int value, int modulus) { return ((value % modulus) + modulus) % modulus; }

}  // namespace

Console::Console(Backend& backend) : backend_(backend) {}

void Console::Clear() {
  cells_.Fill(Cell{' ', colours_.standard});
  backend_.Erase();
  // Only the position is reset; a hidden cursor stays hidden.
  cursor_.row = 0;
  cursor_.col = 0;
}

void Console::SetColour(std::string_view text) { colours_ = ApplyColourString(colours_, text); }

void Console::Say(int row, int col, std::string_view text) {
  SayAttr(row, col, text, colours_.standard);
}

void Console::SayAttr(int row, int col, std::string_view text, uint8_t attr) {
  int r = WrapAround(row, kRows);
  int c = WrapAround(col, kCols);
  for (char ch : text) {
    cells_.at(r, c) = Cell{static_cast<uint8_t>(ch), attr};
    // Wrapping right after the write keeps the position valid for the next cell and for the
    // cursor: a character at (24, 79) leaves it at (0, 0).
    if (++c == kCols) {
      c = 0;
      r = (r + 1) % kRows;
    }
  }
  cursor_.row = r;
  cursor_.col = c;
}

void Console::SayNumber(int row, int col, long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%10ld", value);
  Say(row, col, text);
}

void Console::SayPicture(int row, int col, long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*ld", width, value);
  std::string shown = text;
  // The width given to snprintf is only a minimum, so 12345 in width 3 comes out five characters
  // long and is replaced by three asterisks.
  if (static_cast<int>(shown.size()) > width) shown.assign(width, '*');
  Say(row, col, shown);
}

void Console::NewLine() {
  cursor_.col = 0;
  if (cursor_.row >= kRows - 1) {
    cells_.ScrollUp(Cell{' ', colours_.standard});
    cursor_.row = kRows - 1;
  } else {
    ++cursor_.row;
  }
}

void Console::QOut(std::string_view text) {
  NewLine();
  Say(cursor_.row, cursor_.col, text);
}

void Console::Box(int top, int left, int bottom, int right, Frame frame) {
  const uint8_t* ch = frame == Frame::kSingle ? kSingleFrame : kDoubleFrame;
  uint8_t attr = colours_.standard;
  auto put = [&](int r, int c, uint8_t glyph) { cells_.at(r, c) = Cell{glyph, attr}; };
  // Tested before the one-column case, so a box of a single cell shows the top character.
  if (top == bottom) {
    for (int c = left; c <= right; ++c) put(top, c, ch[kTop]);
  } else if (left == right) {
    for (int r = top; r <= bottom; ++r) put(r, left, ch[kSideLeft]);
  } else {
    put(top, left, ch[kTopLeft]);
    put(top, right, ch[kTopRight]);
    put(bottom, left, ch[kBottomLeft]);
    put(bottom, right, ch[kBottomRight]);
    for (int c = left + 1; c < right; ++c) {
      put(top, c, ch[kTop]);
      put(bottom, c, ch[kBottom]);
    }
    for (int r = top + 1; r < bottom; ++r) {
      put(r, left, ch[kSideLeft]);
      put(r, right, ch[kSideRight]);
    }
  }
  // The cursor goes to the first cell inside the frame, or stays on the frame's own row or column
  // at the screen's edge.
  SetPos(top + 1 < kRows ? top + 1 : top, left + 1 < kCols ? left + 1 : left);
}

void Console::SetPos(int row, int col) {
  cursor_.row = WrapAround(row, kRows);
  cursor_.col = WrapAround(col, kCols);
}

void Console::TakeKey(int key) {
  // A poll that found nothing must not wipe out the last real key.
  if (key != kNoKey) last_key_ = key;
}

int Console::NextKey(bool wait, std::chrono::nanoseconds* waited, bool* pasted) {
  for (;;) {
    std::chrono::nanoseconds this_wait{0};
    // The backend learns what the key is for before it waits (a page offers
    // taps for the menu's prompts, a keyboard for a field).
    if (wait) backend_.Expect(key_wait_);
    const int key = wait ? backend_.WaitKey(&this_wait) : backend_.PollKey();
    if (waited != nullptr) *waited += this_wait;
    if (key == kPasteBegin || key == kPasteEnd) {
      in_paste_ = key == kPasteBegin;
      continue;
    }
    *pasted = in_paste_;
    return key;
  }
}

int Console::NextTypedKey(bool wait, std::chrono::nanoseconds* waited) {
  for (;;) {
    bool pasted = false;
    const int key = NextKey(wait, waited, &pasted);
    if (!pasted || key == kNoKey) return key;
  }
}

int Console::Inkey() {
  Present();
  int key = NextTypedKey(false, nullptr);
  TakeKey(key);
  return key;
}

int Console::WaitKey() {
  int key = WaitKeyTimed(nullptr);
  // The echo reaches the display only with the next Present.
  if (IsCharacterKey(key)) Say(cursor_.row, cursor_.col, std::string(1, static_cast<char>(key)));
  return key;
}

int Console::WaitKeyTimed(std::chrono::nanoseconds* waited) {
  Present();
  if (waited != nullptr) *waited = std::chrono::nanoseconds{0};
  int key = NextTypedKey(true, waited);
  TakeKey(key);
  return key;
}

void Console::Tone(double hertz, double ticks) {
  Present();
  backend_.Tone(hertz, ticks);
}

void Console::Pause(long iterations) {
  if (iterations <= 0) return;
  Present();
  backend_.Pause(iterations);
}

void Console::WaitRefresh() { backend_.WaitRefresh(); }

void Console::Present() { backend_.Present(cells_, cursor_, colours_.border); }

void Console::EndProgram(int exit_code) {
  std::vector<std::string> lines;
  // The cursor's own row is left out: at row 3, rows 0 to 2 are kept, and at row 0 none.
  for (int row = 0; row < cursor_.row; ++row) lines.emplace_back(TrimRight(cells_.RowText(row)));
  throw ProgramEnd{exit_code, std::move(lines), true};
}

void Console::EndProgramWith(int exit_code, std::vector<std::string> lines) {
  throw ProgramEnd{exit_code, std::move(lines)};
}

}  // namespace voca
