#include "floor/floor_generator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_floor_population.h"
#include "game/fake_game_services.h"

namespace {

class MapFactory : public gamefake::FakeFactory {
 public:
  std::unique_ptr<IMapControl> CreateMapControl() override {
    return std::make_unique<CMapControl>();
  }
};

// A game state on the test fakes with the real map, and the population model.
struct GenFixture {
  MapFactory factory;
  SGameResource game{factory};
  floorfake::FakePopulation population{game};

  GenFixture() {
    game.floor = 3;
    game.runSeed = 1234;
  }
  CMapControl& map() { return MapOf(game); }
  SDungeonFloorData& settings() { return game.dungeonData.floor; }
  int Make(uint32_t a, uint32_t b) {
    CFloorGenerator generator;
    last = std::make_unique<CFloorGenerator>();
    const int result = last->Make(game, population, a, b);
    return result;
  }
  std::string Terrain() {
    std::string out;
    for (int y = 0; y < 44; ++y)
      for (int x = 0; x < 64; ++x) out += static_cast<char>('A' + map().GetCell(x, y).terrain);
    return out;
  }
  std::unique_ptr<CFloorGenerator> last;
};

}  // namespace

TEST(FloorGeneratorTest, APlainFloorHasStairsAndAPlacedHeroine) {
  GenFixture f;
  ASSERT_EQ(f.Make(100, 7), 0);
  const SPoint stairs = f.last->GetStairsCell();
  const SMapCell& cell = f.map().GetAreaCell(stairs.x, stairs.y);
  EXPECT_EQ(cell.object, IMapControl::kObjectStairs);
  const SPoint heroine = f.population.GetCell(-1);
  EXPECT_GE(f.map().GetCell(heroine.x, heroine.y).terrain, 5);
  EXPECT_GE(f.last->GetRoomCount(), 1);
  EXPECT_GE(f.last->GetAttempts(), 1);
}
