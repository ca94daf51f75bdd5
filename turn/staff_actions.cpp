/*
 * Carries a waved staff from spending its charge to working its magic, and also runs thunder
 * bolts, an action that does nothing and the use of one magic stone on another. RunWaveStaff is
 * called once per frame of its queue entry: returning 1 goes on to the next frame and 0 ends the
 * entry. WaveStaffFire stores the flight in that entry (end cell in X and Y, packed start cell in
 * E, direction in values), and a bounce or reflection overwrites it, so ApplyStaffEffect works
 * with the last leg. Knockbacks, flames and thunder bolts are pushed to the consequence queue
 * instead of being carried out on the spot. InstallStaffHandlers ties the action kinds to their
 * handlers and has to run before such entries are processed.
 */
#include "turn/staff_actions.h"

#include <cstdlib>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/sound_ids.h"
#include "game/monster_families.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/floor_choice.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"
#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/item_use_checks.h"
#include "turn/monster_spawning.h"
#include "turn/movement_actions.h"
#include "turn/run_events.h"
#include "turn/throwing.h"
#include "turn/turn_ids.h"

using namespace staff;

namespace {

// When the player belongs to this family, WaveStaffFire lets magic power pay for a wave of an
// empty staff.
constexpr int kStaffUserFamily = monster_family::kZid;
// Serves as "no limit": it is far longer than a flight across the floor, so the obstacles on the
// way decide where it ends.
constexpr int kMaxFlight = 0xFFFF;

// Terrain codes 0 to 2 block bolts. Of these, only code 2 can be opened by DigTunnel.
bool IsWall(SGameResource& game, int x, int y) { return TerrainAt(game, x, y) <= 2; }

// Does not check the grid, so a caller must test the result or rely on walls to stop its loop. Odd
// directions are diagonals, and (direction + 4) & 7 is the opposite one: 7 becomes 11 & 7 = 3.
SPoint StepFrom(SPoint p, int direction) {
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  return {p.x + dx, p.y + dy};
}

// Reverses Pack: the low 16 bits hold x and the high 16 bits y. Cell (3, 2) packs to 2 * 65536 + 3
// = 131075 and comes back as 3 and 2. Both coordinates must be non-negative, because a negative x
// would borrow from the y half.
int Unpack(int packed, bool y) { return y ? (packed >> 16) & 0xFFFF : packed & 0xFFFF; }
int Pack(int x, int y) { return y * 65536 + x; }

// A magic bolt flying from one cell to another (first effect list).
void StartBoltEffect(SGameResource& game, SPoint from, SPoint to) {
  SEffectObject effect;
  effects::StartMagicBolt(effect, game, from.x, from.y, to.x, to.y, 0);
  // At least one frame, so that even the shortest flight is a valid effect.
  if (effect.frameCount < 1) effect.frameCount = 1;
  game.effectList1.push_back(effect);
}

// Needed after walls or water change or characters swap places: what the heroine can see from her
// cell may be different, and the drawn view is stale.
void UpdateView(SGameResource& game) {
  const SCharacter& heroine = ActionCharacter(game, kHeroine);
  MapOf(game).UpdateExplored(heroine.x, heroine.y);
  game.map->InvalidateView();
}

// ------------------------------------------------------------------ shared item-use steps

// The item falls onto a free cell at or around (x, y).
void FallAt(SGameResource& game, uint16_t item, int x, int y) {
  // This only queues the fall, so the final cell is settled when the entry runs and not here.
  ConsequenceQueueOf(game).Push(ItemFallEntry(item, x, y));
}

// The living roster character on the cell; -1 none.
int LivingSlotAt(SGameResource& game, int x, int y) {
  return CharactersOf(game).FindLivingSlotAt(x, y);
}

// The heroine needs a test of her own because ResolveStaffTarget looks for her only after the
// roster search has given -1.
bool IsHeroineCell(SGameResource& game, int x, int y) {
  const SCharacter& heroine = ActionCharacter(game, kHeroine);
  return heroine.x == x && heroine.y == y;
}

}  // namespace

// ------------------------------------------------------------------ the path rule

bool DigTunnel(SGameResource& game, int x, int y, int direction) {
  // Opens terrain 2 cell by cell along the direction, starting with (x, y) itself. The tunnel ends
  // at other terrain, at the grid's edge, where DigWall refuses, or at a character inside the
  // rock. The result is true only in that last case, which tells RunWaveStaff to go on with the
  // bolt instead of ending the wave.
  const bool diagonal = (direction & 1) != 0;
  bool reached = false;
  SPoint p{x, y};
  // The grid test must come first, since the step at the end of the loop may leave the map.
  while (CMapControl::IsInGrid(p.x, p.y) && TerrainAt(game, p.x, p.y) == 2) {
    // DigWall gives 0 when the cell was dug; anything else ends the tunnel here.
    if (MapOf(game).DigWall(p.x, p.y) != 0) break;
    if (game.characters->FindCharacterAt(p.x, p.y) != -1) {
      reached = true;
      break;
    }
    // A diagonal wave opens a single cell, while a straight one keeps boring.
    if (diagonal) break;
    p = StepFrom(p, direction);
  }
  game.map->InvalidateView();
  return reached;
}

