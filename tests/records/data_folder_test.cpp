// The data folders: making them, deleting a folder's files with and without asking, and
// the first half of "deletesave".
#include "records/data_folder.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records_fixture.h"
#include "shell/settings_file.h"

namespace {

namespace fs = std::filesystem;

// Runs the folder functions on real files under the fixture's game folder, then judges them by
// return code, by what is left on disk and by the message boxes recorded. Tests that reach the
// resume mirror first install a user store of their own and hand back nullptr at the end, because
// that store is global to the process. DeleteSaveData finds its slot through the settings file, so
// a test saves one before expecting the work folder to go.
class CDataFolderTest : public recordstest::CGameFolderTest {
 protected:
  // Looks at the entry itself and not at a link's target, so a link left dangling would still
  // count as existing.
  bool Exists(const std::string& rel) const { return fs::exists(fs::symlink_status(dir.path() / rel)); }
};

TEST_F(CDataFolderTest, TheDataFoldersAreMadeAndAFileInTheWayFails) {
  fs::remove_all(dir.path() / "save");
  fs::remove_all(dir.path() / "dictionary");
  dir.Write("dictionary", "a file");
  CreateDataFolders();
  EXPECT_TRUE(fs::is_directory(dir.path() / "save"));
  EXPECT_EQ(EnsureFolder("save"), 0);
  EXPECT_EQ(EnsureFolder("dictionary"), 1);
  EXPECT_STREQ(GetTempFolder(), "temp");
}

TEST_F(CDataFolderTest, DeletingLeavesSubFoldersAndNeverFollowsALink) {
  dir.Write("replay/a.rpl", "a");
  dir.Write("replay/sub/b.rpl", "b");
  dir.Write("outside/keep.txt", "k");
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "replay" / "link");
  // The result counts what stays behind: a.rpl and the link are removed and add nothing, while sub
  // survives and so keeps replay from being removed, which gives 2.
  EXPECT_EQ(DeleteFolderFiles("replay", false), 2);  // the sub-folder and the folder itself
  EXPECT_FALSE(Exists("replay/a.rpl"));
  EXPECT_FALSE(Exists("replay/link"));
  EXPECT_TRUE(Exists("replay/sub/b.rpl"));
  EXPECT_TRUE(Exists("outside/keep.txt"));
  // A folder that does not exist counts as success, and no question is put even though asking is
  // on.
  EXPECT_EQ(DeleteFolderFiles("missing", true), 0);
  EXPECT_EQ(boxes->ShownCount(), 0u);
}

TEST_F(CDataFolderTest, NoForSaveDeletesNothingThereAndTheNextFolderIsStillAsked) {
  dir.Write("save/0001a.main", "x");
  dir.Write("ranking/cave.rnk", "y");
  // Answers are used up in the order the boxes appear: No goes to save, Yes to ranking.
  boxes->SetAnswers({platform::MessageBoxAnswer::kNo, platform::MessageBoxAnswer::kYes});
  // A refusal also returns 0, so only the files on disk tell it from a deletion.
  EXPECT_EQ(DeleteFolderFiles("save", true), 0);
  EXPECT_EQ(DeleteFolderFiles("ranking", true), 0);
  EXPECT_TRUE(Exists("save/0001a.main"));
  EXPECT_FALSE(Exists("ranking"));
  ASSERT_EQ(boxes->ShownCount(), 2u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("セーブデータを削除しますか？"));
  EXPECT_EQ(boxes->Shown()[1].text, SJ("ランキングデータを削除しますか？"));
  EXPECT_EQ(boxes->Shown()[1].caption, SJ("確認"));
}

TEST_F(CDataFolderTest, DeleteSaveDataEmptiesTheWorkFolderAndTheResumeMirror) {
  platform::SetUserStore(platform::MakeMemoryUserStore());
  EXPECT_EQ(DeleteSaveData(), 1);  // no main.cfg
  SGlobalConfig fresh;
  fresh.FilePath = kMainConfigPath;
  ASSERT_EQ(fresh.Save(), 0);
  dir.Write("temp/0001/000100.act", "a");
  // This result comes before anything is deleted, so the work folder's file must still be there.
  EXPECT_EQ(DeleteSaveData(), 2);  // a fresh file has no slot number
  EXPECT_TRUE(Exists("temp/0001/000100.act"));

  SGlobalConfig numbered;
  numbered.registrySlot = 3;
  numbered.FilePath = kMainConfigPath;
  ASSERT_EQ(numbered.Save(), 0);
  platform::GetUserStore().SetInt(ResumeMirrorKey(3), 5);
  // A neighbouring slot's value, there to show that only slot 3's key is removed.
  platform::GetUserStore().SetInt(ResumeMirrorKey(4), 6);
  EXPECT_EQ(DeleteSaveData(), 0);
  EXPECT_FALSE(Exists("temp"));
  int64_t value = 0;
  // GetInt gives 1 for a key that is absent and 0 for one that was read.
  EXPECT_EQ(platform::GetUserStore().GetInt(ResumeMirrorKey(3), value), 1);
  EXPECT_EQ(platform::GetUserStore().GetInt(ResumeMirrorKey(4), value), 0);
  platform::SetUserStore(nullptr);
}

// A user store that keeps its values in memory but cannot write them out.
class CUnwritableUserStore final : public platform::IUserStore {
 public:
  int GetInt(const std::string& key, int64_t& out) override { return inner_->GetInt(key, out); }
  int GetString(const std::string& key, std::string& out) override { return inner_->GetString(key, out); }
  int GetBytes(const std::string& key, std::vector<uint8_t>& out) override { return inner_->GetBytes(key, out); }
  int SetInt(const std::string& key, int64_t value) override { return inner_->SetInt(key, value); }
  int SetString(const std::string& key, const std::string& value) override { return inner_->SetString(key, value); }
  int SetBytes(const std::string& key, const std::vector<uint8_t>& value) override { return inner_->SetBytes(key, value); }
  int Remove(const std::string& key) override { return inner_->Remove(key); }
  // Only this step fails; changes and removals in memory still succeed, so the error can surface
  // only when the store is written out.
  int Flush() override { return 1; }
  int Lock() override { return inner_->Lock(); }
  void Unlock() override { inner_->Unlock(); }

 private:
  std::unique_ptr<platform::IUserStore> inner_ = platform::MakeMemoryUserStore();
};

TEST_F(CDataFolderTest, DeleteSaveDataSaysSoWhenTheUserStoreCannotBeWritten) {
  platform::SetUserStore(std::make_unique<CUnwritableUserStore>());
  SGlobalConfig numbered;
  numbered.registrySlot = 3;
  numbered.FilePath = kMainConfigPath;
  ASSERT_EQ(numbered.Save(), 0);
  platform::GetUserStore().SetInt(ResumeMirrorKey(3), 5);
  dir.Write("temp/0001/000100.act", "a");
  EXPECT_EQ(DeleteSaveData(), 3);
  // Result 3 does not mean nothing happened: the work folder is already gone by then.
  EXPECT_FALSE(Exists("temp"));
  platform::SetUserStore(nullptr);
}

}  // namespace
