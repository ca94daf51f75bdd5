/*
 * Keeps the item records of a running game in fixed pools addressed by 16-bit index, and answers
 * questions about them: what is identified, what stacks, where an item lies, how it sorts. Items
 * refer to each other by index, so a pot's slots lead back into the same pool. Lookups with a bad
 * index land on a blank record instead of failing. Code that fills a pool record must raise the
 * high-water mark through Touch, because the state passes and the saved pool stop there. Saving
 * and loading run through the same Serialize functions, whose statement order is the stream
 * layout.
 */
#include "items/item_control.h"

#include <algorithm>
#include <string>
#include <utility>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "items/item_definitions.h"
#include "items/item_kinds.h"
#include "shell/archive.h"
#include "tables/chance.h"
#include "game/item_category_order.h"
#include "game/rand.h"
#include "tables/no_id.h"

using namespace item_flag;
namespace cat = item_category;

namespace {

// Marks a loading archive failed by reading one byte more than it holds.
void FailLoad(CSerialize& archive) {
  std::vector<uint8_t> probe(archive.Remaining() + 1);
  for (uint8_t& b : probe) archive.Serialize(b);
}

// A bit set of the block: u32 byte count, then the bytes. A stored set may be a little
// larger than ours (a later table with a few more kinds); beyond that it is bad data.
void SerializeBits(CSerialize& archive, std::vector<uint8_t>& bits) {
  if (archive.IsStoring()) {
    WriteBitArray(archive, bits);
    return;
  }
  if (archive.IsFailed()) return;
  // The count is only peeked at here. The read position is put back afterwards because
  // ReadBitArray reads the same count again as the start of its own data.
  const uint32_t position = archive.ReadPosition();
  uint32_t count = 0;
  archive.Serialize(count);
  if (archive.IsFailed()) return;
  // A set of 40 bytes accepts a stored count up to 1064; 1065 fails the archive before
  // ReadBitArray gets to see it.
  if (count > bits.size() + 1024) {
    FailLoad(archive);
    return;
  }
  archive.ReadPosition() = position;
  ReadBitArray(archive, bits);
}

// A count read before its records: refused as bad data above `limit`.
bool ReadCount(CSerialize& archive, uint32_t& count, uint32_t limit) {
  // The count is both input and output: storing writes the caller's value and skips the limit,
  // while loading replaces it and then checks it. Callers must not size or loop on it after a
  // false return.
  archive.Serialize(count);
  if (archive.IsStoring()) return true;
  if (archive.IsFailed()) return false;
  if (count > limit) {
    FailLoad(archive);
    return false;
  }
  return true;
}

void SerializeText(CSerialize& archive, std::string& text, size_t limit) {
  archive.Serialize(text);
  // The limit applies to loading alone and is tested after the text has been read, so an overlong
  // text still ends up in the string while the archive is marked failed.
  if (!archive.IsStoring() && !archive.IsFailed() && text.size() > limit) FailLoad(archive);
}

// A memo map: u32 count, then (u32 id, text) entries; read entries replace what is held.
// The count as written or read (0 when it could not be read).
uint32_t SerializeMemos(CSerialize& archive, std::map<int, std::string>& memos, bool entries) {
  uint32_t count = static_cast<uint32_t>(memos.size());
  if (!ReadCount(archive, count, archive.IsStoring() ? UINT32_MAX : 65535)) return 0;
  // Without entries the stream holds just the count, and the map keeps whatever it had.
  if (!entries) return count;
  if (archive.IsStoring()) {
    for (auto& [id, text] : memos) {
      uint32_t key = static_cast<uint32_t>(id);
      archive.Serialize(key);
      archive.Serialize(text);
    }
    return count;
  }
  // The body holds all the memos of the map: none from before stays beside them.
  memos.clear();
  for (uint32_t i = 0; i < count && !archive.IsFailed(); ++i) {
    uint32_t key = 0;
    std::string text;
    archive.Serialize(key);
    SerializeText(archive, text, 4096);
    if (archive.IsFailed()) return count;
    // If a key occurs twice in the stream, emplace keeps the first text. The kind user names in
    // SerializeStorage are assigned instead, so there the last one wins.
    memos.emplace(static_cast<int>(key), text);
  }
  return count;
}

}  // namespace

// Dereferences without a check: the game resource must already own its item control when this is
// called.
CItemControl& ItemsOf(SGameResource& game) { return *game.items; }

const CItemControl& ItemsOf(const SGameResource& game) { return *game.items; }

// A soul item has no fields of its own for these values: its slot count holds the magic, extraC
// the experience, extraA the growth class and the slots the abilities. An item of another category
// leaves the record as it was.
void CItemControl::SSoulData::CopyFromItem(const SItem& item, const CItemControl& control) {
  if (item.category != cat::kSoul) return;
  magic = item.slotCount;
  experience = item.extraC;
  abilities = item.slots;
  growthClass = static_cast<uint8_t>(item.extraA);
  name = control.GetItemUserName(item);
}

