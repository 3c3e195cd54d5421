#include "console/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

#include "console/console.h"
#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/speaker.h"
#include "console/terminal_restore.h"
#include "console/terminal_style.h"

namespace voca {
namespace {

// The time one iteration of an empty counting loop took on the machine the
// program's pauses were written for.
constexpr std::chrono::microseconds kPauseIterationTime{300};

// How long a lone Esc waits for the rest of a key sequence.
constexpr int kEscDelayMs = 25;

// The display's refresh rate, for the waits for its retrace.
constexpr int kRefreshHertz = 70;

using Clock = std::chrono::steady_clock;

// Shown on a terminal too small for the screen (code page 437).
constexpr char kTooSmallMessage[] = "Agrande la ventana a 80x25 como m\xA1nimo";

// A terminal capability by name, or empty when the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return StripPadding(value);
}

// What gives the terminal back without the library: plain colours, the
// cursor shown, bottom-left, the keypad and the normal screen as before.
std::string ResetBytes(int rows) {
  std::string bytes = Capability("sgr0") + Capability("cnorm") + Capability("rmkx");
  const char* cup = tigetstr("cup");
  if (cup != nullptr && cup != reinterpret_cast<const char*>(-1)) {
    const char* moved = tiparm(cup, rows - 1, 0);
    if (moved != nullptr) bytes += StripPadding(moved);
  }
  return bytes + Capability("rmcup");
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyphs go out as UTF-8 whatever the user's locale says; only the
// character type is changed, so numbers and texts keep the C conventions.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class CursesTerminal final : public TerminalBackend {
 public:
  CursesTerminal(SCREEN* screen, const termios& saved_mode);
  ~CursesTerminal() override;

  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override;
  int PollKey() override;
  int WaitKey(std::chrono::nanoseconds* waited) override;
  void Pause(long iterations) override;
  void WaitRefresh() override;
  void Tone(double hertz, double ticks) override;
  bool IsColour() const override { return kind_ != DisplayKind::kMonochrome; }
  void Restore(const std::vector<std::string>& closing_text) override;

 private:
  void BindExtendedKeys();
  int NextKey(bool block);
  bool ReadEvent(bool block, InputEvent* event);
  void WaitForInputOrHangup();
  void OnResize();
  void ShowTooSmall();
  void Paint(bool full);
  void PutCell(int row, int col, const Cell& cell);
  void PaintBorder(uint8_t border);
  void PutBlank(int row, int col, const TextStyle& style);
  void SetCursorVisible(bool visible);
  short PairFor(const TextStyle& style);
  attr_t AttrsFor(const TextStyle& style) const;

  SCREEN* screen_;
  DisplayKind kind_ = DisplayKind::kMonochrome;
  KeyDecoder decoder_;
  std::vector<int> keys_;  // decoded, not yet taken
  std::unique_ptr<Speaker> speaker_;
  std::map<std::pair<int, int>, short> pairs_;
  short next_pair_ = 1;
  Clock::time_point refresh_origin_ = Clock::now();

  // What the program last asked to show, and whether the terminal shows it.
  CellBuffer wanted_;
  CursorState wanted_cursor_;
  uint8_t wanted_border_ = 0;
  bool shown_ = false;  // the terminal shows `wanted_` (false: paint all)
  bool too_small_ = false;
  int cursor_visible_ = -1;  // as last set on the terminal; -1 unknown
  bool restored_ = false;
};

CursesTerminal::CursesTerminal(SCREEN* screen, const termios& saved_mode)
    : screen_(screen) {
  // The number of colours is known once colour is started.
  if (has_colors()) start_color();
  kind_ = DisplayKindFor(has_colors(), COLORS);
  raw();  // Ctrl-C, Ctrl-S, Ctrl-Z, Ctrl-\ are keys, not signals or flow control
  noecho();
  nonl();  // Enter reads as carriage return
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscDelayMs);
  BindExtendedKeys();
  ArmEmergencyRestore(STDIN_FILENO, STDOUT_FILENO, saved_mode, ResetBytes(LINES));
  speaker_ = OpenSpeaker(STDOUT_FILENO);
  OnResize();
}

CursesTerminal::~CursesTerminal() {
  Restore({});
  delscreen(screen_);
}

