/*
 * Runs the game state's battle calculations on small set-up fights. Each test builds its own
 * SBattleGame, puts monsters in roster slots and items in the pool, sets conditions, abilities or
 * circles, and compares the returned damage, power or hit result. Several calculations also change
 * state, such as stored power, charms, counters and pending recovery, so the order of calls within
 * a test matters. Chances are set to 0 or 100 where a roll could decide, which keeps the outcomes
 * fixed.
 */
#include <gtest/gtest.h>

#include "support/battle_fakes.h"
#include "game/ability_control.h"
#include "platform/sjis.h"

namespace {

using battlefake::SBattleGame;

// The first call, without a circle, fixes the plain damage at 9, so the later 0 is due to the
// circle. The fire and explosion calls take the monster as target, which shows that the circle
// covers it as well as the player.
TEST(SGameResourceBattleTest, ShelterCircleTurnsANinePointBlowIntoZero) {
  SBattleGame t;
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20, 9);
  EXPECT_EQ(t.game.CalcMeleeDamage(monster, t.player(), false), 9);
  t.CoverWithCircle(237);
  EXPECT_EQ(t.game.CalcMeleeDamage(monster, t.player(), false), 0) << "no lower bound after the circle";
  EXPECT_EQ(t.game.CalcFireDamage(9, false, monster), 0) << "the final step keeps 0";
  EXPECT_EQ(t.game.CalcExplosionDamage(9, false, monster), 0);
}

TEST(SGameResourceBattleTest, CriticalDoublesAndResistantTargetsTakeOne) {
  SBattleGame t;
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20, 9);
  // The player has no defence here, so the whole attack of 9 gets through and doubles to 18.
  EXPECT_EQ(t.game.CalcMeleeDamage(monster, t.player(), true), 18);
  battlefake::SFighter& tough = t.AddMonster(6, 44, 20);
  // One copy of ability 372 holds even a critical blow to 1. The seal switches the ability off
  // while its copy is still there.
  tough.abilityCopies[372] = 1;
  EXPECT_EQ(t.game.CalcMeleeDamage(t.player(), tough, true), 1);
  tough.bad.seal = 1;
  EXPECT_GT(t.game.CalcMeleeDamage(t.player(), tough, true), 1) << "sealed abilities do not protect";
}

// The damage calculation itself consumes the stored power: 9 + 6 = 15, then 9 again. It is
// therefore not a plain query, and an extra call, for a preview say, would use the bonus up.
TEST(SGameResourceBattleTest, StoredBonusDamageIsAddedOnceAndCleared) {
  SBattleGame t;
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20, 9);
  monster.good.storedPower = 6;
  EXPECT_EQ(t.game.CalcMeleeDamage(monster, t.player(), false), 15);
  EXPECT_EQ(monster.good.storedPower, 0);
  EXPECT_EQ(t.game.CalcMeleeDamage(monster, t.player(), false), 9);
}

TEST(SGameResourceBattleTest, MoneyThrowByAMonsterIsFixedDamage) {
  SBattleGame t;
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20, 30);
  const uint16_t gold = t.AddItem(500, 16, 100);
  // A negative throw attack marks fixed damage: −5 becomes exactly 5, whatever the target's
  // defence.
  EXPECT_EQ(t.game.CalcThrowAttack(gold, monster), -5);
  t.player().defenceTotal = 500;
  EXPECT_EQ(t.game.CalcThrowDamage(gold, monster, t.player(), true), 5)
      << "fixed damage ignores defence and the boost";
}

TEST(SGameResourceBattleTest, ShieldThrowIsItsPowerPlusItsPlusValue) {
  SBattleGame t;
  const uint16_t shield = t.AddItem(60, 2);
  // Power 7 and plus value 3 make 10, returned as −10 to mark it as fixed, so a defence of 999
  // takes nothing off.
  t.items().itemInfo[shield].power = 7;
  t.items().pool[shield].value = 3;
  EXPECT_EQ(t.game.CalcThrowAttack(shield, t.player()), -10);
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20);
  monster.defenceTotal = 999;
  EXPECT_EQ(t.game.CalcThrowDamage(shield, t.player(), monster, false), 10);
  t.items().pool[shield].flags |= 0x2000;  // sealed
  EXPECT_EQ(t.game.CalcThrowAttack(shield, t.player()), -1);
}