CItemControl::CItemControl() {
  SizeKnowledgeSets();
  Reset();
}

// The pointer is kept, not a copy, so the definitions must stay alive for as long as the control
// uses them. The sets are sized again at once because the kind count may have grown.
void CItemControl::SetDefinitions(const CItemDefinitions* definitions) {
  defs_ = definitions;
  SizeKnowledgeSets();
}

const SItemDef& CItemControl::GetItemDef(int kind) const {
  // Stands in until definitions are set, so callers can read fields of the result without testing
  // for null.
  static const SItemDef empty;
  return defs_ ? defs_->GetItemDef(kind) : empty;
}

int CItemControl::GetDefinitionCount() const { return defs_ ? defs_->GetCount() : 0; }

// The kind-indexed sets cover the definitions (which are loaded after the control is
// made); a set only ever grows, so what it holds stays.
void CItemControl::SizeKnowledgeSets() {
  // One bit per kind, with a byte to spare: no definitions give 1 byte, 15 kinds give 2 and 16
  // give 3.
  const size_t kindBytes = static_cast<size_t>(GetDefinitionCount()) / 8 + 1;
  for (auto* set : {&knownKinds, &seenKinds, &weaponGrantKnown, &shieldGrantKnown, &soulGrantKnown,
                    &identifiedKinds, &rankKnownKinds})
    if (set->size() < kindBytes) set->resize(kindBytes, 0);
  for (auto* set : {&knownHeartMonsters, &seenHeartMonsters, &knownSoulMonsters, &seenSoulMonsters,
                    &heartWeaponGrantKnown, &heartShieldGrantKnown, &heartSoulGrantKnown})
    if (set->size() < static_cast<size_t>(kMonsterSetBytes)) set->resize(kMonsterSetBytes, 0);
}

void CItemControl::Reset() {
  SizeKnowledgeSets();
  highWater_ = 0;
  storageCount_ = 0;
  storageOrderCount_ = 0;
  // Only what an earlier run set up is let go; the rest was never written.
  pool_.FreeFrom(0);
  storage_.FreeFrom(0);
  storageOrder_.FreeFrom(0);
  // Index 0 is a real storage record, so an empty cell has to be filled with kNoId rather than
  // zero.
  for (auto& row : storageFloor_) row.fill(kNoId);
  ClearBoxes();
  kindUserNames.clear();
  for (auto* set : {&knownKinds, &seenKinds, &knownHeartMonsters, &seenHeartMonsters, &knownSoulMonsters,
                    &seenSoulMonsters, &weaponGrantKnown, &shieldGrantKnown, &soulGrantKnown,
                    &heartWeaponGrantKnown, &heartShieldGrantKnown, &heartSoulGrantKnown,
                    &identifiedKinds, &rankKnownKinds})
    ClearBitArray(*set);
  keptWeapon_.Clear();
  keptShield_.Clear();
  itemMemos.clear();
  storageMemos.clear();
  soulData_.FreeFrom(0);
  // Loading can lower this count to what the stream held. Unless it is raised again, GetSoulData
  // would treat the higher monster kinds as out of range in the next game.
  soulCount_ = kMonsterKinds;
  floorChoiceMasks_.clear();
  // Grant knowledge waiting for its kind to be identified belongs to the data it was
  // learned in; left here, a later commit would teach it to the next one.
  queuedGrantKnowledge.clear();
}

void CItemControl::ClearBoxes() {
  for (auto& box : boxes_) box.fill(kNoId);
}

// All failed lookups share this one record, and it is cleared on each call. Whatever a caller
// writes to it is gone at the next failed lookup, and two references obtained this way are the
// same object.
SItem& CItemControl::Blank() const {
  blank_.Clear();
  return blank_;
}

SItem& CItemControl::GetItem(uint16_t index) { return index < kPoolSize ? pool_[index] : Blank(); }
const SItem& CItemControl::Get(uint16_t index) const { return index < kPoolSize ? pool_[index] : Blank(); }
SItem& CItemControl::GetStorageItem(uint16_t index) { return index < kStorageSize ? storage_[index] : Blank(); }
const SItem& CItemControl::GetStorage(uint16_t index) const {
  return index < kStorageSize ? storage_[index] : Blank();
}

// The order ends at its count: what lies past it (entries a load over a fuller storage
// did not overwrite) is no entry.
uint16_t CItemControl::GetStorageOrderEntry(uint16_t index) const {
  return index < storageOrderCount_ ? storageOrder_[index] : kNoId;
}

uint16_t CItemControl::GetStorageFloor(int x, int y) const {
  if (x < 0 || y < 0 || x >= kStorageFloorSize || y >= kStorageFloorSize) return kNoId;
  return storageFloor_[x][y];
}

