/*
 * Plays out a sprung trap or a blast over several frames. A handler reads the queue's current
 * entry and frame, returns 1 to be stepped again and 0 when it is done; the look and sound usually
 * come first, the damage and item changes a frame later. X and Y of the entry give the cell, while
 * A, B and E mean different things by kind, and the pitfall and the explosion also write to them
 * to carry state between frames. A blast that reaches another exploder or explosion trap queues a
 * new entry instead of recursing. InstallTrapHandlers ties the kinds to their handlers.
 */
#include "turn/trap_actions.h"

#include <array>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/monster_families.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/item_rust.h"
#include "items/spell_circle_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/ability_support.h"
#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/item_use_checks.h"
#include "turn/movement_actions.h"
#include "turn/thrown_effects.h"
#include "turn/turn_ids.h"

using namespace trapaction;

namespace {

constexpr int kWaitForKey = -1;

// Death causes.

constexpr int kBearTrapDamage = 5;
constexpr int kBearTrapTurns = 5;
constexpr int kPitfallDamage = 5;
constexpr int kBlastFamily = monster_family::kBreadDolls;
constexpr int kFragmentAngles[4] = {16, 99, 175, 224};

// A trap splash, or one of the cell effects of Start.

void StartEffect(SGameResource& game, int kind, int x, int y, int value = 0) {
  // The value reaches the effect only for kTrapSplash; for other kinds it is dropped, so giving
  // one there changes nothing.
  SEffectObject effect;
  if (kind == effect_kind::kTrapSplash)
    effects::StartSplash(effect, game, value, x, y);
  else
    effects::Start(effect, game, kind, x, y);
  game.effectList1.push_back(effect);
}

// Four pieces of a falling stone, icicle or rock burst from the cell.
void StartFragments(SGameResource& game, int piece, int x, int y) {
  // Looked up once, before the loop, so that the four pieces get the same answer about whether
  // somebody stands on the cell.
  const bool character = game.characters->FindCharacterAt(x, y) != -1;
  for (int angle : kFragmentAngles) {
    SEffectObject effect;
    effects::StartFragment(effect, game, piece, angle, character, x, y);
    game.effectList1.push_back(effect);
  }
}

// The trap kind's power: the base value of its definition.
int32_t TrapPower(const SGameResource& game, uint16_t kind) {
  SItemDefFields fields;
  game.GetItemDef(kind, false, fields);
  return fields.baseValue;
}

// Who stands on the cell: the heroine (0xFFFF), a present roster slot, or -1.
int SlotOnCell(const SGameResource& game, int x, int y) {
  // Does not look at whether the character still lives, so callers have to test IsDefeated
  // themselves before acting on the slot.
  return game.characters->FindCharacterAt(x, y);
}

// The living victim of a cell trap: the heroine on her cell, else a living roster
// character there; -1 nobody.
int LivingVictimAt(SGameResource& game, int x, int y) {
  const SCharacter& heroine = ActionCharacter(game, kHeroine);
  // The heroine is tried before the roster, and her HP is not looked at here; only roster
  // characters go through the living check.
  if (heroine.x == x && heroine.y == y) return kHeroine;
  return CharactersOf(game).FindLivingSlotAt(x, y);
}

// Passes -1 where BlastCell passes the owner of a blast, so the damage of a trap is charged to no
// character.
void DealTrapDamage(SGameResource& game, int who, int damage, int cause, bool noPrefix) {
  game.ApplyDamage(who, damage, -1, cause, false, true, noPrefix);
}

// The item waiting over the cell for its fall (a thrown item that came down on the trap),
// 0xFFFF none.
uint16_t FlyingItemAt(const SGameResource& game, int x, int y) {
  return game.thrownItem.HoldsAt(x, y) ? game.thrownItem.item : kNoId;
}

// The item waiting over the cell is gone (burnt, fallen into the pit, blown up): it is
// deleted and nothing waits any more.
void DestroyFlyingItem(SGameResource& game, int x, int y) {
  // The id is copied before Clear, because the waiting slot no longer names the item afterwards
  // and DeleteItem still needs it.
  const uint16_t item = FlyingItemAt(game, x, y);
  if (item == kNoId) return;
  game.thrownItem.Clear();
  game.items->DeleteItem(game, item);
}

}  // namespace

// ------------------------------------------------------------------ bear trap (50)

