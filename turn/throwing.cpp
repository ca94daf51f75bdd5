/*
 * Sends an item through the air from a character or a cell and settles what it does where it comes
 * down. The Push functions queue an entry holding the item in A, the direction in B, the cell in X
 * and Y and the thrower in E. The Run functions are called with a rising frame number and return 1
 * to be called again or 0 to finish. RunThrow writes the end of the flight back into the entry,
 * then catches, lands or hits with the item. Piercing throws become flight entries for
 * RunItemFlight, and the heroine's flame and frost shots go to RunFlameHit and RunFrostHit.
 */
#include "turn/throwing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_kinds.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/falling_items.h"
#include "turn/flight_path.h"
#include "turn/item_use_checks.h"
#include "turn/staff_actions.h"
#include "turn/thrown_effects.h"
#include "turn/turn_ids.h"

namespace {

SCharacter& SlotRecord(SGameResource& game, int slot) { return CharactersOf(game).GetRecord(slot); }

SItem& ItemRecord(SGameResource& game, uint16_t item) { return ItemsOf(game).GetItem(item); }
std::string CharacterName(SGameResource& game, int slot) {
  return game.GetCharacterNameText(game.characters->GetCharacter(slot));
}
// `flag` may be several bits joined, and one of them being set is enough, as where the scroll hit
// asks for frozen or wet together.
bool HasFlag(SGameResource& game, uint16_t item, uint16_t flag) {
  return (game.items->GetFlags(item) & flag) != 0;
}
bool IsTemporary(SGameResource& game, uint16_t item) { return HasFlag(game, item, item_flag::kTemporary); }

// The heroine in her own body using a skill of her own.
bool HeroineUsesSkill(SGameResource& game, int thrower, uint16_t skill) {
  if (!IsHeroineSlot(thrower)) return false;
  // The slot alone is not enough: while her record has another kind, her chosen skill does not
  // count.
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  return heroine.GetKind() == characters::kKindHeroine && heroine.chosenSkill == skill;
}

// There is no bounds check: the result may lie off the grid, so a caller that reads the map there
// has to test it first.
SPoint NextCell(int x, int y, int direction) {
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  return {x + dx, y + dy};
}

// The picture is chosen from the item's category and kind, so this must run while the item still
// exists.
void AddFlightEffect(SGameResource& game, uint16_t item, int x, int y, int toX, int toY,
                     int direction, bool hop) {
  const SItem& record = ItemRecord(game, item);
  SEffectObject e;
  if (hop)
    effects::StartItemHop(e, game, x, y, toX, toY, record.category, record.kind);
  else
    effects::StartItemFlight(e, game, x, y, toX, toY, record.category, record.kind, direction, 2);
  game.effectList1.push_back(e);
}

void AddFlamesAt(SGameResource& game, int x, int y, bool firstList) {
  SEffectObject e;
  effects::Start(e, game, effect_kind::kFlames, x, y);
  (firstList ? game.effectList1 : game.effectList2).push_back(e);
}

// The layout differs from a throw entry: B holds the living character on the cell, looked up now,
// and the direction moves to E.
void PushSoulRelease(CActionQueue& queue, SGameResource& game, uint16_t soul, int x, int y,
                     int direction, int kind) {
  SActionEntry entry;
  entry.kind = kind;
  entry.A = soul;
  entry.B = CharactersOf(game).FindLivingSlotAt(x, y);
  entry.X = x;
  entry.Y = y;
  entry.E = direction;
  queue.Push(entry);
}

// The explosion code of a magic stone: (rank + 2) x 10; any other item 0.
int ExplosionCode(SGameResource& game, uint16_t item) {
  // A stone of rank 1 gives (1 + 2) x 10 = 30. The rank is found through the item's record, so
  // call this before the item is deleted.
  const SItem& record = ItemRecord(game, item);
  if (record.category != item_category::kStone) return 0;
  return (ItemsOf(game).GetItemDef(record.kind).rank + 2) * 10;
}

// A thrown item the throw did not start with goes back where it came from: it stays in
// the bag or underfoot, a temporary one is gone, anything else is laid at the heroine's
// feet or falls around her.
void ReturnUnthrownItem(SGameResource& game, uint16_t item) {
  if (IsTemporary(game, item)) {
    game.items->DeleteItem(game, item);
    return;
  }
  int position = 0;
  uint16_t pot = kNoId;
  // An item still in its place is left alone. PushThrow has already cleared the cell of an item
  // thrown whole from underfoot, so such an item is not found here and is laid down again below.
  if (ItemsOf(game).FindInInventory(item, game, position, pot, true)) return;
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const SMapCell& cell = game.map->GetCell(heroine.x, heroine.y);
  // A pillar's cell is refused even where an object could be placed, since pillars burn the items
  // that reach them.
  if (MapOf(game).CanPlaceObject(heroine.x, heroine.y, IMapControl::kObjectItem) &&
      cell.object != IMapControl::kObjectPillar)
    ItemsOf(game).PutItemOnFloor(game, item, heroine.x, heroine.y, true);
  else
    PushDropItems(ConsequenceQueueOf(game), {item}, heroine.x, heroine.y, false);
}

// Takes the item out of the heroine's bag or the pot in her bag that holds it.
void TakeOutOfInventory(SGameResource& game, uint16_t item) {
  CItemControl& items = ItemsOf(game);
  int position = 0;
  uint16_t pot = kNoId;
  // The floor underfoot is left out of this search. An item thrown from there, or one piece split
  // off a stack, has no place in the bag, and nothing needs removing.
  if (!items.FindInInventory(item, game, position, pot, false)) return;
  // `position` counts inside the pot when one was found, otherwise inside the bag.
  if (pot != kNoId)
    items.RemovePotItem(game, items.GetItem(pot), position, false);
  else
    items.TakeBagItem(game, position, false);
}

void BreakThrownPot(SGameResource& game, uint16_t pot, int x, int y) {
  game.PostMessage(itemuse::ItemName(game, pot) + SJ("は割れた！"), -1, 1);
  ItemsOf(game).BreakPotAt(game, x, y, pot);
}

// The range a flight starts with: the entry's own, else the usual one.
int RangeOf(const SActionEntry& entry, bool atLeastOne) {
  if (entry.values.empty()) return kThrowRange;
  // With `atLeastOne` a stored 0 becomes 1, so an item sent back at the very end of its range
  // still has a step to fly. The first flight takes 0 as it is.
  return atLeastOne && entry.values[0] == 0 ? 1 : entry.values[0];
}

// Traces the path, shows the flight from the old cell and only then moves the entry to the end
// cell, which the later steps read as the place where the item came down. The range left in the
// variable after the trace is stored, and RangeOf reads it again if the item is sent back.
void Fly(SGameResource& game, SActionEntry& entry, uint16_t item, int range, bool hop) {
  const SPoint end = TraceFlightPath(game, range, entry.X, entry.Y, entry.B, false, true);
  AddFlightEffect(game, item, entry.X, entry.Y, end.x, end.y, entry.B, hop);
  entry.X = end.x;
  entry.Y = end.y;
  entry.values.resize(1);
  entry.values[0] = range;
}

// Step 1 of a piercing throw: one flight entry per character on the line, nearest
// first, then one for the first cell of the void, where the item is gone.
void StartPiercingThrow(SGameResource& game, const SActionEntry& entry, uint16_t item,
                        int thrower) {
  // The picture flies to the border of the grid whoever stands in between. One step is taken
  // before the test, so a throw from x = 5 along a row to the left ends its picture at x = 0.
  SPoint edge{entry.X, entry.Y};
  do {
    edge = NextCell(edge.x, edge.y, entry.B);
  } while (edge.x > 0 && edge.x < IMapControl::kWidth - 1 && edge.y > 0 &&
           edge.y < IMapControl::kHeight - 1);
  AddFlightEffect(game, item, entry.X, entry.Y, edge.x, edge.y, entry.B, false);
  std::vector<SPoint> cells;
  // Starting one cell on leaves the thrower out. Walls do not stop this walk, only terrain 0 or
  // the end of the grid does.
  SPoint at = NextCell(entry.X, entry.Y, entry.B);
  while (CMapControl::IsInGrid(at.x, at.y) && game.map->GetCell(at.x, at.y).terrain != 0) {
    if (FindLivingCharacterAt(game, at.x, at.y) != -1) cells.push_back(at);
    at = NextCell(at.x, at.y, entry.B);
  }
  // This last cell is added even when no character was met: its entry is the one that deletes the
  // item.
  cells.push_back(at);
  // The entry pushed last runs first, hence the reversed order. With characters 2 and 5 cells
  // away, the pushes are void, 5, 2 and the hits come at 2, then 5, then the void. In the other
  // order the item would be deleted before it struck anyone.
  CActionQueue& turnQueue = TurnQueueOf(game);
  for (auto it = cells.rbegin(); it != cells.rend(); ++it)
    PushItemFlight(turnQueue, item, it->x, it->y, thrower, entry.B);
}

// Step 2: a character that swallows items takes it, one that sends items back sends it
// back along the line. 0: the throw ends; 1: go on at step 3 on the next call; 2: go on
// at step 3 in this call.
int CatchOrReturn(SGameResource& game, SActionEntry& entry, uint16_t item) {
  const int slot = FindLivingCharacterAt(game, entry.X, entry.Y);
  if (slot == -1) return 2;
  SCharacter& c = SlotRecord(game, slot);
  // Swallowing is tried before sending back, so a character with both abilities swallows while it
  // holds nothing and sends back once it holds something.
  if (!c.HasHeldItem() && c.CountAbilityUnsealed(ability::kSwallows) > 0) {
    c.SetHeldItem(item);
    c.sleepDepth = 0;
    game.PostMessage(CharacterName(game, slot) + SJ("は アイテムを飲み込んだ！"), -1, 1);
    const int v = game.GetAbilityValue(CAbilityControl::kCharacterTable, ability::kSwallows);
    game.IncreaseAttack(slot, v, true);
    // Caps the bonus at v, so swallowing again does not pile it up: with v = 10, a raise that
    // leaves attackUp at 15 is cut to 10. A larger bonus gained in another way comes down to v
    // too.
    c.good.attackUp = static_cast<uint8_t>(std::clamp<int>(std::min<int>(c.good.attackUp, v), 0, 255));
    return 0;
  }
  // The charm works only while she has her own form. It is asked last, so it is not tried when the
  // ability already sends the item back.
  const bool heroineOwnForm = slot == kHeroine && c.GetKind() == characters::kKindHeroine;
  if (c.CountAbilityUnsealed(ability::kSendsBack) > 0 ||
      (heroineOwnForm && game.TryCharm(item_kind::kSendBackCharm, true))) {
    const int range = RangeOf(entry, true);
    // Turns the flight round: direction 6 becomes 10 & 7 = 2.
    entry.B = (entry.B + 4) & 7;
    // From here on the item counts as thrown by the character that sent it back. RunThrow reads
    // the thrower at the start of a call, so step 3 has to wait for the next one, hence the return
    // of 1. That call is past step 2, so an item is sent back once at most.
    entry.E = slot;
    Fly(game, entry, item, range, false);
    return 1;
  }
  return 2;
}

// Step 3 where the flight ended in a wall or on the grid's edge: the item comes down on
// the cell before it, on the thrower's side.
int LandAgainstWall(CActionQueue& queue, SGameResource& game, SActionEntry& entry, uint16_t item,
                    int thrower) {
  // The entry's cell is the wall itself, so one step against the flight gives the cell where
  // things happen.
  const SPoint back = NextCell(entry.X, entry.Y, entry.B + 4);
  const SItem& record = ItemRecord(game, item);
  // A sealed stone or blast arrow does not explode and goes on to the plain landing below. Pots
  // and souls are dealt with first, whether sealed or not.
  const bool sealed = record.IsSealed();
  if (record.category == item_category::kPot) {
    BreakThrownPot(game, item, back.x, back.y);
    return 1;
  }
  if (record.category == item_category::kSoul) {
    // The soul is not deleted here: both entries still carry its number.
    PushItemLanding(ConsequenceQueueOf(game), item, entry.X, entry.Y, back.x, back.y, true, false);
    PushSoulRelease(queue, game, item, back.x, back.y, entry.B, action_kind::kReleaseAgainstWall);
    return 0;
  }
  if (!sealed && (record.category == item_category::kStone || HeroineUsesSkill(game, thrower, ability::kThrowPotion))) {
    // Kind and explosion code are read from the item's record, so the push has to come before the
    // deletion.
    ConsequenceQueueOf(game).PushExplosion(back.x, back.y, record.kind, ExplosionCode(game, item), thrower);
    game.items->DeleteItem(game, item);
    return 0;
  }
  if (!sealed && record.kind == item_kind::kBlastArrow) {
    int power = 0;
    if (IsHeroineSlot(thrower)) {
      // With an attack total of 60 the power is (60 + 20) / 2 = 40, and the explosion below gets a
      // quarter of it, 10. Both divisions drop the remainder.
      power = (game.GetPlayer().GetAttackTotal(game) + 20) / 2;
    } else {
      power = game.CalcThrowAttack(item, game.characters->GetCharacter(thrower));
    }
    ConsequenceQueueOf(game).PushExplosion(back.x, back.y, 0, power / 4, thrower);
    game.items->DeleteItem(game, item);
    return 0;
  }
  // A temporary item never comes to lie on the floor from here; it ends at the wall.
  if (IsTemporary(game, item)) {
    game.items->DeleteItem(game, item);
    return 1;
  }
  PushItemLanding(TurnQueueOf(game), item, entry.X, entry.Y, back.x, back.y, true, true);
  return 1;
}

// The item comes to rest on the cell where its flight ended (or where it missed).
int LandOnCell(CActionQueue& queue, SGameResource& game, SActionEntry& entry, uint16_t item) {
  const SItem& record = ItemRecord(game, item);
  if (record.category == item_category::kSoul) {
    PushSoulRelease(queue, game, item, entry.X, entry.Y, entry.B, action_kind::kReleaseLanded);
    return 0;
  }
  // Two targets mark an item flung from the floor, which is laid straight down if the cell can
  // hold it. This stands before the test for temporary items, so a temporary one flung this way
  // goes back to the floor instead of vanishing.
  if (entry.targets.size() == 2 &&
      MapOf(game).CanPlaceObject(entry.X, entry.Y, IMapControl::kObjectItem) &&
      game.map->GetCell(entry.X, entry.Y).object != IMapControl::kObjectPillar) {
    ItemsOf(game).PutItemOnFloor(game, item, entry.X, entry.Y, false);
    return 1;
  }
  if (IsTemporary(game, item)) {
    game.items->DeleteItem(game, item);
    return 1;
  }
  // An empty target list tells the landing that a character made this throw, not an effect or the
  // floor.
  PushItemLanding(TurnQueueOf(game), item, entry.X, entry.Y, entry.X, entry.Y, entry.targets.empty(), true);
  return 1;
}

// Step 3 on an open cell.
int ReachCell(CActionQueue& queue, SGameResource& game, SActionEntry& entry, uint16_t item,
              int thrower, bool thrownTrap) {
  const int slot = FindLivingCharacterAt(game, entry.X, entry.Y);
  const SItem& record = ItemRecord(game, item);
  if (slot != -1 && !IsHeroineSlot(slot)) {
    SMonster& box = CharactersOf(game).GetSlot(slot);
    // A box takes the item without any roll to hit. Temporary items skip this and go on as they
    // would against another character.
    if (box.kind == characters::kKindBox && !IsTemporary(game, item)) {
      // 0 means the box took the item. On any other result the item is still loose and lands on
      // the cell.
      if (ItemsOf(game).PutIntoBox(box.level, item, game, false) == 0) {
        box.SetMotion(characters::kMotionUseAbility, 16);
        game.PlaySE(se::kBoxTransfer);
      } else {
        PushItemLanding(TurnQueueOf(game), item, entry.X, entry.Y, entry.X, entry.Y, false, true);
      }
      return 0;
    }
  }
  // Tried for whatever item was thrown, before the roll to hit, so a capture cannot miss. The call
  // itself decides whether this item and character allow it.
  if (slot != -1 && CaptureAllyIntoSoul(game, item, slot, entry.X, entry.Y)) {
    game.PostMessage(CharacterName(game, slot) + SJ("を捕まえた！"), -1, 1);
    return 1;
  }
  // A thrown trap comes to rest on the cell even under a character and does not strike it.
  if (thrownTrap || slot == -1) return LandOnCell(queue, game, entry, item);

  SCharacter& c = SlotRecord(game, slot);
  // Fire burns up the item before the roll to hit, so this works on items that would have missed,
  // and on pots without breaking them.
  if (c.IsFireNatured()) {
    game.PostMessage(itemuse::ItemName(game, item) + SJ("は燃え尽きた！"), -1, 1);
    AddFlamesAt(game, entry.X, entry.Y, true);
    game.PlaySE(se::kFire);
    game.items->DeleteItem(game, item);
    return 1;
  }
  // Such a character is neither hit nor missed: there is no roll and no message, and the item
  // comes down on its cell.
  const bool passesThrough = c.CountAbilityUnsealed(ability::kPassThrough) > 0;
  ICharacter& throwerCharacter = game.characters->GetCharacter(thrower);
  if (!passesThrough && game.CheckThrowHits(item, throwerCharacter, c)) {
    c.TakeDamage(0, thrower, game);
    // Arrows shot by anyone but the heroine hit without the message.
    const bool quietShot = entry.kind == action_kind::kShoot && !IsHeroineSlot(thrower);
    if (!quietShot)
      game.PostMessage(itemuse::ItemName(game, item) + SJ("は\n") + CharacterName(game, slot) + SJ("に当たった。"), -1, 1);
    if (c.GetKind() == characters::kKindObject) game.PlaySE(se::kCold);
    // A sealed staff is handled as a plain thrown item, which does 1 point of direct damage.
    const bool staff = record.category == item_category::kStaff && !record.IsSealed();
    // A thrown staff works its magic on the character it hit, as its bolt would.
    if (staff)
      ApplyStaffEffect(game, item, entry.X, entry.Y, entry.B, thrower);
    else
      ApplyThrownItemHit(queue, game, item, entry.X, entry.Y, entry.B, thrower, false);
    // The item is looked up again after the effect, and its category now decides what is left of
    // it: a pot does its own hit, a soul is released, and the rest is used up.
    const SItem& after = ItemRecord(game, item);
    if (after.category == item_category::kPot) {
      ApplyPotHit(game, item, slot);
      return 1;
    }
    if (after.category == item_category::kSoul) return LandOnCell(queue, game, entry, item);
    game.items->DeleteItem(game, item);
    return 1;
  }
  if (!passesThrough) {
    game.PostMessage(itemuse::ItemName(game, item) + SJ("は外れた。"), -1, 1);
    game.PlaySE(se::kMiss);
  }
  if (record.category == item_category::kPot) {
    BreakThrownPot(game, item, c.x, c.y);
    return 1;
  }
  return LandOnCell(queue, game, entry, item);
}

}  // namespace

