// Condition setters with their refusals and resistance rolls, the opposed up and down
// counters, the speed levels, and the stats built on them.
#include <gtest/gtest.h>

#include "roster_fixture.h"

namespace {

using namespace characters;
using rosterfixture::SRosterGame;

TEST(CharacterConditionTest, DurationsClampToATurnCounter) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  struct SCase {
    int n;
    uint8_t turns;
  };
  for (const SCase c : {SCase{0, 1}, SCase{-5, 1}, SCase{1, 1}, SCase{254, 254}, SCase{255, 255},
                        SCase{300, 255}}) {
    m.bad.confusion = 0;
    EXPECT_TRUE(m.ApplyConfusion(c.n, *t.game)) << c.n;
    EXPECT_EQ(m.bad.confusion, c.turns) << c.n;
  }
  // Already confused: refused, even with a longer duration.
  m.bad.confusion = 3;
  EXPECT_FALSE(m.ApplyConfusion(50, *t.game));
  EXPECT_EQ(m.bad.confusion, 3);
}

TEST(CharacterConditionTest, BoxesObjectsAndTheWardRefuse) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  for (const int kind : {kKindBox, kKindObject}) {
    m.kind = kind;
    EXPECT_FALSE(m.ApplySleep(5, *t.game)) << kind;
    EXPECT_FALSE(m.ApplyInvisibility(5, *t.game)) << kind;
    EXPECT_FALSE(m.AttackUp(5)) << kind;
  }
  m.kind = kKindMonster;
  t.CoverWithCircle(222);
  EXPECT_FALSE(m.ApplySleep(5, *t.game));
  EXPECT_TRUE(m.ApplyRooted(5, *t.game));  // no ward test for shadow binding
  t.circles().ClearFloor();
  EXPECT_TRUE(m.ApplySleep(5, *t.game));
}

TEST(CharacterConditionTest, TheHeroinesRollsDrawNothingWithoutAShield) {
  SRosterGame t;
  SPlayer& h = t.heroine();
  h.monsterType = 0;
  ASSERT_EQ(t.game->shield, 0xFFFF);
  t.game->rand.SetSeed(77);
  CRand reference;
  reference.SetSeed(77);
  EXPECT_TRUE(h.ApplyConfusion(5, *t.game));
  EXPECT_TRUE(h.ApplySleep(5, *t.game));
  EXPECT_TRUE(h.ApplyHallucination(5, *t.game));
  EXPECT_TRUE(h.SlowDown(5, *t.game));
  // Nothing was drawn: the next value is the generator's first.
  EXPECT_EQ(t.game->rand.GetRaw(), reference.GetRaw());
  // The condition-proof food effect refuses without a draw.
  t.game->foodEffects[0] = 1;
  EXPECT_FALSE(h.ApplyBlindness(5, *t.game));
  EXPECT_EQ(h.bad.blindness, 0);
}

TEST(CharacterConditionTest, OpposedCountersUseUpTheOtherSideFirst) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  m.good.attackUp = 10;
  EXPECT_TRUE(m.AttackDownBy(30));
  EXPECT_EQ(m.good.attackUp, 0);
  EXPECT_EQ(m.bad.attackDown, 20);
  EXPECT_TRUE(m.AttackUp(5));
  EXPECT_EQ(m.bad.attackDown, 15);
  EXPECT_EQ(m.good.attackUp, 0);
  EXPECT_FALSE(m.AttackUp(0));
  EXPECT_FALSE(m.DefenceDownBy(-3));
  m.good.levelUp = 250;
  EXPECT_TRUE(m.LevelUpBoost(10));
  EXPECT_EQ(m.good.levelUp, 255);
  EXPECT_FALSE(m.LevelUpBoost(1));  // capped: nothing changed
  EXPECT_TRUE(m.MaxHpUp(1000));
  EXPECT_EQ(m.good.maxHpUp, 1000);
}

