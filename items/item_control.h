// The item control owns every item of the game: the current pool of 2000 records for the
// floor in play (floor, bag, pots, the three boxes), the storage pool of 5000 records kept
// at the camp with its order list and 9 x 9 storage floor, the box table, the registered
// store (kept weapon and shield copies, one soul record per monster kind), the player's
// names for kinds and memos for single items, and the identification, seen, known and
// grant-knowledge bit sets. Records are addressed by index; containers hold indices.
//
// The operations are spread over topic files: item_control.cpp (pools, queries,
// persistence), item_creation.cpp, item_names.cpp, item_prices.cpp, item_containers.cpp,
// item_storage.cpp, item_sorting.cpp and item_catalogue.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/game_services.h"
#include "items/item.h"
#include "items/prepared_records.h"
#include "tables/chance.h"
#include "tables/no_id.h"

class CAbilityControl;
class CItemDefinitions;
class IRandomSource;
struct SAppearItem;
struct SChance;
namespace platform {
class CPlane;
}

class CItemControl : public IItemControl {
 public:
  static constexpr size_t kPoolSize = 2000;
  static constexpr size_t kStorageSize = 5000;
  static constexpr int kMonsterKinds = 228;
  static constexpr int kMonsterSetBytes = 29;
  static constexpr int kMemoIds = 500;
  static constexpr int kBoxes = 3;
  static constexpr int kBoxSlots = 10;
  static constexpr int kStorageFloorSize = 9;

  struct SSoulData {
    uint8_t magic = 0;
    uint32_t experience = 0;
    std::array<uint16_t, 10> abilities{};
    uint8_t growthClass = 255;  // 255: no data
    std::string name;
    SSoulData() { abilities.fill(kNoId); }
    bool operator==(const SSoulData&) const = default;
    bool InUse() const { return growthClass != 255; }
    void CopyFromItem(const SItem& item, const CItemControl& control);
  };

  CItemControl();

  // The definitions every lookup goes through (not owned); without them every kind reads
  // the empty definition.
  void SetDefinitions(const CItemDefinitions* definitions);
  const CItemDefinitions* GetDefinitions() const { return defs_; }
  const SItemDef& GetItemDef(int kind) const;
  int GetDefinitionCount() const;