void CItemControl::SetStorageFloor(int x, int y, uint16_t index) {
  if (x < 0 || y < 0 || x >= kStorageFloorSize || y >= kStorageFloorSize) return;
  storageFloor_[x][y] = index;
}

// An out-of-range kind gets a static dummy that is reset on every such call, so writes to it are
// dropped. The const overload returns the shared free record instead.
CItemControl::SSoulData& CItemControl::GetSoulData(int monsterKind) {
  static SSoulData dummy;
  if (monsterKind < 0 || static_cast<size_t>(monsterKind) >= soulCount_) {
    dummy = SSoulData();
    return dummy;
  }
  return soulData_[static_cast<size_t>(monsterKind)];
}

const CItemControl::SSoulData& CItemControl::GetSoulData(int monsterKind) const {
  if (monsterKind < 0 || static_cast<size_t>(monsterKind) >= soulCount_) return soulData_.FreeRecord();
  return soulData_[static_cast<size_t>(monsterKind)];
}

uint16_t CItemControl::GetBoxItem(int box, int slot) const {
  if (box < 0 || box >= kBoxes || slot < 0 || slot >= kBoxSlots) return kNoId;
  return boxes_[box][slot];
}

void CItemControl::SetBoxItem(int box, int slot, uint16_t index) {
  if (box < 0 || box >= kBoxes || slot < 0 || slot >= kBoxSlots) return;
  boxes_[box][slot] = index;
}

namespace {

// The lowest free record: one below the mark, else the mark itself (free by definition).
uint16_t LowestFree(const CPreparedRecords<SItem>& records) {
  for (const SItem& item : records.Prepared())
    if (item.IsFree()) return static_cast<uint16_t>(&item - records.Prepared().data());
  return records.PreparedCount() < records.size() ? static_cast<uint16_t>(records.PreparedCount()) : kNoId;
}

}  // namespace

// Finding a slot does not reserve it: a second call returns the same index until the record has
// been filled. When the pool is full the result is kNoId.
uint16_t CItemControl::FindFreeSlot() const { return LowestFree(pool_); }

uint16_t CItemControl::FindFreeStorageSlot() const { return LowestFree(storage_); }

// The mark is one past the highest index in use and this only raises it: with a mark of 5,
// touching index 7 makes it 8, and touching index 2 then changes nothing. ThawAll, AgeWetFrozen
// and SerializeFloorBlock stop at the mark, so an item placed above it without this call would
// neither thaw nor be saved.
void CItemControl::Touch(uint16_t index) {
  if (index < kPoolSize && highWater_ < index + 1) highWater_ = index + 1;
}

// Replaces the whole flag word. To change one flag, a caller has to pass the others along with it.
void CItemControl::SetFlags(uint16_t index, uint16_t flags) {
  if (index < kPoolSize && !pool_[index].IsFree()) pool_[index].flags = flags;
}

void CItemControl::SetValue(uint16_t index, int value) {
  if (index >= kPoolSize || pool_[index].IsFree()) return;
  SItem& item = pool_[index];
  // ChangeValue takes a difference, so the target is turned into one. The subtraction is done in
  // 64 bits because a large positive target minus a negative current value would overflow an int;
  // the clamp brings the result back into range.
  ChangeValue(item, static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) - item.GetValue(), INT32_MIN, INT32_MAX)));
}

void CItemControl::AddPlus(uint16_t item, int32_t delta) {
  if (item < kPoolSize) pool_[item].AddValue(delta, GetItemDef(pool_[item].kind));
}

bool CItemControl::IsEmptySoulFor(uint16_t item, uint16_t monsterType) const {
  const SItem& soul = Get(item);
  if (soul.category != cat::kSoul || soul.IsSealed()) return false;
  // An empty soul, or one made for the type that has taken nothing yet.
  return soul.monsterKind == kNoId ||
         (soul.monsterKind == monsterType && soul.extraC == 0 && soul.value == 0);
}

