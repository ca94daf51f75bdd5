/*
 * Runs the floor generator on a real map with a modelled population and inspects the floor it
 * leaves. GenFixture holds the game state, the population and the generator of the latest Make, so
 * a test changes the settings first, builds, and then reads terrain, slots and sections. A sweep
 * over a thousand seeds varies the options and passes each built floor to one checker that names
 * the first broken rule. Other tests call single steps directly and must then prepare the random
 * generator or the area themselves. Cells come in two coordinate systems, whole map and inner
 * area, with area (0, 0) at map (5, 4).
 */
#include "floor/floor_generator.h"

#include <gtest/gtest.h>

#include <memory>
#include <map>
#include <set>
#include <string>

#include "fake_floor_population.h"
#include "support/fake_game_services.h"
#include "game/rand.h"
#include "platform/sjis.h"

namespace {

class MapFactory : public gamefake::FakeFactory {
 public:
};

// A game state on the test fakes with the real map, and the population model.
struct GenFixture {
  // The order of these members matters: game is built from factory, and population keeps a
  // reference to game.
  MapFactory factory;
  SGameResource game{factory};
  floorfake::FakePopulation population{game};

  // The floor number and run seed are fixed so that a test's result depends only on its settings
  // and the seeds it passes.
  GenFixture() {
    game.floor = 3;
    game.runSeed = 1234;
  }
  CMapControl& map() { return MapOf(game); }
  // A reference into the game state, so changes must be made before Make to have an effect on that
  // build.
  SDungeonFloorData& settings() { return game.dungeonData.floor; }
  // Each call builds with a new generator and stores it in last, so attempts, rooms and sections
  // read afterwards belong to the latest build. The first seed shapes the map and the second one
  // populates it.
  int Make(uint32_t a, uint32_t b) {
    CFloorGenerator generator;
    last = std::make_unique<CFloorGenerator>();
    const int result = last->Make(game, population, a, b);
    return result;
  }
  // Writes the whole 64 x 44 map row by row, one letter for each cell: terrain 0 is A and terrain
  // 5 is F. Objects and room numbers are left out, so equal strings mean equal terrain only.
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
  // The stairs are given in area coordinates, but the heroine's cell below is in map coordinates;
  // that is why one goes through GetAreaCell and the other through GetCell.
  const SPoint stairs = f.last->GetStairsCell();
  const SMapCell& cell = f.map().GetAreaCell(stairs.x, stairs.y);
  EXPECT_EQ(cell.object, IMapControl::kObjectStairs);
  const SPoint heroine = f.population.GetCell(-1);
  EXPECT_GE(f.map().GetCell(heroine.x, heroine.y).terrain, 5);
  EXPECT_GE(f.last->GetRoomCount(), 1);
  EXPECT_GE(f.last->GetAttempts(), 1);
}

namespace {

// Options drawn for a sweep seed: every special room, water and isolation setting gets
// switched on for some seeds.
void VaryFloorSettings(SDungeonFloorData& s, uint32_t seed) {
  // The multiplication wraps at 32 bits and spreads the seed over the bits, so each option follows
  // its own pattern. Seed 1 gives 0x9E3779B1, whose low byte is 10110001 in binary: on(1) is 0 and
  // leaves room joining off, while on(4) is 1 and makes the maze certain.
  auto on = [&](int bit) { return ((seed * 2654435761u) >> bit) & 1; };
  // Sizes run from 96 to 256 in steps of 40. The divisors 5, 7 and 3 of these three lines share no
  // factor, so their combinations repeat only after 105 seeds.
  s.mapSize = 96 + static_cast<int>(seed % 5) * 40;
  s.roomCount = 64 + static_cast<int>(seed % 7) * 30;
  s.roomSize = 64 + static_cast<int>(seed % 3) * 80;
  s.roomJoinFrequency = on(1) ? 200 : 0;
  s.corridorAmount = on(2) ? 0 : 160;
  s.wideCorridorFrequency = on(3) ? 128 : 0;
  s.mazeChance = on(4) ? SChance(1, 1) : SChance();
  s.mazeMaxArea = on(5) ? 49 : 400;
  s.treasureRoomChance = on(6) ? SChance(1, 1) : SChance();
  s.monsterHouseChance = on(7) ? SChance(1, 1) : SChance();
  s.shopChance = on(8) ? SChance(1, 1) : SChance();
  s.pillarRoomChance = on(9) ? SChance(1, 1) : SChance();
  s.hiddenRoomChance = on(10) ? SChance(1, 2) : SChance();
  s.waterwayFloorChance = on(11) ? SChance(1, 1) : SChance();
  // Needing two bits makes this rarer than the options that hang on a single bit; isolated rooms,
  // lava and ice are thinned out in the same way.
  s.fullWaterwayFloorChance = on(12) && on(13) ? SChance(1, 1) : SChance();
  s.halfWaterwayFloorChance = on(14) ? SChance(1, 1) : SChance();
  s.waterSplitRoomChance = on(15) ? SChance(1, 1) : SChance();
  s.isolatedRoomsAllowed = on(16) && on(17);
  s.warpInIsolatedRoom = !on(18);
  s.roundRoomChance = on(19) ? SChance(1, 2) : SChance();
  s.pondRoomChance = on(20) ? SChance(1, 2) : SChance();
  s.puddleRoomChance = on(21) ? SChance(1, 2) : SChance();
  s.boxChance = on(22) ? SChance(1, 1) : SChance();
  s.bonusStairsChance = on(23) ? SChance(1, 1) : SChance();
  s.bonusStairsInWall = on(24);
  s.deadEndRoomChance = on(25) ? SChance(1, 2) : SChance();
  s.unbreakableWalls = on(26) ? 200 : 32;
  s.lavaFloorChance = on(27) && on(28) ? SChance(1, 1) : SChance();
  s.iceFloorChance = on(29) && on(30) ? SChance(1, 1) : SChance();
  // Every named layout in turn (record 0 is "none").
  s.specialFloors[seed % 21].chance = SChance(1, 1);
  // With 21 layout records taken in turn, a sweep of 1000 seeds switches on each record 47 or 48
  // times.
  s.itemCount = SBoundedRange(3, 8, 1, INT32_MIN, INT32_MAX, UINT32_MAX);
  s.trapCount = SBoundedRange(2, 5, 1, INT32_MIN, INT32_MAX, UINT32_MAX);
  s.monsterCount = SBoundedRange(3, 6, 1, INT32_MIN, INT32_MAX, UINT32_MAX);
}

// The area as text, for failure messages: walls ., hard walls #, water ~, lava %, room o,
// corridor +, entrances e, hidden cells h, stairs >, warps w, the heroine @.
std::string AreaText(GenFixture& f) {
  std::string out = "\n";
  const SPoint h = f.population.GetCell(-1);
  for (int y = 0; y < 36; ++y) {
    for (int x = 0; x < 54; ++x) {
      const SMapCell& c = f.map().GetAreaCell(x, y);
      char ch = c.terrain == 1 ? '#' : c.terrain <= 2 ? '.' : c.terrain == 3 ? '%' : c.terrain == 4 ? '~' : c.IsInRoom() ? 'o' : '+';
      // Later marks replace earlier ones: a hidden entrance shows as h, stairs on it as >, and the
      // heroine on top of those as @.
      if (c.terrain == 19) ch = 'e';
      if (c.pendingTerrain) ch = 'h';
      if (c.object == IMapControl::kObjectStairs) ch = '>';
      if (c.object == IMapControl::kObjectWarp) ch = 'w';
      // The heroine's cell is in map coordinates, so the area's offset of (5, 4) is added before
      // comparing.
      if (h.x == x + 5 && h.y == y + 4) ch = '@';
      out += ch;
    }
    out += '\n';
  }
  return out;
}

// Checks the floor just built; returns the first broken rule, empty when all hold.
std::string CheckInvariants(GenFixture& f) {
  // The rules are checked one after another and the first failure returns at once, so a reported
  // text says nothing about the rules after it.
  CMapControl& map = f.map();
  const CFloorGenerator& g = *f.last;
  const SDungeonFloorData& s = f.settings();
  // A hidden room keeps its future ground in pendingTerrain, so either value counts. Hidden rooms
  // must therefore be connected too. Water, terrain 4, is not walkable here.
  auto walkable = [&](int x, int y) {
    const SMapCell& c = map.GetAreaCell(x, y);
    return c.terrain >= 5 || c.pendingTerrain >= 5;
  };
  auto inArea = [](int x, int y) { return x >= 0 && y >= 0 && x < 54 && y < 36; };
  const SPoint box = g.GetBoxCell();
  // Reachability from the stairs (and from the warps of isolated groups).
  std::vector<uint8_t> seen(54 * 36, 0);
  // A depth-first search using an explicit stack. A cell is marked when it is pushed, so it enters
  // the stack at most once; its index is x * 36 + y.
  std::vector<SPoint> stack;
  auto start = [&](int x, int y) {
    if (inArea(x, y) && !seen[x * 36 + y]) {
      seen[x * 36 + y] = 1;
      stack.push_back({x, y});
    }
  };
  start(g.GetStairsCell().x, g.GetStairsCell().y);
  // Warps are starting points as well, since a group of rooms with a warp need not touch the rest
  // of the floor.
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 54; ++x)
      if (map.GetAreaCell(x, y).object == IMapControl::kObjectWarp) start(x, y);
  while (!stack.empty()) {
    const SPoint p = stack.back();
    stack.pop_back();
    // The box's cell counts as reached but is not walked through, so ground that lies only behind
    // it is reported as cut off.
    if (p == box) continue;
    for (int dir = 0; dir < 8; ++dir) {
      int dx = 0, dy = 0;
      GetDirectionVector(dir, dx, dy);
      const int nx = p.x + dx, ny = p.y + dy;
      if (!inArea(nx, ny) || seen[nx * 36 + ny] || !walkable(nx, ny)) continue;
      if (dx && dy) {
        // A diagonal step needs both cells beside it to be open: from (4, 4) to (5, 5) these are
        // (5, 4) and (4, 5). Water may be cut across, so the limit is 4 here, but walls and lava,
        // terrain 0 to 3, block the step.
        auto side = [&](int x, int y) {
          const SMapCell& c = map.GetAreaCell(x, y);
          return std::max(c.terrain, c.pendingTerrain) >= 4 || c.terrain == 10;
        };
        if (!side(p.x + dx, p.y) || !side(p.x, p.y + dy)) continue;
      }
      seen[nx * 36 + ny] = 1;
      stack.push_back({nx, ny});
    }
  }
  const auto& treasure = g.GetRole(kRoleTreasure);
  // With isolated rooms allowed and no warps into them, cut-off ground is a legal result, so the
  // test for reachability is skipped.
  if (!(s.isolatedRoomsAllowed && !s.warpInIsolatedRoom))
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 54; ++x) {
        if (!walkable(x, y) || seen[x * 36 + y]) continue;
        // Water freezes after the check on ice floors: frozen pockets may stay apart.
        if (map.iceFloor && map.GetAreaCell(x, y).terrain == 10) continue;
        // The 3 x 3 cells of a requested treasure room may be closed off from the rest.
        if (treasure.requested && x >= treasure.column && x <= treasure.column + 2 &&
            y >= treasure.row && y <= treasure.row + 2)
          continue;
        return "unreachable cell " + std::to_string(x) + "," + std::to_string(y);
      }
  // No two hidden rooms side by side.
  for (int c = 0; c < g.GetColumns(); ++c)
    for (int r = 0; r < g.GetRows(); ++r) {
      if (!g.Section(c, r).hidden || g.Section(c, r).kind != 2) continue;
      // Looking only to the right and downward meets each pair of neighbouring sections once.
      for (const SPoint n : {SPoint{c + 1, r}, SPoint{c, r + 1}}) {
        if (n.x >= g.GetColumns() || n.y >= g.GetRows()) continue;
        const SFloorSection& other = g.Section(n.x, n.y);
        if (other.kind == 2 && other.hidden && g.Room(n.x, n.y).kind != g.Room(c, r).kind)
          return "hidden rooms side by side " + std::to_string(c) + "," + std::to_string(r) +
                 " links " + std::to_string(g.Section(c, r).links) + "/" +
                 std::to_string(other.links) + " rooms " + std::to_string(g.Room(c, r).kind) +
                 "/" + std::to_string(g.Room(n.x, n.y).kind);
      }
    }
  // The box stands alone in its room.
  if (box.x >= 0) {
    const SMapCell& cell = map.GetAreaCell(box.x, box.y);
    // A box in a hidden room keeps its terrain as the pending one.
    if (cell.terrain != 20 && cell.pendingTerrain != 20)
      return "box cell terrain " + std::to_string(cell.terrain);
    for (int dir = 0; dir < 8; ++dir) {
      int dx = 0, dy = 0;
      GetDirectionVector(dir, dx, dy);
      const SMapCell& n = map.GetAreaCell(box.x + dx, box.y + dy);
      if (map.iceFloor && n.terrain == 10) continue;  // water frozen after the box was placed
      // Ground around the box must belong to the box's own room. Walls and water beside it are
      // fine, and pending ground counts so that a hidden room next to it is noticed as well.
      if (std::max(n.terrain, n.pendingTerrain) >= 5 && n.room != cell.room)
        return "box beside another room";
    }
  }
  // Items on water are wet.
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 64; ++x) {
      // This scan covers the whole map rather than the area. An item cell's objectValue is the
      // item's number in the population, and at() throws if it does not exist.
      const SMapCell& c = map.GetCell(x, y);
      if (c.object == IMapControl::kObjectItem && map.IsWaterCell(x, y) &&
          !f.population.items.at(c.objectValue).wet)
        return "dry item on water";
    }
  // A maze room is odd in both directions and at least 5 x 5.
  int left = 99, top = 99, right = -1, bottom = -1;
  // Collects the bounding box of the cells with room number 254. If there are none, right stays -1
  // and the size rule is skipped; columns 10 to 16 would give a width of 16 - 10 + 1 = 7.
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 54; ++x)
      if (map.GetAreaCell(x, y).room == 254) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right >= 0) {
    const int w = right - left + 1, h = bottom - top + 1;
    if (w < 5 || h < 5 || w % 2 == 0 || h % 2 == 0)
      return "maze " + std::to_string(w) + "x" + std::to_string(h);
  }
  // Isolated rooms are 3 x 3 and centred in their sections.
  for (int c = 0; c < g.GetColumns(); ++c)
    for (int r = 0; r < g.GetRows(); ++r) {
      const SFloorSection& sec = g.Section(c, r);
      if (sec.kind != 4) continue;
      const SFloorSection& room = g.Room(c, r);
      // Integer division puts the odd cell on the far side: a section at x 10 with width 10 has
      // its room at 10 + 7 / 2 = 13, leaving 3 cells on the left and 4 on the right.
      if (room.width != 3 || room.height != 3 || room.x != sec.x + (sec.width - 3) / 2 ||
          room.y != sec.y + (sec.height - 3) / 2)
        return "isolated room not 3x3 centred";
    }
  return {};
}

}  // namespace