  // ---------------------------------------------------------------- IItemControl
  void Reset() override;
  void ClearBoxes() override;
  uint16_t GetKind(uint16_t index) const override { return Get(index).kind; }
  uint16_t GetFlags(uint16_t index) const override { return Get(index).flags; }
  void SetFlags(uint16_t index, uint16_t flags) override;
  uint8_t GetCategory(uint16_t index) const override { return Get(index).category; }
  int GetValue(uint16_t index) const override { return Get(index).GetValue(); }
  void SetValue(uint16_t index, int value) override;
  uint16_t GetContent(uint16_t index, int slot) const override;
  bool IsFree(uint16_t index) const override { return Get(index).IsFree(); }
  uint16_t CreateItem(SGameResource& game, uint16_t kind) override;
  uint16_t CreateRandomizedItem(SGameResource& game, uint16_t kind) override;
  uint16_t CreateFromAppearEntry(SGameResource& game, const SItemSpec& spec) override;
  void DeleteItem(SGameResource& game, uint16_t index) override;
  int MoveToStorage(SGameResource& game, uint16_t index) override;
  int GetPrice(const SGameResource& game, uint16_t index, bool buying) const override;
  void Identify(SGameResource& game, uint16_t index, int mode) override;
  int FindInInventory(const SGameResource& game, uint16_t index) const override;
  void CompactPool(SGameResource& game) override;
  void InitIdentification(SGameResource& game) override;
  void ShuffleUnknownNames(CRand& rand) override;
  void LeaveFloor(SGameResource& game) override;
  int RestoreRegisteredItems(SGameResource& game) override { return RestoreRegisteredItems(&game); }
  void RecordSeenKind(SGameResource& game, uint16_t index) override;
  void CommitSeenKinds() override { CommitQueuedGrantKnowledge(); }
  void SaveDictionary(SGameResource& game) override;
  void MakeWet(uint16_t index) override;
  void RestoreSoulHP(SGameResource& game, uint16_t index) override;
  int CaptureIntoSoul(SGameResource& game, uint16_t soul, int slot) override;
  std::vector<uint16_t> GetUsedItems() const override;
  std::vector<uint16_t> GetUsedStorage() const override;
  void IdentifyStorageItem(uint16_t storageIndex) override;
  bool IsMonsterKindSeen(uint16_t monsterKind, int category) const override;
  void Serialize(CSerialize& archive, bool partial, int version) override;
  std::string GetFullName(const SGameResource& game, uint16_t index) const override;
  int32_t GetDefinitionPower(uint16_t item) const override { return GetItemDef(Get(item).kind).power; }
  void AddPlus(uint16_t item, int32_t delta) override;
  bool IsIdentified(uint16_t item) const override { return IsIdentified(Get(item)); }
  bool IsSealed(uint16_t item) const { return Get(item).IsSealed(); }
  int CountItemAbility(uint16_t item, int table, uint16_t id) const override;
  // The ability tables used by synthesis and ability counts (not owned).
  void SetAbilities(CAbilityControl* abilities) { abilities_ = abilities; }
  bool IsEmptySoulFor(uint16_t item, uint16_t monsterType) const override;
  int ChangeItemState(uint16_t item, EStateChange change) override;
  int WearCharm(uint16_t charm) override;
  int GetStoragePrice(const SGameResource& game, uint16_t storageIndex) const override {
    const SItem& item = GetStorage(storageIndex);
    return item.IsFree() ? 0 : GetPrice(game, item, false, true);
  }
  int CrackPot(SGameResource& game, uint32_t numerator, int32_t denominator, uint16_t pot, int x, int y) override {
    return CrackPot(game, SChance(numerator, denominator), pot, x, y);
  }

  // ---------------------------------------------------------------- pools (item_control.cpp)
  // A record of the current pool. A bad index hands out a blank record that is cleared on
  // every hand-out, so writes through it never reach a later reader.
  SItem& GetItem(uint16_t index);
  const SItem& Get(uint16_t index) const;
  SItem& GetStorageItem(uint16_t index);
  const SItem& GetStorage(uint16_t index) const;
  uint16_t GetStorageOrderEntry(uint16_t index) const;
  int GetStorageCount() const { return storageCount_; }
  int GetStorageOrderCount() const { return storageOrderCount_; }
  int GetHighWaterMark() const { return highWater_; }
  uint16_t GetStorageFloor(int x, int y) const;
  void SetStorageFloor(int x, int y, uint16_t index);
  SSoulData& GetSoulData(int monsterKind);
  const SSoulData& GetSoulData(int monsterKind) const;
  const SItem& GetKeptWeapon() const { return keptWeapon_; }
  const SItem& GetKeptShield() const { return keptShield_; }
  uint16_t GetBoxItem(int box, int slot) const;
  void SetBoxItem(int box, int slot, uint16_t index);
  uint16_t FindFreeSlot() const;
  uint16_t FindFreeStorageSlot() const;
  // Raises the high-water mark to cover the index.
  void Touch(uint16_t index);

