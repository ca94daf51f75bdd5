// The floor population over the real game state: monsters made from a table's monster
// cell get everything that cell holds; the storage run lays the stored items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "floor/floor_generator.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "items/item_control.h"
#include "records/play_data.h"
#include "turn/action_queue.h"
#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "shell/file.h"
#include "tools/game_floor_population.h"
#include "tools/system_game.h"

namespace {

class GameFloorPopulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    ASSERT_EQ(StartGameOnSystemData(system_, factory_, game_, definitions_), 0);
    game_->dungeonName = SJ("初心の迷宮");
    game_->floor = 1;
    game_->subFloor = 0;
    game_->dungeonData.LoadAll(*game_, "");
    game_->characters->ResetForNewFloor(game_->saveVersion);
    population_ = std::make_unique<CGameFloorPopulation>(*game_);
  }

  // An ordinary monster type with a record, and an item kind the pool can make.
  int SomeMonsterType() {
    auto& roster = CharactersOf(*game_);
    for (int type = 24; type < roster.GetMonsterTypeCount(); ++type)
      if (!roster.GetMonsterRecord(type).name.empty()) return type;
    return -1;
  }
  uint16_t SomeItemKind() {
    for (uint16_t kind = 1; kind < 300; ++kind)
      if (system_.items.GetItemDef(kind).category != 0) return kind;
    return 0xFFFF;
  }
  // The first `n` skill names that the ability lookup finds again, with their ids.
  void KnownAbilities(size_t n, std::vector<std::string>& names, std::vector<uint16_t>& ids) {
    for (uint16_t id = 0; id < 4000 && names.size() < n; ++id) {
      const std::string name = system_.abilities.GetSkillName(id);
      if (name.empty() || system_.abilities.LookupAbilityId(name) != id) continue;
      names.push_back(name);
      ids.push_back(id);
    }
  }

  SSystemData system_;
  std::shared_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
  std::unique_ptr<CGameFloorPopulation> population_;
};

TEST_F(GameFloorPopulationTest, AMonsterFromASpecGetsEverythingTheSpecHolds) {
  const int type = SomeMonsterType();
  const uint16_t kind = SomeItemKind();
  ASSERT_GE(type, 0);
  ASSERT_NE(kind, 0xFFFF);
  std::vector<std::string> names;
  std::vector<uint16_t> ids;
  KnownAbilities(11, names, ids);
  ASSERT_EQ(names.size(), 11u);

  SMonsterSpec spec;
  spec.monster = type;
  spec.levelChange.Push({SValueModifier::kAdd, 2});
  spec.capacity.Push({SValueModifier::kAdd, 5});
  spec.sleep = 4;
  spec.heldItem = SItemSpec(kind);
  spec.drop = SChance(1, 1);
  // Twelve names, one of them no ability: the ten slots take the first ten known ones.
  for (size_t i = 0; i < names.size(); ++i) {
    spec.abilities += names[i] + ",";
    if (i == 2) spec.abilities += SJ("存在しない能力名") + ",";
  }
  spec.boss = true;

  const int plainSlot = population_->SpawnMonster(static_cast<uint16_t>(type));
  ASSERT_GE(plainSlot, 0);
  const SMonster plain = CharactersOf(*game_).GetSlot(plainSlot);

  const int slot = population_->SpawnFromSpec(spec);
  ASSERT_GE(slot, 0);
  const SMonster& m = CharactersOf(*game_).GetSlot(slot);
  EXPECT_EQ(m.monsterType, type);
  EXPECT_EQ(m.level, plain.level + 2);
  EXPECT_EQ(m.magic, plain.magic + 5);
  EXPECT_EQ(m.sleepDepth, 4);
  ASSERT_TRUE(m.HasHeldItem());
  EXPECT_EQ(game_->items->GetKind(static_cast<uint16_t>(m.heldItem)), kind);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(m.abilities[i], ids[i]) << i;
  EXPECT_EQ(m.bossFlag, 1);
}

