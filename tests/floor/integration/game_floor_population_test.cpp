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
#include "items/item_control.h"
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

}  // namespace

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