// Queues a throw from where the character stands, in the direction it faces. Returns 1 only when
// the heroine does not have the item. When the circle keeps the item in hand the result is 0 as
// well, so 0 does not prove that something was queued.
int PushThrow(CActionQueue& queue, SGameResource& game, uint16_t item, int thrower) {
  thrower = NormalSlot(thrower);
  const ICharacter& who = game.characters->GetCharacter(thrower);
  if (game.IsCoveredByCircle(circle::kItemsStayInHand, who)) {
    if (thrower == kHeroine) game.PostMessage(SJ("しかし 手から離れなかった。"), -1, 1);
    return 0;
  }
  CItemControl& items = ItemsOf(game);
  if (thrower == kHeroine) {
    // Her throws come from her bag, a pot in it or her feet; a record naming anything else
    // (a damaged log) must not send off an item that lies elsewhere.
    int position = 0;
    uint16_t pot = kNoId;
    if (!items.FindInInventory(item, game, position, pot, true)) return 1;
  }
  const int category = items.GetCategory(item);
  uint16_t thrown = item;
  if (category == item_category::kArrow || category == item_category::kStone ||
      category == item_category::kMedal) {
    // One piece of a stack flies and the rest stays where it is. With kNoId nothing was split off,
    // and the item itself goes.
    thrown = items.SplitOne(item);
    if (thrown == kNoId) thrown = item;
  }
  SMapCell& cell = game.map->GetCell(who.GetX(), who.GetY());
  // The cell is emptied only when the whole item leaves it; after a split the remaining stack
  // still lies there.
  if (cell.object == IMapControl::kObjectItem && cell.objectValue == item && thrown == item) {
    cell.object = 0;
    cell.objectValue = 0;
    cell.objectKnown = 0;
    cell.objectChanged = 1;
  }
  // Values and targets stay empty on purpose: RunThrow then uses the usual range and treats the
  // throw as made by the character, with its motion and the removal from the bag.
  SActionEntry entry;
  entry.kind = category == item_category::kArrow ? action_kind::kShoot : action_kind::kThrow;
  entry.A = thrown;
  entry.B = who.GetDirection();
  entry.X = who.GetX();
  entry.Y = who.GetY();
  entry.E = thrower;
  queue.Push(entry);
  return 0;
}

