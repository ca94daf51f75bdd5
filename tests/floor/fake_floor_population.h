// A small model of the roster, the items and the traps behind the floor generator's
// population services: characters are slots with a kind, a type and a cell; items and
// traps are numbered records; placement uses the real placement searches.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "floor/floor_placement.h"
#include "floor/floor_population.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "tables/no_id.h"

namespace floorfake {

// Keeps what the generator asks for in public members, which a test can preset before a build and
// inspect after it. Slots 5 to 36 are handed out to spawned characters and wiped for a new floor;
// slots 0 to 4 and the heroine outlast that reset. She lives outside the array.
class FakePopulation : public IFloorPopulation {
 public:
  struct SSlot {
    // Kind 0 marks a free slot, whatever the other fields hold.
    int kind = 0;
    uint16_t type = 0xFFFF;
    SPoint cell{-1, -1};
    bool boss = false;
    int sleep = 0;
    int level = 1;
    int facing = 0;
  };
  struct SItem {
    bool used = false;
    int category = 0;
    int value = 0;
    bool shopGoods = false;
    bool wet = false;
    bool frozen = false;
  };

  SGameResource& game;
  SSlot heroine;
  std::array<SSlot, 37> slots{};
  // One past the last slot that NewSlot may use, so it includes the five slots below 5.
  int capacity = 37;
  std::vector<SItem> items;
  int trapsPlaced = 0;
  int monstersSpawned = 0;
  int rosterResets = 0;
  // When set, NewSlot returns -1, and with it every spawn, box and object call.
  bool spawnFails = false;

  // Only a reference is kept, so the game state must outlive this object.
  explicit FakePopulation(SGameResource& g) : game(g) { heroine.kind = 1; }

  CMapControl& Map() { return MapOf(game); }
  // Any negative slot and 0xFFFF both mean the heroine. Other values index the array unchecked and
  // must stay below 37.
  SSlot& Slot(int slot) { return slot < 0 || slot == 0xFFFF ? heroine : slots[slot]; }
  const SSlot& Slot(int slot) const {
    return slot < 0 || slot == 0xFFFF ? heroine : slots[slot];
  }
  // The returned predicate captures this object and reads the slots when it is called, so it sees
  // later moves but must not outlive the population. The slot given as self does not block its own
  // cell; for the heroine that is 0xFFFF.
  CellTaken Taken() const {
    return [this](int x, int y, int self) {
      for (int i = 0; i < 37; ++i)
        if (i != self && slots[i].kind != 0 && slots[i].cell == SPoint{x, y}) return true;
      return self != 0xFFFF && heroine.cell == SPoint{x, y};
    };
  }

  void ResetRosterForNewFloor() override {
    ++rosterResets;
    for (int i = 5; i < 37; ++i) slots[i] = SSlot{};
  }
  // A capacity of 10 gives 15, which opens slots 5 to 14. A negative one gives 5, so nothing can
  // spawn, and anything above 32 stops at 37.
  void SetMonsterCapacity(int c) override { capacity = std::clamp(c + 5, 5, 37); }
  int GetKind(int slot) const override { return Slot(slot).kind; }
  uint16_t GetMonsterType(int slot) const override { return Slot(slot).type; }
  SPoint GetCell(int slot) const override { return Slot(slot).cell; }
  void SetCell(int slot, SPoint cell) override { Slot(slot).cell = cell; }
  int GetFacing(int) const override { return 0; }
  int GetTerrainLimit(int) const override { return 5; }
  int PlaceRandomly(int slot, const std::vector<SPoint>& candidates, int avoidedRoom) override {
    SPoint out{-1, -1};
    // The leading :: is needed because the member of the same name hides the free function. The
    // slot's cell changes only when the search returns 0.
    const int result = ::PlaceRandomly(Map(), Taken(), candidates, avoidedRoom, game.rand, out);
    if (result == 0) Slot(slot).cell = out;
    return result;
  }
  SPoint FindPlacementCell(int self, SPoint cell, int limit, int mode, int direction) override {
    return ::FindPlacementCell(Map(), Taken(), self, cell.x, cell.y, limit, mode, direction);
  }
  bool IsBossPresent() const override {
    for (const SSlot& s : slots)
      if (s.kind != 0 && s.boss) return true;
    return false;
  }
  void MarkMonsterHouseSleepers() override {}
  // Takes the first free slot from 5 upward, or returns -1 when none is left below the capacity.
  int NewSlot(int kind) {
    if (spawnFails) return -1;
    for (int i = 5; i < capacity; ++i)
      if (slots[i].kind == 0) {
        // SetKind can free a slot without touching its other fields, so the old cell, boss flag
        // and sleep depth are cleared here.
        slots[i] = SSlot{};
        slots[i].kind = kind;
        slots[i].type = 100;
        return i;
      }
    return -1;
  }
  int SpawnRandomMonster() override {
    const int slot = NewSlot(3);
    if (slot >= 0) ++monstersSpawned;
    return slot;
  }
  // The spec is ignored, including its boss flag; a slot becomes a boss only through SetBoss.
  int SpawnFromSpec(const SMonsterSpec&) override { return SpawnRandomMonster(); }
  int SpawnMonster(uint16_t type) override {
    const int slot = NewSlot(3);
    if (slot >= 0) slots[slot].type = type;
    return slot;
  }
  int AddBox(int) override { return NewSlot(7); }
  int AddObject() override { return NewSlot(8); }
  void SetBoss(int slot, bool boss) override { Slot(slot).boss = boss; }
  void SetSleepDepth(int slot, int depth) override { Slot(slot).sleep = depth; }
  void SetKind(int slot, int kind) override { Slot(slot).kind = kind; }
  void SetLevel(int slot, int level) override { Slot(slot).level = level; }
  void SetInView(int, bool) override {}
  int SpawnResident() override {
    const int slot = NewSlot(6);
    if (slot >= 0) slots[slot].type = 16;
    return slot;
  }
  void SetFacing(int slot, int direction) override { Slot(slot).facing = direction; }
  void RemoveCharacter(int slot) override { Slot(slot) = SSlot{}; }
  // Candidates come from the map's scratch list. If no cell is found, the ally keeps its old one
  // and the caller is not told.
  void WarpAlly(int slot) override {
    SPoint out{-1, -1};
    if (::PlaceRandomly(Map(), Taken(), Map().scratch, -1, game.rand, out) == 0)
      Slot(slot).cell = out;
  }

