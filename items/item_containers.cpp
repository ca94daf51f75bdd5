// The containers: the heroine's bag (20 indices in the game state), pots (their slots),
// the three boxes of a floor and souls, which hold a monster instead of items. A
// container only refers to records; deleting keeps the registered store up to date.
#include <algorithm>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/trigger_kinds.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

using namespace item_flag;
namespace cat = item_category;

namespace {

// Has to be called when an item leaves the bag or goes into a pot; otherwise weapon or shield
// would keep an index whose record may be freed or hold something else later.
void ForgetEquipment(SGameResource& game, uint16_t index) {
  if (game.weapon == index) game.weapon = kNoId;
  if (game.shield == index) game.shield = kNoId;
}

}  // namespace

// Frees records only. A bag, pot or box slot holding the index keeps it, so an item lying in the
// bag or a pot goes through RemoveBagItem or RemovePotItem instead.
void CItemControl::DeleteItem(SGameResource&, uint16_t index) {
  if (index < kPoolSize) DeleteRecord(pool_[index], false);
}

// `storage` selects the pool in which the pot's slot indices are looked up. The contents go first,
// since clearing the pot would lose its slots. Contents are not searched for contents of their
// own, and a pot that lists itself is not cleared twice. KeepRegisteredCopy must precede each
// Clear, as it needs the intact record.
void CItemControl::DeleteRecord(SItem& item, bool storage) {
  if (item.IsFree()) return;
  if (item.category == cat::kPot) {
    for (int s = 0; s < PotCapacity(item); ++s) {
      const uint16_t content = item.slots[s];
      SItem& inside = storage ? GetStorageItem(content) : GetItem(content);
      if (inside.IsFree() || &inside == &item) continue;
      KeepRegisteredCopy(inside);
      inside.Clear();
    }
  }
  KeepRegisteredCopy(item);
  item.Clear();
}

// Returns 0 when done, 2 for a slot out of range and 3 for an empty one. With `remove` false only
// the reference leaves the bag and the record lives on, which is how PutIntoBox moves an item.
// `keepTrigger` spares the item's own trigger, but not those of a pot's contents.
int CItemControl::RemoveBagItem(SGameResource& game, int slot, bool remove, bool keepTrigger) {
  if (slot < 0 || slot >= SGameResource::kBagSize) return 2;
  const uint16_t index = game.bag[slot];
  if (index == kNoId) return 3;
  SItem& item = GetItem(index);
  ForgetEquipment(game, index);
  if (!keepTrigger) game.RemoveTrigger(trigger_kind::kBagItem, index);
  item.flags &= static_cast<uint16_t>(~kEquipped);
  if (item.category == cat::kPot) {
    for (int s = 0; s < PotCapacity(item); ++s) {
      const uint16_t content = item.slots[s];
      if (content == kNoId) continue;
      game.RemoveTrigger(trigger_kind::kBagItem, content);
      if (remove) {
        KeepRegisteredCopy(GetItem(content));
        GetItem(content).Clear();
      }
    }
  }
  if (remove) {
    KeepRegisteredCopy(item);
    item.Clear();
  }
  // Closing the gap keeps the used slots in front: removing slot 1 from 5, 7, 9 leaves 5, 9.
  // AddToBag stops at the first empty slot and would miss stacks behind a gap.
  for (int b = slot; b + 1 < SGameResource::kBagSize; ++b) game.bag[b] = game.bag[b + 1];
  game.bag[SGameResource::kBagSize - 1] = kNoId;
  return 0;
}

// Returns 1 if the item is no pot, 2 for a slot beyond the capacity, 3 for an empty slot and 0
// when done.
int CItemControl::RemovePotItem(SGameResource& game, SItem& pot, int slot, bool remove) {
  if (pot.category != cat::kPot) return 1;
  const int capacity = PotCapacity(pot);
  if (slot < 0 || slot >= capacity) return 2;
  const uint16_t content = pot.slots[slot];
  if (content == kNoId) return 3;
  game.RemoveTrigger(trigger_kind::kBagItem, content);
  if (remove) {
    KeepRegisteredCopy(GetItem(content));
    GetItem(content).Clear();
  }
  // Contents stay packed to the front, as the stack searches in AddToBag and PutIntoPot end at the
  // first empty slot.
  for (int s = slot; s + 1 < capacity; ++s) pot.slots[s] = pot.slots[s + 1];
  pot.slots[capacity - 1] = kNoId;
  return 0;
}

