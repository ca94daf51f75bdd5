/*
 * Carries out the forced and special moves of characters: slides, hops, warps, knock-backs, trips,
 * the wind trap and stepping on traps. Each Run function handles one queue entry over several
 * calls, choosing its step by the queue's frame number, returning 1 to be called again and 0 when
 * finished. The entry's fields hold what must survive between calls, so some handlers rewrite them
 * as they go. Follow-up events such as traps, placement and dropped items are pushed as new
 * entries, while fire pillars burn at once. A slide changes the character's cell when it is
 * pushed, but a plain move changes it when it runs.
 */
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "turn/movement_actions.h"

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
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"
#include "turn/ability_support.h"
#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/turn_ids.h"

using namespace movement;

namespace {

// Base damage dealt to a character struck by one flung into it, before CalcDirectDamage adjusts
// it.
constexpr int kCollisionDamage = 5;
constexpr int kWarpTries = 64;

// Explores from the heroine's cell no matter who moved, so handlers can call it without checking
// the character.
void UpdateHeroineView(SGameResource& game) {
  const SCharacter& heroine = ActionCharacter(game, kHeroine);
  MapOf(game).UpdateExplored(heroine.x, heroine.y);
}

// The living roster character on the cell other than `self`; -1 none.
int FindOtherLivingSlotAt(SGameResource& game, int x, int y, int self) {
  // Covers roster slots only. RunKnockback tests the heroine's cell separately before it calls
  // this.
  CCharacterControl& roster = CharactersOf(game);
  for (int i = 0; i < roster.GetUsedCount(); ++i) {
    if (i == self) continue;
    const SMonster& c = roster.GetSlot(i);
    if (c.x == x && c.y == y && c.IsLiving()) return i;
  }
  return -1;
}

}  // namespace

// The entry carries one target, whose id is the item and whose cell is the same as the entry's own
// X and Y.
SActionEntry ItemFallEntry(uint16_t item, int x, int y) {
  SActionEntry entry;
  entry.kind = action_kind::kDropItems;
  entry.X = x;
  entry.Y = y;
  entry.E = 0;
  entry.B = 0;
  entry.targets.push_back({x, y, item});
  return entry;
}

// Callers may name the heroine by -1 or by kHeroine; entries and comparisons in this code use
// kHeroine. Normalize before comparing, or -1 will miss the heroine branches.
int NormalizeCharacter(int character) { return character == -1 ? kHeroine : character; }

// Finds a cell where the character can stand, starting from its current one, and queues whatever
// gets it there: a slide if the cell differs, a warp if there is none. Staying put queues nothing
// unless trapWhenStaying asks for the trap underfoot. The search happens during this call, so the
// position and facing must already be right.
void EnqueuePlacement(SGameResource& game, int character, int searchDirection, bool turnQueue,
                      bool trapWhenStaying) {
  character = NormalizeCharacter(character);
  CActionQueue& queue = turnQueue ? TurnQueueOf(game) : ConsequenceQueueOf(game);
  SCharacter& c = ActionCharacter(game, character);
  // A defeated character, or one with a negative column and so not on the grid, needs no footing.
  if (c.IsDefeated() || c.x < 0) return;
  int x = -1, y = -1;
  // The placement search takes -1 for the heroine, the reverse of the normalized form used
  // elsewhere here.
  const int slot = character == kHeroine ? -1 : character;
  if (!game.characters->FindPlacementCell(game, slot, c.x, c.y, searchDirection, x, y)) {
    queue.PushWarp(character);
  } else if (x != c.x || y != c.y) {
    PushSlideTo(queue, game, character, x, y, 1);
  } else if (trapWhenStaying) {
    queue.PushTriggerTrapUnder(character, false);
  }
}

// Cells outside the grid read as terrain 0, so the tests for terrain 2 or lower treat the map edge
// as a wall and callers need no bounds check.
int TerrainAt(SGameResource& game, int x, int y) {
  return CMapControl::IsInGrid(x, y) ? game.map->GetCell(x, y).terrain : 0;
}

