// The floor generator's population services over the game's own roster, items and traps
// as they stand: characters take roster slots with their kind, type and cell; items come
// from the floor's appearance tables through the item control; traps go into the trap
// control and onto the map. Shared by the dungeon simulator and the generation benchmark.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "characters/character_control.h"
#include "floor/floor_placement.h"
#include "floor/floor_population.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/trap_control.h"
#include "tables/weighted_pick.h"

class CGameFloorPopulation : public IFloorPopulation {
 public:
  explicit CGameFloorPopulation(SGameResource& game)
      : game_(game),
        roster_(dynamic_cast<CCharacterControl&>(*game.characters)),
        items_(dynamic_cast<CItemControl&>(*game.items)),
        traps_(dynamic_cast<CTrapControl&>(*game.traps)) {}

  int TrapCount() const { return static_cast<int>(traps_.GetTraps().size()); }
  const std::vector<CTrapControl::STrap>& Traps() const { return traps_.GetTraps(); }

  void ResetRosterForNewFloor() override {
    roster_.ResetForNewFloor(game_.saveVersion);
  }
  void SetMonsterCapacity(int capacity) override {
    roster_.SetMonsterCapacity(capacity);
  }
  int GetKind(int slot) const override { return Ch(slot).GetKind(); }
  uint16_t GetMonsterType(int slot) const override { return Ch(slot).GetMonsterType(); }
  SPoint GetCell(int slot) const override { return {Ch(slot).x, Ch(slot).y}; }
  void SetCell(int slot, SPoint cell) override {
    Ch(slot).x = cell.x;
    Ch(slot).y = cell.y;
  }
  int GetFacing(int slot) const override { return Ch(slot).direction; }
  int GetTerrainLimit(int slot) const override {
    int terrain = 0, corner = 0;
    Ch(slot).GetMoveLimits(game_, terrain, corner);
    return terrain + 1;
  }
  int PlaceRandomly(int slot, const std::vector<SPoint>& candidates, int avoidedRoom) override {
    SPoint out{-1, -1};
    const int result = ::PlaceRandomly(MapOf(game_), Taken(), candidates, avoidedRoom, game_.rand, out);
    if (result == 0) SetCell(slot, out);
    return result;
  }
  SPoint FindPlacementCell(int self, SPoint cell, int limit, int mode, int direction) override {
    return ::FindPlacementCell(MapOf(game_), Taken(), self, cell.x, cell.y, limit, mode, direction);
  }
  bool IsBossPresent() const override { return roster_.IsBossPresent(); }
  void MarkMonsterHouseSleepers() override { roster_.MarkMonsterHouseSleepers(game_); }
  int SpawnRandomMonster() override {
    const SMonsterSpec& spec = game_.dungeonData.monster.monsters.Choose(game_.rand);
    return SpawnFromSpec(spec);
  }
  int SpawnFromSpec(const SMonsterSpec& spec) override {
    if (spec.monster == SMonsterSpec::kNone) return -1;
    return SpawnMonster(static_cast<uint16_t>(spec.monster));
  }
  int SpawnMonster(uint16_t type) override {
    const int slot = NewSlot(3);
    if (slot >= 0) roster_.GetSlot(slot).monsterType = type;
    return slot;
  }
  int AddBox(int) override { return NewSlot(7); }
  int AddObject() override { return NewSlot(8); }
  void SetBoss(int slot, bool boss) override { Ch(slot).bossFlag = boss ? 1 : 0; }
  void SetSleepDepth(int slot, int depth) override { Ch(slot).sleepDepth = static_cast<uint8_t>(depth); }
  void SetKind(int slot, int kind) override { Ch(slot).kind = kind; }
  void SetLevel(int slot, int level) override { Ch(slot).level = std::max(1, level); }
  void SetInView(int, bool) override {}
  int SpawnResident() override {
    const int slot = SpawnMonster(16);
    if (slot >= 0) roster_.GetSlot(slot).kind = 6;
    return slot;
  }
  void SetFacing(int slot, int direction) override { Ch(slot).direction = direction & 7; }
  void RemoveCharacter(int slot) override { roster_.RemoveCharacter(slot, game_); }
  void WarpAlly(int slot) override { PlaceRandomly(slot, MapOf(game_).scratch, -1); }

