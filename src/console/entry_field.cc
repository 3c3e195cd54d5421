// The one-field entry: a text of fixed width edited in place.
#include <string>

#include "console/console.h"

namespace voca {
namespace {

constexpr int kInsRow = 0;
constexpr int kInsCol = 60;

// Column after the last non-blank character, kept inside the field.
int EndOfText(const std::string& text) {
  // On an all-blank text npos + 1 wraps to 0, so the cursor goes to the first column.
  int end = static_cast<int>(text.find_last_not_of(' ') + 1);
  int width = static_cast<int>(text.size());
  // A full field of width 5 gives 4, its last column.
  return end >= width ? width - 1 : end;
}

}  // namespace

bool Console::EditField(int row, int col, std::string* var) {
  std::string text = *var;
  const int width = static_cast<int>(text.size());
  int pos = 0;
  bool insert = false;
  bool stored = false;
  auto show_insert = [&] {
    if (scoreboard_) Say(kInsRow, kInsCol, insert ? "Ins" : "   ");
  };

  KeyWaitScope scope(*this, {KeyWait::Kind::kField, {{row, col, width}}, 0});
  for (bool done = width == 0; !done;) {
    SayAttr(row, col, text, colours_.enhanced);
    SetPos(row, col + pos);
    Present();
    bool pasted = false;
    const int key = NextKey(true, nullptr, &pasted);
    // A paste types its characters; its line breaks, tabs and other keys
    // would end or change the entry, and are dropped.
    if (pasted && !IsCharacterKey(key)) continue;
    TakeKey(key);
    switch (key) {
      case kEnter:
      case kPgUp:
      case kPgDn:
        stored = done = true;
        break;
      case kEsc:
        done = true;
        break;
      case kLeft:
        if (pos > 0) --pos;
        break;
      case kRight:
        if (pos < width - 1) ++pos;
        break;
      case kHome:
        pos = 0;
        break;
      case kEnd:
        pos = EndOfText(text);
        break;
      case kBackspace:
        if (pos > 0) {
          --pos;
          text.erase(pos, 1);
          text += ' ';
        }
        break;
      case kDel:
        text.erase(pos, 1);
        text += ' ';
        break;
      case kIns:
        insert = !insert;
        show_insert();
        break;
      default:
        if (IsCharacterKey(key)) {
          if (insert) {
            text.insert(text.begin() + pos, static_cast<char>(key));
            text.pop_back();
          } else {
            text[pos] = static_cast<char>(key);
          }
          if (++pos == width) stored = done = true;
        }
        break;
    }
  }
  if (stored) *var = text;
  SayAttr(row, col, *var, colours_.unselected);
  if (insert) {
    insert = false;
    show_insert();
  }
  SetPos(23, 0);
  return stored;
}

}  // namespace voca
