// Every fixed map a shipped dungeon names is laid without one line in the map error log:
// each floor of each built-in dungeon is loaded from the game folder's converted data, and
// each floor whose table names a fixed map is built from it, in a copy of the data so the
// log lands in the test's own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"
#include "tools/game_floor_population.h"
#include "tools/system_game.h"

namespace fs = std::filesystem;

namespace shipped_fixed_maps_test {

class ShippedFixedMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    fs::create_directories(dir_.path() / "data", ec);
    fs::copy(fs::path(VELMIRA_GAME_DIR) / "data" / "text", dir_.path() / "data" / "text",
             fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    previous_ = CFile::GetBaseFolder();
    CFile::SetBaseFolder(dir_.path().string() + "/");
    ASSERT_EQ(StartGameOnSystemData(system_, factory_, game_, definitions_), 0);
  }
  void TearDown() override { CFile::SetBaseFolder(previous_); }

  testsupport::TempDir dir_;
  std::string previous_;
  SSystemData system_;
  std::shared_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
};

TEST_F(ShippedFixedMapsTest, EveryFixedMapOfEveryBuiltInDungeonLoadsWithoutAnErrorLine) {
  const fs::path logFile = dir_.path() / "ErrorLogMap.txt";
  int built = 0;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "data" / "text" / "dungeon_traofajd")) {
    const std::string name = sjis::FromUtf8(entry.path().filename().string());
    SGameResource& game = *game_;
    game.dungeonName = name;
    game.subFloor = 0;
    game.floor = 1;
    game.dungeonData.LoadAll(game, "");
    // The floor table is read anew for each floor; its fixed map is the one of that floor.
    std::map<std::string, int> firstFloor;
    for (int floor = 1; floor <= 99; ++floor) {
      game.floor = floor;
      game.dungeonData.floor.Load(game, "");
      const std::string map = game.dungeonData.floor.fixedMap;
      if (!map.empty() && firstFloor.count(map) == 0) firstFloor[map] = floor;
    }
    for (const auto& [map, floor] : firstFloor) {
      const std::string label = entry.path().filename().string() + " floor " + std::to_string(floor);
      CFile probe;
      ASSERT_EQ(probe.Read(map), 0) << label << ": the named map is shipped beside the tables";
      game.floor = floor;
      game.dungeonData.floor.Load(game, "");
      for (uint32_t seed : {1u, 7u, 2024u}) {
        std::error_code ec;
        fs::remove(logFile, ec);
        CGameFloorPopulation population(game);
        CFloorGenerator generator;
        generator.Make(game, population, seed, seed * 3 + 1);
        EXPECT_FALSE(fs::exists(logFile)) << label << " seed " << seed << ":\n"
                                           << sjis::ToUtf8(dir_.Read("ErrorLogMap.txt"));
      }
      ++built;
    }
  }
  EXPECT_GE(built, 1) << "初心の迷宮 draws its third floor by hand";
}

}  // namespace shipped_fixed_maps_test