TEST_F(GameFloorPopulationTest, AHeldItemWhoseDropFailsIsNeverMade) {
  SMonsterSpec spec;
  spec.monster = SomeMonsterType();
  spec.heldItem = SItemSpec(SomeItemKind());
  spec.drop = SChance(0, 1);
  const std::vector<uint16_t> before = game_->items->GetUsedItems();
  const int slot = population_->SpawnFromSpec(spec);
  ASSERT_GE(slot, 0);
  const SMonster& m = CharactersOf(*game_).GetSlot(slot);
  EXPECT_FALSE(m.HasHeldItem());
  EXPECT_EQ(m.bossFlag, 0);
  EXPECT_EQ(game_->items->GetUsedItems(), before);
  for (uint16_t ability : m.abilities) EXPECT_EQ(ability, 0xFFFF);
}

// The storage run lays the camp's stored items at their grid positions: each is moved out
// of storage into the floor pool, and a position whose record is free lays nothing.
TEST_F(GameFloorPopulationTest, TheStorageFloorLaysTheStoredItemsFromTheItemControlsGrid) {
  auto& items = ItemsOf(*game_);
  const uint16_t kind = SomeItemKind();
  ASSERT_NE(kind, 0xFFFF);
  const uint16_t a = items.CreateItem(*game_, kind);
  const uint16_t b = items.CreateItem(*game_, kind);
  ASSERT_NE(a, 0xFFFF);
  ASSERT_NE(b, 0xFFFF);
  const int storedA = items.MoveToStorage(*game_, a);
  const int storedB = items.MoveToStorage(*game_, b);
  ASSERT_NE(storedA, 0xFFFF);
  ASSERT_NE(storedB, 0xFFFF);
  items.SetStorageFloor(2, 3, static_cast<uint16_t>(storedA));
  items.SetStorageFloor(8, 0, static_cast<uint16_t>(storedB));
  items.GetStorageItem(static_cast<uint16_t>(storedB)).Clear();  // a position whose record went

  CFloorGenerator generator;
  ASSERT_EQ(generator.BuildStorageFloor(*game_, *population_), 0);
  CMapControl& map = MapOf(*game_);
  // Area (10 + column, 10 + row) is map cell (area + 5, area + 4).
  const SMapCell& laid = map.GetCell(10 + 2 + 5, 10 + 3 + 4);
  ASSERT_EQ(laid.object, IMapControl::kObjectItem);
  EXPECT_EQ(items.GetKind(laid.objectValue), kind);
  EXPECT_TRUE(items.GetStorage(static_cast<uint16_t>(storedA)).IsFree()) << "moved out of storage";
  EXPECT_EQ(items.GetStorageFloor(2, 3), 0xFFFF);
  EXPECT_NE(map.GetCell(10 + 8 + 5, 10 + 0 + 4).object, IMapControl::kObjectItem);
}

// A family whose four ranks all have records: the type of its rank 0, or -1.
int FullFamily(const CCharacterControl& roster) {
  for (int type = 24; type + 3 < roster.GetMonsterTypeCount(); type += 4) {
    bool full = true;
    for (int r = 0; r < 4; ++r) {
      const MonsterRecord& record = roster.GetMonsterRecord(type + r);
      full = full && !record.name.empty() && (r == 3 || record.promotable != 0);
    }
    if (full) return type;
  }
  return -1;
}

// The appearance loop raises a spawned monster's level by the loops times the change, or
// (a negative change) ranks it up that often, a rank-up at the top giving levels instead.
TEST_F(GameFloorPopulationTest, TheAppearanceLoopRaisesLevelsOrRanks) {
  auto& roster = CharactersOf(*game_);
  const int family = FullFamily(roster);
  ASSERT_GE(family, 0);
  game_->dungeonData.base.monsterLevelUp = 3;
  game_->dungeonData.floor.enemyLevelLimit = 99;
  struct Case {
    int loops, step, rank, typeRise, level;
  } cases[] = {
      {0, -1, 0, 0, 1},  // below the loop nothing changes
      {2, 5, 0, 0, 10},  // a positive change: the loops times the change as the level
      {2, -1, 0, 2, 1},  // twice a rank up
      {2, -1, 2, 1, 3},  // once up, then at the top: one rank-up's levels
      {2, -1, 3, 0, 6},  // at the top already: twice the levels
  };
  for (const Case& c : cases) {
    roster.ResetForNewFloor(game_->saveVersion);
    game_->dungeonData.monster.loopCount = c.loops;
    game_->dungeonData.base.loopLevelStep = c.step;
    const int slot = population_->SpawnMonster(static_cast<uint16_t>(family + c.rank));
    ASSERT_GE(slot, 0);
    const SMonster& m = roster.GetSlot(slot);
    EXPECT_EQ(m.monsterType, family + c.rank + c.typeRise) << c.loops << " " << c.step << " " << c.rank;
    EXPECT_EQ(m.level, c.level) << c.loops << " " << c.step << " " << c.rank;
    EXPECT_EQ(m.attack, roster.GetMonsterRecord(m.monsterType).attack) << "the new rank's figures";
  }
}

