// Bot runs recorded by the dungeon simulator and replayed by it in another process: every
// floor the run started is reproduced byte for byte, and a jump to a later floor ends in the
// same state as the replay from the start.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "support/dungeon_sim_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::RunSim;
using SRun = testsupport::SSimRun;

std::vector<std::string> Lines(const std::string& out, const std::string& key) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + " ", 0) == 0) lines.push_back(line);
  return lines;
}

std::string Value(const std::string& out, const std::string& key) {
  const std::vector<std::string> lines = Lines(out, key);
  return lines.empty() ? std::string() : lines.back().substr(key.size() + 1);
}

// A game folder of the test's own: the build's data linked in, the work folders empty.
class CSimReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory_symlink(std::filesystem::path(VELMIRA_GAME_DIR) / "data",
                                              dir.path() / "data");
  }
  // Records a bot run; the package's native path, empty (after a failure) when none.
  std::string Record(int seed, int turns, int& floors) {
    const SRun run = RunSim("run --dungeon 初心の迷宮 --seed " + std::to_string(seed) +
                            " --turns " + std::to_string(turns) + " --bot " +
                            std::to_string(seed) + " --record --game " + dir.path().string());
    EXPECT_EQ(run.status, 0) << run.out;
    std::string package = Value(run.out, "package");
    std::istringstream first(Value(run.out, "turns"));
    std::string word, result;
    first >> word >> word >> floors >> word >> result;  // "<turns> floors <F> result <R>"
    lastResult = result;
    lastState = Value(run.out, "state");
    if (package.rfind("temp\\", 0) != 0) return "";
    return (dir.path() / "temp" / package.substr(5)).string();
  }
  SRun Replay(const std::string& package, const std::string& extra = "") {
    return RunSim("replay " + package + " --game " + dir.path().string() + extra);
  }

  testsupport::TempDir dir;
  // How the last recorded run ended: "ended" (goal or death) or "given-up" (out of turns).
  std::string lastResult;
  // The state line the last recorded run printed.
  std::string lastState;
};

// A hundred bot runs of the first dungeon, each to its goal or the heroine's death, are
// recorded and replayed in another process: every floor start is reproduced byte for byte.
TEST_F(CSimReplayTest, AHundredBotRunsReplayEveryFloorByteForByteInAnotherProcess) {
  int reproduced = 0;
  int floorsChecked = 0;
  for (int seed = 1; seed <= 100; ++seed) {
    int floors = 0;
    const std::string package = Record(seed, 3000, floors);  // to the goal or her death
    ASSERT_FALSE(package.empty()) << "seed " << seed;
    EXPECT_EQ(lastResult, "ended") << "seed " << seed << ": the run reached its goal or her death";
    const SRun replay = Replay(package);
    const std::vector<std::string> checks = Lines(replay.out, "floor");
    bool all = replay.status == 0 && static_cast<int>(checks.size()) == floors;
    for (const std::string& line : checks) all = all && line.find(" snapshot match") != std::string::npos;
    EXPECT_TRUE(all) << "seed " << seed << " (" << floors << " floors)\n" << replay.out;
    reproduced += all ? 1 : 0;
    floorsChecked += static_cast<int>(checks.size());
    std::filesystem::remove(package);
  }
  EXPECT_EQ(reproduced, 100);
  EXPECT_GT(floorsChecked, 100) << "every run stayed on its first floor";
}

// A run and the replay of its package print the state of the same moment: where the run
// ended (the heroine's death, its goal) or, for a run out of turns, where it stood.
TEST_F(CSimReplayTest, ARunAndTheReplayOfItsPackagePrintTheSameState) {
  int ended = 0, givenUp = 0;
  for (int seed = 1; seed <= 12 && (ended < 2 || givenUp < 2); ++seed) {
    int floors = 0;
    const bool shortRun = givenUp < 2 && seed % 2 == 0;
    const std::string package = Record(seed, shortRun ? 60 : 3000, floors);
    ASSERT_FALSE(package.empty()) << "seed " << seed;
    (lastResult == "ended" ? ended : givenUp) += 1;
    const SRun replay = Replay(package);
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_FALSE(lastState.empty());
    EXPECT_EQ(Value(replay.out, "state"), lastState) << "seed " << seed << " (" << lastResult << ")\n" << replay.out;
    std::filesystem::remove(package);
  }
  EXPECT_GE(ended, 2);
  EXPECT_GE(givenUp, 2);
}

TEST_F(CSimReplayTest, AJumpToALaterFloorEndsInTheStateOfTheWholeReplay) {
  int floors = 0;
  std::string package;
  for (int seed = 2; seed < 40 && floors < 2; ++seed) package = Record(seed, 1500, floors);
  ASSERT_GE(floors, 2);
  const SRun linear = Replay(package);
  const SRun jump = Replay(package, " --to-floor 2");
  ASSERT_EQ(linear.status, 0) << linear.out;
  ASSERT_EQ(jump.status, 0) << jump.out;
  EXPECT_EQ(Lines(jump.out, "floor").front(), "floor 2 snapshot match");
  EXPECT_FALSE(Value(linear.out, "state").empty());
  EXPECT_EQ(Value(jump.out, "state"), Value(linear.out, "state"));
  EXPECT_LT(std::stoll(Value(jump.out, "turns")), std::stoll(Value(linear.out, "turns")));
  // A floor the package does not hold cannot be jumped to; a path without ".rpl" is refused.
  EXPECT_EQ(Replay(package, " --to-floor 60").status, 1);
  EXPECT_EQ(Replay(package.substr(0, package.size() - 4)).status, 2);
}

}  // namespace
