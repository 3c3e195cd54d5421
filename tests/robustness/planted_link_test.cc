// A link that another user planted in a folder that others can write to,
// in place of a file that the program or vocadb writes, leading to a file of
// the user who runs them.  The writers follow it only when it is that user's
// own or the folder owner's (the rule the kernel applies to sticky folders
// when fs.protected_symlinks is set, here applied in every folder); any
// other is refused as a file that cannot be opened, with errno 13, and the
// file it leads to stays as it was.  The users are made up: the test runs as
// root and each writer runs in a child that has become one of them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "posix/fd.h"
#include "robustness/child_process.h"
#include "support/fixtures.h"
#include "tablestore/files.h"
#include "tablestore/table.h"

namespace voca {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using testing::kVocadb;
// The copy of vocadb that the made-up user runs, beside the folders the
// writers work in: the build tree may lie in a folder that only root can
// enter (a fresh clone in a 0700 temporary folder, say).
constexpr char kVocadbCopy[] = "../vocadb";
constexpr char kVictim[] = "b/victim";
constexpr char kVictimBytes[] = "the user's own file";

class PlantedLink : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as two other users";
    ids_ = testing::FindUnusedIds();
    if (ids_.second == 0) GTEST_SKIP() << "no two unused user ids";
    ASSERT_EQ(chmod(".", 0755), 0);
    // The victim's folder and file, reachable by the user who runs the writer.
    ASSERT_EQ(mkdir("b", 0700), 0);
    ASSERT_EQ(chown("b", user(), user()), 0);
    ResetVictim();
    if (access(kVocadb.c_str(), X_OK) == 0) {
      std::filesystem::copy_file(kVocadb, "vocadb");
      ASSERT_EQ(chmod("vocadb", 0755), 0);
    }
  }

  // The user's file as it was, whatever a writer did to it.
  void ResetVictim() {
    WriteFileBytes(kVictim, kVictimBytes);
    ASSERT_EQ(chown(kVictim, user(), user()), 0);
    ASSERT_EQ(chmod(kVictim, 0600), 0);
  }

  uid_t planter() const { return ids_.first; }  // who plants the link
  uid_t user() const { return ids_.second; }    // who runs the writer

  // A folder `name` of `owner` with `mode`, holding the user's own copy of
  // every file the writers read, and the link `link` made by `link_owner`,
  // leading to the victim.
  void MakeFolder(const std::string& name, uid_t owner, mode_t mode, const std::string& link,
                  uid_t link_owner) {
    ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
    {
      const std::string here = std::filesystem::current_path().string();
      std::filesystem::current_path(name);
      testing::WriteTermFiles(".", {{"DIR", "Muestra los archivos"}});
      WriteFileBytes("Z0.XAN", "Marlin Soft\r\n");
      WriteFileBytes("sheet.txt", "Letras\n");
      WriteFileBytes("source.tsv",
                     "NAME\tPURPOSE\tPURPOSE1\tDOS\tSIG\tINFO\tLENG\tLB\tLCO\tLC\tLD\tLP\n"
                     "ATTRIB\tAtributos\t\t\t\t\t\t\t\t\t\t\n");
      for (const auto& entry : std::filesystem::directory_iterator(".")) {
        ASSERT_EQ(chown(entry.path().c_str(), user(), user()), 0);
      }
      std::filesystem::current_path(here);
    }
    const std::string at = name + "/" + link;
    std::filesystem::remove(at);
    ASSERT_EQ(symlink(std::filesystem::absolute(kVictim).c_str(), at.c_str()), 0);
    ASSERT_EQ(lchown(at.c_str(), link_owner, link_owner), 0);
    ASSERT_EQ(chown(name.c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
  }

  // Runs `write` in `folder` as the user; what it gave.
  std::string RunAsUser(const std::string& folder, const std::function<std::string()>& write) {
    const testing::ChildOutcome child = testing::RunInChild([&]() -> std::string {
      if (!testing::BecomeUser(user())) return "cannot become the user";
      if (chdir(folder.c_str()) != 0) return "cannot enter " + folder;
      return write();
    });
    return child.output;
  }

  // The link still there and leading to the victim, which holds its bytes.
  void ExpectVictimUntouched(const std::string& link) {
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
    EXPECT_TRUE(ReadFileBytes(kVictim) == kVictimBytes) << "the link was written through";
  }

  testing::UnusedIds ids_;
  TempDir dir_;
};

std::string StoreResult(const Status& status) { return status.ok() ? "ok" : FailureText(status); }

std::string CopyToSpk() { return StoreResult(CopyFile("Z0.XAN", "SPK")); }

std::string Rebuild() {
  Table table;
  Status status = table.Use("VOCA");
  if (status.ok()) status = table.IndexOn("NAME", "XAN_TER");
  return StoreResult(status);
}

// Runs vocadb with `args` in the C locale: "exit N: " and its error output.
std::function<std::string()> Vocadb(std::vector<std::string> args) {
  return [args] {
    int fds[2];
    if (pipe(fds) != 0) return std::string("no pipe");
    UniqueFd reader(fds[0]), writer(fds[1]);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(writer.get(), STDERR_FILENO);
      const UniqueFd null(open("/dev/null", O_WRONLY));
      dup2(null.get(), STDOUT_FILENO);
      setenv("LC_ALL", "C.UTF-8", 1);  // the system's texts in English, the tool's in UTF-8
      std::vector<char*> argv = {const_cast<char*>("vocadb")};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(kVocadbCopy, argv.data());
      _exit(127);
    }
    writer.Reset();
    std::string err;
    char block[512];
    for (ssize_t got; (got = read(reader.get(), block, sizeof block)) > 0;) err.append(block, got);
    int status = 0;
    waitpid(pid, &status, 0);
    return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " + err;
  };
}