namespace {
// An entry that carries the item from a cell in a direction.
SActionEntry CarryEntry(int kind, uint16_t item, int x, int y, int direction) {
  SActionEntry entry;
  entry.kind = kind;
  entry.A = item;
  // Keeps the direction in 0 to 7, so callers may add or subtract freely: 9 becomes 1 and -1
  // becomes 7.
  entry.B = direction & 7;
  entry.X = x;
  entry.Y = y;
  return entry;
}
int PushCarried(CActionQueue& queue, int kind, uint16_t item, int x, int y, int thrower, int direction) {
  SActionEntry entry = CarryEntry(kind, item, x, y, direction);
  entry.E = NormalSlot(thrower);
  queue.Push(entry);
  return 0;
}
// A throw that starts from a cell: `origins` triples mark who threw it (1 an effect,
// 2 flung from the floor).
int PushThrowEntry(CActionQueue& queue, uint16_t item, int x, int y, int direction, int range,
                   int thrower, size_t origins) {
  SActionEntry entry = CarryEntry(action_kind::kThrow, item, x, y, direction);
  entry.E = NormalSlot(thrower);
  entry.values.push_back(range);
  // Only the number of targets matters here; the elements are blank. With one or more, RunThrow
  // skips the check for stuck equipment, the throwing motion and the removal from the bag.
  entry.targets.assign(origins, SActionEntry::STarget{});
  queue.Push(entry);
  return 0;
}
}  // namespace

