/*
 * Strikes walls through the action queue and checks which blows dig, how the weapon wears and what
 * happens to the cell that was hit. A test chooses the weapon's ability in slots[0] and that
 * ability's number in digTables, then calls StrikeWall and reads the cell and the weapon.
 */
#include <map>

#include <gtest/gtest.h>

#include "items/item_fixture.h"
#include "turn/action_queue.h"
#include "turn/attack_actions.h"
#include "turn/weapon_values.h"

namespace {

class DigWallTest : public itemtest::ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    // The tests write their ability values into this table, so it must be in place before the
    // first blow.
    game.definitions = &digTables;
    for (int y = 5; y <= 15; ++y)
      for (int x = 5; x <= 15; ++x) map().GetCell(x, y).terrain = 5;
    SPlayer& heroine = roster().GetPlayer();
    heroine.x = 10;
    heroine.y = 10;
    heroine.direction = 6;  // right
    game.weapon = Make(itemtest::kSword);
    At(game.weapon).value = 5;
  }
  // One blow at the wall in front (a fresh diggable wall each time).
  void StrikeWall(uint8_t terrain = 2) {
    // Only the terrain is rewritten, so an object already on the cell stays there. The five-pass
    // limit keeps a queue that does not become idle from hanging the test.
    map().GetCell(11, 10).terrain = terrain;
    PushDigWall(queue, 11, 10);
    for (int i = 0; i < 5 && !queue.IsIdle(); ++i) queue.Update(game);
  }

  combatfixture::CWeaponValues digTables;
  CActionQueue queue;
};

TEST_F(DigWallTest, ADiggingWeaponOfValueTimesCopiesThreeLosesOneOnEveryThirdWall) {
  At(game.weapon).slots[0] = 23;  // one copy
  digTables.values[23] = 3;
  std::vector<int> values;
  for (int i = 0; i < 6; ++i) {
    StrikeWall();
    EXPECT_EQ(map().GetCell(11, 10).terrain, 9) << "dug";
    values.push_back(At(game.weapon).value);
  }
  // With one copy and a value of 3 the period is 1 x 3 = 3 walls, so the third and the sixth blow
  // each cost a point: 5 to 4, then 4 to 3.
  EXPECT_EQ(values, (std::vector<int>{5, 5, 4, 4, 4, 3}));
  EXPECT_EQ(At(game.weapon).extraA, 0);
}

TEST_F(DigWallTest, NoWearWhenTheAbilityGivesNothing) {
  At(game.weapon).slots[0] = 23;
  // A value of 0 gives a period of 0, which has to mean no wear at all, while the walls are still
  // dug.
  digTables.values[23] = 0;
  for (int i = 0; i < 4; ++i) StrikeWall();
  EXPECT_EQ(map().GetCell(11, 10).terrain, 9);
  EXPECT_EQ(At(game.weapon).value, 5);
}

TEST_F(DigWallTest, AHardWallCannotBeDugAndWithoutADiggingWeaponNothingIsDug) {
  At(game.weapon).slots[0] = 23;
  digTables.values[23] = 3;
  StrikeWall(1);
  EXPECT_EQ(map().GetCell(11, 10).terrain, 1);
  ASSERT_FALSE(posted().empty());
  EXPECT_EQ(posted().back().text, itemtest::S("この壁は壊せない。"));

  At(game.weapon).slots[0] = 0xFFFF;
  StrikeWall(2);
  EXPECT_EQ(map().GetCell(11, 10).terrain, 2);
  EXPECT_EQ(map().GetCell(11, 10).touched, 1) << "her blow marks the cell";
}

TEST_F(DigWallTest, ADiagonalBlowDigsNothing) {
  At(game.weapon).slots[0] = 27;  // digs without wear
  // Direction 7 is down and right, from (10, 10) to (11, 11). StrikeWall only hits (11, 10), so
  // the blow is pushed here directly.
  roster().GetPlayer().direction = 7;
  map().GetCell(11, 11).terrain = 2;
  PushDigWall(queue, 11, 11);
  for (int i = 0; i < 5 && !queue.IsIdle(); ++i) queue.Update(game);
  EXPECT_EQ(map().GetCell(11, 11).terrain, 2);
}

}  // namespace

namespace {

TEST_F(DigWallTest, ADiggingWeaponStillRevealsAHiddenTrapOnTheFloorItStrikes) {
  At(game.weapon).slots[0] = 23;
  digTables.values[23] = 3;
  SMapCell& cell = map().GetCell(11, 10);
  cell.object = IMapControl::kObjectTrap;
  cell.objectValue = 330;
  cell.objectKnown = 0;
  StrikeWall(5);
  EXPECT_EQ(cell.objectKnown, 1);
  EXPECT_EQ(At(game.weapon).value, 5);
}

}  // namespace