int RunBearTrap(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& e = queue.Current();
  const int victim = LivingVictimAt(game, e.X, e.Y);
  if (queue.GetFrame() > 0) return 0;
  // A box or object on the cell ends the entry before the snap is shown; an empty cell still gets
  // the snap, just without hold or damage.
  if (victim != -1 && abilityfx::IsBoxOrObject(ActionCharacter(game, victim))) return 0;
  StartEffect(game, effect_kind::kBearTrapSnap, e.X, e.Y);
  if (victim != -1) {
    SCharacter& c = ActionCharacter(game, victim);
    c.HoldAtCell(kBearTrapTurns, game);
    DealTrapDamage(game, victim, game.CalcDirectDamage(kBearTrapDamage, false, c),
                   death_cause::kBearTrap, true);
  }
  if (e.E == 1) game.PlaySE(se::kBearTrap);
  return 1;
}

// ------------------------------------------------------------------ pitfall (51)

int RunPitfall(CActionQueue& queue, SGameResource& game) {
  // Frame 0 drops the item and picks the victim, frame 1 settles what the fall does to it, and
  // frame 2 shows the climb out if E was set to 1. B holds the victim from frame 0 on: kHeroine, a
  // roster slot, or -1 for nobody.
  SActionEntry& e = queue.Current();
  const int frame = queue.GetFrame();
  if (frame == 0) {
    // What comes down on the open pit falls in with it.
    DestroyFlyingItem(game, e.X, e.Y);
    // The victim is remembered for the later frames (it may leave the cell).
    e.B = LivingVictimAt(game, e.X, e.Y);
    if (e.B != -1) {
      ActionCharacter(game, e.B).StartMotion(characters::kMotionPitfall);
      game.PlaySE(se::kFallThrough);
    }
    // Goes on even without a victim; frame 1 then sees B at -1 and ends the entry.
    return 1;
  }
  if (frame == 1) {
    if (e.B == -1) return 0;
    SCharacter& c = ActionCharacter(game, e.B);
    if (e.B == kHeroine) {
      // While a run is being resumed, a nonzero stamp check ends the entry here, before the
      // damage, the message and the floor change.
      if (game.playMode == SGameResource::kPlayModeResume &&
          game.records->CheckResumeStamp(game) != 0)
        return 0;
      // Set before TakeDamage, which is called without a cause of its own, so that a fatal fall
      // finds the pitfall already recorded.
      game.SetDeathCause(death_cause::kPitfall, 0);
      const int damage = game.CalcDirectDamage(kPitfallDamage, true, c);
      c.TakeDamage(damage, -1, game);
      game.messages.AddMessage(SGameResource::GetNumberText(damage) + SJ("のダメージを受けた。"), se::kDamage,
                                kWaitForKey, true);
      // A heroine killed by the fall must neither climb out nor ask for a new floor, so this
      // returns before both.
      if (c.GetHP() <= 0) return 1;
      const SDungeonFloorData& floor = game.dungeonData.floor;
      // On a goal floor, in a sub-floor, on a floor that keeps its pitfall victims or in a storage
      // run she cannot drop a level. E = 1 then makes frame 2 play the climb out; otherwise the
      // pending floor change takes over and frame 2 just ends.
      if (game.IsGoalFloor(game.floor, game.subFloor) || game.subFloor != 0 ||
          floor.pitfallKeepsFloor || game.IsStorageRun()) {
        e.E = 1;
      } else {
        game.floorChangePending = 1;
      }
      return 1;
    }
    // An ally is hurt like the heroine but never changes the floor: E = 1 brings it back up on the
    // next frame.
    if (c.GetKind() == characters::kKindAlly) {
      const int damage = game.CalcDirectDamage(kPitfallDamage, true, c);
      c.TakeDamage(damage, -1, game);
      game.messages.AddMessage(SGameResource::GetNumberText(damage) + SJ("のダメージを受けた。"), se::kDamage,
                                kWaitForKey, true);
      e.E = 1;
      return 1;
    }
    c.Reset();  // any other character leaves the floor
    return 1;
  }
  if (frame == 2 && e.E == 1 && e.B != -1) {
    ActionCharacter(game, e.B).StartMotion(characters::kMotionClimbOut);
    return 1;
  }
  return 0;
}

// ------------------------------------------------------------------ cell effects (52..61)