TEST(FloorGeneratorTest, TheSameSeedsBuildTheSameFloorAndSeedBOnlyPopulates) {
  GenFixture a, b, c;
  ASSERT_EQ(a.Make(555, 1), 0);
  ASSERT_EQ(b.Make(555, 1), 0);
  // Only the second seed differs from the other two builds, so a difference in terrain would have
  // to come from populating.
  ASSERT_EQ(c.Make(555, 2), 0);
  EXPECT_EQ(a.Terrain(), b.Terrain());
  EXPECT_EQ(a.population.GetCell(-1), b.population.GetCell(-1));
  // The map depends on the first seed alone (no position fix restarted here).
  ASSERT_EQ(a.last->GetAttempts(), c.last->GetAttempts());
  EXPECT_EQ(a.Terrain(), c.Terrain());
}

TEST(FloorGeneratorTest, AFixedSeedFloorIsTheSameForEveryRun) {
  GenFixture a, b;
  a.settings().fixedSeed = 77;
  b.settings().fixedSeed = 77;
  // The run seed and both seeds passed to Make differ between the two fixtures, and the fixed seed
  // has to override all of them.
  b.game.runSeed = 999;
  ASSERT_EQ(a.Make(1, 1), 0);
  ASSERT_EQ(b.Make(90000, 4), 0);
  EXPECT_EQ(a.Terrain(), b.Terrain());
  EXPECT_EQ(a.population.GetCell(-1), b.population.GetCell(-1));
  EXPECT_EQ(a.last->GetLayoutKind(), b.last->GetLayoutKind());
}

