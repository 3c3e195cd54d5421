#include "console/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <thread>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/screen_writer.h"
#include "console/speaker.h"
#include "console/terminal_caps.h"
#include "console/terminal_restore.h"
#include "text/unicode.h"

namespace voca {
namespace {

// The time one iteration of an empty counting loop took on the machine the
// program's pauses were written for.
constexpr std::chrono::microseconds kPauseIterationTime{300};

// A lone Esc is told from the start of a sequence, or from Alt and a key, by
// this pause after it.
constexpr std::chrono::milliseconds kEscDelay{25};

// The display's refresh rate, for the waits for its retrace.
constexpr int kRefreshHertz = 70;

constexpr size_t kReadChunk = 4096;

using Clock = std::chrono::steady_clock;

// Shown on a terminal too small for the screen (code page 437).
constexpr char kTooSmallMessage[] = "Agrande la ventana a 80x25 como m\xA1nimo";

// How long a terminal asked for a larger window may take to answer with
// its new size before the request to enlarge it is shown.
constexpr int kResizeAnswerMs = 300;

// NO_COLOR set to anything but "" asks programs for no colour.
bool ColourRefused() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour != nullptr && *no_colour != '\0';
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// An 8-bit terminal's keys: the locale's characters, or ISO-8859-1 where the
// locale is plain ASCII (a terminal there sends Latin-1 for its letters).
InputCharset LocaleInputCharset() {
  if (LocaleIsUtf8()) return InputCharset::Utf8();
  InputCharset charset = InputCharset::Latin1();
  for (int b = 0x80; b <= 0xFF; ++b) {
    const wint_t wc = btowc(b);
    if (wc != WEOF) charset.high_half[b - 0x80] = static_cast<char32_t>(wc);
  }
  return charset;
}

GlyphSet LocaleGlyphs(const TerminalCaps& caps) {
  if (LocaleIsUtf8()) return GlyphSet::Utf8();
  const std::string acsc = caps.smacs.empty() ? std::string() : caps.acsc;
  return GlyphSet::EightBit([](char32_t cp) { return wctob(static_cast<wint_t>(cp)); }, acsc);
}

// What gives the terminal back: a frame cut short ended, plain colours, the
// normal character set, the cursor shown at the bottom left, the keypad and
// the normal screen as before.
std::string ResetBytes(const TerminalCaps& caps, int lines) {
  return std::string(kSyncEnd) + caps.sgr0 + caps.rmacs + caps.cnorm + caps.rmkx +
         Param(caps.cup, lines - 1, 0) + caps.rmcup;
}

// Keys as they are typed: no echo, no line editing, no signals or flow
// control from Ctrl-C, Ctrl-Z, Ctrl-\ and Ctrl-S (they are keys), Enter as
// carriage return, all eight bits.
termios RawMode(termios mode) {
  mode.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // Another program made the terminal non-blocking: wait until it takes more.
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, -1);
      continue;
    }
    if (n <= 0) return;  // the terminal has gone; the next read ends the program
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

class Tty final : public TerminalBackend {
 public:
  Tty(TerminalCaps caps, const termios& saved_mode, int resize_fd);
  ~Tty() override;

  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override;
  void Erase() override { writer_.Erase(); }
  int PollKey() override { return NextKey(false); }
  int WaitKey(std::chrono::nanoseconds* waited) override;
  void Pause(long iterations) override;
  void WaitRefresh() override;
  void Tone(double hertz, double ticks) override;
  bool IsColour() const override { return kind_ != DisplayKind::kMonochrome; }
  void Restore(const std::vector<std::string>& closing_text, bool clear_screen) override;

 private:
  void BindKeys();
  int NextKey(bool block);
  bool WaitInput(int timeout_ms);
  void ReadInput();
  void OnResize();
  void AskForFullSize();
  void Show();

  TerminalCaps caps_;
  termios saved_mode_;
  int resize_fd_;
  DisplayKind kind_;
  ScreenWriter writer_;
  KeyDecoder decoder_;
  std::vector<int> keys_;  // decoded, not yet taken
  Clock::time_point pending_since_;
  std::unique_ptr<Speaker> speaker_;
  Clock::time_point refresh_origin_ = Clock::now();