// Returns 0 when the item was taken, 1 when there is no room and -1 for no index. After a merge
// the item's record is cleared, so the caller must not go on using the index. A record without
// kind or category is deleted and also counts as 0.
int CItemControl::AddToBag(SGameResource& game, uint16_t index, bool merge) {
  if (index == kNoId) return -1;
  SItem& item = GetItem(index);
  if (item.category == 0 || item.IsFree()) {
    DeleteRecord(item, false);
    return 0;
  }
  if (game.flag.mode == 0) {
    game.advice.ObtainIfEnabled(11);
    if (!IsKindIdentified(item.kind)) game.advice.ObtainIfEnabled(12);
  }
  if (!game.advice.IsObtained(21) && (item.category == 1 || item.category == 2 || item.category == 4 ||
                                      item.category == 5 || item.category == 6))
    game.advice.Obtain(21);
  for (int b = 0; b < SGameResource::kBagSize; ++b) {
    const uint16_t held = game.bag[b];
    if (held == kNoId) {
      game.bag[b] = index;
      game.MarkItemSeen(index, false);
      return 0;
    }
    // Stacks are tried only in slots before the first empty one, and `held != index` keeps an item
    // already in the bag from being merged into itself.
    if (merge && held != index && CanStack(Get(held), item, true)) {
      ChangeValue(GetItem(held), item.value);
      item.Clear();
      return 0;
    }
  }
  // The bag is full by now. The item can still go into an identified merging pot, provided that
  // pot already holds a stack it fits.
  if (!merge) return 1;
  for (uint16_t held : game.bag) {
    SItem& pot = GetItem(held);
    if (pot.kind != item_kind::kMergingPot || !IsKindIdentified(item_kind::kMergingPot)) continue;
    for (int s = 0; s < PotCapacity(pot); ++s) {
      const uint16_t content = pot.slots[s];
      if (content == kNoId) break;
      if (CanStack(Get(content), item, true)) return PutIntoPot(game, pot, index) == 0 ? 0 : 1;
    }
  }
  return 1;
}

// Returns 0 when stored or merged, 1 when the pot is full or the index is none, and -1 if the
// target is no pot. The bag is not touched, so an item that comes from it still has to be taken
// out there.
int CItemControl::PutIntoPot(SGameResource& game, SItem& pot, uint16_t index) {
  if (index == kNoId) return 1;
  if (pot.category != cat::kPot) return -1;
  SItem& item = GetItem(index);
  if (item.category == 0 || item.IsFree()) {
    DeleteRecord(item, false);
    return 0;
  }
  const int capacity = PotCapacity(pot);
  // Merging is limited to arrows, stones and medals. Since the item's record is cleared on a
  // merge, its trigger is removed first.
  if (pot.kind == item_kind::kMergingPot &&
      (item.category == cat::kArrow || item.category == cat::kStone || item.category == cat::kMedal)) {
    for (int s = 0; s < capacity; ++s) {
      const uint16_t content = pot.slots[s];
      if (content == kNoId) break;
      if (CanStack(Get(content), item, true)) {
        ChangeValue(GetItem(content), item.value);
        game.RemoveTrigger(trigger_kind::kBagItem, index);
        item.Clear();
        return 0;
      }
    }
  }
  for (int s = 0; s < capacity; ++s) {
    if (pot.slots[s] != kNoId) continue;
    pot.slots[s] = index;
    ForgetEquipment(game, index);
    // An item in a merging pot keeps its bag trigger; entering another kind of pot drops it.
    if (pot.kind != item_kind::kMergingPot) game.RemoveTrigger(trigger_kind::kBagItem, index);
    item.flags &= static_cast<uint16_t>(~kEquipped);
    return 0;
  }
  return 1;
}

// Returns 0 when stored and 3 when the box is full. 2 means stuck by a curse, and 1 means stuck
// for another reason or of a category the box does not take. -1 covers a bad box number, an item
// inside a pot, and one found neither in the bag nor underfoot.
int CItemControl::PutIntoBox(int box, uint16_t index, SGameResource& game, bool fromInventory) {
  if (box < 0 || box >= kBoxes) return -1;
  SItem& item = GetItem(index);
  if (item.category >= cat::kCircle) return 1;
  if (game.IsEquipmentStuck(index, false)) return item.Has(kCursed) ? 2 : 1;
  const int capacity = std::min(boxCapacity[box], kBoxSlots);
  int free = -1;
  for (int s = 0; s < capacity; ++s) {
    if (boxes_[box][s] == kNoId) {
      free = s;
      break;
    }
  }
  // Settled before the item leaves its place, so a full box changes nothing.
  if (free < 0) return 3;
  if (fromInventory) {
    int position = 0;
    uint16_t pot = kNoId;
    if (FindInInventory(index, game, position, pot, false)) {
      if (pot != kNoId) return -1;
      // `remove` is false because the box takes over the same record; clearing it would leave the
      // box with an empty item.
      RemoveBagItem(game, position, false, false);
    } else {
      // Only the item whose index the cell under the heroine holds.
      const ICharacter& heroine = game.GetPlayer();
      const SMapCellView cell = game.map->GetCell(heroine.GetX(), heroine.GetY());
      if (cell.object != IMapControl::kObjectItem || cell.objectValue != index) return -1;
      SMapCell& mapCell = game.map->GetCell(heroine.GetX(), heroine.GetY());
      mapCell.object = 0;
      mapCell.objectValue = 0;
      mapCell.objectKnown = 0;
      mapCell.objectCounter = 0;
      mapCell.automapMark = 0;
      mapCell.objectChanged = 1;
    }
  }
  boxes_[box][free] = index;
  return 0;
}