TEST(CharacterConditionTest, SpeedUpAndSlowDownStepTheLevels) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  m.bad.slowTurns = 5;
  m.bad.slowLevel = -2;
  EXPECT_TRUE(m.SpeedUp(10, *t.game));
  EXPECT_EQ(m.bad.slowLevel, -1);
  EXPECT_EQ(m.bad.slowTurns, 5);
  EXPECT_TRUE(m.SpeedUp(10, *t.game));
  EXPECT_EQ(m.bad.slowTurns, 0);
  EXPECT_EQ(m.good.speedUpLevel, 0);  // ending the slowness raised nothing
  EXPECT_EQ(m.GetSpeed(*t.game), 0);

  EXPECT_TRUE(m.SpeedUp(10, *t.game));
  EXPECT_TRUE(m.SpeedUp(250, *t.game));
  EXPECT_EQ(m.good.speedUpLevel, 2);
  EXPECT_EQ(m.good.speedUpTurns, 254);
  EXPECT_EQ(m.GetSpeed(*t.game), 2);
  EXPECT_TRUE(m.SlowDown(5, *t.game));
  EXPECT_EQ(m.good.speedUpLevel, 1);
  EXPECT_TRUE(m.SlowDown(5, *t.game));
  EXPECT_EQ(m.good.speedUpTurns, 0);
  EXPECT_TRUE(m.SlowDown(5, *t.game));
  EXPECT_EQ(m.GetSpeed(*t.game), -1);
  EXPECT_FALSE(m.SlowDown(5, *t.game));  // already at -1
  // A covering circle of kind 223 holds the speed at 0.
  t.CoverWithCircle(223);
  EXPECT_EQ(m.GetSpeed(*t.game), 0);
}

TEST(CharacterConditionTest, RaisedCountersKeepTheLongerDuration) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  m.good.invisibility = 10;
  EXPECT_FALSE(m.ApplyInvisibility(5, *t.game));
  EXPECT_EQ(m.good.invisibility, 10);
  m.good.invisibility = 3;
  EXPECT_TRUE(m.ApplyInvisibility(5, *t.game));
  EXPECT_EQ(m.good.invisibility, 5);
  // Power up on a weakened character only cures the weakness, and the reverse.
  m.bad.weakened = 4;
  EXPECT_TRUE(m.ApplyPowerUp(9, *t.game));
  EXPECT_EQ(m.bad.weakened, 0);
  EXPECT_EQ(m.good.strengthened, 0);
  m.good.strengthened = 6;
  EXPECT_TRUE(m.ApplyPowerDown(9, *t.game));
  EXPECT_EQ(m.good.strengthened, 0);
  EXPECT_EQ(m.bad.weakened, 0);
  // Holding at the cell lasts at most 254 turns and never becomes a hold by a character.
  EXPECT_TRUE(m.HoldAtCell(255, *t.game));
  EXPECT_EQ(m.bad.hold, 254);
  EXPECT_TRUE(m.IsHeldAtCell());
  EXPECT_FALSE(m.HoldAtCell(5, *t.game));  // already held here
}

TEST(CharacterConditionTest, OnlyOneSubstituteOnTheFloor) {
  SRosterGame t;
  SMonster& a = t.AddMonster(5, 3, 3);
  SMonster& b = t.AddMonster(6, 4, 3);
  EXPECT_TRUE(a.ApplySubstitute(8, *t.game));
  EXPECT_TRUE(b.ApplySubstitute(8, *t.game));
  EXPECT_EQ(a.bad.substitute, 0);
  EXPECT_EQ(b.bad.substitute, 8);
  EXPECT_TRUE(b.HasBadStatus(*t.game));
  EXPECT_FALSE(a.HasBadStatus(*t.game));
}

TEST(CharacterConditionTest, InvisibilityAndTheRevealedMark) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  EXPECT_FALSE(m.IsInvisibleTo(*t.game));
  m.abilities[0] = 376;  // invisible by nature
  EXPECT_TRUE(m.IsInvisibleTo(*t.game));
  EXPECT_TRUE(m.HasGoodStatus(*t.game));
  m.bad.revealed = true;
  EXPECT_FALSE(m.IsInvisibleTo(*t.game));
  m.bad.revealed = false;
  m.bad.seal = 3;  // sealed abilities do not hide it
  EXPECT_FALSE(m.IsInvisibleTo(*t.game));
}

// ------------------------------------------------------------------ stats

