// The dungeon simulator run as its own process on the build's game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "support/dungeon_sim_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::RunSim;
using SRun = testsupport::SSimRun;

std::string LineStarting(const std::string& out, const std::string& key) {
  const size_t at = out.find("\n" + key + " ");
  if (at == std::string::npos) return out.rfind(key + " ", 0) == 0 ? out.substr(0, out.find('\n')) : "";
  return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

const char kDungeon[] = "--dungeon 初心の迷宮";

}  // namespace

TEST(DungeonSimTest, TheSameFloorPrintsTheSameFingerprintInTwoProcesses) {
  const std::string args = std::string("floor ") + kDungeon + " --seed 41 --seed2 7 --floor 3";
  const SRun a = RunSim(args);
  const SRun b = RunSim(args);
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(b.status, 0) << b.out;
  const std::string print = LineStarting(a.out, "fingerprint");
  ASSERT_EQ(print.size(), std::string("fingerprint ").size() + 16) << a.out;
  EXPECT_EQ(print, LineStarting(b.out, "fingerprint"));
  // The last line is the fingerprint.
  EXPECT_EQ(a.out.substr(a.out.rfind('\n', a.out.size() - 2) + 1), print + "\n");
  const SRun other = RunSim(std::string("floor ") + kDungeon + " --seed 42 --seed2 7 --floor 3");
  EXPECT_NE(LineStarting(other.out, "fingerprint"), print);
}

// The floor's items are real items of the item control, listed by their full names: kinds
// not yet identified under the false names the run dealt, money with its amount.
TEST(DungeonSimTest, TheFloorsItemsAreListedByTheirFullNames) {
  const std::string args = std::string("floor ") + kDungeon + " --seed 5 --floor 2";
  const SRun a = RunSim(args);
  ASSERT_EQ(a.status, 0) << a.out;
  std::vector<std::string> items;
  for (size_t at = a.out.find("item "); at != std::string::npos; at = a.out.find("\nitem ", at + 1)) {
    if (a.out[at] == '\n') ++at;
    items.push_back(a.out.substr(at, a.out.find('\n', at) - at));
  }
  ASSERT_GE(items.size(), 5u) << a.out;
  for (const std::string& line : items) {
    EXPECT_EQ(line.find("正体不明のアイテム"), std::string::npos) << line;
    EXPECT_GT(line.size(), std::string("item 1 1 ").size()) << line;
  }
  EXPECT_NE(a.out.find("ゴールド\n"), std::string::npos) << a.out;
  EXPECT_EQ(RunSim(args).out, a.out) << "the same names in another process";
}

TEST(DungeonSimTest, AnotherSecondSeedKeepsTheTerrain) {
  const SRun a = RunSim(std::string("floor ") + kDungeon + " --seed 41 --seed2 7 --floor 2 --ascii");
  const SRun b = RunSim(std::string("floor ") + kDungeon + " --seed 41 --seed2 8 --floor 2 --ascii");
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(LineStarting(a.out, "attempts"), LineStarting(b.out, "attempts"));
  EXPECT_EQ(LineStarting(a.out, "terrain"), LineStarting(b.out, "terrain"));
  EXPECT_NE(LineStarting(a.out, "fingerprint"), LineStarting(b.out, "fingerprint"));
  // The map is printed: 44 rows of 64 characters with the stairs and the heroine on them.
  EXPECT_NE(a.out.find('>'), std::string::npos);
  EXPECT_NE(a.out.find('@'), std::string::npos);
}

