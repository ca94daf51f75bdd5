#include "editor/core/editor_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/sjis.h"
#include "shell/file.h"
#include "shell/temp_files.h"

namespace fs = std::filesystem;

namespace {
fs::path& Root() {
  static fs::path root;
  return root;
}
}  // namespace

void SetEditorRoot(const fs::path& root) {
  Root() = root;
  // The game's file access resolves relative names against the same folder.
  std::error_code ec;
  fs::path base = root.empty() ? fs::current_path(ec) : root;
  if (!base.empty()) SetBaseFolder(base.string() + "/");
}
const fs::path& GetEditorRoot() { return Root(); }

std::string GameFolderFrom(const fs::path& programFolder) {
  std::error_code ec;
  return fs::is_regular_file(programFolder / "velmira", ec) ? ".\\" : "..\\";
}

fs::path ToOsPath(const std::string& path) {
  std::string s;
  s.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (sjis::IsLeadByte(c) && i + 1 < path.size()) {
      s.push_back(path[i]);
      s.push_back(path[++i]);  // a trail byte may be 0x5C and is not a separator
      continue;
    }
    s.push_back(c == '\\' ? '/' : path[i]);
  }
  fs::path p(sjis::ToUtf8(s));
  if (p.is_relative() && !Root().empty()) return Root() / p;
  return p;
}

int EditorReadPlainFile(const std::string& path, std::string& bytes) {
  // One read into a string of the file's size: a stream read character by character grows
  // the string a dozen times and allocates a buffer of its own besides.
  const int fd = ::open(ToOsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return 1;
  }
  // One byte more than the size seen, so that the read that finds the end has room and
  // the string grows only for a file that grew meanwhile.
  std::string data(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t done = 0;
  // Read to the end, not to the size seen: a file that grows meanwhile is read whole.
  for (;;) {
    if (done == data.size()) data.resize(data.size() + 4096);
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return 1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  data.resize(done);
  bytes = std::move(data);
  return 0;
}

int EditorReadFile(const std::string& path, std::string& bytes) {
  if (EditorReadPlainFile(path, bytes) == 0) return 0;
  // Not a plain file: the game's file access looks for it inside the pack named after one
  // of the folders above it (a dungeon exported as X.dat, the template pack).
  CFile file;
  if (file.Read(path) != 0) return 1;
  const uint8_t* data = file.GetMemory();
  bytes.assign(reinterpret_cast<const char*>(data), file.GetSize());
  return 0;
}

int EditorWriteFile(const std::string& path, const std::string& bytes) {
  // The game's writer: a unique temp file beside the target, flushed to disk and renamed
  // over it. It resolves the CP932 name against the same folder as ToOsPath.
  switch (WriteFileAtomic(path, bytes.data(), bytes.size())) {
    case 0: return 0;
    case 1: return 1;
    default: return 2;
  }
}

bool EditorFileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(ToOsPath(path), ec);
}

bool EditorIsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(ToOsPath(path), ec);
}

bool EditorCreateFolder(const std::string& path) {
  std::error_code ec;
  fs::path p = ToOsPath(path);
  fs::create_directories(p, ec);
  return fs::is_directory(p, ec);
}

bool EditorDeleteFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(ToOsPath(path), ec);
}

bool EditorTouchFile(const std::string& path) {
  std::FILE* f = std::fopen(ToOsPath(path).c_str(), "ab");
  if (!f) return false;
  return std::fclose(f) == 0;
}

bool EditorMoveFile(const std::string& from, const std::string& to) {
  fs::path a = ToOsPath(from), b = ToOsPath(to);
  std::error_code ec;
  fs::rename(a, b, ec);
  if (!ec) return true;
  // Across volumes: copy into a temporary file next to the target, then rename it over the
  // target; a kill in between leaves a temporary that the next start removes.
  std::string bytes;
  if (EditorReadPlainFile(from, bytes) != 0) return false;
  std::string temp;
  const int fd = MakeSiblingTemp(b.string(), &temp);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += static_cast<size_t>(w);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), b.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  fs::remove(a, ec);
  return true;
}