// Zero means nothing happened. The nonzero results depend on the change: for a curse, 1 means it
// took hold and 2 that it failed on an item that was protected; for a thaw, 1 means the item
// itself thawed and 2 that one piece of ice inside a water pot melted.
int CItemControl::ChangeItemState(uint16_t index, EStateChange change) {
  if (index >= kPoolSize || pool_[index].IsFree()) return 0;
  SItem& item = pool_[index];
  switch (change) {
    case EStateChange::kWet:
      return item.MakeWet();
    case EStateChange::kFreeze: {
      // A water pot that is protected, wet or already frozen does not take this branch and goes
      // through Freeze like any other item.
      if (item.kind == item_kind::kWaterPot && !item.Has(kProtected) && !item.Has(kFrozen) && !item.Has(kWet)) {
        // A water pot does not freeze; the water inside turns to ice.
        int changed = 0;
        // A pot's value is its capacity, but a record has just ten slots, so the clamp keeps the
        // loop inside the array whatever the value says. The other loops over pot contents do the
        // same.
        for (int s = 0; s < std::clamp<int>(item.value, 0, 10); ++s) {
          if (item.slots[s] >= kPoolSize || pool_[item.slots[s]].IsFree()) continue;
          pool_[item.slots[s]].kind = 358;
          changed = 1;
        }
        return changed;
      }
      return item.Freeze();
    }
    case EStateChange::kBurn:
      return item.Burn(GetItemDef(item.kind));
    case EStateChange::kCurse: {
      // Read before Curse runs, so that a result of 2 reflects the protection the item had going
      // in.
      const bool wasProtected = item.Has(kProtected);
      if (item.Curse()) return 1;
      return wasProtected ? 2 : 0;
    }
    case EStateChange::kSeal:
      return item.Seal();
    case EStateChange::kThaw:
      if (item.Has(kFrozen)) {
        item.flags &= static_cast<uint16_t>(~kFrozen);
        // The result of MakeWet is ignored: the thaw counts as a change whether or not the item
        // ends up wet.
        item.MakeWet();
        return 1;
      }
      if (item.kind == item_kind::kWaterPot) {
        // Goes from the last slot down and stops after one piece. With ice in slots 0 and 3, the
        // first thaw melts slot 3 and the next one slot 0.
        for (int s = std::clamp<int>(item.value, 0, 10) - 1; s >= 0; --s) {
          if (item.slots[s] < kPoolSize && pool_[item.slots[s]].kind == item_kind::kIce) {
            pool_[item.slots[s]].kind = item_kind::kWater;
            return 2;
          }
        }
      }
      return 0;
  }
  return 0;
}

// Each call counts extraB down by one from zero. With a definition base of 5, four calls leave it
// at -1 to -4; the fifth reaches -5, takes the definition's max off the value, lowers extraA by
// one and starts the count again at 0. The value after the call is returned.
int CItemControl::WearCharm(uint16_t index) {
  if (index >= kPoolSize || pool_[index].IsFree()) return 0;
  SItem& charm = pool_[index];
  const SItemDef& def = GetItemDef(charm.kind);
  charm.extraB = static_cast<int8_t>(charm.extraB - 1);
  if (charm.extraB <= -def.base) {
    charm.AddValue(-static_cast<int>(def.max), def);
    charm.extraA = static_cast<int8_t>(charm.extraA - 1);
    charm.extraB = 0;
  }
  return charm.GetValue();
}

// Checks the slot number against the array but not against the pot's capacity or the item's
// category, so the caller must know that the item holds contents.
uint16_t CItemControl::GetContent(uint16_t index, int slot) const {
  if (slot < 0 || slot >= 10) return kNoId;
  return Get(index).slots[slot];
}

// ------------------------------------------------------------------ identification queries

bool CItemControl::IsKindIdentified(int kind) const { return TestBit(identifiedKinds, kind); }

// This is not the plain opposite of IsKindIdentified. Only categories 5 to 11 can count as
// unidentified; a kind of category 3 gives false here even when its bit is clear, and so does a
// kind number outside the definitions.
bool CItemControl::IsKindUnidentified(int kind) const {
  if (kind < 0 || kind >= GetDefinitionCount()) return false;
  const int c = GetItemDef(kind).category;
  return c >= 5 && c <= 11 && !IsKindIdentified(kind);
}

bool CItemControl::IsKindNameShown(const SItem& item) const {
  const int c = item.category;
  // Categories outside these ranges, such as 5 to 11, show their name once the bit of their kind
  // is set.
  if ((c >= 1 && c <= 4) || (c >= 12 && c <= 17) || c == 19) return true;
  return IsKindIdentified(item.kind);
}

bool CItemControl::IsIdentified(const SItem& item) const {
  // Tested before the category, so even an item whose category otherwise counts as identified is
  // reported as unidentified while wet, frozen or hidden.
  if (item.Has(kWet) || item.Has(kFrozen) || item.Has(kStateHidden)) return false;
  const int c = item.category;
  if (c == 3 || c == 4 || (c >= 12 && c <= 19)) return true;
  // From here on, what is required differs by category. For 9 and 10 knowing the kind is enough; 5
  // and 6 also need the item's own identified or rank flag; the rest need the kind and the
  // identified flag.
  if (c == 9 || c == 10) return IsKindIdentified(item.kind);
  if (c == 5 || c == 6) return IsKindIdentified(item.kind) && (item.Has(kIdentified) || item.Has(kRankKnown));
  return IsKindIdentified(item.kind) && item.Has(kIdentified);
}