namespace {

// What frame 0 shows and plays for one trap kind. Water and rust share effect and sound and differ
// only in effectValue, 0 against 1.
struct SCellEffect {
  int effect;       // effect object kind of frame 0
  int sound;        // frame-0 sound, -1 none
  int effectValue;  // the splash's look
};

SCellEffect CellEffectOf(int kind) {
  switch (kind) {
    case kHallucinationGas: return {28, 39, 0};
    case kStatDrain: return {29, 39, 0};
    case kSleepGas: return {27, 39, 0};
    case kDeepSeal: return {30, 39, 0};
    case kWaterSplash: return {35, 37, 0};
    case kRust: return {35, 37, 1};
    // Stones, rocks and icicles have no sound here, since ApplyCellEffect plays theirs as they
    // land, one frame later.
    case kFallingStone: return {18, -1, 0};
    case kFallingRock: return {22, -1, 0};
    case kFireTrap: return {34, 17, 0};
    case kIcicle: return {20, -1, 0};
    default: return {0, -1, 0};  // only the kinds above are given this handler
  }
}

// The trap's effect on the item waiting over the cell: seal, water, rust and ice change
// it, fire burns it; gases, drains and stones pass it by.
void ApplyCellEffectToFlyingItem(SGameResource& game, const SActionEntry& e) {
  const uint16_t item = FlyingItemAt(game, e.X, e.Y);
  if (item == kNoId) return;
  using EChange = IItemControl::EStateChange;
  switch (e.kind) {
    case kDeepSeal: {
      // Read before the change, because afterwards the item is sealed in both cases and the
      // message could not tell a first seal from a deeper one.
      const bool sealedBefore = ItemsOf(game).IsSealed(item);
      if (game.items->ChangeItemState(item, EChange::kSeal) != 1) return;
      game.messages.AddMessage(
          itemuse::ItemName(game, item) + SJ("は") + SJ(sealedBefore ? "\nさらに深く封印された！" : "深く封印された！"),
          -1, kNoWait, true);
      return;
    }
    case kWaterSplash: game.items->ChangeItemState(item, EChange::kWet); return;
    case kRust: RustItem(game, item, 1, false); return;
    case kFireTrap: DestroyFlyingItem(game, e.X, e.Y); return;
    case kIcicle: game.items->ChangeItemState(item, EChange::kFreeze); return;
    default: return;  // the other cell effects leave an item as it is
  }
}

// Runs once, on frame 1. The waiting item is treated first, then whoever stands on the cell at
// that moment, who need not have been there on frame 0.
void ApplyCellEffect(SGameResource& game, const SActionEntry& e) {
  ApplyCellEffectToFlyingItem(game, e);
  const int who = SlotOnCell(game, e.X, e.Y);
  SCharacter* c = who != -1 ? &ActionCharacter(game, who) : nullptr;
  if (c != nullptr && c->IsDefeated()) c = nullptr;
  // Also true when nobody living is there, so a test of shielded alone protects the uses of *c
  // below. The stone and fire cases test c instead, because boxes and objects get their own
  // treatment there.
  const bool shielded = c == nullptr || abilityfx::IsBoxOrObject(*c);
  switch (e.kind) {
    case kHallucinationGas:
      if (!shielded) InflictHallucination(game, who, 1.0);
      return;
    case kStatDrain:
      if (shielded) return;
      // E picks the stat: 0 takes one point of strength, another value one point of defense.
      if (e.E == 0)
        game.ChangeStrength(*c, -1, false);
      else
        game.ChangeDefense(*c, -1, false);
      return;
    case kSleepGas:
      if (!shielded) InflictSleep(game, who, 1.0);
      return;
    case kDeepSeal:
      if (!shielded) InflictSeal(game, who, 1.0);
      return;
    case kWaterSplash:
      if (!shielded) c->OnEnterWater(game, 1);
      return;
    case kRust:
      if (!shielded) RustCharacterEquipment(game, *c, 1);
      return;
    case kFallingStone:
      StartFragments(game, effect_kind::kFallingStone, e.X, e.Y);
      game.PlaySE(se::kStoneLands);
      // Tests c and not shielded, so a falling stone also damages boxes and objects.
      if (c != nullptr) {
        const int damage =
            game.CalcDirectDamage(game.CalcTrapDamage(TrapPower(game, item_kind::kStoneTrap), *c), false, *c);
        DealTrapDamage(game, who, damage, death_cause::kFallingStone, false);
      }
      return;
    case kFallingRock: {
      StartFragments(game, effect_kind::kFallingRock, e.X, e.Y);
      game.PlaySE(se::kRockLands);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // The rock strikes the 3x3 block around its cell: at X 10, Y 5 that is columns 9 to 11
          // and rows 4 to 6. Damage is worked out anew for each target, as it depends on who is
          // hit.
          const int hit = SlotOnCell(game, e.X + dx, e.Y + dy);
          if (hit == -1) continue;
          SCharacter& target = ActionCharacter(game, hit);
          if (target.IsDefeated()) continue;
          const int damage =
              game.CalcDirectDamage(game.CalcTrapDamage(TrapPower(game, item_kind::kRockTrap), target), false, target);
          DealTrapDamage(game, hit, damage, death_cause::kGiantRock, false);
        }
      return;
    }
    case kFireTrap:
      // Fire passes a box by and removes an object outright; other characters take fire damage.
      if (c == nullptr || c->GetKind() == characters::kKindBox) return;
      if (c->GetKind() == characters::kKindObject) {
        game.characters->RemoveCharacter(who, game);
        return;
      }
      DealTrapDamage(game, who,
                     game.CalcFireDamage(game.CalcTrapDamage(TrapPower(game, item_kind::kFireTrap), *c), false, *c),
                     death_cause::kFire, false);
      // Frozen things come first: the bag is burnt only if the thaw reports 0, so one fire does
      // not both thaw and burn.
      if (who == kHeroine && game.ThawBagItems(1) == 0) game.BurnBagItems(1);
      return;
    case kIcicle:
      StartFragments(game, effect_kind::kFallingIcicle, e.X, e.Y);
      game.PlaySE(se::kCold);
      // Comes after the fragments and the sound, so the icicle is seen and heard to break even
      // when it hurts nobody.
      if (shielded) return;
      DealTrapDamage(game, who,
                     game.CalcColdDamage(game.CalcTrapDamage(TrapPower(game, item_kind::kIcicleTrap), *c), false, *c),
                     death_cause::kIcicle, false);
      return;
    default:  // only the kinds above are given this handler
      return;
  }
}

}  // namespace

