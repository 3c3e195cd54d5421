#include "child_process.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

#include "child_modes.h"
#include "posix/fd.h"

namespace voca::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSelf[] = "/proc/self/exe";

[[noreturn]] void ExecSelf(const std::string& mode, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"voca_bench", kChildFlag, mode};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of `all`, which must not change or grow before execv.
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(kSelf, argv.data());
  // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
  // otherwise run or be flushed a second time here.
  _exit(127);
}

bool WriteLine(int fd, const std::string& line) { return voca::WriteAll(fd, line + "\n"); }

// "RESULT seconds=0.5" stores 0.5 under "seconds"; a word without '=' is skipped, and a line of
// another kind is ignored.
void ParseLine(const std::string& line, ChildReport* report) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "RESULT") {
    report->ok = true;
    while (in >> word) {
      const size_t eq = word.find('=');
      if (eq != std::string::npos)
        report->values[word.substr(0, eq)] = std::atof(word.c_str() + eq + 1);
    }
  } else if (word == "ERROR") {
    std::getline(in, report->error);
  }
}

// Called after the lines are parsed, so that a nonzero status overrides a RESULT already received.
// Death by signal 9 becomes 128 + 9 = 137. An error the child reported itself is kept.
int ExitStatus(pid_t pid, ChildReport* report) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (code != 0) {
    report->ok = false;
    if (report->error.empty()) report->error = "child ended with status " + std::to_string(code);
  }
  return code;
}

// The parent's side of a pty run.
class PtyServer {
 public:
  PtyServer(int master, int requests, int replies, long bytes_per_second)
      : master_(master), requests_(requests), replies_(replies), rate_(bytes_per_second) {}

  void Serve(ChildReport* report) {
    std::string pending;
    for (;;) {
      // poll skips a negative descriptor, so once ReadTerminal sets master_ to -1 only the
      // requests are watched.
      pollfd fds[2] = {{master_, POLLIN, 0}, {requests_, POLLIN, 0}};
      int timeout = -1;
      if (key_at_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*key_at_ - Clock::now());
        // An overdue key must give 0, since a negative timeout would make poll wait without limit.
        timeout = static_cast<int>(std::max<long>(0, left.count()));
      }
      // A throttled line takes nothing until its next byte is due.
      const long allowed = Allowed();
      if (allowed == 0) {
        fds[0].events = 0;
        // Waking after 1 ms lets the allowance be worked out again.
        timeout = timeout < 0 ? 1 : std::min(timeout, 1);
      }
      if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
      if (key_at_ && Clock::now() >= *key_at_) {
        (void)!write(master_, &key_, 1);
        key_at_.reset();
      }
      if (fds[0].revents != 0) ReadTerminal();
      if (fds[1].revents != 0) {
        char buffer[4096];
        ssize_t got = read(requests_, buffer, sizeof buffer);
        if (got <= 0) return;  // the child has finished
        // A read may end in the middle of a line, so the rest stays in `pending` until its newline
        // arrives.
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
          Handle(pending.substr(0, end), report);
          pending.erase(0, end + 1);
        }
      }
    }
  }

 private:
  // How many bytes the line may carry now (the buffer's size when it is not
  // throttled).
  long Allowed() {
    constexpr long kBuffer = 65536;
    if (rate_ <= 0) return kBuffer;
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    // At 960 bytes a second, half a second after the start with 400 bytes read, 480 - 400 = 80 are
    // due. Unused allowance carries over, up to the buffer's size.
    const long due = static_cast<long>(seconds * static_cast<double>(rate_)) - bytes_;
    return std::clamp<long>(due, 0, kBuffer);
  }

  void ReadTerminal() {
    if (master_ < 0) return;
    char buffer[65536];
    const long allowed = Allowed();
    if (allowed == 0) return;
    ssize_t got = read(master_, buffer, static_cast<size_t>(allowed));
    if (got > 0) {
      bytes_ += got;
      Answer(std::string_view(buffer, static_cast<size_t>(got)));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      master_ = -1;  // the child has let go of the terminal
    }
  }

  // A terminal answers a request for its attributes once it has taken in
  // everything before it; so does this one, when its line has carried the
  // request.  The requests may come cut between two reads.
  void Answer(std::string_view bytes) {
    static constexpr std::string_view kRequests[] = {"\x1b[c", "\x1bZ"};
    static constexpr std::string_view kAnswer = "\x1b[?1;2c";
    std::string text = tail_ + std::string(bytes);
    for (std::string_view request : kRequests) {
      for (size_t at = text.find(request); at != std::string::npos;
           at = text.find(request, at + 1)) {
        (void)!write(master_, kAnswer.data(), kAnswer.size());
      }
    }
    // Keep what could be the start of a request cut short.
    tail_ = text.ends_with("\x1b[") ? "\x1b[" : text.ends_with('\x1b') ? "\x1b" : "";
  }

  // Reads until the terminal has been quiet for kQuietMs, so a time taken across a SYNC includes
  // that wait. A key that falls due meanwhile is typed only afterwards.
  void Drain() {
    while (master_ >= 0) {
      if (Allowed() == 0) {
        // Polling without an allowance would return at once on waiting data and spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, kQuietMs) <= 0) return;
      ReadTerminal();
    }
  }

  // SYNC and KEY get one reply line each, RESULT and ERROR none. "KEY 2000 65" is answered at once
  // and types 'A' two seconds later; a newer KEY replaces one still waiting.
  void Handle(const std::string& line, ChildReport* report) {
    if (line == "SYNC") {
      Drain();
      WriteLine(replies_, std::to_string(bytes_));
    } else if (line.rfind("KEY ", 0) == 0) {
      int ms = 0, key = 0;
      std::sscanf(line.c_str(), "KEY %d %d", &ms, &key);
      key_ = static_cast<char>(key);
      key_at_ = Clock::now() + std::chrono::milliseconds(ms);
      WriteLine(replies_, "OK");
    } else {
      ParseLine(line, report);
    }
  }

  int master_, requests_, replies_;
  long rate_;
  Clock::time_point start_ = Clock::now();
  long bytes_ = 0;
  std::optional<Clock::time_point> key_at_;
  char key_ = 0;
  std::string tail_;  // the last bytes read, when they may begin a request
};

}  // namespace