TEST(FloorGeneratorTest, AFloorThatCanNeverBeBuiltGivesUpAfter1001Attempts) {
  // Static storage lets the lambda below count without a capture. The reset after it matters when
  // the test is repeated in one process.
  static int pauses = 0;
  pauses = 0;
  GenFixture f;
  // No cell is ever free for the heroine: every map check fails.
  f.population.heroine.kind = 1;
  CFloorGenerator generator;
  generator.phasePause = [] { ++pauses; };
  floorfake::FakePopulation& pop = f.population;
  struct Refusing : floorfake::FakePopulation {
    using FakePopulation::FakePopulation;
    // Refusing every random placement keeps the heroine without a cell, so no attempt can succeed.
    int PlaceRandomly(int, const std::vector<SPoint>&, int) override { return 1; }
  } refusing{f.game};
  (void)pop;
  EXPECT_EQ(generator.Make(f.game, refusing, 3, 3), 1);
  EXPECT_EQ(generator.GetAttempts(), 1001);
  // The pause hook runs once more than there are attempts, whereas the roster is reset exactly
  // once for each attempt.
  EXPECT_EQ(pauses, 1002);
  EXPECT_EQ(refusing.rosterResets, 1001);
}

TEST(FloorGeneratorTest, LayoutKindsUseTheirOwnGenerator) {
  GenFixture f;
  f.game.rand.SetSeed(42);
  // The raw state of a generator just seeded with 42. If choosing a layout drew from the game's
  // generator, its state would differ from this and every later draw would shift.
  const uint32_t before = CRand(42).GetRaw();
  const int kind = ChooseFloorLayoutKind(f.game, 4, 0);
  EXPECT_EQ(ChooseFloorLayoutKind(f.game, 4, 0), kind);
  EXPECT_EQ(f.game.rand.GetRaw(), before);
  for (int floor = 1; floor <= 30; ++floor) {
    const int k = ChooseFloorLayoutKind(f.game, floor, 0);
    EXPECT_GE(k, 1);
    EXPECT_LE(k, 19);
  }
  // With an interval of 3, floors 1 and 3 fall into one group and share their layout kind.
  f.game.baseData.mapBackgroundInterval = 3;
  EXPECT_EQ(ChooseFloorLayoutKind(f.game, 1, 0), ChooseFloorLayoutKind(f.game, 3, 0));
  // A map image given in the floor settings takes precedence over the drawn kind.
  f.settings().mapImage = 12;
  EXPECT_EQ(ChooseFloorLayoutKind(f.game, 9, 0), 12);
}

