/*
 * Runs the reading of a scroll as a queued action spread over several frames. RunReadScroll
 * refuses or starts the reading in frame 0, asks IsScrollWithoutEffect once and keeps the verdict
 * in the queue entry. Frame 1 acts on that verdict through ApplyScrollEffect, and kinds for which
 * it returns 1 are finished by ApplyDelayedScrollEffect in frame 3. The helpers in between work
 * directly on the shared game state: roster slots, map cells, the bag, messages, effects and the
 * turn queue. The check and several effects gather characters with the same collectors, so
 * changing who counts as near changes both.
 */
#include "turn/scroll_actions.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/trigger_kinds.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/delayed_scrolls.h"
#include "turn/eat_drink.h"
#include "turn/effect_object.h"
#include "turn/group_damage.h"
#include "turn/item_use_checks.h"
#include "turn/run_events.h"
#include "turn/turn_ids.h"

namespace itemuse {
namespace {

namespace cat = item_category;

// Upper limit for one reading; only traps that were really placed count towards it.
constexpr int kMaxPlacedTraps = 31;

using Cells = std::vector<std::pair<int, int>>;

bool LacksProof(const SCharacter& c) { return c.CountAbility(ability::kMagicProof, false) == 0; }

// Common body of the two public collectors; `room` picks the test for being near. It only adds to
// `out`, so a caller can collect twice into one set and still meet each slot once.
void Collect(std::set<int>& out, SGameResource& game, bool skipProof, bool monstersOnly, bool room) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& h = Heroine(game);
  const SMapCell& here = game.map->GetCell(h.x, h.y);
  // Outside a room there is no room number to compare with, so nobody is collected; callers that
  // also want neighbours in a corridor call the adjacent variant as well.
  if (room && !here.IsInRoom()) return;
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    const int kind = c.GetKind();
    if (kind == 0 || kind == 7 || kind == 8) continue;
    if (monstersOnly && kind != 3) continue;
    if (skipProof && !LacksProof(c)) continue;
    // The adjacent test is a plain 3 x 3 block and looks at neither rooms nor walls. With the
    // heroine at (10, 10), a character at (11, 9) is near and one at (12, 10) is not.
    const bool near = room ? game.map->GetCell(c.x, c.y).room == here.room
                           : std::abs(c.x - h.x) <= 1 && std::abs(c.y - h.y) <= 1;
    if (near) out.insert(slot);
  }
}

// Both ends of the slot range are included, which is why callers pass kSlots - 1.
bool AnyPresentLacksProof(SGameResource& game, int first, int last) {
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = first; slot <= last; ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    if (c.GetKind() != 0 && LacksProof(c)) return true;
  }
  return false;
}

// Having no item chosen is a normal case here, so kNoId gives 0 instead of being looked up.
uint8_t CategoryOf(SGameResource& game, uint16_t item) {
  return item == kNoId ? 0 : game.items->GetCategory(item);
}

// A sparkle of kind 41 at a cell.
SEffectObject Sparkle(SGameResource& game, int x, int y, int row, int frames, int offsetX, int offsetY) {
  SEffectObject e;
  // Start comes first so that the row, frame count and offsets given by the caller are what
  // remains in the effect.
  effects::Start(e, game, effect_kind::kSparkle, x, y);
  e.effectKind = effect_kind::kSparkle;
  e.effectValue = row;
  e.frameCount = frames;
  e.offsetX = offsetX;
  e.offsetY = offsetY;
  return e;
}

// The cells of the heroine's room within a box, or the 3 x 3 block around her in a
// corridor, row by row.
Cells RoomOrBlockCells(SGameResource& game, int left, int top, int right, int bottom) {
  const SPlayer& h = Heroine(game);
  const SMapCell& here = game.map->GetCell(h.x, h.y);
  Cells cells;
  if (!here.IsInRoom()) {
    // In a corridor the box arguments play no part: the result is nine cells, her own among them.
    for (int y = h.y - 1; y <= h.y + 1; ++y)
      for (int x = h.x - 1; x <= h.x + 1; ++x) cells.emplace_back(x, y);
    return cells;
  }
  // The box is inclusive at both ends and may reach past the map; IsInGrid is tested before the
  // cell is read, so the overhang is simply cut off.
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (CMapControl::IsInGrid(x, y) && game.map->GetCell(x, y).room == here.room) cells.emplace_back(x, y);
  return cells;
}

