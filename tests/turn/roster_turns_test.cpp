/*
 * Checks that TakeTrapPending reports a monster's trapStop mark once, and only when a trap lies on
 * its cell.
 */
#include "turn/headless_turns.h"

#include <gtest/gtest.h>

#include "turn/floor_action_fixture.h"

namespace {

using flooractions::CFloorGame;

TEST(RosterTurnsTest, AMonsterWhoseWalkStoppedOnATrapSetsItOffOnce) {
  CFloorGame f;
  CRosterTurns roster;
  ASSERT_EQ(TrapsOf(*f.game).SetTrap(*f.game, 20, 20, 340, 3, true), 0);
  SMonster& onTrap = f.AddMonster(6, 20, 20);
  SMonster& onPillar = f.AddMonster(7, 22, 20);
  ASSERT_EQ(f.map().PlaceFirePillar(22, 20, 0xFFFF, 5), 0);
  // Both monsters carry the mark, so the different answers for slots 6 and 7 come from what lies
  // in their cells.
  onTrap.turn.trapStop = 1;
  onPillar.turn.trapStop = 1;
  EXPECT_TRUE(roster.TakeTrapPending(*f.game, 6));
  EXPECT_FALSE(roster.TakeTrapPending(*f.game, 6)) << "the mark is read once";
  EXPECT_FALSE(roster.TakeTrapPending(*f.game, 7)) << "a fire pillar is no trap";
  EXPECT_FALSE(roster.TakeTrapPending(*f.game, 8)) << "an empty slot";
}

}  // namespace