TEST(CharacterStatsTest, ScaleTowardFormMovesAtMostAQuarter) {
  const int cases[][3] = {{100, 200, 125}, {100, 50, 75}, {100, 90, 96}, {3, 10, 4},
                          {1, 100, 2},     {0, 50, 0},    {100, 100, 100}};
  for (const auto& c : cases) EXPECT_EQ(ScaleTowardForm(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(CharacterStatsTest, EffectiveLevelAndItsFloor) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  m.level = 3;
  m.bad.levelDown = 5;
  EXPECT_EQ(m.GetEffectiveLevel(*t.game, false), -2);
  EXPECT_EQ(m.GetEffectiveLevel(*t.game, true), 1);
  m.bad.levelDown = 0;
  m.good.levelUp = 4;
  EXPECT_EQ(m.GetEffectiveLevel(*t.game, true), 7);
  m.level = 998;
  EXPECT_EQ(m.GetEffectiveLevel(*t.game, true), 999);
}

TEST(CharacterStatsTest, AttackAndDefenceChangesAreClamped) {
  SRosterGame t;
  SPlayer& h = t.heroine();
  h.maxAttack = 15;
  h.attack = 12;
  EXPECT_EQ(h.AddMaxAttack(-20, *t.game), -15);
  EXPECT_EQ(h.maxAttack, 0);
  EXPECT_EQ(h.attack, 0);
  t.game->dungeonData.floor.strengthLimit = 30;
  EXPECT_EQ(h.AddMaxAttack(100, *t.game), 30);
  EXPECT_EQ(h.AddAttack(50), 30);
  EXPECT_EQ(h.AddAttack(-40), -30);
  SMonster& m = t.AddMonster(5, 3, 3);
  m.maxDefence = 9000;
  EXPECT_EQ(m.AddMaxDefence(5000, *t.game), 999);  // others stop at 9999
}

TEST(CharacterStatsTest, MaxHpStaysWithinOneAndTheCap) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  m.maxHp = 30;
  m.hp = 30;
  EXPECT_EQ(m.GetMaxHP(*t.game), 30);
  m.bad.maxHpDown = 500;
  EXPECT_EQ(m.GetMaxHP(*t.game), 1);
  m.bad.maxHpDown = 0;
  m.good.maxHpUp = 20000;
  EXPECT_EQ(m.GetMaxHP(*t.game), 9999);
  m.good.maxHpUp = 0;
  // A level bonus grows max HP by the growth class's factor (class 2: 7 per level).
  m.growthClass = 2;
  m.good.levelUp = 3;
  EXPECT_EQ(m.GetMaxHP(*t.game), 51);
  m.good.levelUp = 0;
  // Healing stops at the maximum and reports what it did.
  m.hp = 25;
  EXPECT_EQ(m.AddHP(100, *t.game), 5);
  EXPECT_EQ(m.AddHP(-100, *t.game), -30);
  // Raising the stored maximum heals by the same amount.
  m.hp = 10;
  EXPECT_EQ(m.AddStoredMaxHP(5, *t.game), 5);
  EXPECT_EQ(m.hp, 15);
}

TEST(CharacterStatsTest, FullnessGainsStopWhileOverfull) {
  SRosterGame t;
  SPlayer& h = t.heroine();
  h.maxFullness = 100;
  h.fullness = 120;
  EXPECT_EQ(h.AddFullness(10, false), 0);
  EXPECT_EQ(h.AddFullness(-30, false), -30);
  EXPECT_EQ(h.fullness, 90);
  EXPECT_EQ(h.AddFullness(30, false), 10);  // capped at the maximum
  EXPECT_EQ(h.AddMaxFullness(-50, 200), -50);
  EXPECT_EQ(h.fullness, 100);  // lowering the maximum leaves the fullness above it
  h.fullness = 10.25;
  EXPECT_EQ(h.GetFullnessWhole(), 11);
}

TEST(CharacterStatsTest, HungerPerTurnAndItsExceptions) {
  SRosterGame t;
  SPlayer& h = t.heroine();
  h.fullness = 50;
  t.game->dungeonData.floor.fullnessDecrease = 0.5;
  h.ConsumeFullness(*t.game);
  EXPECT_DOUBLE_EQ(h.fullness, 49.5);
  t.game->dungeonData.floor.fullnessDecrease = 0.0;
  h.ConsumeFullness(*t.game);
  EXPECT_DOUBLE_EQ(h.fullness, 49.49);  // never below 0.01 a turn
  h.good.potStay = 3;
  h.ConsumeFullness(*t.game);
  EXPECT_DOUBLE_EQ(h.fullness, 49.49);  // sitting in a pot
  h.good.potStay = 0;
  t.game->foodEffects[1] = 1;
  h.ConsumeFullness(*t.game);
  EXPECT_DOUBLE_EQ(h.fullness, 49.49);
}

}  // namespace
