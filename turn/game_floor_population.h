// The floor generator's population services over the game's own roster, items and traps:
// monsters, shopkeepers, boxes and objects are spawned into the roster from the monster
// records (type, level, HP and strength, initial sleep); items come from the floor's
// appearance tables through the item control; traps go into the trap control and onto the
// map. Shared by the dungeon simulator, the generation benchmark and the map fuzz target.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "characters/character_control.h"
#include "characters/monster_definition.h"
#include "game/item_flags.h"
#include "tables/system_records.h"
#include "floor/floor_placement.h"
#include "floor/floor_population.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/trap_control.h"
#include "game/ability_control.h"
#include "tables/floor_choice.h"
#include "tables/monster_catalog.h"
#include "tables/weighted_pick.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/falling_items.h"
#include <climits>
#include <cstdint>

class CGameFloorPopulation : public IFloorPopulation {
 public:
  explicit CGameFloorPopulation(SGameResource& game)
      : game_(game),
        roster_(CharactersOf(game)),
        items_(ItemsOf(game)),
        traps_(TrapsOf(game)) {}

  // Traps live in their map cells: one entry per trap cell, in column order.
  struct STrapCell {
    int x = 0, y = 0;
    uint16_t kind = 0;
    int uses = 0;
  };
  std::vector<STrapCell> Traps() const {
    std::vector<STrapCell> out;
    CMapControl& map = MapOf(game_);
    for (int x = 0; x < IMapControl::kWidth; ++x)
      for (int y = 0; y < IMapControl::kHeight; ++y) {
        const SMapCell& cell = map.GetCell(x, y);
        if (cell.object == IMapControl::kObjectTrap)
          out.push_back({x, y, cell.objectValue, cell.objectCounter});
      }
    return out;
  }
  int TrapCount() const { return static_cast<int>(Traps().size()); }

  // ---------------------------------------------------------------- roster
  void ResetRosterForNewFloor() override { roster_.ResetForNewFloor(game_.saveVersion); }
  void SetMonsterCapacity(int capacity) override { roster_.SetMonsterCapacity(capacity); }
  int GetKind(int slot) const override { return Ch(slot).kind; }
  uint16_t GetMonsterType(int slot) const override {
    return static_cast<uint16_t>(Ch(slot).monsterType);
  }
  SPoint GetCell(int slot) const override { return {Ch(slot).x, Ch(slot).y}; }
  void SetCell(int slot, SPoint cell) override {
    Ch(slot).x = cell.x;
    Ch(slot).y = cell.y;
  }
  int GetFacing(int slot) const override { return Ch(slot).direction; }
  void SetFacing(int slot, int direction) override { Ch(slot).direction = direction & 7; }
  // The lowest terrain the character may be placed on (its move limit is one below).
  int GetTerrainLimit(int slot) const override {
    int terrain = 0, corner = 0;
    Ch(slot).GetMoveLimits(game_, terrain, corner);
    return terrain + 1;
  }
  int PlaceRandomly(int slot, const std::vector<SPoint>& candidates, int avoidedRoom) override {
    SPoint out{-1, -1};
    const int result =
        ::PlaceRandomly(MapOf(game_), Taken(), candidates, avoidedRoom, game_.rand, out);
    if (result == 0) SetCell(slot, out);
    return result;
  }
  SPoint FindPlacementCell(int self, SPoint cell, int limit, int mode, int direction) override {
    return ::FindPlacementCell(MapOf(game_), Taken(), self, cell.x, cell.y, limit, mode,
                               direction);
  }
  bool IsBossPresent() const override { return roster_.IsBossPresent(); }
  void MarkMonsterHouseSleepers() override { roster_.MarkMonsterHouseSleepers(game_); }

