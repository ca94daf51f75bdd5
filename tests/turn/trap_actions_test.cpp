#include "turn/trap_actions.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "items/item_kinds.h"
#include "items/trap_control.h"
#include "turn/floor_action_fixture.h"
#include "turn/movement_actions.h"

namespace {

using flooractions::CFloorGame;

// An explosion trap laid at the cell, set off as stepping on it does.
void LayExplosionTrap(CFloorGame& f, int x, int y) {
  ASSERT_EQ(TrapsOf(*f.game).SetTrap(*f.game, x, y, flooractions::kExplosionTrap, 3, true), 0);
}

// A trap of the kind laid at the cell and set off there, as whoever stands on it does.
void SetOffTrap(CFloorGame& f, uint16_t kind, int x, int y) {
  ASSERT_EQ(TrapsOf(*f.game).SetTrap(*f.game, x, y, kind, 3, true), 0);
  TrapsOf(*f.game).StepOnTrap(x, y, *f.game);
}

TEST(ExplosionTest, ATrapBlastKillsTheMonstersAroundAndHalvesTheHeroinesHp) {
  CFloorGame f;
  LayExplosionTrap(f, 20, 20);
  SMonster& strong = f.AddMonster(6, 21, 21, 99);
  SMonster& beside = f.AddMonster(7, 19, 20, 50);
  SMonster& outside = f.AddMonster(8, 22, 20, 50);
  f.PlaceHeroine(20, 19, 0);
  TrapsOf(*f.game).StepOnTrap(20, 20, *f.game);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(strong.hp, 0);
  EXPECT_EQ(beside.hp, 0);
  EXPECT_EQ(outside.hp, 50);
  // Half of 40 before her resistances; she has none here.
  EXPECT_EQ(f.heroine().hp, 20);
}

TEST(ExplosionTest, TheHeroinesShareIsHalfHerHpBeforeTheBlastArithmetic) {
  CFloorGame f;
  f.heroine().hp = 31;
  f.PlaceHeroine(20, 20, 0);
  f.consequences().PushExplosion(20, 20, 0, -1, -1);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(f.heroine().hp, 16);  // 31 - 31 / 2
}

TEST(ExplosionTest, AnExplosionTrapBesideTheBlastGoesOffOneStepLater) {
  CFloorGame f;
  LayExplosionTrap(f, 20, 20);
  LayExplosionTrap(f, 21, 20);
  // Only the second blast reaches this monster.
  SMonster& far = f.AddMonster(6, 22, 21, 50);
  TrapsOf(*f.game).StepOnTrap(20, 20, *f.game);
  // The first blast alone: run until the consequence of setting off its neighbour appears.
  bool chained = false;
  for (int pass = 0; pass < 200 && !chained; ++pass) {
    if (f.consequences().Update(*f.game) == 0) f.turnQueue().Update(*f.game);
    f.game->effectList1.clear();
    for (const SActionEntry& e : f.consequences().GetStack())
      chained = chained || (e.kind == movement::kTriggerTrap && e.X == 21 && e.Y == 20 && e.E == 1);
    if (f.consequences().Current().kind == movement::kTriggerTrap) chained = true;
  }
  ASSERT_TRUE(chained);
  EXPECT_EQ(far.hp, 50);  // not yet
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(far.hp, 0);
}

TEST(ExplosionTest, AMonsterThatExplodesInsteadOfDyingSetsOffItsOwnBlast) {
  CFloorGame f;
  SMonster& bomb = f.AddMonster(6, 19, 20, 50);
  f.GiveAbility(bomb, flooractions::kExplodes);
  SMonster& next = f.AddMonster(7, 20, 20, 50);  // reached only by the bomb's blast
  f.turnQueue().PushExplosion(18, 20, 0, -1, -1);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(next.hp, 0);
}

// Where presentation is skipped (a continued run, a replay, the simulator) a death motion
// ends at once; the bomb must still not survive to be set off again by its own blast.
TEST(ExplosionTest, AMonsterThatExplodesInsteadOfDyingIsDefeatedByItsBlastEvenWithoutMotions) {
  CFloorGame f;
  SMonster& bomb = f.AddMonster(6, 19, 20, 50);
  f.GiveAbility(bomb, flooractions::kExplodes);
  f.consequences().PushExplosion(18, 20, 0, -1, -1);
  int passes = -1;
  for (int pass = 1; pass <= 1000 && passes < 0; ++pass) {
    if (f.consequences().Update(*f.game) == 0) f.turnQueue().Update(*f.game);
    f.game->effectList1.clear();
    f.game->effectList2.clear();
    bomb.ResetMotion();
    if (f.consequences().IsIdle() && f.turnQueue().IsIdle()) passes = pass;
  }
  ASSERT_GT(passes, 0) << "the blasts never ended";
  EXPECT_TRUE(bomb.IsDefeated());
}

TEST(ExplosionTest, TheCancellingCircleStopsEveryBlast) {
  CFloorGame f;
  ASSERT_EQ(SpellCirclesOf(*f.game).Place(*f.game, 11, 11, flooractions::kNoExplosionCircle), 0);
  LayExplosionTrap(f, 20, 20);
  SMonster& m = f.AddMonster(6, 21, 20, 50);
  f.PlaceHeroine(20, 19, 0);
  f.Fill(19, 21, 19, 21, 2, 255);
  TrapsOf(*f.game).StepOnTrap(20, 20, *f.game);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(m.hp, 50);
  EXPECT_EQ(f.heroine().hp, 40);
  EXPECT_EQ(f.map().GetCell(19, 21).terrain, 2);
}

TEST(ExplosionTest, ItemsOnWaterSurviveATrapBlastWhileWallsAndDryItemsGo) {
  CFloorGame f;
  f.Fill(21, 21, 21, 21, 4, 0);
  f.Fill(19, 21, 19, 21, 2, 255);
  const uint16_t wet = f.PutItem(flooractions::kPotion, 21, 21);
  const uint16_t dry = f.PutItem(flooractions::kPotion, 20, 21);
  f.consequences().PushExplosion(20, 20, 0, -1, -1);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(f.map().GetCell(21, 21).object, IMapControl::kObjectItem);
  EXPECT_FALSE(f.items().IsFree(wet));
  EXPECT_EQ(f.map().GetCell(20, 21).object, 0);
  EXPECT_TRUE(f.items().IsFree(dry));
  EXPECT_EQ(f.map().GetCell(19, 21).terrain, 9);  // the diggable wall is blown open
}

TEST(ExplosionTest, AGivenDamageHurtsMonstersInsteadOfKillingThem) {
  CFloorGame f;
  SMonster& m = f.AddMonster(6, 21, 20, 50);
  f.consequences().PushExplosion(20, 20, 1, 12, 0xFFFF);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(m.hp, 38);
}

// A magic stone's blast gives its kind's thrown effect (here the max-HP potion's: the
// max HP raised by its stored max HP) to everyone it hurt and left standing.
TEST(ExplosionTest, AMagicStoneBlastHandsItsEffectToEveryoneItHurtAndStillStanding) {
  constexpr int kMaxHpStone = 135;
  CFloorGame f;
  SMonster& hurt = f.AddMonster(6, 21, 20, 50);
  SMonster& killed = f.AddMonster(7, 19, 20, 8);
  SMonster& outside = f.AddMonster(8, 23, 20, 50);
  const int hurtMax = hurt.GetMaxHP(*f.game);
  const int killedMax = killed.GetMaxHP(*f.game);
  const int outsideMax = outside.GetMaxHP(*f.game);
  f.consequences().PushExplosion(20, 20, kMaxHpStone, 10, 0xFFFF);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(killed.hp, 0);
  EXPECT_EQ(hurt.GetMaxHP(*f.game), 2 * hurtMax);
  EXPECT_EQ(killed.GetMaxHP(*f.game), killedMax);
  EXPECT_EQ(outside.GetMaxHP(*f.game), outsideMax);
}

TEST(TrapEffectTest, ABearTrapHoldsAndHurtsButSparesABox) {
  CFloorGame f;
  SMonster& m = f.AddMonster(6, 20, 20, 30);
  SetOffTrap(f, item_kind::kBearTrap, 20, 20);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(m.hp, 25);
  EXPECT_TRUE(m.IsHeldAtCell());

  CFloorGame g;
  SMonster& box = g.AddMonster(6, 20, 20, 30);
  box.kind = characters::kKindBox;
  SetOffTrap(g, item_kind::kBearTrap, 20, 20);
  ASSERT_GT(g.RunStacks(), 0);
  EXPECT_EQ(box.hp, 30);
}

TEST(TrapEffectTest, AGiantRockHitsTheCellAndItsEightNeighboursObjectsToo) {
  CFloorGame f;
  SMonster& centre = f.AddMonster(6, 20, 20, 50);
  SMonster& corner = f.AddMonster(7, 21, 21, 50);
  corner.kind = characters::kKindObject;
  SMonster& away = f.AddMonster(8, 22, 20, 50);
  SetOffTrap(f, item_kind::kRockTrap, 20, 20);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_LT(centre.hp, 50);
  EXPECT_LT(corner.hp, 50);
  EXPECT_EQ(away.hp, 50);
}

// A fire trap burns: an ice pillar on its cell melts away, where an icicle shatters on it
// and leaves it standing.
TEST(TrapEffectTest, AFireTrapMeltsAnIcePillarAndAnIcicleTrapLeavesItStanding) {
  for (const uint16_t kind : {item_kind::kFireTrap, item_kind::kIcicleTrap}) {
    SCOPED_TRACE(kind);
    CFloorGame f;
    SMonster& pillar = f.AddMonster(6, 20, 20, 30);
    pillar.kind = characters::kKindObject;
    SetOffTrap(f, kind, 20, 20);
    ASSERT_GT(f.RunStacks(), 0);
    EXPECT_EQ(f.game->characters->FindCharacterAt(20, 20) == -1, kind == item_kind::kFireTrap);
  }
}

TEST(TrapEffectTest, AMonsterInAPitfallLeavesTheFloorAndTheHeroineOnAGoalFloorClimbsOut) {
  CFloorGame f;
  SMonster& m = f.AddMonster(6, 20, 20, 30);
  SetOffTrap(f, item_kind::kHiddenPitfall, 20, 20);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(m.GetKind(), 0);

  CFloorGame g;
  g.PlaceHeroine(20, 20, 0);
  g.game->dungeonData.floor.pitfallKeepsFloor = true;
  SetOffTrap(g, item_kind::kHiddenPitfall, 20, 20);
  ASSERT_GT(g.RunStacks(), 0);
  // Five, randomised by the floor's damage range.
  EXPECT_LT(g.heroine().hp, 40);
  EXPECT_GT(g.heroine().hp, 30);
  EXPECT_EQ(g.game->floorChangePending, 0);

  CFloorGame h;
  h.PlaceHeroine(20, 20, 0);
  h.game->dungeonData.floor.pitfallKeepsFloor = false;
  h.game->baseData.goalFloors = {99};
  SetOffTrap(h, item_kind::kHiddenPitfall, 20, 20);
  ASSERT_GT(h.RunStacks(), 0);
  EXPECT_EQ(h.game->floorChangePending, 1);
}

TEST(TrapEffectTest, AnAlarmWakesEverySleeperFromAnyDepthButLeavesTheOnesKeptStill) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, 0);
  f.heroine().bad.sleep = 4;
  SMonster& deep = f.AddMonster(6, 24, 24);
  deep.sleepDepth = 3;  // a deep sleeper that only the alarm wakes
  SMonster& dozing = f.AddMonster(7, 26, 24);
  dozing.sleepDepth = 1;
  dozing.bad.sleep = 9;
  SMonster& still = f.AddMonster(8, 28, 24);
  still.sleepDepth = 7;  // kept still: no alarm moves it
  ASSERT_EQ(TrapsOf(*f.game).SetTrap(*f.game, 20, 20, 330, 3, true), 0);
  TrapsOf(*f.game).StepOnTrap(20, 20, *f.game);
  f.RunStacks();
  EXPECT_EQ(f.heroine().bad.sleep, 0);
  EXPECT_EQ(deep.sleepDepth, 0);
  EXPECT_EQ(dozing.sleepDepth, 0);
  EXPECT_EQ(dozing.bad.sleep, 0);
  EXPECT_EQ(still.sleepDepth, 7);
}

TEST(TrapEffectTest, ASummoningTrapThatCallsNobodySaysSo) {
  CFloorGame f;
  SetOffTrap(f, item_kind::kSummonTrap, 20, 20);
  ASSERT_GT(f.RunStacks(), 0);
  ASSERT_FALSE(f.posted().empty());
  EXPECT_EQ(f.posted().back().text, SJ("しかし　何も起こらなかった。"));
}

}  // namespace