  uint16_t CreateFromAppearEntry(const SItemSpec& spec, bool) override {
    return items_.CreateFromAppearEntry(game_, spec);
  }
  uint16_t CreateFloorAppearItem() override {
    return items_.CreateFromAppearEntry(game_, game_.dungeonData.item.floorItems.Choose(game_.rand));
  }
  uint16_t CreateShopAppearItem() override {
    SAppearItem& shop = game_.dungeonData.item.shopItems;
    SAppearItem& table = shop.ids.empty() ? game_.dungeonData.item.floorItems : shop;
    return items_.CreateFromAppearEntry(game_, table.Choose(game_.rand));
  }
  uint16_t CreateGold(int) override { return items_.CreateRandomizedItem(game_, 0); }
  void AddItemValue(uint16_t item, int amount) override {
    items_.SetValue(item, items_.GetValue(item) + amount);
  }
  int GetItemValue(uint16_t item) const override { return items_.GetValue(item); }
  int GetItemCategory(uint16_t item) const override { return items_.GetCategory(item); }
  bool IsShopGoods(uint16_t item) const override {
    return (items_.GetFlags(item) & IItemControl::kFlagShopGoods) != 0;
  }
  void MarkShopGoods(uint16_t item) override {
    items_.SetFlags(item, items_.GetFlags(item) | IItemControl::kFlagShopGoods);
  }
  void DeleteItem(uint16_t item) override { items_.DeleteItem(game_, item); }
  bool AddToBag(uint16_t item) override {
    for (uint16_t& slot : game_.bag)
      if (slot == IItemControl::kNoItem) {
        slot = item;
        return true;
      }
    return false;
  }
  void DropAtHeroine(uint16_t item) override { items_.DeleteItem(game_, item); }
  void AnnounceObtained(uint16_t) override {}
  void MakeWet(uint16_t item) override { items_.MakeWet(item); }
  void Freeze(uint16_t item) override {
    items_.SetFlags(item, items_.GetFlags(item) | IItemControl::kFlagFrozen);
  }

  // The item control keeps no storage grid yet: the storage floor lays no items.
  uint16_t TakeStoredItem(int, int) override { return IFloorPopulation::kNoItem; }

  void ClearTraps() override { traps_.Clear(); }
  void SetInitialTrapPlacement(bool) override {}
  int PlaceRandomTrap(int x, int y) override {
    const auto& table = game_.dungeonData.floor.traps;
    if (table.kinds.empty()) return 1;
    const int pick = PickWeightedByTotal(table.weights, table.total, game_.rand);
    if (pick < 0 || pick >= static_cast<int>(table.kinds.size())) return 1;
    return PlaceTrap(x, y, table.kinds[static_cast<size_t>(pick)], 1);
  }
  int PlaceTrap(int x, int y, int kind, int uses) override {
    CMapControl& map = MapOf(game_);
    if (!map.CanPlaceObject(x, y, IMapControl::kObjectTrap)) return 1;
    traps_.AddTrap({x, y, static_cast<uint16_t>(kind), uses, false});
    map.SetObject(x, y, IMapControl::kObjectTrap, static_cast<uint16_t>(kind), false);
    map.GetCell(x, y).objectCounter = static_cast<uint8_t>(std::clamp(uses, 1, 255));
    return 0;
  }
  int DrawTrapUses(int) override { return 1; }
  void PlaceSpellCircle(int x, int y, uint16_t kind) override {
    MapOf(game_).SetObject(x, y, IMapControl::kObjectCircle, kind, true);
  }
  void CountInitialItem(uint16_t) override {}
  void CountShopItem(uint16_t) override {}
  void CountInitialMonster(int) override {}

 private:
  SCharacter& Ch(int slot) { return roster_.GetRecord(slot < 0 ? -1 : slot); }
  const SCharacter& Ch(int slot) const { return const_cast<CGameFloorPopulation*>(this)->Ch(slot); }
  CellTaken Taken() {
    return [this](int x, int y, int self) { return roster_.IsCellTaken(x, y, self); };
  }
  int NewSlot(int kind) {
    for (int slot = ICharacterControl::kAllySlots; slot < roster_.GetCapacity(); ++slot) {
      SMonster& c = roster_.GetSlot(slot);
      if (c.IsPresent()) continue;
      c.Reset();
      c.kind = kind;
      c.x = c.y = -1;
      roster_.RegisterSlot(slot);
      return slot;
    }
    return -1;
  }

  SGameResource& game_;
  CCharacterControl& roster_;
  CItemControl& items_;
  CTrapControl& traps_;
};