  bool IsKindIdentified(int kind) const;
  bool IsKindUnidentified(int kind) const;
  bool IsKindNameShown(const SItem& item) const;
  bool IsRankKnown(const SItem& item) const;
  bool IsIdentified(const SItem& item) const;
  bool NeedsTargetItem(const SItem& item) const;
  static int GetCategorySortOrder(int category);
  static int GetCategoryAtSortOrder(int position);
  uint32_t GetSortKey(const SItem& item, const SGameResource& game, bool withValue) const;
  // Position 0-19 in the bag, 20 the cell under the heroine (when asked); inside a pot the
  // content slot and the pot's index. False when not found.
  bool FindInInventory(uint16_t index, const SGameResource& game, int& position, uint16_t& pot,
                       bool underfoot) const;
  uint16_t SplitOne(uint16_t index);
  // Draws the category's icon (nothing for category 0 or 20 and above) through the blit
  // support (double-size display) or straight onto the surface; traps use their
  // category's row.
  void DrawItemIcon(bool viaSupport, platform::CPlane& surface, int x, int y, int category, int trapKind,
                    bool halfBright, bool second, bool third);
  void DrawItemIcon(bool viaSupport, platform::CPlane& surface, const platform::CPlane& sheet, int x, int y,
                    int category, int trapKind, bool halfBright, bool second, bool third);
  // The record's icon in its held-up look, through the blit support.
  void DrawItemIcon(platform::CPlane& plane, uint16_t index, int x, int y) override;
  void ThawAll();
  void AgeWetFrozen();
  // The rank of the record: through its definition and, for hearts and souls, the base
  // level of its monster.
  int GetRank(const SGameResource& game, const SItem& item, bool bare) const;
  bool CanStack(const SItem& a, const SItem& b, bool checkLimit) const;
  int ChangeValue(SItem& item, int delta) const { return item.ChangeValue(delta, GetItemDef(item.kind)); }

  // ---------------------------------------------------------------- persistence
  void SerializeFloorBlock(CSerialize& archive);
  void SerializeStorage(CSerialize& archive, bool partial, int version);
  // 0 read (or missing / damaged / newer file: nothing read).
  int LoadDictionary(SGameResource& game);
  std::vector<uint8_t>* GetKnowledgeSet(int which);

  // ---------------------------------------------------------------- creation
  uint16_t CreateItem(SGameResource& game, int kind, bool randomized);
  uint16_t CreateGold(SGameResource& game, int amount);
  uint16_t CreateHeart(SGameResource& game, int monsterKind);
  uint16_t CreateFromAppearEntry(SGameResource& game, const SItemSpec& spec, bool randomized,
                                 int option);
  uint16_t CreateFromAppearTable(SGameResource& game, SAppearItem& table);
  uint16_t CreateFloorAppearItem(SGameResource& game);
  uint16_t CreateShopAppearItem(SGameResource& game);
  uint16_t CreateChangeAppearItem(SGameResource& game);
  uint16_t CreateTreasureAppearItem(SGameResource& game);
  int InitRandomized(SGameResource& game, SItem& item, int kind);
  // The item cell's (SItemSpec) counts, capacity, marks and abilities; with `finish` the
  // curse, seal and identification follow the marks.
  void ApplySpecToItem(SGameResource& game, const SItemSpec& spec, uint16_t index, bool finish);
  int Unregister(SItem& item);

  // ---------------------------------------------------------------- names
  std::string GetFullName(const SItem& item, const SGameResource& game) const;
  // The item's name as messages show it: its full name coloured by what is known of it.
  std::string GetMessageName(const SGameResource& game, uint16_t index) const;
  std::string GetItemUserName(const SItem& item) const;
  int GetKindUserName(int kind, std::string& out) const;
  void SetKindUserName(int kind, const std::string& name);
  std::string GetUnknownKindName(int kind) const;
  static std::string FormatUnknownName(const CItemDefinitions* defs, int kind);
  std::string GetSpellCircleName(int penKind) const;
  void Identify(SItem& item, bool partial);
  void IdentifyAllForStorage();
  int SetItemUserName(SItem& item, const std::string& text);
  int SetStorageItemUserName(SItem& item, const std::string& text);
  void RecordSeenKind(int kind, int monsterKind);
  void RecordSeenAbility(int target, int materialKind, int monsterKind);
  void CommitQueuedGrantKnowledge();
  // Every kind seen in this game becomes known (the heroine cleared the dungeon).
  void MarkSeenKindsKnown();
  // Adds every known kind to the application's item dictionary set.
  void ExportKnownKinds(std::set<int>& dictionary) const;
  void ListKnownKinds(std::vector<int>& out, int category, const std::string& filter) const;
  static void ShuffleNameOrder(std::vector<int>& positions, CRand& rand);