// Drains the cells strictly between the two ends, moving each coordinate at most one towards the
// goal per step. From (2, 2) to (5, 5) it treats (3, 3) and (4, 4). Equal or adjacent ends leave
// nothing to drain. The result is true when a character stands on the way; the cells beyond that
// character stay as they were.
bool DrainLine(SGameResource& game, int x1, int y1, int x2, int y2) {
  bool reached = false;
  int x = x1, y = y1;
  for (;;) {
    x += x2 > x ? 1 : x2 < x ? -1 : 0;
    y += y2 > y ? 1 : y2 < y ? -1 : 0;
    // Checked before the cell is touched, so the end cell keeps its terrain and no cell outside
    // the grid is read.
    if ((x == x2 && y == y2) || !CMapControl::IsInGrid(x, y)) break;
    SMapCell& cell = game.map->GetCell(x, y);
    // Codes 13 to 17 map onto 7 to 11 (13 becomes 7, 17 becomes 11). The results lie outside the
    // tested range, so draining the same line again in a later frame does not lower them twice.
    if (cell.terrain >= 13 && cell.terrain <= 17)
      cell.terrain = static_cast<uint8_t>(cell.terrain - 6);
    else if (cell.terrain == 4)
      MapOf(game).DrainCell(x, y);
    // Tested after the draining, so the character's own cell is drained too.
    if (game.characters->FindCharacterAt(x, y) != -1) {
      reached = true;
      break;
    }
  }
  game.map->InvalidateView();
  return reached;
}

// ------------------------------------------------------------------ the staff's effect