SCharacter& ActionCharacter(SGameResource& game, int character) {
  return CharactersOf(game).GetRecord(NormalizeCharacter(character));
}

// Moves the character to the new cell at once and queues only the visible glide, so code that runs
// before the entry already sees the new position. A trap value of 1 makes RunSlideTo trigger the
// trap on landing. The result is always 0.
int PushSlideTo(CActionQueue& queue, SGameResource& game, int character, int x, int y, int trap) {
  SActionEntry entry;
  entry.kind = kSlideTo;
  entry.B = NormalizeCharacter(character);
  entry.X = x;
  entry.Y = y;
  entry.E = trap;
  queue.Push(entry);
  SCharacter& c = ActionCharacter(game, character);
  const int oldX = c.x;
  const int oldY = c.y;
  c.MoveTo(x, y);
  // The offset keeps the character drawn at its old cell until the glide plays. Going from column
  // 5 to column 7 gives (5 - 7) cells, so the picture starts two cells to the left.
  c.offsetX = (oldX - x) * SObjectBase::kCellSize;
  c.offsetY = (oldY - y) * SObjectBase::kCellSize;
  return 0;
}

// Moves the character to a random free cell, preferring a far one in another room. Returns false
// and leaves it in place when no cell qualifies. It plays no motion and applies no trap or pillar;
// RunWarp handles the motion and the pillar.
bool WarpCharacter(SGameResource& game, int character) {
  character = NormalizeCharacter(character);
  CCharacterControl& roster = CharactersOf(game);
  SCharacter& c = ActionCharacter(game, character);
  int terrainLimit = 0, corner = 0;
  c.GetMoveLimits(game, terrainLimit, corner);
  // Every floor cell of a room or corridor where the character may stand and nobody is.
  std::vector<SPoint> cells;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      const SMapCell& cell = game.map->GetCell(x, y);
      if (cell.terrain <= terrainLimit || cell.terrain < 5 || cell.pendingTerrain != 0) continue;
      if (roster.IsCellTaken(x, y, character)) continue;
      // Leaving out the current cell ensures that a successful warp changes position.
      if (x == c.x && y == c.y) continue;
      cells.push_back({x, y});
    }
  if (cells.empty()) return false;
  const int oldX = c.x;
  const int oldY = c.y;
  const uint8_t oldRoom = game.map->GetCell(oldX, oldY).room;
  SPoint chosen{oldX, oldY};
  // The wishes are dropped step by step. Tries 0 to 7 refuse the old room, unless its number has
  // bit 0x80 set; tries 0 to 47 refuse cells within 8 columns and 6 rows. From column 10, column
  // 18 in the same row is refused and column 19 passes. Try 48 accepts whatever it draws, so the
  // loop ends there at the latest and a small floor still gets a cell.
  for (int attempt = 0; attempt < kWarpTries; ++attempt) {
    chosen = cells[game.rand.Get(static_cast<uint32_t>(cells.size()))];
    const uint8_t room = game.map->GetCell(chosen.x, chosen.y).room;
    if (attempt < 8 && (oldRoom & 0x80) == 0 && room == oldRoom) continue;
    if (attempt < 48 && std::abs(chosen.x - oldX) <= 8 && std::abs(chosen.y - oldY) <= 6) continue;
    break;
  }
  c.MoveTo(chosen.x, chosen.y);
  // Any leftover glide offset would draw the character away from its new cell.
  c.offsetX = c.offsetY = 0;
  if (character == kHeroine) MapOf(game).UpdateExplored(chosen.x, chosen.y);
  return true;
}