bool CItemControl::IsRankKnown(const SItem& item) const {
  if (item.Has(kRankKnown)) return true;
  const int c = item.category;
  if ((c >= 1 && c <= 4) || (c >= 12 && c <= 15)) return true;
  // Categories 5 and 6 need both the kind and this very item identified, while for 7 to 11
  // knowledge of the kind suffices, from either of the two sets.
  if (c == 5 || c == 6) return IsKindIdentified(item.kind) && item.Has(kIdentified);
  if (c >= 7 && c <= 11) return TestBit(rankKnownKinds, item.kind) || IsKindIdentified(item.kind);
  return false;
}

bool CItemControl::NeedsTargetItem(const SItem& item) const {
  switch (item.category) {
    case cat::kScroll: {
      if (item.Has(kWet) || item.Has(kFrozen)) return false;
      static const std::set<int> kinds = {150, 161, 162, 168, 174, 177, 178, 179, 180};
      return kinds.count(item.kind) != 0;
    }
    case cat::kStone:
    case cat::kSoul:
      return true;
    case cat::kPot:
      // These three pot kinds answer false only once their kind is identified. Until then they
      // answer true like every other pot.
      return !((item.kind == item_kind::kHidingPot || item.kind == item_kind::kSuctionPot ||
                item.kind == item_kind::kWaterPot) &&
               IsKindIdentified(item.kind));
    default:
      return false;
  }
}

int CItemControl::GetCategorySortOrder(int category) { return item_category_order::PositionOf(category); }

int CItemControl::GetCategoryAtSortOrder(int position) { return item_category_order::CategoryAt(position); }

// Gives -1 when the item has no monster kind, when the game has no definitions, or when the kind
// has no record. GetRank passes that value on to the item unchanged.
int CItemControl::MonsterBaseLevel(const SGameResource& game, const SItem& item) const {
  if (item.monsterKind == kNoId || game.definitions == nullptr) return -1;
  SMonsterFields record;
  if (!game.definitions->GetMonsterRecord(item.monsterKind, record)) return -1;
  return record.baseLevel;
}

int CItemControl::GetRank(const SGameResource& game, const SItem& item, bool bare) const {
  return item.GetRank(bare, GetItemDef(item.kind), MonsterBaseLevel(game, item));
}

uint32_t CItemControl::GetSortKey(const SItem& item, const SGameResource& game, bool withValue) const {
  if (item.IsFree()) return 0;
  // The category's place fills the bits from 27 up, the kind's sort key those from 16, and the low
  // 16 bits are left for the detail added below. Place 2, sort key 3 and value 7 give 268435456 +
  // 196608 + 7 = 268632071. A sort key must stay below 2048, or it would run into the category
  // bits.
  uint32_t key = static_cast<uint32_t>(GetItemDef(item.kind).sortKey) * 65536u +
                 static_cast<uint32_t>(GetCategorySortOrder(item.category)) * (1u << 27);
  const int c = item.category;
  if ((c >= 1 && c <= 10) || c == 15) {
    // A negative value wraps in the unsigned addition and so lowers the key: -2 sorts just below 0
    // of the same kind.
    if (withValue) key += static_cast<uint32_t>(item.GetValue());
  } else if (c == 12 || c == 13) {
    // Hearts and souls follow the monster catalogue's order of their monster kind (a kind
    // without a record adds the blank record's 0xFFFF, as the 32-bit key wraps).
    key += CharactersOf(game).GetMonsterRecord(item.monsterKind).catalogueNumber;
  } else if (c == 16 && withValue) {
    // Scaled down and capped so that it cannot spill into the sort key bits: 12345 adds 123, while
    // 7000000 would give 70000 and adds 65535.
    key += static_cast<uint32_t>(std::min(item.GetValue() / 100, 65535));
  }
  return key;
}

bool CItemControl::FindInInventory(uint16_t index, const SGameResource& game, int& position, uint16_t& pot,
                                   bool underfoot) const {
  // For a loose item, position is its place in the bag, or 20 for the item underfoot, and pot
  // stays kNoId. For an item inside a pot, position is the slot within that pot and pot is the
  // pot's own index. Both are kNoId when nothing is found.
  position = kNoId;
  pot = kNoId;
  if (index == kNoId) return false;
  const int count = underfoot ? 21 : 20;
  for (int p = 0; p < count; ++p) {
    uint16_t entry = kNoId;
    if (p < 20) {
      entry = game.bag[p];
    } else {
      const ICharacter& heroine = game.characters->GetCharacter(-1);
      const SMapCellView cell = game.map->GetCell(heroine.GetX(), heroine.GetY());
      if (cell.object == IMapControl::kObjectItem) entry = cell.objectValue;
    }
    // Gaps are stepped over here, whereas the other overload stops at the first empty entry.
    if (entry == kNoId) continue;
    if (entry == index) {
      position = p;
      return true;
    }
    const SItem& holder = Get(entry);
    if (holder.category == cat::kPot) {
      const int capacity = std::clamp<int>(holder.value, 0, 10);
      for (int s = 0; s < capacity; ++s) {
        if (holder.slots[s] == index) {
          position = s;
          pot = entry;
          return true;
        }
      }
    }
  }
  return false;
}