// The modified keys have no fixed codes: the library gives each capability
// of the terminal's description a code when it loads it.
void CursesTerminal::BindExtendedKeys() {
  for (const auto& [name, key] : ExtendedKeyNames()) {
    const char* sequence = tigetstr(name);
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1) || *sequence == 0) continue;
    int code = key_defined(sequence);
    if (code == 0) {
      // Known to the description but not yet a key: give it a free code.
      code = KEY_MAX + 1;
      while (char* bound = keybound(code, 0)) {
        std::free(bound);
        ++code;
      }
      if (define_key(sequence, code) != OK) continue;
    }
    if (code > 0) decoder_.Bind(code, key);
  }
}

void CursesTerminal::Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) {
  if (restored_) return;
  const bool border_changed = border != wanted_border_;
  const bool changed = !shown_ || border_changed || cells != wanted_ ||
                       cursor.row != wanted_cursor_.row || cursor.col != wanted_cursor_.col ||
                       cursor.visible != wanted_cursor_.visible;
  if (!changed) return;
  if (shown_ && !too_small_) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        if (cells.at(r, c) != wanted_.at(r, c)) PutCell(r, c, cells.at(r, c));
      }
    }
    if (border_changed) PaintBorder(border);
  }
  wanted_ = cells;
  wanted_cursor_ = cursor;
  wanted_border_ = border;
  if (!too_small_) Paint(!shown_);
}

// Puts the wanted screen on the terminal: every cell and the border when
// `full`, else only the cursor (changed cells are in place already); then one
// update sends what differs from what the terminal shows.
void CursesTerminal::Paint(bool full) {
  if (full) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) PutCell(r, c, wanted_.at(r, c));
    }
    PaintBorder(wanted_border_);
  }
  SetCursorVisible(wanted_cursor_.visible);
  wmove(stdscr, wanted_cursor_.row, wanted_cursor_.col);
  wnoutrefresh(stdscr);
  doupdate();
  shown_ = true;
}