int RunTrapCellEffect(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& e = queue.Current();
  if (queue.GetFrame() == 0) {
    const SCellEffect look = CellEffectOf(e.kind);
    StartEffect(game, look.effect, e.X, e.Y, look.effectValue);
    if (look.sound != -1) game.PlaySE(look.sound);
    return 1;
  }
  if (queue.GetFrame() == 1) ApplyCellEffect(game, e);
  return 0;
}

// ------------------------------------------------------------------ summoning (63)

namespace {
TrapSummoner g_summoner = nullptr;
}  // namespace

void SetTrapSummoner(TrapSummoner summoner) { g_summoner = summoner; }

int RunSummonTrap(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& e = queue.Current();
  if (queue.GetFrame() > 0) return 0;
  // Counts the arrivals of three tries. One is enough for the sound, which plays once; with none,
  // or with no summoner installed, the message says that nothing happened.
  int appeared = 0;
  for (int i = 0; i < 3; ++i)
    if (g_summoner != nullptr && g_summoner(game, e.X, e.Y)) ++appeared;
  if (appeared == 0)
    game.messages.AddMessage(SJ("しかし　何も起こらなかった。"), -1, kNormalDelay, true);
  else
    game.PlaySE(se::kMonsterAppears);
  return 1;
}

// ------------------------------------------------------------------ explosion (68)

