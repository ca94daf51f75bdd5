/*
 * Checks the grid helpers against fixed tables: direction steps, the packed aim key, distances,
 * line and rectangle tests, and index wrapping. Most cases call free functions with plain cell
 * coordinates. The last one goes through a fake game instead, because IsNearPlayer measures from
 * wherever the player stands, so the position has to be set first.
 */
#include "game/geometry.h"

#include <gtest/gtest.h>

// Masking makes out-of-range directions wrap: 13 is binary 1101, whose low bits give 5, and -6 in
// two's complement gives 2.
TEST(GeometryTest, DirectionStepsTakeTheLowThreeBits) {
  struct Case {
    int direction, dx, dy;
  } cases[] = {{0, 0, 1},  {1, -1, 1}, {2, -1, 0}, {3, -1, -1}, {4, 0, -1}, {5, 1, -1},
               {6, 1, 0},  {7, 1, 1},  {-1, 1, 1}, {8, 0, 1},   {-6, -1, 0}, {13, 1, -1}};
  for (const Case& c : cases) {
    // 9 is no valid step, so a component left unwritten fails the comparison.
    int dx = 9, dy = 9;
    GetDirectionVector(c.direction, dx, dy);
    EXPECT_EQ(dx, c.dx) << c.direction;
    EXPECT_EQ(dy, c.dy) << c.direction;
  }
}

// The deviation is the squared distance from the ray's cell at the same range. Facing 1, that cell
// is (8,12); the target (12,8) is off by (4,-4), giving 32. It is capped at 65535 so that it
// cannot spill into the distance part.
TEST(GeometryTest, AimKeyRanksByDistanceThenByDeviationFromTheFacingRay) {
  struct Case {
    int x2, y2, direction, key;
  } cases[] = {
      {8, 12, 1, 2 * 65536 + 0},   {12, 8, 1, 2 * 65536 + 32}, {12, 8, 5, 2 * 65536 + 0},
      {8, 12, 5, 2 * 65536 + 32},  {10, 10, 3, 0},             {11, 10, 6, 65536},
      {10, 11, 4, 65536 + 4},      {10, 300, 4, 290 * 65536 + 65535},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetDirectionAimKey(10, 10, c.x2, c.y2, c.direction), c.key)
        << c.x2 << "," << c.y2 << " facing " << c.direction;
}

TEST(GeometryTest, DistancesLinesAndRectangles) {
  EXPECT_EQ(GetChebyshevDistance(3, 5, -2, 7), 5);
  EXPECT_TRUE(IsAdjacentCell(4, 4, 4, 4));
  EXPECT_TRUE(IsAdjacentCell(4, 4, 5, 3));
  EXPECT_FALSE(IsAdjacentCell(0, 0, 2, 1));
  EXPECT_TRUE(IsInLine(3, 5, 6, 2));   // rising diagonal
  EXPECT_TRUE(IsInLine(3, 5, 7, 9));   // falling diagonal
  EXPECT_TRUE(IsInLine(3, 5, 3, -9));  // column
  EXPECT_FALSE(IsInLine(3, 5, 6, 3));
  EXPECT_TRUE(IsWithinHearing(10, 10, 16, 4));
  EXPECT_FALSE(IsWithinHearing(10, 10, 17, 10));
  EXPECT_FALSE(IsWithinHearing(10, 10, 10, 3));
  const SCellRect rect{2, 3, 5, 6};
  EXPECT_TRUE(IsPointInRect(rect, 2, 3));
  EXPECT_TRUE(IsPointInRect(rect, 5, 6));
  EXPECT_FALSE(IsPointInRect(rect, 6, 6));
  EXPECT_FALSE(IsPointInRect(rect, 2, 2));
}

TEST(GeometryTest, CycleIndexesWrapIntoRangeForEverySign) {
  struct Case {
    int index, count, wrapped;
  } cases[] = {{0, 3, 0}, {4, 3, 1}, {-1, 3, 2}, {-3, 3, 0}, {-7, 3, 2}, {5, 0, 0}, {2, -4, 0}};
  // A count of zero or less yields 0, so no remainder by zero is taken.
  for (const Case& c : cases) EXPECT_EQ(WrapIndex(c.index, c.count), c.wrapped) << c.index;
}

#include "support/fake_game_services.h"

TEST(GeometryTest, TheHearingWindowIsCentredOnTheHeroine) {
  gamefake::FakeGame f;
  f.player().x = 20;
  f.player().y = 15;
  EXPECT_TRUE(f.game.IsNearPlayer(26, 9));
  EXPECT_TRUE(f.game.IsNearPlayer(14, 21));
  EXPECT_FALSE(f.game.IsNearPlayer(27, 15));
  EXPECT_FALSE(f.game.IsNearPlayer(20, 22));
  EXPECT_TRUE(f.game.IsInLine(3, 5, 6, 2));
  EXPECT_FALSE(f.game.IsInLine(3, 5, 6, 3));
}
