// Whole runs recorded without a window and played back: three floors leave their
// snapshots, logs and floor index in the run folder, the package made at the end of the
// run replays every floor byte for byte, and a jump to a later floor reaches the same state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "records/action_log.h"
#include "records/replay_playback.h"
#include "records/state_hash.h"
#include "support/run_folder_fixture.h"
#include "shell/archive.h"
#include "shell/file.h"
#include "platform/user_store.h"

namespace {

using runtest::CRunFolderTest;
using runtest::SnapshotBytes;

std::vector<uint32_t> Words(const std::string& bytes) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    out.push_back(uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                  uint32_t(uint8_t(bytes[i + 2])) << 16 | uint32_t(uint8_t(bytes[i + 3])) << 24);
  return out;
}


class CRecordedRunTest : public CRunFolderTest {};

TEST_F(CRecordedRunTest, ThreeFloorsAreRecordedPackedAndReplayedFloorByFloor) {
  InstallQuietDungeon();
  SGame played;
  Boot(played);
  SGameResource& game = *played.game;
  CRecordedRun run(game);
  ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 4242, 17), 0);
  PlayToFloor(run, game, 3);
  ASSERT_EQ(game.floor, 3) << "the walk did not reach the third floor: " << run.floorsEntered << " floors, " << run.turnsPlayed << " commands, death " << game.deathCause << " hp " << CharactersOf(game).GetPlayer().hp;
  for (int i = 0; i < 12; ++i) run.Play({10, 0, 0, 0, ""});
  ASSERT_FALSE(run.IsOver());

  // The run folder: a snapshot and a log per floor start, and the index in order.
  for (int floor = 1; floor <= 3; ++floor) {
    const std::string stem = "temp/0001/" + std::string(floor < 10 ? "000" : "00") +
                             std::to_string(floor) + "00";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / (stem + ".flr"))) << stem;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / (stem + ".act"))) << stem;
    CActionLog log;
    EXPECT_EQ(log.LoadFloorLog("temp\\0001", 1, floor, 0), 0) << "floor " << floor;
    EXPECT_FALSE(log.GetReadWords().empty()) << "floor " << floor;
  }
  EXPECT_EQ(Words(dir.Read("temp/0001/floor")),
            (std::vector<uint32_t>{1u << 16, 2u << 16, 3u << 16}));
  const std::string beforeEnd = SnapshotBytes(game);

  run.GiveUp();
  ASSERT_TRUE(run.IsOver());
  ASSERT_FALSE(run.package.empty());
  ASSERT_EQ(run.package.rfind("temp\\", 0), 0u) << run.package;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp" / run.package.substr(5))) << run.package;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001")) << "the run folder stays";
  // The third floor is drawn by hand: the package carries its map.
  CFile map;
  EXPECT_EQ(map.Read(run.package.substr(0, run.package.size() - 4) + "\\map3.txt"), 0);

  // A fresh game state replays the package: every later floor starts as it was recorded.
  SGame linear;
  Boot(linear);
  CReplayPlayback replay(*linear.game);
  ASSERT_EQ(replay.Open(run.package), 0);
  ASSERT_EQ(replay.Play(1, 0), 0);
  ASSERT_EQ(replay.floors.size(), 3u);
  for (const SReplayFloorCheck& check : replay.floors)
    EXPECT_EQ(check.result, 0) << "floor " << check.floor << " differs at byte " << check.differAt;
  EXPECT_EQ(replay.floors.back().floor, 3);
  // The end of the replay is the state the run had before it was given up.
  EXPECT_EQ(SnapshotBytes(*linear.game), beforeEnd);

  // A jump to the third floor plays on to the same state.
  SGame jumped;
  Boot(jumped);
  CReplayPlayback jump(*jumped.game);
  ASSERT_EQ(jump.Open(run.package), 0);
  ASSERT_EQ(jump.Play(3, 0), 0);
  EXPECT_EQ(LogicalStateHash(*jumped.game), LogicalStateHash(*linear.game));
  EXPECT_LT(jump.commandsPlayed, replay.commandsPlayed);
}

}  // namespace

namespace {

// A run recorded to its second floor, played on a little and suspended there; the slot's
// body as the first floor's start wrote it is kept aside.
class CResumeRunTest : public CRunFolderTest {
 protected:
  // The suspending game runs in a process of its own that ends after the suspend; the
  // per-user store lives in a file, as it does for the game.
  void RecordAndSuspend() {
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    InstallQuietDungeon();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlayAndSuspend();
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the suspending process failed";
    before = dir.Read("before.flr");
    firstFloorBody = dir.Read("first.main");
    ASSERT_FALSE(before.empty());
    // This process starts again: the settings file and the per-user store are read anew.
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    GetGlobalConfig() = SGlobalConfig();
    ASSERT_EQ(GetGlobalConfig().Load("save\\main.cfg"), 0);
    boxes->ClearShown();
  }
  void PlayAndSuspend() {
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    CRecordedRun run(game);
    ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 777, 3), 0);
    dir.Write("first.main", dir.Read("save/0001Aki.main"));
    PlayToFloor(run, game, 2);
    ASSERT_EQ(game.floor, 2);
    for (int i = 0; i < 6; ++i) {
      SActionRecord walk = TowardStairs(game);
      if (walk.kind != 6) break;
      run.Play(walk);
    }
    for (int i = 0; i < 4; ++i) run.Play({10, i, 0, 0, ""});
    ASSERT_EQ(game.floor, 2);
    dir.Write("before.flr", SnapshotBytes(game));
    run.Suspend();
  }
  bool Shown(const std::string& text) const {
    for (const auto& box : boxes->Shown())
      if (box.text == text) return true;
    return false;
  }
  static void FlipByte(const std::filesystem::path& path, size_t at) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(at));
    const char c = static_cast<char>(file.get() ^ 0x5A);
    file.seekp(static_cast<std::streamoff>(at));
    file.put(c);
  }

  std::string firstFloorBody;
  std::string before;
};