namespace {

// The power belongs to the kind and not to a single staff, which lets RunBolt ask for it with no
// item at hand.
int32_t StaffPower(SGameResource& game, uint16_t kind) {
  return static_cast<int32_t>(ItemsOf(game).GetItemDef(kind).power);
}

// A trap or (outside the storage run) the stairs on the cell slide along the direction,
// at most `limit` cells, while the next cell is free of characters and takes the object;
// false when the cell holds neither.
bool SlideFloorObject(SGameResource& game, int x, int y, int direction, int limit) {
  const uint8_t object = game.map->GetCell(x, y).object;
  const bool slides = object == IMapControl::kObjectTrap ||
                      (object == IMapControl::kObjectStairs && !game.IsStorageRun());
  if (!CMapControl::IsInGrid(x, y) || !slides) return false;
  SPoint at{x, y};
  // The object moves one real cell at a time, so it stops right before the first obstacle. With a
  // limit of 10 and a character four cells away, it moves three.
  for (int moved = 0; moved < limit; ++moved) {
    const SPoint next = StepFrom(at, direction);
    if (!CMapControl::IsInGrid(next.x, next.y) || game.characters->FindCharacterAt(next.x, next.y) != -1 ||
        !MapOf(game).CanPlaceObject(next.x, next.y, object))
      break;
    SMapCell& from = game.map->GetCell(at.x, at.y);
    SMapCell& to = game.map->GetCell(next.x, next.y);
    // Everything that describes the object has to be copied before the old cell is cleared.
    // Sliding also makes it known, even if it was a hidden trap.
    to.object = from.object;
    to.objectValue = from.objectValue;
    to.objectCounter = from.objectCounter;
    to.playerTrap = from.playerTrap;
    to.objectKnown = 1;
    to.objectChanged = 1;
    ClearCellObject(from);
    // The object may be the stairs, so a remembered position for them would now be wrong.
    MapOf(game).ForgetStairs();
    at = next;
  }
  game.map->InvalidateView();
  // Also true when the object was blocked at once: the bolt did meet something, even though it did
  // not budge.
  return true;
}

// The pull staff works on whatever the bolt met; 1 when nothing moved.
int PullTowardUser(SGameResource& game, int target, int x, int y, int direction, int user) {
  // Traces back from the hit cell to whatever stops the flight and uses the gap as the pull
  // distance. Depending on what was hit, the target comes to the user, the user is drawn to an
  // immovable target or a wall, or a floor item or object slides back.
  const int back = (direction + 4) & 7;
  int range = kMaxFlight;
  const SPoint end = TraceFlightPath(game, range, x, y, back, false, false);
  // One less than the distance, so the pulled one stops beside the obstacle and not on it. From
  // (8, 3) back to (3, 3) the distance is 5, n is 4 and the landing cell is (4, 3). Neighbours
  // give 0 and nothing moves.
  const int n = GetChebyshevDistance(x, y, end.x, end.y) - 1;
  if (n <= 0) return 0;
  CActionQueue& queue = ConsequenceQueueOf(game);
  if (target != -1) {
    // Something that cannot be moved draws the user towards it instead. A negative user means
    // there is nobody to draw.
    if (ActionCharacter(game, target).IsImmovable(game, false)) {
      if (user >= 0) queue.PushKnockback(user, direction, n, -1, 0);
    } else {
      queue.PushKnockback(target, back, n, user, 0);
    }
    return 0;
  }
  if (IsWall(game, x, y)) {
    if (user >= 0) queue.PushKnockback(user, direction, n, -1, 0);
    return 0;
  }
  // A floor item the bolt met flies on from its cell, as a throw from the floor.
  if (PushThrowFromFloor(ConsequenceQueueOf(game), game, x, y, back, n, user) == 0) return 0;
  if (SlideFloorObject(game, x, y, back, kMaxFlight)) return 0;
  return 1;
}

// A monster turns into an ice pillar: it leaves the floor and an object (kind 8, 3 HP,
// no type) takes its cell.
void FreezeIntoPillar(SGameResource& game, int slot) {
  CCharacterControl& roster = CharactersOf(game);
  // The cell is read before the removal, because afterwards the slot can no longer be relied on
  // for it.
  const int x = roster.GetSlot(slot).x;
  const int y = roster.GetSlot(slot).y;
  roster.RemoveCharacter(slot, game);
  // The pillar takes the first slot whose kind is 0, not necessarily the monster's old one. If no
  // slot is free, the monster is gone and no pillar appears.
  for (int free = CCharacterControl::kFirstMonsterSlot; free < roster.GetCapacity(); ++free) {
    SMonster& pillar = roster.GetSlot(free);
    if (pillar.kind != 0) continue;
    pillar.Reset();
    pillar.kind = characters::kKindObject;
    pillar.sizeClass = 0;
    pillar.heldItem = -1;
    pillar.hp = 3;
    pillar.x = x;
    pillar.y = y;
    // Registered last, once its kind, size and cell are filled in.
    roster.RegisterSlot(free);
    return;
  }
}

void StaffSparkle(SGameResource& game, int x, int y) {
  SEffectObject effect;
  effect.effectKind = effect_kind::kSparkle;
  effect.x = x;
  effect.y = y;
  effect.effectValue = 1;
  effect.frameCount = 32;
  runevents::AddEffectNearPlayer(game, effect, -1);
}

// The resolved target of a staff bolt: a slot, kHeroine, -1 for no one, or kResisted when
// magic does not work on the one hit (the message is given).
constexpr int kResisted = -2;

// Searches the roster first and the heroine's cell second. Besides finding the target it has side
// effects: it wakes a roster character that the magic takes hold of, notes the user as an attacker
// of the heroine, and gives the message on resistance.
int ResolveStaffTarget(SGameResource& game, int x, int y, int user) {
  int target = LivingSlotAt(game, x, y);
  if (target == -1 && IsHeroineCell(game, x, y)) {
    // One copy of the guard is enough to cancel the magic here. With two or more, Reflects has
    // already sent a waved bolt back once before it gets this far.
    if (game.CountShieldAbility(ability::kMagicGuard) > 0) {
      game.messages.AddMessage(SJ("しかし　魔法は効かなかった。"), -1, kNormalDelay, true);
      return kResisted;
    }
    target = kHeroine;
    game.AddPlayerAttacker(static_cast<uint16_t>(user));
  }
  if (target != -1 && target != kHeroine) {
    SCharacter& character = ActionCharacter(game, target);
    // Tested before the magic proof, so a character with both abilities counts as an empty cell
    // and no resistance message appears.
    if (character.CountAbilityUnsealed(ability::kPassThrough) > 0) {
      target = -1;
    } else if (character.CountAbilityUnsealed(ability::kMagicProof) > 0) {
      game.messages.AddMessage(SJ("しかし　魔法は効かなかった。"), -1, kNormalDelay, true);
      return kResisted;
    } else {
      character.sleepDepth = 0;
    }
  }
  return target;
}

// The swap staff: the user and the target change places.
int SwapWithUser(SGameResource& game, int target, SCharacter& character, int user) {
  SCharacter& userCharacter = ActionCharacter(game, user);
  // If either of the two cannot be moved, neither is, so they cannot end up sharing a cell.
  if (userCharacter.IsImmovable(game, false) || character.IsImmovable(game, false)) return 0;
  // The first MoveTo overwrites the user's position, so it is saved for the second.
  const int userX = userCharacter.x, userY = userCharacter.y;
  userCharacter.MoveTo(character.x, character.y);
  character.MoveTo(userX, userY);
  EnqueuePlacement(game, user, (userCharacter.GetDirection() + 4) & 7, false, false);
  EnqueuePlacement(game, target, (character.GetDirection() + 4) & 7, false, false);
  // Traps go off only after both have moved and their placements are queued, so each trap finds
  // its victim on the new cell.
  game.TriggerTrapUnder(user, false);
  game.TriggerTrapUnder(target, false);
  UpdateView(game);
  return 0;
}

// The fire staff: a diamond of flame round the cell hit (the cell before it on a miss).
void BurnDiamond(SGameResource& game, int x, int y, int direction, int target, int user) {
  SPoint centre{x, y};
  // On a miss the bolt may have ended in a wall, so the fire is centred one step back along its
  // path.
  if (target == -1) centre = StepFrom(centre, (direction + 4) & 7);
  // These are the 13 cells with |dx| + |dy| of at most 2, listed so that the centre burns last.
  static constexpr SPoint kDiamond[13] = {{2, 0},  {-2, 0}, {0, 2},   {0, -2}, {1, -1},
                                          {-1, 1}, {1, 1},  {-1, -1}, {1, 0},  {-1, 0},
                                          {0, 1},  {0, -1}, {0, 0}};
  // The flames use the floor's fire pillar damage and not the staff's own power.
  for (const SPoint& offset : kDiamond)
    runevents::PushBurnCell(ConsequenceQueueOf(game), centre.x + offset.x, centre.y + offset.y,
                            user, game.dungeonData.floor.firePillarBaseDamage);
}

// The thunder staff: bolts along the line from the cell before the one hit.
void StrikeThunderLine(SGameResource& game, int x, int y, int direction, int user) {
  // Starts one cell early because RunBolt strikes the cell after the one it is given: with the hit
  // at (5, 3) and the bolt flying towards higher x, the entry for (4, 3) strikes (5, 3). A staff
  // waved in the normal way does not come here, as WaveStaffFire queues its own bolts.
  SPoint cell = StepFrom({x, y}, (direction + 4) & 7);
  while (TerrainAt(game, cell.x, cell.y) > 2) {
    PushBolt(ConsequenceQueueOf(game), cell.x, cell.y, direction, user);
    cell = StepFrom(cell, direction);
  }
}

// The growth staff: a monster ranks up, anyone else gains experience.
void RaiseRankOrExperience(SGameResource& game, int target, SCharacter& character) {
  if (character.GetKind() == characters::kKindMonster) {
    game.ChangeMonsterRank(target, 1);
  } else {
    // The gain grows with depth: 10 per floor, so 70 on floor 7. It is added to the pending
    // experience and not to the total.
    character.SetPendingExp(character.GetPendingExp() + 10 * game.floor);
  }
  StaffSparkle(game, character.x, character.y);
}

// The level-down staff: one level down, for a monster all the way.
void LowerLevel(SGameResource& game, int target, SCharacter& character) {
  if (target == kHeroine)
    game.ChangePlayerLevel(-1);
  else if (character.GetKind() == characters::kKindAlly)
    game.ChangeCharacterLevel(character, -1);
  else
    game.ChangeMonsterLevel(target, -65535);
}

// The monster staff: the party becomes a floor monster; an ordinary monster leaves a heart.
void ApplyMonsterStaff(SGameResource& game, int target, SCharacter& character) {
  const int targetKind = character.GetKind();
  if (target == kHeroine || targetKind == characters::kKindAlly) {
    // A negative type means the floor had no monster to offer, and the target keeps its shape.
    const int type = DrawFloorMonsterType(game);
    if (type < 0)
      game.messages.AddMessage(SJ("しかし 変化しなかった。"), -1, kNormalDelay, true);
    else
      TransformCharacter(game, target, static_cast<uint16_t>(type), 1.0);
  } else if (targetKind == characters::kKindMonster &&
             character.monsterType >= SFloorChoice::kFirstOrdinaryMonster &&
             character.monsterType != kNoId) {
    // An ordinary monster leaves a heart of its kind.
    const uint16_t heart = ItemsOf(game).CreateHeart(game, character.monsterType);
    // Without an item number for the heart nothing falls, but the change effect still plays.
    if (heart != kNoId) FallAt(game, heart, character.x, character.y);
    game.AddEffect(character.x, character.y, burst::kChange);
  }
}

// The freeze staff: the party freezes, a monster becomes an ice pillar.
void FreezeTarget(SGameResource& game, int target, SCharacter& character) {
  if (target == kHeroine || character.GetKind() == characters::kKindAlly) {
    InflictFreeze(game, target, 1.0);
  } else {
    FreezeIntoPillar(game, target);
  }
  game.PlaySE(se::kCold);
}

// The staff of ruin: half the maximum HP off the party, a monster defeated outright; one that
// heals from harm is healed in full instead.
void HalveOrDefeat(SGameResource& game, int target, SCharacter& character, int user) {
  // The order of the tests matters. The heroine is halved before the healing ability is looked at,
  // while an ally with that ability is healed and not halved. A maximum of 75 HP gives 37 before
  // CalcDirectDamage adjusts it.
  if (target == kHeroine) {
    const int damage = game.CalcDirectDamage(character.GetMaxHP(game) / 2, false, character);
    game.ApplyDamage(target, damage, user, death_cause::kMonster, false, false, false);
  } else if (character.CountAbilityUnsealed(ability::kHealingHurts) > 0) {
    character.SetHP(character.GetMaxHP(game), game);
  } else if (character.GetKind() == characters::kKindAlly) {
    const int damage = game.CalcDirectDamage(character.GetMaxHP(game) / 2, false, character);
    game.ApplyDamage(target, damage, user, death_cause::kMonster, false, false, false);
  } else {
    // HP is set directly, without a damage calculation, so nothing can reduce the blow.
    character.SetHP(0, game);
    game.DefeatCharacter(target, user, false, false);
  }
}

}  // namespace

