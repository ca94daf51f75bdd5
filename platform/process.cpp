/*
 * Locates the program's folder, takes a lock file, starts a desktop handler and turns SIGTERM and
 * SIGINT into state the program can poll. The key is hashed into the lock file's name, so
 * processes that use the same key and folder compete for one flock. The signal handler sets a
 * flag, raises a count and writes a byte to a pipe; each of the three is then read and reset on
 * its own. InstallCloseSignals has to run first.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/sjis.h"

extern char** environ;

namespace platform {

std::string GetProgramFolderUtf8() {
  char buf[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. For
  // /opt/game/bin the last slash is at 9, which leaves /opt/game.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string GetProgramFolder() { return sjis::FromUtf8(GetProgramFolderUtf8()); }

namespace {

// Multiplication wraps modulo 2^64. The result depends on the bytes alone, so separate processes
// reach the same lock name.
uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string DefaultLockFolder() {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && *run) return run;
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  return "/tmp";
}

std::atomic<bool> g_closeSignal{false};
std::atomic<int> g_closeSignalCount{0};

// The pipe a close signal writes a byte into, so that an event loop asleep wakes for it.
int g_wakePipe[2] = {-1, -1};

void OnCloseSignal(int) {
  g_closeSignal.store(true);
  g_closeSignalCount.fetch_add(1);
  if (g_wakePipe[1] >= 0) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe drops the byte harmlessly, since it is readable already. errno is put back
    // because the handler may interrupt code about to check its own.
    [[maybe_unused]] const ssize_t n = write(g_wakePipe[1], &byte, 1);
    errno = saved;
  }
}

}  // namespace

CInstanceLock::~CInstanceLock() { Release(); }

int CInstanceLock::Acquire(const std::string& key, const std::string& folderUtf8) {
  Release();
  char name[64];
  std::snprintf(name, sizeof name, "/velmira-%016llx.lock",
                static_cast<unsigned long long>(Fnv1a(key)));
  path_ = (folderUtf8.empty() ? DefaultLockFolder() : folderUtf8) + name;
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 2;
  // flock belongs to the open file description, so a second Acquire in the same process
  // fails just like one in another process.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return errno == EWOULDBLOCK ? 1 : 2;
  }
  fd_ = fd;
  return 0;
}

void CInstanceLock::Release() {
  if (fd_ < 0) return;
  // The file stays on disk: unlinking it could let two processes lock different files under one
  // name.
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

std::string GameFolderLockKey(const std::string& folderUtf8) {
  // The links of the part that exists are resolved; a part not made yet is taken as named.
  std::error_code error;
  std::string folder =
      std::filesystem::weakly_canonical(std::filesystem::absolute(folderUtf8.empty() ? "." : folderUtf8, error), error)
          .string();
  if (error || folder.empty()) folder = folderUtf8;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? "/velmira" : folder + "/velmira";
}

int OpenWithDesktop(const std::string& targetUtf8, const std::string& handler) {
  if (handler.empty()) return 1;
  std::string h = handler, t = targetUtf8;
  char* argv[] = {h.data(), t.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, h.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (rc == ENOENT || rc == EACCES) return 1;
  if (rc != 0) return 2;
  // Reap the handler when it ends so it leaves no zombie; the game does not wait for it.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

void InstallCloseSignals() {
  // The pipe is made once, before the handlers that write to it. Non-blocking ends keep the
  // handler from stalling and let the drain loop stop when the pipe is empty.
  if (g_wakePipe[0] < 0 && pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wakePipe[0] = g_wakePipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = OnCloseSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

bool CloseSignalReceived() { return g_closeSignal.load(); }

int CloseSignalWakeFd() { return g_wakePipe[0]; }

void DrainCloseSignalWake() {
  if (g_wakePipe[0] < 0) return;
  char buffer[64];
  while (read(g_wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

void ClearCloseSignal() { g_closeSignal.store(false); }

int CloseSignalCount() { return g_closeSignalCount.load(); }

namespace {
std::atomic<int> g_forgottenSignals{0};
}  // namespace

// Compares counts, so ClearCloseSignal does not affect it. After two signals and
// ForgetCloseSignals this is 2 > 2, false; a third signal makes it 3 > 2, true.
bool ClosingOnSignal() { return g_closeSignalCount.load() > g_forgottenSignals.load(); }

void ForgetCloseSignals() {
  g_forgottenSignals.store(g_closeSignalCount.load());
  g_closeSignal.store(false);
}

}  // namespace platform