// Cells that hold a trap or could take one become candidates. They are shuffled before the limit
// applies, so that when it is reached the traps are not crowded into the top rows.
void MoreTraps(SGameResource& game) {
  CMapControl& map = MapOf(game);
  Cells candidates;
  for (auto [x, y] : RoomOrBlockCells(game, 5, 4, 58, 39)) {
    SMapCell& cell = map.GetCell(x, y);
    if ((cell.object == IMapControl::kObjectTrap || map.CanPlaceObject(x, y, IMapControl::kObjectTrap)) &&
        cell.terrain >= 5) {
      // Each candidate loses its visited mark, including those that end up without a new trap, so
      // the marks give no hint of where traps appeared.
      cell.visited = 0;
      candidates.emplace_back(x, y);
    }
  }
  ShufflePairs(candidates, game.rand);
  int placed = 0;
  for (auto [x, y] : candidates) {
    if (placed >= kMaxPlacedTraps) break;
    if (!game.RandomChance(1, 4)) continue;
    // An old trap is cleared to make way for a random one, so a cell that passes the roll can
    // change its trap rather than gain one. Only a result of 0 from PlaceRandomTrap counts as
    // placed.
    TrapsOf(game).RemoveTrap(game, x, y);
    if (TrapsOf(game).PlaceRandomTrap(game, x, y) == 0) ++placed;
  }
  Post(game, SJ("罠が増えてしまった！"));
}

// Hands out shuffled cells near the heroine, one to each character of kind 2 or 3. In a room the
// box is 12 x 10 cells (x - 5 to x + 6, y - 4 to y + 5), cut to the room; in a corridor there are
// nine cells, so at most nine characters come.
void GatherMonsters(SGameResource& game) {
  const SPlayer& h = Heroine(game);
  Cells cells = RoomOrBlockCells(game, h.x - 5, h.y - 4, h.x + 6, h.y + 5);
  ShufflePairs(cells, game.rand);
  CCharacterControl& roster = CharactersOf(game);
  size_t next = 0;
  bool moved = false;
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (c.GetKind() != 3 && c.GetKind() != 2) continue;
    // With more characters than cells the rest stay where they are.
    if (next >= cells.size()) break;
    const auto [cx, cy] = cells[next++];
    int nx = -1;
    int ny = -1;
    // The drawn cell is only the wish; FindPlacementCell gives the real one in nx, ny. If it
    // fails, the character stays put and its drawn cell is used up all the same.
    if (!roster.FindPlacementCell(game, slot, cx, cy, 0, nx, ny)) continue;
    c.x = nx;
    c.y = ny;
    c.StartMotion(characters::kMotionHighJump);
    // Characters that were brought over are woken; those that could not be placed sleep on.
    c.sleepDepth = 0;
    moved = true;
  }
  if (moved) Post(game, SJ("モンスターが集まってきた！"), se::kWarp);
}