// Flings whatever item lies on the cell, a stack as a whole. Returns 1 and changes nothing when
// the cell is off the grid or holds no item.
int PushThrowFromFloor(CActionQueue& queue, SGameResource& game, int x, int y, int direction,
                       int range, int thrower) {
  if (!CMapControl::IsInGrid(x, y)) return 1;
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object != IMapControl::kObjectItem) return 1;
  PushThrowEntry(queue, cell.objectValue, x, y, direction, range, thrower, 2);
  // Cleared after the push, because the item's number is read from this cell. Until it lands, the
  // entry is what holds the item.
  ClearCellObject(cell);
  return 0;
}

// The item is not taken from a bag or cell here; that is left to the caller.
int PushThrowFromCell(CActionQueue& queue, uint16_t item, int x, int y, int direction, int range,
                      int thrower) {
  return PushThrowEntry(queue, item, x, y, direction, range, thrower, 1);
}

int PushItemFlight(CActionQueue& queue, uint16_t item, int x, int y, int thrower, int direction) {
  return PushCarried(queue, action_kind::kItemFlight, item, x, y, thrower, direction);
}

int PushItemBolt(CActionQueue& queue, uint16_t item, int x, int y, int thrower, int direction) {
  return PushCarried(queue, action_kind::kItemBolt, item, x, y, thrower, direction);
}

