// Following the heroine through room exits and corridors, the greedy walk that measures
// the way to her, and the shopkeeper's watch.
#include <gtest/gtest.h>

#include <vector>

#include "characters/character_control.h"
#include "game/terrain_ids.h"
#include "roster_fixture.h"

using namespace characters;
using rosterfixture::SRosterGame;

namespace {

// Room 1 on the right, a corridor along row 14 and room 2 on the left with the heroine.
struct SFollowGame : SRosterGame {
  SFollowGame() {
    Fill(20, 10, 30, 18, 6, 1);
    Fill(10, 14, 19, 14, 6, 255);
    Fill(5, 12, 9, 16, 6, 2);
    map().RebuildRoomExits();
    game->rand.SetSeed(11);
    heroine().monsterType = 0;
    heroine().x = 6;
    heroine().y = 14;
  }
};

TEST(FollowTest, TheGreedyWalkCountsStepsToTheHeroine) {
  SFollowGame g;
  SMonster& m = g.AddMonster(0, 25, 14, 4);
  int steps = 0;
  // From the corridor's end next to her room: into room 2 at once.
  EXPECT_TRUE(m.CountStepsToHeroine(*g.game, 10, 14, steps));
  // Inside her own room the walk reaches her cell.
  EXPECT_TRUE(m.CountStepsToHeroine(*g.game, 9, 12, steps));
  EXPECT_EQ(steps, 3);
  // A cell of another room never counts, and the walker is left where it was.
  EXPECT_FALSE(m.CountStepsToHeroine(*g.game, 22, 12, steps));
  EXPECT_EQ(m.x, 25);
  EXPECT_EQ(m.y, 14);
  const std::vector<SPoint> cells{{22, 12}, {9, 16}, {8, 14}};
  EXPECT_EQ(m.PickCellNearestToHeroine(cells, *g.game), (SPoint{8, 14}));
}

TEST(FollowTest, AnAllyOutOfSightHeadsForTheExitTowardTheHeroine) {
  SFollowGame g;
  SMonster& ally = g.AddMonster(0, 25, 14, 4);
  ally.kind = kKindAlly;
  ally.allyTactic = 12;
  ally.ChooseAllyDestination(*g.game, 12);
  EXPECT_EQ(ally.destinationX, 19);
  EXPECT_EQ(ally.destinationY, 14);
  // In the corridor it takes the corridor cell toward her.
  ally.x = 15;
  ally.destinationX = -1;
  ally.ChooseAllyDestination(*g.game, 12);
  EXPECT_EQ(ally.destinationX, 14);
  EXPECT_EQ(ally.destinationY, 14);
}

TEST(FollowTest, AShopkeeperAwayFromShopFloorActsLikeAMonster) {
  SFollowGame g;
  SMonster& keeper = g.AddMonster(5, 25, 14, 20);
  keeper.kind = kKindShopkeeper;
  EXPECT_FALSE(keeper.KeepShopWatch(*g.game));
  EXPECT_EQ(keeper.rememberedTargetX, 25);
  // Next to shop floor with no stairs in the shop it keeps its post.
  g.Fill(26, 13, 28, 15, terrain::kShopFloor, 1);
  EXPECT_TRUE(keeper.KeepShopWatch(*g.game));
  EXPECT_EQ(keeper.destinationX, 25);
  // A confused shopkeeper next to its shop stands still through its turn.
  keeper.bad.confusion = 5;
  keeper.speedGauge = 0;
  keeper.TakeTurn(*g.game, false, -1, 1.0);
  EXPECT_EQ(keeper.x, 25);
  EXPECT_EQ(keeper.actionCount, 0);
}

TEST(FollowTest, AShopkeeperWatchesTheStairsBesideItsShopThatComeFirstRowByRow) {
  SFollowGame g;
  SMonster& keeper = g.AddMonster(5, 25, 14, 20);
  keeper.kind = kKindShopkeeper;
  g.Fill(26, 13, 28, 15, terrain::kShopFloor, 1);
  // Stairs on a lower row in an earlier column, and on a higher row in a later one; stairs
  // far from the shop count for nothing.
  g.map().GetCell(25, 16).object = IMapControl::kObjectStairs;
  g.map().GetCell(29, 12).object = IMapControl::kObjectStairs;
  g.map().GetCell(3, 3).object = IMapControl::kObjectStairs;
  EXPECT_TRUE(keeper.KeepShopWatch(*g.game));
  EXPECT_EQ(keeper.destinationX, 29);
  EXPECT_EQ(keeper.destinationY, 12);
  // On one row the earlier column wins (stairs placed later through the map count too).
  g.map().SetObject(25, 12, IMapControl::kObjectStairs, 0, true);
  EXPECT_TRUE(keeper.KeepShopWatch(*g.game));
  EXPECT_EQ(keeper.destinationX, 25);
  EXPECT_EQ(keeper.destinationY, 12);
}

}  // namespace