  // ---------------------------------------------------------------- prices
  static int GetBuyPrice(int category, int rank);
  static int GetSellPrice(int category, int rank);
  int GetPrice(const SGameResource& game, const SItem& item, bool buying, bool storage) const;
  std::string FormatShopLabel(const SItem& item, const SGameResource& game) const;
  std::string FormatKindRankLabel(const SGameResource& game, int kind, int monsterKind,
                                  bool showAll) const;

  // ---------------------------------------------------------------- containers
  int RemoveBagItem(SGameResource& game, int slot, bool remove, bool keepTrigger);
  int DeleteBagItem(SGameResource& game, int slot) { return RemoveBagItem(game, slot, true, false); }
  int TakeBagItem(SGameResource& game, int slot, bool keepTrigger) {
    return RemoveBagItem(game, slot, false, keepTrigger);
  }
  int RemovePotItem(SGameResource& game, SItem& pot, int slot, bool remove);
  void DeleteRecord(SItem& item, bool storage);
  int AddToBag(SGameResource& game, uint16_t index, bool merge);
  int PutIntoPot(SGameResource& game, SItem& pot, uint16_t index);
  int PutIntoBox(int box, uint16_t index, SGameResource& game, bool fromInventory);
  int TakeFromBox(int box, uint16_t index, SGameResource& game);
  int MakeSoulItem(SGameResource& game, SItem& item, int monsterKind, bool randomGrowth);
  uint16_t CreateSoulPot(SGameResource& game, int monsterKind);
  int CaptureIntoSoul(SGameResource& game, uint16_t soul, int slot, bool fullRestore);
  // One turn of a soul's recovery in the bag: a healthy soul heals toward its maximum, a
  // recharging one (negative HP) is usable again only at its full maximum.
  void RecoverSoulHP(SGameResource& game, SItem& soul);
  // The soul's maximum HP (the monster record's HP; 0 for an empty soul).
  int GetSoulMaxHP(const SGameResource& game, const SItem& soul) const;

  // ---------------------------------------------------------------- synthesis
  // The material merges into the base; true when the synthesis happened.
  bool ComposeItems(SGameResource& game, uint16_t base, uint16_t material, bool broad);
  bool ComposeInto(SGameResource& game, SItem& base, SItem& material, bool broad);
  bool ComposeSpecialMaterial(SGameResource& game, SItem& base, const SItem& material);
  bool ComposeIntoSoul(SGameResource& game, SItem& soul, const SItem& material);
  int GetCompositionMpCost(const SGameResource& game, uint16_t base, uint16_t material) const;
  // The ability the item passes on: its own kind, for a heart the ability its monster's
  // record names.
  uint16_t GetGrantedAbility(const SGameResource& game, const SItem& item) const;
  bool AddAbility(SItem& item, uint16_t id);
  bool ApplyRecipes(SItem& item);
  // The ability an item cell's option names; 0xFFFF when none.
  uint16_t FindAbilityByName(const std::string& name) const;

  // ---------------------------------------------------------------- items meeting the floor
  void StrengthenFirePillarAt(SGameResource& game, int slot);
  void BurnItemInFirePillar(SGameResource& game, int x, int y, uint16_t index);
  void SplashWaterAt(SGameResource& game, int x, int y, bool updateNeighbours, bool show);
  void ApplyWaterToCell(SGameResource& game, int x, int y, bool updateNeighbours, bool show);
  void PutItemOnFloor(SGameResource& game, uint16_t index, int x, int y, bool registerTrap);
  // The number of splashes (water pot) or of contents taken out.
  // The monsters a surprise pot lets out: four from the floor's appearance table, each
  // placed beside the pot's cell or warped away when no cell takes it.
  void ReleaseSurpriseMonsters(SGameResource& game, int x, int y);
  int ReleasePotContents(SGameResource& game, int x, int y, uint16_t pot);
  void BreakPotAt(SGameResource& game, int x, int y, uint16_t pot);
  // 0 nothing, 1 cracked, 2 broken.
  int CrackPot(SGameResource& game, const SChance& chance, uint16_t pot, int x, int y);
  std::string KindName(int kind) const;

