#include "turn/turn_battle_services.h"

#include "characters/condition_inflict.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "turn/action_queue.h"
#include "turn/defeat_actions.h"
#include "turn/falling_items.h"

uint32_t& CTurnBattleServices::Counter(ECounter counter) {
  return counters_.at(static_cast<size_t>(counter));
}

void CTurnBattleServices::CountDefeatedType(uint16_t monsterType) {
  game_.floorPlayData->IncrementIdCount(IPlayData::kDefeatedMonsters, monsterType);
}

bool CTurnBattleServices::IsFastForwarding() const {
  return game_.playMode == SGameResource::kPlayModeResume;
}

void CTurnBattleServices::PushDefeat(int killer, int target, bool effects) {
  ::PushDefeat(*game_.consequenceStack, killer, target, effects);
}

void CTurnBattleServices::PushWarp(int target) {
  SActionEntry entry;
  entry.kind = 15;
  entry.B = target;
  game_.consequenceStack->Push(entry);
}

void CTurnBattleServices::DropItem(uint16_t item, int x, int y) {
  if (item == 0xFFFF) return;
  PushDropItem(ConsequenceQueueOf(game_), item, x, y, false, false);
}

void CTurnBattleServices::Inflict(ECondition condition, int slot, double factor) {
  switch (condition) {
    case ECondition::kSleep: InflictSleep(game_, slot, factor); break;
    case ECondition::kSeal: InflictSeal(game_, slot, factor); break;
    case ECondition::kConfusion: InflictConfusion(game_, slot, factor); break;
    case ECondition::kBlindness: InflictBlindness(game_, slot, factor); break;
    case ECondition::kHallucination: InflictHallucination(game_, slot, factor); break;
    case ECondition::kParalysis: InflictParalysis(game_, slot, factor); break;
    case ECondition::kShadowBind: InflictShadowBind(game_, slot, factor); break;
    case ECondition::kSlowDown: InflictSlowDown(game_, slot, factor); break;
    case ECondition::kFreeze: InflictFreeze(game_, slot, factor); break;
  }
}

void CTurnBattleServices::PushMove(int slot, int actionKind, int x, int y, bool trap, bool turnStack) {
  SActionEntry entry;
  entry.kind = actionKind;
  entry.B = slot;
  entry.X = x;
  entry.Y = y;
  entry.E = trap ? 1 : 0;
  (turnStack ? game_.turnStack : game_.consequenceStack)->Push(entry);
}

void CTurnBattleServices::UpdateExplored(int x, int y) { MapOf(game_).UpdateExplored(x, y); }
