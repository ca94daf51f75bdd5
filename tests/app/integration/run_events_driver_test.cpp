// The run events in the running game through the headless driver, each from a run written
// into the game folder as the game writes it and continued from the title: the level-up
// bonus kept for later is taken from the dungeon menu of 武力の迷宮 (the growth menu opens
// once per bonus due, and a suspension right after continues to the same state); the
// 業火 staff burns the item its fire reaches; the first goal of 初心の迷宮 plays its ceremony
// and ends the run cleared. Screenshots are left in the game screenshot folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "characters/character_control.h"
#include "game/story_flags.h"
#include "records/game_records.h"
#include "floor/map_control.h"
#include "game/geometry.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "records/ranking_data.h"
#include "records/ranking_list.h"
#include "records/recorded_run.h"
#include "shell/global_config.h"
#include "support/driver_save_folder.h"
#include "support/game_folder_images.h"
#include "turn/action_queue.h"
#include "characters/character_movement.h"

namespace run_events_driver_test {

namespace fs = std::filesystem;
using testsupport::CKeyScript;

// The frames of the final event's script: the scroll's three texts (each waits for a
// key), the result screen, the camp's ending scene (its lines taken with a key the camp
// menu after it does not answer, so that presses to spare do no harm) and the camp menu.
constexpr int kFinalWordsAt = 1050;
constexpr int kResultAt = 2050;
constexpr int kEndingPresses = 20;
constexpr int kEndingAt = 2200, kEndingStep = 90;
constexpr int kCampMenuBy = kEndingAt + kEndingPresses * kEndingStep + 100;

constexpr int kZ = CKeyScript::kZ, kV = CKeyScript::kV, kUp = CKeyScript::kUp, kDown = CKeyScript::kDown,
              kRight = CKeyScript::kRight;

// The "at" lines of the scene log: (scene, menu state) in order.
std::vector<std::pair<int, int>> SceneSteps(const std::string& out) {
  std::vector<std::pair<int, int>> steps;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    int frame = 0, scene = 0, state = 0;
    if (words >> word >> frame >> scene >> state && word == "at") steps.push_back({scene, state});
  }
  return steps;
}
int CountSteps(const std::string& out, std::pair<int, int> step) {
  const auto steps = SceneSteps(out);
  return static_cast<int>(std::count(steps.begin(), steps.end(), step));
}
bool Sounded(const std::string& out, const std::string& name) {
  return out.find("sound " + name + "\n") != std::string::npos;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RunEventsDriverTest : public testsupport::DriverSaveFolderTest {
 protected:
  // A run of the dungeon in slot 1 of "Aki": `prepare` changes the new run before its first
  // floor is built (so the floor's snapshot and save hold the change), `walk` plays on the
  // floors, then the run is suspended.
  // False (and nothing suspended) when the walk says it did not get where it should.
  bool SuspendPrepared(const std::string& dungeon, uint32_t seed, const std::function<void(SGameResource&)>& prepare,
                       const std::function<bool(CRecordedRun&, SGameResource&)>& walk) {
    SGlobalConfig& config = UseFolderConfig();
    g_.game.reset();  // a game of an earlier try goes first
    runtest::CRunFolderTest::Boot(g_);
    if (!g_.game) return false;
    SGameResource& game = *g_.game;
    CRecordedRun run(game);
    game.saveSlot = 1;
    game.playerName = "Aki";
    game.playMode = SGameResource::kPlayModeNormal;
    game.SetupRun(dungeon, static_cast<int>(seed), 5);
    game.StartRun();
    prepare(game);
    if (!run.Enter() || !walk(run, game) || run.IsOver()) return false;
    run.Suspend();
    return config.Save() == 0;
  }
  static fs::path Shot(const std::string& name) {
    const fs::path folder = testsupport::GameScreenshotFolder();
    fs::create_directories(folder);
    return folder / name;
  }
  // What slot 1 of "Aki" holds, read as the title and the camp read it.
  struct SSlot {
    bool read = false;
    std::string dungeon;    // the run under way, empty at the camp
    int floor = 0;          // its floor
    std::set<uint8_t> goals;  // the dungeons whose goal was reached (the stars)
    int stage = -1;           // the story stage
    bool playerChoice = false;
    std::map<std::string, std::map<int16_t, int16_t>> goalCounts;
    int goalCount(const std::string& name) const {
      const auto found = goalCounts.find(name);
      if (found == goalCounts.end()) return 0;
      int total = 0;
      for (const auto& [floor, count] : found->second) total += count;
      return total;
    }
  };
  SSlot ReadSlot() {
    SSlot slot;
    SetBaseFolder(dir.path().string() + "/");
    runtest::CRunFolderTest::SGame read;
    runtest::CRunFolderTest::Boot(read);
    if (!read.game || CGameRecords::LoadSaveHeader(*read.game, 1, "Aki", false) != 0) return slot;
    slot.goals = read.game->flag.storyEvents;
    if (CGameRecords::LoadSave(*read.game) != 0) return slot;
    slot.read = true;
    slot.dungeon = read.game->dungeonName;
    slot.floor = static_cast<int>(read.game->floor);
    slot.stage = story::Stage(read.game->flag);
    slot.playerChoice = story::PlayerChoiceEnabled(read.game->flag);
    for (const auto& [number, record] : read.game->dungeonRecords)
      slot.goalCounts[GetBuiltinDungeonTableName(number)] = record.goalCounts;
    return slot;
  }
  testsupport::SDriverRun DriveLogged(const CKeyScript& script, int frames, const std::string& extra = "") {
    return Drive(script, frames, "--scene-log" + (extra.empty() ? "" : " " + extra));
  }
};

TEST_F(RunEventsDriverTest, TheKeptLevelUpBonusesOfTheMightDungeonAreTakenFromTheDungeonMenu) {
  ASSERT_TRUE(SuspendPrepared(
      SJ("武力の迷宮"), 31,
      [](SGameResource& game) {
        // Two bonuses are due and were kept for later.
        SPlayer& heroine = CharactersOf(game).GetPlayer();
        const int level = game.levelMark + 2 * game.baseData.levelUpBonus;
        game.AddPlayerExp(game.GetExpForLevel(level, heroine) - static_cast<int>(heroine.experience), false);
        ConsequenceQueueOf(game).Clear();
      },
      [](CRecordedRun&, SGameResource&) { return true; }));
  const fs::path kept = dir.path().parent_path() / (dir.path().filename().string() + "-kept");
  fs::remove_all(kept);
  fs::copy(dir.path(), kept, fs::copy_options::recursive);

  CKeyScript script;
  script.Continue()
      .Press(300, kV).Press(320, kDown).Press(335, kDown).Press(350, kRight).Press(365, kZ)  // その他
      .Press(400, kZ)                                                                      // レベルアップボーナス
      .Press(480, kZ)                                                                      // the first choice
      .Press(540, kZ)                                                                      // the second bonus
      .Press(640, kV).Press(660, kDown).Press(675, kDown).Press(690, kRight).Press(705, kZ)  // その他
      .Press(730, kUp).Press(745, kZ)                                                      // 中断
      .Press(820, kZ).Press(850, kZ);
  const fs::path menu = Shot("level_up_bonus_menu.png");
  const fs::path chosen = dir.path() / "chosen.bin";
  const testsupport::SDriverRun run =
      DriveLogged(script, 950, "--shot 460:'" + menu.string() + "' --state-file 620:'" + chosen.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  EXPECT_EQ(CountSteps(run.out, {5, 78}), 2) << "the growth menu, once per bonus\n" << run.out;

  // Continued from the suspension: the same state, the choices included.
  CKeyScript again;
  again.Continue();
  const fs::path continued = dir.path() / "continued.bin";
  const testsupport::SDriverRun second = DriveLogged(again, 400, "--state-file 380:'" + continued.string() + "'");
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_EQ(second.out.find("box "), std::string::npos) << second.out;
  const std::string atSuspend = ReadBytes(chosen);
  ASSERT_FALSE(atSuspend.empty());
  EXPECT_TRUE(ReadBytes(continued) == atSuspend) << "the continued run is another run";

  // Without the choices the state differs: they are in it.
  fs::remove_all(dir.path());
  fs::copy(kept, dir.path(), fs::copy_options::recursive);
  fs::remove_all(kept);
  const fs::path unchosen = dir.path() / "unchosen.bin";
  const testsupport::SDriverRun plain = DriveLogged(again, 400, "--state-file 380:'" + unchosen.string() + "'");
  ASSERT_EQ(plain.code, 0) << plain.out;
  EXPECT_FALSE(ReadBytes(unchosen) == atSuspend);
}

// The key of a step in the direction (0 down ... 7 down-right).
int StepKey(int direction) {
  static constexpr int kKeys[8] = {kDown, 0x4F, CKeyScript::kLeft, 0x47, kUp, 0x49, kRight, 0x51};
  return kKeys[direction & 7];
}

// Walks toward the stairs, striking what stands in the way, until the next step would go
// onto them; that step's direction, -1 when the walk never got there.
int WalkBesideTheStairs(CRecordedRun& run, SGameResource& game) {
  for (int i = 0; i < 400 && !run.IsOver(); ++i) {
    const SActionRecord command = runtest::CRunFolderTest::TowardStairs(game);
    if (command.kind == 8) {
      run.Play({3, command.a, 0, 0, ""});
      run.Play({8, command.a, 0, 0, ""});
      continue;
    }
    if (command.kind != 6) return -1;
    const SPlayer& heroine = CharactersOf(game).GetPlayer();
    int dx = 0, dy = 0;
    GetDirectionVector(command.a, dx, dy);
    if (MapOf(game).GetCell(heroine.x + dx, heroine.y + dy).object == IMapControl::kObjectStairs) return command.a;
    run.Play(command);
  }
  return -1;
}

TEST_F(RunEventsDriverTest, TheFirstGoalOfTheFirstDungeonPlaysItsCeremonyAndEndsTheRunCleared) {
  int stairs = -1;
  ASSERT_TRUE(SuspendPrepared(
      SJ("初心の迷宮"), 2024,
      [](SGameResource& game) {
        SPlayer& heroine = CharactersOf(game).GetPlayer();
        game.AddPlayerExp(game.GetExpForLevel(12, heroine) - static_cast<int>(heroine.experience), false);
        ConsequenceQueueOf(game).Clear();
      },
      [&](CRecordedRun& run, SGameResource& game) {
        const int goal = game.baseData.goalFloors.front();
        runtest::CRunFolderTest::PlayToFloor(run, game, goal - 1);
        if (game.floor != goal - 1) return false;
        stairs = WalkBesideTheStairs(run, game);
        return stairs >= 0;
      }));
  // Continued beside the stairs: a step onto them, 降りる (the first key shows the cursor).
  CKeyScript script;
  script.Continue().Press(300, StepKey(stairs)).Press(350, kDown).Press(370, kZ);
  const fs::path walk = Shot("goal_ceremony_walk.png"), light = Shot("goal_ceremony_light.png"),
                 scroll = Shot("goal_ceremony_scroll.png"), dark = Shot("goal_ceremony_dark.png");
  const testsupport::SDriverRun run =
      DriveLogged(script, 1120, "--shot 600:'" + walk.string() + "' --shot 690:'" + light.string() + "' --shot 780:'" +
                                    scroll.string() + "' --shot 950:'" + dark.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  // The stairs menu, the goal floor, then the result screen of the run that ended there.
  const auto steps = SceneSteps(run.out);
  const auto menu = std::find(steps.begin(), steps.end(), std::make_pair(5, 12));
  ASSERT_NE(menu, steps.end()) << run.out;
  const auto floor = std::find(menu, steps.end(), std::make_pair(3, -1));
  ASSERT_NE(floor, steps.end()) << run.out;
  EXPECT_NE(std::find(floor, steps.end(), std::make_pair(5, 142)), steps.end()) << "the result screen\n" << run.out;
  // The run ended as cleared: its ranking entry's end cause is 0.
  std::vector<SRankingData> ranked;
  const std::string bytes = ReadBytes(dir.path() / "ranking" / (sjis::ToUtf8(SJ("初心の迷宮")) + ".rnk"));
  ASSERT_EQ(ParseRankingFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), ranked), 0);
  ASSERT_EQ(ranked.size(), 1u);
  EXPECT_EQ(ranked[0].GetDeathCause(), 0);

  // The slot, saved at the camp as the run ended: no run under way, the first dungeon's
  // star in its header and the goal counted once in the dungeon's record.
  const SSlot slot = ReadSlot();
  ASSERT_TRUE(slot.read);
  EXPECT_TRUE(slot.dungeon.empty());
  EXPECT_TRUE(slot.goals.count(1)) << "the first dungeon's star";
  EXPECT_EQ(slot.goals.size(), 1u);
  EXPECT_EQ(slot.goalCount(SJ("初心の迷宮")), 1);
}

// Where the 業火 staff's fire reaches an item: an item X lying beside a walkable cell P
// where she stands facing it, with two open cells behind X and then a wall. The bolt flies
// over X to the wall, the fire is centred on the cell before the wall and its diamond takes
// X but not her.
struct SFireSpot {
  int x = -1, y = -1;     // P
  int direction = -1;     // from P toward X
  uint16_t item = 0xFFFF;
};

bool IsOpen(SGameResource& game, int x, int y) {
  const SMapCell& cell = MapOf(game).GetCell(x, y);
  return cell.terrain >= 5 && cell.terrain <= 9 && cell.object == 0 && CharactersOf(game).FindCharacterAt(x, y) == -1;
}

SFireSpot FindFireSpot(SGameResource& game) {
  static constexpr int kOrthogonal[4] = {0, 2, 4, 6};
  CMapControl& map = MapOf(game);
  for (int x = 1; x < IMapControl::kWidth - 1; ++x)
    for (int y = 1; y < IMapControl::kHeight - 1; ++y) {
      const SMapCell& cell = map.GetCell(x, y);
      if (cell.object != IMapControl::kObjectItem || map.IsShopFloor(x, y)) continue;
      for (int d : kOrthogonal) {
        int dx = 0, dy = 0;
        GetDirectionVector(d, dx, dy);
        if (!IsOpen(game, x - dx, y - dy) || !IsOpen(game, x + dx, y + dy) || !IsOpen(game, x + 2 * dx, y + 2 * dy))
          continue;
        if (map.GetCell(x + 3 * dx, y + 3 * dy).terrain > 2) continue;
        return {x - dx, y - dy, d, cell.objectValue};
      }
    }
  return {};
}

// Walks orthogonally over open cells (nothing picked up on the way) to the cell; false when
// no way is found or a step does not arrive.
bool WalkTo(CRecordedRun& run, SGameResource& game, int tx, int ty) {
  const int w = IMapControl::kWidth;
  for (int guard = 0; guard < 200; ++guard) {
    const SPlayer& heroine = CharactersOf(game).GetPlayer();
    if (heroine.x == tx && heroine.y == ty) return true;
    std::vector<int> from(static_cast<size_t>(w * IMapControl::kHeight), -1);
    std::vector<int> queue{ty * w + tx};
    from[static_cast<size_t>(queue[0])] = queue[0];
    int reached = -1;
    for (size_t head = 0; head < queue.size() && reached < 0; ++head) {
      const int px = queue[head] % w, py = queue[head] / w;
      for (int d : {0, 2, 4, 6}) {
        int dx = 0, dy = 0;
        GetDirectionVector(d, dx, dy);
        const int qx = px + dx, qy = py + dy;
        if (!CMapControl::IsInGrid(qx, qy) || from[static_cast<size_t>(qy * w + qx)] >= 0) continue;
        if (qx == heroine.x && qy == heroine.y) {
          from[static_cast<size_t>(qy * w + qx)] = queue[head];
          reached = qy * w + qx;
          break;
        }
        if (!IsOpen(game, qx, qy)) continue;
        from[static_cast<size_t>(qy * w + qx)] = queue[head];
        queue.push_back(qy * w + qx);
      }
    }
    if (reached < 0) return false;
    const int next = from[static_cast<size_t>(reached)];
    const int direction = characters::DirectionToward(heroine.x, heroine.y, next % w, next / w);
    const int before = heroine.x + heroine.y * w;
    run.Play({6, direction, 0, 0, ""});
    if (heroine.x + heroine.y * w == before) return false;
  }
  return false;
}

TEST_F(RunEventsDriverTest, TheFireStaffBurnsTheItemItsFireReaches) {
  int staffSlot = -1;
  SFireSpot spot;
  bool suspended = false;
  // A first floor with such an item within the heroine's reach.
  for (uint32_t seed = 7; seed < 27 && !suspended; ++seed) {
    suspended = SuspendPrepared(
        SJ("初心の迷宮"), seed,
        [&](SGameResource& game) {
          const uint16_t staff = ItemsOf(game).CreateItem(game, 198, false);
          ItemsOf(game).GetItem(staff).value = 3;
          game.AddToBag(staff);
          for (int i = 0; i < SGameResource::kBagSize; ++i)
            if (game.bag[static_cast<size_t>(i)] == staff) staffSlot = i;
        },
        [&](CRecordedRun& run, SGameResource& game) {
          spot = FindFireSpot(game);
          if (spot.direction < 0 || !WalkTo(run, game, spot.x, spot.y)) return false;
          run.Play({3, spot.direction, 0, 0, ""});
          return true;
        });
  }
  ASSERT_TRUE(suspended) << "no first floor had an item before a wall within reach";
  ASSERT_GE(staffSlot, 0);
  CKeyScript script;
  script.Continue().Press(300, kV).Press(320, kZ);  // 持ち物
  int frame = 340;
  for (int i = 0; i < staffSlot; ++i, frame += 15) script.Press(frame, kDown);
  script.Press(frame + 10, kZ).Press(frame + 40, kZ);  // the staff, 振る
  const fs::path burnt = Shot("fire_staff_burns.png");
  const testsupport::SDriverRun run =
      DriveLogged(script, frame + 160, "--shot " + std::to_string(frame + 50) + ":'" + burnt.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  EXPECT_TRUE(Sounded(run.out, "data\\se\\staff_wave.wav")) << run.out;
  EXPECT_TRUE(Sounded(run.out, "data\\se\\fire.wav")) << "a fire pillar was lit\n" << run.out;

  // The window closed mid-run suspended it: the run continued from its log here holds what
  // the wave did in the running game. The item burnt up and a pillar burns in its place.
  GetGlobalConfig() = SGlobalConfig();
  ASSERT_EQ(GetGlobalConfig().Load("save\\main.cfg"), 0);
  runtest::CRunFolderTest::SGame later;
  runtest::CRunFolderTest::Boot(later);
  ASSERT_TRUE(later.game);
  CRecordedRun resumed(*later.game);
  ASSERT_EQ(resumed.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  int dx = 0, dy = 0;
  GetDirectionVector(spot.direction, dx, dy);
  const SMapCell& cell = MapOf(*later.game).GetCell(spot.x + dx, spot.y + dy);
  EXPECT_EQ(cell.object, IMapControl::kObjectPillar);
  EXPECT_TRUE(ItemsOf(*later.game).IsFree(spot.item));
}

// The first frame the menu scene showed the state, -1 never.
int MenuFrame(const std::string& out, int state) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    int frame = 0, scene = 0, s = 0;
    if (words >> word >> frame >> scene >> s && word == "at" && scene == 5 && s == state) return frame;
  }
  return -1;
}

// The program closed on the way into a star dungeon's goal floor (the close signal ends the
// driver): while the floor she left by the stairs fades out, before the goal floor's start
// is written, and while the star event plays there. Every close suspends the run, and the
// continue brings it back on the goal floor without a word of a failed load.
TEST_F(RunEventsDriverTest, AProgramClosedOnTheWayIntoTheStarEventContinuesItsRun) {
  constexpr int kFadingOut = 390, kEventUnderWay = 480;
  for (const int closeAt : {kFadingOut, kEventUnderWay}) {
    SCOPED_TRACE("closed at frame " + std::to_string(closeAt));
    int stairs = -1;
    int goal = 0;
    bool suspended = false;
    for (uint32_t seed = 11; seed < 21 && !suspended; ++seed) {
      suspended = SuspendPrepared(
          SJ("試練の迷宮"), seed,
          [&goal](SGameResource& game) {
            goal = game.baseData.goalFloors.front();
            game.floor = goal - 1;
            SPlayer& heroine = CharactersOf(game).GetPlayer();
            game.AddPlayerExp(game.GetExpForLevel(30, heroine) - static_cast<int>(heroine.experience), false);
            ConsequenceQueueOf(game).Clear();
          },
          [&](CRecordedRun& run, SGameResource& game) {
            stairs = WalkBesideTheStairs(run, game);
            return stairs >= 0;
          });
    }
    ASSERT_TRUE(suspended) << "she never stood beside the stairs of the floor before the goal";
    CKeyScript script;
    script.Continue().Press(300, StepKey(stairs)).Press(350, kDown).Press(370, kZ);
    const testsupport::SDriverRun closed = DriveLogged(script, closeAt);
    ASSERT_EQ(closed.code, 0) << closed.out;
    EXPECT_EQ(closed.out.find("box "), std::string::npos) << closed.out;
    EXPECT_EQ(ReadSlot().floor, closeAt == kFadingOut ? goal - 1 : goal) << "where the close left the slot";

    CKeyScript again;
    again.Continue();
    const testsupport::SDriverRun continued = DriveLogged(again, 600);
    ASSERT_EQ(continued.code, 0) << continued.out;
    EXPECT_EQ(continued.out.find("box "), std::string::npos) << "the run was lost:\n" << continued.out;
    EXPECT_EQ(testsupport::DriverLine(continued.out, "scene"), "3") << continued.out;
    const SSlot slot = ReadSlot();
    ASSERT_TRUE(slot.read);
    EXPECT_EQ(slot.dungeon, SJ("試練の迷宮"));
    EXPECT_EQ(slot.floor, goal) << "the continued run went on to the goal floor";
    EXPECT_EQ(slot.goalCount(SJ("試練の迷宮")), 1) << "its goal counted once";
  }
}

// The final dungeon's goal reached for the first time at story stage 9: the scroll's last
// words, the run ended cleared and saved with the final star, and the camp that follows
// plays the ending (the story's tenth scene, a line a key) before its menu opens.
TEST_F(RunEventsDriverTest, TheFinalDungeonsGoalEndsTheRunAndTheCampPlaysTheEnding) {
  int stairs = -1;
  bool suspended = false;
  for (uint32_t seed = 11; seed < 21 && !suspended; ++seed) {
    suspended = SuspendPrepared(
        SJ("混沌の迷宮"), seed,
        [](SGameResource& game) {
          // Nine stars and more: the story waits for the final dungeon.
          story::Stage(game.flag) = 9;
          game.flag.storyEvents = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
          game.floor = game.baseData.goalFloors.front() - 1;
          SPlayer& heroine = CharactersOf(game).GetPlayer();
          game.AddPlayerExp(game.GetExpForLevel(40, heroine) - static_cast<int>(heroine.experience), false);
          ConsequenceQueueOf(game).Clear();
        },
        [&](CRecordedRun& run, SGameResource& game) {
          stairs = WalkBesideTheStairs(run, game);
          return stairs >= 0;
        });
  }
  ASSERT_TRUE(suspended) << "she never stood beside the stairs of the floor before the goal";
  CKeyScript script;
  script.Continue().Press(300, StepKey(stairs)).Press(350, kDown).Press(370, kZ);
  for (int text = 0; text < 3; ++text) script.Press(kFinalWordsAt + 100 * text, kZ);
  script.Press(kResultAt, kZ);
  for (int line = 0; line < kEndingPresses; ++line) script.Press(kEndingAt + kEndingStep * line, kRight);
  // At the camp menu, "セーブ" (the seventh line once the ending has opened the player
  // choice) and its yes: the slot then holds the stage the camp left.
  for (int line = 0; line < 6; ++line) script.Press(kCampMenuBy + 20 * line, kDown);
  script.Press(kCampMenuBy + 140, kZ).Press(kCampMenuBy + 170, kDown).Press(kCampMenuBy + 190, kZ);
  const fs::path words = Shot("final_event_words.png"), ending = Shot("final_event_ending.png");
  const testsupport::SDriverRun run =
      DriveLogged(script, kCampMenuBy + 260,
                  "--shot " + std::to_string(kFinalWordsAt + 110) + ":'" + words.string() + "' --shot " +
                      std::to_string(kEndingAt + 45) + ":'" + ending.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  const auto steps = SceneSteps(run.out);
  const auto floor = std::find(steps.begin(), steps.end(), std::make_pair(3, -1));
  ASSERT_NE(floor, steps.end()) << run.out;
  const auto result = std::find(floor, steps.end(), std::make_pair(5, 142));
  ASSERT_NE(result, steps.end()) << "the result screen\n" << run.out;
  EXPECT_NE(std::find(result, steps.end(), std::make_pair(4, -1)), steps.end()) << "the camp\n" << run.out;

  std::vector<SRankingData> ranked;
  const std::string bytes = ReadBytes(dir.path() / "ranking" / (sjis::ToUtf8(SJ("混沌の迷宮")) + ".rnk"));
  ASSERT_EQ(ParseRankingFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), ranked), 0);
  // Earlier tries that never reached the stairs were given up.
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(std::count_if(ranked.begin(), ranked.end(), [](const SRankingData& r) { return r.GetDeathCause() == 0; }), 1)
      << "the run ended cleared";

  const SSlot slot = ReadSlot();
  ASSERT_TRUE(slot.read);
  EXPECT_TRUE(slot.dungeon.empty());
  EXPECT_TRUE(slot.goals.count(13)) << "the final dungeon's star";
  EXPECT_EQ(slot.goalCount(SJ("混沌の迷宮")), 1);
  // The goal of dungeon 13 at stage 9 advances the story to stage 10 and its event (the
  // ending) as the camp opens; the save made at its menu keeps it.
  EXPECT_EQ(slot.stage, 10) << "the camp advances the story when it plays the ending";
  EXPECT_TRUE(slot.playerChoice) << "the ending's unlock is saved with it";
  // The camp played the ending before its menu: the menu opened only once the ending's
  // lines had been taken.
  const auto camp = std::find(result, steps.end(), std::make_pair(4, -1));
  ASSERT_NE(camp, steps.end());
  EXPECT_NE(std::find(camp, steps.end(), std::make_pair(5, 101)), steps.end()) << run.out;
  EXPECT_GT(MenuFrame(run.out, 101), kEndingAt + 8 * kEndingStep) << run.out;
}

}  // namespace run_events_driver_test