// Burns whoever stands in a fire pillar on the cell. True means the fire took effect, which
// RunKnockback uses to hold the flight for a call. The heroine gives true even at 0 damage;
// another character at 0 damage gives false. With quiet set, the line naming the victim is left
// out.
bool ApplyFirePillar(SGameResource& game, int x, int y, bool quiet) {
  CCharacterControl& roster = CharactersOf(game);
  const int found = roster.FindCharacterAt(x, y);
  if (found == -1) return false;
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object != IMapControl::kObjectPillar) return false;
  // Each cell is packed into one key, so column 3, row 2 gives 3 + 131072 = 131075. A key already
  // in the set means this pillar has burnt someone since the set was last emptied, and it does
  // nothing more. The key is stored only after a character and a pillar are both found.
  const int packed = x + 65536 * y;
  if (!game.firePillars.insert(packed).second) return false;
  SCharacter& victim = ActionCharacter(game, found);
  // An object is removed outright, with no damage, and does not count as a hit.
  if (victim.GetKind() == characters::kKindObject) {
    victim.Reset();
    return false;
  }
  int32_t fire = cell.objectCounter;
  game.dungeonData.floor.firePillarDamage.ApplyToInt(fire);
  // The pillar stores its owner's character id, not a slot. It is matched to the heroine first,
  // then to a roster slot; with no match the attacker stays -1 and the fire belongs to nobody.
  const int owner = roster.FindSlotById(cell.objectValue);
  int attacker = -1;
  if (cell.objectValue == roster.GetPlayer().id) attacker = kHeroine;
  else if (owner != -1) attacker = owner;
  const int damage = game.CalcFireDamage(fire, false, victim);
  const int slot = found == kHeroine ? -1 : found;
  if (found == kHeroine) {
    game.ApplyDamage(kHeroine, damage, attacker, death_cause::kFire, false, false, true);
    if (game.ThawBagItems(1) == 0) game.BurnBagItems(1);
    return true;
  }
  if (damage == 0) return false;
  // The particle に marks the victim as the target when there is an attacker; は makes it the topic
  // when there is none.
  if (!quiet)
    game.messages.AddMessage(game.GetCharacterNameText(victim) + (attacker != -1 ? SJ("に") : SJ("は")), -1, 0, true);
  game.ApplyDamage(slot, damage, attacker, death_cause::kFire, false, false, true);
  if (victim.GetHP() < 1 && victim.monsterType != kNoId) ItemsOf(game).StrengthenFirePillarAt(game, slot);
  return true;
}

// ------------------------------------------------------------------ warp (15)

int RunWarp(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& e = queue.Current();
  SCharacter& c = ActionCharacter(game, e.B);
  int frame = queue.GetFrame();
  if (frame == 0) {
    // A motion already under way is allowed to finish before the warp begins.
    if (c.IsMotionRunning()) return 1;
    frame = 1;
  }
  if (frame == 1) {
    if (c.IsImmovable(game, true)) {
      game.messages.AddMessage(SJ("しかし ワープしなかった。"), -1, kNormalDelay, true);
      return 0;
    }
    game.PlaySE(se::kWarp);
    // Other characters forget where they were heading, since that goal was chosen from the old
    // cell.
    if (e.B != kHeroine) c.destinationX = c.destinationY = -1;
    // The heroine plays a motion first and changes cell on a later call; others change cell at
    // once.
    if (e.B == kHeroine) {
      c.StartMotion(characters::kMotionWarpOut);
      return 1;
    }
    WarpCharacter(game, e.B);
    queue.SetFrame(2);  // the next call is the landing step
    return 1;
  }
  if (frame == 2) {
    WarpCharacter(game, e.B);
    return 1;
  }
  // The landing cell may hold a pillar, so fire is checked only after the final position is set.
  ApplyFirePillar(game, c.x, c.y, false);
  return 0;
}

// ------------------------------------------------------------------ slide (16), move (17)

int RunSlideTo(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& e = queue.Current();
  SCharacter& c = ActionCharacter(game, e.B);
  switch (queue.GetFrame()) {
    case 0: return 1;
    case 1:
      // The glide is a motion of its own: from the cell the character was taken from to the
      // one it now stands on, over the landing's own length. Only restarting the last motion
      // kept that motion's length and end cell, so a glide after a 24-frame pose hung above
      // an older cell when the game took the next command.
      c.SetMotion(characters::kMotionHop, -1);
      c.motionFinished = 0;
      return 1;
    default:
      // The cell was already changed by PushSlideTo, so this step only settles the effects of
      // arriving. The trap is queued for later while the pillar burns at once.
      UpdateHeroineView(game);
      if (e.E == 1) ConsequenceQueueOf(game).PushTriggerTrapUnder(e.B, true);
      ApplyFirePillar(game, c.x, c.y, false);
      return 0;
  }
}