// Replaces the target by a newly created item in the same place. The new item is made first, so
// that a failure leaves the target untouched, and the old name is taken before the deletion
// because the message needs it.
void ChangeItem(SGameResource& game, uint16_t target) {
  CItemControl& items = ItemsOf(game);
  const std::string oldName = ItemName(game, target);
  const uint16_t made = items.CreateChangeAppearItem(game);
  if (made == kNoId) {
    Post(game, SJ("しかし　何も起こらなかった。"));
    return;
  }
  // The equipment fields and the bag trigger refer to the item by its id, so they are cleared
  // before that id is deleted.
  if (game.weapon == target) game.weapon = kNoId;
  if (game.shield == target) game.shield = kNoId;
  game.RemoveTrigger(trigger_kind::kBagItem, target);
  int position = 0;
  uint16_t pot = kNoId;
  // Three places are possible: a slot inside a pot when `pot` is set, a bag slot when the position
  // is below kBagSize, and otherwise the cell under the heroine.
  if (items.FindInInventory(target, game, position, pot, true)) {
    if (pot != kNoId) {
      items.GetItem(pot).slots[static_cast<size_t>(position)] = made;
    } else if (position < SGameResource::kBagSize) {
      game.bag[static_cast<size_t>(position)] = made;
    } else {
      const SPlayer& h = Heroine(game);
      game.map->GetCell(h.x, h.y).objectValue = made;
    }
  }
  // Deleted only after its place has been given to the new item, so the bag, pot or cell is not
  // left pointing at a deleted id.
  items.DeleteItem(game, target);
  items.RecordSeenKind(game, made);
  const SPlayer& h = Heroine(game);
  game.map->GetCell(h.x, h.y).objectChanged = 1;
  Post(game, oldName + SJ("は\n") + ItemName(game, made) + SJ("に変わってしまった。"));
}

// A circle that forbids level changes and affects the heroine stops the effect for everyone, not
// just for her.
void RaiseLevels(SGameResource& game) {
  if (SpellCirclesOf(game).CountAffecting(circle::kNoLevelChange, game, Heroine(game)) > 0) {
    Post(game, SJ("しかし　何も起こらなかった。"));
    return;
  }
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (c.GetKind() == 0 || !LacksProof(c)) continue;
    // Kind 2 gains one level through ChangeCharacterLevel; the others go up by three through
    // SetLevelClamped, so a monster at level 5 asks for level 8.
    if (c.GetKind() == 2)
      game.ChangeCharacterLevel(c, 1);
    else
      c.SetLevelClamped(c.GetLevel() + 3, game);
    runevents::AddEffectNearPlayer(game, Sparkle(game, c.x, c.y, 1, 32, 0, 0), -1);
  }
}

// Starts the lifting of characters and nearby floor items. ApplyScrollEffect returns 1 after it,
// so the reading goes on to the delayed stage.
void LiftEverything(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if ((c.GetKind() == 2 || c.GetKind() == 3) && !c.IsImmovable(game, false)) c.StartMotion(characters::kMotionLift);
  }
  SPlayer& h = Heroine(game);
  if (!h.IsImmovable(game, false)) h.StartMotion(characters::kMotionLift);
  SEffectObject wave;
  effects::Start(wave, game, effect_kind::kScreenSweep, h.x, h.y);
  game.effectList1.push_back(wave);
  for (int y = h.y - 4; y <= h.y + 3; ++y)
    for (int x = h.x - 5; x <= h.x + 4; ++x) {
      SMapCell& cell = game.map->GetCell(x, y);
      if (!CMapControl::IsInGrid(x, y) || cell.object != IMapControl::kObjectItem) continue;
      // Shop goods stay as they are and get no fly-away effect.
      if ((game.items->GetFlags(cell.objectValue) & item_flag::kShopGoods) != 0) continue;
      cell.objectKnown = 0;
      SEffectObject lift;
      effects::StartItemFlyAway(lift, game, x, y, game.items->GetCategory(cell.objectValue),
                                game.items->GetKind(cell.objectValue));
      lift.frameCount = 180;
      game.effectList1.push_back(lift);
    }
}

// Heals by `amount` percent. The adjacent and room sets are joined because the room set is empty
// in a corridor, while the adjacent one can reach past the edge of a room; the set keeps anyone
// found twice from being healed twice.
void HealAround(SGameResource& game, int amount) {
  std::set<int> set;
  CollectAdjacentCharacters(set, game, true, false);
  CollectRoomCharacters(set, game, true, false);
  // The collectors walk roster slots only, so the heroine is added by hand, and without the
  // ability test the others go through.
  set.insert(kHeroine);
  for (int slot : set) {
    ICharacter& c = game.characters->GetCharacter(slot);
    // The percentage is taken from maximum HP, but from current HP for a character with
    // kHealingHurts. With amount 50, 80 maximum and 30 current HP, that gives 40 or 15. The 64-bit
    // type keeps the product from overflowing before the division.
    const int64_t basis = c.CountAbility(ability::kHealingHurts, false) > 0 ? c.GetHP() : c.GetMaxHP(game);
    game.RecoverHp(slot, static_cast<int>(basis * amount / 100), kHeroine, false);
  }
}

