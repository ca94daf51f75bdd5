// What happens to items between floors and at the camp: the end-of-floor pass that keeps
// only what the party carries and renumbers it, seal release at floor entry, moving items
// between the current pool and the storage pool, storage compaction, registration of
// one weapon, one shield and one soul per monster kind, and the per-floor variant draws.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "characters/character_control.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/trigger_kinds.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "tables/random_source.h"

using namespace item_flag;
namespace cat = item_category;

namespace {

// Records an item needs in the other pool: one, and one more per filled pot slot.
int RecordsNeeded(const SItem& item) {
  // Both moves between the pools ask for this many free slots before they copy anything, so a pot
  // is refused whole when its contents would not fit. Three filled slots give 4.
  int needed = 1;
  if (item.category == item_category::kPot)
    for (int s = 0; s < PotCapacity(item); ++s)
      if (item.slots[s] != kNoId) ++needed;
  return needed;
}

// Moves the memo of the item from one memo map to the other under the same id.
void MoveMemo(const SItem& item, std::map<int, std::string>& from, std::map<int, std::string>& to) {
  if (item.nameId == kNoId) return;
  if (auto it = from.find(item.nameId); it != from.end()) {
    to[item.nameId] = it->second;
    from.erase(it);
  }
}

}  // namespace

// The compaction has to come first. It renumbers the bag, so later steps see the final indices,
// and it strips kShopGoods from what it keeps, which would undo the mark set below on unpaid
// goods.
void CItemControl::LeaveFloor(SGameResource& game) {
  CompactPool(game);
  bool thief = false;
  // An unpaid item turns into shop goods and marks the party as thieves. Items in the bag and in
  // pots in the bag are looked at, not those in boxes.
  const auto visit = [&](SItem& item, uint16_t index) {
    game.MarkItemSeen(index, false);
    if (item.Has(kUnpaid)) {
      item.flags = static_cast<uint16_t>((item.flags & ~kUnpaid) | kShopGoods);
      thief = true;
    }
  };
  for (uint16_t held : game.bag) {
    if (held == kNoId || held >= kPoolSize) continue;
    SItem& item = pool_[held];
    visit(item, held);
    if (item.category == cat::kPot) {
      for (int s = 0; s < PotCapacity(item); ++s)
        if (item.slots[s] < kPoolSize) visit(pool_[item.slots[s]], item.slots[s]);
    }
    if (item.category == cat::kSoul && item.monsterKind == kNoId) item.slots[0] = kNoId;
    if (item.category == cat::kWeapon || item.category == cat::kShield) {
      for (int s = 0; s < 10; ++s) {
        // The first boost ability found is taken out and the later ones move up: 5, boost, 7
        // becomes 5, 7 with the last slot empty. The loop ends there, so one call removes at most
        // one.
        if (item.slots[s] != ability::kWeaponBoost && item.slots[s] != ability::kShieldBoost) continue;
        for (int t = s; t + 1 < 10; ++t) item.slots[t] = item.slots[t + 1];
        item.slots[9] = kNoId;
        break;
      }
    }
  }
  // Told once, however many unpaid items were carried out.
  if (thief) {
    game.PostMessage(SJ("泥棒！"), -1, 1);
    game.characters->TurnShopkeepersHostile(game);
  }
  // Clearing the masks lets PickVariantOnce draw every variant again on the next floor.
  floorChoiceMasks_.clear();
}

void CItemControl::StoreRegisteredFromPool(SItem& item) { KeepRegisteredCopy(item); }

