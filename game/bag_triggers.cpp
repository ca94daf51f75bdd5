// The heroine's bag, equipment and trigger list, and the floor's items and traps as the
// game state sees them.
#include <algorithm>

#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/spell_circle_ids.h"
#include "game/terrain_ids.h"
#include "game/trigger_kinds.h"
#include "game/monster_families.h"
#include "items/item_kinds.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

namespace {

// The kind fills the upper 16 bits and the id the lower: kind 2 with id 5 gives 0x00020005. An
// entry of 0 marks an empty slot.
uint32_t TriggerEntry(int kind, uint16_t id) {
  return (static_cast<uint32_t>(kind) << 16) | id;
}

}  // namespace

// ------------------------------------------------------------------ triggers

int SGameResource::AddTrigger(int kind, uint16_t id) {
  const uint32_t entry = TriggerEntry(kind, id);
  // In mode 0 the list holds a single trigger, and a new one replaces whatever was there.
  if (triggerMode == 0) {
    triggers.fill(0);
    triggers[0] = entry;
    return 0;
  }
  if (triggers[kTriggerCount - 1] != 0) return 1;  // full, even for an entry already there
  for (uint32_t& slot : triggers) {
    // The entries lie packed from the front, so a duplicate is met before the first empty slot. It
    // is left in place and reported as success.
    if (slot == entry) return 0;
    if (slot == 0) {
      slot = entry;
      return 0;
    }
  }
  return 2;
}

int SGameResource::RemoveTriggerAt(int index) {
  if (index < 0 || index >= kTriggerCount) return 1;
  // Closing the gap keeps the list packed, which AddTrigger and RemoveTrigger depend on. For the
  // last slot nothing moves and it is simply cleared.
  std::move(triggers.begin() + index + 1, triggers.end(), triggers.begin() + index);
  triggers.back() = 0;
  return 0;
}

int SGameResource::RemoveTrigger(int kind, uint16_t id) {
  // With a packed list an empty first slot means no triggers at all. That gives 1, while an entry
  // that is not found gives 2.
  if (triggers[0] == 0) return 1;
  const uint32_t entry = TriggerEntry(kind, id);
  for (int i = 0; i < kTriggerCount; ++i)
    if (triggers[i] == entry) return RemoveTriggerAt(i);
  return 2;
}

int SGameResource::SwapTriggers(int i, int j) {
  if (i < 0 || j < 0 || i >= kTriggerCount || j >= kTriggerCount) return 1;
  // Swapping with an empty slot would leave a hole in the list.
  if (triggers[i] == 0 || triggers[j] == 0) return 2;
  std::swap(triggers[i], triggers[j]);
  return 0;
}

bool SGameResource::IsTriggerRegistered(int kind, uint16_t id) const {
  const uint32_t entry = TriggerEntry(kind, id);
  for (uint32_t slot : triggers)
    if (slot != 0 && slot == entry) return true;
  return false;
}

// Drops triggers whose subject is gone: an item no longer carried, a cell without a trap, or a
// skill or ability no longer held. An entry of an unknown kind goes too. The order of the rest is
// kept.
void SGameResource::ValidateTriggers() {
  int i = 0;
  while (i < kTriggerCount) {
    const uint32_t entry = triggers[i];
    if (entry == 0) {
      ++i;
      continue;
    }
    const int kind = static_cast<int>(entry >> 16);
    const uint16_t id = static_cast<uint16_t>(entry & 0xFFFF);
    bool keep = false;
    switch (kind) {
      case trigger_kind::kBagItem:
        keep = items.Lower().FindInInventory(*this, id) >= 0;
        break;
      case trigger_kind::kTrap:
        // A trap's id packs its cell, x in the high byte and y in the low: 0x0C07 is x 12, y 7.
        keep = map.Lower().GetCell(id >> 8, id & 0xFF).object == IMapControl::kObjectTrap;
        break;
      case trigger_kind::kSkill:
        keep = std::find(skills.begin(), skills.end(), id) != skills.end();
        break;
      case trigger_kind::kMonsterAbility:
        for (uint16_t ability : learnedAbilities) {
          if (ability == kNoId) break;
          if (ability == id) {
            keep = true;
            break;
          }
        }
        break;
      default:
        break;
    }
    if (keep)
      ++i;
    else
      RemoveTriggerAt(i);  // the next entry moved into this slot: look at it again
  }
}

// Removes trap triggers even where the trap still exists, which ValidateTriggers alone would keep,
// and then has that method check the other kinds.
void SGameResource::DropTrapTriggers() {
  int i = 0;
  while (i < kTriggerCount) {
    if (triggers[i] != 0 && (triggers[i] >> 16) == trigger_kind::kTrap)
      RemoveTriggerAt(i);
    else
      ++i;
  }
  ValidateTriggers();
}

int SGameResource::SwapAbilities(int i, int j) {
  if (i < 0 || j < 0 || i >= kAbilitySlots || j >= kAbilitySlots) return 1;
  std::swap(learnedAbilities[i], learnedAbilities[j]);
  return 0;
}