// What mending means depends on the category: a pot loses its crack, a charm gains up to 5, and a
// weapon or shield with a negative value returns to 0. A pot without a crack or equipment at 0 or
// above falls through to the message of no effect.
void Mend(SGameResource& game, uint16_t target) {
  SItem& item = ItemsOf(game).GetItem(target);
  const std::string name = ItemName(game, target);
  if (item.category == cat::kPot && item.extraC != 0) {
    item.extraC = 0;
    Post(game, name + SJ("の ヒビが直った！"));
  } else if (item.category == cat::kCharm) {
    const int before = item.value;
    // Capped at 99: a charm at 97 rises to 99, and one already at 99 does not change and gets the
    // message of no effect.
    item.value = static_cast<int16_t>(std::min(99, item.value + 5));
    Post(game, item.value > before ? name + SJ("は 少し丈夫になった！") : name + SJ("には効果が無かった。"));
  } else if ((item.category == cat::kWeapon || item.category == cat::kShield) && item.value < 0) {
    item.value = 0;
    Post(game, name + SJ("が 修理された。"));
  } else {
    Post(game, name + SJ("には効果が無かった。"));
  }
}

void AddCharges(SGameResource& game, uint16_t target) {
  CItemControl& items = ItemsOf(game);
  SItem& item = items.GetItem(target);
  const int step = item.category == cat::kStaff ? 3 : item.category == cat::kPot ? 1 : item.category == cat::kPen ? 2 : 0;
  // The message reports what AddValue says was gained, which need not be the full step. Other
  // categories have step 0 and skip the call.
  const int rise = step > 0 ? item.AddValue(step, items.GetItemDef(item.kind)) : 0;
  if (rise > 0)
    Post(game, ItemName(game, target) + SJ("の\n使用回数が") + SGameResource::GetNumberText(rise) + SJ("増えた。"), se::kItemUsed);
  else
    Post(game, SJ("しかし　何も起こらなかった。"));
}

}  // namespace

void CollectAdjacentCharacters(std::set<int>& out, SGameResource& game, bool skipProof, bool monstersOnly) {
  Collect(out, game, skipProof, monstersOnly, false);
}

void CollectRoomCharacters(std::set<int>& out, SGameResource& game, bool skipProof, bool monstersOnly) {
  Collect(out, game, skipProof, monstersOnly, true);
}

