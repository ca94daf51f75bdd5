// Process helpers: the program's folder, the single-instance lock, opening a file or URL
// with the desktop's handler, and turning SIGTERM / SIGINT into a close request.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Folder of the running program without the final separator, UTF-8.
std::string GetProgramFolderUtf8();
// The same in CP932 (unrepresentable characters become '?').
std::string GetProgramFolder();

// One instance per program path. The lock is a file in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the temp folder) named after a hash of the key, held with an
// exclusive advisory lock, so a crashed program never leaves it stuck.
class CInstanceLock {
 public:
  CInstanceLock() = default;
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  // `key` names what is locked (the program's full path); `folder` overrides the lock
  // folder (tests). Returns 0 when the lock is now held, 1 when another holder has it,
  // 2 when the lock file cannot be made.
  int Acquire(const std::string& key, const std::string& folderUtf8 = {});
  void Release();
  bool IsHeld() const { return fd_ >= 0; }
  // Path of the lock file, once Acquire has run.
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// What the game's single-instance lock is named after for a game folder (UTF-8): the
// folder's full path with its links resolved, then "/velmira". The game and a tool that
// writes into a game folder as the game does take the lock under this key, so they meet
// however the folder was spelled (relative, with a trailing slash, through a link).
std::string GameFolderLockKey(const std::string& folderUtf8);

// Opens a file or URL (UTF-8) with the desktop's handler, passed as one argument, never
// through a shell. Returns 0 when the handler started, 1 when no handler program exists,
// 2 when it could not be started. `handler` is the program to run (tests change it).
int OpenWithDesktop(const std::string& targetUtf8, const std::string& handler = "xdg-open");

// Installs handlers so that SIGTERM and SIGINT set a flag instead of killing the process;
// the game window treats the flag as a click on its close button.
void InstallCloseSignals();
// True once such a signal arrived (until cleared).
bool CloseSignalReceived();
// A descriptor that becomes readable when such a signal arrives (-1 before
// InstallCloseSignals), for an event loop to wake on; DrainCloseSignalWake empties it.
int CloseSignalWakeFd();
void DrainCloseSignalWake();
void ClearCloseSignal();
// How many such signals arrived since the start; never cleared.
int CloseSignalCount();
// True once such a signal arrived, also after the window took it: the program is on its
// way out and nobody is there to answer, so no message box opens any more.
bool ClosingOnSignal();
// Forgets the signals that arrived so far, for a process that goes on after dealing with
// them (tests raise one after the other).
void ForgetCloseSignals();

}  // namespace platform