// Marks what the bag and the boxes hold, frees the rest, and moves the survivors down without gaps
// or change of order. Kept records 0, 3 and 5 become 0, 1 and 2. Every index held elsewhere must
// then go through `renumber`, or it would point at a different item.
void CItemControl::CompactPool(SGameResource& game) {
  std::vector<bool> keep(kPoolSize, false);
  // The records to go through: those set up, and any kept one beyond them.
  size_t end = pool_.PreparedCount();
  // Contents are followed one level deep and only up to the first empty slot, so a pot's items
  // must sit at its front.
  const auto keepWithContents = [&](uint16_t index) {
    if (index >= kPoolSize || std::as_const(pool_)[index].IsFree()) return;
    keep[index] = true;
    end = std::max<size_t>(end, index + 1u);
    const SItem& item = pool_[index];
    if (item.category != cat::kPot) return;
    for (int s = 0; s < PotCapacity(item); ++s) {
      if (item.slots[s] == kNoId) break;
      if (item.slots[s] < kPoolSize) {
        keep[item.slots[s]] = true;
        end = std::max<size_t>(end, item.slots[s] + 1u);
      }
    }
  };
  for (uint16_t held : game.bag) {
    // The bag is taken as packed: an item behind a gap would not be marked and its record would be
    // freed.
    if (held == kNoId) break;
    keepWithContents(held);
  }
  for (auto& box : boxes_)
    for (uint16_t index : box)
      if (index != kNoId) keepWithContents(index);

  std::vector<uint16_t> renumber(kPoolSize, kNoId);
  uint16_t next = 0;
  for (size_t i = 0; i < end; ++i) {
    SItem& item = pool_[i];
    if (!keep[i]) {
      // The copy must be taken before Clear, since this is the last moment the registered item's
      // state exists.
      if (!item.IsFree()) KeepRegisteredCopy(item);
      item.Clear();
      continue;
    }
    item.flags &= static_cast<uint16_t>(~kShopGoods);
    renumber[i] = next++;
  }
  // Going upwards is what makes this work in place: a new index is never above the old one, and
  // its slot has already been freed or moved away.
  for (size_t i = 0; i < end; ++i) {
    if (renumber[i] == kNoId || renumber[i] == i) continue;
    pool_[renumber[i]] = pool_[i];
    pool_[i].Clear();
  }
  highWater_ = next;
  // Every record from `next` on is free now.
  pool_.FreeFrom(next);
  // An index outside the pool, or one whose record was not kept, becomes kNoId.
  const auto map = [&](uint16_t& ref) { ref = ref < kPoolSize ? renumber[ref] : kNoId; };
  const auto mapContents = [&](uint16_t index) {
    if (index >= kPoolSize) return;
    SItem& item = pool_[index];
    if (item.category != cat::kPot) return;
    for (int s = 0; s < PotCapacity(item); ++s) map(item.slots[s]);
  };
  for (uint16_t& held : game.bag) {
    // The reference is mapped first because the pot already lies at its new index; its slots still
    // hold old ones.
    map(held);
    mapContents(held);
  }
  for (auto& box : boxes_) {
    for (uint16_t& index : box) {
      map(index);
      mapContents(index);
    }
  }
  map(game.weapon);
  map(game.shield);
  // Entries with 1 in the upper half carry a pool index in the lower half. If record 5 moved to 2,
  // 0x00010005 becomes 0x00010002; if it was freed, the entry goes. Other entries stay as they
  // are, and the array is packed to the front.
  std::vector<uint32_t> triggers;
  for (uint32_t entry : game.triggers) {
    if (entry == 0) continue;
    if ((entry >> 16) != 1) {
      triggers.push_back(entry);
      continue;
    }
    uint16_t id = static_cast<uint16_t>(entry & 0xFFFF);
    map(id);
    if (id != kNoId) triggers.push_back((1u << 16) | id);
  }
  game.triggers.fill(0);
  std::copy(triggers.begin(), triggers.end(), game.triggers.begin());
  for (int a = 0; a < ICharacterControl::kAllySlots; ++a) {
    SCharacter& ally = CharactersOf(game).GetRecord(a);
    // An ally's heart item is not marked as kept by this method, so the reference survives only if
    // the bag or a box holds the record.
    if (ally.heartItem != kNoId) map(ally.heartItem);
  }
  // Memos live as long as some record carries their id; the rest are erased, which frees the ids.
  std::set<int> used;
  for (int i = 0; i < highWater_; ++i)
    if (pool_[i].nameId != kNoId) used.insert(pool_[i].nameId);
  for (auto it = itemMemos.begin(); it != itemMemos.end();)
    it = used.count(it->first) ? std::next(it) : itemMemos.erase(it);
}