TEST(FloorGeneratorLongTest, ThousandSeedsKeepTheFloorInvariants) {
  int built = 0;
  std::map<int, int> layouts;
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    // A new fixture for every seed keeps settings, slots and items of one floor from reaching the
    // next.
    GenFixture f;
    VaryFloorSettings(f.settings(), seed);
    f.game.runSeed = seed * 7;
    f.game.floor = 1 + static_cast<int>(seed % 20);
    // A floor that gives up is passed over here, but the count after the loop requires at least
    // 991 of the 1000 to be built.
    if (f.Make(seed * 1013, seed) != 0) continue;
    ++built;
    const std::string broken = CheckInvariants(f);
    // Stops at the first bad floor and prints its seed, layout and map, which is enough to build
    // it again alone.
    ASSERT_TRUE(broken.empty()) << "seed " << seed << " layout " << f.last->GetNamedLayout()
                                << ": " << broken << AreaText(f);
    ++layouts[f.last->GetNamedLayout()];
  }
  EXPECT_GT(built, 990);
  // Indexing creates a zero for a layout that never came up, so a missing one fails here with its
  // number.
  for (int layout = 0; layout <= 20; ++layout) EXPECT_GT(layouts[layout], 0) << layout;
}

TEST(FloorSpecialFloorsTest, TheStorageFloorLaysTheStoredItemsTheKeeperAndTheHeroine) {
  GenFixture f;
  f.population.stored[0 * 9 + 0] = true;  // area (10, 10)
  f.population.stored[8 * 9 + 3] = true;  // area (18, 13)
  f.population.stored[4 * 9 + 4] = false;  // a free record is skipped
  CFloorGenerator generator;
  ASSERT_EQ(generator.BuildStorageFloor(f.game, f.population), 0);
  CMapControl& map = f.map();
  // Storage column and row are added to area (10, 10), then the map offset (5, 4) applies. Column
  // 8, row 3 is area (18, 13) and so map (23, 17).
  EXPECT_EQ(map.GetCell(15, 14).object, IMapControl::kObjectItem);
  EXPECT_EQ(map.GetCell(23, 17).object, IMapControl::kObjectItem);
  int items = 0;
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 64; ++x) items += map.GetCell(x, y).object == IMapControl::kObjectItem;
  EXPECT_EQ(items, 2);
  // Map (19, 23) is area (14, 19), one row below the room, whose last row is 18. The heroine
  // arrives on these stairs.
  EXPECT_EQ(map.GetCell(19, 23).object, IMapControl::kObjectStairs);
  EXPECT_EQ(map.GetCell(19, 23).objectValue, 1);
  EXPECT_EQ(f.population.GetCell(-1), (SPoint{19, 23}));
  EXPECT_EQ(f.population.heroine.facing, 4);
  int keeper = -1;
  for (int i = 5; i < 37; ++i)
    if (f.population.slots[i].kind == 6) keeper = i;
  ASSERT_GE(keeper, 0);
  // Map (19, 18) is area (14, 14), the middle of the 9 x 9 room.
  EXPECT_EQ(f.population.GetCell(keeper), (SPoint{19, 18}));
  // One room of 9 x 9 on void, the same on every visit.
  EXPECT_EQ(map.GetAreaCell(10, 10).terrain, 5);
  EXPECT_EQ(map.GetAreaCell(18, 18).terrain, 5);
  EXPECT_EQ(map.GetAreaCell(9, 10).terrain, 0);
  EXPECT_EQ(map.GetCell(19, 18).explored, 1);
  // Without a free slot the keeper cannot appear, and the build must then return 1 instead of
  // leaving a floor without one.
  f.population.spawnFails = true;
  CFloorGenerator again;
  EXPECT_EQ(again.BuildStorageFloor(f.game, f.population), 1);
}