TEST_F(PlantedLink, FollowedOnlyWhenTheUsersOwnOrTheFolderOwners) {
  struct Case {
    const char* what;
    bool sticky;
    bool folder_of_planter;  // else root's
    bool link_of_user;       // else the planter's
    std::string result;
  };
  const Case cases[] = {
      {"another user's link in a shared sticky folder", true, false, false, "open error SPK (13)"},
      {"another user's link in a folder all can write to", false, false, false,
       "open error SPK (13)"},
      {"the user's own link", true, false, true, "ok"},
      {"the folder owner's link", true, true, false, "ok"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetVictim();
    const std::string folder = "shared" + std::to_string(n++);
    MakeFolder(folder, c.folder_of_planter ? planter() : 0, c.sticky ? 01777 : 0777, "SPK",
               c.link_of_user ? user() : planter());
    EXPECT_EQ(RunAsUser(folder, CopyToSpk), c.result);
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/SPK"));
    EXPECT_EQ(ReadFileBytes(kVictim), c.result == "ok" ? "Marlin Soft\r\n" : kVictimBytes);
  }
}

TEST_F(PlantedLink, EveryWriterRefusesAnotherUsersLink) {
  const struct {
    const char* what;
    const char* link;
    std::function<std::string()> write;
    std::string result;
  } cases[] = {
      {"the about pages' copy", "SPK", CopyToSpk, "open error SPK (13)"},
      {"the rebuild", "XAN_TER.NTX", Rebuild, "open error XAN_TER.NTX (13)"},
      // index names the table's folder ({folder}, as the system spells it).
      {"vocadb index", "XAN_TER.NTX", Vocadb({"index", "-C", "."}),
       "exit 1: vocadb: index: no se puede abrir «{folder}/XAN_TER.NTX»: Permission denied\n"},
      {"vocadb build, the index", "XAN_TER.NTX", Vocadb({"build", "source.tsv", "."}),
       "exit 1: vocadb: build: no se puede abrir «XAN_TER.NTX»: Permission denied\n"},
      {"vocadb build, the table", "VOCA.DBF", Vocadb({"build", "source.tsv", "."}),
       "exit 1: vocadb: build: no se puede abrir «VOCA.DBF»: Permission denied\n"},
      {"vocadb sheet", "Voca2.xan", Vocadb({"sheet", "sheet.txt", "Voca2.xan"}),
       "exit 1: vocadb: sheet: no se puede crear «Voca2.xan»: Permission denied\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (access(kVocadb.c_str(), X_OK) != 0 && c.result.rfind("exit", 0) == 0) continue;
    ResetVictim();
    const std::string folder = "shared" + std::to_string(n++);
    MakeFolder(folder, 0, 01777, c.link, planter());
    std::string expected = c.result;
    if (const size_t at = expected.find("{folder}"); at != std::string::npos) {
      expected.replace(at, 8, std::filesystem::canonical(folder).string());
    }
    EXPECT_EQ(RunAsUser(folder, c.write), expected);
    ExpectVictimUntouched(folder + "/" + c.link);
  }
}

}  // namespace
}  // namespace voca