// Loosens the seals in the bag by one step each, a pot before its contents. Free records and
// unsealed items are passed over.
void CItemControl::ReleaseSeals(SGameResource& game) {
  const auto loosen = [&](uint16_t index) {
    if (index >= kPoolSize || pool_[index].IsFree()) return;
    SItem& item = pool_[index];
    if (!item.IsSealed()) return;
    // LoosenSeal runs in either case; the message is left out for an item whose state is still
    // hidden, so that it gives nothing away.
    if (item.LoosenSeal(game.rand) && !item.Has(kStateHidden))
      game.PostMessage(GetFullName(item, game) + SJ("の 封印が解けた。"), -1, 1);
  };
  for (uint16_t held : game.bag) {
    if (held == kNoId || held >= kPoolSize) continue;
    loosen(held);
    const SItem& item = pool_[held];
    if (item.category != cat::kPot) continue;
    for (int s = 0; s < PotCapacity(item); ++s) loosen(item.slots[s]);
  }
}

// Appends the lowest free indices to `out`, which may be null when only the answer counts. On
// failure `out` still holds those that were found. Being const, the scan can run over the whole
// range without setting up records.
bool CItemControl::FindFreeItemSlots(int n, std::vector<uint16_t>* out) const {
  int found = 0;
  for (size_t i = 0; i < kPoolSize && found < n; ++i) {
    if (!pool_[i].IsFree()) continue;
    if (out) out->push_back(static_cast<uint16_t>(i));
    ++found;
  }
  return found >= n;
}

// Scans the full capacity instead of stopping at storageCount_, so gaps are filled before the
// storage grows.
bool CItemControl::FindFreeStorageSlots(int n, std::vector<uint16_t>* out) const {
  int found = 0;
  for (size_t i = 0; i < kStorageSize && found < n; ++i) {
    if (!storage_[i].IsFree()) continue;
    if (out) out->push_back(static_cast<uint16_t>(i));
    ++found;
  }
  return found >= n;
}

// Copies the contents first and the pot last, and returns the pot's new index. With free slots 4,
// 7 and 9 and two contents, these go to 4 and 7 and the pot to 9. `freeSlots` must hold as many
// entries as RecordsNeeded counts. The source is left for the caller to clear.
uint16_t CItemControl::MoveOutOfPool(CPreparedRecords<SItem>& from, CPreparedRecords<SItem>& to, uint16_t index,
                                     const std::vector<uint16_t>& freeSlots) {
  SItem& item = from[index];
  if (item.category == cat::kPot) {
    // The new slot numbers are written to a copy, because the callers still need the old ones to
    // clear the content records.
    SItem copy = item;
    size_t next = 0;
    for (int s = 0; s < PotCapacity(item); ++s) {
      const uint16_t content = item.slots[s];
      if (content == kNoId || content >= from.size()) continue;
      to[freeSlots[next]] = from[content];
      copy.slots[s] = freeSlots[next];
      ++next;
    }
    to[freeSlots[next]] = copy;
    return freeSlots[next];
  }
  to[freeSlots[0]] = item;
  return freeSlots[0];
}

