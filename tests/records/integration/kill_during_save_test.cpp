// A game killed with SIGKILL while it writes its save slot, a ranking file and the
// settings file, 200 times at pseudo-random moments: every file is still there and reads
// whole afterwards, because each is written to a temporary file and renamed over the old.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "game/game_resource.h"
#include "platform/message_box.h"
#include "records/game_records.h"
#include "records/game_service_factory.h"
#include "records/ranking_list.h"
#include "shell/archive.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"

namespace {

class CKillDuringSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir.path().string() + "/");
    for (const char* sub : {"save", "ranking", "temp"})
      std::filesystem::create_directories(dir.path() / sub);
    platform::SetMessageBox(std::make_shared<platform::CHeadlessMessageBox>());
    game.saveSlot = 1;
    game.playerName = "Aki";
    game.dungeonName = "cave";
    game.gold = 1;
    config.FilePath = kMainConfigPath;
  }
  void TearDown() override {
    platform::SetMessageBox(nullptr);
    SetBaseFolder("");
  }

  // One round of the writes the game makes at a return to the camp and at shutdown.
  void WriteAll(int round) {
    game.gold = round;
    ASSERT_EQ(records.Save(game), 0);
    SRankingData entry;
    entry.DungeonName = "cave";
    entry.PlayerName = "Aki";
    entry.Score = static_cast<uint32_t>(round * 7919 % 100000);
    list.InsertEntry(entry);
    config.nextRunNumber = round;
    ASSERT_EQ(config.Save(), 0);
  }

  void ExpectAllReadable(int attempt) {
    CSerialize body;
    ASSERT_EQ(body.LoadFile("save\\0001Aki.main"), 0) << attempt;
    CGameServiceFactory otherFactory;
    SGameResource other(otherFactory);
    EXPECT_EQ(other.ReadSaveBody(body, false), 0) << attempt;
    EXPECT_EQ(CGameRecords::LoadSaveHeader(other, 1, "Aki", false), 0) << attempt;
    CRankingList read;
    EXPECT_EQ(read.Read("cave.rnk"), 0) << attempt;
    EXPECT_GE(read.GetCount(), 1) << attempt;
    SGlobalConfig settings;
    EXPECT_EQ(settings.Load(kMainConfigPath), 0) << attempt;
  }

  testsupport::TempDir dir;
  CGameServiceFactory factory;
  SGameResource game{factory};
  CGameRecords records;
  CRankingList list;
  SGlobalConfig config;
};

TEST_F(CKillDuringSaveTest, TwoHundredKillsNeverLeaveAFileUnreadableOrLost) {
  WriteAll(0);
  ExpectAllReadable(-1);
  uint32_t state = 0x2545F491u;
  for (int attempt = 0; attempt < 200; ++attempt) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const useconds_t delay = 200 + state % 15000;  // 0.2 to 15 ms into the writing
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int round = 1;; ++round) WriteAll(round);
    }
    usleep(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own at attempt " << attempt;
    ExpectAllReadable(attempt);
    if (HasFatalFailure() || HasNonfatalFailure()) break;
  }
}

}  // namespace
