// The light-bar menu: prompts in the standard colour, the current one in the
// enhanced colour with its message centred on the message row.
#include <algorithm>

#include "console/console.h"
#include "text/text.h"

namespace voca {
namespace {

constexpr int kMaxMessage = 79;

// The first non-blank character of a prompt, or -1 for an all-blank prompt.
int FirstNonBlank(const std::string& text) {
  for (char c : text)
    if (c != ' ') return static_cast<unsigned char>(c);
  return -1;
}

// The prompt (0-based) that a character key chooses, or -1.
int PromptForKey(const std::vector<MenuPrompt>& prompts, int key) {
  for (size_t i = 0; i < prompts.size(); ++i)
    if (AsciiUpper(FirstNonBlank(prompts[i].text)) == AsciiUpper(key)) return static_cast<int>(i);
  return -1;
}

}  // namespace

int Console::Menu(const std::vector<MenuPrompt>& prompts, int start) {
  const int n = static_cast<int>(prompts.size());
  if (n == 0) return 0;
  int current = std::clamp(start, 1, n);

  for (const auto& p : prompts) SayAttr(p.row, p.col, p.text, colours_.standard);

  int shown_col = -1, shown_len = 0;  // the message on the row now, if any
  auto highlight = [&](int choice) {
    const MenuPrompt& p = prompts[choice - 1];
    SayAttr(p.row, p.col, p.text, colours_.enhanced);
    if (message_row_ < 0) return;
    std::string message = p.message.substr(0, kMaxMessage);
    int len = static_cast<int>(message.size());
    if (shown_col >= 0 && len < shown_len)
      SayAttr(message_row_, shown_col, std::string(shown_len, ' '), colours_.standard);
    shown_col = (kMaxMessage - len) / 2;
    shown_len = len;
    SayAttr(message_row_, shown_col, message, colours_.standard);
  };
  auto move_to = [&](int choice) {
    if (choice == current) return;
    const MenuPrompt& old = prompts[current - 1];
    SayAttr(old.row, old.col, old.text, colours_.standard);
    current = choice;
    highlight(current);
  };

  highlight(current);
  KeyWait wait{KeyWait::Kind::kMenu, {}, 0};
  for (const auto& p : prompts)
    wait.spans.push_back({p.row, p.col, static_cast<int>(p.text.size())});
  KeyWaitScope scope(*this, wait);
  int result = -1;
  while (result < 0) {
    wait.current = current - 1;
    SetKeyWait(wait);
    int key = WaitKeyTimed(nullptr);
    switch (key) {
      case kUp:
      case kLeft:
        move_to(current > 1 ? current - 1 : (wrap_ ? n : 1));
        break;
      case kDown:
      case kRight:
        move_to(current < n ? current + 1 : (wrap_ ? 1 : n));
        break;
      case kHome:
        move_to(1);
        break;
      case kEnd:
        move_to(n);
        break;
      case kEnter:
      case kPgUp:
      case kPgDn:
        result = current;
        break;
      case kEsc:
        result = 0;
        break;
      default:
        if (IsCharacterKey(key)) {
          int index = PromptForKey(prompts, key);
          if (index >= 0) {
            move_to(index + 1);
            result = index + 1;
          }
        }
        break;
    }
  }
  SetPos(23, 0);
  return result;
}

}  // namespace voca