int CItemControl::TakeFromBox(int box, uint16_t index, SGameResource& game) {
  if (box < 0 || box >= kBoxes) return -1;
  int slot = -1;
  for (int s = 0; s < kBoxSlots; ++s) {
    if (boxes_[box][s] == index) {
      slot = s;
      break;
    }
  }
  if (slot < 0) return 1;
  // The bag must accept the item before the box gives it up, so a refusal leaves the box as it
  // was. Merging is allowed, so a full bag can still take a matching stack.
  if (AddToBag(game, index, true) != 0) return 2;
  for (int s = slot; s + 1 < kBoxSlots; ++s) boxes_[box][s] = boxes_[box][s + 1];
  boxes_[box][kBoxSlots - 1] = kNoId;
  return 0;
}

// At least 1 for a monster with a record; 0 means that there is no monster or no record.
int CItemControl::GetSoulMaxHP(const SGameResource& game, const SItem& soul) const {
  if (soul.monsterKind == kNoId || game.definitions == nullptr) return 0;
  SMonsterFields record;
  if (!game.definitions->GetMonsterRecord(soul.monsterKind, record)) return 0;
  return std::max<int>(1, record.values[2]);
}

// On failure it returns 1 with the item untouched. monsterKind has to be set before the value,
// because GetSoulMaxHP reads it from the item. The slot count is capped at 255 to fit its byte, so
// 300 becomes 255.
int CItemControl::MakeSoulItem(SGameResource& game, SItem& item, int monsterKind, bool randomGrowth) {
  SMonsterFields record;
  if (game.definitions == nullptr || monsterKind < 0 || monsterKind >= 0xFFFF ||
      !game.definitions->GetMonsterRecord(static_cast<uint16_t>(monsterKind), record) || record.name.empty())
    return 1;
  item.kind = item_kind::kSoul;
  item.category = cat::kSoul;
  item.monsterKind = static_cast<uint16_t>(monsterKind);
  item.flags = 0;
  item.wear = 0;
  item.extraC = 0;
  item.slots.fill(kNoId);
  item.slotCount = static_cast<uint8_t>(std::min<int>(record.values[1], 255));
  item.extraA = randomGrowth ? static_cast<int8_t>(game.rand.Get(4)) : 0;
  item.extraB = 0;
  item.value = static_cast<int16_t>(std::min(GetSoulMaxHP(game, item), 32767));
  return 0;
}

uint16_t CItemControl::CreateSoulPot(SGameResource& game, int monsterKind) {
  SMonsterFields record;
  // Checked before CreateItem so that an unusable monster kind does not take up a record.
  if (game.definitions == nullptr || monsterKind < 0 || monsterKind >= 0xFFFF ||
      !game.definitions->GetMonsterRecord(static_cast<uint16_t>(monsterKind), record) || record.name.empty())
    return kNoId;
  const uint16_t index = CreateItem(game, item_kind::kSoul, false);
  if (index != kNoId) MakeSoulItem(game, pool_[index], monsterKind, true);
  return index;
}

int CItemControl::CaptureIntoSoul(SGameResource& game, uint16_t soul, int slot) {
  return CaptureIntoSoul(game, soul, slot, false);
}

