/*
 * Checks the typed key and value store in its file, memory and process-wide forms. A shared
 * routine writes integers, strings and bytes and reads them back, and the file tests then reopen
 * the store or fork a second process that works on the same ini file. Reads answer 0 when found, 1
 * when the entry is missing and 2 when it holds another type. File tests each work in a temporary
 * folder of their own.
 */
#include "platform/user_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <QString>

#include "support/temp_dir.h"

namespace platform {
namespace {

// Holds every store passed in to the same contract. Its entries stay behind, and the callers go on
// to read or remove some of them.
void RoundTrip(IUserStore& s) {
  // The number doesn't fit in 32 bits, so a store that narrowed it would fail.
  EXPECT_EQ(s.SetInt("Software/Orlend/velmira/Stamp", -1234567890123), 0);
  EXPECT_EQ(s.SetString("Software/Orlend/velmira/Name", "abc def"), 0);
  // Zero, 255 and the two line-break bytes would suffer if the blob were written as plain text.
  EXPECT_EQ(s.SetBytes("Software/Orlend/velmira/Blob", {0, 1, 255, 10, 13}), 0);
  int64_t n = 0;
  std::string str;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(s.GetInt("Software/Orlend/velmira/Stamp", n), 0);
  EXPECT_EQ(n, -1234567890123);
  EXPECT_EQ(s.GetString("Software/Orlend/velmira/Name", str), 0);
  EXPECT_EQ(str, "abc def");
  EXPECT_EQ(s.GetBytes("Software/Orlend/velmira/Blob", bytes), 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 255, 10, 13}));
  EXPECT_EQ(s.GetInt("Software/Orlend/velmira/Blob", n), 2);
  EXPECT_EQ(s.GetBytes("Software/Orlend/velmira/Name", bytes), 2);
  // The 77 shows that a failed read leaves the caller's variable as it was.
  n = 77;
  EXPECT_EQ(s.GetInt("Software/Orlend/velmira/Missing", n), 1);
  EXPECT_EQ(n, 77);
  // Registry-style backslashes name the same entry.
  EXPECT_EQ(s.GetInt("Software\\Orlend\\velmira\\Stamp", n), 0);
  EXPECT_EQ(n, -1234567890123);
  EXPECT_EQ(s.SetInt("Software\\Orlend\\velmira\\Other", 3), 0);
  EXPECT_EQ(s.GetInt("Software/Orlend/velmira/Other", n), 0);
  EXPECT_EQ(n, 3);
}

TEST(UserStoreTest, FileStoreRoundTripSurvivesReopening) {
  testsupport::TempDir dir;
  const std::string folder = dir.path().string();
  {
    // The inner scope destroys this store before the file is opened again, so the later reads have
    // to come from disk.
    auto s = MakeFileUserStore(folder, "velmira");
    RoundTrip(*s);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "velmira.ini"));
  auto again = MakeFileUserStore(folder, "velmira");
  int64_t n = 0;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(again->GetInt("Software/Orlend/velmira/Stamp", n), 0);
  EXPECT_EQ(n, -1234567890123);
  EXPECT_EQ(again->GetBytes("Software/Orlend/velmira/Blob", bytes), 0);
  EXPECT_EQ(bytes.size(), 5u);
  EXPECT_EQ(again->Remove("Software/Orlend/velmira/Stamp"), 0);
  // Removing an entry that is already gone still counts as success.
  EXPECT_EQ(again->Remove("Software/Orlend/velmira/Stamp"), 0);
  // A fresh store does the reading, which proves that the removal reached the file and not just
  // the memory of `again`.
  EXPECT_EQ(MakeFileUserStore(folder, "velmira")->GetInt("Software/Orlend/velmira/Stamp", n), 1);
}