namespace {

// The damage a blast code fixes for the heroine or an ally before the blast arithmetic.
int BlastDamageForParty(int code, int hp) {
  // With 41 HP, codes -1, -4 and kHeroine give 20, -2 gives 30 and -3 gives 40. At 1 HP these all
  // come to 0 and BlastCell deals no damage. kHeroine is itself a positive number, so it must be
  // caught before the last test, which takes a code of 0 or more as the damage itself.
  if (code == -1 || code == -4 || code == kHeroine) return hp / 2;
  if (code == -2) return hp * 3 / 4;
  if (code == -3) return hp - 1;
  if (code >= 0) return code;
  return 0;
}

// The blast is queued as an entry of its own, so a chain of exploders goes off one after another
// and not inside the current loop over the cells.
void ExplodeInTurn(SGameResource& game, int who, int x, int y) {
  ConsequenceQueueOf(game).PushExplosion(x, y, 0, -1, who);
}

// A living monster of the blast family clutches a fresh blast item.
void GiveBlastItem(SGameResource& game, SCharacter& c) {
  if (c.GetKind() != characters::kKindMonster || c.IsDefeated() || !c.IsFamily(kBlastFamily, false))
    return;
  // The old item is deleted first, as heldItem is about to be overwritten and would no longer lead
  // to it. If no new item can be made, the monster ends up holding nothing (-1).
  if (c.HasHeldItem()) game.items->DeleteItem(game, static_cast<uint16_t>(c.heldItem));
  const uint16_t item = game.items->CreateRandomizedItem(game, item_kind::kBurntFood);
  c.heldItem = item == kNoId ? -1 : item;
}

// Handles one cell of the 3x3 blast: first the character, then items, circle and wall. A negative
// B marks a trap-style blast, which defeats monsters outright; otherwise B sets the damage. E
// above kStoneSizeFloor marks a magic stone, whose victims are noted in targets for ApplyBlast.
void BlastCell(SGameResource& game, SActionEntry& e, int x, int y) {
  const bool stoneBlast = e.E > kStoneSizeFloor;
  const bool trapCode = e.B < 0;
  const int who = SlotOnCell(game, x, y);
  if (who != -1) {
    SCharacter& c = ActionCharacter(game, who);
    const int kind = c.GetKind();
    if (!c.IsDefeated() && (kind == characters::kKindHeroine || kind == characters::kKindAlly)) {
      const int n = BlastDamageForParty(e.B, c.GetHP());
      const int u = n > 0 ? game.CalcExplosionDamage(n, false, c) : 0;
      // An exploder that would die is not damaged here: its own queued explosion brings about its
      // defeat. Damaging it as well would defeat it before that blast had begun.
      if (c.CountAbilityUnsealed(ability::kExplodesAtDeath) > 0 && u >= c.GetHP()) {
        ExplodeInTurn(game, who, x, y);
      } else if (u > 0) {
        game.ApplyDamage(who, u, e.A, stoneBlast ? death_cause::kStoneBlast : death_cause::kBlast, false, trapCode,
                         false);
        if (stoneBlast) e.targets.push_back({x, y, static_cast<uint16_t>(who)});
      }
      // Depends only on her being caught in the blast, so her pots are tried even when the damage
      // came to 0.
      if (who == kHeroine) game.CrackBagPots(1, x, y);
    } else if (!c.IsDefeated() && kind != characters::kKindBox) {
      if (trapCode) {
        // Must precede the defeat, since GiveBlastItem passes defeated monsters by.
        GiveBlastItem(game, c);
        if (c.CountAbilityUnsealed(ability::kExplodesAtDeath) > 0) {
          ExplodeInTurn(game, who, x, y);
        } else {
          c.SetHP(0, game);
          game.DefeatCharacter(who, -1, false, true);
        }
      } else {
        // kHeroine as the code means half of the target's HP, here as for the party; other codes
        // are the damage before the blast arithmetic.
        const int n = e.B == kHeroine ? c.GetHP() / 2 : e.B;
        const int u = n > 0 ? game.CalcExplosionDamage(n, false, c) : 0;
        if (c.CountAbilityUnsealed(ability::kExplodesAtDeath) > 0 && u >= c.GetHP()) {
          ExplodeInTurn(game, who, x, y);
        } else {
          GiveBlastItem(game, c);
          if (u > 0) {
            game.ApplyDamage(who, u, e.A, death_cause::kBlast, false, false, true);
            if (stoneBlast) e.targets.push_back({x, y, static_cast<uint16_t>(who)});
          }
        }
      }
    }
  }
  // A trap's blast burns what lies on dry ground; water keeps its items.
  if (trapCode && game.map->GetCell(x, y).terrain != 4) {
    itemuse::DestroyItemOnCell(game, x, y, kNoId);  // a trap's blast: no one to charge
    DestroyFlyingItem(game, x, y);
  }
  if (game.map->GetCell(x, y).object == IMapControl::kObjectCircle)
    SpellCirclesOf(game).Remove(game, x, y);
  MapOf(game).DigWall(x, y);
}

void ApplyBlast(SGameResource& game, SActionEntry& e) {
  // A blast that is not a stone's also sets off explosion traps in the 3x3 block. They are queued,
  // so they go off after this one has been applied.
  if (e.E <= kStoneSizeFloor) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = e.X + dx;
        const int y = e.Y + dy;
        if (!CMapControl::IsInGrid(x, y)) continue;
        const SMapCell& cell = game.map->GetCell(x, y);
        if (cell.object == IMapControl::kObjectTrap &&
            (cell.objectValue == item_kind::kExplosionTrap || cell.objectValue == item_kind::kBigExplosionTrap))
          ConsequenceQueueOf(game).PushTriggerTrapAt(x, y, true);
      }
  }
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = e.X + dx;
      const int y = e.Y + dy;
      if (CMapControl::IsInGrid(x, y)) BlastCell(game, e, x, y);
    }
  if (e.E > kStoneSizeFloor) {
    // The stone's own effect follows once the nine cells are done, with E as its item kind.
    // Victims who have since been defeated or moved off the noted cell are left out.
    for (const SActionEntry::STarget& t : e.targets) {
      const int who = t.id == kHeroine ? kHeroine : t.id;
      const SCharacter& c = ActionCharacter(game, who);
      if (c.IsDefeated() || c.x != t.x || c.y != t.y) continue;
      ApplyThrownItemEffect(game, static_cast<uint16_t>(e.E), 0, who, e.A);
    }
  }
  // The blast may have dug walls away, so what the heroine has explored is brought up to date from
  // her cell.
  const SCharacter& heroine = ActionCharacter(game, kHeroine);
  MapOf(game).UpdateExplored(heroine.x, heroine.y);
}

}  // namespace