  // ---------------------------------------------------------------- storage and passes
  void ReleaseSeals(SGameResource& game);
  void CompactStorage();
  void SettleStorageForRun() override;
  // The storage memos take the lowest ids the bag's memos leave, in the order of their old
  // ids (the stored items follow): at every floor start, so that a floor's snapshot, which
  // keeps the bag's memos and only the storage's memo count, tells the storage's ids too.
  void SettleStorageMemos();
  void ShapeStorageForReplay();
  uint16_t MoveFromStorage(uint16_t storageIndex) override;
  bool FindFreeItemSlots(int n, std::vector<uint16_t>* out) const;
  bool FindFreeStorageSlots(int n, std::vector<uint16_t>* out) const;
  void ListStorageByCategory(int key, std::vector<uint16_t>& out) const;
  int Register(SItem& item);
  int KeepRegisteredCopy(const SItem& item);
  int RestoreRegisteredItems(SGameResource* game);
  int PickVariantOnce(int kind, int n, IRandomSource& rand);

  // ---------------------------------------------------------------- sorting
  void SortItems(SGameResource& game, std::vector<uint16_t>& list, bool merge);
  void SortBag(SGameResource& game);
  void SortPot(SGameResource& game, SItem& pot);
  void SortBox(SGameResource& game, int box);
  void SortStorage(const SGameResource& game, std::vector<uint16_t>* list);

  // ---------------------------------------------------------------- knowledge and catalogues
  bool IsKindKnown(int kind) const;
  bool IsKindSeen(int kind) const;
  bool IsGrantKnown(int kind) const;
  bool IsMonsterKnownAs(int monsterKind, int category) const;
  bool IsMonsterSeenAs(int monsterKind, int category) const;
  void MarkStorageTabs(std::array<bool, 20>& tabs) const;
  void MarkKnownTabs(std::array<bool, 20>& tabs) const;
  void MarkSeenTabs(std::array<bool, 20>& tabs) const;
  void ListCategoryKinds(int category, std::vector<uint32_t>& out, bool knownOnly) const;
  void BuildKindCatalogue(const SGameResource* game, int category, std::vector<uint32_t>& out,
                          bool knownOnly, bool byReading) const;

  // Grows the kind-indexed sets to cover the definitions (contents kept).
  void SizeKnowledgeSets();
  bool IsHeartGrantKnown(int monsterKind, int category) const;
  void MarkGrantTabs(std::array<bool, 20>& tabs) const;
  void ListGrantKnownKinds(const SGameResource* game, int category, std::vector<uint32_t>& out) const;
  void BuildGrantCatalogue(const SGameResource* game, int category, std::vector<uint32_t>& out, bool byReading) const;
  // The ability-grant panels of a kind (or the heart of a monster kind): six lines of
  // headings and states, or three blocks with the ability texts (`shown` per block).
  std::string FormatGrantSummary(int kind, int monsterKind, const SGameResource& game) const;
  std::string FormatGrantDetails(int kind, int monsterKind, bool (&shown)[3], const SGameResource& game) const;
  // Bit sets (public for the dictionary and the tests).
  std::vector<uint8_t> knownKinds, seenKinds, knownHeartMonsters, seenHeartMonsters,
      knownSoulMonsters, seenSoulMonsters, weaponGrantKnown, shieldGrantKnown, soulGrantKnown,
      heartWeaponGrantKnown, heartShieldGrantKnown, heartSoulGrantKnown, identifiedKinds,
      rankKnownKinds;
  std::set<uint16_t> queuedGrantKnowledge;
  std::map<int, std::string> kindUserNames;
  std::map<int, std::string> itemMemos;
  std::map<int, std::string> storageMemos;
  // The application's item dictionary set: kinds other than hearts and souls ever seen.
  std::set<int> dictionaryKinds;
  // The dungeon's capacity of each box (at most 10).
  std::array<int, kBoxes> boxCapacity{10, 10, 10};