// Finds who is on (x, y) and then acts by the staff's kind. It gives 1 only when the bolt met no
// one and the staff found nothing else to work on; a resisted bolt gives 0. RunWaveStaff ignores
// the result. A negative user stands for nobody, which the swap and pull staves check.
int ApplyStaffEffect(SGameResource& game, uint16_t item, int x, int y, int direction, int user) {
  const uint16_t kind = game.items->GetKind(item);
  const int target = ResolveStaffTarget(game, x, y, user);
  if (target == kResisted) return 0;
  // With no one hit, just three kinds can still act: pull, knock and fire. Pull and knock return
  // from here, and fire goes on to the main switch with target -1.
  if (target == -1) {
    switch (kind) {
      case item_kind::kPullStaff: return PullTowardUser(game, -1, x, y, direction, user);
      case item_kind::kKnockStaff:
        // A floor item has precedence; a trap or the stairs slide only when there was no item to
        // send flying.
        if (PushThrowFromFloor(ConsequenceQueueOf(game), game, x, y, direction, 10, user) == 0) return 0;
        return SlideFloorObject(game, x, y, direction, 10) ? 0 : 1;
      case item_kind::kFireStaff: break;
      default: return 1;
    }
  }
  // c is null only for the fire staff on a miss, and BurnDiamond does not use it. The cases below
  // dereference c without a test, so another kind that leaves the switch above by break would need
  // its own null check.
  SCharacter* c = target != -1 ? &ActionCharacter(game, target) : nullptr;
  const int targetKind = c != nullptr ? c->GetKind() : 0;
  const bool objectOrBox =
      targetKind == characters::kKindObject || targetKind == characters::kKindBox;
  switch (kind) {
    case item_kind::kSwapStaff:
      // A box stays where it is, but an object such as an ice pillar can be swapped.
      if (user < 0 || targetKind == characters::kKindBox) return 0;
      return SwapWithUser(game, target, *c, user);
    case item_kind::kPullStaff: return PullTowardUser(game, target, x, y, direction, user);
    case item_kind::kKnockStaff:
      ConsequenceQueueOf(game).PushKnockback(target, direction, 10, user, 5);
      return 0;
    case item_kind::kHealStaff: game.RecoverHp(target, StaffPower(game, kind), user, false); return 0;
    case item_kind::kParalysisStaff:
      if (InflictParalysis(game, target, 1.0)) game.PlaySE(se::kParalysis);
      return 0;
    case item_kind::kSealStaff: InflictSeal(game, target, 1.0); return 0;
    // Their work on walls and water is done in RunWaveStaff. Against a character both simply deal
    // their power as damage.
    case item_kind::kDigStaff:
    case item_kind::kDrainStaff: {
      const int damage = game.CalcDirectDamage(StaffPower(game, kind), false, *c);
      game.ApplyDamage(target, damage, user, death_cause::kMonster, false, false, false);
      return 0;
    }
    case item_kind::kFireStaff: BurnDiamond(game, x, y, direction, target, user); return 0;
    case item_kind::kRecklessnessStaff: GrantRecklessness(game, target, 1.0); return 0;
    case item_kind::kAngerStaff: GrantAnger(game, target, 1.0); return 0;
    case item_kind::kThunderStaff: StrikeThunderLine(game, x, y, direction, user); return 0;
    case item_kind::kSlowStaff: InflictSlowDown(game, target, 1.0); return 0;
    case item_kind::kSpeedStaff: GrantSpeedUp(game, target, 1.0); return 0;
    case item_kind::kSleepStaff: InflictSleep(game, target, 1.0); return 0;
    case item_kind::kGrowthStaff:
      if (!objectOrBox) RaiseRankOrExperience(game, target, *c);
      return 0;
    case item_kind::kLevelDownStaff:
      if (!objectOrBox) LowerLevel(game, target, *c);
      return 0;
    case item_kind::kInvisibilityStaff: GrantInvisibility(game, target, 1.0); return 0;
    case item_kind::kChangeStaff: MorphCharacter(game, target, StaffPower(game, kind)); return 0;
    case item_kind::kMonsterStaff: ApplyMonsterStaff(game, target, *c); return 0;
    case item_kind::kFreezeStaff:
      // A target standing on terrain 3 is not frozen, nor are objects and boxes.
      if (game.map->GetCell(x, y).terrain != 3 && !objectOrBox) FreezeTarget(game, target, *c);
      return 0;
    case item_kind::kSubstituteStaff: InflictSubstitute(game, target, 1.0); return 0;
    case item_kind::kRuinStaff:
      if (!objectOrBox) HalveOrDefeat(game, target, *c, user);
      return 0;
    case item_kind::kFrenzyStaff:
      GrantAnger(game, target, 1.0);
      GrantSpeedUp(game, target, 1.0);
      return 0;
    default: return 0;  // the copy staff and unknown kinds do nothing here
  }
}

