// The simulator's replay of a package recorded in normal play, as the game records it: with
// a play clock that runs on (the wall clock) every floor still matches, since the play
// time is not something a replay reproduces; a field that does differ is named; a
// recording cut short fails with its own exit code; a floor that cannot be started is the
// one named; and the state a run ends in is the state its replay ends in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_folder_fixture.h"
#include "records/replay_package.h"
#include "records/replay_playback.h"
#include "records/state_hash.h"
#include "shell/archive.h"
#include "support/dungeon_sim_run.h"

namespace replay_check_test {

using runtest::CRunFolderTest;
using testsupport::RunSim;

// A clock that runs on between the calls, as the wall clock does in the game.
uint32_t g_ticks = 0;
uint32_t RunningClock() { return g_ticks += 37; }
void RunningSaveTime(std::array<int16_t, 6>& t) {
  t = {2026, 3, 4, 5, static_cast<int16_t>(g_ticks / 1000 % 60), static_cast<int16_t>(g_ticks % 60)};
}

std::string Line(const std::string& out, const std::string& key) {
  std::istringstream in(out);
  std::string line, found;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) found = line;
  return found;
}

class CReplayCheckTest : public CRunFolderTest {
 protected:
  // Records a run to its third floor with the running clock; `tamper` changes the run
  // folder before the end of the run packs it. The package's native path.
  std::string RecordPackage(const std::function<void()>& tamper = {}) {
    InstallQuietDungeon();
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    game.timeSource = &RunningClock;
    game.saveTimeSource = &RunningSaveTime;
    CRecordedRun run(game);
    EXPECT_EQ(run.Start(1, "Aki", QuietDungeon(), 9090, 4), 0);
    PlayToFloor(run, game, 3);
    EXPECT_EQ(game.floor, 3);
    for (int i = 0; i < 6; ++i) run.Play({10, i % 8, 0, 0, ""});
    endState = LogicalStateHash(game);
    if (tamper) tamper();
    run.GiveUp();
    EXPECT_FALSE(run.package.empty());
    return (dir.path() / "temp" / run.package.substr(5)).string();
  }
  testsupport::SSimRun Replay(const std::string& package) {
    return RunSim("replay " + package + " --game " + dir.path().string());
  }
  std::filesystem::path RunFile(const std::string& name) const { return dir.path() / "temp" / "0001" / name; }

  uint64_t endState = 0;
};

TEST_F(CReplayCheckTest, APackageRecordedWithARunningClockReplaysWithoutAMismatch) {
  const std::string package = RecordPackage();
  const testsupport::SSimRun replay = Replay(package);
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_NE(replay.out.find("floor 2 snapshot match"), std::string::npos) << replay.out;
  EXPECT_NE(replay.out.find("floor 3 snapshot match"), std::string::npos) << replay.out;
  EXPECT_EQ(replay.out.find("DIFFER"), std::string::npos) << replay.out;
  // The state the run stood in when it was given up is the state the replay ends in.
  char expected[32];
  std::snprintf(expected, sizeof expected, "state %016llx", static_cast<unsigned long long>(endState));
  EXPECT_EQ(Line(replay.out, "state "), expected) << replay.out;
}

TEST_F(CReplayCheckTest, AFieldThatDiffersIsNamed) {
  const std::string package = RecordPackage([] {
    // The third floor's snapshot says the heroine carried more gold than the play gave her.
    SGame probe;
    Boot(probe);
    CSerialize body;
    ASSERT_EQ(body.LoadFile("temp\\0001\\000300.flr"), 0);
    ASSERT_EQ(probe.game->ReadSaveBody(body, true), 0);
    probe.game->gold += 1000;
    probe.game->WriteSaveBody(body, true);
    ASSERT_EQ(body.SaveFile("temp\\0001\\000300.flr"), 0);
  });
  const testsupport::SSimRun replay = Replay(package);
  EXPECT_EQ(replay.status, 3) << replay.out;
  EXPECT_NE(replay.out.find("floor 2 snapshot match"), std::string::npos) << replay.out;
  EXPECT_NE(replay.out.find("floor 3 snapshot DIFFER in gold at byte"), std::string::npos) << replay.out;
}

TEST_F(CReplayCheckTest, ARecordingCutShortFailsWithItsOwnCode) {
  const std::string package = RecordPackage([this] {
    // The first floor's log loses its end: no checkpoint after the cut tells.
    const std::filesystem::path log = RunFile("000100.act");
    const auto size = std::filesystem::file_size(log);
    ASSERT_GT(size, 16u + 4u * 12);
    std::filesystem::resize_file(log, 16 + 4 * 6);
  });
  const testsupport::SSimRun replay = Replay(package);
  EXPECT_EQ(replay.status, 4) << replay.out;
  EXPECT_NE(replay.out.find("the recording ends on floor 1 before floor 3 the package reached"),
            std::string::npos)
      << replay.out;
}

TEST_F(CReplayCheckTest, TheFloorThatCannotBeStartedIsNamed) {
  const std::string package = RecordPackage([this] {
    std::fstream flr(RunFile("000200.flr"), std::ios::in | std::ios::out | std::ios::binary);
    flr.seekp(40);
    flr.put('\x7F');
  });
  const testsupport::SSimRun replay = Replay(package);
  EXPECT_EQ(replay.status, 1) << replay.out;
  EXPECT_NE(replay.out.find("floor 2 cannot be replayed"), std::string::npos) << replay.out;
  EXPECT_EQ(replay.out.find("floor 1 cannot be replayed"), std::string::npos) << replay.out;
}

