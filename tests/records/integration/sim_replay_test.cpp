// Bot runs recorded by the dungeon simulator and replayed by it in another process: every
// floor the run started is reproduced byte for byte, and a jump to a later floor ends in the
// same state as the replay from the start.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>

#include "support/dungeon_sim_run.h"
#include "support/temp_dir.h"

namespace sim_replay_test {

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

// A game folder of its own: the build's data linked in, the work folders empty.
void LinkGameData(const std::filesystem::path& folder) {
  std::filesystem::create_directory_symlink(std::filesystem::path(VELMIRA_GAME_DIR) / "data",
                                            folder / "data");
}

// Records a bot run in a game folder; the package's native path, empty (after a failure)
// when none. `floors` and `result` ("ended": goal or death, "given-up": out of turns) come
// from the run's report.
std::string Record(const std::filesystem::path& folder, int seed, int turns, int& floors,
                   std::string& result, std::string& out) {
  const SRun run = RunSim("run --dungeon 初心の迷宮 --seed " + std::to_string(seed) + " --turns " +
                          std::to_string(turns) + " --bot " + std::to_string(seed) +
                          " --record --game " + folder.string());
  out = run.out;
  if (run.status != 0) return "";
  const std::string package = Value(run.out, "package");
  std::istringstream first(Value(run.out, "turns"));
  std::string word;
  first >> word >> word >> floors >> word >> result;  // "<turns> floors <F> result <R>"
  if (package.rfind("temp\\", 0) != 0) return "";
  return (folder / "temp" / package.substr(5)).string();
}

SRun Replay(const std::filesystem::path& folder, const std::string& package,
            const std::string& extra = "") {
  return RunSim("replay " + package + " --game " + folder.string() + extra);
}

class CSimReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { LinkGameData(dir.path()); }
  std::string Record(int seed, int turns, int& floors) {
    std::string out;
    const std::string package = sim_replay_test::Record(dir.path(), seed, turns, floors, lastResult, out);
    EXPECT_FALSE(package.empty()) << out;
    lastState = Value(out, "state");
    return package;
  }
  SRun Replay(const std::string& package, const std::string& extra = "") {
    return sim_replay_test::Replay(dir.path(), package, extra);
  }

  testsupport::TempDir dir;
  // How the last recorded run ended: "ended" (goal or death) or "given-up" (out of turns).
  std::string lastResult;
  // The state line the last recorded run printed.
  std::string lastState;
};

// The processors this test may use, at most four (CTest runs other tests beside it): the
// seeds' runs are spread over them.
int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::clamp(CPU_COUNT(&set), 1, 4);
}

// What became of one seed's run: recorded, how it ended, and its replay's floor checks.
struct SSeedCheck {
  std::string package;
  std::string result;
  std::string out;
  int floors = 0;
  int floorsChecked = 0;
  bool reproduced = false;
};