TEST(DungeonSimTest, TheCatalogListsEveryFloorAndTheTiming) {
  const SRun run = RunSim(std::string("catalog ") + kDungeon + " --seeds 3-4 --floors 1-2");
  ASSERT_EQ(run.status, 0) << run.out;
  int lines = 0;
  for (size_t at = run.out.find("seed "); at != std::string::npos; at = run.out.find("\nseed ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 4);
  EXPECT_NE(run.out.find("floors 4 median_us "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" p99_us "), std::string::npos);
}

TEST(DungeonSimTest, BadArgumentsAndUnknownDungeons) {
  EXPECT_EQ(RunSim("").status, 2);
  EXPECT_EQ(RunSim("floor --seed 1").status, 2);
  EXPECT_EQ(RunSim(std::string("floor ") + kDungeon + " --seed x --floor 1").status, 2);
  EXPECT_EQ(RunSim(std::string("catalog ") + kDungeon + " --seeds 5-1 --floors 1-2").status, 2);
  EXPECT_EQ(RunSim(std::string("floor ") + kDungeon + " --seed 1 --floor 1 --colour red").status, 2);
  const SRun unknown = RunSim("floor --dungeon nosuch --seed 1 --floor 1");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.out.find("nosuch"), std::string::npos) << unknown.out;
}

// The first built-in dungeon exercises the generator: its floors take the terrain style
// that their "マップ背景" rows name (one for floors 1-2, another for 3-4) whatever the seed,
// while floor 3 is laid from its fixed map, the same in every run.
TEST(DungeonSimTest, TheFirstDungeonMixesLayoutsAndHasAFixedMapFloor) {
  const SRun catalog = RunSim(std::string("catalog ") + kDungeon + " --seeds 1-6 --floors 1-3");
  ASSERT_EQ(catalog.status, 0) << catalog.out;
  std::map<std::string, std::set<std::string>> styles;  // floor -> layout values seen
  for (size_t at = catalog.out.find(" floor "); at != std::string::npos;
       at = catalog.out.find(" floor ", at + 1)) {
    const std::string floor = catalog.out.substr(at + 7, catalog.out.find(' ', at + 7) - at - 7);
    const size_t layout = catalog.out.find(" layout ", at);
    if (layout == std::string::npos) break;
    styles[floor].insert(catalog.out.substr(layout + 8, catalog.out.find(' ', layout + 8) - layout - 8));
  }
  ASSERT_EQ(styles.size(), 3u) << catalog.out;
  for (const auto& [floor, values] : styles) EXPECT_EQ(values.size(), 1u) << "floor " << floor;
  EXPECT_EQ(styles["1"], styles["2"]) << catalog.out;
  EXPECT_NE(styles["1"], styles["3"]) << catalog.out;

  auto terrain = [](int seed, int floor) {
    return LineStarting(RunSim(std::string("floor ") + kDungeon + " --seed " +
                               std::to_string(seed) + " --floor " + std::to_string(floor) +
                               " --ascii")
                            .out,
                        "terrain");
  };
  ASSERT_FALSE(terrain(1, 3).empty());
  EXPECT_EQ(terrain(1, 3), terrain(2, 3));
  EXPECT_NE(terrain(1, 1), terrain(2, 1));
}

// The second built-in dungeon is eight floors deep: every floor up to the goal is laid
// with monsters and items, the goal floor is the empty pattern floor, and the bot gets
// further down than the first floor.
TEST(DungeonSimTest, TheSecondDungeonIsLaidToItsGoalOnTheEighthFloor) {
  const std::string second = "--dungeon 試練の迷宮";
  const SRun catalog = RunSim("catalog " + second + " --seeds 1-3 --floors 1-8");
  ASSERT_EQ(catalog.status, 0) << catalog.out;
  int laid = 0, goals = 0;
  std::istringstream lines(catalog.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("seed ", 0) != 0) continue;
    const bool goal = line.find(" floor 8 ") != std::string::npos;
    if (goal) {
      goals += line.find(" layout 0 rooms 0 monsters 0 ") != std::string::npos;
    } else {
      laid += line.find(" monsters 0 ") == std::string::npos && line.find(" items 0 ") == std::string::npos;
    }
  }
  EXPECT_EQ(laid, 21) << catalog.out;
  EXPECT_EQ(goals, 3) << catalog.out;
  const SRun run = RunSim("run " + second + " --seed 1 --turns 3000 --bot 1");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string turns = LineStarting(run.out, "turns");
  const size_t at = turns.find(" floors ");
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_GT(std::stoi(turns.substr(at + 8)), 1) << run.out;
}