// Returns a bag position in either case: an item inside a pot yields the position of the pot. The
// search ends at the first empty entry, so it relies on the bag being filled without gaps.
int CItemControl::FindInInventory(const SGameResource& game, uint16_t index) const {
  for (int b = 0; b < SGameResource::kBagSize; ++b) {
    const uint16_t held = game.bag[b];
    if (held == kNoId) break;
    if (held == index) return b;
    const SItem& holder = Get(held);
    if (holder.category != cat::kPot) continue;
    const int capacity = std::clamp<int>(holder.value, 0, 10);
    for (int s = 0; s < capacity; ++s)
      if (holder.slots[s] == index) return b;
  }
  return -1;
}

bool CItemControl::CanStack(const SItem& a, const SItem& b, bool checkLimit) const {
  if (a.kind != b.kind) return false;
  const int c = GetItemDef(a.kind).category;
  if (c != cat::kArrow && c != cat::kStone && c != cat::kMedal) return false;
  // Merging leaves a single record with a single set of flags, so both stacks must agree on curse,
  // shop ownership and seal.
  if (a.Has(kCursed) != b.Has(kCursed) || a.Has(kShopGoods) != b.Has(kShopGoods)) return false;
  if (a.IsSealed() != b.IsSealed()) return false;
  // The limit is inclusive: 60 and 40 may be joined, 60 and 41 may not.
  return !checkLimit || a.value + b.value <= 100;
}

// Returns the index of a single piece, which is the given index itself if the item does not stack
// or is already down to one. A stack of 12 becomes 11 plus a new record of 1. With the pool full
// the result is kNoId and the stack is untouched, so callers must check for it.
uint16_t CItemControl::SplitOne(uint16_t index) {
  SItem& item = GetItem(index);
  const int c = item.category;
  if ((c != cat::kArrow && c != cat::kStone && c != cat::kMedal) || item.value == 1) return index;
  const uint16_t fresh = FindFreeSlot();
  if (fresh == kNoId) return kNoId;
  pool_[fresh] = item;
  pool_[fresh].value = 1;
  // The copy took over the stack's name reference. Clearing it leaves that reference with the
  // stack alone.
  pool_[fresh].nameId = kNoId;
  item.value = static_cast<int16_t>(item.value - 1);
  Touch(fresh);
  return fresh;
}

// Ends every wet and frozen state in one go, including all the ice in water pots, and leaves
// nothing wet behind. AgeWetFrozen instead moves things along by a single stage.
void CItemControl::ThawAll() {
  for (int i = 0; i < highWater_; ++i) {
    SItem& item = pool_[i];
    if (item.IsFree()) continue;
    item.flags &= static_cast<uint16_t>(~(kWet | kFrozen));
    if (item.kind != item_kind::kWaterPot) continue;
    for (int s = 0; s < std::clamp<int>(item.value, 0, 10); ++s)
      if (item.slots[s] < kPoolSize && pool_[item.slots[s]].kind == item_kind::kIce)
        pool_[item.slots[s]].kind = item_kind::kWater;
  }
}

void CItemControl::AgeWetFrozen() {
  for (int i = 0; i < highWater_; ++i) {
    SItem& item = pool_[i];
    if (item.IsFree()) continue;
    if (item.Has(kFrozen)) {
      item.flags &= static_cast<uint16_t>(~kFrozen);
      // Frozen food and scrolls pass through a wet stage unless protected; other items are simply
      // thawed. An item that was both wet and frozen keeps its wet flag and dries in the next
      // pass.
      if (!item.Has(kWet) && !item.Has(kProtected) &&
          ((item.category == cat::kFood && item.kind != item_kind::kBurntFood) || item.category == cat::kScroll))
        item.flags |= kWet;
      // Without this, the wet flag just set would be cleared again in the same pass and the wet
      // stage would be skipped.
      continue;
    }
    if (item.Has(kWet)) {
      item.flags &= static_cast<uint16_t>(~kWet);
      if (item.category == cat::kFood) item.kind = 108;
      continue;
    }
    if (item.kind != item_kind::kWaterPot) continue;
    // At most one piece of ice melts per pass, starting from the last slot, so a pot with three
    // pieces needs three passes.
    for (int s = std::clamp<int>(item.value, 0, 10) - 1; s >= 0; --s) {
      if (item.slots[s] < kPoolSize && pool_[item.slots[s]].kind == item_kind::kIce) {
        pool_[item.slots[s]].kind = item_kind::kWater;
        break;
      }
    }
  }
}