// Changes nothing in the game; it only predicts, so that the reading can choose between the glow
// and the failure message.
bool IsScrollWithoutEffect(SGameResource& game, uint16_t scroll, uint16_t target) {
  const CItemControl& items = ItemsOf(game);
  const int kind = items.Get(scroll).kind;
  // The range test relies on the scroll kinds lying in one unbroken run from kIdentifyScroll to
  // kCleaningScroll; a kind added outside it would be taken as having no effect.
  if (kind < item_kind::kIdentifyScroll || kind > item_kind::kCleaningScroll) return true;
  const uint8_t targetCategory = CategoryOf(game, target);
  auto monstersNear = [&](bool room) {
    std::set<int> set;
    CollectAdjacentCharacters(set, game, true, true);
    if (room) CollectRoomCharacters(set, game, true, true);
    return !set.empty();
  };
  switch (kind) {
    case item_kind::kIdentifyScroll:
    case item_kind::kProtectionScroll: return target == kNoId;
    case item_kind::kIdentifyBagScroll:
      // The scroll being read does not count, so a bag holding nothing else makes the reading
      // useless.
      for (uint16_t b : game.bag)
        if (b != kNoId && b != scroll) return false;
      return true;
    case item_kind::kGatheringScroll:
    case item_kind::kSplashScroll:
    case item_kind::kLevelUpScroll: return !AnyPresentLacksProof(game, 0, ICharacterControl::kSlots - 1);
    case item_kind::kCurseLiftingScroll:
      for (uint16_t b : game.bag) {
        if (b == kNoId || b == scroll) continue;
        const SItem& item = items.Get(b);
        if (item.Has(item_flag::kCursed) || item.IsSealed()) return false;
      }
      return true;
    case item_kind::kParalysisScroll: return !monstersNear(false);
    // Weapons and shields need something in their first slot; a soul needs that and a value other
    // than 0.
    case item_kind::kAbilityRemovalScroll: {
      if (target == kNoId) return true;
      const SItem& t = items.Get(target);
      if (t.category == cat::kWeapon || t.category == cat::kShield) return t.slots[0] == kNoId;
      if (t.category == cat::kSoul) return t.slots[0] == kNoId || t.value == 0;
      return true;
    }
    case item_kind::kChangeScroll: return target == kNoId || target == scroll;
    case item_kind::kDefenceDownScroll: return !AnyPresentLacksProof(game, CCharacterControl::kFirstMonsterSlot, ICharacterControl::kSlots - 1);
    case item_kind::kFamilyBaneScroll: return true;
    case item_kind::kRepairScroll:
      return !(targetCategory == cat::kPot || targetCategory == cat::kWeapon || targetCategory == cat::kShield ||
               targetCategory == cat::kCharm);
    case item_kind::kConfusionScroll:
    // Only presence is asked here. Thunder looks at the terrain later, so the scroll can count as
    // working and still strike nobody.
    case item_kind::kThunderScroll: return !monstersNear(true);
    case item_kind::kWeaponStrengtheningScroll: return game.weapon == kNoId;
    case item_kind::kShieldStrengtheningScroll: return game.shield == kNoId;
    case item_kind::kGoldPlatingScroll:
      return !(targetCategory == cat::kWeapon || targetCategory == cat::kShield || targetCategory == cat::kCharm);
    case item_kind::kRechargeScroll: return !(targetCategory == cat::kPot || targetCategory == cat::kStaff || targetCategory == cat::kPen);
    case item_kind::kSuctionScroll: return targetCategory != cat::kPot;
    case item_kind::kCopyingScroll:
      // Copying another copying scroll is refused, as it would change nothing.
      return targetCategory != cat::kScroll || items.Get(target).kind == item_kind::kCopyingScroll;
    // Kinds without a case of their own count as working whatever the situation.
    default: return false;
  }
}

namespace {

// Every character on the floor, the heroine too, is splashed with water.
void SoakEveryone(SGameResource& game) {
  CItemControl& items = ItemsOf(game);
  SPlayer& h = Heroine(game);
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    if (c.GetKind() != 0) items.SplashWaterAt(game, c.x, c.y, true, false);
  }
  // The heroine has no roster slot, so the loop above does not reach her.
  items.SplashWaterAt(game, h.x, h.y, true, false);
  game.map->InvalidateView();
}

// The curses and seals of everything in the bag are lifted.
void LiftBagCursesAndSeals(SGameResource& game) {
  // Both flags are gathered over the whole bag so that one message can cover everything. Items
  // inside pots are not looked into.
  CItemControl& items = ItemsOf(game);
  bool curses = false;
  bool seals = false;
  for (uint16_t b : game.bag) {
    if (b == kNoId) continue;
    SItem& item = items.GetItem(b);
    if (item.Has(item_flag::kCursed)) {
      item.flags &= static_cast<uint16_t>(~item_flag::kCursed);
      curses = true;
    }
    if (item.IsSealed()) {
      item.Unseal();
      seals = true;
    }
  }
  game.PlaySE(se::kCurseLifted);
  if (curses && seals)
    Post(game, SJ("持っているアイテムの 呪いと封印が解けた！"));
  else if (seals)
    Post(game, SJ("持っているアイテムの 封印が解けた！"));
  else if (curses)
    Post(game, SJ("持っているアイテムの 呪いが解けた！"));
}