  // What the program last asked to show.
  CellBuffer wanted_;
  CursorState wanted_cursor_;
  uint8_t wanted_border_ = 0;
  bool restored_ = false;
};

Tty::Tty(TerminalCaps caps, const termios& saved_mode, int resize_fd)
    : caps_(std::move(caps)),
      saved_mode_(saved_mode),
      resize_fd_(resize_fd),
      kind_(DisplayKindFor(caps_.colours > 0 && !ColourRefused(), caps_.colours, caps_.direct)),
      writer_(caps_, LocaleGlyphs(caps_), kind_),
      decoder_(LocaleInputCharset()) {
  BindKeys();
  const termios raw = RawMode(saved_mode_);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  WriteAll(STDOUT_FILENO, caps_.smcup + caps_.smkx + caps_.enacs);
  speaker_ = OpenSpeaker(STDOUT_FILENO);
  AskForFullSize();
  OnResize();
}

// A window smaller than the screen is asked once, at the start, to grow to
// it (the window operation of xterm and its kin, which others ignore); a
// terminal that does so sends a change of size, which OnResize then reads.
void Tty::AskForFullSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
  if (size.ws_row >= kRows && size.ws_col >= kCols) return;
  const int rows = std::max<int>(size.ws_row, kRows);
  const int cols = std::max<int>(size.ws_col, kCols);
  WriteAll(STDOUT_FILENO, "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t");
  if (resize_fd_ < 0) return;
  pollfd answer{resize_fd_, POLLIN, 0};
  poll(&answer, 1, kResizeAnswerMs);
}

Tty::~Tty() {
  Restore({}, false);
  if (resize_fd_ >= 0) close(resize_fd_);
}

void Tty::BindKeys() {
  for (const auto& [name, key] : KeyCapabilityNames()) {
    const char* sequence = tigetstr(name);
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) continue;
    decoder_.BindSequence(sequence, key);
  }
}

void Tty::Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) {
  if (restored_) return;
  wanted_ = cells;
  wanted_cursor_ = cursor;
  wanted_border_ = border;
  Show();
}

// One write a frame, so that a slow line or a terminal reading in pieces
// gets each frame whole.
void Tty::Show() {
  if (writer_.TooSmall()) return;
  const std::string frame = writer_.Frame(wanted_, wanted_cursor_, wanted_border_);
  if (!frame.empty()) WriteAll(STDOUT_FILENO, frame);
}

// After a change of size the terminal is erased and drawn again in full, or
// shows the request for a larger window while it is too small.
void Tty::OnResize() {
  winsize size{};
  int lines = caps_.size_rows > 0 ? caps_.size_rows : kRows;
  int cols = caps_.size_cols > 0 ? caps_.size_cols : kCols;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines = size.ws_row;
    cols = size.ws_col;
  }
  UpdateResetBytes(ResetBytes(caps_, lines));
  writer_.Resize(lines, cols);
  if (writer_.TooSmall()) {
    WriteAll(STDOUT_FILENO, writer_.TooSmallFrame(kTooSmallMessage));
  } else {
    Show();
  }
}

int Tty::WaitKey(std::chrono::nanoseconds* waited) {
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
// Keys typed while the window is too small for the screen are dropped: the
// user cannot see what they would do.
int Tty::NextKey(bool block) {
  if (restored_) return kNoKey;
  for (;;) {
    if (!keys_.empty()) {
      if (writer_.TooSmall()) {
        keys_.clear();
        continue;
      }
      const int key = keys_.front();
      keys_.erase(keys_.begin());
      return key;
    }
    int timeout_ms = block ? -1 : 0;
    if (decoder_.Pending()) {
      const auto left = kEscDelay - (Clock::now() - pending_since_);
      if (left <= Clock::duration::zero()) {
        decoder_.FeedIdle(&keys_);
        continue;
      }
      if (block)
        timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    if (!WaitInput(timeout_ms) && !block) return kNoKey;
  }
}

// Waits up to `timeout_ms` (-1: for ever) for keys or a change of size and
// takes in what came; false when nothing came.  A terminal that has gone
// away ends the program, as it can never answer.
bool Tty::WaitInput(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {resize_fd_, POLLIN, 0}};
  const int n = poll(fds, resize_fd_ >= 0 ? 2 : 1, timeout_ms);
  if (n <= 0) return false;
  if (resize_fd_ >= 0 && (fds[1].revents & POLLIN) != 0) {
    signalfd_siginfo info;
    while (read(resize_fd_, &info, sizeof info) == sizeof info) {
    }
    OnResize();
  }
  if ((fds[0].revents & POLLIN) != 0) {
    ReadInput();
  } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    throw ProgramEnd{1, {}};
  }
  return true;
}