// Returns the storage index, or kNoId when the item is refused. The free slots are found before
// anything is copied.
int CItemControl::MoveToStorage(SGameResource& game, uint16_t index) {
  if (index >= kPoolSize) return kNoId;
  SItem& item = pool_[index];
  if (item.category == 0) return kNoId;
  // A soul of a known monster with a value of 0 cannot be stored.
  if (item.category == cat::kSoul && item.monsterKind != kNoId && item.value == 0) return kNoId;
  if (FindFreeStorageSlot() == kNoId) return kNoId;
  if (item.IsFree()) {
    item.Clear();
    return kNoId;
  }
  // Has to happen before the move, which copies the record as it stands.
  if (item.category == cat::kSoul) RestoreSoulHP(game, index);
  std::vector<uint16_t> freeSlots;
  if (!FindFreeStorageSlots(RecordsNeeded(item), &freeSlots)) return kNoId;
  const uint16_t stored = MoveOutOfPool(pool_, storage_, index, freeSlots);
  MoveMemo(item, itemMemos, storageMemos);
  int position = 0;
  uint16_t pot = kNoId;
  if (FindInInventory(index, game, position, pot, false)) {
    if (pot == kNoId) {
      // The bag slot goes; the record's contents now live in storage, so the pot's old
      // content records are cleared without copies.
      if (item.category == cat::kPot)
        for (int s = 0; s < PotCapacity(item); ++s)
          if (item.slots[s] < kPoolSize) pool_[item.slots[s]].Clear();
      item.Clear();
      // The gap is closed at once because CompactPool reads the bag only up to its first empty
      // slot.
      for (int b = position; b + 1 < SGameResource::kBagSize; ++b) game.bag[b] = game.bag[b + 1];
      game.bag[SGameResource::kBagSize - 1] = kNoId;
      game.RemoveTrigger(trigger_kind::kBagItem, index);
      if (game.weapon == index) game.weapon = kNoId;
      if (game.shield == index) game.shield = kNoId;
    }
  } else {
    if (item.category == cat::kPot)
      for (int s = 0; s < PotCapacity(item); ++s)
        if (item.slots[s] < kPoolSize) pool_[item.slots[s]].Clear();
    item.Clear();
  }
  // storageCount_ is one past the highest slot used: slots 4, 7 and 9 raise it to at least 10.
  for (uint16_t slot : freeSlots) storageCount_ = std::max(storageCount_, slot + 1);
  // Only the item itself enters the order; a pot's contents are reached through the pot.
  if (storageOrderCount_ < static_cast<int>(kStorageSize)) storageOrder_[storageOrderCount_++] = stored;
  // kRegistered is left on, so RestoreRegisteredItems finds the item here and makes no second one.
  storage_[stored].flags &= static_cast<uint16_t>(~(kShopGoods | kWet | kFrozen | kEquipped | kTemporary));
  return stored;
}

// The way back from storage. All refusals come before the first copy, so a failed call leaves both
// pools as they were.
uint16_t CItemControl::MoveFromStorage(uint16_t storageIndex) {
  if (storageIndex >= kStorageSize) return kNoId;
  SItem& item = storage_[storageIndex];
  if (item.category == 0 || FindFreeSlot() == kNoId) return kNoId;
  std::vector<uint16_t> freeSlots;
  if (!FindFreeItemSlots(RecordsNeeded(item), &freeSlots)) return kNoId;
  const uint16_t moved = MoveOutOfPool(storage_, pool_, storageIndex, freeSlots);
  // Needs the memo id of the old record, so it must run before that record is cleared.
  MoveMemo(item, storageMemos, itemMemos);
  if (item.category == cat::kPot)
    for (int s = 0; s < PotCapacity(item); ++s)
      if (item.slots[s] < kStorageSize) storage_[item.slots[s]].Clear();
  // The whole record goes, and the storage floor forgets it.
  item.Clear();
  for (auto& column : storageFloor_)
    for (uint16_t& cell : column)
      if (cell == storageIndex) cell = kNoId;
  for (uint16_t slot : freeSlots) Touch(slot);
  // Later entries move up, since ListStorageByCategory stops at the first empty one. storageCount_
  // is not lowered here; CompactStorage counts afresh.
  for (int i = 0; i < storageOrderCount_; ++i) {
    if (storageOrder_[i] != storageIndex) continue;
    for (int j = i; j + 1 < storageOrderCount_; ++j) storageOrder_[j] = storageOrder_[j + 1];
    storageOrder_[--storageOrderCount_] = kNoId;
    break;
  }
  return moved;
}

