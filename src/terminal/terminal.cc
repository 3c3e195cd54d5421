#include "terminal/terminal.h"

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
#include <deque>
#include <functional>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/keys.h"
#include "console/pc_clock.h"
#include "posix/fd.h"
#include "sound/speaker.h"
#include "terminal/output_pace.h"
#include "terminal/screen_writer.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_restore.h"
#include "text/unicode.h"

namespace voca {
namespace {

constexpr size_t kReadChunk = 4096;

// Pasted text comes between marks, so that it can be told from typing.
constexpr std::string_view kPasteModeOn = "\x1b[?2004h";
constexpr std::string_view kPasteModeOff = "\x1b[?2004l";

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

// What gives the terminal back: a frame cut short ended, pastes as typing,
// plain colours, the normal character set, the cursor shown at the bottom
// left, the keypad and the normal screen as before.
std::string ResetBytes(const TerminalCaps& caps, int lines) {
  return std::string(kSyncEnd) + std::string(kPasteModeOff) + caps.sgr0 + caps.rmacs + caps.cnorm +
         caps.rmkx + Param(caps.cup, lines - 1, 0) + caps.rmcup;
}

// What takes the terminal over: the alternate screen, the keypad's keys,
// the line-drawing set ready, pastes marked.
std::string TakeOverBytes(const TerminalCaps& caps) {
  return caps.smcup + caps.smkx + caps.enacs + std::string(kPasteModeOn);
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

// The signals read with the keys, from a descriptor of their own: a change
// of window size, and job control's stop and continue.
sigset_t InputSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

// Writes to the terminal whole, waiting while another program has made it
// non-blocking.  A failed write is let go: the terminal has gone, and the
// next read ends the program.
void WriteOut(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes, WhenFull::kWait); }

timespec Timeout(Clock::duration left) {
  if (left < Clock::duration::zero()) left = Clock::duration::zero();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

class Tty final : public TerminalBackend {
 public:
  Tty(TerminalCaps caps, const termios& saved_mode, int signal_fd);
  ~Tty() override;

  void Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) override;
  void Erase() override { writer_.Erase(); }
  int PollKey() override;
  int WaitKey(std::chrono::nanoseconds* waited) override;
  void Pause(long iterations) override;
  void WaitRefresh() override;
  void Tone(double hertz, double ticks) override;
  bool IsColour() const override { return kind_ != DisplayKind::kMonochrome; }
  void Flush() override;
  void Restore(const std::vector<std::string>& closing_text, bool clear_screen) override;

 private:
  void BindKeys();
  void EnterScreen();
  void TakeOver();
  void GiveBack();
  void Await(Clock::time_point until, const std::function<bool()>& done);
  bool Poll(Clock::time_point until);
  void ReadInput();
  void OnSignals();
  void OnResize();
  void OnStop();
  void AskForFullSize();
  void Show();
  int TakeKey();
  bool AnswersIn() const;
  void TakeAnswers();

  TerminalCaps caps_;
  termios saved_mode_;
  int signal_fd_;
  DisplayKind kind_;
  ScreenWriter writer_;
  KeyDecoder decoder_;
  std::vector<int> decoded_;
  std::deque<int> keys_;  // decoded, not yet taken
  OutputPace pace_;
  bool held_ = false;  // the wanted picture waits for the line
  std::unique_ptr<Speaker> speaker_;
  Clock::time_point refresh_origin_ = Clock::now();

  // What the program last asked to show.
  CellBuffer wanted_;
  CursorState wanted_cursor_;
  uint8_t wanted_border_ = 0;
  bool restored_ = false;
  bool gone_ = false;        // the terminal has hung up
  bool in_signals_ = false;  // a signal is being handled
};

Tty::Tty(TerminalCaps caps, const termios& saved_mode, int signal_fd)
    : caps_(std::move(caps)),
      saved_mode_(saved_mode),
      signal_fd_(signal_fd),
      kind_(DisplayKindFor(caps_.colours > 0 && !ColourRefused(), caps_.colours, caps_.direct)),
      writer_(caps_, LocaleGlyphs(caps_), kind_),
      decoder_(LocaleInputCharset()) {
  BindKeys();
  speaker_ = OpenSpeaker(STDOUT_FILENO, [this](Clock::time_point until) { Await(until, {}); });
  EnterScreen();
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
  WriteOut("\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t");
  if (signal_fd_ < 0) return;
  pollfd answer{signal_fd_, POLLIN, 0};
  poll(&answer, 1, kResizeAnswerMs);
}

Tty::~Tty() {
  Restore({}, false);
  if (signal_fd_ >= 0) close(signal_fd_);
}

void Tty::BindKeys() {
  for (const auto& [name, key] : KeyCapabilityNames()) {
    const std::string_view sequence = TerminfoString(name);
    if (!sequence.empty()) decoder_.BindSequence(sequence, key);
  }
}

// Raw mode and the program's screen.
void Tty::EnterScreen() {
  const termios raw = RawMode(saved_mode_);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  WriteOut(TakeOverBytes(caps_));
}

// After a stop, the terminal taken over again and the screen drawn again
// whole, as the terminal's may have changed meanwhile.
void Tty::TakeOver() {
  EnterScreen();
  OnResize();
}

// The terminal as it was before the program, for a stop or the end.
void Tty::GiveBack() {
  FatalSignalBlock block;
  winsize size{};
  const int lines =
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 ? size.ws_row : kRows;
  WriteOut(ResetBytes(caps_, lines));
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_mode_);
}

void Tty::Present(const CellBuffer& cells, const CursorState& cursor, uint8_t border) {
  if (restored_) return;
  wanted_ = cells;
  wanted_cursor_ = cursor;
  wanted_border_ = border;
  Show();
}

// One write a frame, so that a slow line or a terminal reading in pieces
// gets each frame whole; while the line has not carried the last one, the
// picture waits and goes later as it then stands.
void Tty::Show() {
  if (writer_.TooSmall()) return;
  const Clock::time_point now = Clock::now();
  if (!pace_.MayWrite(now)) {
    held_ = true;
    return;
  }
  std::string frame = writer_.Frame(wanted_, wanted_cursor_, wanted_border_, pace_.Budget());
  // A frame cut short for a slow line goes on when the line has carried it.
  held_ = !writer_.Complete();
  if (frame.empty()) return;
  const bool ask = pace_.Asks();
  if (ask) frame += caps_.attributes_request;
  WriteOut(frame);
  pace_.Wrote(frame.size(), ask, now);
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
    held_ = false;
    WriteOut(writer_.TooSmallFrame(kTooSmallMessage));
  } else {
    Show();
  }
}

