#include "tablestore/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "posix/fd.h"
#include "tablestore/atomic_file.h"
#include "tablestore/bytes.h"
#include "tablestore/path.h"
#include "tablestore/regular_file.h"
#include "text/text.h"

namespace voca {
namespace {

constexpr size_t kCopyBlock = 64 * 1024;
constexpr size_t kMemoLimit = 65500;
constexpr char kEndOfText = 26;

// Copies the open `in` into the open `out`, block by block, up to `size`
// bytes: the source's length when it was opened, so that a file that keeps
// growing meanwhile cannot make the copy endless.
Status CopyBlocks(int in, int out, uint64_t size, const std::string& from, const std::string& to) {
  std::string block(kCopyBlock, '\0');
  for (uint64_t left = size; left > 0;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(block.size(), left));
    const ssize_t got = read(in, block.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Status::OpenError(from, errno, std::strerror(errno));
    if (got == 0) break;
    if (!WriteAll(out, std::string_view(block).substr(0, static_cast<size_t>(got)))) {
      return WriteFailure(to, errno);
    }
    left -= static_cast<uint64_t>(got);
  }
  return Status::Ok();
}

}  // namespace

std::string ResolveFileName(const std::string& name) {
  if (name.empty()) return {};
  struct stat st;
  if (stat(name.c_str(), &st) == 0) return name;
  const PathParts parts = SplitPath(name);
  DIR* dir = opendir(parts.folder.c_str());
  if (dir == nullptr) return {};
  // The smallest match, so the choice does not depend on the folder's order.
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    if (EqualNoCase(entry->d_name, parts.base) && (best.empty() || best > entry->d_name)) {
      best = entry->d_name;
    }
  }
  closedir(dir);
  if (best.empty()) return {};
  // The match takes the place of the last name, the folder as written.
  return name.substr(0, name.size() - parts.base.size()) + best;
}

bool FileExists(const std::string& name) { return !ResolveFileName(name).empty(); }

Status CopyFile(const std::string& from, const std::string& to) {
  const std::string source = ResolveFileName(from);
  if (source.empty()) return Status::OpenError(from, ENOENT, std::strerror(ENOENT));
  struct stat st;
  UniqueFd in(OpenRegularFile(source, &st));
  if (!in.valid()) return Status::OpenError(from, errno, std::strerror(errno));

  std::string target = ResolveFileName(to);
  if (target.empty()) target = to;
  AtomicFile out;
  Status status = out.Create(target, to, st.st_mode & 0777);
  if (!status.ok()) return status;
  status = CopyBlocks(in.get(), out.fd(), static_cast<uint64_t>(st.st_size), from, to);
  if (!status.ok()) return status;
  return out.Commit();
}

std::string MemoRead(const std::string& name) {
  const std::string path = ResolveFileName(name);
  if (path.empty()) return {};
  struct stat st;
  UniqueFd in(OpenRegularFile(path, &st));
  if (!in.valid()) return {};
  std::string text;
  if (ReadBounded(in.get(), kMemoLimit, [&](std::string_view block) { text += block; }) < 0) {
    return {};
  }
  if (!text.empty() && text.back() == kEndOfText) text.pop_back();
  return text;
}

}  // namespace voca