// A shopkeeper takes the floor's number as its level and never ranks up; with the special
// rules on and no level addition a monster stays at level 1 with its record's max HP.
TEST_F(GameFloorPopulationTest, ShopkeepersTakeTheFloorAndTheSpecialRulesAddTheirLevels) {
  auto& roster = CharactersOf(*game_);
  game_->floor = 7;
  game_->dungeonData.floor.enemyLevelLimit = 99;
  game_->dungeonData.monster.loopCount = 3;
  game_->dungeonData.base.loopLevelStep = -1;
  const int shopkeeper = population_->SpawnMonster(20);
  ASSERT_GE(shopkeeper, 0);
  EXPECT_EQ(roster.GetSlot(shopkeeper).monsterType, 20);
  EXPECT_EQ(roster.GetSlot(shopkeeper).level, 7);
  EXPECT_FALSE(roster.GetSlot(shopkeeper).HasHeldItem());

  game_->dungeonData.monster.loopCount = 0;
  game_->specialRule.rulesEnabled = true;
  game_->specialRule.monsterLevelAdd = 0;
  const int type = SomeMonsterType();
  const int plain = population_->SpawnMonster(static_cast<uint16_t>(type));
  ASSERT_GE(plain, 0);
  EXPECT_EQ(roster.GetSlot(plain).level, 1);
  EXPECT_EQ(roster.GetSlot(plain).GetStoredMaxHpWhole(), roster.GetMonsterRecord(type).maxHp);

  game_->specialRule.monsterLevelAdd = 4;
  const int added = population_->SpawnMonster(static_cast<uint16_t>(type));
  ASSERT_GE(added, 0);
  EXPECT_EQ(roster.GetSlot(added).level, 5);
  const int whole = roster.GetMonsterRecord(type).maxHp;
  EXPECT_EQ(roster.GetSlot(added).GetStoredMaxHpWhole(), static_cast<int>(whole + whole * 4 / 10.0));
}

// After the heroine ran from a shop without paying, the floor sends shopkeepers first.
TEST_F(GameFloorPopulationTest, AfterATheftTheRandomMonsterIsAShopkeeper) {
  game_->roomEvents[SGameResource::kRoomEventAlarm] = 1;
  for (int i = 0; i < 4; ++i) {
    const int slot = population_->SpawnRandomMonster();
    ASSERT_GE(slot, 0);
    const int type = CharactersOf(*game_).GetSlot(slot).monsterType;
    EXPECT_GE(type, 20);
    EXPECT_LE(type, 23);
  }
}

// A fire-natured monster on an ice floor, and an ice-natured one on a lava floor, lose 10
// attack and 10 defence; the other way round nothing happens.
TEST_F(GameFloorPopulationTest, TheFloorsTerrainWeakensMonstersOfTheOtherNature) {
  auto& roster = CharactersOf(*game_);
  CMapControl& map = MapOf(*game_);
  struct Case {
    uint16_t nature;
    bool ice, lava, weakened;
  } cases[] = {{382, true, false, true}, {383, false, true, true}, {382, false, true, false},
               {383, true, false, false}};
  for (const Case& c : cases) {
    map.iceFloor = c.ice ? 1 : 0;
    map.lavaFloor = c.lava ? 1 : 0;
    const int slot = population_->SpawnMonster(static_cast<uint16_t>(SomeMonsterType()));
    ASSERT_GE(slot, 0);
    SMonster& m = roster.GetSlot(slot);
    m.Bad().attackDown = 0;
    m.Bad().defenceDown = 0;
    m.abilities.fill(0xFFFF);
    m.abilities[0] = c.nature;
    m.magic = 999;  // room for the ability's cost
    roster.ApplyFloorWeakness(slot, *game_);
    EXPECT_EQ(m.Bad().attackDown, c.weakened ? 10 : 0) << c.nature;
    EXPECT_EQ(m.Bad().defenceDown, c.weakened ? 10 : 0) << c.nature;
    roster.RemoveCharacter(slot, *game_);
  }
}