TEST(FloorSpecialFloorsTest, TheGoalFloorHasItsExtensionOnlyBeforeTheDeepestGoal) {
  // Of the goal floors 10 and 20, only 10 has a deeper one after it, so only 10 gets the second
  // stairs and the ground leading to them.
  for (const int floor : {10, 20}) {
    GenFixture f;
    f.game.floor = floor;
    f.game.baseData.goalFloors = {10, 20};
    // Slot 0 lies outside the range reset for a new floor, so the ally is still there when the
    // floor is laid out.
    f.population.slots[0].kind = 2;
    f.population.slots[0].type = 4;
    CFloorGenerator generator;
    ASSERT_EQ(generator.BuildPatternFloor(f.game, f.population), 0);
    CMapControl& map = f.map();
    EXPECT_EQ(map.background, 34);
    EXPECT_EQ(map.GetAreaCell(0, 0).terrain, 3);
    EXPECT_EQ(map.GetAreaCell(14, 11).object, IMapControl::kObjectStairs);
    EXPECT_EQ(map.GetAreaCell(14, 11).objectValue, 1);
    const bool extended = floor == 10;
    EXPECT_EQ(map.GetAreaCell(23, 16).object == IMapControl::kObjectStairs, extended) << floor;
    EXPECT_EQ(map.GetAreaCell(17, 16).terrain, extended ? 5 : 3) << floor;
    EXPECT_EQ(f.population.GetCell(-1), (SPoint{19, 27}));
    // The ally stands beside her but never on the cell in front of her, which stays free.
    const SPoint ally = f.population.GetCell(0);
    EXPECT_TRUE(IsAdjacentCell(ally.x, ally.y, 19, 27));
    EXPECT_FALSE(ally == (SPoint{19, 26}));
    // Only the heroine and her ally may be on this floor, so every slot open to spawning must be
    // free.
    for (int i = 5; i < 37; ++i) EXPECT_EQ(f.population.slots[i].kind, 0);
  }
}