// ------------------------------------------------------------------ enqueuers

int PushBolt(CActionQueue& queue, int x, int y, int direction, int user) {
  // X and Y name the cell before the one to be struck; RunBolt takes the step itself.
  SActionEntry entry;
  entry.kind = kBolt;
  entry.X = x;
  entry.Y = y;
  entry.E = direction;
  entry.A = user;
  queue.Push(entry);
  return 0;
}

// The position and value travel with the entry, but RunNothing reads none of them.
int PushNothing(CActionQueue& queue, int x, int y, int value) {
  SActionEntry entry;
  entry.kind = kNothing;
  entry.X = x;
  entry.Y = y;
  entry.A = value;
  queue.Push(entry);
  return 0;
}

// ------------------------------------------------------------------ waving (24)

namespace {

// Step 1 of a wave: the charge, then the bolt (or the staff's own way of acting).
int WaveStaffFire(CActionQueue& queue, SGameResource& game) {
  // Gives 1 when a flight or thunder is under way and 0 when the wave is over. Each path that
  // gives 0 has to dispose of the staff itself, since the last frame of RunWaveStaff is then not
  // reached.
  SActionEntry& e = queue.Current();
  CItemControl& items = ItemsOf(game);
  const uint16_t item = static_cast<uint16_t>(e.A);
  SItem& staffItem = items.GetItem(item);
  SCharacter& user = ActionCharacter(game, e.B);
  const int direction = user.GetDirection();
  user.StartMotion(characters::kMotionWave);
  game.PlaySE(se::kStaffWaved);
  // An empty staff can be strengthened by one for magic power, at (rank + 2) * 5: rank 3 costs 25.
  // The power must exceed the cost, so at least 1 point is left. The next test then reads the
  // value again.
  if (staffItem.value <= 0 && game.GetPlayer().GetFamily(false) == kStaffUserFamily) {
    const int cost = (items.GetRank(game, staffItem, false) + 2) * 5;
    if (game.GetMagicPower() > cost) {
      game.AddMagicPower(-cost, false);
      staffItem.Strengthen(1, game.rand, items.GetItemDef(staffItem.kind));
    }
  }
  if (staffItem.value <= 0) {
    game.messages.AddMessage(SJ("しかし　何も起こらなかった。"), -1, kNormalDelay, true);
    itemuse::DisposeUsedItem(game, item);
    return 0;
  }
  game.PlaySE(se::kStaffCharge);
  staffItem.AddValue(-1, items.GetItemDef(staffItem.kind));
  // This counter goes down together with the charge, so the two must be changed in step.
  staffItem.extraA = static_cast<int8_t>(staffItem.extraA - 1);
  const uint16_t kind = staffItem.kind;

  if (kind == item_kind::kThunderStaff) {
    // One bolt per open cell ahead; the farthest is queued first so the nearest strikes
    // first.
    std::vector<SPoint> cells;
    // Begins with the user's own cell, because a bolt strikes one step further on; the user is not
    // hit. With the user at (3, 3) and a wall at (6, 3), the origins are x = 3, 4 and 5, and the
    // last bolt ends in the wall.
    for (SPoint p{user.x, user.y}; TerrainAt(game, p.x, p.y) > 2; p = StepFrom(p, direction))
      cells.push_back(p);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
      PushBolt(ConsequenceQueueOf(game), it->x, it->y, direction, e.B);
    // The queue moves on from 4, so the next step is the disposal. The frames for bouncing,
    // reflecting and applying the effect are skipped.
    queue.SetFrame(4);
    return 1;
  }

  if (kind == item_kind::kCopyStaff) {
    // The copy staff needs an unsealed potion under the user. Without one it flies as an ordinary
    // bolt, for which ApplyStaffEffect has no effect.
    const SMapCell& under = game.map->GetCell(user.x, user.y);
    if (under.object == IMapControl::kObjectItem &&
        items.GetCategory(under.objectValue) == item_category::kPotion &&
        !items.IsSealed(under.objectValue)) {
      const uint16_t potion = under.objectValue;
      const uint16_t copy = items.CreateItem(game, items.GetKind(potion));
      // The copy starts without a seal whatever flags a new item gets, while the original potion
      // is sealed below as the price.
      if (copy != kNoId)
        items.SetFlags(copy, items.GetFlags(copy) & static_cast<uint16_t>(~item_flag::kSealMask));
      std::vector<SPoint> cells;
      SPoint p = StepFrom({user.x, user.y}, direction);
      // This bolt does not stop at characters: it runs to the wall and notes each one that magic
      // can touch. After the loop p is the wall cell, which is where the drawn bolt ends.
      for (; TerrainAt(game, p.x, p.y) > 2; p = StepFrom(p, direction)) {
        const int who = game.characters->FindCharacterAt(p.x, p.y);
        if (who == -1) continue;
        const SCharacter& c = ActionCharacter(game, who);
        if (c.CountAbilityUnsealed(ability::kMagicProof) > 0 ||
            c.CountAbilityUnsealed(ability::kPassThrough) > 0)
          continue;
        cells.push_back(p);
      }
      StartBoltEffect(game, {user.x, user.y}, p);
      // One copied item serves all the hits, with a separate entry for each cell.
      for (const SPoint& cell : cells) PushItemBolt(TurnQueueOf(game), copy, cell.x, cell.y, e.B, direction);
      items.GetItem(potion).Seal();
      itemuse::DisposeUsedItem(game, item);
      return 0;
    }
  }

  int range = kMaxFlight;
  // These two staves can move things lying on the floor, so their flight has to end there; the
  // others pass over them.
  const bool stopAtObjects = kind == item_kind::kPullStaff || kind == item_kind::kKnockStaff;
  const SPoint end = TraceFlightPath(game, range, user.x, user.y, direction, stopAtObjects, false);
  // Frames 2 to 4 read the leg from these fields, so Retrace must write the same ones.
  e.X = end.x;
  e.Y = end.y;
  e.E = Pack(user.x, user.y);
  e.values.assign(1, direction);
  StartBoltEffect(game, StepFrom({user.x, user.y}, direction), end);
  return 1;
}

// The new direction of a diagonal bolt bouncing off the wall it hit; -1 no bounce.
int BounceDirection(SGameResource& game, int x, int y, int direction) {
  // Looks at two neighbours of the wall cell to learn which way the wall runs. In direction 1, a
  // wall at (x + 1, y) turns the bolt to 3 and one at (x, y - 1) turns it to 7. If both or neither
  // are walls, as in a corner or at a lone block, there is no bounce; straight flights do not
  // bounce either.
  SPoint first, second;
  int whenFirst = 0, whenSecond = 0;
  switch (direction & 7) {
    case 1: first = {x + 1, y}; second = {x, y - 1}; whenFirst = 3; whenSecond = 7; break;
    case 3: first = {x + 1, y}; second = {x, y + 1}; whenFirst = 1; whenSecond = 5; break;
    case 5: first = {x - 1, y}; second = {x, y + 1}; whenFirst = 7; whenSecond = 3; break;
    case 7: first = {x - 1, y}; second = {x, y - 1}; whenFirst = 5; whenSecond = 1; break;
    default: return -1;
  }
  const bool a = IsWall(game, first.x, first.y);
  const bool b = IsWall(game, second.x, second.y);
  if (a == b) return -1;
  return a ? whenFirst : whenSecond;
}

// Starts a new leg at the old end cell and overwrites the entry, so the previous leg is lost. A
// caller that still needs it, such as the draining, must use it first.
void Retrace(SGameResource& game, SActionEntry& e, int direction, bool stopAtObjects) {
  int range = kMaxFlight;
  const SPoint from{e.X, e.Y};
  const SPoint end = TraceFlightPath(game, range, from.x, from.y, direction, stopAtObjects, false);
  StartBoltEffect(game, from, end);
  e.E = Pack(from.x, from.y);
  e.X = end.x;
  e.Y = end.y;
  e.values.assign(1, direction);
}

// Objects reflect regardless of abilities, which includes the pillars made by FreezeIntoPillar.
// The heroine needs two copies of the guard, since one only cancels the magic.
bool Reflects(SGameResource& game, int who) {
  const SCharacter& c = ActionCharacter(game, who);
  if (c.GetKind() == characters::kKindObject) return true;
  if (who == kHeroine) return game.CountShieldAbility(ability::kMagicGuard) >= 2;
  return c.CountAbilityUnsealed(ability::kReflectsMagic) > 0;
}

}  // namespace