TEST(DungeonSimTest, TheBotPlaysTheSameRunInTwoProcessesAndAnotherForOtherSeeds) {
  const std::string args = std::string("run ") + kDungeon + " --seed 5 --seed2 9 --turns 2000 --bot 1";
  const SRun a = RunSim(args);
  const SRun b = RunSim(args);
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(b.status, 0) << b.out;
  const std::string state = LineStarting(a.out, "state");
  ASSERT_EQ(state.size(), std::string("state ").size() + 16) << a.out;
  EXPECT_EQ(state, LineStarting(b.out, "state"));
  EXPECT_EQ(LineStarting(a.out, "turns"), LineStarting(b.out, "turns"));
  EXPECT_NE(LineStarting(a.out, "turns_per_s"), "") << a.out;
  // Another game seed or another bot seed plays another run.
  const SRun otherGame = RunSim(std::string("run ") + kDungeon + " --seed 6 --seed2 9 --turns 2000 --bot 1");
  const SRun otherBot = RunSim(std::string("run ") + kDungeon + " --seed 5 --seed2 9 --turns 2000 --bot 2");
  ASSERT_EQ(otherGame.status, 0) << otherGame.out;
  EXPECT_NE(LineStarting(otherGame.out, "state"), state);
  EXPECT_NE(LineStarting(otherBot.out, "state"), state);
}

TEST(DungeonSimTest, AScriptWalksAndTheTraceFollowsEveryTurn) {
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("dungeon_sim_script_" + std::to_string(getpid()));
  {
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("# a few turns\n6\nright\nrest\n4\nup\n", f);
    fclose(f);
  }
  const SRun run = RunSim(std::string("run ") + kDungeon + " --seed 5 --turns 10 --trace --script " +
                          script.string());
  std::filesystem::remove(script);
  ASSERT_EQ(run.status, 0) << run.out;
  // Five commands, five trace lines, then the summary.
  int traced = 0;
  for (size_t at = run.out.find("turn "); at != std::string::npos; at = run.out.find("\nturn ", at + 1))
    ++traced;
  EXPECT_EQ(traced, 5) << run.out;
  EXPECT_NE(run.out.find("command rest"), std::string::npos) << run.out;
  EXPECT_EQ(LineStarting(run.out, "turns"), "turns 5 floors 1 result alive") << run.out;
}

TEST(DungeonSimTest, RunRefusesBadArguments) {
  EXPECT_EQ(RunSim(std::string("run ") + kDungeon + " --seed 5").status, 2);
  EXPECT_EQ(RunSim(std::string("run ") + kDungeon + " --seed 5 --turns 3 --bot 1 --script x").status, 2);
  EXPECT_EQ(RunSim(std::string("floor ") + kDungeon + " --seed 5 --floor 1 --trace").status, 2);
}