TEST(UserStoreTest, FileStoreReadsWhatAnotherProcessWroteSinceItOpened) {
  // A later start of the game rewrites the resume mirror; a store opened before must not
  // answer with the value it read first, as the registry never does.
  testsupport::TempDir dir;
  const std::string folder = dir.path().string();
  auto mine = MakeFileUserStore(folder, "velmira");
  ASSERT_EQ(mine->SetInt("Software/Orlend/velmira/0001", 1111), 0);
  int64_t n = 0;
  ASSERT_EQ(mine->GetInt("Software/Orlend/velmira/0001", n), 0);
  ASSERT_EQ(n, 1111);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other process writes the file behind this store's back.
    QSettings writer(QString::fromStdString(folder + "/velmira.ini"), QSettings::IniFormat);
    // Written by QSettings directly, so GetInt must also accept a plain number that SetInt did not
    // store.
    writer.setValue("Software/Orlend/velmira/0001", 2222);
    writer.sync();
    // _exit ends the child without running destructors or the rest of the test run, so its copies
    // of `dir` and `mine` are not torn down there. The exit code is how the parent learns whether
    // the write worked.
    _exit(writer.status() == QSettings::NoError ? 0 : 1);
  }
  int status = 0;
  // Waiting for the child puts its write before the read below.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(mine->GetInt("Software/Orlend/velmira/0001", n), 0);
  EXPECT_EQ(n, 2222);
}

TEST(UserStoreTest, FileStoreLockKeepsOutAnotherProcessUntilReleased) {
  testsupport::TempDir dir;
  const std::string folder = dir.path().string();
  auto mine = MakeFileUserStore(folder, "velmira");
  // Taken before the fork, so the child can't get in first. The child opens a store of its own and
  // doesn't use its copy of this one.
  ASSERT_EQ(mine->Lock(), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A second start of the game: it waits for the lock, then writes.
    auto other = MakeFileUserStore(folder, "velmira");
    // Exit code 2 means the lock failed; otherwise the child leaves with SetInt's own result, 0 on
    // success.
    if (other->Lock() != 0) _exit(2);
    const int written = other->SetInt("Software/Orlend/velmira/NextSlot", 7);
    other->Unlock();
    _exit(written);
  }
  // Gives the child time to reach its Lock while this process still holds it.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  int64_t n = 0;
  EXPECT_EQ(mine->GetInt("Software/Orlend/velmira/NextSlot", n), 1) << "the other process wrote under the lock";
  // Must come before waitpid, or this process would wait for a child that is itself waiting for
  // the lock.
  mine->Unlock();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(mine->GetInt("Software/Orlend/velmira/NextSlot", n), 0);
  EXPECT_EQ(n, 7);
}

TEST(UserStoreTest, UnwritableStoreReportsFailure) {
  testsupport::TempDir dir;
  dir.Write("blocker", "a file where the folder should be");
  // The folder's path is an ordinary file, so no ini file can be made below it. Making the store
  // still works, and the failure shows at the first write.
  auto s = MakeFileUserStore(dir / "blocker", "velmira");
  EXPECT_EQ(s->SetInt("k", 1), 1);
}

TEST(UserStoreTest, MemoryStoreBehavesAlike) {
  auto s = MakeMemoryUserStore();
  RoundTrip(*s);
  EXPECT_EQ(s->Remove("Software/Orlend/velmira/Name"), 0);
  std::string str;
  EXPECT_EQ(s->GetString("Software/Orlend/velmira/Name", str), 1);
}

TEST(UserStoreTest, ProcessWideStoreCanBeReplaced) {
  SetUserStore(MakeMemoryUserStore());
  EXPECT_EQ(GetUserStore().SetInt("k", 5), 0);
  int64_t n = 0;
  EXPECT_EQ(GetUserStore().GetInt("k", n), 0);
  EXPECT_EQ(n, 5);
  // A new memory store starts empty, so `k` is gone. It also leaves later tests a store without
  // this test's entry.
  SetUserStore(MakeMemoryUserStore());
  EXPECT_EQ(GetUserStore().GetInt("k", n), 1);
}

}  // namespace
}  // namespace platform