// Frame 0 announces the wave, 1 spends the charge and fires, 2 digs, drains or bounces, 3
// reflects, 4 applies the effect and 5 disposes of the staff. As each frame runs once, a bolt
// bounces at most once and is reflected at most once.
int RunWaveStaff(CActionQueue& queue, SGameResource& game) {
  SActionEntry& e = queue.Current();
  const uint16_t item = static_cast<uint16_t>(e.A);
  const uint16_t kind = game.items->GetKind(item);
  // There is no direction until frame 1 has stored one, hence the 0.
  const int direction = e.values.empty() ? 0 : e.values.front();
  const bool stopAtObjects = kind == item_kind::kPullStaff || kind == item_kind::kKnockStaff;
  switch (queue.GetFrame()) {
    case 0:
      // Only the heroine is refused for a sealed staff and gets the message. A refusal ends the
      // wave before a charge is spent, so nothing is disposed of.
      if (ActionCharacter(game, e.B).GetKind() == characters::kKindHeroine) {
        if (itemuse::RefuseSealedItem(game, item, "")) return 0;
        game.messages.AddMessage(ItemsOf(game).GetMessageName(game, item) + SJ("を振った。"), -1, 0,
                                  true);
      }
      return 1;
    case 1: return WaveStaffFire(queue, game);
    case 2: {
      if (kind == item_kind::kDrainStaff) {
        const bool reached = DrainLine(game, Unpack(e.E, false), Unpack(e.E, true), e.X, e.Y);
        UpdateView(game);
        if (reached) {
          game.PlaySE(se::kWallDug);
          return 1;
        }
      }
      if (kind == item_kind::kDigStaff && TerrainAt(game, e.X, e.Y) == 2) {
        game.PlaySE(se::kWallDug);
        const bool reached = DigTunnel(game, e.X, e.Y, direction);
        // Digging may have opened new sight lines, so the view is refreshed even when the wave
        // ends here.
        UpdateView(game);
        if (reached) return 1;
        itemuse::DisposeUsedItem(game, item);
        return 0;
      }
      // A wall does not turn back the pull staff, which draws the user to it, or the fire staff,
      // which burns in front of it.
      if (kind == item_kind::kPullStaff || kind == item_kind::kFireStaff || !IsWall(game, e.X, e.Y)) return 1;
      const int bounced = BounceDirection(game, e.X, e.Y, direction);
      if (bounced != -1) Retrace(game, e, bounced, stopAtObjects);
      return 1;
    }
    case 3: {
      // Drains the leg made by a bounce. It must come before the reflection, which overwrites the
      // stored leg.
      if (kind == item_kind::kDrainStaff) DrainLine(game, Unpack(e.E, false), Unpack(e.E, true), e.X, e.Y);
      if (IsWall(game, e.X, e.Y)) return 1;
      const int who = game.characters->FindCharacterAt(e.X, e.Y);
      if (who == -1 || !Reflects(game, who)) return 1;
      Retrace(game, e, (direction + 4) & 7, stopAtObjects);
      // The one who reflected the bolt becomes its user, so damage is credited to them and a swap
      // or pull works between them and whoever is hit next.
      e.B = who;
      game.PlaySE(se::kSentBack);
      return 1;
    }
    case 4:
      // After a reflection this drains the way back; otherwise it repeats the same line, which
      // changes nothing in the cells already lowered.
      if (kind == item_kind::kDrainStaff) DrainLine(game, Unpack(e.E, false), Unpack(e.E, true), e.X, e.Y);
      ApplyStaffEffect(game, item, e.X, e.Y, direction, e.B);
      return 1;
    default:
      itemuse::DisposeUsedItem(game, item);
      return 0;
  }
}