void CItemControl::MakeWet(uint16_t index) {
  if (index < kPoolSize && !pool_[index].IsFree()) pool_[index].MakeWet();
}

std::vector<uint16_t> CItemControl::GetUsedItems() const {
  std::vector<uint16_t> used;
  // Walks the prepared records rather than stopping at the high-water mark, so an item that was
  // placed but not yet touched is listed too. Indices come out in ascending order.
  for (size_t i = 0; i < pool_.PreparedCount(); ++i)
    if (!pool_[i].IsFree()) used.push_back(static_cast<uint16_t>(i));
  return used;
}

std::vector<uint16_t> CItemControl::GetUsedStorage() const {
  std::vector<uint16_t> used;
  for (size_t i = 0; i < storage_.PreparedCount(); ++i)
    if (!storage_[i].IsFree()) used.push_back(static_cast<uint16_t>(i));
  return used;
}

void CItemControl::IdentifyStorageItem(uint16_t storageIndex) {
  SItem& item = GetStorageItem(storageIndex);
  if (item.IsFree()) return;
  Identify(item, false);
}

bool CItemControl::IsMonsterKindSeen(uint16_t monsterKind, int category) const {
  return IsMonsterSeenAs(monsterKind, category);
}

// ------------------------------------------------------------------ persistence

void CItemControl::Serialize(CSerialize& archive, bool partial, int version) {
  // The floor block comes first in the stream, and the storage part starts right where it ends.
  // Reading must use the same partial and version values as writing, since they decide which parts
  // are present.
  SerializeFloorBlock(archive);
  SerializeStorage(archive, partial, version);
}

void CItemControl::SerializeFloorBlock(CSerialize& archive) {
  uint32_t reserved = 0;
  archive.Serialize(reserved);
  uint32_t count = static_cast<uint32_t>(highWater_);
  archive.Label("items.pool");
  if (!ReadCount(archive, count, kPoolSize)) return;
  if (!archive.IsStoring()) {
    // Checked before anything is changed, so a count the stream cannot back leaves the present
    // pool in place. The product is taken in 64 bits so that it cannot wrap.
    if (static_cast<uint64_t>(count) * SItem::kSavedSize > archive.Remaining()) {
      FailLoad(archive);
      return;
    }
    highWater_ = static_cast<int>(count);
    // Frees the records from the count upwards. Otherwise, loading 20 items over a pool of 50
    // would leave 30 old ones alive.
    pool_.FreeFrom(count);
    // A pool is read back at a floor start: the floor's variant draws begin anew.
    floorChoiceMasks_.clear();
  }
  for (uint32_t i = 0; i < count; ++i) {
    // The label text is built only when labels are wanted, which spares a string per record in
    // ordinary saves.
    if (archive.IsLabelling()) archive.Label("items.pool[" + std::to_string(i) + "]");
    pool_[i].Serialize(archive);
  }
  archive.Label("items.boxes");
  for (auto& box : boxes_)
    for (uint16_t& slot : box) archive.Serialize(slot);
  archive.Label("items.keptWeapon");
  keptWeapon_.Serialize(archive);
  archive.Label("items.keptShield");
  keptShield_.Serialize(archive);
}

