/*
 * Carries out the queued actions of drawing a spell circle with a pen, using or filling a pot, and
 * pouring water out of one. The queue calls a handler frame by frame: 1 asks for another frame, 0
 * ends the entry. Frame 0 checks and usually acts, and a later frame settles the used item. Using
 * a pot tries the kind's own effect first (UsePotKind) and otherwise puts the items in one at a
 * time through PutItemIntoPot, which also applies what the kind does to its contents. entry.E
 * tells the later frame whether the pot cracked.
 */
#include "turn/pot_actions.h"

#include <algorithm>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/sound_ids.h"
#include "game/monster_families.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/falling_items.h"
#include "turn/item_use_checks.h"
#include "turn/turn_ids.h"

namespace potactions {

namespace {

namespace cat = item_category;

using itemuse::ItemName;

using itemuse::LiftFromHeroineCell;

bool LiesUnderHeroine(SGameResource& game, uint16_t item) {
  const SMapCell& cell = game.map->GetCell(game.GetPlayer().GetX(), game.GetPlayer().GetY());
  return cell.object == IMapControl::kObjectItem && cell.objectValue == item;
}

// Searches only the slots within the pot's capacity; -1 when none of them holds the item.
int PotSlotOf(const SItem& pot, uint16_t item) {
  for (int s = 0; s < PotCapacity(pot); ++s)
    if (pot.slots[s] == item) return s;
  return -1;
}

// Not a plain query: each call on a cracked pot is a new TryCrack with the game's random
// generator, so call it once per attempt. The short circuit spares other pots the try, and only
// result 2 counts as breaking.
bool BreaksNow(SGameResource& game, uint16_t pot) {
  SItem& record = ItemsOf(game).GetItem(pot);
  return IsCrackedPot(record) && record.TryCrack(game.baseData.potCrackChance, game.rand) == 2;
}

// Removes the item for good from wherever the heroine has it: its bag slot, a bagged pot
// or her cell.
void DeleteFromInventory(SGameResource& game, uint16_t item) {
  CItemControl& items = ItemsOf(game);
  int position = 0;
  uint16_t holder = kNoId;
  // A set holder means a bagged pot, with position its slot there. Otherwise a position below
  // kBagSize is a bag slot, and a higher one the heroine's cell.
  if (items.FindInInventory(item, game, position, holder, true)) {
    if (holder != kNoId) {
      items.RemovePotItem(game, items.GetItem(holder), position, true);
      return;
    }
    if (position < SGameResource::kBagSize) {
      items.DeleteBagItem(game, position);
      return;
    }
    // Lifting only clears the cell, so this path goes on to DeleteItem below, as does an item
    // found nowhere; the two returns above have already deleted theirs.
    LiftFromHeroineCell(game, item);
  }
  items.DeleteItem(game, item);
}

// The pot breaks in the heroine's hands: out of the bag (not deleted), its contents out
// on her cell, the pot gone.
void BreakPot(SGameResource& game, uint16_t pot) {
  CItemControl& items = ItemsOf(game);
  // The name is taken now because the pot no longer exists when the message is posted.
  const std::string name = ItemName(game, pot);
  const auto slot = std::find(game.bag.begin(), game.bag.end(), pot);
  if (slot != game.bag.end()) items.TakeBagItem(game, static_cast<int>(slot - game.bag.begin()), false);
  LiftFromHeroineCell(game, pot);
  const ICharacter& heroine = game.GetPlayer();
  items.BreakPotAt(game, heroine.GetX(), heroine.GetY(), pot);  // plays sound 36
  game.PostMessage(name + SJ("は 割れてしまった！"), -1, 1);
}

// A newly filled merging pot that is not known yet shows what it is.
void IdentifyMergingPot(SGameResource& game, uint16_t pot) {
  CItemControl& items = ItemsOf(game);
  if (items.Get(pot).kind == item_kind::kMergingPot && !items.IsIdentified(items.Get(pot)))
    game.IdentifyItemWithMessage(pot, true);
}

// Called when an item has left the pot for good, so the pot loses one point of value with it: 3
// becomes 2, and 0 stays 0.
void ShrinkPot(SItem& pot) {
  if (pot.value > 0) --pot.value;
}

// An effect whose kind is still 0 after Start has nothing to show and is not added.
void AddEffect(SGameResource& game, std::vector<SEffectObject>& list, int kind, int x, int y) {
  SEffectObject e;
  effects::Start(e, game, kind, x, y);
  if (e.effectKind != 0) list.push_back(e);
}

}  // namespace

// ------------------------------------------------------------------ enqueuers

int PushPutIntoPot(CActionQueue& queue, const std::vector<uint16_t>& ids, SGameResource& game) {
  // The first id is the pot and the rest go into it, so fewer than two ids push nothing and return
  // 1. {7, 12, 15} gives A = 7 and values {12, 15}.
  if (ids.size() < 2) return 1;
  SActionEntry entry;
  entry.kind = kUsePot;
  entry.A = ids[0];
  entry.values.assign(ids.begin() + 1, ids.end());
  queue.Push(entry);
  // A pot lying under the heroine leaves the cell as soon as the entry is queued, not when it
  // runs.
  LiftFromHeroineCell(game, ids[0]);
  return 0;
}

int PushPourWater(CActionQueue& queue, uint16_t pot) {
  SActionEntry entry;
  entry.kind = kPourWater;
  entry.A = pot;
  queue.Push(entry);
  return 0;
}

// ------------------------------------------------------------------ putting items in

bool PutItemIntoPot(SGameResource& game, uint16_t potIndex, uint16_t item) {
  CItemControl& items = ItemsOf(game);
  SItem& pot = items.GetItem(potIndex);
  int position = 0;
  uint16_t holder = kNoId;
  // The old place is looked up before the item goes in; afterwards the search could find it in its
  // new pot instead.
  const bool found = items.FindInInventory(item, game, position, holder, true);

  // A soul pot keeps nothing in slots: the item is composed into the pot itself and then deleted.
  // Without a monsterKind, or for a registered item, it refuses before anything has changed.
  if (pot.category == cat::kSoul) {
    if (pot.monsterKind == kNoId || items.Get(item).Has(item_flag::kRegistered)) return false;
    items.ComposeItems(game, potIndex, item, false);
    DeleteFromInventory(game, item);
    return true;
  }

  if (items.PutIntoPot(game, pot, item) != 0) return false;
  // The item now belongs to the pot, so its old place must give it up without deleting the record.
  // An item that was already in this very pot is left where it is.
  if (found) {
    if (holder != kNoId && holder != potIndex)
      items.RemovePotItem(game, items.GetItem(holder), position, false);
    else if (holder == kNoId && position < SGameResource::kBagSize)
      items.TakeBagItem(game, position, true);
    else if (holder == kNoId)
      LiftFromHeroineCell(game, item);
  }
  const int slot = PotSlotOf(pot, item);
  // Returning here also skips the effects below, which work on a record that has a slot of its
  // own.
  if (slot < 0) return true;  // merged into a stack already inside
  SItem& inside = items.GetItem(item);
  const ICharacter& heroine = game.GetPlayer();
  switch (pot.kind) {
    case item_kind::kStoragePot:
      // Once storage has taken the item, the record here is deleted and the pot shrinks. If
      // storage gives kNoId, the item comes out undeleted and is dropped at the heroine's cell;
      // the pot keeps its value and the call still returns true.
      if (items.MoveToStorage(game, item) != kNoId) {
        items.RemovePotItem(game, pot, slot, true);
        ShrinkPot(pot);
      } else {
        items.RemovePotItem(game, pot, slot, false);
        PushDropItem(ConsequenceQueueOf(game), item, heroine.GetX(), heroine.GetY(), false, false);
      }
      break;
    case item_kind::kWeakeningPot:
      // The range test relies on the order of the item_category constants; reordering them would
      // change which items are weakened.
      if (inside.category == cat::kWeapon || inside.category == cat::kShield ||
          (inside.category >= cat::kPotion && inside.category <= cat::kStone))
        inside.Strengthen(-1, game.rand, items.GetItemDef(inside.kind));
      break;
    case item_kind::kDryingPot:
      if (inside.category == cat::kPen) {
        inside.flags &= static_cast<uint16_t>(~item_flag::kFrozen);
        // A value of 0 is what RunDrawCircle treats as a pen without ink.
        inside.value = 0;
      } else {
        inside.flags &= static_cast<uint16_t>(~(item_flag::kWet | item_flag::kFrozen));
      }
      break;
    case item_kind::kVanishingPot:
      items.RemovePotItem(game, pot, slot, true);
      ShrinkPot(pot);
      break;
    case item_kind::kIdentifyingPot: items.Identify(game, item, 0); break;
    case item_kind::kComposingPot: {
      uint16_t base = kNoId;
      // The base is the filled slot nearest the end that is not the new item: with slots {5, 8, 9}
      // and 9 just put in, 8 is the base. The first item in finds no base and simply stays. After
      // a successful composing the new item is deleted and the pot shrinks.
      for (int s = PotCapacity(pot) - 1; s >= 0 && base == kNoId; --s)
        if (pot.slots[s] != kNoId && pot.slots[s] != item) base = pot.slots[s];
      if (base != kNoId && items.ComposeItems(game, base, item, false)) {
        items.ChangeValue(items.GetItem(base), 0);
        items.RemovePotItem(game, pot, PotSlotOf(pot, item), true);
        ShrinkPot(pot);
      }
      break;
    }
    case item_kind::kCopyingPot: {
      const uint16_t copy = items.CreateItem(game, inside.kind);
      if (copy == kNoId) break;
      // The copy needs a slot of its own; if it gets none, its record is deleted again and only
      // the original stays in the pot.
      if (items.PutIntoPot(game, pot, copy) != 0 || PotSlotOf(pot, copy) < 0) {
        items.DeleteItem(game, copy);
        break;
      }
      SItem& record = items.GetItem(copy);
      record = items.Get(item);
      // The assignment above copied every field, so the flags that hold for the original alone are
      // cleared; otherwise the copy too would count as equipped, registered or unpaid.
      record.flags &= static_cast<uint16_t>(~(item_flag::kShopGoods | item_flag::kRegistered | item_flag::kEquipped |
                                              item_flag::kTemporary | item_flag::kUnpaid));
      // A copy never shares the original's memo.
      record.nameId = kNoId;
      break;
    }
    default:
      break;
  }
  return true;
}

// ------------------------------------------------------------------ own uses

int UsePotKind(SGameResource& game, uint16_t potIndex) {
  // Returns 1 when the kind has dealt with the use, even if it only posted a refusal, and 0 when
  // RunUsePot should go on to put items in.
  CItemControl& items = ItemsOf(game);
  SItem& pot = items.GetItem(potIndex);
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (pot.kind == item_kind::kWaterPot) {
    game.IdentifyItemWithMessage(potIndex, false);
    int fx = 0, fy = 0;
    heroine.GetNeighbourCell(heroine.GetDirection(), fx, fy);
    if (game.map->GetCell(fx, fy).terrain != 4) {
      game.PostMessage(SJ("しかし　水を汲めなかった。"), -1, 1);
      return 1;
    }
    const int capacity = PotCapacity(pot);
    // The last slot alone tells whether the pot is full, which relies on slots being filled from
    // the front: with capacity 4, slot 3 is looked at. The test for capacity 0 must come first, or
    // the index would be -1.
    if (capacity == 0 || pot.slots[capacity - 1] != kNoId) {
      game.PostMessage(SJ("しかし　中身はいっぱいだった。"), -1, 1);
      return 1;
    }
    game.PostMessage(ItemName(game, potIndex) + SJ("に水を汲んだ。"), -1, 1);
    for (int s = 0; s < capacity; ++s) {
      if (pot.slots[s] != kNoId) continue;
      const uint16_t water = items.CreateRandomizedItem(game, item_kind::kWater);
      // When no more items can be created, the remaining slots stay empty.
      if (water == kNoId) break;
      items.GetItem(potIndex).slots[s] = water;
    }
    heroine.SetMotion(characters::kMotionPour, -1);
    AddEffect(game, game.effectList2, effect_kind::kWaterSplash, fx, fy);
    return 1;
  }
  if (pot.kind == item_kind::kSuctionPot) {
    game.IdentifyItemWithMessage(potIndex, false);
    heroine.SetMotion(characters::kMotionUsePot, -1);
    game.PlaySE(se::kPotInOut);
    const int capacity = PotCapacity(pot);
    if (capacity == 0 || pot.slots[capacity - 1] != kNoId) {
      game.PostMessage(SJ("しかし　壺はいっぱいだった。"), -1, 1);
      return 1;
    }
    const int hx = heroine.GetX();
    const int hy = heroine.GetY();
    const SMapCell& own = game.map->GetCell(hx, hy);
    struct SFound {
      int distance, x, y;
    };
    std::vector<SFound> found;
    for (int y = 0; y < IMapControl::kHeight; ++y)
      for (int x = 0; x < IMapControl::kWidth; ++x) {
        const SMapCell& cell = game.map->GetCell(x, y);
        if (cell.object != IMapControl::kObjectItem) continue;
        const bool near = std::abs(x - hx) <= 1 && std::abs(y - hy) <= 1;
        // In a room every item of that room is in reach; elsewhere only the heroine's own cell and
        // the eight around it. Distances are squared: 2 across and 1 down gives 5.
        const bool sameRoom = own.IsInRoom() && cell.room == own.room;
        if (near || sameRoom) found.push_back({(x - hx) * (x - hx) + (y - hy) * (y - hy), x, y});
      }
    // Nearest first; the grid order (row, then column) among equals.
    std::stable_sort(found.begin(), found.end(),
                     [](const SFound& a, const SFound& b) { return a.distance < b.distance; });
    int taken = 0;
    for (const SFound& f : found) {
      SMapCell& cell = game.map->GetCell(f.x, f.y);
      const uint16_t item = cell.objectValue;
      const uint8_t category = items.Get(item).category;
      if (category == cat::kPot || category == cat::kSoul) continue;
      // Pots were passed over above and stay on the floor, but the first item the pot refuses ends
      // the whole pull. The cell is cleared only after the pot has accepted its item.
      if (items.PutIntoPot(game, items.GetItem(potIndex), item) != 0) break;
      SEffectObject hop;
      effects::StartItemHop(hop, game, f.x, f.y, hx, hy, category, items.Get(item).kind);
      game.effectList1.push_back(hop);
      if (game.map->IsWaterCell(f.x, f.y)) AddEffect(game, game.effectList2, effect_kind::kWaterSplash, f.x, f.y);
      ::ClearCellObject(cell);
      ++taken;
    }
    if (taken > 0) game.PostMessage(SJ("アイテムを吸い込んだ！"), se::kThrow, 1);
    return 1;
  }
  return 0;
}

// ------------------------------------------------------------------ handlers

int RunDrawCircle(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t pen = static_cast<uint16_t>(entry.A);
  CItemControl& items = ItemsOf(game);
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  const int x = heroine.GetX();
  const int y = heroine.GetY();
  switch (queue.GetFrame()) {
    case 0: {
      // Ending with 0 here skips frame 1, so a sealed pen never reaches DisposeUsedItem.
      if (itemuse::RefuseSealedItem(game, pen, SJ("描けなかった。"))) return 0;
      heroine.SetMotion(characters::kMotionDrawCircle, -1);
      SItem& record = items.GetItem(pen);
      const int cost = items.GetRank(game, record, false) * 15 + 10;
      // An empty pen can be refilled by one point from magic power, for this family only. Rank 2
      // costs 2 * 15 + 10 = 40, and since the comparison is strict, at least 41 is needed and some
      // power always remains.
      if (record.value <= 0 && heroine.GetFamily(false) == monster_family::kZid && game.GetMagicPower() > cost) {
        game.SpendMagicPower(cost);
        record.Strengthen(1, game.rand, items.GetItemDef(record.kind));
      }
      // This only chooses the wording; the ink and the cell are tested again in frame 1, where the
      // circle is placed.
      if (record.value > 0 && MapOf(game).CanPlaceObject(x, y, IMapControl::kObjectCircle))
        game.PostMessage(items.GetSpellCircleName(record.kind) + SJ("を描いた。"), se::kSpellCircle, 1);
      else
        game.PostMessage(game.GetPlayerNameText() + SJ("は　魔法陣を描こうとした。"), se::kSpellCircle, 1);
      return 1;
    }
    case 1: {
      SItem& record = items.GetItem(pen);
      if (record.value <= 0 || record.Has(item_flag::kFrozen)) {
        game.PostMessage(SJ("しかし　インクが出なかった。"), -1, 1);
      } else if (!MapOf(game).CanPlaceObject(x, y, IMapControl::kObjectCircle)) {
        game.PostMessage(SJ("しかし　ここには描けなかった。"), -1, 1);
      } else {
        SpellCirclesOf(game).Place(game, x, y, record.kind);
        --record.value;
        --record.extraA;
      }
      // Reached whether or not a circle was drawn.
      itemuse::DisposeUsedItem(game, pen);
      return 1;
    }
    default:
      return 0;
  }
}

int RunUsePot(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t pot = static_cast<uint16_t>(entry.A);
  CItemControl& items = ItemsOf(game);
  // Frame 0 left its verdict in entry.E: 1 breaks the pot now, anything else settles it as a used
  // item.
  if (queue.GetFrame() >= 1) {
    if (entry.E == 1)
      BreakPot(game, pot);
    else
      itemuse::DisposeUsedItem(game, pot);
    return 0;
  }

  // Must be reset before the first return, since the next frame reads it after refusals too.
  entry.E = 0;
  if (itemuse::RefuseSealedItem(game, pot, SJ("入れられなかった。"))) return 1;
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  const bool single = entry.values.empty();
  if (items.NeedsTargetItem(items.Get(pot))) {
    if (entry.B == entry.A) {
      game.PostMessage(SJ("これは 入らない。"), -1, 1);
      return 1;
    }
    if (single) {
      // With no target given, the trap is taken up as an item and written back to entry.B, where
      // the code further down looks for it.
      if (static_cast<uint16_t>(entry.B) == kNoId) {
        uint16_t taken = kNoId;
        if (game.TakeTrapAsItem(taken, -1, -1) != 0) return 1;
        entry.B = taken;
      }
      const uint16_t target = static_cast<uint16_t>(entry.B);
      const uint8_t category = items.Get(target).category;
      if (category == cat::kPot || category == cat::kSoul) {
        game.PostMessage(SJ("壺の中に壺は入れられない。"), -1, 1);
        return 1;
      }
      if (category == cat::kCircle) {
        game.PostMessage(SJ("これは 入らない。"), -1, 1);
        return 1;
      }
      if (game.IsEquipmentStuck(target, true)) return 1;
    }
  }
  // Tested before any item moves, so a pot that breaks here spills only what it already held, and
  // the new item stays where it was.
  if (BreaksNow(game, pot)) {
    entry.E = 1;
    return 1;
  }
  if (UsePotKind(game, pot) == 1) return 1;

  SItem& record = items.GetItem(pot);
  if (record.kind == item_kind::kHidingPot) {
    game.IdentifyItemWithMessage(pot, false);
    heroine.SetMotion(characters::kMotionUsePot, -1);
    game.PlaySE(se::kPotInOut);
    // The stay grows with the pot's value: 3 passes 30.
    heroine.ApplyPotStay(items.Get(pot).value * 10, game);
    if (LiesUnderHeroine(game, pot))
      itemuse::DestroyItemOnCell(game, heroine.GetX(), heroine.GetY(), kNoId);
    else
      itemuse::ConsumeItemUse(game, pot);
    // The pot has been used up just above, so the entry ends here instead of settling it a second
    // time in frame 1.
    return 0;
  }
  // While monsterKind is set, it holds the item kind that disarms this pot. The first offered item
  // of that kind, if the kind is identified, is destroyed and the field cleared, after which the
  // pot fills like others. Until then nothing goes in.
  if (record.kind == item_kind::kSurprisePot && record.monsterKind != kNoId) {
    std::vector<int> list = entry.values;
    if (single) list.push_back(entry.B);
    bool disarmed = false;
    for (int id : list) {
      const uint16_t item = static_cast<uint16_t>(id);
      const uint16_t kind = items.Get(item).kind;
      if (item == kNoId || !items.IsKindIdentified(kind) || kind != record.monsterKind) continue;
      DeleteFromInventory(game, item);
      items.GetItem(pot).monsterKind = kNoId;
      disarmed = true;
      break;
    }
    if (disarmed) {
      game.PlaySE(se::kBoxTransfer);
      game.PostMessage(ItemName(game, pot) + SJ("の 罠が解除された！"), -1, 1);
    } else {
      game.PostMessage(SJ("しかし アイテムが入らなかった。"), -1, 1);
    }
    return 1;
  }
  if (single) {
    const uint16_t target = static_cast<uint16_t>(entry.B);
    // Built before the item goes in, because some kinds delete it at once and its name could no
    // longer be read.
    const std::string text = ItemName(game, target) + SJ("を\n") + ItemName(game, pot) + SJ("に入れた。");
    if (!PutItemIntoPot(game, pot, target)) {
      game.PostMessage(items.Get(pot).category == cat::kSoul ? SJ("この壺には入らない。") : SJ("壺の中にはもう入らない。"),
                       -1, 1);
      return 1;
    }
    heroine.SetMotion(characters::kMotionUsePot, -1);
    game.PlaySE(se::kPotInOut);
    game.lastUsedPot = pot;
    game.PostMessage(text, -1, 1);
    IdentifyMergingPot(game, pot);
    return 1;
  }
  int count = 0;
  for (size_t i = 0; i < entry.values.size(); ++i) {
    uint16_t item = static_cast<uint16_t>(entry.values[i]);
    if (item == kNoId) {
      uint16_t taken = kNoId;
      // Unlike the single case, a failure here passes over this entry only and the others still go
      // in; unsuitable items below are likewise skipped without a message of their own.
      if (game.TakeTrapAsItem(taken, -1, -1) != 0) continue;
      item = taken;
    }
    const uint8_t category = items.Get(item).category;
    if (category == cat::kPot || category == cat::kSoul || category == cat::kCircle ||
        game.IsEquipmentStuck(item, false))
      continue;
    // The first entry is covered by the crack test above, so only later ones test again. Items put
    // in before the break are already inside and come out with the rest, and the summary message
    // is not posted.
    if (i > 0 && BreaksNow(game, pot)) {
      entry.E = 1;
      return 1;
    }
    if (PutItemIntoPot(game, pot, item)) ++count;
  }
  if (count > 0) {
    game.PostMessage(SGameResource::GetNumberText(count) + SJ("個のアイテムを\n") + ItemName(game, pot) + SJ("に入れた。"),
                     -1, 1);
    heroine.SetMotion(characters::kMotionUsePot, -1);
    game.PlaySE(se::kPotInOut);
    game.lastUsedPot = pot;
    IdentifyMergingPot(game, pot);
  } else {
    game.PostMessage(ItemName(game, pot) + SJ("に\nアイテムを入れられなかった。"), -1, 1);
  }
  return 1;
}

int RunPourWater(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t potIndex = static_cast<uint16_t>(entry.A);
  CItemControl& items = ItemsOf(game);
  if (queue.GetFrame() >= 1) {
    itemuse::DisposeUsedItem(game, potIndex);
    return 0;
  }
  SItem& pot = items.GetItem(potIndex);
  if (pot.IsSealed()) {
    game.PlaySE(se::kSealed);
    game.PostMessage(ItemName(game, potIndex) + SJ("は\n封印されていて　出せなかった"), -1, 1);
    return 1;
  }
  const int capacity = PotCapacity(pot);
  // An empty first slot counts as an empty pot, again relying on slots being filled from the
  // front.
  if (capacity == 0 || pot.slots[0] == kNoId) {
    game.PostMessage(SJ("しかし　水は出なかった。"), -1, 1);
    return 1;
  }
  // Here the pot breaks within the same frame and the entry ends, so frame 1 never sees the
  // deleted pot.
  if (BreaksNow(game, potIndex)) {
    BreakPot(game, potIndex);
    return 0;
  }
  // Pours the content nearest the end: with slots {3, 7, empty}, last becomes 1 and item 7 is
  // used.
  int last = -1;
  for (int s = capacity - 1; s >= 0 && last < 0; --s)
    if (pot.slots[s] != kNoId) last = s;
  if (last < 0) {
    game.PostMessage(SJ("しかし 何も起きなかった。"), -1, 1);
    return 1;
  }
  const uint16_t content = pot.slots[last];
  // Ice cannot be poured and stays in the pot.
  if (items.Get(content).kind == item_kind::kIce) {
    game.PostMessage(SJ("しかし 水は出なかった。"), -1, 1);
    return 1;
  }
  game.PostMessage(game.GetPlayerNameText() + SJ("は水をまいた！"), -1, 0);
  items.RemovePotItem(game, pot, last, true);
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  int fx = 0, fy = 0;
  heroine.GetNeighbourCell(heroine.GetDirection(), fx, fy);
  // When the cell in front has terrain 2 or lower, the water lands on the heroine's own cell
  // instead, with the matching downward motion.
  if (game.map->GetCell(fx, fy).terrain <= 2) {
    fx = heroine.GetX();
    fy = heroine.GetY();
    heroine.SetMotion(characters::kMotionPourDown, -1);
  } else {
    heroine.SetMotion(characters::kMotionPour, -1);
  }
  items.SplashWaterAt(game, fx, fy, true, true);
  return 1;
}

void InstallHandlers(CActionQueue& queue) {
  queue.SetHandler(kDrawCircle, &RunDrawCircle);
  queue.SetHandler(kUsePot, &RunUsePot);
  // Soul pots share the handler; PutItemIntoPot tells them apart by category.
  queue.SetHandler(kUseSoulPot, &RunUsePot);
  queue.SetHandler(kPourWater, &RunPourWater);
}

}  // namespace potactions