int RunMoveTo(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& e = queue.Current();
  switch (queue.GetFrame()) {
    case 0: return 1;
    case 1: {
      SCharacter& c = ActionCharacter(game, e.B);
      // Unlike a slide, the cell changes only here, when the entry runs. Neither a trap nor a
      // pillar is checked on arrival.
      c.MoveTo(e.X, e.Y);
      c.StartMotion(characters::kMotionHighJump);
      return 1;
    }
    default:
      UpdateHeroineView(game);
      return 0;
  }
}

// ------------------------------------------------------------------ confusion spin (19)

int RunConfusionSpin(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& e = queue.Current();
  SCharacter& c = ActionCharacter(game, e.B);
  // Boxes and objects neither spin nor become confused, so the entry ends on its first call.
  if (abilityfx::IsBoxOrObject(c)) return 0;
  if (queue.GetFrame() == 0) {
    c.StartMotion(characters::kMotionSpin);
    game.PlaySE(se::kSpin);
    return 1;
  }
  InflictConfusion(game, e.B, 1.0);
  return 0;
}

// ------------------------------------------------------------------ trap steps (31, 69)

int RunStepOnTrap(CActionQueue&, SGameResource& game) {
  game.TriggerTrapUnder(kHeroine, true);
  return 0;
}

int RunTriggerTrap(CActionQueue& queue, SGameResource& game) {
  if (queue.GetFrame() == 0) return 1;
  const SActionEntry& e = queue.Current();
  // Here -1 does not mean the heroine: it means no character is named, and the trap on cell X, Y
  // is set off. Do not normalize B before this test.
  if (e.B == -1)
    game.traps->StepOnTrap(e.X, e.Y, game);
  else
    game.TriggerTrapUnder(e.B, e.E == 1);
  return 0;
}

// ------------------------------------------------------------------ knock-back (20)