// A hundred bot runs of the first dungeon, each to its goal or the heroine's death, are
// recorded and replayed in another process: every floor start is reproduced byte for byte.
// Each run is a process of its own, so the seeds are shared out among workers, each with
// a game folder of its own.
TEST_F(CSimReplayTest, AHundredBotRunsReplayEveryFloorByteForByteInAnotherProcess) {
  constexpr int kSeeds = 100;
  std::vector<SSeedCheck> checks(kSeeds);
  std::atomic<int> next{0};
  auto work = [&] {
    testsupport::TempDir folder;
    LinkGameData(folder.path());
    for (int i = next++; i < kSeeds; i = next++) {
      SSeedCheck& check = checks[static_cast<size_t>(i)];
      const int seed = i + 1;
      check.package = sim_replay_test::Record(folder.path(), seed, 3000, check.floors, check.result,
                                              check.out);
      if (check.package.empty()) continue;
      const SRun replay = sim_replay_test::Replay(folder.path(), check.package);
      const std::vector<std::string> lines = Lines(replay.out, "floor");
      bool all = replay.status == 0 && static_cast<int>(lines.size()) == check.floors;
      for (const std::string& line : lines) all = all && line.find(" snapshot match") != std::string::npos;
      check.reproduced = all;
      check.floorsChecked = static_cast<int>(lines.size());
      if (!all) check.out = replay.out;
      std::filesystem::remove(check.package);
    }
  };
  std::vector<std::thread> workers;
  for (int w = 1; w < UsableProcessors(); ++w) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();

  int reproduced = 0;
  int floorsChecked = 0;
  for (int i = 0; i < kSeeds; ++i) {
    const SSeedCheck& check = checks[static_cast<size_t>(i)];
    const int seed = i + 1;
    EXPECT_FALSE(check.package.empty()) << "seed " << seed << "\n" << check.out;
    EXPECT_EQ(check.result, "ended") << "seed " << seed << ": the run reached its goal or her death";
    EXPECT_TRUE(check.reproduced) << "seed " << seed << " (" << check.floors << " floors)\n" << check.out;
    reproduced += check.reproduced ? 1 : 0;
    floorsChecked += check.floorsChecked;
  }
  EXPECT_EQ(reproduced, kSeeds);
  EXPECT_GT(floorsChecked, kSeeds) << "every run stayed on its first floor";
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

// The first dungeon's first goal ends the game with an event, and a replay ends where that
// event begins: the run reports the state of that moment too, not the one after the event.
TEST_F(CSimReplayTest, ARunEndedByTheFirstGoalAndItsReplayPrintTheSameState) {
  for (const int seed : {5, 8}) {  // seeds whose bot reaches the goal on floor 4
    int floors = 0;
    const std::string package = Record(seed, 3000, floors);
    ASSERT_FALSE(package.empty()) << "seed " << seed;
    ASSERT_EQ(lastResult, "ended") << "seed " << seed;
    ASSERT_EQ(floors, 4) << "seed " << seed << ": the bot no longer reaches the goal floor";
    const SRun replay = Replay(package);
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_EQ(Value(replay.out, "state"), lastState) << "seed " << seed << "\n" << replay.out;
    std::filesystem::remove(package);
  }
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

// One run, however it is recorded: the same seeds play the same commands to the same end
// in the same state whether the run's files are kept (--record) or not.
TEST_F(CSimReplayTest, ARunPlaysTheSameWithOrWithoutItsRecording) {
  struct SCase {
    const char* dungeon;
    int seed, turns;
  } cases[] = {{"初心の迷宮", 5, 800}, {"試練の迷宮", 3, 1500}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.dungeon);
    const std::string args = std::string("run --dungeon ") + c.dungeon + " --seed " + std::to_string(c.seed) +
                             " --turns " + std::to_string(c.turns) + " --bot " + std::to_string(c.seed) +
                             " --game " + dir.path().string();
    const SRun plain = RunSim(args);
    const SRun recorded = RunSim(args + " --record");
    ASSERT_EQ(plain.status, 0) << plain.out;
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    // "<turns> floors <F> result <R>": the result is told in each form's own words.
    auto played = [](const std::string& out) {
      const std::string line = Value(out, "turns");
      return line.substr(0, line.find(" result "));
    };
    EXPECT_FALSE(played(plain.out).empty()) << plain.out;
    EXPECT_EQ(played(plain.out), played(recorded.out)) << plain.out << recorded.out;
    EXPECT_EQ(Value(plain.out, "state"), Value(recorded.out, "state")) << plain.out << recorded.out;
    // The run that is not kept leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp" / "0001")) << "the recording's folder was packed";
    std::filesystem::remove(dir.path() / "temp" / Value(recorded.out, "package").substr(5));
  }
}

// The storage is a visit of one floor, as the camp sends the heroine there: leaving it by
// its stairs ends the visit (nothing deeper is built), and nothing of it is recorded.
TEST_F(CSimReplayTest, TheStorageIsAOneFloorVisit) {
  const std::string args = "run --dungeon 倉庫 --seed 3 --turns 3000 --bot 3 --game " + dir.path().string();
  const SRun plain = RunSim(args);
  const SRun recorded = RunSim(args + " --record");
  ASSERT_EQ(plain.status, 0) << plain.out;
  EXPECT_EQ(recorded.status, 0) << recorded.out;
  const std::string line = Value(plain.out, "turns");
  EXPECT_NE(line.find(" floors 1 result storage"), std::string::npos) << plain.out;
  EXPECT_LT(std::stoi(line), 3000) << "the visit ended by the stairs";
  EXPECT_EQ(Value(recorded.out, "turns"), line.substr(0, line.find(" result ")) + " result ended") << recorded.out;
  EXPECT_EQ(Value(recorded.out, "package"), "none") << recorded.out;
  EXPECT_EQ(Value(plain.out, "state"), Value(recorded.out, "state"));
}

}  // namespace
