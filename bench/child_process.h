// Measurements that need a process of their own: this binary is started again
// (as /proc/self/exe) with a child mode, so that the child's memory and
// reads start from nothing, or so that it owns a terminal (a pty) whose every
// byte the parent counts.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace voca::bench {

// What a child reported: the numbers of its "RESULT key=value ..." line.
struct ChildReport {
  bool ok = false;
  std::string error;
  std::map<std::string, double> values;
};

// A terminal silent this long has been read to the end.
constexpr int kQuietMs = 100;

// The first argument that marks a child run; main() hands such a run to
// RunChildMode instead of the benchmark library.
constexpr char kChildFlag[] = "--voca-bench-child";

// Runs this binary as `kChildFlag mode args...` with standard output to a pipe
// and waits for it.
ChildReport RunChild(const std::string& mode, const std::vector<std::string>& args);

// The terminal of a pty run: its type, and the rate at which the parent
// reads what the child sends (0: as fast as it comes), as a serial line of
// that many bytes a second would take it.
struct PtyOptions {
  std::string term = "xterm-256color";
  long bytes_per_second = 0;
};

// Runs this binary as `kChildFlag mode` on a new 25 x 80 pty, serving its
// requests (see ChildLink) and counting every byte it sends to the terminal.
ChildReport RunOnPty(const std::string& mode, const std::vector<std::string>& args = {},
                     const PtyOptions& options = {});

// The child's side of a pty run: requests to the parent over a pipe.
class ChildLink {
 public:
  ChildLink(int to_parent, int from_parent) : to_(to_parent), from_(from_parent) {}
  // Waits until the parent has read everything sent to the terminal so far
  // and gives the number of bytes it has read in all.
  long Sync();
  // Asks the parent to type `key` on the terminal `ms` milliseconds from now.
  void KeyAfter(int ms, char key);
  // Sends the RESULT line.
  void Result(const std::map<std::string, double>& values);
  // Sends an ERROR line: the run failed for `why`.
  void Fail(const std::string& why);

 private:
  std::string Request(const std::string& line);
  int to_, from_;
};

// The RESULT line for `values`, written to `fd`.
void Report(int fd, const std::map<std::string, double>& values);

// Dispatches a child run: argv[1] is kChildFlag, argv[2] the mode.  Returns
// the process's exit code.
int RunChildMode(int argc, char** argv);

}  // namespace voca::bench