// ------------------------------------------------------------------ thunder bolts (48)

int RunBolt(CActionQueue& queue, SGameResource& game) {
  SActionEntry& e = queue.Current();
  // The strike happens in frame 0, and the next call just ends the entry.
  if (queue.GetFrame() > 0) return 0;
  const SPoint p = StepFrom({e.X, e.Y}, e.E);
  e.X = p.x;
  e.Y = p.y;
  if (IsWall(game, p.x, p.y)) return 1;
  SEffectObject effect;
  effects::Start(effect, game, effect_kind::kThunder, p.x, p.y);
  const int who = LivingSlotAt(game, p.x, p.y);
  if (who >= 0) {
    SCharacter& c = ActionCharacter(game, who);
    // Allies and those floating on water are spared the damage, though the lightning is still
    // shown on their cell.
    if (c.GetKind() != characters::kKindAlly && !c.IsFloatingOnWater(game)) {
      const int damage = game.CalcThunderDamage(StaffPower(game, item_kind::kThunderStaff), false, c);
      game.ApplyDamage(who, damage, e.A, death_cause::kMonster, false, false, false);
    }
  }
  runevents::AddEffectNearPlayerB(game, effect, 19);
  return 1;
}

int RunNothing(CActionQueue&, SGameResource&) { return 0; }