// No thrower is set, as RunFlameHit acts for the heroine in any case.
int PushFlameHit(CActionQueue& queue, uint16_t item, int x, int y, int direction) {
  queue.Push(CarryEntry(action_kind::kFlameHit, item, x, y, direction));
  return 0;
}

int PushFrostHit(CActionQueue& queue, uint16_t item, int x, int y, int direction) {
  queue.Push(CarryEntry(action_kind::kFrostHit, item, x, y, direction));
  return 0;
}

// Frame 0 starts the throw, 1 flies, 2 lets a character catch the item, 3 brings it down and 4
// ends. What one frame leaves for the next is kept in the entry, so changes to X, Y, B or E steer
// the later steps.
int RunThrow(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t item = static_cast<uint16_t>(entry.A);
  const int thrower = NormalSlot(entry.E);
  const bool shot = entry.kind == action_kind::kShoot;
  const SItem& record = ItemRecord(game, item);
  // Both floor settings are needed. Such a trap hops instead of flying, cannot be caught or sent
  // back, and lands without striking.
  const bool thrownTrap = record.category == item_category::kTrap &&
                          game.dungeonData.floor.thrownTrapTriggersUnderfoot &&
                          game.dungeonData.floor.enemiesTriggerTraps;
  const int frame = queue.GetFrame();

  if (frame == 0) {
    if (game.items->IsFree(item)) return 0;
    if (entry.targets.empty()) {
      // Arrows are exempt. The check comes before the motion and the removal from the bag, so a
      // refused throw leaves the item where it was.
      if (!shot && IsHeroineSlot(thrower) && game.IsEquipmentStuck(item, true)) {
        ReturnUnthrownItem(game, item);
        return 0;
      }
      ICharacter& who = game.characters->GetCharacter(thrower);
      if (!shot) game.PlaySE(se::kThrow);
      who.StartMotion(shot ? 22 : 44);
      if (IsHeroineSlot(thrower)) TakeOutOfInventory(game, item);
    }
    // While time stands still the throw ends here. The item has already left the bag, and this
    // list now keeps it with its starting cell and direction.
    if (game.floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] > 0) {
      game.floorLists.deferredLandings.push_back({item, entry.X, entry.Y, entry.B});
      return 0;
    }
    return 1;
  }

  if (frame == 1) {
    if (shot) {
      game.PlaySE(se::kShootArrow);
      game.characters->GetCharacter(thrower).StartMotion(characters::kMotionShoot);
    }
    // Only her own shots take this way; from another thrower, or started from a cell, these items
    // fly like the rest. The new entry takes over the item and deletes it when done.
    if (IsHeroineSlot(thrower) && entry.targets.empty() &&
        (record.kind == item_kind::kFlameShot || record.kind == item_kind::kFrostShot)) {
      if (record.kind == item_kind::kFlameShot)
        PushFlameHit(TurnQueueOf(game), item, entry.X, entry.Y, entry.B);
      else
        PushFrostHit(TurnQueueOf(game), item, entry.X, entry.Y, entry.B);
      return 0;
    }
    const ICharacter& who = game.characters->GetCharacter(thrower);
    if (game.IsCoveredByCircle(circle::kThrowsPierce, who) ||
        (record.kind == item_kind::kPiercingArrow && record.value == 1) ||
        HeroineUsesSkill(game, thrower, ability::kPiercingThrow)) {
      // The flight entries have the item from here on, so this entry ends without a landing.
      StartPiercingThrow(game, entry, item, thrower);
      return 0;
    }
    Fly(game, entry, item, RangeOf(entry, false), thrownTrap || entry.targets.size() >= 2);
    const int slot = FindLivingCharacterAt(game, entry.X, entry.Y);
    if (slot != -1) {
      SCharacter& c = SlotRecord(game, slot);
      // The same test as in CatchOrReturn, made one frame early so that the character turns
      // towards the item and opens its motion while the item is still flying.
      if (!c.HasHeldItem() && c.CountAbilityUnsealed(ability::kSwallows) > 0) {
        c.SetMotion(characters::kMotionUseAbility, 16);
        c.SetDirection(entry.B + 4);
      }
    }
    return 1;
  }

  if (frame == 2) {
    if (!thrownTrap) {
      // 0 and 1 are passed on as this call's result; 2 goes on below with the cell and thrower
      // unchanged.
      const int next = CatchOrReturn(game, entry, item);
      if (next != 2) return next;
    }
    // Nothing caught it: step 3 runs in this call, and the call after it ends the throw.
    queue.SetFrame(3);
  } else if (frame >= 4) {
    return 0;
  }
  if (game.items->IsFree(item)) return 0;

  // Step 3.
  if (CMapControl::IsInGrid(entry.X, entry.Y) &&
      game.map->GetCell(entry.X, entry.Y).object == IMapControl::kObjectPillar) {
    // A pillar on the cell comes before walls and characters, so the item burns even if someone
    // stands there.
    ItemsOf(game).BurnItemInFirePillar(game, entry.X, entry.Y, item);
    return 1;
  }
  // The grid test comes first, so the map is not read off the grid. Terrain up to 2 counts as wall
  // here.
  if (!CMapControl::IsInGrid(entry.X, entry.Y) || game.map->GetCell(entry.X, entry.Y).terrain <= 2)
    return LandAgainstWall(queue, game, entry, item, thrower);
  return ReachCell(queue, game, entry, item, thrower, thrownTrap);
}