TEST(FloorGeneratorTest, AFixedSeedFloorThatCannotBeBuiltIsReportedOnceAndGoesOnWithTheCallersSeeds) {
  static std::vector<std::string> shown;
  shown.clear();
  GenFixture f;
  f.settings().fixedSeed = 5;
  struct Refusing : floorfake::FakePopulation {
    using FakePopulation::FakePopulation;
    int PlaceRandomly(int, const std::vector<SPoint>&, int) override { return 1; }
  } refusing{f.game};
  CFloorGenerator generator;
  // The message is collected instead of shown; the list is static so that the lambda needs no
  // capture.
  generator.errorBox = [](std::string_view text) { shown.emplace_back(text); };
  EXPECT_EQ(generator.BuildFloor(f.game, refusing, 10, 20, 3), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], SJ("ダンジョンが作成できませんでした"));
  // Three calls of 1001 attempts each, the first from the fixed seed, then the caller's;
  // the roster is also reset before each later call.
  EXPECT_EQ(refusing.rosterResets, 3 * 1001 + 2);

  shown.clear();
  CFloorGenerator built;
  // The same collector is used on a build that succeeds, to show that nothing is reported then.
  built.errorBox = generator.errorBox;
  EXPECT_EQ(built.BuildFloor(f.game, f.population, 10, 20), 0);
  EXPECT_TRUE(shown.empty());
}

