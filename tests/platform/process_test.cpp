#include "platform/process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(InstanceLockTest, SecondAcquireOfTheSameKeyFails) {
  testsupport::TempDir dir;
  const std::string folder = dir.path().string();
  CInstanceLock first, second, other;
  EXPECT_EQ(first.Acquire("/games/a/velmira", folder), 0);
  EXPECT_TRUE(first.IsHeld());
  EXPECT_EQ(second.Acquire("/games/a/velmira", folder), 1);
  EXPECT_FALSE(second.IsHeld());
  // A copy in another folder runs side by side.
  EXPECT_EQ(other.Acquire("/games/b/velmira", folder), 0);
  EXPECT_NE(first.Path(), other.Path());
  first.Release();
  EXPECT_EQ(second.Acquire("/games/a/velmira", folder), 0);
}

TEST(InstanceLockTest, LockIsReleasedWithItsOwner) {
  testsupport::TempDir dir;
  const std::string folder = dir.path().string();
  {
    CInstanceLock held;
    ASSERT_EQ(held.Acquire("key", folder), 0);
  }
  CInstanceLock again;
  EXPECT_EQ(again.Acquire("key", folder), 0);
  CInstanceLock bad;
  EXPECT_EQ(bad.Acquire("key", folder + "/no/such/folder"), 2);
}

// Every spelling of one game folder names one lock, so the game and a recording simulator
// started on that folder meet; another folder names another.
TEST(InstanceLockTest, EverySpellingOfAGameFolderNamesOneLock) {
  testsupport::TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.path() / "game" / "data");
  fs::create_directories(dir.path() / "other");
  fs::create_directory_symlink(dir.path() / "game", dir.path() / "link");
  const std::string real = fs::canonical(dir.path() / "game").string();
  const std::string key = GameFolderLockKey(real);
  EXPECT_EQ(key, real + "/velmira") << "the key the game has always taken for its program folder";
  const std::string spellings[] = {real + "/", real + "//", dir / "game/data/..", dir / "link", dir / "link/"};
  for (const std::string& spelling : spellings) EXPECT_EQ(GameFolderLockKey(spelling), key) << spelling;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_EQ(GameFolderLockKey("game"), key);
  EXPECT_EQ(GameFolderLockKey("./link/"), key);
  fs::current_path(real);
  EXPECT_EQ(GameFolderLockKey(""), key) << "no folder: the current one";
  fs::current_path(before);
  EXPECT_NE(GameFolderLockKey(dir / "other"), key);
  // A folder not made yet is named by its full path all the same.
  EXPECT_EQ(GameFolderLockKey(dir / "new/"), fs::canonical(dir.path()).string() + "/new/velmira");
  EXPECT_EQ(GameFolderLockKey("/"), "/velmira");
}

TEST(ProcessTest, ProgramFolderHoldsTheRunningProgram) {
  const std::string folder = GetProgramFolderUtf8();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "/test_platform"));
  EXPECT_EQ(GetProgramFolder(), folder);  // an ASCII path is the same in CP932
  // The game's lock on its own folder keeps the name it had before the key was shared.
  EXPECT_EQ(GameFolderLockKey(folder), folder + "/velmira");
}

TEST(ProcessTest, OpenWithDesktopReportsAMissingHandler) {
  EXPECT_EQ(OpenWithDesktop("/tmp/x.txt", "velmira-no-such-handler-program"), 1);
  EXPECT_EQ(OpenWithDesktop("/tmp/x.txt", ""), 1);
}

TEST(ProcessTest, OpenWithDesktopPassesTheTargetAsOneArgument) {
  // The handler is `touch`: a target with blanks and shell characters must arrive as one
  // file name, never be read by a shell.
  testsupport::TempDir dir;
  const std::string target = dir / "a b;$(echo x)";
  ASSERT_EQ(OpenWithDesktop(target, "touch"), 0);
  for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST(ProcessTest, CloseSignalsSetTheFlagInsteadOfEndingTheProcess) {
  InstallCloseSignals();
  ClearCloseSignal();
  EXPECT_FALSE(CloseSignalReceived());
  raise(SIGTERM);
  EXPECT_TRUE(CloseSignalReceived());
  ClearCloseSignal();
  raise(SIGINT);
  EXPECT_TRUE(CloseSignalReceived());
  ClearCloseSignal();
  // Taking the signal clears the flag, but the program stays on its way out.
  EXPECT_TRUE(ClosingOnSignal());
  ForgetCloseSignals();
  EXPECT_FALSE(ClosingOnSignal());
  EXPECT_FALSE(CloseSignalReceived());
  raise(SIGTERM);
  EXPECT_TRUE(ClosingOnSignal());
  ForgetCloseSignals();
}

}  // namespace
}  // namespace platform
