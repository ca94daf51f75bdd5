// The temp game folder of one fuzzing process, for the targets whose parsers read files.
#pragma once

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "shell/file.h"

namespace fuzzsupport {

// Removes the folders `prefix`<pid> under `parent` whose process no longer runs. libFuzzer
// leaves through _Exit on a crash, a timeout or an interrupt, so no exit handler runs there;
// the next start of the same target clears what such a run left behind.
inline void RemoveStaleFolders(const std::filesystem::path& parent, std::string_view prefix) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    std::filesystem::remove_all(entry.path(), removeError);
  }
}

// Where the targets' folders go: TMPDIR when set (run.sh gives each run a private one in
// memory), else /dev/shm when it is a memory file system, else the system's temp folder.
// The targets write, flush and rename files for every input; on a disk each flush waits
// for the device, and those waits, not the parsers, set the pace.
inline std::filesystem::path ParentFolder() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  struct statfs shm {};
  if (::statfs("/dev/shm", &shm) == 0 && shm.f_type == TMPFS_MAGIC && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// On the first call: a folder named `prefix` and the process id under ParentFolder(), with
// `subfolders` created in it, made the file layer's base folder and removed when the
// process exits. Later calls give the same folder.
inline const std::filesystem::path& Folder(const char* prefix, std::initializer_list<const char*> subfolders) {
  // Never destroyed: the exit handler below runs after the destructors of statics made
  // later than it was registered, and it must still find the path.
  static const std::filesystem::path* const folder = [&] {
    const auto parent = ParentFolder();
    RemoveStaleFolders(parent, prefix);
    auto* p = new std::filesystem::path(parent / (prefix + std::to_string(static_cast<long>(::getpid()))));
    std::filesystem::create_directories(*p);
    for (const char* sub : subfolders) std::filesystem::create_directories(*p / sub);
    CFile::SetBaseFolder(p->string() + "/");
    return p;
  }();
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*folder, ec);
    });
    return true;
  }();
  (void)cleanup;
  return *folder;
}

// Replaces the file with the bytes. Plain descriptor calls: a stream would allocate and
// fill a buffer of its own for every file, and the sanitizer's allocator makes each one
// fresh memory (a target writing a dozen files an execution spent a third of its time there).
inline void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) { WriteFile(path.string(), bytes); }

}  // namespace fuzzsupport