TEST(FloorGeneratorTest, TheSpecialtyShopIsTheFirstEntryWhoseRunningTotalExceedsTheDraw) {
  GenFixture f;
  using Shop = SDungeonFloorData::SpecialtyShop;
  // The weights 0, 3, 2 and 5 give running totals of 0, 3, 5 and 10. Draws 0 to 2 pick the second
  // entry, 3 and 4 the third, whose category set is empty, and 5 to 9 the last. The first entry
  // has no weight and can never be picked.
  f.settings().specialtyShops = {Shop{0, {5}}, Shop{3, {7}}, Shop{2, {}}, Shop{5, {9}}};
  // The draw is Get(10); find seeds that give 0, 2, 3, 4 and 9 and check the pick.
  const std::map<uint32_t, std::set<int>> expected = {
      {0, {7}}, {2, {7}}, {3, {}}, {4, {}}, {5, {9}}, {9, {9}}};
  std::set<uint32_t> seen;
  for (uint32_t seed = 1; seed < 400 && seen.size() < expected.size(); ++seed) {
    const uint32_t draw = CRand(seed).Get(10);
    // Draws 1, 6, 7 and 8 are not in the table; the values kept are the edges of each entry's
    // range.
    if (!expected.count(draw)) continue;
    seen.insert(draw);
    // Seeding again makes the generator repeat the draw just computed. The 99 set next is a
    // leftover that the choice must replace, even with an empty set.
    f.game.rand.SetSeed(seed);
    f.game.shopCategories = {99};
    CFloorGenerator generator;
    generator.ChooseSpecialtyShop(f.game);
    EXPECT_EQ(f.game.shopCategories, expected.at(draw)) << "draw " << draw;
    // Compares the state with that of a generator after a single Get(10). An extra draw would
    // alter everything generated later from the same seed.
    EXPECT_EQ(f.game.rand.GetRaw(), [&] {
      CRand after(seed);
      after.Get(10);
      return after.GetRaw();
    }()) << "one draw";
  }
  // Confirms that the search really met all six draws; otherwise some rows of the table would go
  // unchecked.
  EXPECT_EQ(seen.size(), expected.size());
  f.settings().specialtyShops.clear();
  f.game.rand.SetSeed(3);
  CFloorGenerator none;
  none.ChooseSpecialtyShop(f.game);
  EXPECT_TRUE(f.game.shopCategories.empty());
  EXPECT_EQ(f.game.rand.GetRaw(), CRand(3).GetRaw());  // no draw without entries
}