// ------------------------------------------------------------------ magic stones (26)

int RunUseMagicStone(CActionQueue& queue, SGameResource& game) {
  // A is the stone being used up and B the stone it is used on. Frame 0 checks, announces and
  // shows the sparkle, and the next frame does the composing, so the message comes before the
  // result.
  const SActionEntry& e = queue.Current();
  // With no target chosen the action ends before anything is spent.
  if (e.B == kNoId || e.B < 0) return 0;
  const uint16_t stone = static_cast<uint16_t>(e.A);
  const uint16_t target = static_cast<uint16_t>(e.B);
  if (queue.GetFrame() == 0) {
    if (itemuse::RefuseSealedItem(game, stone, "")) return 0;
    // A stone cannot be composed into itself, but the attempt still goes through the disposal of a
    // used item.
    if (stone == target) {
      game.messages.AddMessage(SJ("しかし 同じ魔法石には使えない。"), -1, kNormalDelay, true);
      itemuse::DisposeUsedItem(game, stone);
      return 0;
    }
    SCharacter& heroine = ActionCharacter(game, kHeroine);
    heroine.StartMotion(characters::kMotionUseStone);
    game.messages.AddMessage(ItemsOf(game).GetMessageName(game, stone) + SJ("を\n") +
                                  ItemsOf(game).GetMessageName(game, target) + SJ("に使った。"),
                              se::kItemUsed, kNormalDelay, true);
    SEffectObject sparkle;
    sparkle.effectKind = effect_kind::kSparkle;
    sparkle.x = heroine.x;
    sparkle.y = heroine.y;
    sparkle.effectValue = 2;
    sparkle.frameCount = 16;
    sparkle.offsetY = -16;
    game.effectList1.push_back(sparkle);
    return 1;
  }
  // The target is the item that is kept and the stone the one worked into it. Only a success
  // identifies the stone.
  if (!ItemsOf(game).ComposeItems(game, target, stone, false))
    game.messages.AddMessage(SJ("しかし 効果はなかった。"), -1, kNormalDelay, true);
  else
    game.IdentifyItemWithMessage(stone, false);
  // Spent whether or not the composing worked.
  itemuse::ConsumeItemUse(game, stone);
  game.MarkItemSeen(target, false);
  return 0;
}

void InstallStaffHandlers(CActionQueue& queue) {
  queue.SetHandler(kWaveStaff, &RunWaveStaff);
  queue.SetHandler(kBolt, &RunBolt);
  queue.SetHandler(kNothing, &RunNothing);
  queue.SetHandler(kUseMagicStone, &RunUseMagicStone);
}
