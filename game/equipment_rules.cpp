// The heroine's equipment and belongings acted on from outside an item's own use: whether
// equipment can be taken off, selling the selected items to a shop, releasing goods that
// were paid for, and the protective charms that absorb a harmful effect and wear out.
#include <algorithm>
#include <set>

#include "game/ability_control.h"
#include "game/command_kinds.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/terrain_ids.h"
#include "game/trigger_kinds.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

namespace {

constexpr uint16_t kFlagCursed = 0x4;
constexpr uint16_t kFlagEquipped = 0x200;

// Kind 1 is the heroine's own form; in another kind her charms don't answer and her triggers
// become form skills.
bool InMonsterForm(const ICharacter& heroine) { return heroine.GetKind() != 1; }

}  // namespace

// Weapon and shield count as equipped when they match their slot and category, other items by
// their flag. A curse is tested before the place she stands on, so a cursed wall-walking charm
// gives the curse message. With show false the same answer comes without a message.
bool SGameResource::IsEquipmentStuck(uint16_t item, bool show) {
  if (item == kNoId || IsStorageRun()) return false;
  const int category = items.Lower().GetCategory(item);
  const uint16_t flags = items.Lower().GetFlags(item);
  const bool equipped = (item == weapon && category == 1) || (item == shield && category == 2) ||
                        (flags & kFlagEquipped) != 0;
  if (!equipped) return false;
  const std::string name = show ? items.Lower().GetFullName(*this, item) : std::string();
  if ((flags & kFlagCursed) != 0) {
    if (show) PostMessage(name + SJ("は\n呪われていて　外れなかった。"), se::kCurse, 1);
    return true;
  }
  if (items.Lower().GetKind(item) != item_kind::kWallWalkCharm) return false;
  const ICharacter& heroine = GetPlayer();
  const SMapCell& cell = map.Lower().GetCell(heroine.GetX(), heroine.GetY());
  // Terrain 0 to 2 counts as wall. The charm is what lets her stand there, so it can't come off
  // until she has stepped out; on terrain 3 or 4 a circle for crossing liquids releases it.
  const bool insideWall = cell.terrain <= 2;
  const bool onLiquid = (cell.terrain == 3 || cell.terrain == 4) &&
                        spellCircles.Lower().CountAffecting(circle::kCrossLiquids, *this, heroine) == 0;
  if (!insideWall && !onLiquid) return false;
  if (show) PostMessage(name + SJ("は\nここでは 外せない！"), -1, 1);
  return true;
}

// Accepts either a list of records or a single one and always leaves the queue empty. Stuck
// equipment is dropped silently from a list but announced for a single item. With keep set, the
// records taken are copied to the pending commands, stuck items included; the list's end record is
// not.
void SGameResource::CollectSelectedItems(std::vector<uint16_t>& out, bool keep) {
  if (commandQueue.empty()) return;
  if (commandQueue.front().kind == command_kind::kItemList) {
    while (!commandQueue.empty() && commandQueue.front().kind != command_kind::kListEnd) {
      const SActionRecord record = commandQueue.front();
      commandQueue.pop_front();
      if (record.kind == command_kind::kListedItem && !IsEquipmentStuck(static_cast<uint16_t>(record.b), false))
        out.push_back(static_cast<uint16_t>(record.b));
      if (keep) pendingCommands.push_back(record);
    }
  } else {
    const SActionRecord record = commandQueue.front();
    commandQueue.pop_front();
    if (!IsEquipmentStuck(static_cast<uint16_t>(record.b), true)) out.push_back(static_cast<uint16_t>(record.b));
    if (keep) pendingCommands.push_back(record);
  }
  commandQueue.clear();
}