// Fills each hole from the front with the last used record. With 0, 2 and 5 in use, 5 moves to 1
// and the rest stay. Unlike CompactPool this changes the order of the records, which does no harm
// because the visible order is kept in storageOrder_.
void CItemControl::CompactStorage() {
  std::map<uint16_t, uint16_t> moves;
  // Records at and above the mark are free: the search from the top starts below it.
  int low = 0, high = static_cast<int>(storage_.PreparedCount()) - 1;
  while (true) {
    while (low < high && !storage_[low].IsFree()) ++low;
    while (high > low && storage_[high].IsFree()) --high;
    if (low >= high) break;
    storage_[low] = storage_[high];
    storage_[high].Clear();
    moves[static_cast<uint16_t>(high)] = static_cast<uint16_t>(low);
  }
  // One lookup is enough: a record moves at most once, and a slot that was emptied is not filled
  // again. Indices that did not move, and kNoId, stay unchanged.
  const auto map = [&](uint16_t& ref) {
    if (auto it = moves.find(ref); it != moves.end()) ref = it->second;
  };
  std::set<uint16_t> seen;
  for (int i = 0; i < storageOrderCount_; ++i) {
    map(storageOrder_[i]);
    // Of two entries for the same record the first stays; the second is blanked here and squeezed
    // out below.
    if (storageOrder_[i] != kNoId && !seen.insert(storageOrder_[i]).second) storageOrder_[i] = kNoId;
  }
  for (auto& column : storageFloor_)
    for (uint16_t& cell : column) map(cell);
  // Counted anew, as the holes are gone and the old count may be too high. The contents of pots
  // are mapped in the same pass.
  storageCount_ = 0;
  for (size_t i = 0; i < storage_.PreparedCount(); ++i) {
    if (storage_[i].IsFree()) continue;
    storageCount_ = static_cast<int>(i) + 1;
    if (storage_[i].category == cat::kPot)
      for (int s = 0; s < 8; ++s) map(storage_[i].slots[s]);
  }
  storage_.FreeFrom(static_cast<size_t>(storageCount_));
  // Packing in place works because the write position never passes the read position.
  int written = 0;
  for (int i = 0; i < storageOrderCount_; ++i)
    if (storageOrder_[i] != kNoId) storageOrder_[written++] = storageOrder_[i];
  storageOrder_.FreeFrom(static_cast<size_t>(written));
  storageOrderCount_ = written;
  std::set<int> used;
  for (int i = 0; i < storageCount_; ++i)
    if (storage_[i].nameId != kNoId) used.insert(storage_[i].nameId);
  for (auto it = storageMemos.begin(); it != storageMemos.end();)
    it = used.count(it->first) ? std::next(it) : storageMemos.erase(it);
}

namespace {

// The `count` lowest memo ids that `taken` does not hold, ascending.
std::vector<int> LowestFreeMemoIds(const std::map<int, std::string>& taken, size_t count) {
  // With 0 and 2 taken, a count of 3 gives 1, 3 and 4.
  std::vector<int> ids;
  for (int id = 0; ids.size() < count; ++id)
    if (taken.count(id) == 0) ids.push_back(id);
  return ids;
}

}  // namespace

// The order matters: compaction sets the storageCount_ that the memo pass runs to, and erases
// unused memos so that they take up no ids.
void CItemControl::SettleStorageForRun() {
  CompactStorage();
  SettleStorageMemos();
}

// Keeps the two memo maps from sharing ids, so that a memo brought over by MoveMemo does not land
// on one of the bag's. With 0 and 2 used by the bag, storage memos 0 and 5 become 1 and 3.
void CItemControl::SettleStorageMemos() {
  // The storage memos move to the lowest ids the bag's memos leave, in the order of their
  // old ids; a stored item whose id names no memo keeps none.
  const std::vector<int> ids = LowestFreeMemoIds(itemMemos, storageMemos.size());
  std::map<int, int> renumbered;
  // Built apart from storageMemos, because a new id can equal an old one not yet handled.
  std::map<int, std::string> settled;
  size_t next = 0;
  for (auto& [id, text] : storageMemos) {
    renumbered[id] = ids[next];
    settled[ids[next]] = std::move(text);
    ++next;
  }
  storageMemos = std::move(settled);
  for (int i = 0; i < storageCount_; ++i) {
    SItem& item = storage_[i];
    if (item.IsFree() || item.nameId == kNoId) continue;
    const auto it = renumbered.find(item.nameId);
    item.nameId = it != renumbered.end() ? static_cast<uint16_t>(it->second) : kNoId;
  }
}

