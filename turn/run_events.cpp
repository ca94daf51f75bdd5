#include "turn/run_events.h"

#include <cstdlib>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/spell_circle_control.h"
#include "platform/sjis.h"
#include "turn/item_use_checks.h"
#include "turn/movement_actions.h"

namespace runevents {
namespace {

constexpr int kLimitTextFrames = 30;
constexpr int kCauseTurnLimit = 23;
constexpr int kCauseTimeLimit = 24;
constexpr uint16_t kNoSource = 0xFFFF;
constexpr int kFireSound = 17;

int PushKind(CActionQueue& queue, int kind, int e) {
  SActionEntry entry;
  entry.kind = kind;
  entry.E = e;
  queue.Push(entry);
  return 0;
}

bool IsNearHeroine(const SGameResource& game, const SEffectObject& effect) {
  const ICharacter& player = game.GetPlayer();
  return std::abs(effect.x - player.GetX()) <= 5 && std::abs(effect.y - player.GetY()) <= 4;
}

bool AddNear(SGameResource& game, std::vector<SEffectObject>& list, const SEffectObject& effect,
             int sound) {
  if (!IsNearHeroine(game, effect)) return false;
  list.push_back(effect);
  if (sound != -1) game.PlaySE(sound);
  return true;
}

// The id a fire pillar keeps of the character that lit it: the heroine's for 0xFFFF (or
// -1), a slot's own id, none (0xFFFF) for anything else.
uint16_t PillarOwnerId(SGameResource& game, int source) {
  CCharacterControl& roster = CharactersOf(game);
  if (source == kNoSource || source == -1) return roster.GetPlayer().id;
  if (source >= 0 && source < ICharacterControl::kSlots) return roster.GetSlot(source).id;
  return kNoSource;
}

}  // namespace

int PushLevelUpBonus(CActionQueue& queue, int levels) {
  return PushKind(queue, IActionQueue::kLevelUpBonus, levels >= 0 ? levels : kOfferNow);
}

int PushFloorCollapse(CActionQueue& queue) { return PushKind(queue, kFloorCollapse, 0); }

int PushTimeLimitEnd(CActionQueue& queue, bool timeLimit) {
  return PushKind(queue, kLimitEnd, timeLimit ? 1 : 0);
}

int PushBurnCell(CActionQueue& queue, int x, int y, int source, int strength) {
  if (static_cast<unsigned>(x) >= IMapControl::kWidth ||
      static_cast<unsigned>(y) >= IMapControl::kHeight)
    return 1;
  SActionEntry entry;
  entry.kind = kBurnCell;
  entry.X = x;
  entry.Y = y;
  entry.A = source;
  entry.E = strength;
  queue.Push(entry);
  return 0;
}

int RunLimitEnd(CActionQueue& queue, SGameResource& game) {
  const bool timeLimit = queue.Current().E == 1;
  if (queue.GetFrame() == 0) {
    game.messages->AddMessage(SJ(timeLimit ? "一定時間が経過したので終了します。"
                                           : "一定ターンが経過したので終了します。"),
                              -1, 1, true);
  }
  if (queue.GetFrame() < kLimitTextFrames) return 1;
  ICharacter& player = game.GetPlayer();
  player.AddHP(-player.GetHP(), game);
  game.SetDeathCause(timeLimit ? kCauseTimeLimit : kCauseTurnLimit,
                     timeLimit ? game.baseData.timeLimitSeconds : game.baseData.turnLimit);
  game.EndRun();
  return 0;
}

int RunBurnCell(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& e = queue.Current();
  CMapControl& map = MapOf(game);
  if (!map.CanPlaceObject(e.X, e.Y, IMapControl::kObjectPillar)) return 0;
  const SMapCell& cell = map.GetCell(e.X, e.Y);
  if (cell.object == IMapControl::kObjectItem) {
    game.PostMessage(itemuse::ItemName(game, cell.objectValue) + SJ("は燃え尽きた！"), -1, 1);
    itemuse::DestroyItemOnCell(game, e.X, e.Y, e.A);
  } else if (cell.object == IMapControl::kObjectCircle) {
    const std::string name = ItemsOf(game).GetSpellCircleName(cell.objectValue);
    SpellCirclesOf(game).Remove(game, e.X, e.Y);
    if (cell.object != IMapControl::kObjectCircle) game.PostMessage(name + SJ("は消えてしまった。"), -1, 1);
  }
  map.PlaceFirePillar(e.X, e.Y, PillarOwnerId(game, e.A), e.E);
  // The fire lit now burns whoever stands in it, even where the cell's earlier pillar
  // burnt someone this turn.
  game.firePillars.erase(e.X + 65536 * e.Y);
  game.PlaySE(kFireSound);
  ApplyFirePillar(game, e.X, e.Y, false);
  return 0;
}

bool AddEffectNearPlayer(SGameResource& game, const SEffectObject& effect, int sound) {
  return AddNear(game, game.effectList1, effect, sound);
}

bool AddEffectNearPlayerB(SGameResource& game, const SEffectObject& effect, int sound) {
  return AddNear(game, game.effectList2, effect, sound);
}

void InstallHandlers(CActionQueue& queue) {
  queue.SetHandler(kLimitEnd, &RunLimitEnd);
  queue.SetHandler(IActionQueue::kLevelUpBonus, &RunLevelUpBonus);
  queue.SetHandler(kBurnCell, &RunBurnCell);
  queue.SetHandler(kScenarioEvent, &RunScenarioEvent);
}

}  // namespace runevents