void Tty::ReadInput() {
  char buffer[kReadChunk];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) throw ProgramEnd{1, {}};
  for (ssize_t i = 0; i < n; ++i) decoder_.Feed(static_cast<uint8_t>(buffer[i]), &keys_);
  if (decoder_.Pending()) pending_since_ = Clock::now();
}

void Tty::Pause(long iterations) {
  if (iterations <= 0) return;
  std::this_thread::sleep_for(iterations * kPauseIterationTime);
}

// The ticks of a steady 70 Hz clock counted from when the terminal was opened,
// so that waits do not drift however long the work between them takes.
void Tty::WaitRefresh() {
  if (kind_ == DisplayKind::kMonochrome) return;
  constexpr auto kPeriod =
      std::chrono::duration_cast<Clock::duration>(std::chrono::seconds{1}) / kRefreshHertz;
  const auto since = Clock::now() - refresh_origin_;
  std::this_thread::sleep_until(refresh_origin_ + (since / kPeriod + 1) * kPeriod);
}

void Tty::Tone(double hertz, double ticks) {
  if (speaker_) speaker_->Tone(hertz, ticks);
}

void Tty::Restore(const std::vector<std::string>& closing_text, bool clear_screen) {
  if (!restored_) {
    FatalSignalBlock block;
    restored_ = true;
    winsize size{};
    const int lines =
        ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 ? size.ws_row : kRows;
    WriteAll(STDOUT_FILENO, ResetBytes(caps_, lines));
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_mode_);
    DisarmEmergencyRestore();
  }
  std::string text;
  if (clear_screen) text = caps_.sgr0 + caps_.clear;
  for (const auto& line : closing_text) text += line + "\n";
  std::fflush(stdout);
  WriteAll(STDOUT_FILENO, text);
}

std::string WithReason(std::string message) { return message + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string* error) {
  // Letters and the system's messages as the user's locale has them.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = ToLocaleCharset("la entrada y la salida estándar deben ser una terminal");
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0) {
    *error = ToLocaleCharset("la variable TERM no está definida");
    return nullptr;
  }
  if (!LoadTerminal(term, STDOUT_FILENO)) {
    *error = std::string("tipo de terminal desconocido \"") + term + "\"";
    return nullptr;
  }
  TerminalCaps caps = LoadTerminalCaps();
  // The screens need the cursor placed anywhere; a terminal that can only
  // write on (a "dumb" one) would show them as one stream of text.
  if (caps.cup.empty()) {
    UnloadTerminal();
    *error = std::string("la terminal \"") + term + "\" no puede situar el cursor";
    return nullptr;
  }
  termios saved_mode{};
  if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) {
    *error = WithReason("no se pudo leer el modo de la terminal");
    return nullptr;
  }
  // A change of window size is read with the keys, from a descriptor of its
  // own; the signal is blocked before any thread (the speaker's) starts, so
  // every thread leaves it to that descriptor.
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &winch, nullptr);
  const int resize_fd = signalfd(-1, &winch, SFD_NONBLOCK | SFD_CLOEXEC);
  ArmEmergencyRestore(STDIN_FILENO, STDOUT_FILENO, saved_mode, ResetBytes(caps, kRows));
  return std::make_unique<Tty>(std::move(caps), saved_mode, resize_fd);
}

}  // namespace voca
