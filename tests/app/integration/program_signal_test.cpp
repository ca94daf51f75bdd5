// The game program itself, started as a process on a copy of its folder, ends through its
// normal exit on SIGTERM or SIGINT while it waits in a message box.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/game_data_copy.h"
#include "support/temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Waits up to `seconds` for the process; its exit status, or -1 when it had to be killed.
int WaitOrKill(pid_t pid, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// True once the process has a handler for `signal` (the SigCgt mask of /proc/PID/status);
// false when it ended or `seconds` passed first.
bool CatchesSignal(pid_t pid, int signal, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("SigCgt:", 0) == 0 &&
          (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0)
        return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Waits until the program takes the signal, gives it time to open its box (it must still be
// running then: -2 when it is not), sends the signal and waits for the end: the exit status,
// -1 when it had to be killed. A loaded machine can take seconds to reach the program's first
// line, and a signal before it would end the process by the default action.
int SignalWhileWaiting(pid_t pid, int signal) {
  if (!CatchesSignal(pid, signal, 60)) return -3;
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != 0) return -2;
  kill(pid, signal);
  return WaitOrKill(pid, 15);
}

// Starts `path` with no arguments, its output written to `output` (what a failed run said
// is shown with the failure).
pid_t Spawn(const std::string& path, const std::string& output) {
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string ReadOutput(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GameProgramSignalTest, CloseSignalWhileTheStartUpErrorBoxIsOpenEndsTheGameNormally) {
  const fs::path program = fs::path(VELMIRA_GAME_DIR) / "velmira";
  ASSERT_TRUE(fs::exists(program)) << "the game program is not built";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir dir;
    testsupport::CopyBuiltGameData(dir.path() / "data");
    fs::copy_file(program, dir.path() / "velmira");
    // A missing system table: the start-up shows an error box and waits in it.
    ASSERT_TRUE(fs::remove(dir.path() / "data" / "text" / "skill.txt"));
    const pid_t pid = Spawn((dir.path() / "velmira").string(), (dir.path() / "output.txt").string());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(SignalWhileWaiting(pid, signal), 0) << "ended through the normal exit with code 0\n"
                                                  << ReadOutput(dir.path() / "output.txt");
    EXPECT_TRUE(fs::exists(dir.path() / "save" / "graphic.cfg")) << "the exit saved the drawing settings";
    EXPECT_TRUE(fs::exists(dir.path() / "dictionary" / "monster.dat"));
  }
}

TEST(EditorProgramSignalTest, CloseSignalWhileTheRecoveryMessageIsOpenEndsTheEditorNormally) {
  const fs::path program = fs::path(VELMIRA_GAME_DIR) / "Tessark";
  ASSERT_TRUE(fs::exists(program)) << "the editor program is not built";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir dir;
    fs::copy_file(program, dir.path() / "Tessark");
    // A table file and a recovery record naming it, as a run that did not end leaves them:
    // the start-up reports the crash in a box and waits in it.
    fs::copy_file(fs::path(VELMIRA_SOURCE_DIR) / "tests" / "fixtures" / "editor" / "tables" / "roundtrip.txt",
                  dir.path() / "t.txt");
    dir.Write("backup.log", "0\r\n0\r\n0\r\nt\r\n");
    const pid_t pid = Spawn((dir.path() / "Tessark").string(), (dir.path() / "output.txt").string());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(SignalWhileWaiting(pid, signal), 0) << "ended through the normal exit with code 0\n"
                                                  << ReadOutput(dir.path() / "output.txt");
    EXPECT_FALSE(fs::exists(dir.path() / "backup.log")) << "a normal exit removes the recovery record";
  }
}

}  // namespace