TEST(SGameResourceBattleTest, WeaponMultiplierAbility) {
  struct SCase {
    int16_t value;
    int expected;
  };
  // The base is 9 + 3 = 12. 150 counts as ×1 and leaves 12, 250 as ×2 gives 24, and 99 as ×0 gives
  // 0. A new game for each case keeps an earlier ability from affecting the next.
  for (const SCase c : {SCase{150, 12}, SCase{250, 24}, SCase{99, 0}}) {
    SBattleGame t;
    const uint16_t sword = t.AddItem(10, 1);
    t.items().itemInfo[sword].power = 9;
    t.items().pool[sword].value = 3;
    t.game.weapon = sword;
    EXPECT_EQ(t.game.GetWeaponPower(sword, false), 12);
    // The ability takes two entries: the copy on the sword, under table 1, and its value in the
    // ability table.
    t.items().itemInfo[sword].abilities[{1, 24}] = 1;
    t.SetValue(EAbilityKind::kWeapon, 24, c.value);
    EXPECT_EQ(t.game.GetWeaponPower(sword, false), c.expected) << c.value;
  }
}

TEST(SGameResourceBattleTest, PairAbilityAndShownValue) {
  SBattleGame t;
  const uint16_t sword = t.AddItem(10, 1);
  t.items().itemInfo[sword].power = 9;
  // Two copies add 3 to the power of 9, three add nothing, and four add 5, making 14.
  t.items().itemInfo[sword].abilities[{1, 252}] = 2;
  EXPECT_EQ(t.game.GetWeaponPower(sword, false), 12);
  t.items().itemInfo[sword].abilities[{1, 252}] = 3;
  EXPECT_EQ(t.game.GetWeaponPower(sword, false), 9);
  t.items().itemInfo[sword].abilities[{1, 252}] = 4;
  t.items().itemInfo[sword].identified = false;
  // The second argument asks for the value shown to the player; the real power of 14 still applies
  // in fights.
  EXPECT_EQ(t.game.GetWeaponPower(sword, true), 9) << "an unknown weapon shows its base power";
  EXPECT_EQ(t.game.GetWeaponPower(sword, false), 14);
  // 0xFFFF means that no weapon is held, and gives power 0.
  EXPECT_EQ(t.game.GetWeaponPower(0xFFFF, false), 0);
}

// The damage formula is set to the constant 1, so a result of 13 instead of 1 shows that a
// negative defence bypasses it.
TEST(SGameResourceBattleTest, NegativeShieldPowerGivesNegativeDefence) {
  SBattleGame t;
  const uint16_t shield = t.AddItem(60, 2);
  t.items().itemInfo[shield].power = -3;
  t.game.shield = shield;
  EXPECT_EQ(t.game.CalcDefense(t.player()), -3);
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20, 10);
  // trunc(1.1^3 · 10) = 13 with no formula consulted.
  // GCC 12 false positive (bugs 105329, 105651): an impossible size in the inlined string copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  t.game.baseData.damageFormula = "1";
#pragma GCC diagnostic pop
  EXPECT_EQ(t.game.CalcMeleeDamage(monster, t.player(), false), 13);
}

TEST(SGameResourceBattleTest, AttackRecordsTheHighestValueForTheHeroine) {
  SBattleGame t;
  t.player().attackTotal = 8;
  // The exact value is left open; the boosts below are checked relative to it. The counter is
  // compared before they are applied, while a is the one attack calculated so far.
  const int32_t a = t.game.CalcAttack(t.player());
  EXPECT_GT(a, 0);
  EXPECT_EQ(t.services.counters[IBattleServices::ECounter::kHighestAttack], static_cast<uint32_t>(a));
  t.player().good.strengthened = 1;
  EXPECT_EQ(t.game.CalcAttack(t.player()), a * 3 / 2);
  // Strengthening is removed first so that the doubling by anger is measured alone.
  t.player().good.strengthened = 0;
  t.player().good.anger = 1;
  EXPECT_EQ(t.game.CalcAttack(t.player()), a * 2);
}

TEST(SGameResourceBattleTest, HitRulesInOrder) {
  SBattleGame t;
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20);
  // A chance of 0 in 100 makes the ordinary roll miss, so a hit further down must come from a rule
  // that overrides it.
  t.game.dungeonData.floor.enemyHitChance = SChance(0, 100);
  t.game.dungeonData.floor.allyHitChance = SChance(0, 100);
  EXPECT_FALSE(t.game.CheckAttackHits(monster, t.player()));
  EXPECT_FALSE(t.game.CheckAttackHits(t.player(), monster));
  monster.bad.sleep = 3;
  EXPECT_TRUE(t.game.CheckAttackHits(t.player(), monster)) << "a sleeping target is always hit";
  monster.bad.sleep = 0;
  t.CoverWithCircle(227);
  EXPECT_TRUE(t.game.CheckAttackHits(monster, t.player()));
  // The circle forces hits, so it has to go before the charm can be seen to cause a miss.
  t.circles().ClearFloor();
  // Now the roll is certain to hit, so a miss can come from the charm alone. Its single use is
  // spent, and the next blow lands.
  t.game.dungeonData.floor.enemyHitChance = SChance(100, 100);
  const uint16_t charm = t.AddCharm(289, 1);
  EXPECT_FALSE(t.game.CheckAttackHits(monster, t.player())) << "the charm makes a sure blow miss";
  EXPECT_NE(t.game.bag[0], charm) << "and is used up";
  EXPECT_TRUE(t.game.CheckAttackHits(monster, t.player()));
}