 private:
  void ResetRecord(SItem& item) { item.Clear(); }
  SItem& Blank() const;
  void SortByReading(const SGameResource* game, std::vector<uint32_t>& out) const;
  void MarkTabsOf(std::array<bool, 20>& tabs, const std::vector<uint8_t>& kinds, const std::vector<uint8_t>& hearts,
                  const std::vector<uint8_t>& souls) const;
  std::array<int, 3> GrantStates(const SGameResource& game, int kind, int monsterKind, uint16_t& ability) const;
  int SetMemo(std::map<int, std::string>& own, SItem& item, const std::string& text);
  int MonsterBaseLevel(const SGameResource& game, const SItem& item) const;
  int AbilityExtra(const SGameResource& game, int table, uint16_t id) const;
  void StoreRegisteredFromPool(SItem& item);
  uint16_t MoveOutOfPool(CPreparedRecords<SItem>& from, CPreparedRecords<SItem>& to, uint16_t index,
                         const std::vector<uint16_t>& freeSlots);

  const CItemDefinitions* defs_ = nullptr;
  CAbilityControl* abilities_ = nullptr;
  // The records of both pools and the storage order are set up only as far as they are
  // used; a fresh or reset control writes none of them.
  CPreparedRecords<SItem> pool_{kPoolSize, SItem()};
  CPreparedRecords<SItem> storage_{kStorageSize, SItem()};
  int highWater_ = 0;
  int storageCount_ = 0;
  int storageOrderCount_ = 0;
  // The storage memo count of the last snapshot read (a snapshot keeps no memo texts).
  int snapshotStorageMemos_ = 0;
  CPreparedRecords<uint16_t> storageOrder_{kStorageSize, kNoId};
  std::array<std::array<uint16_t, kStorageFloorSize>, kStorageFloorSize> storageFloor_{};
  std::array<std::array<uint16_t, kBoxSlots>, kBoxes> boxes_{};
  // One record per monster kind; `soulCount_` of them are in use (a save may hold fewer).
  CPreparedRecords<SSoulData> soulData_{kMonsterKinds, SSoulData()};
  size_t soulCount_ = kMonsterKinds;
  SItem keptWeapon_;
  SItem keptShield_;
  std::map<int, uint32_t> floorChoiceMasks_;
  std::array<std::vector<int>, 7> falsePositions_;
  mutable SItem blank_;
  // Abilities of recently counted items made ready for counting, by the item's index: the
  // equipment is counted many times a turn. Each is checked against the record it is
  // asked for, so a change of equipment or slots is seen at the next count.
  static constexpr size_t kKeptCounts = 16;
  mutable std::array<SItemAbilityCounts, kKeptCounts> keptCounts_{};
};

// The text up to its last "の" (the whole text when it has none or starts with it).
std::string GetTextBeforeLastNo(const std::string& text);

// The item control the game state owns.
CItemControl& ItemsOf(SGameResource& game);
const CItemControl& ItemsOf(const SGameResource& game);

// Draws a monster from the floor's appearance table into the roster without placing it:
// its slot, or -1 when none could be made. The floor population that does it lives with
// the turn engine, which installs it; without it a surprise pot lets out no monsters.
using PotMonsterSpawner = int (*)(SGameResource& game);
void SetPotMonsterSpawner(PotMonsterSpawner spawner);