int RunKnockback(CActionQueue& queue, SGameResource& game) {
  // X is the distance in cells, Y the direction, A the attacker or -1, and values may hold the
  // damage. E keeps the flight's flags, with the struck character in its upper 16 bits. Each call
  // flies one cell until the distance runs out or something stops it; a further call deals the
  // damage and finds a footing.
  SActionEntry& e = queue.Current();
  SCharacter& c = ActionCharacter(game, e.B);
  const int frame = queue.GetFrame();
  if (frame == 0) {
    if (c.GetKind() == characters::kKindMonster) c.destinationX = c.destinationY = -1;
    // Zero distance stops the flight on this first call, but the damage step still follows.
    if (c.IsImmovable(game, false)) e.X = 0;
  } else if ((e.E & kStopped) == 0 && (e.E & kCheckPillar) != 0) {
    // Checks the cell entered by the previous call. The flag is cleared first, so after a burn the
    // next call skips the check and flies on.
    e.E &= ~kCheckPillar;
    if (ApplyFirePillar(game, c.x, c.y, true)) {
      if (c.IsDefeated()) return 0;
      // The pillar held the character for this call: one more call of distance.
      c.motionFrame = 0;
      c.motionLength = 0;
      // The burn used up a frame without moving, so the limit grows by one. With distance 10 and a
      // burn on frame 3, frames 0 to 2 and 4 to 10 still make ten moves.
      ++e.X;
      return 1;
    }
  }
  e.E |= kCheckPillar;
  // A box is not moved, takes no damage from this entry and ends it here.
  if (c.GetKind() == characters::kKindBox) return 0;
  int dx = 0, dy = 0;
  GetDirectionVector(e.Y, dx, dy);
  int terrainLimit = 0, corner = 0;
  c.GetMoveLimits(game, terrainLimit, corner);

  if ((e.E & kStopped) == 0) {
    // A diagonal flight cannot squeeze between two cells when either side is a wall.
    const bool blocked = dx != 0 && dy != 0 &&
                         (TerrainAt(game, c.x + dx, c.y) <= corner ||
                          TerrainAt(game, c.x, c.y + dy) <= corner);
    // Moves happen on frames 0 to X - 1, so distance 10 gives at most ten cells. Stopping only
    // sets the flag; the damage waits for the next call.
    if (frame >= e.X || blocked || TerrainAt(game, c.x + dx, c.y + dy) <= corner) {
      e.E |= kStopped;
      return 1;
    }
    c.MoveTo(c.x + dx, c.y + dy);
    c.StartMotion(characters::kMotionFlung);
    int other = -1;
    if (e.B != kHeroine) {
      const SCharacter& heroine = ActionCharacter(game, kHeroine);
      if (heroine.x == c.x && heroine.y == c.y) other = kHeroine;
    }
    if (other == -1) other = FindOtherLivingSlotAt(game, c.x, c.y, e.B);
    // The flung character now shares a cell with the one it hit, until the placement step parts
    // them. Slot 3 is stored as 3 << 16 and read back by the shift in the damage step.
    if (other != -1) e.E |= kStopped | kCollided | (other << 16);
    return 1;
  }

  // Stopped: damage, then the character finds its footing. The damage lines name who was
  // flung and by whom: nothing before them says it.
  const int cause = e.A == -1 ? death_cause::kBlownAway : death_cause::kMonster;
  UpdateHeroineView(game);
  if (!e.values.empty()) {
    const int damage = game.CalcDirectDamage(e.values.front(), false, c);
    game.ApplyDamage(e.B, damage, e.A, cause, false, e.A == -1, false);
  } else {
    // No damage follows here, so the flung pose has to be ended directly.
    c.ResetMotion();
  }
  if ((e.E & kCollided) != 0) {
    const int other = (static_cast<unsigned>(e.E) >> 16) & 0xFFFF;
    SCharacter& hit = ActionCharacter(game, other);
    const int damage = game.CalcDirectDamage(kCollisionDamage, false, hit);
    game.ApplyDamage(other, damage, e.A, cause, false, e.A == -1, false);
    // Only two survivors need separating. If either one falls, no placement is queued.
    if (c.GetHP() > 0 && hit.GetHP() > 0) {
      // Back off the struck character, searching from the way the flight came.
      const int facing = c.GetDirection();
      // The search runs inside EnqueuePlacement, so the flight direction is set just for that call
      // and the facing restored straight after. The search direction is the half turn: direction 6
      // gives (6 + 4) & 7 = 2.
      c.SetDirection(e.Y);
      EnqueuePlacement(game, e.B, (e.Y + 4) & 7, false, false);
      c.SetDirection(facing);
    }
    return 0;
  }
  // With nobody struck, a character that stays on its cell still sets off the trap there.
  EnqueuePlacement(game, e.B, (e.Y + 4) & 7, false, true);
  return 0;
}

// ------------------------------------------------------------------ blow-away trap (62)