TEST(SGameResourceBattleTest, FireThawsAFrozenTargetAndSkill491StoresElementsAsRecovery) {
  SBattleGame t;
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20);
  // The first call clears the frozen state, so the second meets a thawed target and tests the
  // immunity from ability 382 alone.
  monster.bad.frozen = 5;
  monster.abilityCopies[382] = 1;
  EXPECT_EQ(t.game.CalcFireDamage(30, false, monster), 0);
  EXPECT_EQ(monster.bad.frozen, 0);
  EXPECT_EQ(t.game.CalcFireDamage(30, false, monster), 0) << "immune to fire";

  // The flags are addressed by the index derived from the skill number, not by 491 itself.
  t.game.floorSkillFlags[static_cast<size_t>(CAbilityControl::GetOncePerFloorFlagIndex(491))] = 1;
  const uint16_t charm = t.AddCharm(282, 5);
  EXPECT_EQ(t.game.CalcFireDamage(20, false, t.player()), 0);
  EXPECT_EQ(t.game.CalcColdDamage(12, false, t.player()), 0);
  EXPECT_EQ(t.game.CalcThunderDamage(8, false, t.player()), 0);
  // 20 + 12 + 8 = 40. The charm still has its value of 5, so the skill takes the damage before a
  // charm is spent on it.
  EXPECT_EQ(t.game.pendingRecovery, 40) << "the full incoming values";
  EXPECT_EQ(t.items().pool[charm].value, 5) << "before any charm";
}

TEST(SGameResourceBattleTest, TrapDamageByFormulaUsesTheHeroine) {
  SBattleGame t;
  t.game.dungeonData.floor.enemiesTriggerTraps = true;
  t.game.dungeonData.floor.trapDamageFormula = "maxHP-damage";
  battlefake::SFighter& monster = t.AddMonster(5, 40, 20);
  // maxHP is the player's 50, so 50 − 10 = 40. The monster's own 20 would give 10.
  EXPECT_EQ(t.game.CalcTrapDamage(10, monster), 40);
  EXPECT_EQ(t.game.GetTrapOwnerId(), 0xFFFF);
  t.game.dungeonData.floor.enemiesTriggerTraps = false;
  // With the setting off, the formula is not applied and the damage of 10 passes through; the
  // owner id changes from 0xFFFF to −1 as well.
  EXPECT_EQ(t.game.CalcTrapDamage(10, monster), 10);
  EXPECT_EQ(t.game.GetTrapOwnerId(), -1);
}

}  // namespace

namespace {

TEST(SGameResourceBattleTest, CriticalHitRules) {
  SBattleGame t;
  battlefake::SFighter& m = t.AddMonster(5, 40, 20);
  EXPECT_FALSE(t.game.RollCriticalHit(t.player(), m)) << "bare hands never strike critically";
  const uint16_t sword = t.AddItem(10, 1);
  t.game.weapon = sword;
  EXPECT_FALSE(t.game.RollCriticalHit(t.player(), m));
  t.items().itemInfo[sword].abilities[{1, 18}] = 1;
  // A value of 100 makes the critical hit certain, so the test does not depend on the roll. The
  // sword alone, without ability 18, gave none.
  t.SetValue(EAbilityKind::kWeapon, 18, 100);
  EXPECT_TRUE(t.game.RollCriticalHit(t.player(), m));

  m.abilityCopies[452] = 1;
  t.SetValue(EAbilityKind::kCharacter, 452, 100);
  EXPECT_TRUE(t.game.RollCriticalHit(m, t.player()));
  const uint16_t shield = t.AddItem(60, 2);
  t.game.shield = shield;
  // The monster's ability still stands at 100, so the miss shows the shield's ability 75
  // cancelling a certain critical hit.
  t.items().itemInfo[shield].abilities[{2, 75}] = 1;
  EXPECT_FALSE(t.game.RollCriticalHit(m, t.player())) << "the shield prevents it";
  // The shield is still worn, so this result shows that circle 232 is decided before the shield's
  // protection.
  t.CoverWithCircle(232);
  EXPECT_TRUE(t.game.RollCriticalHit(m, t.player())) << "the circle comes first";
}

}  // namespace
