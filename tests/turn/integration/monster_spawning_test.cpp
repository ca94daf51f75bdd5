// Monsters called in play come from the floor's appearance table onto the cell or a free
// cell of the 3x3 block around it; with no free cell the new monster is taken back.
#include "flight_fixture.h"
#include "turn/monster_spawning.h"
#include "items/item_kinds.h"
#include "items/trap_control.h"

namespace {

using flighttest::FlightFixture;

class MonsterSpawningTest : public FlightFixture {
 protected:
  // Slots in use from the first monster slot.
  int LivingMonsters() {
    int n = 0;
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster().GetCapacity(); ++slot)
      if (roster().GetSlot(slot).kind != 0) ++n;
    return n;
  }
  int MonsterAt(int x, int y) {
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster().GetCapacity(); ++slot) {
      const SMonster& m = roster().GetSlot(slot);
      if (m.kind != 0 && m.x == x && m.y == y) return slot;
    }
    return -1;
  }
};

TEST_F(MonsterSpawningTest, AFreeCellGetsTheMonsterAndATakenOneSendsItNextDoor) {
  ASSERT_EQ(SpawnRandomMonsterAt(game(), 20, 12, false, 0), 0);
  const int first = MonsterAt(20, 12);
  ASSERT_GE(first, 0);
  EXPECT_EQ(roster().GetSlot(first).sleepDepth, 0) << "called awake";

  ASSERT_EQ(SpawnRandomMonsterAt(game(), 20, 12, false, 0), 0);
  EXPECT_EQ(LivingMonsters(), 2);
  int beside = -1;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((dx != 0 || dy != 0) && MonsterAt(20 + dx, 12 + dy) >= 0) beside = MonsterAt(20 + dx, 12 + dy);
  EXPECT_GE(beside, 0) << "the second lands in the block around the cell";
}

TEST_F(MonsterSpawningTest, WithNoFreeCellAroundTheNewMonsterIsTakenBack) {
  Fill(40, 30, 40, 30, 6, 2);  // one open cell walled in
  ASSERT_EQ(SpawnRandomMonsterAt(game(), 40, 30, false, 0), 0);
  const int before = LivingMonsters();
  EXPECT_EQ(SpawnRandomMonsterAt(game(), 40, 30, false, 0), 2);
  EXPECT_EQ(LivingMonsters(), before) << "no unplaced monster stays on the roster";
}

TEST_F(MonsterSpawningTest, ABoostRaisesTheLevelByOneLessThanItself) {
  game().dungeonData.floor.enemyLevelLimit = 99;
  ASSERT_EQ(SpawnRandomMonsterAt(game(), 12, 12, false, 0), 0);
  const int plainLevel = roster().GetSlot(MonsterAt(12, 12)).level;
  ASSERT_EQ(SpawnRandomMonsterAt(game(), 25, 15, false, 5), 0);
  EXPECT_EQ(roster().GetSlot(MonsterAt(25, 15)).level, plainLevel + 4);
}

// The summoning trap now calls monsters of the floor.
TEST_F(MonsterSpawningTest, TheSummoningTrapCallsMonstersAroundItsCell) {
  InstallMonsterSpawning();
  ASSERT_EQ(TrapsOf(game()).SetTrap(game(), 15, 15, item_kind::kSummonTrap, 3, true), 0);
  TrapsOf(game()).StepOnTrap(15, 15, game());
  for (int frame = 0; frame < 64 && !consequences().IsIdle(); ++frame) consequences().Update(game());
  EXPECT_GE(LivingMonsters(), 1);
  EXPECT_LE(LivingMonsters(), 3);
}

}  // namespace