  // An item's number is its index in the vector. Records are never erased, so numbers stay valid
  // even after DeleteItem, which only clears the used flag.
  uint16_t NewItem(int category) {
    items.push_back(SItem{true, category, 10});
    return static_cast<uint16_t>(items.size() - 1);
  }
  uint16_t CreateFromAppearEntry(const SItemSpec&, bool) override { return NewItem(1); }
  uint16_t CreateFloorAppearItem() override { return NewItem(1); }
  uint16_t CreateShopAppearItem() override { return NewItem(2); }
  uint16_t CreateGold(int) override { return NewItem(16); }
  void AddItemValue(uint16_t item, int amount) override { items.at(item).value += amount; }
  int GetItemValue(uint16_t item) const override { return items.at(item).value; }
  int GetItemCategory(uint16_t item) const override { return items.at(item).category; }
  bool IsShopGoods(uint16_t item) const override {
    // An unknown number is simply not shop goods, whereas the getters for value and category throw
    // from at().
    return item < items.size() && items[item].shopGoods;
  }
  void MarkShopGoods(uint16_t item) override { items.at(item).shopGoods = true; }
  void DeleteItem(uint16_t item) override { items.at(item).used = false; }
  bool AddToBag(uint16_t) override { return true; }
  void DropAtHeroine(uint16_t) override {}
  void AnnounceObtained(uint16_t) override {}
  void MakeWet(uint16_t item) override {
    if (item < items.size()) items[item].wet = true;
  }
  void Freeze(uint16_t item) override {
    if (item < items.size()) items[item].frozen = true;
  }

  // Storage grid positions (column * 9 + row) holding an item.
  std::map<int, bool> stored;
  // Column 8, row 3 is key 8 * 9 + 3 = 75. An absent key and one mapped to false both give kNoId.
  // A successful take erases the key, so the same position yields an item only once.
  uint16_t TakeStoredItem(int column, int row) override {
    const auto it = stored.find(column * 9 + row);
    if (it == stored.end() || !it->second) return kNoId;
    stored.erase(it);
    return NewItem(1);
  }
  // Resets the count only; traps already written into map cells stay there.
  void ClearTraps() override { trapsPlaced = 0; }
  void SetInitialTrapPlacement(bool) override {}
  int PlaceRandomTrap(int x, int y) override { return PlaceTrap(x, y, 325, 1); }
  // Returns 1 without changing anything when the map refuses the cell, and 0 once the trap is
  // placed. The use count is cut to eight bits, so it has to fit in 0 to 255.
  int PlaceTrap(int x, int y, int kind, int uses) override {
    if (!Map().CanPlaceObject(x, y, IMapControl::kObjectTrap)) return 1;
    Map().SetObject(x, y, IMapControl::kObjectTrap, static_cast<uint16_t>(kind), false);
    Map().GetCell(x, y).objectCounter = static_cast<uint8_t>(uses);
    ++trapsPlaced;
    return 0;
  }
  int DrawTrapUses(int) override { return 1; }
  void PlaceSpellCircle(int x, int y, uint16_t kind) override {
    Map().SetObject(x, y, IMapControl::kObjectCircle, kind, true);
  }
  void CountInitialItem(uint16_t) override {}
  void CountShopItem(uint16_t) override {}
  void CountInitialMonster(int) override {}
};

}  // namespace floorfake