int SGameResource::SwapSkills(int i, int j) {
  // Skills are a vector, so the limit is its current size and not a fixed number of slots.
  const int size = static_cast<int>(skills.size());
  if (i < 0 || j < 0 || i >= size || j >= size) return 1;
  std::swap(skills[i], skills[j]);
  return 0;
}

// ------------------------------------------------------------------ bag queries

int SGameResource::AddToBag(uint16_t item) {
  // Taking the first free slot keeps the bag packed, as the loops that stop at the first empty
  // slot need. A full bag gives 1 and stays unchanged.
  for (uint16_t& slot : bag) {
    if (slot == kNoId) {
      slot = item;
      return 0;
    }
  }
  return 1;
}

// Counts what pots hold along with the bag's own items: three items, one of them a pot with two
// things inside, make 5.
int SGameResource::CountBagItems() const {
  int count = 0;
  for (uint16_t index : bag) {
    if (index == kNoId) continue;
    ++count;
    if (items.Lower().GetCategory(index) != item_category::kPot) continue;
    // The pot's value sets how many content slots are looked at, held between 0 and 10.
    int capacity = std::clamp(items.Lower().GetValue(index), 0, 10);
    for (int s = 0; s < capacity; ++s)
      if (items.Lower().GetContent(index, s) != kNoId) ++count;
  }
  return count;
}

namespace {

// A sealed, wet or frozen item does not count as usable.
bool Usable(const IItemControl& items, uint16_t index) {
  uint16_t flags = items.GetFlags(index);
  if (flags & item_flag::kSealMask) return false;
  return (flags & (item_flag::kWet | item_flag::kFrozen)) == 0;
}

}  // namespace

// Gives the first match in bag order. For an item lying in the bag, slot is its bag slot and pot
// is -1; for one inside a merging pot, pot is the pot's item index and slot the place within it.
// When nothing matches, slot is kNoId and pot -1.
void SGameResource::FindBagItemByKind(uint16_t kind, int& slot, int16_t& pot,
                                      bool usableOnly) const {
  slot = kNoId;
  pot = -1;
  for (int b = 0; b < kBagSize; ++b) {
    const uint16_t index = bag[b];
    if (index == kNoId) break;
    if (items.Lower().GetKind(index) == kind && (!usableOnly || Usable(items.Lower(), index))) {
      slot = b;
      return;
    }
    // Other kinds of pot are not searched. A match inside a merging pot in slot 0 wins over a
    // loose item in slot 3.
    if (items.Lower().GetKind(index) != item_kind::kMergingPot) continue;
    for (int s = 0; s < 10; ++s) {
      const uint16_t content = items.Lower().GetContent(index, s);
      if (content == kNoId) break;
      if (items.Lower().GetKind(content) == kind && (!usableOnly || Usable(items.Lower(), content))) {
        pot = static_cast<int16_t>(index);
        slot = s;
        return;
      }
    }
  }
}

// Looks at the bag's own slots only, so it can give 0 where FindBagItemByKind finds the kind in a
// merging pot.
int SGameResource::CountBagItemsOfKind(uint16_t kind, bool usableOnly) const {
  int count = 0;
  for (uint16_t index : bag)
    if (index != kNoId && items.Lower().GetKind(index) == kind && (!usableOnly || Usable(items.Lower(), index)))
      ++count;
  return count;
}

bool SGameResource::BagHoldsShopGoods() const {
  for (uint16_t index : bag) {
    if (index == kNoId) break;
    if (items.Lower().GetFlags(index) & item_flag::kShopGoods) return true;
    if (items.Lower().GetCategory(index) != item_category::kPot) continue;
    for (int s = 0; s < 10; ++s) {
      uint16_t content = items.Lower().GetContent(index, s);
      if (content == kNoId) break;
      if (items.Lower().GetFlags(content) & item_flag::kShopGoods) return true;
    }
  }
  return false;
}

// A pot is checked by its own category and then by those of its contents. An empty bag gives true.
bool SGameResource::BagHasNoneOfCategories(const std::set<int>& categories) const {
  for (uint16_t index : bag) {
    if (index == kNoId) continue;
    if (categories.count(items.Lower().GetCategory(index))) return false;
    if (items.Lower().GetCategory(index) != item_category::kPot) continue;
    for (int s = 0; s < 10; ++s) {
      uint16_t content = items.Lower().GetContent(index, s);
      if (content != kNoId && categories.count(items.Lower().GetCategory(content))) return false;
    }
  }
  return true;
}

int SGameResource::IdentifyBagItems(bool full) {
  auto identify = [&](uint16_t index) {
    items.Lower().Identify(*this, index, 1);
    if (full) {
      // The flags are read after Identify, so writing them back keeps what it changed.
      uint16_t flags = items.Lower().GetFlags(index);
      flags &= static_cast<uint16_t>(~item_flag::kStateHidden);
      flags |= item_flag::kKnownMask;
      items.Lower().SetFlags(index, flags);
    }
  };
  // Pot contents are identified too but not counted; the result is the number of bag slots
  // handled.
  int handled = 0;
  for (uint16_t index : bag) {
    if (index == kNoId) break;
    identify(index);
    ++handled;
    if (items.Lower().GetCategory(index) != item_category::kPot) continue;
    for (int s = 0; s < 10; ++s) {
      uint16_t content = items.Lower().GetContent(index, s);
      if (content == kNoId) break;
      identify(content);
    }
  }
  return handled;
}