// Works out what a thrown item does to the character on the cell; returns 1 if the item or the
// character is gone, otherwise 0. It does not delete the item itself: ReachCell does so
// afterwards, while a piercing item has to last for the next character. `fromFlight` marks that
// second case and holds back explosions.
int ApplyThrownItemHit(CActionQueue& queue, SGameResource& game, uint16_t item, int x, int y,
                       int direction, int thrower, bool fromFlight) {
  (void)queue;
  (void)direction;
  thrower = NormalSlot(thrower);
  const int slot = FindLivingCharacterAt(game, x, y);
  if (game.items->IsFree(item) || slot == -1) return 1;
  SCharacter& c = SlotRecord(game, slot);
  ICharacter& t = game.characters->GetCharacter(thrower);
  const bool quiet = IsHeroineSlot(thrower);
  if (slot == kHeroine) game.AddPlayerAttacker(SlotRecord(game, thrower).id);
  const SItem& record = ItemRecord(game, item);
  const uint16_t kind = record.kind;
  const int category = record.category;
  // A sealed item has lost its effect, and an object feels none, so both cases come down to 1
  // point of direct damage.
  if (record.IsSealed() || c.GetKind() == characters::kKindObject) {
    game.ApplyDamage(slot, game.CalcDirectDamage(1, false, c), thrower, death_cause::kMonster, false, false, quiet);
    return 0;
  }
  if (c.GetKind() == characters::kKindBox) return 0;
  // Defeats every living monster of the family of the one hit. A frozen or wet scroll skips this
  // and does ordinary throw damage.
  if (kind == item_kind::kFamilyBaneScroll && !HasFlag(game, item, item_flag::kFrozen | item_flag::kWet)) {
    CCharacterControl& roster = CharactersOf(game);
    const int family = c.GetFamilyOf(false);
    for (int s = CCharacterControl::kFirstMonsterSlot; s < roster.GetUsedCount(); ++s) {
      const SMonster& m = roster.GetSlot(s);
      if (m.kind == characters::kKindMonster && m.IsLiving() && m.GetFamilyOf(false) == family)
        PushDefeatWithoutDefeater(game, s);
    }
    return 0;
  }
  if (category == item_category::kHeart) {
    ApplyHeartHit(game, item, slot, fromFlight);
    return 0;
  }
  const bool explodes = category == item_category::kStone || HeroineUsesSkill(game, thrower, ability::kThrowPotion);
  // With her skill, whatever reaches this line explodes, not only stones. The explosion replaces
  // the damage and effect below. A piercing stone goes on and does plain throw damage.
  if (explodes && !fromFlight) {
    ConsequenceQueueOf(game).PushExplosion(x, y, kind, ExplosionCode(game, item), thrower);
    return 0;
  }
  // A throw is no swing: the heroine's weapon takes no part in the critical roll.
  const uint16_t weapon = game.weapon;
  game.weapon = kNoId;
  const bool critical = game.RollCriticalHit(t, c);
  // The weapon is back before the damage is worked out, so only the roll goes without it.
  game.weapon = weapon;
  const int damage = game.CalcThrowDamage(item, t, c, critical);
  if (damage > 0) {
    if (critical) {
      game.PostMessage(SJ(IsHeroineSlot(thrower) ? "会心の一撃！" : "痛恨の一撃！"), -1, 1);
      game.PlaySE(se::kCriticalHit);
    }
    // The explosion takes the full damage as its strength and replaces the direct hit; a piercing
    // blast arrow strikes directly instead.
    if (kind == item_kind::kBlastArrow && !fromFlight) {
      ConsequenceQueueOf(game).PushExplosion(x, y, 0, damage, thrower);
      return 0;
    }
    game.ApplyDamage(slot, damage, thrower, death_cause::kMonster, false, false, quiet);
  }
  // A frozen item does its damage but has no further effect.
  if (HasFlag(game, item, item_flag::kFrozen)) return 0;
  if (category == item_category::kStone && fromFlight) return 0;
  const int value = category == item_category::kPotion ? ItemRecord(game, item).GetValue() : 0;
  const int defeated = ApplyThrownItemEffect(game, kind, value, slot, thrower);
  // An ally who survives and has no bad condition afterwards is shown drinking the potion.
  if (defeated == 0 && category == item_category::kPotion && c.GetKind() == characters::kKindAlly &&
      !c.HasBadStatus(game) && !fromFlight)
    c.StartMotion(characters::kMotionDrink);
  if (HeroineUsesSkill(game, thrower, ability::kShadowShot)) {
    // The length is read from the value of kBindRoom, so changing that value changes this skill
    // too.
    const int turns = game.GetAbilityValue(CAbilityControl::kCharacterTable, ability::kBindRoom);
    c.bad.shadowBind = ClampConditionTurns(turns);
    game.PlaySE(se::kBearTrap);
  }
  return 0;
}