void CItemControl::ShapeStorageForReplay() {
  // What the storage held is not known, only that its records filled the slots below the
  // count: each becomes a record of kind 0 that nothing in a run looks into.
  SItem placeholder;
  placeholder.Clear();
  placeholder.kind = 0;
  // The count is limited to the range from 0 to the capacity before it is used as a size.
  const size_t kept = std::min<size_t>(static_cast<size_t>(std::max(storageCount_, 0)), kStorageSize);
  storage_.FreeFrom(kept);
  for (size_t i = 0; i < kept; ++i) storage_[i] = placeholder;
  storageOrder_.FreeFrom(0);
  for (auto& column : storageFloor_) column.fill(kNoId);
  storageMemos.clear();
  // The texts are empty, as only the taken ids matter. They are the ones SettleStorageMemos would
  // give to the same number of memos beside the same bag memos.
  for (int id : LowestFreeMemoIds(itemMemos, static_cast<size_t>(std::max(snapshotStorageMemos_, 0))))
    storageMemos[id] = std::string();
}

// Appends to `out` in storage order without clearing it. Key 14 also gathers every higher
// category, so an item of category 16 is listed under 14 and under 16.
void CItemControl::ListStorageByCategory(int key, std::vector<uint16_t>& out) const {
  for (int i = 0; i < storageOrderCount_; ++i) {
    const uint16_t entry = storageOrder_[i];
    if (entry == kNoId) break;
    const int c = GetStorage(entry).category;
    if (c == key || (key == 14 && c >= 14)) out.push_back(entry);
  }
}

// Takes the mark off every rival in both pools before setting it, so one weapon, one shield and
// one soul per monster kind carry it. Returns 0 when registered and 1 for an item that cannot be.
int CItemControl::Register(SItem& item) {
  if (item.category == cat::kWeapon || item.category == cat::kShield) {
    for (auto* pool : {&pool_, &storage_})
      for (SItem& other : pool->Prepared())
        if (!other.IsFree() && other.category == item.category) other.flags &= static_cast<uint16_t>(~kRegistered);
    // Set before the copy is taken, so the kept copy carries the mark too and a restored item
    // counts as registered.
    item.flags |= kRegistered;
    (item.category == cat::kWeapon ? keptWeapon_ : keptShield_) = item;
    return 0;
  }
  if (item.category == cat::kSoul && item.monsterKind != kNoId) {
    // Only souls of the same monster are rivals; those of other kinds keep their mark.
    for (auto* pool : {&pool_, &storage_})
      for (SItem& other : pool->Prepared())
        if (other.category == cat::kSoul && other.monsterKind == item.monsterKind)
          other.flags &= static_cast<uint16_t>(~kRegistered);
    item.flags |= kRegistered;
    GetSoulData(item.monsterKind).CopyFromItem(item, *this);
    return 0;
  }
  return 1;
}

// Brings the kept copy up to date with the item's present state. CompactPool calls it just before
// freeing a record, so what was registered can be restored later.
int CItemControl::KeepRegisteredCopy(const SItem& item) {
  if (!item.Has(kRegistered)) return 0;
  if (item.category == cat::kWeapon) keptWeapon_ = item;
  else if (item.category == cat::kShield) keptShield_ = item;
  else if (item.category == cat::kSoul && item.monsterKind != kNoId)
    GetSoulData(item.monsterKind).CopyFromItem(item, *this);
  return 0;
}