// A run that is not kept writes its files into a folder of its own, made where TMPDIR
// names when it names a place (else in memory), and removed with the run.
TEST(DungeonSimTest, ARunsFilesGoWhereTmpdirNamesAndGoWithTheRun) {
  const char* kept = std::getenv("TMPDIR");
  const std::string before = kept != nullptr ? kept : "";
  testsupport::TempDir dir;
  const std::string args = std::string("run ") + kDungeon + " --seed 5 --turns 30 --bot 1";
  ASSERT_EQ(setenv("TMPDIR", (dir / "missing").c_str(), 1), 0);
  const SRun nowhere = RunSim(args);
  ASSERT_EQ(setenv("TMPDIR", dir.path().c_str(), 1), 0);
  const SRun there = RunSim(args);
  if (kept != nullptr) setenv("TMPDIR", before.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(nowhere.status, 1) << nowhere.out;
  EXPECT_NE(nowhere.out.find("no folder for the run's files"), std::string::npos) << nowhere.out;
  ASSERT_EQ(there.status, 0) << there.out;
  EXPECT_NE(LineStarting(there.out, "state"), "") << there.out;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the run's folder is left behind";
}

TEST(DungeonSimTest, TheBotFightsAndDefeatedMonstersDropItemsTheSameWayInTwoProcesses) {
  const std::string args =
      std::string("run ") + kDungeon + " --seed 4 --seed2 9 --turns 3000 --bot 1 --trace";
  const SRun a = RunSim(args);
  const SRun b = RunSim(args);
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(a.out.substr(0, a.out.find("\nturns_per_s")), b.out.substr(0, b.out.find("\nturns_per_s")));
  // The summary counts the heroine's hits, the hits she took, the defeats and the items
  // the defeated left.
  long long hits = 0, taken = 0, defeats = 0, drops = 0;
  const std::string fights = LineStarting(a.out, "fights");
  ASSERT_EQ(std::sscanf(fights.c_str(), "fights hits %lld taken %lld defeats %lld drops %lld", &hits,
                        &taken, &defeats, &drops),
            4)
      << a.out;
  EXPECT_GT(hits, 0);
  EXPECT_GT(taken, 0) << "monsters next to her strike back";
  EXPECT_GT(defeats, 0);
  EXPECT_GT(drops, 0);
  EXPECT_NE(a.out.find("command attack"), std::string::npos);
  EXPECT_NE(a.out.find("command throw"), std::string::npos) << "a monster in line gets a missile";
  // It went down the stairs at least once.
  EXPECT_EQ(LineStarting(a.out, "turns").find("floors 1 "), std::string::npos) << a.out;
}

// The heroine changes places with an ally or a peaceful shopkeeper; the one she swapped
// with takes the cell she left, so between turns every character stands alone. The first
// run is the one where the heroine once walked onto a shopkeeper at turn 251.
TEST(DungeonSimTest, NoTwoCharactersShareACellBetweenTurns) {
  struct SCase {
    const char* dungeon;
    int seed;
    int bot;
  };
  const SCase cases[] = {{"試練の迷宮", 6, 2}, {"試練の迷宮", 11, 11}, {"初心の迷宮", 3, 3}, {"初心の迷宮", 8, 8}};
  for (const SCase& c : cases) {
    const SRun run = RunSim(std::string("run --dungeon ") + c.dungeon + " --seed " + std::to_string(c.seed) +
                            " --turns 400 --bot " + std::to_string(c.bot));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(LineStarting(run.out, "shared_cells"), "shared_cells 0") << c.dungeon << " seed " << c.seed;
  }
}

// 時限の迷宮's floors give way after 300 turns: the bot, which lingers on floors it cannot
// leave, falls through at the collapse and never stays longer on any floor.
TEST(DungeonSimTest, OnTheTimedDungeonNoFloorOutlastsItsTurnLimit) {
  const SRun run = RunSim("run --dungeon 時限の迷宮 --seed 9 --bot 9 --turns 3000 --trace");
  ASSERT_EQ(run.status, 0) << run.out;
  std::istringstream lines(run.out);
  std::string line;
  int floorsLeft = 0, fallsAtTheLimit = 0, longest = 0;
  while (std::getline(lines, line)) {
    int floor = 0, turns = 0;
    char how[8] = {};
    if (std::sscanf(line.c_str(), "floor %d %7s after %d turns", &floor, how, &turns) != 3) continue;
    if (std::string(how) == "left") {
      ++floorsLeft;
      if (turns == 300) ++fallsAtTheLimit;
    }
    longest = std::max(longest, turns);
  }
  EXPECT_GE(floorsLeft, 2) << run.out.substr(run.out.size() > 400 ? run.out.size() - 400 : 0);
  EXPECT_GE(fallsAtTheLimit, 1) << "the heroine fell through a collapsing floor";
  EXPECT_LE(longest, 300);
}

// Whole bot runs, every answer the turn's caches keep (a character's ability counts, a
// room walked again, the floor without fire pillars, the experience curve, the room cells
// kept for the room walked in, a room's refresh skipped while all it reads and writes
// stands, the floor without water, the items lying on water, who stands around a monster and the
// step tests made with its limits worked out once, the frequently asked ability counts, the heroine's
// settled level, her HP left as the room check fitted it, the settled motions a frame leaves
// out) worked out anew as well and compared: none differs, each of
// those is compared many times, and the check changes nothing of the run. The runs end in
// defeat or at the goal: a dungeon of seals, a crowded one, one of changing forms, one
// played with a party of allies (whose walks toward the heroine test steps by the hundred)
// and the first one.
TEST(DungeonSimTest, KeptAnswersEqualTheRebuiltOnesOverWholeBotRuns) {
  struct SCase {
    const char* dungeon;
    int seed;
    int bot;
  };
  const SCase cases[] = {
      {"封魔の迷宮", 2, 2}, {"凝縮の迷宮", 3, 3}, {"Ex変化の迷宮", 3, 3}, {"団結の迷宮", 2, 2}, {"初心の迷宮", 5, 1}};
  // A room's refresh is skipped only on a step in a room left as refreshed; one short run
  // may hold few such steps, the runs together many.
  const char* const skips[] = {"room left as refreshed: cells", "room left as refreshed: glyphs"};
  unsigned long long skipChecks[2] = {0, 0};
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.dungeon) + " seed " + std::to_string(c.seed));
    const std::string args = std::string("run --dungeon ") + c.dungeon + " --seed " + std::to_string(c.seed) +
                             " --turns 5000 --bot " + std::to_string(c.bot);
    const SRun checked = RunSim(args + " --check-caches");
    ASSERT_EQ(checked.status, 0) << checked.out;
    unsigned long long checks = 0, differences = 1;
    ASSERT_EQ(std::sscanf(LineStarting(checked.out, "cache_checks").c_str(),
                          "cache_checks %llu differences %llu", &checks, &differences),
              2)
        << checked.out;
    EXPECT_EQ(differences, 0u) << checked.out;
    EXPECT_GT(checks, 1000u) << checked.out;
    for (const char* cache :
         {"character ability count", "experience curve", "room cells of a column", "items on water",
          "cells of water", "characters around a cell", "step test with kept limits",
          "step test's swap partner", "slots whose motion holds the turn", "sight of the chosen target",
          "frequent ability count", "heroine's level for her experience", "heroine's HP fitted by the room check",
          "settled motion left out"}) {
      const size_t at = checked.out.find(std::string(" ") + cache + "\n");
      ASSERT_NE(at, std::string::npos) << cache << " was never compared: " << checked.out;
      const size_t line = checked.out.rfind('\n', at) + 1;
      unsigned long long cacheChecks = 0;
      ASSERT_EQ(std::sscanf(checked.out.c_str() + line, "cache_checked %llu", &cacheChecks), 1) << cache;
      EXPECT_GT(cacheChecks, 10u) << cache;
    }
    for (int i = 0; i < 2; ++i) {
      const size_t at = checked.out.find(std::string(" ") + skips[i] + "\n");
      if (at == std::string::npos) continue;
      const size_t line = checked.out.rfind('\n', at) + 1;
      unsigned long long cacheChecks = 0;
      ASSERT_EQ(std::sscanf(checked.out.c_str() + line, "cache_checked %llu", &cacheChecks), 1) << skips[i];
      skipChecks[i] += cacheChecks;
    }
    EXPECT_EQ(LineStarting(checked.out, "turns").find(" result alive"), std::string::npos)
        << "the run ends: " << checked.out;
    const SRun plain = RunSim(args);
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_EQ(LineStarting(plain.out, "turns"), LineStarting(checked.out, "turns"));
    EXPECT_EQ(LineStarting(plain.out, "state"), LineStarting(checked.out, "state"));
  }
  for (int i = 0; i < 2; ++i) EXPECT_GT(skipChecks[i], 50u) << skips[i];
}
