// The program never writes its term table: a whole run with the "!" rebuild
// and every command of the main menu leaves VOCA.DBF as it was, bytes, inode
// and times, and writes nothing but the index and SPK.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "startup/startup.h"
#include "support/fixtures.h"
#include "support/headless_session.h"

namespace voca {
namespace {

using testing::FixtureTerm;
using testing::HeadlessSession;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using testing::kTitlePolls;

// What a write to a file would change.
struct FileState {
  std::string bytes;
  ino_t inode = 0;
  int64_t mtime_ns = 0, ctime_ns = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return {ReadFileBytes(path), st.st_ino,
          int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
          int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec};
}

std::map<std::string, FileState> FolderState() {
  std::map<std::string, FileState> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    files[name] = StateOf(name);
  }
  return files;
}

TEST(TableUntouched, RebuildAndEveryMenuCommandLeaveTheTermTableAsItWas) {
  TempDir dir;
  testing::WriteTermFiles(".", {{"DIR", "Muestra los archivos", "", "2", "", "1"},
                                {"BIT", "Digito binario", "", "", "", "0"},
                                {"ATTRIB", "Atributos de archivo", "", "3", "", "1"}});
  WriteFileBytes("Z0.XAN", "Marlin Soft\r\n\x1A");
  for (int n = 1; n <= 6; ++n) {
    WriteFileBytes("Voca" + std::to_string(n) + ".xan", "Hoja " + std::to_string(n) + "\r\n");
  }
  const std::map<std::string, FileState> before = FolderState();

  HeadlessSession h;
  std::vector<int> keys = {'A', 'R',    'B',    'b',    'i', 't', kEnter,  // forward, back, search
                           'M', kEnter, kEnter, kEnter,                    // the three about pages
                           'H', 'L',    kDown,  kEsc,                  // help sheet 1 in the viewer
                           'J'};                                       // the quiz
  for (int q = 0; q < 10; ++q) keys.insert(keys.end(), {kF10, kEsc});  // pick, empty answer
  keys.insert(keys.end(), {kF10, 'S'});  // the quiz's last key, then exit
  h.backend.PushKey('!');
  int op_before_exit = 0;
  h.backend.before_key = [&](int key) {
    if (key == 'S') op_before_exit = h.s.OP;
    if (key != '!') return;
    h.backend.BlindPolls(kTitlePolls);  // the menu keys are typed after the title
    for (int k : keys) h.backend.PushKey(k);
  };
  int exit_code = -1;
  try {
    VOCAS(h.s);
  } catch (const ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(h.backend.PendingKeys(), 0u);  // every command ran as scripted
  EXPECT_EQ(op_before_exit, 7);            // the exit came right after the quiz

  std::map<std::string, FileState> after = FolderState();
  EXPECT_TRUE(after.at("VOCA.DBF") == before.at("VOCA.DBF"));
  EXPECT_NE(after.at("XAN_TER.NTX").inode, before.at("XAN_TER.NTX").inode);  // rebuilt
  ASSERT_EQ(after.count("SPK"), 1u);
  EXPECT_EQ(after.at("SPK").bytes, before.at("Z0.XAN").bytes);
  after.erase("XAN_TER.NTX");
  after.erase("SPK");
  std::map<std::string, FileState> unchanged = before;
  unchanged.erase("XAN_TER.NTX");
  EXPECT_TRUE(after == unchanged);
}

}  // namespace
}  // namespace voca