// The terminal is given back before the program stops, and taken over again
// when it continues (see OnSignals).
void Tty::OnStop() {
  TakeAnswers();
  GiveBack();
  // Stop as the signal asks, by its default action: raised again and let
  // through for a moment.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  raise(SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  // Continued, the program takes the terminal over when it reads SIGCONT;
  // where no stop happened (an orphaned process group is never stopped) it
  // does so now.
  sigset_t pending;
  sigpending(&pending);
  if (!sigismember(&pending, SIGCONT)) TakeOver();
}

void Tty::OnSignals() {
  in_signals_ = true;
  signalfd_siginfo info;
  bool resized = false, continued = false;
  while (read(signal_fd_, &info, sizeof info) == sizeof info) {
    switch (static_cast<int>(info.ssi_signo)) {
      case SIGWINCH:
        resized = true;
        break;
      case SIGCONT:
        continued = true;
        break;
      case SIGTSTP:
        OnStop();
        break;
    }
  }
  in_signals_ = false;
  if (continued) {
    TakeOver();
  } else if (resized) {
    OnResize();
  }
}

// Waits up to `until` for keys, signals and the terminal's answers, and takes
// in what came; false when nothing came.  A terminal that has gone away ends
// the program, as it can never answer.
bool Tty::Poll(Clock::time_point until) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_fd_, POLLIN, 0}};
  timespec timeout{};
  const bool forever = until == Clock::time_point::max();
  if (!forever) timeout = Timeout(until - Clock::now());
  // Signals wait while one is handled: a stop's own waits read only keys.
  const bool signals = signal_fd_ >= 0 && !in_signals_;
  const int n = ppoll(fds, signals ? 2 : 1, forever ? nullptr : &timeout, nullptr);
  if (n <= 0) return false;
  if (signals && (fds[1].revents & POLLIN) != 0) OnSignals();
  if ((fds[0].revents & POLLIN) != 0) {
    ReadInput();
  } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    gone_ = true;
    throw ProgramEnd{1, {}};
  }
  return true;
}

