#include "shell/temp_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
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

namespace {

// Six letters or digits for a temporary file's name: a sequence of its own, seeded once
// per process from the system's random source, so that writers in several processes do
// not meet on one name (and when they do, the exclusive create tells and a new one is
// drawn).
std::string TemporarySuffix() {
  static const uint64_t seed = [] {
    uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value))
      value = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
              static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return value;
  }();
  static std::atomic<uint64_t> counter{0};
  // splitmix64 of the seed and the count.
  uint64_t z = seed + (counter.fetch_add(1, std::memory_order_relaxed) + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(kRandomLength, 'A');
  for (char& c : suffix) {
    c = kLetters[z % 62];
    z /= 62;
  }
  return suffix;
}

// The process's file mode mask as the system reports it, read once (the programs never
// change it); -1 when it cannot be read.
int ProcessModeMask() {
  static const int mask = [] {
    char text[4096];
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return -1;
    text[n] = '\0';
    const char* line = std::strstr(text, "\nUmask:");
    return line != nullptr ? static_cast<int>(std::strtol(line + 7, nullptr, 8)) : -1;
  }();
  return mask;
}

// Creates a new file beside the target under a temporary name with the permissions given:
// its descriptor (name in `path`), or -1.
int CreateTemporary(const std::string& target, mode_t mode, std::string& path) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = dir + "." + base + std::string(kTempMarker) + TemporarySuffix();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

int MakeSiblingTemp(const std::string& target, std::string* tempPath) {
  // A replacement keeps the target's permissions, a new file gets the usual ones.
  struct stat st;
  const mode_t wanted = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  std::string path;
  const int fd = CreateTemporary(target, wanted, path);
  if (fd < 0) return -1;
  // The lock tells the clean-up at start that the file is being written; it goes with the
  // descriptor, also when the writer is killed. Nothing but its own process works in the
  // scratch folder, which never meets that clean-up while it writes.
  if (!IsInScratchFolder(target)) ::flock(fd, LOCK_EX | LOCK_NB);
  // The create applied the mode mask: the permissions are set outright only where it
  // took some of them away (or where it could not be known).
  const int mask = ProcessModeMask();
  if (mask < 0 || (wanted & (static_cast<mode_t>(mask) | ~static_cast<mode_t>(0777))) != 0) ::fchmod(fd, wanted);
  *tempPath = path;
  return fd;
}

int ReplaceWithEmptyFile(const std::string& nativeTarget) {
  std::string path;
  const int fd = CreateTemporary(nativeTarget, 0644, path);
  if (fd < 0) return 1;
  if (::close(fd) != 0 || std::rename(path.c_str(), nativeTarget.c_str()) != 0) {
    ::unlink(path.c_str());
    return 1;
  }
  return 0;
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
