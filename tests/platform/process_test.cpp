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

TEST(ProcessTest, ProgramFolderHoldsTheRunningProgram) {
  const std::string folder = GetProgramFolderUtf8();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "/test_platform"));
  EXPECT_EQ(GetProgramFolder(), folder);  // an ASCII path is the same in CP932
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