TEST(FloorLayoutTest, TheBigRoomAndTheBigMazeFillOneCentredRoom) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    GenFixture f;
    f.settings().mapSize = 256;
    f.game.rand.SetSeed(seed);
    CFloorGenerator generator;
    // BuildLayout is called without Make here, so the population and the area have to be prepared
    // by hand.
    generator.SetPopulation(f.population);
    generator.ResetArea(f.game);
    ASSERT_EQ(generator.BuildLayout(f.game, 1), 0);
    const SFloorSection& room = generator.Room(0, 0);
    const bool wide = room.width == 53 && room.height == 35;
    const bool small = room.width == 32 && room.height == 24;
    EXPECT_TRUE(wide || small) << room.width << "x" << room.height;
    // A width of 53 starts at column 0 and one of 32 at column 11. In the wide case the wall
    // checked below is column 53, the area's last.
    EXPECT_EQ(room.x, (54 - room.width) / 2);
    EXPECT_EQ(f.map().GetAreaCell(room.x, room.y).terrain, 5);
    EXPECT_EQ(f.map().GetAreaCell(room.x + room.width, room.y).terrain, 2);

    GenFixture g;
    // Map sizes from 50 to 240 are tried, and the maze must come out odd in both directions for
    // each of them.
    g.settings().mapSize = 40 + static_cast<int>(seed) * 10;
    g.game.rand.SetSeed(seed);
    CFloorGenerator maze;
    maze.SetPopulation(g.population);
    maze.ResetArea(g.game);
    ASSERT_EQ(maze.BuildLayout(g.game, 2), 0);
    EXPECT_EQ(maze.Room(0, 0).width % 2, 1) << seed;
    EXPECT_EQ(maze.Room(0, 0).height % 2, 1) << seed;
    EXPECT_TRUE(maze.GetRole(kRoleMaze).requested);
  }
}

// The position fix after population never removes an ally: one without a cell and one
// sharing a cell with another ally, on a map with no room left for either, both stay.
TEST(FloorGeneratorTest, ThePositionFixNeverRemovesAnAlly) {
  GenFixture f;
  // A normal build comes first so that the heroine has a valid cell; the map and the slots are
  // then cut down by hand.
  ASSERT_EQ(f.Make(100, 7), 0);
  CMapControl& map = f.map();
  const SPoint heroine = f.population.GetCell(-1);
  SPoint lone{-1, -1};
  // Both loops stop as soon as lone is set, which leaves the first walkable cell other than the
  // heroine's.
  for (int y = 0; y < 44 && lone.x < 0; ++y)
    for (int x = 0; x < 64 && lone.x < 0; ++x)
      if (map.GetCell(x, y).terrain >= 5 && !(SPoint{x, y} == heroine)) lone = {x, y};
  ASSERT_GE(lone.x, 0);
  // Only the heroine's cell and one other are left to stand on.
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 64; ++x)
      if (!(SPoint{x, y} == heroine) && !(SPoint{x, y} == lone)) map.GetCell(x, y).terrain = 0;
  // The population's WarpAlly picks from this list, so cells left over from the build would give
  // it places that no longer exist.
  map.scratch.clear();
  for (auto& slot : f.population.slots) slot = {};
  f.population.slots[0].kind = 2;
  f.population.slots[0].cell = lone;
  f.population.slots[1].kind = 2;
  f.population.slots[1].cell = lone;
  f.population.slots[2].kind = 2;  // no cell at all
  f.population.slots[5].kind = 3;  // a monster on the ally's cell goes
  f.population.slots[5].cell = lone;
  // The fix reports success although two allies could not be given a cell of their own.
  EXPECT_EQ(f.last->FixCharacterPositions(f.game), 0);
  EXPECT_EQ(f.population.slots[0].kind, 2);
  EXPECT_EQ(f.population.slots[0].cell, lone);
  EXPECT_EQ(f.population.slots[1].kind, 2);
  EXPECT_EQ(f.population.slots[2].kind, 2);
  EXPECT_EQ(f.population.slots[5].kind, 0);
}

TEST(FloorGeneratorTest, ThePublishedFloorTellsTheGameStateWhetherABossWasPlaced) {
  for (const bool withBoss : {false, true}) {
    GenFixture f;
    // A stale flag of the floor before is replaced, whichever way.
    f.game.bossOnFloor = withBoss ? 0 : 1;
    if (withBoss) {
      SMonsterSpec boss;
      boss.monster = 40;
      boss.boss = true;
      f.settings().bossMonsters.push_back(boss);
    }
    ASSERT_EQ(f.Make(100, 7), 0) << withBoss;
    // Checked before the flag, so that a boss that was not placed is told apart from a flag that
    // was not passed on.
    ASSERT_EQ(f.population.IsBossPresent(), withBoss);
    EXPECT_EQ(f.game.bossOnFloor, withBoss ? 1 : 0);
  }
}