// Every byte is stamped with the time it was read, which is the time it
// came: the program reads the terminal whenever it waits, in pauses and
// tones too.
void Tty::ReadInput() {
  char buffer[kReadChunk];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    gone_ = true;
    throw ProgramEnd{1, {}};
  }
  const Clock::time_point now = Clock::now();
  for (ssize_t i = 0; i < n; ++i) decoder_.Feed(static_cast<uint8_t>(buffer[i]), now, &decoded_);
  keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
  decoded_.clear();
  pace_.Answered(decoder_.TakeAnswers(), now);
}

// Reads what comes until `until`, or until `done` holds, settling the keys
// whose wait has run out and sending a held picture once the line allows.
void Tty::Await(Clock::time_point until, const std::function<bool()>& done) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    decoder_.Expire(now, &decoded_);
    keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
    decoded_.clear();
    if (held_ && pace_.MayWrite(now)) Show();
    if (done && done()) return;
    Clock::time_point wake = std::min(until, decoder_.Deadline());
    if (const Clock::time_point answer_due = pace_.Deadline(); answer_due > now) {
      wake = std::min(wake, answer_due);
    }
    const bool came = Poll(std::max(wake, now));
    if (!came && Clock::now() >= until) return;
  }
}

// The next decoded key; kNoKey when none is waiting.  Keys typed while the
// window is too small for the screen are dropped (the user cannot see what
// they would do); a paste's marks are kept, so that its end is never lost.
int Tty::TakeKey() {
  if (writer_.TooSmall()) {
    std::erase_if(keys_, [](int key) { return key != kPasteBegin && key != kPasteEnd; });
  }
  if (keys_.empty()) return kNoKey;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

int Tty::PollKey() {
  if (restored_) return kNoKey;
  Await(Clock::now(), {});
  return TakeKey();
}

int Tty::WaitKey(std::chrono::nanoseconds* waited) {
  if (restored_) return kNoKey;
  const Clock::time_point start = Clock::now();
  int key = PollKey();
  if (key != kNoKey) {
    if (waited != nullptr) *waited = std::chrono::nanoseconds{0};
    return key;
  }
  while (key == kNoKey) {
    Await(Clock::time_point::max(), [this] { return !keys_.empty(); });
    key = TakeKey();
  }
  if (waited != nullptr) *waited = Clock::now() - start;
  return key;
}

void Tty::Pause(long iterations) {
  if (iterations <= 0) return;
  Await(Clock::now() + iterations * kPauseIterationTime, {});
}

// The ticks of a steady clock at the refresh rate counted from when the terminal was opened,
// so that waits do not drift however long the work between them takes.
void Tty::WaitRefresh() {
  if (kind_ == DisplayKind::kMonochrome) return;
  constexpr auto kPeriod =
      std::chrono::duration_cast<Clock::duration>(std::chrono::seconds{1}) / kRefreshHertz;
  const auto since = Clock::now() - refresh_origin_;
  Await(refresh_origin_ + (since / kPeriod + 1) * kPeriod, {});
}

void Tty::Tone(double hertz, double ticks) {
  if (speaker_) speaker_->Tone(hertz, ticks);
}

void Tty::Flush() {
  if (restored_ || gone_) return;
  Await(Clock::time_point::max(), [this] { return !held_ && AnswersIn(); });
}

// Whether every answer due has come, or the patience with the terminal has
// run out.
bool Tty::AnswersIn() const { return pace_.Unanswered() == 0 || Clock::now() >= pace_.Deadline(); }

// The answers still due are taken before the terminal goes to another
// program, so that none reaches it as typing; what waits to be drawn does not.
void Tty::TakeAnswers() {
  held_ = false;
  if (gone_) return;
  Await(Clock::time_point::max(), [this] { return AnswersIn(); });
}

void Tty::Restore(const std::vector<std::string>& closing_text, bool clear_screen) {
  if (!restored_) {
    try {
      TakeAnswers();
    } catch (const ProgramEnd&) {
    }
    restored_ = true;
    GiveBack();
    DisarmEmergencyRestore();
  }
  std::string text;
  if (clear_screen) text = caps_.sgr0 + caps_.clear;
  for (const auto& line : closing_text) text += line + "\n";
  std::fflush(stdout);
  WriteOut(text);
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
  // The signals read with the keys are blocked before any thread (the
  // speaker's) starts, so that every thread leaves them to that descriptor.
  const sigset_t signals = InputSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  const int signal_fd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  ArmEmergencyRestore(STDIN_FILENO, STDOUT_FILENO, saved_mode, ResetBytes(caps, kRows));
  return std::make_unique<Tty>(std::move(caps), saved_mode, signal_fd);
}

}  // namespace voca