int RunBlowAway(CActionQueue& queue, SGameResource& game) {
  SActionEntry& e = queue.Current();
  CCharacterControl& roster = CharactersOf(game);
  const SCharacter& heroine = roster.GetPlayer();
  const int frame = queue.GetFrame();
  if (frame == 0) {
    const int trapX = e.X;
    const int trapY = e.Y;
    const int found = roster.FindLivingSlotAt(trapX, trapY);
    // With no living roster character on the trap, the heroine counts as the one who set it off. A
    // keeps this choice so the next call can work out the same direction.
    const int victim = found < 0 ? kHeroine : found;
    e.A = victim;
    // This is the direction to search upwind, a quarter turn from the victim's facing; the push
    // goes the opposite way. Facing 1 searches toward 3 and blows toward (1 - 2 + 8) & 7 = 7.
    const int wind = (ActionCharacter(game, victim).GetDirection() + 2) & 7;
    int dx = 0, dy = 0;
    GetDirectionVector(wind, dx, dy);
    e.B = -1;
    auto scanStops = [&](int x, int y) {
      return !CMapControl::IsInGrid(x, y) || x == 0 || y == IMapControl::kHeight - 1 ||
             TerrainAt(game, x, y) <= 2;
    };
    auto occupant = [&](int x, int y) -> int {
      if (heroine.x == x && heroine.y == y) return kHeroine;
      return roster.FindLivingSlotAt(x, y);
    };
    // Upwind: the character farthest from the trap before the wall is blown.
    for (int x = trapX + dx, y = trapY + dy; !scanStops(x, y); x += dx, y += dy) {
      const int who = occupant(x, y);
      if (who == -1) continue;
      e.B = who;
      e.X = x;
      e.Y = y;
    }
    // The upwind scan starts one cell away from the trap, so an unchanged X and Y means it found
    // nobody.
    if (e.X == trapX && e.Y == trapY) {
      // Nobody upwind: the first character downwind from the trap cell itself.
      int x = trapX, y = trapY, lastX = trapX, lastY = trapY;
      bool chose = false;
      for (; !scanStops(x, y); x -= dx, y -= dy) {
        lastX = x;
        lastY = y;
        const int who = occupant(x, y);
        if (who == -1) continue;
        e.B = who;
        e.X = x;
        e.Y = y;
        chose = true;
        break;
      }
      // With nobody in either direction, the gust still plays from the last open cell and B stays
      // -1, so nobody is pushed.
      if (!chose) {
        e.X = lastX;
        e.Y = lastY;
      }
    }
    SEffectObject gust;
    effects::StartGust(gust, game, e.X, e.Y, wind);
    game.effectList1.push_back(gust);
    return 1;
  }
  if (frame == 1) {
    const int facing = ActionCharacter(game, e.A).GetDirection();
    SEffectObject puff;
    effects::StartPuff(puff, game, e.X, e.Y, (facing + 2) & 7);  // with its sound
    game.effectList2.push_back(puff);
    if (e.B == -1) return 0;
    // The wind blows toward the trap's victim from where the scan found the character.
    ConsequenceQueueOf(game).PushKnockback(e.B, (facing - 2 + 8) & 7, 10, -1, 5);
    if (e.B == kHeroine)
      game.messages.AddMessage(game.GetPlayerNameText() + SJ("はふっとんだ！"), -1, 0, true);
    return 1;
  }
  return 0;
}

// ------------------------------------------------------------------ trip (18)

