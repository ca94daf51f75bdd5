// A recording simulator plays in the game folder itself, as save slot 1 of the player "sim",
// so it and the game exclude each other through the game's own lock on that folder. Runs
// that are not kept and replays take no lock: sweeps run them side by side.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "app/game_main.h"
#include "support/dungeon_sim_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace record_lock_test {

using testsupport::RunSim;

std::string Value(const std::string& out, const std::string& key) {
  std::istringstream in(out);
  std::string line, found;
  while (std::getline(in, line))
    if (line.rfind(key + " ", 0) == 0) found = line.substr(key.size() + 1);
  return found;
}

// Every entry under the folder (the linked data folder not followed) with its size and
// time of change: what a run that touched the folder would change.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    std::string what = "link";
    if (!entry.is_symlink())
      what = (entry.is_directory() ? "dir " : std::to_string(entry.file_size()) + " ") +
             std::to_string(entry.last_write_time().time_since_epoch().count());
    entries[entry.path().lexically_relative(folder).string()] = what;
  }
  return entries;
}

class CRecordLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "game");
    fs::create_directory_symlink(fs::path(VELMIRA_GAME_DIR) / "data", Folder() / "data");
    fs::create_directory_symlink(Folder(), dir.path() / "link");
  }
  void TearDown() override {
    // The game leaves its lock file in the runtime folder; this test's goes with it.
    held.Release();
    if (!held.Path().empty()) fs::remove(held.Path());
  }
  fs::path Folder() const { return dir.path() / "game"; }
  // The game on the folder, started as the player starts it: the lock in the user's
  // runtime folder, under the key the game forms for its folder.
  int StartGame() {
    SGameStart start;
    start.gameFolder = Folder().string();
    return PrepareGameStart(start, held);
  }
  std::string Run(const std::string& game, const std::string& extra = "") const {
    return "run --dungeon 初心の迷宮 --seed 3 --turns 40 --bot 3 --game '" + game + "'" + extra;
  }

  testsupport::TempDir dir;
  platform::CInstanceLock held;
};

TEST_F(CRecordLockTest, ARecordingRunOnAFolderTheGameHoldsIsRefusedAndTouchesNothing) {
  ASSERT_EQ(StartGame(), -1);
  const std::map<std::string, std::string> before = Listing(Folder());
  // However the folder is named on the simulator's line, it is the game's folder.
  const std::string spellings[] = {Folder().string(), Folder().string() + "/", (dir.path() / "link").string()};
  for (const std::string& game : spellings) {
    SCOPED_TRACE(game);
    const testsupport::SSimRun run = RunSim(Run(game, " --record"));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out, "the game folder is in use by another copy: " + game + "\n");
    EXPECT_EQ(Listing(Folder()), before) << "the refused recording wrote into the folder";
  }
  EXPECT_FALSE(fs::exists(Folder() / "temp"));
  EXPECT_FALSE(fs::exists(Folder() / "save"));
  // A run that is not kept plays in a scratch folder of its own, beside the game.
  const testsupport::SSimRun plain = RunSim(Run(Folder().string()));
  EXPECT_EQ(plain.status, 0) << plain.out;
  EXPECT_FALSE(Value(plain.out, "state").empty()) << plain.out;
  EXPECT_EQ(Listing(Folder()), before) << "the run that is not kept wrote into the game folder";
}

TEST_F(CRecordLockTest, ARecordingRunOnAFreeFolderPlaysAndLetsTheFolderGoAfter) {
  const testsupport::SSimRun recorded = RunSim(Run(Folder().string(), " --record"));
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  const std::string package = Value(recorded.out, "package");
  ASSERT_EQ(package.rfind("temp\\", 0), 0u) << recorded.out;
  EXPECT_TRUE(fs::exists(Folder() / "temp" / package.substr(5)));
  // The recording is over: the game starts on the folder, and a replay runs beside it.
  ASSERT_EQ(StartGame(), -1) << "the recording still holds the folder";
  const testsupport::SSimRun replay =
      RunSim("replay '" + (Folder() / "temp" / package.substr(5)).string() + "' --game '" + Folder().string() + "'");
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_EQ(Value(replay.out, "state"), Value(recorded.out, "state")) << replay.out;
}

// Slot 1 is the recording's: a player's save data there would lose its run folder to the
// recording and be listed as "sim" on the title.
TEST_F(CRecordLockTest, ARecordingRunIsRefusedWhereSlotOneHoldsAnotherPlayersData) {
  fs::create_directories(Folder() / "save");
  for (const char* file : {"0001みら.head", "0001みら.main"}) std::ofstream(Folder() / "save" / file) << "data";
  fs::create_directories(Folder() / "temp" / "0001");
  std::ofstream(Folder() / "temp" / "0001" / "000100.act") << "run";
  const std::map<std::string, std::string> before = Listing(Folder());
  const testsupport::SSimRun run = RunSim(Run(Folder().string(), " --record"));
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(run.out, "slot 1 of the game folder holds the save data of another player: みら\n");
  EXPECT_EQ(Listing(Folder()), before) << "the refused recording wrote into the folder";
  // Its own data in the slot is no obstacle: a second recording plays over the first.
  fs::remove_all(Folder() / "save");
  fs::remove_all(Folder() / "temp");
  ASSERT_EQ(RunSim(Run(Folder().string(), " --record")).status, 0);
  ASSERT_TRUE(fs::exists(Folder() / "save" / "0001sim.head"));
  const testsupport::SSimRun again = RunSim(Run(Folder().string(), " --record"));
  EXPECT_EQ(again.status, 0) << again.out;
}

}  // namespace record_lock_test
