// A surprise pot that lets out its monsters on a real floor: four monsters from the floor's
// appearance table stand awake on and around the pot's cell, one to a cell, each playing its
// appearing motion.
#include <gtest/gtest.h>

#include <cstdlib>

#include "flight_fixture.h"
#include "turn/monster_spawning.h"

namespace {

class SurprisePotTest : public flighttest::FlightFixture {};

TEST_F(SurprisePotTest, TheMonstersStandAwakeAroundThePot) {
  InstallMonsterSpawning();
  // A seed whose first draw of three lets out the monsters.
  uint32_t seed = 1;
  for (;; ++seed) {
    CRand probe(seed);
    if (probe.Get(3) == 1) break;
  }
  const uint16_t pot = items().CreateItem(game(), 276);
  ASSERT_NE(pot, 0xFFFF);
  items().GetItem(pot).monsterKind = 150;
  const int before = roster().GetUsedCount();
  game().rand.SetSeed(seed);
  EXPECT_EQ(items().ReleasePotContents(game(), 15, 12, pot), 0);
  int around = 0;
  for (int slot = 0; slot < roster().GetUsedCount(); ++slot) {
    const SMonster& m = roster().GetSlot(slot);
    if (m.kind != characters::kKindMonster) continue;
    EXPECT_EQ(m.sleepDepth, 0);
    EXPECT_EQ(m.motionCode, 20);
    EXPECT_LE(std::abs(m.x - 15) + std::abs(m.y - 12), 6) << "near the pot";
    for (int other = 0; other < slot; ++other)
      if (roster().GetSlot(other).kind == characters::kKindMonster) {
        EXPECT_FALSE(roster().GetSlot(other).x == m.x && roster().GetSlot(other).y == m.y) << "one to a cell";
      }
    ++around;
  }
  EXPECT_EQ(around, 4);
  EXPECT_GE(roster().GetUsedCount(), before + 4);
}

}  // namespace
