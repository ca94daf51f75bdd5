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
#include <set>

#include "platform/sjis.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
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

int CompleteSetsIn(const std::string& nativeFolder, std::set<std::string>* held);

int RemoveIn(const fs::path& folder, int depth) {
  std::error_code ec;
  // The temporary files of a set are its new content: an unfinished set is completed with
  // them, and those of a set still being committed are its committer's.
  std::set<std::string> held;
  CompleteSetsIn(folder.string(), &held);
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
    if (!entry.is_regular_file(ec) || !IsTemporaryFileName(entry.path().filename().string()) ||
        held.count(entry.path().filename().string()) != 0)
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

namespace {

constexpr char kSetMagic[8] = {'V', 'R', 'S', 'E', 'T', '0', '0', '1'};
constexpr std::string_view kSetSuffix = ".replaceset";
std::atomic<ReplaceStepHook> g_stepHook{nullptr};

void ReportReplaceStep(int step) {
  if (ReplaceStepHook hook = g_stepHook.load()) hook(step);
}

std::string ReplaceSetFolder(const std::string& nativePath) {
  const size_t slash = nativePath.rfind('/');
  return slash == std::string::npos ? std::string() : nativePath.substr(0, slash + 1);
}

std::string ReplaceSetName(const std::string& nativePath) {
  const size_t slash = nativePath.rfind('/');
  return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

// Makes the renames and removals done in the folder so far survive a crash of the system.
void SyncSetFolder(const std::string& folder) {
  if (IsInScratchFolder(folder)) return;
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void RecordU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void RecordName(std::vector<uint8_t>& out, const std::string& name) {
  RecordU32(out, static_cast<uint32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

// A name the record may hold: one entry of its own folder.
bool IsPlainSetName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The pairs (temporary name, target name) of a record's bytes; false when the record is
// damaged or names anything but a temporary file of its target in its own folder.
bool ParseSetRecord(std::vector<uint8_t> bytes, std::vector<std::pair<std::string, std::string>>& pairs) {
  if (!VerifyAndStripCrc(bytes) || bytes.size() < sizeof kSetMagic + 4) return false;
  if (!std::equal(std::begin(kSetMagic), std::end(kSetMagic), bytes.begin())) return false;
  size_t pos = sizeof kSetMagic;
  auto u32 = [&](uint32_t& v) {
    if (bytes.size() - pos < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | bytes[pos++];
    return true;
  };
  auto name = [&](std::string& out) {
    uint32_t n = 0;
    if (!u32(n) || bytes.size() - pos < n) return false;
    out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    return IsPlainSetName(out);
  };
  uint32_t count = 0;
  if (!u32(count) || count > bytes.size()) return false;
  pairs.clear();
  for (uint32_t i = 0; i < count; ++i) {
    std::string temp, target;
    if (!name(temp) || !name(target)) return false;
    const std::string prefix = "." + target + std::string(kTempMarker);
    if (!IsTemporaryFileName(temp) || temp.compare(0, prefix.size(), prefix) != 0 ||
        temp.size() != prefix.size() + kRandomLength)
      return false;
    pairs.emplace_back(std::move(temp), std::move(target));
  }
  return pos == bytes.size();
}

// Completes the set of one record, unless its committer still holds it. True when the
// record was dealt with (completed, or removed as damaged).
bool CompleteSet(const std::string& folder, const std::string& record, std::set<std::string>* held) {
  const int fd = ::open(record.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  const bool parsed = ParseSetRecord(std::move(bytes), pairs);
  if (!free) {
    // Being committed: its temporary files are not leftovers.
    if (parsed && held != nullptr)
      for (const auto& pair : pairs) held->insert(pair.first);
    ::close(fd);
    return false;
  }
  bool done = true;
  if (parsed) {
    // A temporary file that is gone was renamed before the kill; the others follow it.
    for (const auto& [temp, target] : pairs) {
      const std::string tempPath = folder + temp;
      struct stat st;
      if (::lstat(tempPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (std::rename(tempPath.c_str(), (folder + target).c_str()) != 0) done = false;
    }
    SyncSetFolder(folder);
  }
  if (!parsed) {
    // A damaged record cannot be completed: the set's files may stand part old, part new.
    // Whoever edits them is told which set it was (the record is named after its first
    // file); the record is not left to stop the folder's clean-up.
    const std::string name = fs::path(record).filename().string();
    const std::string first = name.substr(1, name.size() - 1 - kSetSuffix.size());
    LogFailure("the replace set record %s is damaged and could not be completed",
               sjis::FromUtf8(record).c_str());
    ShowErrorBox(SJ("途中で中断された保存を完了できませんでした。") + "\n" + sjis::FromUtf8(folder + first) + "\n" +
                 SJ("このファイルと同じフォルダのファイルを確かめてください。"));
  }
  if (done) ::unlink(record.c_str());
  ::close(fd);
  return done;
}

}  // namespace

void SetReplaceStepHook(ReplaceStepHook hook) { g_stepHook.store(hook); }

bool IsReplaceSetRecordName(std::string_view name) {
  return name.size() > kSetSuffix.size() + 1 && name.front() == '.' &&
         name.substr(name.size() - kSetSuffix.size()) == kSetSuffix;
}

int CompletePendingReplaceSets(const std::string& nativeFolder) { return CompleteSetsIn(nativeFolder, nullptr); }

namespace {

int CompleteSetsIn(const std::string& nativeFolder, std::set<std::string>* held) {
  std::error_code ec;
  fs::directory_iterator it(nativeFolder.empty() ? fs::path(".") : fs::path(nativeFolder), ec);
  if (ec) return 0;
  std::vector<std::string> records;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    if (IsReplaceSetRecordName(it->path().filename().string())) records.push_back(it->path().string());
  }
  std::string folder = nativeFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  int completed = 0;
  for (const std::string& record : records)
    if (CompleteSet(folder, record, held)) ++completed;
  return completed;
}

}  // namespace

CReplaceGroup::~CReplaceGroup() { Discard(); }

void CReplaceGroup::Discard() {
  for (const SEntry& entry : entries_) ::unlink(entry.temp.c_str());
  entries_.clear();
}

int CReplaceGroup::Add(std::string_view name, const void* data, size_t size) {
  SEntry entry;
  entry.target = ToNativePath(name);
  // The record of the set lies in one folder and names its files within it.
  if (!entries_.empty() && ReplaceSetFolder(entry.target) != ReplaceSetFolder(entries_.front().target)) return 1;
  const int written = WriteTemp(entry.target, data, size, entry.temp);
  if (written != 0) return written;
  entries_.push_back(std::move(entry));
  return 0;
}

int CReplaceGroup::Commit() {
  if (entries_.empty()) return -1;
  const std::string folder = ReplaceSetFolder(entries_.front().target);
  // The record goes in place whole (a temporary file renamed), still locked by this
  // process, so nobody completes the set while it is being committed here.
  std::vector<uint8_t> record(std::begin(kSetMagic), std::end(kSetMagic));
  RecordU32(record, static_cast<uint32_t>(entries_.size()));
  for (const SEntry& entry : entries_) {
    RecordName(record, ReplaceSetName(entry.temp));
    RecordName(record, ReplaceSetName(entry.target));
  }
  AppendSaveCrc(record);
  ReportReplaceStep(-1);
  const std::string recordPath = folder + "." + ReplaceSetName(entries_.front().target) + std::string(kSetSuffix);
  std::string recordTemp;
  const int recordFd = MakeSiblingTemp(recordPath, &recordTemp);
  if (recordFd < 0) {
    Discard();
    return 0;
  }
  if (!WriteAllBytes(recordFd, record.data(), record.size()) || FlushReplacement(recordFd, recordPath) != 0 ||
      std::rename(recordTemp.c_str(), recordPath.c_str()) != 0) {
    ::close(recordFd);
    ::unlink(recordTemp.c_str());
    Discard();
    return 0;
  }
  SyncSetFolder(folder);
  ReportReplaceStep(0);
  // What the targets hold now, to put back when a later rename fails.
  std::vector<std::optional<std::string>> before;
  before.reserve(entries_.size());
  for (const SEntry& entry : entries_) before.push_back(ReadWholeFile(entry.target));
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (std::rename(entries_[i].temp.c_str(), entries_[i].target.c_str()) == 0) {
      ReportReplaceStep(static_cast<int>(i + 1));
      continue;
    }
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
    SyncSetFolder(folder);
    ::unlink(recordPath.c_str());
    ::close(recordFd);
    return static_cast<int>(i);
  }
  entries_.clear();
  // The renames must be on the disk before the record that would complete them goes.
  SyncSetFolder(folder);
  ::unlink(recordPath.c_str());
  ::close(recordFd);
  return -1;
}
