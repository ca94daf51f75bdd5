// A run's end is recorded once, whatever moment a kill hits it: the game is killed before
// and after every file the end of a run writes (the ranking, the package, the pending
// list, the slot's save, the run folder's removal), started again, and the slot resumed
// when it still holds the run. Afterwards the ranking holds the run once, the pending list
// names one package that is there, and the slot is back at the base with its replay
// number moved on once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "characters/character_control.h"
#include "records/game_records.h"
#include "support/run_folder_fixture.h"
#include "records/ranking_list.h"
#include "records/replay_package.h"
#include "shell/settings_file.h"

namespace run_end_kill_test {

using runtest::CRunFolderTest;

// The game's records, ending the process at one of the steps of the end of a run: before
// and after each of the files it writes.
class CKilledRecords : public CGameRecords {
 public:
  explicit CKilledRecords(int killAt) : killAt_(killAt) {}
  int InsertRanking(SGameResource& game, const SRankingData& entry) override {
    Step();
    const int r = CGameRecords::InsertRanking(game, entry);
    Step();
    return r;
  }
  std::string PackReplay(SGameResource& game) override {
    Step();
    std::string r = CGameRecords::PackReplay(game);
    Step();
    return r;
  }
  int AddPendingReplay(const std::string& file, const std::string& title) override {
    Step();
    const int r = CGameRecords::AddPendingReplay(file, title);
    Step();
    return r;
  }
  int Save(SGameResource& game) override {
    Step();
    const int r = CGameRecords::Save(game);
    Step();
    return r;
  }
  void DeleteRunFolder(SGameResource& game) override {
    Step();
    CGameRecords::DeleteRunFolder(game);
    Step();
  }

 private:
  void Step() {
    if (step_++ == killAt_) _exit(0);  // as a kill: no destructor, no flush
  }
  int killAt_;
  int step_ = 0;
};

constexpr int kEndSteps = 10;  // five files, a kill before and after each

class CRunEndKillTest : public CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    InstallQuietDungeon();
  }

  // In a process of its own: a run to its second floor that is given up, killed at step
  // `killAt` of its end (never, for a number past the last step).
  void PlayAndEnd(int killAt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SGame played;
      Boot(played);
      SGameResource& game = *played.game;
      CRecordedRun run(game);
      if (run.Start(1, "Aki", QuietDungeon(), 4321, 9) != 0) _exit(2);
      PlayToFloor(run, game, 2);
      for (int i = 0; i < 5; ++i) run.Play({10, i, 0, 0, ""});
      if (game.floor != 2) _exit(3);
      game.records = std::make_unique<CKilledRecords>(killAt);
      run.GiveUp();
      _exit(run.IsOver() ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the playing process failed "
                                                               << WEXITSTATUS(status);
  }

  // The next start: settings and the per-user store read anew, the slot resumed when it
  // still holds the run.
  void Restart() {
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    GetGlobalConfig() = SGlobalConfig();
    ASSERT_EQ(GetGlobalConfig().Load("save\\main.cfg"), 0);
    SGame later;
    Boot(later);
    ASSERT_EQ(CGameRecords::LoadSaveHeader(*later.game, 1, "Aki", false), 0);
    resumed = later.game->floor != 0;
    if (!resumed) return;
    CRecordedRun run(*later.game);
    ASSERT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
    endedByItself = later.game->floor == 0;  // back at the base
    // Killed before the end wrote anything, the run goes on: the player gives it up again.
    if (!endedByItself) run.GiveUp();
  }

  void ExpectRecordedOnce(int killAt) {
    SCOPED_TRACE("killed at step " + std::to_string(killAt));
    CRankingList ranking;
    ASSERT_EQ(ranking.Read(QuietDungeon() + ".rnk"), 0);
    EXPECT_EQ(ranking.GetCount(), 1) << "the run is ranked once";
    EXPECT_EQ(ranking.GetEntry(0).ReplayNumber, 1);
    EXPECT_EQ(ranking.GetEntry(0).EndCause, 2) << "given up, as it ended before the kill";

    std::vector<std::pair<std::string, std::string>> pending;
    ReadPendingReplays(pending);
    ASSERT_EQ(pending.size(), 1u) << "one package waits";
    EXPECT_EQ(pending[0].first, "0001Aki0001.rpl");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp" / pending[0].first));

    SGame check;
    Boot(check);
    check.game->saveSlot = 1;
    check.game->playerName = "Aki";
    ASSERT_EQ(CGameRecords::LoadSave(*check.game), 0);
    EXPECT_EQ(check.game->floor, 0u) << "the slot is back at the base";
    EXPECT_EQ(check.game->replayCounter, 2u) << "the replay number moved on once";
  }

  bool resumed = false;
  bool endedByItself = false;
};

TEST_F(CRunEndKillTest, AKillAtAnyStepOfTheEndOfARunLeavesItRecordedOnce) {
  for (int killAt = 0; killAt <= kEndSteps; ++killAt) {
    SCOPED_TRACE(killAt);
    for (const char* folder : {"save", "temp", "ranking", "replay"}) {
      std::filesystem::remove_all(dir.path() / folder);
      std::filesystem::create_directories(dir.path() / folder);
    }
    std::filesystem::remove_all(dir.path() / "store");
    ASSERT_NO_FATAL_FAILURE(PlayAndEnd(killAt));
    ASSERT_NO_FATAL_FAILURE(Restart());
    // Killed before the slot's save the run resumes; after it, it is over. Once the end has
    // written its first file the resumed run ends again by itself, the way it ended.
    EXPECT_EQ(resumed, killAt < 7) << "step " << killAt;
    if (resumed) { EXPECT_EQ(endedByItself, killAt >= 1) << "step " << killAt; }
    ExpectRecordedOnce(killAt);
    if (HasFatalFailure()) break;
  }
}

}  // namespace run_end_kill_test