void SGameResource::RevealShopGoodRanks() {
  // The event slot works as a latch, so the goods are gone through once until it is reset to 0.
  // The loop covers every item in use, not just those in the bag.
  if (roomEvents[1] != 0) return;
  roomEvents[1] = 1;
  for (uint16_t index : items.Lower().GetUsedItems())
    if (items.Lower().GetFlags(index) & item_flag::kShopGoods) items.Lower().Identify(*this, index, 1);
}

// ------------------------------------------------------------------ floor items and traps

int SGameResource::GetShopGoodsOnFloorValue() const {
  // Summed in 64 bits and capped at INT32_MAX, so a large stock cannot overflow the int result.
  int64_t sum = 0;
  map.Lower().ForEachCellWithObject(IMapControl::kObjectItem, [&](int, int, const SMapCell& cell) {
    if (cell.terrain != terrain::kShopFloor) return;
    const uint16_t index = cell.objectValue;
    if (items.Lower().GetFlags(index) & item_flag::kShopGoods) {
      // A pot that is itself for sale is asked for one price and its contents are not added here.
      // Goods are looked up inside a pot only when the pot is not for sale.
      sum += items.Lower().GetPrice(*this, index, true);
    } else if (items.Lower().GetCategory(index) == item_category::kPot) {
      for (int s = 0; s < 10; ++s) {
        uint16_t content = items.Lower().GetContent(index, s);
        if (content != kNoId && (items.Lower().GetFlags(content) & item_flag::kShopGoods))
          sum += items.Lower().GetPrice(*this, content, true);
      }
    }
  });
  return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

void SGameResource::WetItemsOnWater() {
  // Mostly no item lies on water, and the empty list then costs no allocation.
  std::vector<uint16_t> onWater;
  map.Lower().CollectItemsOnWater(onWater);
  for (uint16_t index : onWater)
    if (!items.Lower().IsFree(index)) items.Lower().MakeWet(index);
}

int SGameResource::TriggerTrapUnder(int character, bool force) {
  const ICharacter& who = characters.Lower().GetCharacter(character);
  if (!force && !who.CanTriggerTraps(*this)) return 0;
  const int x = who.GetX();
  const int y = who.GetY();
  const SMapCellView cell = map.Lower().GetCell(x, y);
  // A warp goes off whatever spell circles are in effect; a trap does so only when no quieting
  // circle affects the character. Force skips the character's own check but not the circle.
  bool goesOff = cell.object == IMapControl::kObjectWarp;
  if (cell.object == IMapControl::kObjectTrap)
    goesOff = spellCircles.Lower().CountAffecting(circle::kQuietTraps, *this, who) == 0;
  if (!goesOff) return 0;
  map.Lower().RevealObject(x, y);
  traps.Lower().StepOnTrap(x, y, *this);
  return 0;
}

int SGameResource::TakeTrapAsItem(uint16_t& item, int x, int y) {
  // Gives -1 when the floor's rules forbid taking traps, 1 when no trap could be taken and 2 when
  // no item could be created. The item argument is written only on success.
  if (!GetFloorRules().trapsTakeable) return -1;
  // An x of -1 stands for the player's own cell, and y is then ignored.
  if (x == -1) {
    x = GetPlayer().GetX();
    y = GetPlayer().GetY();
  }
  uint16_t kind = 0;
  int uses = 0;
  if (traps.Lower().TakeTrapAt(*this, x, y, kind, uses) != 0) return 1;
  uint16_t index = items.Lower().CreateRandomizedItem(*this, kind);
  if (index == kNoId) return 2;
  // The uses reported for the trap become the new item's value.
  items.Lower().SetValue(index, uses);
  item = index;
  return 0;
}

// ------------------------------------------------------------------ other

void SGameResource::UseFirstSkillAutomatically() {
  ICharacter& player = GetPlayer();
  if (player.GetFamily(false) != monster_family::kZid || player.GetFormType() != kNoId || player.IsPossessing() ||
      skills.empty())
    return;
  const uint16_t skill = skills.front();
  if (player.IsSealedOrSubstitute() || CAbilityControl::SkillUsesItem(skill)) return;
  // ChooseSkillTarget is not told the skill, so the choice has to be set first. It is taken back
  // when there is no target, leaving no skill chosen.
  player.SetChosenSkill(skill);
  const uint16_t target = player.ChooseSkillTarget(*this);
  if (target == kNoId) {
    player.SetChosenSkill(kNoId);
    return;
  }
  turnStack.Lower().PushPlayerSkillOn(target);
  player.ResetMotion();
}
