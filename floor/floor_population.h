// What the floor generator asks of the roster, the items and the traps while it builds a
// floor: placing the heroine and her allies, spawning monsters, shopkeepers, the box and
// pillar objects, creating and deleting items, and laying traps. Those subsystems live
// above the floor, so the generator reaches them through this interface; the caller that
// builds a floor hands it an implementation over the game's own roster, items and traps.
//
// Roster slots: -1 the heroine, 0..4 allies, 5..36 every other character. Cells are map
// cells; (-1, -1) means "no cell".
#pragma once

#include <cstdint>
#include <vector>

#include "game/geometry.h"
#include "tables/no_id.h"

struct SItemSpec;
struct SMonsterSpec;

class IFloorPopulation {
 public:

  virtual ~IFloorPopulation() = default;

  // ---------------------------------------------------------------- roster
  virtual void ResetRosterForNewFloor() = 0;
  virtual void SetMonsterCapacity(int capacity) = 0;
  // Kind of the slot's character (0 empty, 1 heroine, 2 ally, 3 monster, 4/5 shopkeeper,
  // 6 resident, 7 box, 8 object); the monster type (0xFFFF none).
  virtual int GetKind(int slot) const = 0;
  virtual uint16_t GetMonsterType(int slot) const = 0;
  virtual SPoint GetCell(int slot) const = 0;
  virtual void SetCell(int slot, SPoint cell) = 0;
  virtual int GetFacing(int slot) const = 0;
  // The lowest terrain the character may stand on.
  virtual int GetTerrainLimit(int slot) const = 0;
  // Puts the character on a random cell of the candidates (their order is the draw order)
  // outside the avoided room; 0 placed.
  virtual int PlaceRandomly(int slot, const std::vector<SPoint>& candidates, int avoidedRoom) = 0;
  // A free cell for the character `self` (-1 none) at or around `cell` (mode 0 the cell
  // only, 2 around it); (-1, -1) when none.
  virtual SPoint FindPlacementCell(int self, SPoint cell, int terrainLimit, int mode,
                                   int direction) = 0;
  virtual bool IsBossPresent() const = 0;
  virtual void MarkMonsterHouseSleepers() = 0;
  // New characters: the slot, or -1 when none was made.
  virtual int SpawnRandomMonster() = 0;
  virtual int SpawnFromSpec(const SMonsterSpec& spec) = 0;
  virtual int SpawnMonster(uint16_t type) = 0;
  virtual int AddBox(int type) = 0;
  virtual int AddObject() = 0;
  virtual void SetBoss(int slot, bool boss) = 0;
  virtual void SetSleepDepth(int slot, int depth) = 0;
  virtual void SetKind(int slot, int kind) = 0;
  virtual void SetLevel(int slot, int level) = 0;
  virtual void SetInView(int slot, bool inView) = 0;
  // The storage keeper (a resident): the slot, or -1.
  virtual int SpawnResident() = 0;
  virtual void SetFacing(int slot, int direction) = 0;
  virtual void RemoveCharacter(int slot) = 0;
  virtual void WarpAlly(int slot) = 0;

  // ---------------------------------------------------------------- items
  // A new item, kNoId when none was made.
  virtual uint16_t CreateFromAppearEntry(const SItemSpec& spec, bool allOptions) = 0;
  virtual uint16_t CreateFloorAppearItem() = 0;
  virtual uint16_t CreateShopAppearItem() = 0;
  // Money of the floor's range (amount 0) or of the amount.
  virtual uint16_t CreateGold(int amount) = 0;
  virtual void AddItemValue(uint16_t item, int amount) = 0;
  virtual int GetItemValue(uint16_t item) const = 0;
  virtual int GetItemCategory(uint16_t item) const = 0;
  virtual bool IsShopGoods(uint16_t item) const = 0;
  virtual void MarkShopGoods(uint16_t item) = 0;
  virtual void DeleteItem(uint16_t item) = 0;
  // Into the bag; false when the bag refused it.
  virtual bool AddToBag(uint16_t item) = 0;
  virtual void DropAtHeroine(uint16_t item) = 0;
  virtual void AnnounceObtained(uint16_t item) = 0;
  virtual void MakeWet(uint16_t item) = 0;
  virtual void Freeze(uint16_t item) = 0;
  // Moves the item at the storage grid position (column, row), 0..8 each, into the floor
  // pool: its floor index, kNoId when the position is empty or its record is free.
  virtual uint16_t TakeStoredItem(int column, int row) = 0;

  // ---------------------------------------------------------------- traps
  virtual void ClearTraps() = 0;
  virtual void SetInitialTrapPlacement(bool initial) = 0;
  // 0 when a trap was laid on the map cell.
  virtual int PlaceRandomTrap(int x, int y) = 0;
  virtual int PlaceTrap(int x, int y, int kind, int uses) = 0;
  virtual int DrawTrapUses(int kind) = 0;
  // A spell circle of the pen kind on the map cell.
  virtual void PlaceSpellCircle(int x, int y, uint16_t kind) = 0;

  // ---------------------------------------------------------------- records
  virtual void CountInitialItem(uint16_t item) = 0;
  virtual void CountShopItem(uint16_t item) = 0;
  virtual void CountInitialMonster(int slot) = 0;
};