// Settles one cell of a piercing throw or a bolt in frame 0. Hits and misses both leave the item
// alive for the entries that follow.
int RunItemFlight(CActionQueue& queue, SGameResource& game) {
  if (queue.GetFrame() > 0) return 0;
  const SActionEntry& entry = queue.Current();
  const uint16_t item = static_cast<uint16_t>(entry.A);
  // An earlier entry for the same item may have used it up; the remaining ones then do nothing.
  if (game.items->IsFree(item)) return 0;
  const bool bolt = entry.kind == action_kind::kItemBolt;
  const int thrower = NormalSlot(entry.E);
  // Off the grid counts as terrain 0, so the test below covers both the void and the border.
  const int terrain = CMapControl::IsInGrid(entry.X, entry.Y) ? game.map->GetCell(entry.X, entry.Y).terrain : 0;
  // A bolt ends at the first wall, while a piercing item passes through walls and ends only in the
  // void.
  if (bolt ? terrain <= 2 : terrain == 0) {
    if (!bolt && !IsTemporary(game, item))
      game.PostMessage(itemuse::ItemName(game, item) + SJ("は\nどこかに消えてしまった……。"), -1, 1);
    game.items->DeleteItem(game, item);
    return 1;
  }
  const int slot = FindLivingCharacterAt(game, entry.X, entry.Y);
  if (slot == -1) return 1;
  SCharacter& c = SlotRecord(game, slot);
  if (c.CountAbilityUnsealed(ability::kPassThrough) > 0) return 1;
  // A bolt needs no roll to hit and posts no message.
  if (bolt || game.CheckThrowHits(item, game.characters->GetCharacter(thrower), c)) {
    c.TakeDamage(0, thrower, game);
    if (!bolt)
      game.PostMessage(itemuse::ItemName(game, item) + SJ("は\n") + CharacterName(game, slot) + SJ("に当たった。"), -1, 1);
    const SItem& record = ItemRecord(game, item);
    if (record.category != item_category::kStaff || record.IsSealed())
      ApplyThrownItemHit(queue, game, item, entry.X, entry.Y, entry.B, thrower, true);
    else
      ApplyStaffEffect(game, item, entry.X, entry.Y, entry.B, thrower);
  } else {
    game.PostMessage(itemuse::ItemName(game, item) + SJ("は外れた。"), -1, 1);
    game.PlaySE(se::kMiss);
  }
  return 1;
}