  // After a theft the floor sends a shopkeeper first.
  int SpawnRandomMonster() override {
    if (game_.roomEvents[SGameResource::kRoomEventAlarm] != 0) {
      const int slot = SpawnMonster(static_cast<uint16_t>(20 + game_.rand.Get(4)));
      if (slot >= 0) return slot;
      if (roster_.GetUsedCount() >= roster_.GetCapacity()) return -1;
    }
    return SpawnFromSpec(game_.dungeonData.monster.monsters.Choose(game_.rand));
  }
  // A monster of a table's monster cell: its id resolved on this floor, spawned with its
  // record's own initial sleep, then given everything the cell holds.
  int SpawnFromSpec(const SMonsterSpec& spec) override {
    const int id = Choice().ResolveMonsterId(spec, false);
    if (id < 0 || id >= kNoId) return -1;
    const int slot = SpawnMonster(static_cast<uint16_t>(id));
    if (slot < 0) return -1;
    ApplyMonsterSpec(slot, spec);
    return slot;
  }
  // The cell's level change, capacity, sleep, held item (when its drop chance succeeds),
  // abilities and boss mark on the monster in the slot; nothing for a slot without a type.
  void ApplyMonsterSpec(int slot, const SMonsterSpec& spec) {
    SMonster& m = roster_.GetSlot(slot);
    if (m.monsterType < 0 || m.monsterType >= 0xFFFF) return;
    if (!spec.levelChange.items.empty()) {
      int32_t level = m.level;
      spec.levelChange.ApplyToInt(level);
      if (level != m.level) m.SetLevelClamped(level, game_);
    }
    if (!spec.capacity.items.empty()) {
      int32_t capacity = m.magic;
      spec.capacity.ApplyToInt(capacity);
      m.magic = static_cast<int16_t>(std::clamp<int32_t>(capacity, INT16_MIN, INT16_MAX));
    }
    if (spec.sleep >= 0) m.sleepDepth = static_cast<uint8_t>(std::min(spec.sleep, 255));
    if (m.sleepDepth > 5) m.sleepDepth = 5;
    int item = -1, extra = -1;
    Choice().ResolveItem(spec.heldItem, item, extra);
    if (item >= 0 && spec.drop.Test(game_.rand)) {
      const uint16_t held = items_.CreateFromAppearEntry(game_, spec.heldItem);
      if (held != kNoId) m.heldItem = held;
    }
    if (!spec.abilities.empty()) {
      const CAbilityControl* abilities = roster_.GetAbilities();
      size_t next = 0, start = 0;
      while (start < spec.abilities.size() && next < m.abilities.size()) {
        size_t comma = spec.abilities.find(',', start);
        if (comma == std::string::npos) comma = spec.abilities.size();
        const std::string name = spec.abilities.substr(start, comma - start);
        start = comma + 1;
        if (name.empty() || abilities == nullptr) continue;
        const uint16_t id = abilities->LookupAbilityId(name);
        if (id != kNoId) m.abilities[next++] = id;
      }
    }
    if (spec.boss) m.bossFlag = 1;
  }
  // A monster of the type in the first free slot below the capacity: its record's
  // figures, the floor's level rules, the initial sleep of its record, the floor's weakness.
  int SpawnMonster(uint16_t type) override {
    if (type >= roster_.GetMonsterTypeCount() ||
        static_cast<int32_t>(type) == game_.bannedMonsterType)
      return -1;
    const int slot = FreeSlot();
    if (slot < 0) return -1;
    SMonster& m = roster_.GetSlot(slot);
    m.Reset();
    const MonsterRecord& record = roster_.GetMonsterRecord(type);
    m.kind = 3;
    m.monsterType = type;
    m.level = 1;
    m.maxHp = record.maxHp;
    m.hp = std::max(1, static_cast<int>(record.maxHp));
    m.attack = m.maxAttack = record.attack;
    m.defence = m.maxDefence = record.defence;
    m.experience = record.experience;
    m.magic = static_cast<int16_t>(record.magic);
    m.sizeClass = record.sizeClass;
    // Nothing in hand yet, so a defeat may still drop something; shopkeepers (family 5)
    // never drop.
    m.heldItem = type / 4 == 5 ? -1 : kNoId;
    roster_.ApplySpawnLevel(slot, game_);
    m.sleepDepth = static_cast<uint8_t>(InitialSleepDepth(record.initialSleep));
    roster_.ApplyFloorWeakness(slot, game_);
    roster_.RegisterSlot(slot);
    return slot;
  }
  int SpawnResident() override {
    const int slot = SpawnMonster(16);
    if (slot < 0) return -1;
    SMonster& m = roster_.GetSlot(slot);
    m.kind = 6;
    m.sleepDepth = 0;
    return slot;
  }
  int AddBox(int type) override {
    const int slot = NewPlainSlot(7);
    if (slot < 0) return -1;
    SMonster& m = roster_.GetSlot(slot);
    if (type < 0 || type > 3) {
      const SDungeonFloorData& s = game_.dungeonData.floor;
      type = PickWeighted({s.storageBoxWeight, s.changeBoxWeight, s.strengthenBoxWeight},
                          game_.rand);
    }
    m.level = std::max(0, type);
    roster_.RegisterSlot(slot);
    return slot;
  }
  int AddObject() override {
    const int slot = NewPlainSlot(8);
    if (slot < 0) return -1;
    roster_.GetSlot(slot).hp = 3;
    roster_.RegisterSlot(slot);
    return slot;
  }
  void SetBoss(int slot, bool boss) override { Ch(slot).bossFlag = boss ? 1 : 0; }
  void SetSleepDepth(int slot, int depth) override {
    Ch(slot).sleepDepth = static_cast<uint8_t>(depth);
  }
  void SetKind(int slot, int kind) override { Ch(slot).kind = kind; }
  void SetLevel(int slot, int level) override { Ch(slot).SetLevelClamped(level, game_); }
  void SetInView(int slot, bool inView) override { Ch(slot).visibleFlag = inView ? 1 : 0; }
  void RemoveCharacter(int slot) override { roster_.RemoveCharacter(slot, game_); }
  void WarpAlly(int slot) override { PlaceRandomly(slot, MapOf(game_).scratch, -1); }