void CItemControl::SerializeStorage(CSerialize& archive, bool partial, int version) {
  archive.Label("items.storage");
  uint32_t reserved = 0;
  archive.Serialize(reserved);
  if (!partial) {
    for (auto* set : {&knownKinds, &seenKinds, &knownHeartMonsters, &seenHeartMonsters, &knownSoulMonsters,
                      &seenSoulMonsters})
      SerializeBits(archive, *set);
  }
  // A full body carries these two sets at any version, a partial one only from version 5 on.
  if (!partial || version >= 5) {
    SerializeBits(archive, identifiedKinds);
    SerializeBits(archive, rankKnownKinds);
  }
  if (!partial) {
    for (auto* set : {&weaponGrantKnown, &shieldGrantKnown, &soulGrantKnown, &heartWeaponGrantKnown,
                      &heartShieldGrantKnown, &heartSoulGrantKnown})
      SerializeBits(archive, *set);
    uint32_t count = static_cast<uint32_t>(storageCount_);
    if (!ReadCount(archive, count, kStorageSize)) return;
    if (!archive.IsStoring()) {
      if (static_cast<uint64_t>(count) * SItem::kSavedSize > archive.Remaining()) {
        FailLoad(archive);
        return;
      }
      storageCount_ = static_cast<int>(count);
      storage_.FreeFrom(count);
    }
    for (uint32_t i = 0; i < count; ++i) storage_[i].Serialize(archive);
    uint32_t order = static_cast<uint32_t>(storageOrderCount_);
    if (!ReadCount(archive, order, kStorageSize)) return;
    if (!archive.IsStoring()) {
      storageOrderCount_ = static_cast<int>(order);
      storageOrder_.FreeFrom(order);
    }
    for (uint32_t i = 0; i < order; ++i) archive.Serialize(storageOrder_[i]);
    // The stream runs row by row with y outside, although the array is indexed x first. Swapping
    // the loops would transpose the floor of existing saves.
    for (int y = 0; y < kStorageFloorSize; ++y)
      for (int x = 0; x < kStorageFloorSize; ++x) archive.Serialize(storageFloor_[x][y]);
    uint32_t souls = static_cast<uint32_t>(soulCount_);
    if (!ReadCount(archive, souls, kMonsterKinds)) return;
    if (!archive.IsStoring()) {
      // Everything held is freed first, because free records in the stream are skipped below and
      // would otherwise leave the old soul data standing.
      soulData_.FreeFrom(0);
      soulCount_ = souls;
    }
    // The records never set up (most of them) are written from a free one and read into
    // one, so that neither direction sets them up; a read record that is not free is kept.
    SSoulData scratch;
    for (size_t m = 0; m < soulCount_; ++m) {
      const bool storing = archive.IsStoring();
      // Reset for each record, since the previous one either still lies in it or has been moved
      // out of it.
      if (!storing) scratch = SSoulData();
      SSoulData& soul = storing && m < soulData_.PreparedCount() ? soulData_[m] : scratch;
      archive.Serialize(soul.magic);
      archive.Serialize(soul.experience);
      archive.Serialize(soul.growthClass);
      SerializeText(archive, soul.name, 256);
      for (uint16_t& a : soul.abilities) archive.Serialize(a);
      if (!storing && !(scratch == soulData_.FreeRecord())) soulData_[m] = std::move(scratch);
      if (archive.IsFailed()) return;
    }
  } else {
    uint32_t count = static_cast<uint32_t>(storageCount_);
    uint32_t order = static_cast<uint32_t>(storageOrderCount_);
    // A partial body holds the two counts without any records. Both are read before either is
    // stored, so a bad second count leaves the pair as it was.
    if (!ReadCount(archive, count, kStorageSize) || !ReadCount(archive, order, kStorageSize)) return;
    if (!archive.IsStoring()) {
      storageCount_ = static_cast<int>(count);
      storageOrderCount_ = static_cast<int>(order);
    }
  }
  // Kind user names: emptied and refilled when read.
  uint32_t names = static_cast<uint32_t>(kindUserNames.size());
  if (!ReadCount(archive, names, 65535)) return;
  if (archive.IsStoring()) {
    for (auto& [kind, text] : kindUserNames) {
      uint32_t key = static_cast<uint32_t>(kind);
      archive.Serialize(key);
      archive.Serialize(text);
    }
  } else {
    kindUserNames.clear();
    for (uint32_t i = 0; i < names && !archive.IsFailed(); ++i) {
      uint32_t key = 0;
      std::string text;
      archive.Serialize(key);
      SerializeText(archive, text, 4096);
      if (!archive.IsFailed()) kindUserNames[static_cast<int>(key)] = text;
    }
  }
  SerializeMemos(archive, itemMemos, true);
  const uint32_t storageMemoCount = SerializeMemos(archive, storageMemos, !partial);
  // A partial read leaves the storage memos themselves alone, so the number that the stream
  // recorded is kept separately.
  if (!archive.IsStoring()) snapshotStorageMemos_ = static_cast<int>(storageMemoCount);
  if (!partial && version >= 14) {
    uint32_t queued = static_cast<uint32_t>(queuedGrantKnowledge.size());
    // The set holds 16-bit entries, so 65536 is the most it can contain without duplicates.
    if (!ReadCount(archive, queued, 65536)) return;
    if (archive.IsStoring()) {
      for (uint16_t entry : queuedGrantKnowledge) {
        uint16_t e = entry;
        archive.Serialize(e);
      }
    } else {
      queuedGrantKnowledge.clear();
      for (uint32_t i = 0; i < queued && !archive.IsFailed(); ++i) {
        uint16_t e = 0;
        archive.Serialize(e);
        if (!archive.IsFailed()) queuedGrantKnowledge.insert(e);
      }
    }
  }
}

// The position in this table is the number callers use, so reordering it changes what they get: 0
// to 2 are the known sets, 3 to 5 the grants by item kind, 6 to 8 the heart grants. The pointer
// leads to the live set, and any other number gives null.
std::vector<uint8_t>* CItemControl::GetKnowledgeSet(int which) {
  std::vector<uint8_t>* sets[] = {&knownKinds, &knownHeartMonsters, &knownSoulMonsters,
                                  &weaponGrantKnown, &shieldGrantKnown, &soulGrantKnown,
                                  &heartWeaponGrantKnown, &heartShieldGrantKnown, &heartSoulGrantKnown};
  return which >= 0 && which < 9 ? sets[which] : nullptr;
}