// A logged record that no program logs (a damaged log, or one another program wrote) is no
// command to skip: the replay stops on its floor and says so, instead of playing on a run
// that may not be the one recorded.
TEST_F(CReplayCheckTest, ARecordThatIsNoCommandStopsTheReplayOnItsFloor) {
  for (const uint32_t word : {0x00C8u, 0x0000u}) {
    SCOPED_TRACE(testing::Message() << "word " << word);
    const std::string package = RecordPackage([&] { InsertLoggedWord(RunFile("000100.act"), word, false); });
    const testsupport::SSimRun replay = Replay(package);
    EXPECT_EQ(replay.status, 1) << replay.out;
    EXPECT_NE(replay.out.find("floor 1 stops at a logged record that is no command"), std::string::npos)
        << replay.out;
    EXPECT_EQ(replay.out.find("floor 2 snapshot"), std::string::npos) << replay.out;
  }
}

// Records a run of the quiet dungeon that goes blind and starving just before it takes the
// stairs of its first floor, so that the second floor's snapshot holds her so; on the
// second floor she rests `rests` times (or until she falls: `fell`), then a run still going
// is given up. `endState` receives the state the run ended in (as its end began, before
// the base; the state before giving up), `roomSeen` whether on arrival her room was
// explored beyond the cells around her, and the package's native path is returned.
class CBlindArrivalTest : public CReplayCheckTest {
 protected:
  std::string RecordBlindArrival(int rests, uint64_t& endState, bool& roomSeen, bool& fell) {
    InstallQuietDungeon();
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    game.runEndObserver = [&] { endState = LogicalStateHash(game); };
    CRecordedRun run(game);
    EXPECT_EQ(run.Start(1, "Aki", QuietDungeon(), 9090, 4), 0);
    SPlayer& heroine = CharactersOf(game).GetPlayer();
    for (int i = 0; i < 3000 && game.floor == 1 && !run.IsOver(); ++i) {
      const SActionRecord command = TowardStairs(game);
      if (command.kind == 0) break;
      if (command.kind == 9) {
        heroine.bad.blindness = 60;
        heroine.fullness = 0;
        heroine.hp = 3;
      }
      run.Play(command);
    }
    EXPECT_EQ(game.floor, 2);
    EXPECT_NE(heroine.bad.blindness, 0);
    const SMapCell& here = MapOf(game).GetCell(heroine.x, heroine.y);
    EXPECT_TRUE(here.IsInRoom());
    // Her room beyond the cells around her.
    roomSeen = false;
    for (int y = 0; y < IMapControl::kHeight; ++y)
      for (int x = 0; x < IMapControl::kWidth; ++x) {
        const SMapCell& cell = MapOf(game).GetCell(x, y);
        if (cell.room == here.room && cell.explored != 0 && (std::abs(x - heroine.x) > 1 || std::abs(y - heroine.y) > 1))
          roomSeen = true;
      }
    for (int i = 0; i < rests && !run.IsOver(); ++i) run.Play({10, 0, 0, 0, ""});
    fell = run.IsOver();
    // A run given up ends where it stood before (its log ends there too).
    if (!fell) endState = LogicalStateHash(game);
    game.runEndObserver = nullptr;
    run.GiveUp();
    EXPECT_FALSE(run.package.empty());
    return (dir.path() / "temp" / run.package.substr(5)).string();
  }
  static std::string StateLine(uint64_t state) {
    char line[32];
    std::snprintf(line, sizeof line, "state %016llx", static_cast<unsigned long long>(state));
    return line;
  }
};

// Arriving blind she sees no more of her room than the cells around her: in the run, and in
// a replay of the floor, which starts from its snapshot in a game state that never showed
// the floor before (so it may not take its view from what that state last showed).
TEST_F(CBlindArrivalTest, AFloorStartsAsSheSeesItInTheRunAndInItsReplay) {
  uint64_t end = 0;
  bool roomSeen = true, fell = true;
  const std::string package = RecordBlindArrival(0, end, roomSeen, fell);
  EXPECT_FALSE(roomSeen);
  EXPECT_FALSE(fell);
  const testsupport::SSimRun replay = RunSim("replay " + package + " --to-floor 2 --game " + dir.path().string());
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_EQ(Line(replay.out, "state "), StateLine(end)) << replay.out;
}

// She starves to death blind, in a room: her fall lifts the blindness, and the frames that
// follow the end of the run would mark the room she stands in explored. The replay ends
// where the run ended, in the state the run ended in.
TEST_F(CBlindArrivalTest, AReplayEndsInTheStateItsRunEndedIn) {
  uint64_t end = 0;
  bool roomSeen = true, fell = false;
  const std::string package = RecordBlindArrival(20, end, roomSeen, fell);
  ASSERT_TRUE(fell) << "she starved";
  const testsupport::SSimRun replay = RunSim("replay " + package + " --to-floor 2 --game " + dir.path().string());
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_EQ(Line(replay.out, "state "), StateLine(end)) << replay.out;
}

}  // namespace replay_check_test
