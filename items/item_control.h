// The item control: the current pool of 2000 item records and the storage pool of 5000,
// addressed by index. This holds the records and the pool operations the master game
// state's rules use (creating, deleting, moving to storage, identification marks, prices,
// the pass at the end of a floor); item names, boxes and the dungeon's definitions build
// on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/game_services.h"

struct SItem {
  uint16_t kind = 0xFFFF;  // 0xFFFF: a free record
  uint16_t flags = 0;
  uint8_t category = 0;
  uint8_t slotCount = 0;
  uint8_t wear = 0;
  int16_t value = 0;
  // Ability slots, or the contents of a pot (0xFFFF empty, occupied slots first).
  std::array<uint16_t, 10> contents{};
  uint8_t state = 0;
  uint8_t mark = 0;
  uint32_t soulPrice = 0;
  uint16_t soulMonster = 0xFFFF;
  uint16_t link = 0xFFFF;

  SItem() { Clear(); }
  // Empties the record: a free kind, every count 0 and every slot and link empty.
  void Clear();
  bool IsFree() const { return kind == 0xFFFF; }
};

class CItemControl : public IItemControl {
 public:
  static constexpr size_t kPoolSize = 2000;
  static constexpr size_t kStorageSize = 5000;
  static constexpr uint8_t kCategorySoul = 13;

  CItemControl();

  void Reset() override;
  void ClearBoxes() override;
  uint16_t GetKind(uint16_t index) const override { return Get(index).kind; }
  uint16_t GetFlags(uint16_t index) const override { return Get(index).flags; }
  void SetFlags(uint16_t index, uint16_t flags) override;
  uint8_t GetCategory(uint16_t index) const override { return Get(index).category; }
  int GetValue(uint16_t index) const override { return Get(index).value; }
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
  void RestoreRegisteredItems() override {}
  void RecordSeenKind(SGameResource& game, uint16_t index) override;
  void MakeWet(uint16_t index) override;
  void RestoreSoulHP(SGameResource&, uint16_t) override {}
  int CaptureIntoSoul(SGameResource& game, uint16_t soul, int slot) override;
  std::vector<uint16_t> GetUsedItems() const override;
  std::vector<uint16_t> GetUsedStorage() const override;
  void IdentifyStorageItem(uint16_t storageIndex) override;
  bool IsMonsterKindSeen(uint16_t monsterKind, int category) const override;
  void Serialize(CSerialize& archive, bool withoutStorage, int version) override;

  // A record of the current pool; a static blank record for a bad index.
  const SItem& Get(uint16_t index) const;
  SItem* Find(uint16_t index);
  const std::vector<SItem>& GetStorage() const { return storage_; }
  // Where the category and the buying price of a kind come from (the item definitions);
  // without them every kind is of category 0 and worth 0.
  void SetDefinitionSource(std::function<int(uint16_t)> category,
                           std::function<int(uint16_t)> price) {
    categoryOf_ = std::move(category);
    priceOf_ = std::move(price);
  }

 private:
  std::vector<SItem> pool_;
  std::vector<SItem> storage_;
  std::vector<uint8_t> seenKinds_;
  std::function<int(uint16_t)> categoryOf_;
  std::function<int(uint16_t)> priceOf_;
};
