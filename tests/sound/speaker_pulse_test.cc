// The sound server's library loaded at run time: wherever it or its server
// is missing, the speaker gets no stream and nothing is written to stderr
// (which is the screen while the program runs).
#include "sound/speaker_pulse.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "posix/fd.h"
#include "support/tool_missing.h"

namespace voca {
namespace {

// Runs `body` with fd 2 sent to a temporary file; returns what was written.
template <typename Body>
std::string StderrOf(Body body) {
  std::fflush(stderr);
  FILE* sink = std::tmpfile();
  UniqueFd saved(dup(2));
  dup2(fileno(sink), 2);
  body();
  std::fflush(stderr);
  dup2(saved.get(), 2);
  saved.Reset();
  std::string text;
  std::rewind(sink);
  for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
  std::fclose(sink);
  return text;
}

TEST(PulseStream, MissingLibraryGivesNoStreamSilently) {
  for (const char* name :
       {"libvoca-no-such-sound-library.so.0", "/nonexistent/libpulse-simple.so.0",
        "libc.so.6" /* there, but not the sound library */}) {
    std::unique_ptr<PulseStream> stream;
    EXPECT_EQ(StderrOf([&] { stream = PulseStream::Connect(48000, name); }), "") << name;
    EXPECT_EQ(stream, nullptr) << name;
  }
}

TEST(PulseStream, LibraryWithoutServerGivesNoStreamSilently) {
  void* probe = dlopen(kPulseSimpleLibrary, RTLD_NOW | RTLD_LOCAL);
  if (probe == nullptr) {
    VOCA_SKIP_WITHOUT_TOOL("libpulse-simple.so.0 is not installed (Debian: libpulse0)");
  }
  dlclose(probe);
  char home[] = "/tmp/voca-pulse-XXXXXX";
  ASSERT_NE(mkdtemp(home), nullptr);
  const std::string socket = std::string(home) + "/no-server";
  // A server named explicitly is not started on demand, and a private home
  // and runtime folder keep the user's own server and cookie out of reach.
  setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  setenv("PULSE_RUNTIME_PATH", home, 1);
  setenv("PULSE_CONFIG_PATH", home, 1);
  std::unique_ptr<PulseStream> stream;
  EXPECT_EQ(StderrOf([&] { stream = PulseStream::Connect(48000); }), "");
  EXPECT_EQ(stream, nullptr);
  unsetenv("PULSE_SERVER");
  unsetenv("PULSE_RUNTIME_PATH");
  unsetenv("PULSE_CONFIG_PATH");
  rmdir(home);
}

}  // namespace
}  // namespace voca
