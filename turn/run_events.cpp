#include "turn/run_events.h"

#include <cstdlib>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/character_kinds.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "items/item.h"
#include "items/item_control.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/item_use_checks.h"
#include "turn/movement_actions.h"
#include "turn/turn_ids.h"

namespace runevents {
namespace {

constexpr int kLimitTextFrames = 30;
constexpr int kFireSound = 17;
// The floor collapse: the falling motion, its sound, the cause of a death in it, the
// abilities that keep a character off the breaking floor (flying, walking in walls), and
// the box around the heroine whose cells lose their objects.
constexpr int kCollapseSound = 23;
constexpr int kCollapseDamageSound = 4;
constexpr int kCollapseColumns = 5;
constexpr int kCollapseRows = 4;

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
  if (source == kHeroine || source == -1) return roster.GetPlayer().id;
  if (source >= 0 && source < ICharacterControl::kSlots) return roster.GetSlot(source).id;
  return kNoId;
}

}  // namespace

int PushLevelUpBonus(CActionQueue& queue, int levels) {
  return PushKind(queue, action_kind::kLevelUpBonus, levels >= 0 ? levels : kOfferNow);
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
    game.messages.AddMessage(SJ(timeLimit ? "一定時間が経過したので終了します。"
                                           : "一定ターンが経過したので終了します。"),
                              -1, 1, true);
  }
  if (queue.GetFrame() < kLimitTextFrames) return 1;
  ICharacter& player = game.GetPlayer();
  player.AddHP(-player.GetHP(), game);
  game.SetDeathCause(timeLimit ? death_cause::kTimeLimit : death_cause::kTurnLimit,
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

// ------------------------------------------------------------------ floor collapse (65)

namespace {

// A cell of the breaking floor loses what lay on it: an item falls through with it (its
// record goes too, or it would be left nowhere), a spell circle leaves its control's
// records, anything else (a trap, the stairs, a fire pillar) is simply gone.
void ClearCollapsingCell(SGameResource& game, int x, int y) {
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object == IMapControl::kObjectItem) itemuse::DestroyItemOnCell(game, x, y, kNoId);
  if (cell.object == IMapControl::kObjectCircle) SpellCirclesOf(game).Remove(game, x, y);
  if (cell.object != 0) ClearCellObject(cell);
}

}  // namespace

void GiveUpStaleResume(SGameResource& game) {
  game.ShowErrorBox(SJ("中断データのロードに失敗しました。"));
  game.SetDeathCause(death_cause::kGivenUp, 0);
  game.EndRun();
  game.RequestReturnToCamp();
}

int RunFloorCollapse(CActionQueue& queue, SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  if (queue.GetFrame() == 0) {
    heroine.SetMotion(characters::kMotionPitfall, -1);
    for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
      SMonster& c = roster.GetSlot(slot);
      if (c.kind == characters::kKindEmpty) continue;
      if (c.kind == characters::kKindObject || c.kind == characters::kKindBox) {
        // What a box held goes with it.
        if (c.HasHeldItem()) game.items->DeleteItem(game, static_cast<uint16_t>(c.heldItem));
        c.Reset();
        continue;
      }
      if (c.CountAbilityUnsealed(ability::kFlies) > 0 || c.CountAbilityUnsealed(ability::kWallWalker) > 0) continue;
      c.SetMotion(characters::kMotionPitfall, -1);
      c.AddHP(-(c.hp / 2), game);
    }
    for (int y = heroine.y - kCollapseRows; y <= heroine.y + kCollapseRows; ++y)
      for (int x = heroine.x - kCollapseColumns; x <= heroine.x + kCollapseColumns; ++x)
        if (CMapControl::IsInGrid(x, y)) ClearCollapsingCell(game, x, y);
    MapOf(game).SetBlackout(true);
    game.PlaySE(kCollapseSound);
    return 1;
  }
  if (queue.GetFrame() > 1) return 0;
  if (game.records->CheckResumeStamp(game) != 0) {
    GiveUpStaleResume(game);
    return 0;
  }
  game.SetDeathCause(death_cause::kSwallowed, 0);
  const bool goal = game.IsGoalFloor();
  if (goal) {
    heroine.AddHP(-heroine.GetHP(), game);
  } else {
    const int damage = game.EvalEarthquakeDamageFormula();
    heroine.TakeDamage(damage, -1, game);
    game.messages.AddMessage(SGameResource::GetNumberText(damage) + SJ("のダメージを受けた。"),
                              kCollapseDamageSound, 1, true);
  }
  if (heroine.GetHP() > 0 && !goal) {
    game.floorChangePending = 1;
    game.MarkCarriedShopGoodsUnpaid();
  } else {
    heroine.AddHP(-heroine.GetHP(), game);
    game.messages.AddMessage(SJ("地割れに飲み込まれてしまった……。"), -1, 1, true);
  }
  return 1;
}

bool AddEffectNearPlayer(SGameResource& game, const SEffectObject& effect, int sound) {
  return AddNear(game, game.effectList1, effect, sound);
}

bool AddEffectNearPlayerB(SGameResource& game, const SEffectObject& effect, int sound) {
  return AddNear(game, game.effectList2, effect, sound);
}

void InstallHandlers(CActionQueue& queue) {
  queue.SetHandler(kLimitEnd, &RunLimitEnd);
  queue.SetHandler(action_kind::kLevelUpBonus, &RunLevelUpBonus);
  queue.SetHandler(kBurnCell, &RunBurnCell);
  queue.SetHandler(kScenarioEvent, &RunScenarioEvent);
  queue.SetHandler(kFloorCollapse, &RunFloorCollapse);
}

}  // namespace runevents