// Attack and defence of the heroine and her allies grow by `amount`.
void StrengthenParty(SGameResource& game, int amount) {
  bool ally = false;
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
    if (CharactersOf(game).GetSlot(slot).GetKind() == 0) continue;
    ally = true;
    game.IncreaseAttack(slot, amount, false);
    game.IncreaseDefense(slot, amount, false);
  }
  // Slot -1 stands for the heroine in these two calls.
  game.IncreaseAttack(-1, amount, false);
  game.IncreaseDefense(-1, amount, false);
  Post(game, ally ? SJ("味方が強くなった！") : game.GetPlayerNameText() + SJ("は強くなった！"), se::kStrengthened);
}

// Everyone around and in the room who stands on land (not water) takes group damage.
void DamageThoseOnLand(SGameResource& game) {
  std::set<int> set;
  CollectRoomCharacters(set, game, true, true);
  CollectAdjacentCharacters(set, game, true, true);
  for (int slot : set) {
    const SMonster& c = CharactersOf(game).GetSlot(slot);
    const int terrain = game.map->GetCell(c.x, c.y).terrain;
    // Terrain 3 and anything from 5 up is struck; 0 to 2 and 4 are spared. Each character gets its
    // own entry in the turn queue, so the damage is dealt when the queue reaches it and not here.
    if (terrain > 2 && terrain != 4) PushGroupDamage(TurnQueueOf(game), {slot});
  }
}

}  // namespace

