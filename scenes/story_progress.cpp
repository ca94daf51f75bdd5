/*
 * Drives a stage counter in the game flags that both picks the scenario to play and selects its
 * rewards. AdvanceStage tests the current stage, moves it on and returns the number that
 * ScenarioPath turns into a file name and ApplyEvent into unlocks. Progress is measured by a floor
 * counter that restarts at each advance, or by dungeon goals. CatchUpStory moves the same counter
 * straight to 10 and repeats the unlocks of ApplyEvent's earlier events from a list of its own.
 */
#include "scenes/story_progress.h"

#include <array>
#include <cstdio>

#include "game/game_resource.h"
#include "game/story_flags.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

namespace story {

namespace {

// Indexed by the stage being left: leaving stage 4 takes 30 floors. An entry of -1 lies below any
// count from 0 up, so it holds at once.
constexpr std::array<int, kLastStage + 1> kThresholds = {-1, 0,   50, 50,  30, 50,  10, 10, -1,
                                                         -1, 100, -1, 100, -1, 100, -1, -1};

void Unlock(SGameResource& game, std::initializer_list<int> numbers) {
  for (int n : numbers) game.UnlockDungeon(static_cast<uint8_t>(n));
}

// The first dungeon counted as cleared: a goal at floor 0 for the heroine.
void CountFirstDungeon(SGameResource& game, int number) {
  SGameResource::SRecord& record = game.GetDungeonRecord(number);
  record.CountGoal(0, 0);
  ++record.playCount;
  game.flag.storyEvents.insert(static_cast<uint8_t>(number));
}

bool StageConditionHolds(const SGameResource& game, int stage) {
  const SGameResource::SFlag& flag = game.flag;
  switch (stage) {
    case 8:
      return flag.storyEvents.size() >= 9;
    case 9:
      return IsGoalReached(flag, 13);
    case 16:
      for (int n = 2; n <= 31; ++n)
        if (!IsGoalReached(flag, n)) return false;
      return true;
    default: {
      // A count of -1 passes whatever the threshold; otherwise 49 floors fail a threshold of 50
      // and 50 pass.
      const int32_t count = FloorCount(flag);
      return count == -1 || count >= StageThreshold(stage);
    }
  }
}

}  // namespace

int StageThreshold(int stage) {
  if (stage < 0 || stage > kLastStage) return -1;
  return kThresholds[static_cast<size_t>(stage)];
}

void CatchUpStory(SGameResource& game) {
  if (!PlayerChoiceEnabled(game.flag) || Stage(game.flag) >= 10) return;
  // The union of what ApplyEvent unlocks for events 2 to 9; a dungeon added there belongs here
  // too, or a save that skips those events misses it.
  Unlock(game, {4, 3, 6, 27, 8, 29, 7, 10, 9, 28, 12, 11, 13});
  Stage(game.flag) = 10;
}

int AdvanceStage(SGameResource& game) {
  SGameResource::SFlag& flag = game.flag;
  const int32_t stage = Stage(flag);
  if (stage < 0 || stage > kLastStage) return -1;
  if (stage == 0) {
    if (flag.mode == 1) CountFirstDungeon(game, 1);
    if (flag.mode == 2) CountFirstDungeon(game, 33);
    // A beginner plays the first scenario again until the first dungeon is cleared.
    if (!IsGoalReached(flag, 1)) Stage(flag) = -1;
  } else if (!StageConditionHolds(game, stage)) {
    return -1;
  }
  FloorCount(flag) = 0;
  // After the reset to -1 above this gives 0, so event 0 plays again; from stage 16 it gives 17,
  // which the range check at the top then refuses.
  Stage(flag) += 1;
  return Stage(flag);
}

std::string ScenarioPath(int event, int difficulty, size_t goalsReached) {
  const char* pattern = "シナリオ\\%02d.txt";
  if (event == 1 && difficulty == 0) pattern = "シナリオ\\%02db.txt";
  if (event == 2 && goalsReached >= 2) pattern = "シナリオ\\%02dc.txt";
  // The name is formatted in CP932 into a buffer of 32 bytes, as the game always has.
  char name[32];
  // The CP932 pattern can be read bytewise, since trail bytes start at 0x40 and cannot pass for
  // the percent sign, 0x25.
  std::snprintf(name, sizeof name, SJ(pattern).c_str(), event);
  return "data\\text\\" + std::string(name);
}

SEventEffect ApplyEvent(SGameResource& game, int event) {
  SGameResource::SFlag& flag = game.flag;
  SEventEffect effect;
  switch (event) {
    case 0:
      Unlock(game, {1});
      game.dungeonName = SJ("初心の迷宮");
      effect.startDungeon = effect.darken = true;
      break;
    case 1:
      Unlock(game, {2});
      game.dungeonName = SJ("試練の迷宮");
      SkillsEnabled(flag) = true;
      effect.startDungeon = effect.darken = true;
      break;
    case 2:
      Unlock(game, {4, 3});
      break;
    case 3:
      UnlockedCompanions(flag) = 1;
      Unlock(game, {27, 8});
      break;
    case 4:
      Unlock(game, {29, 7});
      break;
    case 5:
      UnlockedCompanions(flag) = 2;
      Unlock(game, {10, 9});
      break;
    case 6:
      SoulRegistrationEnabled(flag) = true;
      for (int i = 0; i < 3; ++i) {
        const uint16_t item = ItemsOf(game).CreateItem(game, item_kind::kSoul);
        // A creation that yields kNoId is skipped, so fewer than three may reach the storage.
        if (item != kNoId) ItemsOf(game).MoveToStorage(game, item);
      }
      break;
    case 7:
      Unlock(game, {6, 28, 12, 11});
      break;
    case 8:
      UnlockedCompanions(flag) = 3;
      break;
    case 9:
      Unlock(game, {13});
      break;
    case 10:
      PlayerChoiceEnabled(flag) = true;
      if (flag.mode == 0) flag.mode = 1;
      Unlock(game, {23, 22, 26, 24, 25, 5, 16, 15, 14, 21, 20, 18, 19, 17});
      break;
    default:
      break;
  }
  return effect;
}

}  // namespace story