  // ---------------------------------------------------------------- items
  // With `allOptions` the cell's options finish the item: no curse, seal or unknown name
  // that the cell does not list.
  uint16_t CreateFromAppearEntry(const SItemSpec& spec, bool allOptions) override {
    return items_.CreateFromAppearEntry(game_, spec, false, allOptions ? 1 : 0);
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
    return (items_.GetFlags(item) & item_flag::kShopGoods) != 0;
  }
  void MarkShopGoods(uint16_t item) override {
    items_.SetFlags(item, items_.GetFlags(item) | item_flag::kShopGoods);
  }
  void DeleteItem(uint16_t item) override { items_.DeleteItem(game_, item); }
  bool AddToBag(uint16_t item) override { return items_.AddToBag(game_, item, true) == 0; }
  // A reward the bag cannot take falls at her feet once the floor is played.
  void DropAtHeroine(uint16_t item) override {
    const SPoint at = GetCell(-1);
    PushDropItem(ConsequenceQueueOf(game_), item, at.x, at.y, false, false);
  }
  void AnnounceObtained(uint16_t item) override {
    game_.messages.AddWrappedText(items_.GetFullName(game_, item) + SJ("を手に入れた。"));
  }
  void MakeWet(uint16_t item) override { items_.MakeWet(item); }
  void Freeze(uint16_t item) override {
    items_.SetFlags(item, items_.GetFlags(item) | item_flag::kFrozen);
  }
  // The item control keeps no storage grid yet: the storage floor lays no items.
  uint16_t TakeStoredItem(int column, int row) override {
    const uint16_t stored = items_.GetStorageFloor(column, row);
    if (stored == kNoId || items_.GetStorage(stored).IsFree())
      return kNoId;
    const uint16_t index = items_.MoveFromStorage(stored);
    return index == kNoId ? kNoId : index;
  }

