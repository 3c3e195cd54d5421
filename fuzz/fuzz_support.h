// Shared pieces of the fuzz targets: a private scratch folder for the files
// that the store reads, and a stop that turns a broken promise into a crash
// that libFuzzer reports.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// The asserts are half of what a target checks; fuzz/CMakeLists.txt keeps
// them on, and a build that lost them stops here.
#ifdef NDEBUG
#error "the fuzz targets are built with their asserts on"
#endif

namespace voca::fuzz {

// A folder of this process's own, made on first use and removed at exit.
// It lies in /dev/shm when there is one, so that the writes and the fsync of
// an index build cost no disk time.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/voca-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    static std::string removed_at_exit;
    removed_at_exit = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removed_at_exit, ignored);
    });
    return pattern;
  }();
  return dir;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::perror(path.c_str());
    std::abort();
  }
}

// A property that every input must keep; a failure is a finding.
#define VOCA_FUZZ_CHECK(cond)                                                       \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

}  // namespace voca::fuzz
