// A run's start survives a kill at any point: the game is killed before and after each
// step that writes the start of a new run (the old run folder's removal, the set-up save,
// the first floor's start with its save), and at the points inside the floor start (before
// its snapshot, before its log), started again and the slot continued. A slot that holds
// the run goes on from its first floor exactly as the run did without the kill: the first
// floor's snapshot and the state after a few commands are the same bytes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "records/game_records.h"
#include "records/replay_package.h"
#include "shell/settings_file.h"
#include "support/run_folder_fixture.h"

namespace run_start_kill_test {

using runtest::CRunFolderTest;

// The game's records, ending the process before or after one of the steps of a run's start.
class CKilledRecords : public CGameRecords {
 public:
  explicit CKilledRecords(int killAt) : killAt_(killAt) {}
  void DeleteRunFolder(SGameResource& game) override {
    Step();
    CGameRecords::DeleteRunFolder(game);
    Step();
  }
  int Save(SGameResource& game) override {
    Step();
    const int r = CGameRecords::Save(game);
    Step();
    return r;
  }
  int RecordFloorStart(SGameResource& game) override {
    Step();
    const int r = CGameRecords::RecordFloorStart(game);
    Step();
    return r;
  }

 private:
  void Step() {
    if (step_++ == killAt_) _exit(0);  // as a kill: no destructor, no flush
  }
  int killAt_;
  int step_ = 0;
};

// The steps: the folder's removal (0, 1), the set-up save (2, 3), the floor start (4),
// its save (5, 6), the end of the floor start (7). A number past them kills nothing.
constexpr int kNoKill = 100;

class CRunStartKillTest : public CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    InstallQuietDungeon();
  }

  void ClearFolders() {
    for (const char* folder : {"save", "temp", "ranking", "replay"}) {
      std::filesystem::remove_all(dir.path() / folder);
      std::filesystem::create_directories(dir.path() / folder);
    }
    std::filesystem::remove_all(dir.path() / "store");
    GetGlobalConfig().ResumeStamps.clear();
  }

  // In a process of its own: a new run started and killed at step `killAt`.
  void StartKilled(int killAt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // An earlier run of the slot left its stamp pending (a run suspended, then given up).
      GetGlobalConfig().ResumeStamps[1] = SResumeStamp{true, 0x1234};
      if (GetGlobalConfig().Save() != 0) _exit(2);
      SGame played;
      Boot(played);
      played.game->records = std::make_unique<CKilledRecords>(killAt);
      CRecordedRun run(*played.game);
      if (run.Start(1, "Aki", QuietDungeon(), kSeed, kSecond) != 0) _exit(3);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the playing process failed " << WEXITSTATUS(status);
  }

  // The next start: settings and the per-user store read anew, the slot continued when it
  // holds a run. The state after the commands, or empty when the slot holds no run.
  std::string ContinueAndPlay(CRecordedRun::EResume& how) {
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    GetGlobalConfig() = SGlobalConfig();
    EXPECT_EQ(GetGlobalConfig().Load("save\\main.cfg"), 0);
    SGame later;
    Boot(later);
    // Killed before the run's set-up save, the slot holds no run (here no save at all).
    if (CGameRecords::LoadSaveHeader(*later.game, 1, "Aki", false) != 0 || later.game->floor == 0 ||
        later.game->dungeonName.empty())
      return {};
    CRecordedRun run(*later.game);
    how = run.Resume(1, "Aki");
    PlayCommands(run);
    return runtest::SnapshotBytes(*later.game);
  }

  static void PlayCommands(CRecordedRun& run) {
    for (int i = 0; i < 4; ++i) run.Play({10, i, 0, 0, ""});
  }

  std::string FirstFloorSnapshot() const {
    std::ifstream in(dir.path() / "temp" / "0001" / "000100.flr", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static constexpr uint32_t kSeed = 4321;
  static constexpr uint16_t kSecond = 9;
};

TEST_F(CRunStartKillTest, AKillAtAnyStepOfARunsStartLeavesARunThatGoesOnAsItWould) {
  // The run as it goes without a kill.
  ClearFolders();
  ASSERT_NO_FATAL_FAILURE(StartKilled(kNoKill));
  CRecordedRun::EResume how = CRecordedRun::EResume::kBodyRefused;
  const std::string played = ContinueAndPlay(how);
  ASSERT_EQ(how, CRecordedRun::EResume::kResumed);
  ASSERT_FALSE(played.empty());
  const std::string snapshot = FirstFloorSnapshot();
  ASSERT_FALSE(snapshot.empty());

  struct SCase {
    int killAt;
    std::vector<std::string> lost;  // the floor start's files not yet written at the kill
    bool holdsRun;                  // the slot's body is the new run's
    CRecordedRun::EResume expected;
  };
  using R = CRecordedRun::EResume;
  const std::vector<SCase> cases = {
      {2, {}, false, R::kBodyRefused},
      {4, {}, true, R::kFirstFloorEntered},
      // Killed inside the floor start: before its snapshot, and before its log.
      {5, {"000100.flr", "000100.act", "floor"}, true, R::kFirstFloorEntered},
      {5, {"000100.act"}, true, R::kFirstFloorEntered},
      // Before the floor start's save, after it (its stamp not stored), after the start.
      {5, {}, true, R::kFirstFloorEntered},
      {6, {}, true, R::kResumed},
      {7, {}, true, R::kResumed},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE("killed at step " + std::to_string(c.killAt) + " with " +
                 std::to_string(c.lost.size()) + " files unwritten");
    ClearFolders();
    ASSERT_NO_FATAL_FAILURE(StartKilled(c.killAt));
    for (const std::string& name : c.lost) std::filesystem::remove(dir.path() / "temp" / "0001" / name);
    how = R::kBodyRefused;
    const std::string state = ContinueAndPlay(how);
    if (!c.holdsRun) {
      EXPECT_TRUE(state.empty()) << "the slot is at the base, the new run not begun";
      continue;
    }
    EXPECT_EQ(how, c.expected);
    EXPECT_TRUE(FirstFloorSnapshot() == snapshot) << "the first floor starts as it did";
    EXPECT_TRUE(state == played) << "and the run goes on as it did";
    if (HasFailure()) break;
  }
}

}  // namespace run_start_kill_test