// An item a floor table's cell places with all its options (fixed and reward items) is
// finished: no curse, seal or unknown name that the cell does not list.
TEST_F(GameFloorPopulationTest, AnItemWithAllItsOptionsHasNoCurseSealOrUnknownNameTheCellDoesNotList) {
  auto& items = ItemsOf(*game_);
  const uint16_t kind = SomeItemKind();
  ASSERT_NE(kind, 0xFFFF);
  for (int i = 0; i < 20; ++i) {
    const uint16_t index = population_->CreateFromAppearEntry(SItemSpec(kind), true);
    ASSERT_NE(index, 0xFFFF);
    const SItem& item = items.Get(index);
    EXPECT_FALSE(item.Has(item_flag::kCursed)) << i;
    EXPECT_FALSE(item.IsSealed()) << i;
    EXPECT_TRUE(items.IsIdentified(item)) << i;
    items.DeleteItem(*game_, index);
  }
}

TEST_F(GameFloorPopulationTest, TheFloorsPlayRecordCountsItsItemsShopGoodsMonstersAndTraps) {
  const int type = SomeMonsterType();
  const uint16_t kind = SomeItemKind();
  ASSERT_GE(type, 0);
  ASSERT_NE(kind, 0xFFFF);
  CItemControl& items = ItemsOf(*game_);
  const uint16_t item = items.CreateItem(*game_, kind, false);
  ASSERT_NE(item, 0xFFFF);
  population_->CountInitialItem(item);
  population_->CountInitialItem(item);
  population_->CountShopItem(item);
  const int slot = population_->SpawnMonster(static_cast<uint16_t>(type));
  ASSERT_GE(slot, 0);
  population_->CountInitialMonster(slot);
  // Traps laid while the floor is made count as its own, later ones as laid during play.
  MapOf(*game_).GetCell(10, 10).terrain = 5;
  MapOf(*game_).GetCell(11, 10).terrain = 5;
  population_->SetInitialTrapPlacement(true);
  ASSERT_EQ(population_->PlaceTrap(10, 10, 330, 3), 0);
  population_->SetInitialTrapPlacement(false);
  ASSERT_EQ(population_->PlaceTrap(11, 10, 331, 3), 0);

  const SPlayData& record = *game_->floorPlayData;
  const uint32_t key = game_->records->GetItemCountKey(*game_, item);
  EXPECT_EQ(record.Maps[IPlayData::kInitialItems].at(key), 2u);
  EXPECT_EQ(record.Maps[IPlayData::kShopItems].at(key), 1u);
  EXPECT_EQ(record.Maps[IPlayData::kInitialMonsters].at(static_cast<uint32_t>(type)), 1u);
  EXPECT_EQ(record.Maps[IPlayData::kInitialTraps].at(330u), 1u);
  EXPECT_EQ(record.Maps[IPlayData::kSpawnedTraps].at(331u), 1u);
  EXPECT_EQ(record.Maps[IPlayData::kInitialTraps].count(331u), 0u);
}

TEST_F(GameFloorPopulationTest, ARewardGoesIntoTheBagWithItsNameOrFallsAtHerFeet) {
  const uint16_t kind = SomeItemKind();
  ASSERT_NE(kind, 0xFFFF);
  CItemControl& items = ItemsOf(*game_);
  game_->bag.fill(0xFFFF);
  const uint16_t reward = items.CreateItem(*game_, kind, false);
  ASSERT_TRUE(population_->AddToBag(reward));
  EXPECT_EQ(game_->bag[0], reward);
  population_->AnnounceObtained(reward);
  std::string said;
  for (const SMessageLine& line : MessageWindowOf(*game_).Queue()) said += line.text;
  EXPECT_NE(said.find(items.GetFullName(*game_, reward) + SJ("を手に入れた。")), std::string::npos);

  // A reward the bag refuses is dropped at her feet by the consequence stack: it stays in
  // the pool until it lands, never deleted.
  const uint16_t spare = items.CreateItem(*game_, kind, false);
  population_->DropAtHeroine(spare);
  EXPECT_FALSE(items.IsFree(spare));
  EXPECT_EQ(ConsequenceQueueOf(*game_).Size(), 1u);
}

}  // namespace