void SGameResource::SellItemsToShop(bool keep) {
  std::vector<uint16_t> selected;
  CollectSelectedItems(selected, keep);
  for (uint16_t item : selected) {
    // The price is asked for while the shop mark is off, then the old flags go back, so the sale
    // price below is worked out on the item as it was. Goods without the mark leave the
    // bookkeeping alone.
    const auto unbook = [&](uint16_t goods) {
      const uint16_t flags = items.Lower().GetFlags(goods);
      if ((flags & item_flag::kShopGoods) == 0) return;
      items.Lower().SetFlags(goods, static_cast<uint16_t>(flags & ~item_flag::kShopGoods));
      shopBookkeeping -= items.Lower().GetPrice(*this, goods, true);
      items.Lower().SetFlags(goods, flags);
    };
    unbook(item);
    // Shop goods inside a pot are booked one by one, since each carries its own mark.
    if (items.Lower().GetCategory(item) == item_category::kPot)
      for (int s = 0; s < 10; ++s)
        if (items.Lower().GetContent(item, s) != kNoId) unbook(items.Lower().GetContent(item, s));
    // Paid before the deletion, because the price is read from the record.
    AddGold(items.Lower().GetPrice(*this, item, false));
    const int slot = items.Lower().FindInInventory(*this, item);
    if (slot >= 0 && bag[slot] == item) {
      // The bag closes the gap; the record goes with its contents.
      items.Lower().DeleteItem(*this, item);
      RemoveTrigger(trigger_kind::kBagItem, item);
      // The bag must stay without gaps, as the charm searches stop at the first empty slot: A, B,
      // C without B becomes A, C, empty.
      std::copy(bag.begin() + slot + 1, bag.end(), bag.begin() + slot);
      bag.back() = kNoId;
      // Otherwise the equipment slot would still name a deleted record.
      if (weapon == item) weapon = kNoId;
      if (shield == item) shield = kNoId;
    }
  }
}

// Works by exclusion: first gathers what lies on the shop floor, pot contents included, then takes
// the shop mark off every other item in use, wherever it is.
void SGameResource::ReleasePaidShopGoods() {
  std::set<uint16_t> inShop;
  for (int y = 0; y < IMapControl::kHeight; ++y) {
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      const SMapCell& cell = map.Lower().GetCell(x, y);
      if (cell.terrain != terrain::kShopFloor || cell.object != IMapControl::kObjectItem) continue;
      inShop.insert(cell.objectValue);
      if (items.Lower().GetCategory(cell.objectValue) != item_category::kPot) continue;
      // The pot's value serves as its number of slots, held to 0 to 10 so the loop stays within
      // the content slots.
      const int capacity = std::clamp(items.Lower().GetValue(cell.objectValue), 0, 10);
      for (int s = 0; s < capacity; ++s)
        if (items.Lower().GetContent(cell.objectValue, s) != kNoId) inShop.insert(items.Lower().GetContent(cell.objectValue, s));
    }
  }
  for (uint16_t index : items.Lower().GetUsedItems()) {
    if (inShop.count(index)) continue;
    const uint16_t flags = items.Lower().GetFlags(index);
    if (flags & item_flag::kShopGoods)
      items.Lower().SetFlags(index, static_cast<uint16_t>(flags & ~item_flag::kShopGoods));
  }
}

namespace {

// A charm protects only while equipped, free of seal bits and with some value left.
bool IsWornCharm(const IItemControl& items, uint16_t item, int kind) {
  const uint16_t flags = items.GetFlags(item);
  return items.GetKind(item) == kind && (flags & item_flag::kSealMask) == 0 && (flags & kFlagEquipped) != 0 &&
         items.GetValue(item) > 0;
}

}  // namespace

// While a move is merely probed, no charm answers.
bool SGameResource::HasEquippedCharm(int kind) const {
  if (probingMove || InMonsterForm(GetPlayer())) return false;
  for (int b = 0; b < kBagSize && bag[b] != kNoId; ++b)
    if (IsWornCharm(items.Lower(), bag[b], kind)) return true;
  return false;
}

// Without a roll this only asks whether a charm is worn and changes nothing. With a roll, each
// matching charm in bag order gets its own chance against its definition's power, and the first to
// succeed absorbs the effect and wears down. True means the effect was absorbed.
bool SGameResource::TryCharm(int kind, bool roll) {
  if (!roll) return HasEquippedCharm(kind);
  if (probingMove) return false;
  const ICharacter& heroine = GetPlayer();
  if (InMonsterForm(heroine)) return false;
  int held = -1;
  for (int b = 0; b < kBagSize && bag[b] != kNoId && held < 0; ++b) {
    const uint16_t item = bag[b];
    // Tested before the roll, so other items use up no random number; changing that would shift
    // the random sequence a replay depends on.
    if (!IsWornCharm(items.Lower(), item, kind)) continue;
    if (static_cast<int>(rand.Get(100)) < items.Lower().GetDefinitionPower(item)) held = b;
  }
  if (held < 0) return false;
  const uint16_t charm = bag[held];
  const int value = items.Lower().WearCharm(charm);
  // Four sparks fly out from the heroine at their angles, as the fragments of a falling
  // stone do: 16 frames from a lift of 8.
  for (int parameter : {112, 96, 144, 160}) {
    SEffectObject guard;
    guard.effectKind = effect_kind::kCharmGuard;
    guard.x = heroine.GetX();
    guard.y = heroine.GetY();
    guard.effectValue = parameter;
    guard.motion[0] = 8;
    guard.frameCount = 16;
    effectList2.push_back(guard);
  }
  // A charm worn down to nothing still absorbs this last effect: it breaks below, and the answer
  // is true as well.
  if (value > 0) {
    PlaySE(se::kCharmProtects);
    return true;
  }
  // The name is fetched before the record is deleted, for the message that follows.
  const std::string name = items.Lower().GetFullName(*this, charm);
  items.Lower().DeleteItem(*this, charm);
  RemoveTrigger(trigger_kind::kBagItem, charm);
  std::copy(bag.begin() + held + 1, bag.end(), bag.begin() + held);
  bag.back() = kNoId;
  PostMessage(name + SJ("が壊れた！"), -1, -1);
  PlaySE(se::kCharmBreaks);
  return true;
}