void CursesTerminal::PutCell(int row, int col, const Cell& cell) {
  TextStyle style = StyleOf(cell.attr, kind_);
  if (style.hidden) {
    PutBlank(row, col, style);
    return;
  }
  wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
  cchar_t cc;
  setcchar(&cc, glyph, AttrsFor(style), PairFor(style), nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

void CursesTerminal::PutBlank(int row, int col, const TextStyle& style) {
  wchar_t blank[2] = {L' ', 0};
  cchar_t cc;
  setcchar(&cc, blank, AttrsFor(style), PairFor(style), nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

void CursesTerminal::PaintBorder(uint8_t border) {
  TextStyle style = BorderStyle(border, kind_);
  for (int r = 0; r < LINES; ++r) {
    for (int c = r < kRows ? kCols : 0; c < COLS; ++c) PutBlank(r, c, style);
  }
}

void CursesTerminal::SetCursorVisible(bool visible) {
  if (cursor_visible_ == static_cast<int>(visible)) return;
  curs_set(visible ? 1 : 0);
  cursor_visible_ = visible;
}

// Colour pairs are made as the screen first needs them: the 16 x 8 colours
// of the cells and the border's may be more than an 8-colour terminal has
// pairs for; past the last pair the terminal's default colours serve.
short CursesTerminal::PairFor(const TextStyle& style) {
  if (style.fg < 0) return 0;
  auto key = std::make_pair(style.fg, style.bg);
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  if (next_pair_ >= COLOR_PAIRS) return 0;
  short pair = next_pair_++;
  init_pair(pair, static_cast<short>(style.fg), static_cast<short>(style.bg));
  pairs_.emplace(key, pair);
  return pair;
}

attr_t CursesTerminal::AttrsFor(const TextStyle& style) const {
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  if (style.underline) attrs |= A_UNDERLINE;
  return attrs;
}

// After a change of size the terminal is cleared and drawn again in full, or
// shows the request for a larger window while it is too small.
void CursesTerminal::OnResize() {
  UpdateResetBytes(ResetBytes(LINES));
  too_small_ = LINES < kRows || COLS < kCols;
  werase(stdscr);
  clearok(curscr, TRUE);
  if (too_small_) {
    ShowTooSmall();
  } else {
    shown_ = false;
    Paint(true);
  }
}

void CursesTerminal::ShowTooSmall() {
  std::string_view message = kTooSmallMessage;
  int width = static_cast<int>(message.size());
  if (width > COLS) width = COLS;
  int row = LINES / 2;
  int col = (COLS - width) / 2;
  for (int i = 0; i < width; ++i) PutCell(row, col + i, Cell{static_cast<uint8_t>(message[i]), 0x07});
  SetCursorVisible(false);
  wnoutrefresh(stdscr);
  doupdate();
}

int CursesTerminal::PollKey() { return NextKey(false); }

int CursesTerminal::WaitKey(std::chrono::nanoseconds* waited) {
  const Clock::time_point start = Clock::now();
  int key = NextKey(false);
  if (key != kNoKey) {
    if (waited != nullptr) *waited = std::chrono::nanoseconds{0};
    return key;
  }
  key = NextKey(true);
  if (waited != nullptr) *waited = Clock::now() - start;
  return key;
}

// The next decoded key; kNoKey when not `block`ing and none is waiting.
int CursesTerminal::NextKey(bool block) {
  if (restored_) return kNoKey;
  for (;;) {
    if (!keys_.empty()) {
      int key = keys_.front();
      keys_.erase(keys_.begin());
      return key;
    }
    // Inside a sequence only what is already there counts: the library has
    // waited the Esc delay for it.
    InputEvent event;
    if (!ReadEvent(block && !decoder_.Pending(), &event)) {
      if (decoder_.Pending()) {
        decoder_.Feed(IdleEvent(), &keys_);
        continue;
      }
      if (!block) return kNoKey;
      WaitForInputOrHangup();
      continue;
    }
    if (event.kind == InputEvent::Kind::kCode && event.value == KEY_RESIZE) {
      OnResize();
      continue;
    }
    decoder_.Feed(event, &keys_);
  }
}

bool CursesTerminal::ReadEvent(bool block, InputEvent* event) {
  wtimeout(stdscr, block ? -1 : 0);
  wint_t ch = 0;
  int rc = wget_wch(stdscr, &ch);
  if (rc == ERR) return false;
  *event = rc == KEY_CODE_YES ? CodeEvent(static_cast<int32_t>(ch)) : CharEvent(static_cast<int32_t>(ch));
  return true;
}

// A blocking read came back empty: an interrupted read goes on waiting; a
// terminal that has gone away ends the program, as it can never answer.
void CursesTerminal::WaitForInputOrHangup() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  int n = poll(&fd, 1, -1);
  if (n > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw ProgramEnd{1, {}};
}

void CursesTerminal::Pause(long iterations) {
  if (iterations <= 0) return;
  std::this_thread::sleep_for(iterations * kPauseIterationTime);
}

// The ticks of a steady 70 Hz clock counted from when the terminal was opened,
// so that waits do not drift however long the work between them takes.
void CursesTerminal::WaitRefresh() {
  if (kind_ == DisplayKind::kMonochrome) return;
  constexpr auto kPeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds{1}) / kRefreshHertz;
  const auto since = Clock::now() - refresh_origin_;
  std::this_thread::sleep_until(refresh_origin_ + (since / kPeriod + 1) * kPeriod);
}

void CursesTerminal::Tone(double hertz, double ticks) {
  if (speaker_) speaker_->Tone(hertz, ticks);
}

void CursesTerminal::Restore(const std::vector<std::string>& closing_text) {
  if (!restored_) {
    FatalSignalBlock block;
    restored_ = true;
    endwin();
    DisarmEmergencyRestore();
  }
  for (const auto& line : closing_text) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string* error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0) {
    *error = "TERM is not set";
    return nullptr;
  }
  UseUtf8Locale();
  termios saved_mode{};
  if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) {
    *error = "cannot read the terminal's mode";
    return nullptr;
  }
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    *error = std::string("unknown terminal type \"") + term + "\"";
    return nullptr;
  }
  set_term(screen);
  // The screens need the cursor placed anywhere; a terminal that can only
  // write on (a "dumb" one) would show them as one stream of text.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_mode);
    *error = std::string("the terminal type \"") + term + "\" cannot place the cursor";
    return nullptr;
  }
  return std::make_unique<CursesTerminal>(screen, saved_mode);
}

}  // namespace voca