  // ---------------------------------------------------------------- traps
  void ClearTraps() override { traps_.Clear(); }
  void SetInitialTrapPlacement(bool initial) override { traps_.SetInitialPlacement(initial); }
  int PlaceRandomTrap(int x, int y) override { return traps_.PlaceRandomTrap(game_, x, y); }
  int PlaceTrap(int x, int y, int kind, int uses) override {
    return traps_.SetTrap(game_, x, y, kind, uses, true);
  }
  int DrawTrapUses(int kind) override { return CTrapControl::DrawUses(game_, kind); }
  void PlaceSpellCircle(int x, int y, uint16_t kind) override {
    MapOf(game_).SetObject(x, y, IMapControl::kObjectCircle, kind, true);
  }
  void CountInitialItem(uint16_t item) override { game_.CountInitialItem(item); }
  void CountShopItem(uint16_t item) override { game_.CountShopItem(item); }
  void CountInitialMonster(int slot) override {
    if (slot >= 0) game_.CountInitialMonster(static_cast<uint16_t>(slot));
  }

 private:
  SCharacter& Ch(int slot) { return roster_.GetRecord(slot < 0 ? -1 : slot); }
  const SCharacter& Ch(int slot) const {
    return const_cast<CGameFloorPopulation*>(this)->roster_.GetRecord(slot);
  }
  // The floor's own tables and the roster's monster records for resolving specs.
  class CMonsterRecords : public IMonsterCatalog {
   public:
    explicit CMonsterRecords(const CCharacterControl& roster) : roster_(roster) {}
    bool MonsterExists(int id) const override {
      return id >= 0 && id < roster_.GetMonsterTypeCount() &&
             !roster_.GetMonsterRecord(id).name.empty();
    }
    std::vector<int> GetMonstersWithAttribute(int flag) const override {
      std::vector<int> ids;
      for (int id = 0; id < roster_.GetMonsterTypeCount(); ++id)
        if (MonsterExists(id) && (roster_.GetMonsterRecord(id).attributes & flag) != 0)
          ids.push_back(id);
      return ids;
    }

   private:
    const CCharacterControl& roster_;
  };
  SFloorChoice Choice() {
    SDungeonItemData& items = game_.dungeonData.item;
    SFloorChoice choice;
    choice.floorItems = &items.floorItems;
    choice.shopItems = &items.shopItems;
    choice.changeItems = &items.changeItems;
    choice.treasureItems = &items.treasureItems;
    choice.floorMonsters = &game_.dungeonData.monster.monsters;
    choice.monsters = &catalog_;
    choice.rand = &game_.rand;
    return choice;
  }
  CellTaken Taken() {
    return [this](int x, int y, int self) { return roster_.IsCellTaken(x, y, self); };
  }
  // A box or object: a reset free slot of the kind, size class 0, holding nothing.
  int NewPlainSlot(int kind) {
    const int slot = FreeSlot();
    if (slot < 0) return -1;
    SMonster& m = roster_.GetSlot(slot);
    m.Reset();
    m.kind = kind;
    m.sizeClass = 0;
    m.heldItem = -1;
    return slot;
  }
  int FreeSlot() {
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster_.GetCapacity(); ++slot)
      if (roster_.GetSlot(slot).kind == 0) return slot;
    return -1;
  }
  // The sleep depth a record's initial sleep code gives (0 awake).
  int InitialSleepDepth(uint16_t code) {
    CRand& rand = game_.rand;
    auto chance = [&rand](uint32_t a, uint32_t b) { return rand.Get(b) < a; };
    switch (code) {
      case 0: return 0;
      case 2: {
        const int depth = static_cast<int>(rand.Get(5));
        return chance(3, 4) ? 0 : depth;
      }
      case 4: {
        const int depth = static_cast<int>(rand.Get(5));
        return chance(1, 4) ? 0 : depth;
      }
      case 5: return static_cast<int>(rand.Get(4)) + 1;
      default: {
        const int depth = static_cast<int>(rand.Get(5));
        return chance(1, 2) ? 0 : depth;
      }
    }
  }

  SGameResource& game_;
  CCharacterControl& roster_;
  CItemControl& items_;
  CTrapControl& traps_;
  CMonsterRecords catalog_{roster_};
};
