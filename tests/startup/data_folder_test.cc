// Where the program works: the current folder when it holds a term table,
// else the user's copy of the installed dictionary, made whole on the first
// start and refreshed after an upgrade without losing what the user changed.
#include "startup/data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "robustness/child_process.h"
#include "tablestore/file_limit.h"

namespace voca {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/voca-folders-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    places_.current = (root_ / "here").string();
    places_.installed = (root_ / "usr/share/voca").string();
    places_.user = (root_ / "home/.local/share/voca").string();
    fs::create_directories(places_.current);
    Install("table v1", "index v1", "sheet v1");
  }
  void TearDown() override { fs::remove_all(root_); }

 public:
  void Install(const std::string& table, const std::string& index, const std::string& sheet) {
    Write(fs::path(places_.installed) / "VOCA.DBF", table);
    Write(fs::path(places_.installed) / "XAN_TER.NTX", index);
    Write(fs::path(places_.installed) / "Voca1.xan", sheet);
  }
  fs::path User(const char* name) const { return fs::path(places_.user) / name; }

 protected:
  fs::path root_;
  DataFolderPlaces places_;
};

TEST_F(DataFolderTest, TableInTheCurrentFolderIsUsedThere) {
  for (const char* name : {"VOCA.DBF", "voca.dbf", "Voca.Dbf"}) {
    Write(fs::path(places_.current) / name, "own table");
    DataFolderChoice choice = ChooseDataFolder(places_);
    EXPECT_EQ(choice.folder, places_.current) << name;
    EXPECT_TRUE(choice.error.empty());
    EXPECT_FALSE(fs::exists(places_.user)) << name;
    fs::remove(fs::path(places_.current) / name);
  }
}

TEST_F(DataFolderTest, NothingInstalledOrNoHomeWorksInTheCurrentFolder) {
  DataFolderPlaces bare = places_;
  bare.installed.clear();
  EXPECT_EQ(ChooseDataFolder(bare).folder, places_.current);
  bare = places_;
  bare.user.clear();
  EXPECT_EQ(ChooseDataFolder(bare).folder, places_.current);
  EXPECT_FALSE(fs::exists(places_.user));
}

TEST_F(DataFolderTest, FirstStartMakesTheUserFolderFromTheInstalledOne) {
  DataFolderChoice choice = ChooseDataFolder(places_);
  ASSERT_TRUE(choice.error.empty()) << choice.error;
  EXPECT_EQ(choice.folder, places_.user);
  EXPECT_TRUE(choice.notices.empty());
  EXPECT_EQ(Read(User("VOCA.DBF")), "table v1");
  EXPECT_EQ(Read(User("XAN_TER.NTX")), "index v1");
  EXPECT_EQ(Read(User("Voca1.xan")), "sheet v1");
  EXPECT_TRUE(fs::exists(User(".voca-instalado")));
  // Only the folder itself is left beside it: no temporary folder.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(fs::path(places_.user).parent_path())) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "voca");
  }
  EXPECT_EQ(entries, 1);
  // A second start finds it and changes nothing.
  DataFolderChoice again = ChooseDataFolder(places_);
  EXPECT_EQ(again.folder, places_.user);
  EXPECT_TRUE(again.notices.empty());
}

TEST_F(DataFolderTest, StartedInTheInstalledDictionaryWorksInTheUsersFolder) {
  // The installed folder itself, or a link to it: the program could write
  // neither SPK nor an index there.
  fs::create_symlink(places_.installed, root_ / "link");
  for (const std::string& start : {places_.installed, (root_ / "link").string()}) {
    SCOPED_TRACE(start);
    DataFolderPlaces there = places_;
    there.current = start;
    DataFolderChoice choice = ChooseDataFolder(there);
    ASSERT_TRUE(choice.error.empty()) << choice.error;
    EXPECT_EQ(choice.folder, places_.user);
    EXPECT_EQ(Read(User("VOCA.DBF")), "table v1");
  }
  // A folder the user may write, even with a copy of the installed table,
  // is theirs: the program works there.
  Write(fs::path(places_.current) / "VOCA.DBF", "table v1");
  EXPECT_EQ(ChooseDataFolder(places_).folder, places_.current);
}