void Report(int fd, const std::map<std::string, double>& values) {
  std::string line = "RESULT";
  char number[64];
  for (const auto& [key, value] : values) {
    // 17 significant digits bring a double back unchanged when ParseLine reads it.
    std::snprintf(number, sizeof number, "%.17g", value);
    line += " " + key + "=" + number;
  }
  WriteLine(fd, line);
}

ChildReport RunChild(const std::string& mode, const std::vector<std::string>& args) {
  ChildReport report;
  int out[2];
  if (pipe(out) != 0) return {false, "pipe failed", {}};
  const pid_t pid = fork();
  if (pid < 0) return {false, "fork failed", {}};
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    ExecSelf(mode, args);
  }
  // While the parent held this write end, the read below would never see the end of the pipe.
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) ParseLine(line, &report);
  ExitStatus(pid, &report);
  return report;
}

ChildReport RunOnPty(const std::string& mode, const std::vector<std::string>& args,
                     const PtyOptions& options) {
  ChildReport report;
  int requests[2], replies[2];
  if (pipe(requests) != 0 || pipe(replies) != 0) return {false, "pipe failed", {}};
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return {false, "forkpty failed", {}};
  if (pid == 0) {
    close(requests[0]);
    close(replies[1]);
    setenv("TERM", options.term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("TMUX");
    unsetenv("STY");
    // The pipe ends stay open across exec, so their numbers are passed as the first two arguments,
    // where RunChildMode expects them.
    std::vector<std::string> all = {std::to_string(requests[1]), std::to_string(replies[0])};
    all.insert(all.end(), args.begin(), args.end());
    ExecSelf(mode, all);
  }
  // Serve ends when the last write end of `requests` closes, so the parent must give up its own.
  close(requests[1]);
  close(replies[0]);
  PtyServer(master, requests[0], replies[1], options.bytes_per_second).Serve(&report);
  close(requests[0]);
  close(replies[1]);
  ExitStatus(pid, &report);
  // The terminal is closed only after the child is reaped, because closing it earlier could end
  // the child with SIGHUP.
  close(master);
  return report;
}

// Only for lines that Handle answers, or the read would block. If the parent's end closes, the
// reply is what came so far, perhaps empty, which Sync turns into 0.
std::string ChildLink::Request(const std::string& line) {
  WriteLine(to_, line);
  std::string reply;
  char c;
  while (read(from_, &c, 1) == 1 && c != '\n') reply += c;
  return reply;
}

long ChildLink::Sync() { return std::atol(Request("SYNC").c_str()); }

void ChildLink::KeyAfter(int ms, char key) {
  // The cast keeps bytes from 128 up positive: 0xE9 is sent as 233.
  Request("KEY " + std::to_string(ms) + " " + std::to_string(static_cast<unsigned char>(key)));
}

void ChildLink::Result(const std::map<std::string, double>& values) { Report(to_, values); }

void ChildLink::Fail(const std::string& why) { WriteLine(to_, "ERROR " + why); }

int RunChildMode(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[2];
  std::vector<std::string> args(argv + 3, argv + argc);
  if (mode == "first-card") return FirstCardChild(args);
  if (mode == "process") return ProcessChild(args);
  if (args.size() < 2) return 2;
  ChildLink link(std::atoi(args[0].c_str()), std::atoi(args[1].c_str()));
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (mode == "quiz-wait") return QuizWaitChild(link);
  if (mode == "title-step") return TitleStepChild(link);
  if (mode == "title-bytes") return TitleBytesChild(link);
  if (mode == "title-time") return TitleTimeChild(link);
  if (mode == "main-key") return MainKeyChild(link, rest);
  return 2;
}

}  // namespace voca::bench