namespace {

// The nine cells of the scatter cone for a facing, nearest first.
void ScatterCone(int facing, SPoint (&out)[9]) {
  static constexpr SPoint kUp[9] = {{0, -1}, {0, -2}, {-1, -2}, {1, -2}, {0, -3},
                                    {-2, -3}, {-1, -3}, {1, -3}, {2, -3}};
  static constexpr SPoint kUpRight[9] = {{1, -1}, {2, -2}, {1, -2}, {2, -1}, {3, -3},
                                         {1, -3}, {2, -3}, {3, -2}, {3, -1}};
  facing &= 7;
  const bool diagonal = (facing & 1) != 0;
  for (int i = 0; i < 9; ++i) {
    SPoint p = diagonal ? kUpRight[i] : kUp[i];
    switch (facing) {
      case 0: p.y = -p.y; break;
      case 2: p = {p.y, p.x}; break;
      case 6: p = {-p.y, p.x}; break;
      case 7: p.y = -p.y; break;
      case 1: p = {p.y, p.x}; break;
      case 3: p = {p.y, -p.x}; break;
      default: break;
    }
    out[i] = p;
  }
}

// The lane a cone cell lies behind (-1 for the first three).
int LaneOf(int index) {
  switch (index) {
    case 4: return 1;
    case 5:
    case 6: return 2;
    case 7:
    case 8: return 3;
    default: return -1;
  }
}

// Picks the items that fall and the cell for each, and starts their flight effects. The choices
// are only recorded in the entry's targets; the items stay in the bag until LandScatteredItems
// runs. Worn gear is never chosen.
void ScatterHeroineItems(SActionEntry& e, SGameResource& game, SCharacter& heroine) {
  IItemControl& items = *game.items;
  std::vector<uint16_t> candidates;
  for (uint16_t index : game.bag) {
    if (index == kNoId) continue;
    if (index == game.weapon || index == game.shield) continue;
    if ((items.GetFlags(index) & 0x0200) != 0) continue;  // equipped
    candidates.push_back(index);
  }
  // Shuffles the candidates in place, so which items fall does not depend on bag order.
  for (size_t i = candidates.size(); i > 1; --i) {
    const size_t j = game.rand.Get(static_cast<uint32_t>(i));
    std::swap(candidates[i - 1], candidates[j]);
  }
  // A quarter of the bag plus one, at most six: 10 items give 3, and 20 or more give 6. The last
  // limit covers a bag with too few loose items, including none.
  size_t count = static_cast<size_t>(game.CountBagItems() / 4 + 1);
  if (count > 6) count = 6;
  if (count > candidates.size()) count = candidates.size();
  SPoint cone[9];
  ScatterCone(heroine.GetDirection(), cone);
  bool laneOpen[4] = {true, true, true, true};
  size_t next = 0;
  for (int i = 0; i < 9 && next < count; ++i) {
    const int x = heroine.x + cone[i].x;
    const int y = heroine.y + cone[i].y;
    if (TerrainAt(game, x, y) <= 2) {
      if (i == 0) return;
      // Cells 1 to 3 are visited before the cells behind them, so the lane is already closed when
      // those come up.
      if (i <= 3) laneOpen[i] = false;
      continue;
    }
    const int lane = LaneOf(i);
    if (lane != -1 && !laneOpen[lane]) continue;
    const int who = CharactersOf(game).FindLivingSlotAt(x, y);
    if (who >= 0 && CharactersOf(game).GetSlot(who).kind == characters::kKindObject) continue;
    // A trap item that the cell refuses is left in the bag; another item waits for the
    // next cell.
    while (next < count) {
      const uint16_t item = candidates[next];
      const bool trap = items.GetCategory(item) == item_category::kTrap;
      const uint8_t code = trap ? IMapControl::kObjectTrap : IMapControl::kObjectItem;
      bool taken = false;
      for (const SActionEntry::STarget& t : e.targets) taken = taken || (t.x == x && t.y == y);
      if (!taken && MapOf(game).CanPlaceObject(x, y, code)) {
        e.targets.push_back({x, y, item});
        SEffectObject effect;
        effects::StartItemScatter(effect, game, heroine.x, heroine.y, x, y, items.GetCategory(item),
                                  items.GetKind(item));
        game.effectList1.push_back(effect);
        ++next;
        break;
      }
      // An ordinary item keeps its turn and is tried on the next cell. Items still waiting when
      // the cone ends are never recorded and stay in the bag.
      if (!trap) break;
      ++next;
    }
  }
}

void LandScatteredItems(const SActionEntry& e, SGameResource& game) {
  CItemControl& items = ItemsOf(game);
  for (const SActionEntry::STarget& t : e.targets) {
    const SMapCell& cell = game.map->GetCell(t.x, t.y);
    // The bag slot is looked up by item id at landing time, and the item leaves the bag before it
    // is burnt, laid down or cracked.
    for (int slot = 0; slot < SGameResource::kBagSize; ++slot)
      if (game.bag[static_cast<size_t>(slot)] == t.id) {
        items.TakeBagItem(game, slot, false);
        break;
      }
    // The cell decides the item's fate: a pillar burns it, water takes it with a splash, and on
    // other ground a pot may crack. A result of 2 from CrackPot means the item is not laid on the
    // floor here.
    if (cell.object == IMapControl::kObjectPillar) {
      items.BurnItemInFirePillar(game, t.x, t.y, t.id);
    } else if (cell.terrain == 4) {
      items.PutItemOnFloor(game, t.id, t.x, t.y, true);
      SEffectObject splash;
      effects::Start(splash, game, effect_kind::kWaterSplash, t.x, t.y);
      game.effectList2.push_back(splash);
    } else if (items.CrackPot(game, game.baseData.potCrackChance, t.id, t.x, t.y) != 2) {
      items.PutItemOnFloor(game, t.id, t.x, t.y, true);
    }
  }
}

}  // namespace