// The result steers the caller: 0 means the scroll is used up in this same frame, 1 keeps the
// action alive for frame 3.
int ApplyScrollEffect(SGameResource& game, uint16_t scroll, uint16_t target) {
  CItemControl& items = ItemsOf(game);
  SPlayer& h = Heroine(game);
  const int kind = items.Get(scroll).kind;
  const int base = items.GetItemDef(kind).base;
  switch (kind) {
    case item_kind::kIdentifyScroll: {
      // Taken before Identify, because the message shows the old name beside the new one.
      const std::string before = ItemName(game, target);
      items.Identify(game, target, 0);
      Post(game, before + SJ("は\n") + ItemName(game, target) + SJ("だった。"), se::kIdentify);
      break;
    }
    case item_kind::kMoreTrapsScroll: MoreTraps(game); break;
    case item_kind::kIdentifyBagScroll:
      game.IdentifyBagItems(true);
      Post(game, SJ("持っているアイテムの価値がわかった！"), se::kIdentify);
      break;
    case item_kind::kTrapRemovalScroll:
      for (int y = 4; y <= 39; ++y)
        for (int x = 5; x <= 58; ++x) TrapsOf(game).RemoveTrap(game, x, y);
      Post(game, SJ("フロアの罠がすべて消えた！"));
      break;
    case item_kind::kGatheringScroll: GatherMonsters(game); break;
    case item_kind::kFreezingScroll:
    case item_kind::kMapScroll:
    case item_kind::kDryingScroll:
    case item_kind::kWallCrumblingScroll:
    case item_kind::kCleaningScroll:
      // Nothing but the fade and its sound starts here; the real work of these five kinds waits
      // for the delayed stage.
      game.fadeOutRequest = 64;
      game.PlaySE(se::kScrollFadeOut);
      return 1;
    case item_kind::kSplashScroll: SoakEveryone(game); break;
    case item_kind::kCurseLiftingScroll: LiftBagCursesAndSeals(game); break;
    case item_kind::kPartyStrengtheningScroll: StrengthenParty(game, base); break;
    case item_kind::kParalysisScroll: {
      std::set<int> set;
      CollectAdjacentCharacters(set, game, true, true);
      for (int slot : set) InflictParalysis(game, slot, 1.0);
      Post(game, SJ("モンスターを金縛りにした！"));
      break;
    }
    case item_kind::kAbilityRemovalScroll: PushEraseAbility(TurnQueueOf(game), scroll, target); break;
    case item_kind::kChangeScroll: ChangeItem(game, target); break;
    case item_kind::kLevelUpScroll: RaiseLevels(game); break;
    case item_kind::kDefenceDownScroll: {
      CCharacterControl& roster = CharactersOf(game);
      // Starting at kFirstMonsterSlot leaves the slots below it, where the allies are, out of the
      // effect.
      for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot)
        if (roster.GetSlot(slot).GetKind() != 0 && LacksProof(roster.GetSlot(slot)))
          game.DecreaseDefense(slot, 100, false);
      Post(game, SJ("モンスターの防御力が下がった！"), se::kWeakened);
      break;
    }
    case item_kind::kScatterScroll: LiftEverything(game); return 1;
    case item_kind::kHealingScroll: HealAround(game, base); break;
    case item_kind::kRepairScroll: Mend(game, target); break;
    case item_kind::kConfusionScroll: {
      std::set<int> set;
      CollectAdjacentCharacters(set, game, true, true);
      CollectRoomCharacters(set, game, true, true);
      for (int slot : set) CharactersOf(game).GetSlot(slot).ApplyConfusion(base, game);
      game.PlaySE(se::kConfusion);
      break;
    }
    case item_kind::kThunderScroll: DamageThoseOnLand(game); break;
    case item_kind::kWeaponStrengtheningScroll:
    case item_kind::kShieldStrengtheningScroll:
      // Only the motion, sparkle and sound happen here; the equipment itself is not changed in
      // this step.
      h.StartMotion(kind == item_kind::kWeaponStrengtheningScroll ? 31 : 32);
      game.effectList1.push_back(kind == item_kind::kWeaponStrengtheningScroll
                                     ? Sparkle(game, h.x, h.y, 0, 24, -4, -16)
                                     : Sparkle(game, h.x, h.y, 0, 24, 12, -8));
      game.PlaySE(se::kStrengthenEquipment);
      return 1;
    case item_kind::kGoldPlatingScroll:
      game.effectList1.push_back(Sparkle(game, h.x, h.y, 1, 32, 0, 0));
      game.PlaySE(se::kPlating);
      return 1;
    case item_kind::kMonsterHouseScroll:
      if (SendsHouseBelow(game, h.x, h.y)) ConsequenceQueueOf(game).PushWarp(kHeroine);
      return 1;
    case item_kind::kShopScroll: game.floorOptionRequest = 0; break;
    case item_kind::kRechargeScroll: AddCharges(game, target); break;
    case item_kind::kSuctionScroll:
      if (CategoryOf(game, target) != cat::kPot) break;
      if (items.ReleasePotContents(game, h.x, h.y, target) > 0)
        Post(game, SJ("中身を吸い出した。"), se::kPotInOut);
      else
        Post(game, SJ("しかし　中身は吸い出せなかった。"));
      break;
    case item_kind::kProtectionScroll:
      if (items.GetItem(target).Protect() != 0)
        Post(game, ItemName(game, target) + SJ("は\n聖なる力で保護された！"), se::kConditionResisted);
      else
        Post(game, ItemName(game, target) + SJ("には効果が無かった。"));
      break;
    case item_kind::kCopyingScroll:
      if (CategoryOf(game, target) != cat::kScroll) break;
      // The scroll keeps its id and takes over the kind of the target, which stays as it was. From
      // here on, looking up the kind of `scroll` gives the copied kind.
      items.GetItem(scroll).kind = items.Get(target).kind;
      Post(game, ItemName(game, target) + SJ("を転写した！"));
      break;
    default: break;
  }
  return 0;
}