TEST_F(CResumeRunTest, AResumeInAFreshGameRebuildsTheSuspendedStateAndPlaysOn) {
  RecordAndSuspend();
  ASSERT_TRUE(GetGlobalConfig().ResumeStamps.at(1).Pending);
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  ASSERT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_EQ(later.game->playMode, SGameResource::kPlayModeNormal);
  EXPECT_EQ(SnapshotBytes(*later.game), before);
  EXPECT_FALSE(GetGlobalConfig().ResumeStamps.at(1).Pending);
  EXPECT_EQ(boxes->ShownCount(), 0u);
  // Normal play goes on from there and reaches the next floor.
  PlayToFloor(run, *later.game, 3);
  EXPECT_EQ(later.game->floor, 3);
}

TEST_F(CResumeRunTest, ATamperedLogGivesTheRunUp) {
  RecordAndSuspend();
  const std::filesystem::path log = dir.path() / "temp/0001/000200.act";
  ASSERT_GT(std::filesystem::file_size(log), 20u);
  FlipByte(log, 16);
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  EXPECT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kGivenUp);
  EXPECT_TRUE(run.IsOver());
  EXPECT_EQ(later.game->ranking->GetDeathCause(), 2);
  // The abandoned run is packed like any ended run.
  EXPECT_FALSE(run.package.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001"));
}

TEST_F(CResumeRunTest, ABodyThatIsNotThePairOfTheLogGivesTheRunUp) {
  RecordAndSuspend();
  // A whole, valid body of the same slot, but written at another floor start.
  dir.Write("save/0001Aki.main", firstFloorBody);
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  EXPECT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kGivenUp);
  EXPECT_TRUE(Shown(SJ("中断データのロードに失敗しました。")));
  EXPECT_EQ(later.game->ranking->GetDeathCause(), 2);
}

TEST_F(CResumeRunTest, ADamagedBodyIsRefusedBeforeAnythingIsPlayed) {
  RecordAndSuspend();
  FlipByte(dir.path() / "save/0001Aki.main", 40);
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  EXPECT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kBodyRefused);
  EXPECT_TRUE(Shown(SJ("セーブデータが読み込めませんでした。")));
  // The suspended floor's files are left as they were.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/0001/000200.act"));
  EXPECT_TRUE(GetGlobalConfig().ResumeStamps.at(1).Pending);
}

}  // namespace

namespace {

TEST_F(CRecordedRunTest, AReplayWhoseHandDrawnFloorIsNowhereStopsThereInsteadOfBuildingAnother) {
  InstallQuietDungeon();
  // Neither the package nor the dungeon keeps the third floor's map.
  const std::string package = RecordPackage(QuietDungeon(), 4242, 3, 0, nullptr, [&](CRecordedRun&, SGameResource&) {
    std::filesystem::remove(dir.path() / "temp/0001/map3.txt");
  });
  ASSERT_FALSE(package.empty());
  std::filesystem::remove(dir.path() / "dungeon" / sjis::ToUtf8(QuietDungeon()) / "map3.txt");
  SGame g;
  Boot(g);
  CReplayPlayback replay(*g.game);
  ASSERT_EQ(replay.Open(package), 0);
  EXPECT_EQ(replay.Play(1, 0), CReplayPlayback::kMapMissingCode);
  EXPECT_EQ(g.game->floor, 3);
  ASSERT_EQ(replay.floors.size(), 2u) << "the floors before it were played";
  for (const SReplayFloorCheck& check : replay.floors) EXPECT_EQ(check.result, 0);
}

}  // namespace

namespace {

// A package carries every map its floors were drawn from: replayed where the dungeon is not
// (another machine, the dungeon deleted since), the hand-drawn floor is laid from the
// package's own copy and every floor matches.
TEST_F(CRecordedRunTest, AReplayLaysAHandDrawnFloorFromThePackageWhereTheDungeonIsGone) {
  InstallQuietDungeon();
  std::string ended;
  const std::string package = RecordPackage(QuietDungeon(), 4242, 4, 3, &ended);
  ASSERT_FALSE(package.empty());
  std::filesystem::remove_all(dir.path() / "dungeon" / sjis::ToUtf8(QuietDungeon()));
  SGame g;
  Boot(g);
  CReplayPlayback replay(*g.game);
  ASSERT_EQ(replay.Open(package), 0);
  EXPECT_EQ(replay.Play(1, 0), 0);
  ASSERT_EQ(replay.floors.size(), 4u) << "floors 1 to 4, the third drawn by hand";
  for (const SReplayFloorCheck& check : replay.floors)
    EXPECT_EQ(check.result, 0) << "floor " << check.floor << " " << check.field;
  EXPECT_EQ(g.game->floor, 4);
  EXPECT_TRUE(SnapshotBytes(*g.game) == ended) << "the replay ends where the run was given up";
}

}  // namespace
