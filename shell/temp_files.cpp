#include "shell/temp_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "shell/file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMarker = ".tmp";
constexpr size_t kRandomLength = 6;  // the XXXXXX of mkstemp
// A temporary file this young may still be on its way to its writer's lock.
constexpr auto kYoungest = std::chrono::milliseconds(200);

std::mutex g_scratchMutex;
std::string g_scratch;  // native, ends with "/"; empty: every write is flushed


// Writes the bytes to a new temporary file beside the native target: 0, or the codes of
// CReplaceGroup::Add; `temp` names the file on success.
int WriteTemp(const std::string& target, const void* data, size_t size, std::string& temp) {
  const int fd = MakeSiblingTemp(target, &temp);
  if (fd < 0) return 1;
  if (!WriteAllBytes(fd, data, size)) {
    ::close(fd);
    ::unlink(temp.c_str());
    return 2;
  }
  if (FlushReplacement(fd, target) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return 3;
  }
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return 3;
  }
  return 0;
}

std::optional<std::string> ReadWholeFile(const std::string& nativePath) {
  std::error_code ec;
  if (!fs::is_regular_file(nativePath, ec)) return std::nullopt;
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// True when nobody holds the file's lock: its writer ended without renaming it.
bool IsAbandoned(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

int RemoveIn(const fs::path& folder, int depth) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return 0;
  int removed = 0;
  const auto now = fs::file_time_type::clock::now();
  std::vector<fs::path> subfolders;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *it;
    if (entry.is_symlink(ec)) continue;  // never follow a link out of the folder
    if (entry.is_directory(ec)) {
      if (depth > 0) subfolders.push_back(entry.path());
      continue;
    }
    if (!entry.is_regular_file(ec) || !IsTemporaryFileName(entry.path().filename().string()))
      continue;
    const auto written = entry.last_write_time(ec);
    if (ec || now - written < kYoungest) continue;
    if (!IsAbandoned(entry.path())) continue;
    if (fs::remove(entry.path(), ec)) ++removed;
  }
  for (const fs::path& sub : subfolders) removed += RemoveIn(sub, depth - 1);
  return removed;
}

}  // namespace

bool WriteAllBytes(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t w = ::write(fd, p, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    size -= static_cast<size_t>(w);
  }
  return true;
}

void SetScratchFolder(std::string_view nativeFolder) {
  std::string folder(nativeFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::lock_guard<std::mutex> lock(g_scratchMutex);
  g_scratch = std::move(folder);
}

bool IsInScratchFolder(const std::string& nativePath) {
  std::lock_guard<std::mutex> lock(g_scratchMutex);
  return !g_scratch.empty() && nativePath.compare(0, g_scratch.size(), g_scratch) == 0;
}

int FlushReplacement(int fd, const std::string& nativeTarget) {
  if (IsInScratchFolder(nativeTarget)) return 0;
  return ::fsync(fd);
}

int MakeSiblingTemp(const std::string& target, std::string* tempPath) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string templ = dir + "." + base + ".tmpXXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  const int fd = mkstemp(buf.data());
  if (fd < 0) return -1;
  // The lock tells the clean-up at start that the file is being written; it goes with the
  // descriptor, also when the writer is killed.
  ::flock(fd, LOCK_EX | LOCK_NB);
  // mkstemp makes the file private: a replacement keeps the target's permissions, a new
  // file gets the usual ones.
  struct stat st;
  fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  *tempPath = buf.data();
  return fd;
}

bool IsTemporaryFileName(std::string_view name) {
  if (name.size() <= kTempMarker.size() + kRandomLength) return false;
  const size_t marker = name.size() - kRandomLength - kTempMarker.size();
  if (name.substr(marker, kTempMarker.size()) != kTempMarker) return false;
  for (char c : name.substr(name.size() - kRandomLength)) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

int RemoveStaleTemporaries(const std::string& nativeFolder, int depth) {
  if (nativeFolder.empty()) return 0;
  return RemoveIn(fs::path(nativeFolder), depth);
}

CReplaceGroup::~CReplaceGroup() { Discard(); }

void CReplaceGroup::Discard() {
  for (const SEntry& entry : entries_) ::unlink(entry.temp.c_str());
  entries_.clear();
}

int CReplaceGroup::Add(std::string_view name, const void* data, size_t size) {
  SEntry entry;
  entry.target = ToNativePath(name);
  const int written = WriteTemp(entry.target, data, size, entry.temp);
  if (written != 0) return written;
  entries_.push_back(std::move(entry));
  return 0;
}

int CReplaceGroup::Commit() {
  // What the targets hold now, to put back when a later rename fails.
  std::vector<std::optional<std::string>> before;
  before.reserve(entries_.size());
  for (const SEntry& entry : entries_) before.push_back(ReadWholeFile(entry.target));
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (std::rename(entries_[i].temp.c_str(), entries_[i].target.c_str()) == 0) continue;
    for (size_t j = 0; j < i; ++j) {
      const std::string& target = entries_[j].target;
      if (!before[j]) {
        ::unlink(target.c_str());
        continue;
      }
      std::string temp;
      if (WriteTemp(target, before[j]->data(), before[j]->size(), temp) == 0 &&
          std::rename(temp.c_str(), target.c_str()) != 0)
        ::unlink(temp.c_str());
    }
    for (size_t j = i; j < entries_.size(); ++j) ::unlink(entries_[j].temp.c_str());
    entries_.clear();
    return static_cast<int>(i);
  }
  entries_.clear();
  return -1;
}
