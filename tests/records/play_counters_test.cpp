// The floor's play record during a run: the counting operations and the finishing step
// at a floor change.
#include <gtest/gtest.h>

#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "records/play_data.h"
#include "records_fixture.h"
#include "shell/settings_file.h"

namespace {

class CPlayCountersTest : public recordstest::CGameFolderTest {
 protected:
  void SetUp() override {
    CGameFolderTest::SetUp();
    std::filesystem::create_directories(dir.path() / "temp" / "0002");
    game.saveSlot = 2;
    game.floor = 5;
    game.subFloor = 1;
    game.timeSource = [] { return now; };
    now = 10000;
    game.floorStart = 4000;
    game.floorAccumulated = 500;
    game.playTimeTotal = 60000;
    GetGlobalConfig().playRecordPerFloor = true;
  }
  void TearDown() override {
    GetGlobalConfig().playRecordPerFloor = true;
    CGameFolderTest::TearDown();
  }
  SPlayData& Floor() { return *game.floorPlayData; }
  SPlayData& Run() { return *game.runPlayData; }

  static inline uint32_t now = 0;
  CGameServiceFactory factory;
  SGameResource game{factory};
};

TEST_F(CPlayCountersTest, ItemsAreKeyedByTheirGroupAndEmptyArgumentsCountNothing) {
  auto& items = static_cast<CItemControl&>(*game.items);
  // Items are made from the shipped kinds.
  CItemDefinitions defs;
  ASSERT_EQ(defs.LoadItemDefinitions(std::string(VELMIRA_GAME_DIR) + "/data/text/" + SJ("アイテム.txt")), 0);
  items.SetDefinitions(&defs);
  const uint16_t plain = items.CreateItem(game, 30);
  const uint16_t grouped = items.CreateItem(game, 31);
  ASSERT_NE(plain, 0xFFFF);
  ASSERT_NE(grouped, 0xFFFF);
  items.GetItem(grouped).monsterKind = 12;
  game.CountInitialItem(plain);
  game.CountInitialItem(grouped);
  game.CountShopItem(grouped);
  game.CountDroppedItem(0xFFFF);
  game.CountInitialTrap(7);
  game.CountSpawnedTrap(0xFFFF);
  game.CountInitialMonster(0xFFFF);
  EXPECT_EQ(Floor().Maps[IPlayData::kInitialItems],
            (std::map<uint32_t, uint32_t>{{30, 1}, {(12u << 16) | 31, 1}}));
  EXPECT_EQ(Floor().Maps[IPlayData::kShopItems].size(), 1u);
  EXPECT_TRUE(Floor().Maps[IPlayData::kDroppedItems].empty());
  EXPECT_EQ(Floor().Maps[IPlayData::kInitialTraps].at(7), 1u);
  EXPECT_TRUE(Floor().Maps[IPlayData::kSpawnedTraps].empty());
  EXPECT_TRUE(Floor().Maps[IPlayData::kInitialMonsters].empty());
}

TEST_F(CPlayCountersTest, FinishingAFloorWritesItsFileAddsItToTheRunAndClearsIt) {
  game.floorTurns = 6 * 40 + 5;
  game.gold = 1234;
  Floor().Counters[IPlayData::kKills] = 3;
  Floor().Maps[IPlayData::kInitialMonsters] = {{9, 1}};
  Floor().Maps[IPlayData::kDefeatedMonsters] = {{9, 1}};
  game.FinishFloorPlayData();

  SPlayData file;
  ASSERT_EQ(file.ReadFile("temp\\0002\\000501.ply"), 0);
  EXPECT_EQ(file.Width, 2);
  EXPECT_EQ(file.Counters[IPlayData::kTurnCount], 40u);
  EXPECT_EQ(file.Counters[IPlayData::kPlaySeconds], 6u);  // (10000 + 500 - 4000) / 1000
  EXPECT_EQ(file.Counters[IPlayData::kKills], 3u);
  EXPECT_EQ(file.Maps[IPlayData::kInitialMonsters].size(), 1u);

  EXPECT_EQ(Run().Counters[IPlayData::kKills], 3u);
  EXPECT_EQ(Run().Counters[IPlayData::kBestGold], 1234u);
  EXPECT_TRUE(Run().Maps[IPlayData::kInitialMonsters].empty());  // floor maps stay out
  EXPECT_EQ(Run().Maps[IPlayData::kDefeatedMonsters].size(), 1u);
  EXPECT_EQ(Run().Counters[IPlayData::kPlaySeconds], 66u);  // (10000 + 60000 + 500 - 4000) / 1000
  EXPECT_EQ(Floor().Counters[IPlayData::kKills], 0u);
  EXPECT_EQ(Floor().Width, 2);
}

TEST_F(CPlayCountersTest, NegativeTicksGiveNoTurnsAndThePerFloorSettingOffWritesNoFile) {
  GetGlobalConfig().playRecordPerFloor = false;
  game.floorTurns = -5;
  Floor().Counters[IPlayData::kKills] = 2;
  game.FinishFloorPlayData();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp" / "0002" / "000501.ply"));
  EXPECT_EQ(Run().Counters[IPlayData::kTurnCount], 0u);
  EXPECT_EQ(Run().Counters[IPlayData::kKills], 2u);

  game.baseData.debugMode = true;
  Floor().Counters[IPlayData::kKills] = 5;
  game.FinishFloorPlayData();
  EXPECT_EQ(Run().Counters[IPlayData::kKills], 2u);
  EXPECT_EQ(Floor().Counters[IPlayData::kKills], 0u);
}

// The storage run keeps no run folder (it writes no snapshot, log or package), so leaving
// its floor writes no floor record: the write failed with "the floor record
// temp\0000\000100.ply could not be written" on the first floor, and where a suspended
// run's folder is there it would overwrite that run's record of its first floor.
TEST_F(CPlayCountersTest, TheStorageRunWritesNoFloorRecord) {
  struct SCase {
    const char* name;
    bool folder;  // a run folder of the slot is there
  };
  for (const SCase c : {SCase{"no run folder", false}, SCase{"a suspended run's folder", true}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path() / "temp" / "0000");
    if (c.folder) dir.Write("temp/0000/000100.ply", "the suspended run's record");
    game.saveSlot = 0;
    game.floor = 1;
    game.subFloor = 0;
    game.dungeonName = GetBuiltinDungeonTableName(0);
    ASSERT_TRUE(game.IsStorageRun());
    Floor().Counters[IPlayData::kKills] = 1;
    testing::internal::CaptureStderr();
    game.FinishFloorPlayData();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("could not be written"), std::string::npos) << said;
    if (c.folder)
      EXPECT_EQ(dir.Read("temp/0000/000100.ply"), "the suspended run's record");
    else
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp" / "0000"));
    EXPECT_EQ(Floor().Counters[IPlayData::kKills], 0u) << "the floor is finished all the same";
  }
  // A dungeon run of the same slot writes its record into its folder.
  game.dungeonName = SJ("試しの洞窟");
  std::filesystem::create_directories(dir.path() / "temp" / "0000");
  game.FinishFloorPlayData();
  SPlayData file;
  EXPECT_EQ(file.ReadFile("temp\\0000\\000100.ply"), 0);
}

}  // namespace