// Turns a shortcut slot into a queued command. In monster form the number goes on as a form skill
// before the range check, so the slots aren't consulted. Only a number out of range gives 1; a
// refused or empty slot gives 0.
int SGameResource::UseTrigger(int n) {
  ICharacter& heroine = GetPlayer();
  if (InMonsterForm(heroine)) {
    commandQueue.push_back({command_kind::kFormSkill, 0, n, 0, ""});
    return 0;
  }
  if (n < 0 || n >= kTriggerCount) return 1;
  // The high half holds the kind and the low half the id: 0x00020105 splits into kind 2 and id
  // 261.
  const uint32_t entry = triggers[static_cast<size_t>(n)];
  const uint16_t id = static_cast<uint16_t>(entry & 0xFFFF);
  bool refused = false;
  switch (entry >> 16) {
    case trigger_kind::kBagItem: {
      const int category = items.Lower().GetCategory(id);
      // These categories are thrown the way she faces, 7 and 8 are used; others queue nothing.
      if (category == 3 || category == 9 || category == 15) {
        commandQueue.push_back({command_kind::kItem, heroine.GetDirection(), id, item_command::kThrow, ""});
      } else if (category == 7 || category == 8) {
        if (heroine.IsSealedOrSubstitute())
          refused = true;
        else
          commandQueue.push_back({command_kind::kItem, heroine.GetDirection(), id, item_command::kUse, ""});
      }
      break;
    }
    // The id packs both coordinates: 1290 gives 5 and 10.
    case trigger_kind::kTrap:
      // The wait names the trap: a resume or a replay, which read the wait back from the
      // log, set it off again.
      traps.Lower().StepOnTrap(id / 256, id % 256, *this);
      commandQueue.push_back({command_kind::kWait, 0, id, 0, ""});
      break;
    case trigger_kind::kSkill:
      if (heroine.IsSealedOrSubstitute()) {
        refused = true;
      } else if (CAbilityControl::SkillUsesItem(id)) {
        // The skill needs an item first, so its id is parked and the menu opened; no command is
        // queued yet.
        pendingMenuSkill = id;
        RequestMenu(1, 104);
      } else {
        commandQueue.push_back({command_kind::kSpecialSkill, 0, id, 0, ""});
      }
      break;
    case trigger_kind::kMonsterAbility:
      commandQueue.push_back({command_kind::kLearnedAbility, 0, id, 0, ""});
      break;
    default:
      break;
  }
  if (refused) {
    messages.StartNewPage();
    PostMessage(SJ("封印されていて　使えない。"), -1, 1);
  }
  return 0;
}

// Takes a list or a single record like the shop sale, but without the check for stuck equipment.
// The price is read while the item still lies in storage, because moving it out gives it a new
// index, and that is the one deleted.
void SGameResource::SellStorageItems() {
  std::vector<uint16_t> selected;
  if (!commandQueue.empty() && commandQueue.front().kind == command_kind::kItemList) {
    while (!commandQueue.empty() && commandQueue.front().kind != command_kind::kListEnd) {
      if (commandQueue.front().kind == command_kind::kListedItem) selected.push_back(static_cast<uint16_t>(commandQueue.front().b));
      commandQueue.pop_front();
    }
  } else if (!commandQueue.empty()) {
    selected.push_back(static_cast<uint16_t>(commandQueue.front().b));
  }
  commandQueue.clear();
  for (uint16_t index : selected) {
    AddGold(items.Lower().GetStoragePrice(*this, index));
    const uint16_t moved = items.Lower().MoveFromStorage(index);
    if (moved != kNoId) items.Lower().DeleteItem(*this, moved);
  }
}