// Called once per frame: returning 1 keeps the entry running and 0 ends it. What has to survive
// between frames is kept in the entry: scroll in A, target in B, the place of reading in X and Y,
// the verdict in E.
int RunReadScroll(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t scroll = static_cast<uint16_t>(entry.A);
  const uint16_t target = static_cast<uint16_t>(entry.B);
  switch (queue.GetFrame()) {
    case 0: {
      SPlayer& h = Heroine(game);
      const std::string name = ItemName(game, scroll);
      const uint16_t flags = game.items->GetFlags(scroll);
      std::string refusal;
      // The first reason that fits wins, so a blind heroine gets the message about her sight even
      // if the scroll is also sealed.
      if (h.Bad().blindness > 0 || h.Bad().hallucination > 0) {
        refusal = SJ("字が見えなくて　読めなかった。");
      } else if (game.items->IsSealed(scroll)) {
        game.PlaySE(se::kSealed);
        refusal = name + SJ("は\n封印されていて　読めなかった。");
      } else if ((flags & item_flag::kFrozen) != 0) {
        refusal = name + SJ("は\n凍っていて　読めなかった。");
      } else if ((flags & item_flag::kWet) != 0) {
        refusal = name + SJ("は\n字がにじんでいて　読めなかった。");
      }
      // A refused reading ends in frame 0, before the scroll is identified and before X, Y and E
      // are written.
      if (!refusal.empty()) {
        Post(game, refusal);
        DisposeUsedItem(game, scroll);
        return 0;
      }
      h.StartMotion(characters::kMotionRead);
      Post(game, name + SJ("を読んだ。"));
      // Where she read it, for the effects that act after she may have been moved.
      entry.X = h.x;
      entry.Y = h.y;
      // Asked once, before the identification, and stored in E as the scroll id or kNoId; frame 1
      // trusts that and does not ask again.
      if (!IsScrollWithoutEffect(game, scroll, target)) {
        SEffectObject glow;
        effects::Start(glow, game, effect_kind::kScrollGlow, h.x, h.y);
        game.effectList1.push_back(glow);
        entry.E = scroll;
        game.PlaySE(se::kScrollTakesEffect);
      } else {
        entry.E = kNoId;
      }
      // Done whether or not the scroll can take effect. The reading message above already used the
      // name as it was known until now.
      game.IdentifyItemWithMessage(scroll, false);
      return 1;
    }
    case 1: {
      // Read before the effect runs, because copying rewrites the kind of the scroll. If a copying
      // scroll took over a healing scroll, a later lookup would give healing and the branch for
      // copying below would be missed.
      const int kind = game.items->GetKind(scroll);
      if (static_cast<uint16_t>(entry.E) == kNoId) {
        if (kind == item_kind::kFamilyBaneScroll)
          Post(game, SJ("しかし　読んでも効果は無いようだ。"));
        else if (kind == item_kind::kWeaponStrengtheningScroll || kind == item_kind::kShieldStrengtheningScroll)
          Post(game, SJ("しかし　装備しているものがなかった。"));
        else if (kind == item_kind::kCopyingScroll)
          Post(game, SJ("しかし　転写できなかった。"));
        else
          Post(game, SJ("しかし　何も起こらなかった。"));
        ConsumeItemUse(game, scroll);
        return 0;
      }
      if (ApplyScrollEffect(game, scroll, target) != 0) return 1;
      // The copying scroll has just become the copy, so it goes to DisposeUsedItem instead of
      // having a use taken from it.
      if (kind == item_kind::kCopyingScroll)
        DisposeUsedItem(game, scroll);
      else
        ConsumeItemUse(game, scroll);
      return 0;
    }
    // An empty frame that gives the build-up started in frame 1 time before the delayed effect.
    case 2: return 1;
    case 3:
      // The stored cell is passed and not her present one. A result other than 0 keeps the action
      // going, and the scroll is then used up by the default branch in the next frame.
      if (ApplyDelayedScrollEffect(game, scroll, target, entry.X, entry.Y) != 0) return 1;
      ConsumeItemUse(game, scroll);
      return 0;
    default:
      ConsumeItemUse(game, scroll);
      return 0;
  }
}

}  // namespace itemuse