// Returns 0 on success, 1 if the item is no soul, -1 if it is sealed and 3 for an unsuitable
// character. A character without a soul item needs an empty soul, else 4; one that has a soul item
// fits only that soul with the same monster kind, else 5.
int CItemControl::CaptureIntoSoul(SGameResource& game, uint16_t soulIndex, int slot, bool fullRestore) {
  SItem& soul = GetItem(soulIndex);
  if (soul.IsFree() || soul.category != cat::kSoul) return 1;
  const SCharacter& character = CharactersOf(game).GetRecord(slot);
  const int kind = character.GetKind();
  const uint16_t type = character.GetMonsterType();
  // Only ordinary monsters (allies or monsters, not companions or special families).
  if ((kind != 2 && kind != 3) || type == kNoId || type < 24) return 3;
  if (soul.IsSealed()) return -1;
  if (character.GetSoulItem() == kNoId) {
    if (soul.monsterKind != kNoId) return 4;
    // Sets the record up from the definition first; the lines below then replace growth class,
    // experience, abilities and hit points with the character's own.
    if (MakeSoulItem(game, soul, type, true) != 0) return 3;
  } else if (character.GetSoulItem() != soulIndex || soul.monsterKind != type) {
    return 5;
  }
  soul.extraA = static_cast<int8_t>(character.GetGrowthClass());
  soul.extraC = character.GetExp();
  for (int a = 0; a < 10; ++a) soul.slots[a] = character.GetAbility(a);
  soul.slotCount = static_cast<uint8_t>(std::clamp<int>(character.magic, 0, 255));
  soul.extraB = static_cast<int8_t>(character.allyTactic);
  const int maxHp = std::max(1, character.GetStoredMaxHP());
  int hp = character.GetHP();
  // A defeated monster is stored as -1, since RecoverSoulHP reads a negative value as recharging
  // and ignores 0. With `fullRestore` the maximum replaces this, so 0 of 40 is stored as 40.
  if (hp <= 0) hp = -1;
  hp = std::min(hp, maxHp);
  if (fullRestore) hp = maxHp;
  soul.value = static_cast<int16_t>(std::clamp(hp, -32768, 32767));
  soul.wear = 0;
  if (character.lookByte != 0) soul.flags |= kRegistered;
  return 0;
}

void CItemControl::RestoreSoulHP(SGameResource& game, uint16_t index) {
  SItem& soul = GetItem(index);
  if (soul.category != cat::kSoul || soul.monsterKind == kNoId) return;
  soul.value = static_cast<int16_t>(std::min(GetSoulMaxHP(game, soul), 32767));
  soul.wear = 0;
}

// Hit points are counted in ten-thousandths, with the whole part in value and the rest in wear:
// value 12 and wear 3500 make 123500, and a gain of 9000 gives value 13 and wear 2500. While the
// soul recharges, value holds the progress as a negative number.
void CItemControl::RecoverSoulHP(SGameResource& game, SItem& soul) {
  if (soul.category != cat::kSoul || soul.monsterKind == kNoId || soul.value == 0) return;
  const int maxHp = GetSoulMaxHP(game, soul);
  const int64_t full = static_cast<int64_t>(maxHp) * 10000;
  // The monster built from the soul: its record's innate abilities and the soul's slots.
  SCharacterAbilities monster;
  monster.hasMonsterType = true;
  SMonsterFields record;
  if (game.definitions != nullptr && game.definitions->GetMonsterRecord(soul.monsterKind, record))
    for (int i = 0; i < 8; ++i) monster.innate[i] = record.skills[i];
  monster.learned = soul.slots;
  monster.capacity = soul.slotCount;
  const int weight = abilities_ != nullptr ? abilities_->GetCharacterAbilityCost(monster, true) : 0;
  const bool recharging = soul.value < 0;
  int64_t amount = static_cast<int64_t>(recharging ? -soul.value : soul.value) * 10000 + soul.wear;
  int64_t r = game.Formulas().SoulRecovery(game.dungeonData.floor.soulPotRecoveryFormula, false, amount,
                                           static_cast<uint32_t>(maxHp), weight);
  if (recharging) {
    if (abilities_ != nullptr && abilities_->CountCharacterAbilityUnsealed(monster, ability::kOneDamageTenth) > 0)
      r /= 10;
    // Recharging advances by at least one ten-thousandth per call, even if the formula or the
    // division by 10 gives 0.
    r = std::max<int64_t>(r, 1);
  }
  amount = std::min(amount + std::max<int64_t>(r, 0), full);
  const int whole = static_cast<int>(amount / 10000);
  soul.wear = static_cast<int16_t>(amount % 10000);
  // Recharging ends only at the full maximum. With a maximum of 30, a value of -29 and wear 9999,
  // one more unit turns the value into 30 and posts the message; short of that the progress is
  // stored negative again.
  if (!recharging || whole >= maxHp) {
    soul.value = static_cast<int16_t>(std::min(whole, 32767));
    if (recharging) game.PostMessage(GetFullName(soul, game) + SJ("が 使えるようになった！"), -1, 1);
    return;
  }
  soul.value = static_cast<int16_t>(-whole);
}