TEST_F(DataFolderTest, TheUsersFolderFollowsTheUmask) {
  struct Case {
    mode_t umask, folder, file;
  };
  for (const Case& c : {Case{022, 0755, 0644}, Case{077, 0700, 0600}, Case{027, 0750, 0640}}) {
    SCOPED_TRACE(c.umask);
    fs::remove_all(places_.user);
    const mode_t saved = umask(c.umask);
    DataFolderChoice choice = ChooseDataFolder(places_);
    umask(saved);
    ASSERT_TRUE(choice.error.empty()) << choice.error;
    struct stat st;
    ASSERT_EQ(stat(places_.user.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.folder);
    for (const char* name : {"VOCA.DBF", "Voca1.xan", ".voca-instalado"}) {
      ASSERT_EQ(stat(User(name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.file) << name;
    }
  }
}

// After an upgrade of the installed files, by what the user did meanwhile.
struct UpgradeCase {
  const char* what;
  std::function<void(const DataFolderTest&)> user_does;
  const char* table;  // the user's table after the upgrade
  const char* index;
  const char* sheet;
  size_t notices;
};

TEST_F(DataFolderTest, UpgradeRefreshesWhatTheUserLeftAndKeepsWhatTheyChanged) {
  const UpgradeCase cases[] = {
      {"nothing", [](const DataFolderTest&) {}, "table v2", "index v2", "sheet v2", 0},
      {"rebuilt the index with !",
       [](const DataFolderTest& t) { Write(t.User("XAN_TER.NTX"), "index rebuilt"); }, "table v2",
       "index v2", "sheet v2", 0},
      {"built an own table and index",
       [](const DataFolderTest& t) {
         Write(t.User("VOCA.DBF"), "own table");
         Write(t.User("XAN_TER.NTX"), "own index");
       },
       "own table", "own index", "sheet v2", 1},
      {"edited a sheet", [](const DataFolderTest& t) { Write(t.User("Voca1.xan"), "own sheet"); },
       "table v2", "index v2", "own sheet", 1},
      {"removed a sheet", [](const DataFolderTest& t) { fs::remove(t.User("Voca1.xan")); },
       "table v2", "index v2", "sheet v2", 0},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(places_.user);
    Install("table v1", "index v1", "sheet v1");
    ASSERT_TRUE(ChooseDataFolder(places_).error.empty());
    c.user_does(*this);
    Install("table v2", "index v2", "sheet v2");
    DataFolderChoice choice = ChooseDataFolder(places_);
    EXPECT_EQ(choice.folder, places_.user);
    EXPECT_EQ(Read(User("VOCA.DBF")), c.table);
    EXPECT_EQ(Read(User("XAN_TER.NTX")), c.index);
    EXPECT_EQ(Read(User("Voca1.xan")), c.sheet);
    EXPECT_EQ(choice.notices.size(), c.notices);
    // Said once: the next start is quiet and keeps the same files.
    DataFolderChoice next = ChooseDataFolder(places_);
    EXPECT_TRUE(next.notices.empty());
    EXPECT_EQ(Read(User("VOCA.DBF")), c.table);
    EXPECT_EQ(Read(User("Voca1.xan")), c.sheet);
  }
}

TEST_F(DataFolderTest, UnwritableHomeIsOneMessageAndNothingHalfMade) {
  // A home whose place is taken by a file cannot hold folders, even for root.
  Write(root_ / "home", "not a folder");
  DataFolderChoice choice = ChooseDataFolder(places_);
  EXPECT_NE(choice.error.find("no se puede crear la carpeta de datos " + places_.user),
            std::string::npos)
      << choice.error;
  EXPECT_EQ(Read(root_ / "home"), "not a folder");
  // A user folder that is a file is refused too, and left alone.
  fs::remove(root_ / "home");
  Write(places_.user, "a file");
  choice = ChooseDataFolder(places_);
  EXPECT_FALSE(choice.error.empty());
  EXPECT_EQ(Read(places_.user), "a file");
}

TEST_F(DataFolderTest, CopyCutShortLeavesNoFolder) {
  // Writes past 16 KB fail as on a full disk, after the small files went in.
  Write(fs::path(places_.installed) / "VOCA.DBF", std::string(64 * 1024, 'x'));
  const int result = testing::RunWithFileLimit(16 * 1024, [&] {
    DataFolderChoice choice = ChooseDataFolder(places_);
    return choice.error.find("no se puede crear la carpeta de datos") != std::string::npos ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(fs::exists(places_.user));
  EXPECT_TRUE(fs::is_empty(fs::path(places_.user).parent_path()));
}

// A file of the user's folder that is no regular file (a FIFO, whose open
// would wait for a writer), or far larger than any installed file (a sparse
// 15 TB, whose reading would take hours), is taken for a file the user
// changed: kept as it is, with its notice, at once.  The record is the
// program's own: one that cannot be read counts as none.  Each case runs in
// a child under an alarm, so a wait shows as a death by SIGALRM.
TEST_F(DataFolderTest, SpecialOrHugeFilesOfTheUserAreKeptAsChanged) {
  const struct {
    const char* what;
    const char* name;
    std::function<bool(const std::string&)> make;
    std::vector<std::string> kept;  // the files the notices name
  } cases[] = {
      {"a FIFO in place of a sheet",
       "Voca1.xan",
       [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; },
       {"Voca1.xan"}},
      {"a sparse file of 15 TB in place of a sheet",
       "Voca1.xan",
       [](const std::string& p) {
         Write(p, "");
         return truncate(p.c_str(), off_t{15} << 40) == 0;
       },
       {"Voca1.xan"}},
      {"a FIFO in place of the record",
       ".voca-instalado",
       [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; },
       {"VOCA.DBF", "Voca1.xan"}},
  };
  constexpr unsigned kAlarmSeconds = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(places_.user);
    Install("table v1", "index v1", "sheet v1");
    ASSERT_TRUE(ChooseDataFolder(places_).error.empty());
    const std::string path = User(c.name).string();
    fs::remove(path);
    if (!c.make(path)) {
      if (std::string(c.what).find("sparse") == std::string::npos) FAIL() << std::strerror(errno);
      std::printf("skipped: the file system takes no sparse file of 15 TB\n");
      continue;
    }
    const fs::file_status before = fs::status(path);
    Install("table v2", "index v2", "sheet v2");
    const testing::ChildOutcome child = testing::RunInChild([&] {
      alarm(kAlarmSeconds);
      const DataFolderChoice choice = ChooseDataFolder(places_);
      std::string said = choice.folder + "\n";
      for (const std::string& notice : choice.notices) said += notice + "\n";
      return said;
    });
    if (child.exit_code == 128 + SIGALRM) {
      ADD_FAILURE() << "still at work after " << kAlarmSeconds << " s";
      continue;
    }
    std::string said = places_.user + "\n";
    for (const std::string& name : c.kept) {
      said += "voca: se conserva " + User(name.c_str()).string() +
              ", que usted cambio; la version instalada nueva esta en " + places_.installed + "/" +
              name + "\n";
    }
    EXPECT_EQ(child.output, said);
    EXPECT_EQ(fs::status(path).type(), before.type());
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(fs::file_size(path), uintmax_t{15} << 40);
    }
  }
}

}  // namespace
}  // namespace voca