int RunTrip(CActionQueue& queue, SGameResource& game) {
  SActionEntry& e = queue.Current();
  SCharacter& c = ActionCharacter(game, e.B);
  // Both the index and the kind must match, so a heroine record whose kind is something else trips
  // like any other character and scatters no bag items.
  const bool ownHeroine = e.B == kHeroine && c.GetKind() == characters::kKindHeroine;
  const int frame = queue.GetFrame();
  if (frame == 0) return 1;
  if (frame == 1) {
    if (ownHeroine) {
      int dx = 0, dy = 0;
      GetDirectionVector(c.GetDirection(), dx, dy);
      // A wall ahead prevents the fall. The charm is tried only when the way ahead is open.
      if (TerrainAt(game, c.x + dx, c.y + dy) <= 2 || game.TryCharm(item_kind::kNoTripCharm, true)) {
        game.messages.AddMessage(SJ("しかし ") + game.GetPlayerNameText() + SJ("は転ばなかった。"),
                                  -1, kNormalDelay, true);
        return 0;
      }
      c.StartMotion(characters::kMotionTrip);
      game.messages.AddMessage(game.GetPlayerNameText() + SJ("は転んだ！"), se::kTrip, 0, true);
      if (game.spellCircles->CountAffecting(circle::kItemsStayInHand, game, c) == 0)
        ScatterHeroineItems(e, game, c);
      return 1;
    }
    if (abilityfx::IsBoxOrObject(c)) return 0;
    c.StartMotion(characters::kMotionTrip);
    c.sleepDepth = 0;
    game.messages.AddMessage(game.GetCharacterNameText(c) + SJ("は転んだ！"), se::kTrip, 0, true);
    // The circle that keeps items in hand is tested against the heroine even when a monster trips.
    const SCharacter& heroine = ActionCharacter(game, kHeroine);
    if (c.GetKind() == characters::kKindMonster &&
        game.spellCircles->CountAffecting(circle::kItemsStayInHand, game, heroine) == 0) {
      if (c.heldItem == kNoId) {  // the random-item mark: the floor decides now
        const uint16_t item = ItemsOf(game).CreateFloorAppearItem(game);
        // If no item could be made, the monster keeps its random-item mark and drops nothing, but
        // the trip still runs on.
        if (item == kNoId) return 1;
        c.heldItem = item;
      }
      if (c.HasHeldItem()) {
        // The drop is queued and counted while heldItem is still set; clearing it afterwards keeps
        // the same item from dropping twice.
        ConsequenceQueueOf(game).Push(ItemFallEntry(static_cast<uint16_t>(c.heldItem), c.x, c.y));
        game.CountDroppedItem(static_cast<uint16_t>(c.heldItem));
        c.heldItem = -1;
        if (c.CountAbilityUnsealed(ability::kSwallows) > 0) c.good.attackUp = 0;
      }
    }
    return 1;
  }
  if (frame == 2) {
    if (ownHeroine) {
      c.StartMotion(characters::kMotionGetUp);
      // Landing comes a call after the scatter effects start, and uses the targets recorded then.
      LandScatteredItems(e, game);
    } else {
      c.ResetMotion();
    }
  }
  return 0;
}

// Ties each action kind to its handler. A new movement kind needs its own line here as well as a
// Run function.
void InstallMovementHandlers(CActionQueue& queue) {
  queue.SetHandler(kWarp, &RunWarp);
  queue.SetHandler(kSlideTo, &RunSlideTo);
  queue.SetHandler(kMoveTo, &RunMoveTo);
  queue.SetHandler(kTrip, &RunTrip);
  queue.SetHandler(kConfusionSpin, &RunConfusionSpin);
  queue.SetHandler(kKnockback, &RunKnockback);
  queue.SetHandler(kStepOnTrap, &RunStepOnTrap);
  queue.SetHandler(kBlowAway, &RunBlowAway);
  queue.SetHandler(kTriggerTrap, &RunTriggerTrap);
}