int RunExplosion(CActionQueue& queue, SGameResource& game) {
  SActionEntry& e = queue.Current();
  // Asked on each step, so a circle that forbids explosions also stops an entry already under way.
  if (game.spellCircles->CountAffecting(circle::kNoExplosion, game, game.GetPlayer()) > 0) return 0;
  // Frames to wait before the flash: code -2 waits 30, -1 waits 20, others none. The flash comes
  // at frame delay and the blast at delay + 1, so code -1 without an owner flashes at 20 and
  // strikes at 21.
  const int delay = e.B == -2 ? 30 : e.B == -1 ? 20 : 0;
  int frame = queue.GetFrame();
  if (e.B < 0 && e.A >= 0 && e.A != kHeroine) {
    // The owner's defeat shows before its blast.
    if (frame == 0) return 1;
    if (frame == 1) {
      SMonster& owner = CharactersOf(game).GetSlot(e.A);
      // The owner's slot has been emptied in the meantime, so the explosion is dropped.
      if (owner.id == kNoId) return 0;
      owner.StartMotion(characters::kMotionDefeated);
      // The owner blows itself up, so it is defeated for good here. The death motion alone
      // ends at once where presentation is skipped (a continued run, a replay): its own blast,
      // which covers its cell, then found it alive and set it off again, without end.
      if (owner.hp > 0) {
        owner.SetHP(0, game);
        game.DefeatCharacter(e.A, -1, false, true);
      }
      return 1;
    }
    // On frame 2 the owner has had its turn. Clearing A keeps this branch from running again,
    // which matters for codes without a wait, where the counter goes back to 0. Jumping to delay
    // skips the rest of the wait, and the flash starts in this same call.
    e.A = -1;
    queue.SetFrame(delay);
    frame = delay;
  }
  if (frame < delay) return 1;
  if (frame == delay) {
    if (e.E > kStoneSizeFloor) {
      StartEffect(game, effect_kind::kExplosion, e.X, e.Y);
      game.PlaySE(se::kMagicStoneExplosion);
    } else if (e.E == 1) {
      StartEffect(game, effect_kind::kBigExplosion, e.X, e.Y);
      game.PlaySE(se::kLargeExplosion);
    } else {
      StartEffect(game, effect_kind::kExplosion, e.X, e.Y);
      game.PlaySE(se::kExplosion);
    }
    return 1;
  }
  if (frame == delay + 1) ApplyBlast(game, e);
  return 0;
}

void InstallTrapHandlers(CActionQueue& queue) {
  queue.SetHandler(kBearTrap, &RunBearTrap);
  queue.SetHandler(kPitfall, &RunPitfall);
  // Relies on the kinds from kHallucinationGas to kIcicle being consecutive; a foreign kind
  // numbered between them would get this handler too and fall to the default cases.
  for (int kind = kHallucinationGas; kind <= kIcicle; ++kind)
    queue.SetHandler(kind, &RunTrapCellEffect);
  queue.SetHandler(kSummonTrap, &RunSummonTrap);
  queue.SetHandler(kExplosion, &RunExplosion);
}