namespace {

// The fire or cold of the heroine's shot strikes the character on the cell.
void StrikeWithShot(SGameResource& game, uint16_t item, int x, int y, bool cold) {
  if (!CMapControl::IsInGrid(x, y) || game.map->GetCell(x, y).terrain <= 2) return;
  const int slot = CharactersOf(game).FindLivingSlotAt(x, y);
  if (slot < 0) return;
  SMonster& c = CharactersOf(game).GetSlot(slot);
  if (!cold) AddFlamesAt(game, x, y, false);
  // An object is removed outright, with no damage worked out.
  if (c.kind == characters::kKindObject) {
    game.characters->RemoveCharacter(slot, game);
    return;
  }
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  const uint16_t weapon = game.weapon;
  // The weapon is put aside for the critical roll, as in ApplyThrownItemHit, and put back before
  // the damage is worked out.
  game.weapon = kNoId;
  const bool critical = game.RollCriticalHit(heroine, c);
  game.weapon = weapon;
  const int damage = game.CalcThrowDamage(item, heroine, c, critical);
  if (critical) {
    game.PostMessage(SJ("会心の一撃！"), -1, 1);
    game.PlaySE(se::kCriticalHit);
  }
  // The ordinary throw damage, critical included, is worked out first and then passed through the
  // cold or fire rules for this character.
  const int dealt = cold ? game.CalcColdDamage(damage, false, c) : game.CalcFireDamage(damage, false, c);
  game.ApplyDamage(slot, dealt, kHeroine, death_cause::kMonster, false, false, true);
}

// The monster the heroine's flame shot flies to: the one in front of her, else the first
// ahead of her by aim order among those near her (beside her in a corridor, on or next to
// her room in a room); -1 none.
int ChooseFlameTarget(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  const SPoint front = NextCell(heroine.x, heroine.y, heroine.direction);
  const int room = game.map->GetCell(heroine.x, heroine.y).room;
  // The 0x80 bit marks a cell outside the rooms: 0x03 is in a room, 0x83 is not.
  const bool inRoom = (room & 0x80) == 0;
  std::vector<int> candidates;
  for (int s = 0; s < roster.GetUsedCount(); ++s) {
    const SMonster& m = roster.GetSlot(s);
    if (m.kind != characters::kKindMonster || m.monsterType == kNoId || !m.IsLiving()) continue;
    if (m.IsFloatingOnWater(game) || m.IsInsideWall(game)) continue;
    bool near = false;
    if (!inRoom) {
      near = GetChebyshevDistance(m.x, m.y, heroine.x, heroine.y) <= 1;
    } else {
      // One cell of her room among the nine round the monster is enough, so a monster just outside
      // the doorway still counts.
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = CMapControl::IsInGrid(m.x + dx, m.y + dy) &&
                 game.map->GetCell(m.x + dx, m.y + dy).room == room;
    }
    if (!near) continue;
    // The monster right in front wins at once, whatever else was found, and without the terrain
    // and direction tests below.
    if (m.x == front.x && m.y == front.y) return s;
    candidates.push_back(s);
  }
  // The smallest aim key comes first. The sort is stable, so monsters with equal keys stay in slot
  // order.
  std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
    const SMonster& ma = roster.GetSlot(a);
    const SMonster& mb = roster.GetSlot(b);
    return GetDirectionAimKey(heroine.x, heroine.y, ma.x, ma.y, heroine.direction) <
           GetDirectionAimKey(heroine.x, heroine.y, mb.x, mb.y, heroine.direction);
  });
  for (int s : candidates) {
    const SMonster& m = roster.GetSlot(s);
    if (game.map->GetCell(m.x, m.y).terrain > 2 && heroine.IsAhead(m.x, m.y)) return s;
  }
  return -1;
}

}  // namespace

// Frame 0 picks the target and shows the bolt, frame 1 strikes, and the next call deletes the
// item. The item must last that long because the strike works out its damage from it.
int RunFlameHit(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t item = static_cast<uint16_t>(entry.A);
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  switch (queue.GetFrame()) {
    case 0: {
      SPoint target;
      const int slot = ChooseFlameTarget(game);
      if (slot >= 0) {
        const SMonster& m = CharactersOf(game).GetSlot(slot);
        target = {m.x, m.y};
      } else {
        // With no monster to aim at, the fire flies straight on, with a range so large that
        // something else ends the path.
        int range = 0xFFFF;
        target = TraceFlightPath(game, range, entry.X, entry.Y, entry.B, false, false);
      }
      SEffectObject e;
      effects::StartBolt(e, game, heroine.x, heroine.y, target.x, target.y, 0);
      game.effectList1.push_back(e);
      game.PlaySE(se::kFire);
      // Only the cell is kept, not the monster: frame 1 strikes whoever stands there by then.
      entry.X = target.x;
      entry.Y = target.y;
      return 1;
    }
    case 1: StrikeWithShot(game, item, entry.X, entry.Y, false); return 1;
    default: game.items->DeleteItem(game, item); return 0;
  }
}

int RunFrostHit(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t item = static_cast<uint16_t>(entry.A);
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  switch (queue.GetFrame()) {
    case 0:
      // In this entry the targets are the ends of the beams and say nothing about who threw the
      // item.
      entry.targets.clear();
      // Three beams spread from her: for direction 3 they go along 2, 3 and 4.
      for (int turn = -1; turn <= 1; ++turn) {
        int range = 0xFFFF;
        const SPoint end = TraceFlightPath(game, range, entry.X, entry.Y, entry.B + turn, false, true);
        SEffectObject e;
        effects::StartFrostBeam(e, game, heroine.x, heroine.y, end.x, end.y);
        game.effectList1.push_back(e);
        entry.targets.push_back({end.x, end.y, kNoId});
      }
      game.PlaySE(se::kCold);
      return 1;
    case 1:
      for (const SActionEntry::STarget& t : entry.targets) {
        if (!CMapControl::IsInGrid(t.x, t.y)) continue;
        SMapCell& cell = game.map->GetCell(t.x, t.y);
        // Frost puts out a fire pillar by emptying its cell, and that beam then strikes no one.
        if (cell.object == IMapControl::kObjectPillar) {
          cell.object = 0;
          cell.objectValue = 0;
          cell.objectCounter = 0;
          cell.objectChanged = 1;
        } else {
          // The same item serves up to three strikes, each with its own critical roll, so it is
          // deleted only in the last step.
          StrikeWithShot(game, item, t.x, t.y, true);
        }
      }
      return 1;
    default: game.items->DeleteItem(game, item); return 0;
  }
}