// The first pass refreshes the kept copies from the records still present and notes which exist;
// the rest puts the missing ones into storage. Returns 2 as soon as the storage is full, with what
// was already placed staying there, and 0 otherwise.
int CItemControl::RestoreRegisteredItems(SGameResource* game) {
  bool weapon = false, shield = false;
  std::set<int> souls;
  for (auto* pool : {&pool_, &storage_}) {
    for (SItem& item : pool->Prepared()) {
      if (item.IsFree() || !item.Has(kRegistered)) continue;
      if (item.category == cat::kWeapon) {
        keptWeapon_ = item;
        weapon = true;
      } else if (item.category == cat::kShield) {
        keptShield_ = item;
        shield = true;
      } else if (item.category == cat::kSoul && item.monsterKind != kNoId) {
        GetSoulData(item.monsterKind).CopyFromItem(item, *this);
        souls.insert(item.monsterKind);
      }
    }
  }
  // Takes the item by value, so the kept copy is not changed by the loss below.
  const auto place = [&](SItem copy) {
    const uint16_t slot = FindFreeStorageSlot();
    if (slot == kNoId) return false;
    copy.nameId = kNoId;
    // Half the value is lost, rounded in the item's favour: 7 becomes 4, and 1 stays 1.
    if (copy.value > 0) copy.value = static_cast<int16_t>(copy.value - copy.value / 2);
    storage_[slot] = copy;
    storageCount_ = std::max(storageCount_, slot + 1);
    if (storageOrderCount_ < static_cast<int>(kStorageSize)) storageOrder_[storageOrderCount_++] = slot;
    return true;
  };
  if (!weapon && !keptWeapon_.IsFree() && !place(keptWeapon_)) return 2;
  if (!shield && !keptShield_.IsFree() && !place(keptShield_)) return 2;
  for (int m = 0; m < static_cast<int>(soulCount_); ++m) {
    const SSoulData& data = std::as_const(soulData_)[static_cast<size_t>(m)];
    if (!data.InUse() || souls.count(m)) continue;
    // A registered soul held by an ally counts as present, so no second one is made.
    bool allyHolds = false;
    if (game != nullptr) {
      for (int a = 0; a < ICharacterControl::kAllySlots; ++a) {
        const ICharacter& ally = game->characters->GetCharacter(a);
        if (ally.GetKind() == 2 && ally.GetMonsterType() == m && ally.GetSoulItem() != kNoId &&
            Get(ally.GetSoulItem()).Has(kRegistered))
          allyHolds = true;
      }
    }
    if (allyHolds) continue;
    const uint16_t slot = FindFreeStorageSlot();
    if (slot == kNoId) return 2;
    SItem& soul = storage_[slot];
    soul.Clear();
    // Without a game no soul can be made: the slot is freed again and the kind is skipped, which
    // is not an error.
    if (game == nullptr || MakeSoulItem(*game, soul, m, false) != 0) {
      soul.Clear();
      continue;
    }
    soul.slotCount = data.magic;
    // Half the experience is lost, rounded down: 101 becomes 50.
    soul.extraC = data.experience >> 1;
    soul.extraA = static_cast<int8_t>(data.growthClass);
    soul.slots = data.abilities;
    if (!data.name.empty()) SetStorageItemUserName(soul, data.name);
    soul.flags |= kRegistered;
    storageCount_ = std::max(storageCount_, slot + 1);
    if (storageOrderCount_ < static_cast<int>(kStorageSize)) storageOrder_[storageOrderCount_++] = slot;
    // Comes last because the maximum is worked out from the fields filled in above; it is capped
    // to fit 16 bits.
    soul.value = static_cast<int16_t>(std::min(GetSoulMaxHP(*game, soul), 32767));
    soul.wear = 0;
  }
  return 0;
}

// Draws a variant not yet drawn for this kind since LeaveFloor last cleared the masks. Bit v of
// the mask stands for variant v; an `n` outside 1 to 32 counts as 32. With n 4 and variants 0 and
// 2 gone, `open` is 1 and 3, and a draw of 1 picks variant 3.
int CItemControl::PickVariantOnce(int kind, int n, IRandomSource& rand) {
  if (n < 1 || n > 32) n = 32;
  uint32_t& mask = floorChoiceMasks_[kind];
  std::vector<int> open;
  for (int v = 0; v < n; ++v)
    if ((mask & (1u << v)) == 0) open.push_back(v);
  // With every variant used up the answer is -1, and the generator is not called.
  if (open.empty()) return -1;
  const int pick = open[rand.Get(static_cast<uint32_t>(open.size()))];
  mask |= 1u << pick;
  return pick;
}
