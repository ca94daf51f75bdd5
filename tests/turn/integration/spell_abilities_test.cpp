// The spells, breaths, bombs, eggs, drains, support spells and area skills, and the meteor.
#include <gtest/gtest.h>

#include <array>

#include "turn/ability_support.h"
#include "turn/meteor_skill.h"
#include "turn/spell_abilities.h"
#include "ability_fixture.h"
#include "tables/no_id.h"

namespace spell_abilities_test {

using abilitytest::SAbilityGame;


// ------------------------------------------------------------------ chance tables

TEST(AbilityChances, TheMysterySpellsResultsFallInEightSevenSixFiveFourThree) {
  // The fixed seed makes the counts the same on each run, so the tolerances below cannot fail by
  // chance from one run to the next.
  SAbilityGame t;
  t.game->rand.SetSeed(20261214);
  std::array<int, 6> counts{};
  constexpr int kDraws = 10000;
  for (int i = 0; i < kDraws; ++i) {
    const int result = abilities::DrawMysteryResult(*t.game);
    // The range is asserted before the result is used as an index, because a value outside 0 to 5
    // would write past the counts.
    ASSERT_GE(result, 0);
    ASSERT_LT(result, 6);
    ++counts[static_cast<size_t>(result)];
  }
  const int weights[6] = {8, 7, 6, 5, 4, 3};
  for (size_t i = 0; i < 6; ++i) {
    // The weights add up to 33, so weight 8 expects about 2424 of the 10000 draws and weight 3
    // about 909. With 10 percent either way the bands of neighbours such as 8 and 7 overlap, which
    // is why the order of the counts is checked separately.
    const double expected = kDraws * weights[i] / 33.0;
    EXPECT_NEAR(counts[i], expected, 0.1 * expected) << "result " << i;
  }
  // Each heavier result comes out more often than the next.
  for (size_t i = 0; i + 1 < 6; ++i) EXPECT_GT(counts[i], counts[i + 1]);
}

struct SBreathCase {
  int copies;
  bool frozen;
  // The index is the number DrawBreathKind returns, and the three shares of a case add up to 1.
  std::array<double, 3> shares;  // fire, cold, gas
};

class BreathKindTest : public ::testing::TestWithParam<SBreathCase> {};

TEST_P(BreathKindTest, KindsComeInTheirShares) {
  SAbilityGame t;
  t.game->rand.SetSeed(77);
  std::array<int, 3> counts{};
  constexpr int kDraws = 9000;
  for (int i = 0; i < kDraws; ++i)
    ++counts[static_cast<size_t>(abilities::DrawBreathKind(*t.game, GetParam().copies, GetParam().frozen))];
  for (size_t k = 0; k < 3; ++k) {
    const double expected = kDraws * GetParam().shares[k];
    // The tolerance is 5 percent of all draws, 450 of 9000, whatever the share: a third expects
    // 3000 and accepts 2550 to 3450.
    EXPECT_NEAR(counts[k], expected, 0.05 * kDraws) << "kind " << k;
    // A share of zero needs its own check, since the tolerance above would let up to 450 draws of
    // a forbidden kind pass.
    if (GetParam().shares[k] == 0.0) {
      EXPECT_EQ(counts[k], 0) << "kind " << k;
    }
  }
}

// The frozen rows follow from the plain ones by adding the share of fire to that of cold: for two
// copies 1/2 + 1/2 = 1, for three 1/3 + 1/3 = 2/3, while gas keeps its third. Four copies breathe
// nothing but fire again.
INSTANTIATE_TEST_SUITE_P(
    Copies, BreathKindTest,
    ::testing::Values(SBreathCase{1, false, {1.0, 0.0, 0.0}}, SBreathCase{2, false, {0.5, 0.5, 0.0}},
                      SBreathCase{3, false, {1 / 3.0, 1 / 3.0, 1 / 3.0}}, SBreathCase{4, false, {1.0, 0.0, 0.0}},
                      // A frozen target turns fire into cold, except for one copy.
                      SBreathCase{1, true, {1.0, 0.0, 0.0}}, SBreathCase{2, true, {0.0, 1.0, 0.0}},
                      SBreathCase{3, true, {0.0, 2 / 3.0, 1 / 3.0}}));

// ------------------------------------------------------------------ handlers

TEST(AbilityBreath, TheBreathFindsItsVictimAlongThePathAndAnEmptyPathEnds) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 424, 1);
  user.direction = 6;
  SMonster& victim = t.AddMonster(6, 15, 10);
  t.heroine().x = 2;
  t.heroine().y = 2;
  t.Begin(5, 6);
  EXPECT_EQ(t.Run(424, 0, user, &victim), 1);
  // Frame 0 moves the frame number on to 10, so the damage follows on frame 11 and the end on
  // frame 12. One copy breathes fire whatever the seed, so no seed has to be set.
  EXPECT_EQ(t.turnQueue().GetFrame(), 10);  // fire
  EXPECT_EQ(t.turnQueue().Current().B, 6);
  ASSERT_EQ(t.game->effectList1.size(), 1u);
  EXPECT_EQ(t.game->effectList1[0].effectKind, 15);
  EXPECT_EQ(t.Run(424, 11, user, &victim), 1);
  EXPECT_LT(victim.hp, 1000);
  EXPECT_EQ(t.Run(424, 12, user, &victim), 0);

  SAbilityGame u;
  SMonster& lonely = u.AddMonster(5, 9, 20, 424, 1);
  lonely.direction = 6;
  u.Begin(5, kHeroine);
  u.Run(424, 0, lonely, nullptr);
  // The action began with the heroine as its target, but she is not in row 20. The breath replaces
  // the target with what it meets on its path, and -1 stands for nobody, so frame 11 ends at once.
  EXPECT_EQ(u.turnQueue().Current().B, -1);
  EXPECT_EQ(u.Run(424, 11, lonely, nullptr), 0);
}

TEST(AbilityBomb, UnderTheCircleThatHoldsItemsTheBombDropsAtTheUsersFeet) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 419, 2);
  user.direction = 6;
  // With circle 233 over the floor the bomb does not fly to its target: the blast is expected on
  // the user's own cell (9, 10) and not on the heroine's (10, 10).
  t.CoverWithCircle(233);
  EXPECT_EQ(t.RunAll(419, 5, kHeroine), 4);
  ASSERT_FALSE(t.consequences().GetStack().empty());
  const SActionEntry& blast = t.consequences().GetStack().back();
  EXPECT_EQ(blast.kind, 68);
  EXPECT_EQ(blast.X, 9);
  EXPECT_EQ(blast.Y, 10);
  EXPECT_EQ(blast.B, 15);  // 5n + 5
  EXPECT_EQ(blast.A, 5);   // the owner
}

TEST(AbilityBomb, ABombSentBackExplodesOnTheThrowerAndBelongsToTheTarget) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 419, 1);
  // Ability 374 on the target is what sends the bomb back. Both place and owner change: the blast
  // lies on the thrower's cell, and A names slot 6 instead of slot 5.
  SMonster& target = t.AddMonster(6, 12, 10, 374, 1);
  t.heroine().x = 2;
  t.RunAll(419, 5, 6);
  const SActionEntry& blast = t.consequences().GetStack().back();
  EXPECT_EQ(blast.X, user.x);
  EXPECT_EQ(blast.Y, user.y);
  EXPECT_EQ(blast.A, 6);
  (void)target;
}

TEST(AbilityFireWhirl, FourCopiesWithoutATargetBurnTheNineCellsInFrontCentreFirst) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 416, 4);
  user.direction = 6;
  // The circle lying on the centre cell must not keep the fire away from it; the entry for (10,
  // 10) is still expected, on top of the stack.
  t.map().GetCell(10, 10).object = IMapControl::kObjectCircle;
  t.Begin(5, kHeroine);
  EXPECT_EQ(t.Run(416, 0, user, nullptr), 1);
  const auto& stack = t.consequences().GetStack();
  ASSERT_EQ(stack.size(), 9u);
  // The newest entry runs first: the centre.
  EXPECT_EQ(stack.back().X, 10);
  EXPECT_EQ(stack.back().Y, 10);
  for (const SActionEntry& e : stack) {
    EXPECT_EQ(e.kind, 67);
    // The block reaches from 9 to 11 in both directions round the cell ahead, so it takes in the
    // user's own cell at (9, 10).
    EXPECT_LE(std::abs(e.X - 10), 1);
    EXPECT_LE(std::abs(e.Y - 10), 1);
  }
}

TEST(AbilityMystery, ATurnedBackKnockBackPushesTheUserBackwards) {
  // Seeds until the drawn result is the knock-back (2) with one copy.
  for (uint32_t seed = 1; seed < 200; ++seed) {
    SAbilityGame t;
    SMonster& user = t.AddMonster(5, 9, 10, 407, 1);
    user.direction = 6;
    SMonster& target = t.AddMonster(6, 10, 10, 378, 1);
    // The seed is set after the monsters are added, so draws made during the setup cannot shift
    // the spell's own first draw.
    t.game->rand.SetSeed(seed);
    // A second game with the same seed shows what the spell will draw without moving the generator
    // of the game under test. Seeds with another result are skipped; the knock-back has 6 chances
    // in 33, so one turns up long before 200.
    SAbilityGame scratch;
    scratch.game->rand.SetSeed(seed);
    if (abilities::DrawMysteryResult(*scratch.game) != 2) continue;
    t.Begin(5, 6);
    EXPECT_EQ(t.Run(407, 0, user, &target), 1);
    EXPECT_EQ(t.Run(407, 1, user, &target), 1);
    EXPECT_EQ(t.turnQueue().Current().B, 5);  // turned back onto the user
    // From frame 2 on the user is its own target, since frame 1 put slot 5 into B, and so it is
    // passed twice.
    EXPECT_EQ(t.Run(407, 2, user, &user), 1);
    const SActionEntry& push = t.consequences().GetStack().back();
    EXPECT_EQ(push.kind, 20);
    EXPECT_EQ(push.B, 5);
    // Turning back adds half of the eight directions: (6 + 4) modulo 8 is 2.
    EXPECT_EQ(push.Y, 2);  // facing 6 reversed
    EXPECT_EQ(push.X, 10);
    return;
  }
  // Without this the test would pass without having checked anything if no seed gave the
  // knock-back.
  FAIL() << "no seed drew the knock-back";
}

TEST(AbilitySupport, SurroundAttackWithOneCopyStrikesAheadFirstThenItsSides) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 444, 1);
  user.direction = 6;
  t.heroine().x = 10;  // ahead
  t.AddMonster(6, 10, 9);   // right of ahead (up-right)
  t.AddMonster(7, 10, 11);  // left of ahead (down-right)
  t.AddMonster(8, 8, 10);   // behind: not struck
  t.Begin(5, kHeroine);
  EXPECT_EQ(t.Run(444, 0, user, &t.heroine()), 1);
  const auto& stack = t.consequences().GetStack();
  ASSERT_EQ(stack.size(), 3u);
  // B is the slot struck. The newest entry runs first, so the attack on the heroine ahead has to
  // be pushed last, after those on the two sides.
  EXPECT_EQ(stack.back().B, kHeroine);  // runs first
  for (const SActionEntry& e : stack) EXPECT_NE(e.B, 8);
  EXPECT_EQ(t.turnQueue().GetFrame(), 1);
}

TEST(AbilitySupport, ASupportSpellWithoutATargetIsCastOnTheUser) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 431, 1);
  t.Begin(5, -1);
  EXPECT_EQ(t.Run(431, 0, user, nullptr), 1);
  // The action began with -1 for nobody. The spell writes the user's slot into B, so the light and
  // the speed go to the caster and the later frame knows whom it concerns.
  EXPECT_EQ(t.turnQueue().Current().B, 5);
  EXPECT_GT(user.good.speedUpTurns, 0);
  EXPECT_EQ(t.Run(431, 1, user, nullptr), 0);
}

TEST(AbilitySupport, EnergyDrainTakesFromAMonsterWhatTheUserGains) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 414, 1);
  user.hp = 10;
  // The maximum is set far above the 10 HP so that it does not cut the gain short.
  user.maxHp = 1000;
  SMonster& victim = t.AddMonster(6, 10, 10);
  victim.hp = 50;
  t.heroine().x = 2;
  EXPECT_EQ(t.RunAll(414, 5, 6), 2);
  EXPECT_EQ(victim.hp, 46);  // D = 5, the victim loses D - 1
  // The user gains exactly what the victim lost: 50 - 4 = 46 on one side, 10 + 4 = 14 on the
  // other.
  EXPECT_EQ(user.hp, 14);
}

TEST(AbilitySupport, MagicDrainOnAHeroineWithoutMagicLeavesTheUsersAttack) {
  SAbilityGame t;
  // With no magic power there is nothing to drain, and the user's attack may rise only by what it
  // takes, so attackUp stays 0.
  t.game->magicPower = 0;
  SMonster& user = t.AddMonster(5, 9, 10, 442, 1);
  t.RunAll(442, 5, kHeroine);
  EXPECT_EQ(user.good.attackUp, 0);
}

// ------------------------------------------------------------------ the meteor

TEST(AbilityMeteor, WithMagicPowerTwoHundredFiftyItAnimatesToFrame125ThenStrikes) {
  SAbilityGame t;
  t.game->dungeonData.floor.magicUsed = true;
  t.game->dungeonData.floor.magicLimit = 999;
  t.game->magicPower = 250;
  SMonster& near = t.AddMonster(5, 15, 12);
  SMonster& far = t.AddMonster(6, 60, 40);
  t.map().GetCell(60, 40).terrain = 6;
  t.Begin(kHeroine, -1);
  CActionQueue& queue = t.turnQueue();
  // A copy of the whole generator, compared after the animation by index and by state. If the
  // falling stones drew from the game's generator, showing them would change every later random
  // result.
  const CRand before = t.game->rand;
  for (int frame = 0; frame <= 125; ++frame) {
    // The skill is called directly here, so the test sets the frame number by hand before each
    // call. Frames 0 to 125 must return 1 and leave HP alone; the strike comes on frame 126.
    queue.SetFrame(frame);
    ASSERT_EQ(abilities::SkillMeteor(queue, *t.game, t.heroine(), nullptr), 1) << frame;
  }
  EXPECT_EQ(near.hp, 1000);
  EXPECT_FALSE(t.game->effectList2.empty());  // stones fell during the animation
  // Where they fell is a picture: the game's generator has not moved.
  EXPECT_EQ(t.game->rand.GetIndex(), before.GetIndex());
  EXPECT_TRUE(t.game->rand.GetState() == before.GetState());
  queue.SetFrame(126);
  EXPECT_EQ(abilities::SkillMeteor(queue, *t.game, t.heroine(), nullptr), 0);
  SAbilityFields fields;
  t.game->GetAbility(EAbilityKind::kCharacter, 482, fields);
  // The table value is scaled by the magic power in percent, then 20 is added. A value of 10 would
  // give 10 x 250 / 100 + 20 = 45, and the checks below would accept a loss from 31 to 59, the
  // extra 1 leaving room for rounding.
  const int expected = fields.value * 250 / 100 + 20;
  // The damage passes through the randomised direct-damage rule.
  EXPECT_LT(near.hp, 1000);
  EXPECT_GE(1000 - near.hp, expected * 7 / 10);
  EXPECT_LE(1000 - near.hp, expected * 13 / 10 + 1);
  EXPECT_EQ(far.hp, 1000);
  // The strike uses up the whole magic power, not just a part of it.
  EXPECT_EQ(t.game->magicPower, 0);
}

TEST(AbilityMeteor, OnlyTheHeroineCanUseIt) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 15, 12);
  t.Begin(5, -1);
  CActionQueue& queue = t.turnQueue();
  queue.SetFrame(1);
  EXPECT_EQ(abilities::SkillMeteor(queue, *t.game, user, nullptr), 0);
  EXPECT_TRUE(t.Posted("しかし この技は使えない。"));
}

}  // namespace

namespace spell_abilities_test {

using abilitytest::SAbilityGame;
constexpr int kHero = 0xFFFF;


TEST(AbilityDance, OneCopyNeverTakesOffEquipmentOrPicksAPotAndLeavesNoCommandWhenAllAreSkipped) {
  SAbilityGame t;
  t.game->weapon = t.PutInBag(3);
  t.PutInBag(266);
  SMonster& dancer = t.AddMonster(5, 9, 10, 423, 1);
  // A command left from an earlier turn must be wiped even though the dance finds no usable item,
  // or the heroine would carry out the old one. The worn weapon and the pot are both skipped, so
  // kind goes to 0.
  t.game->forcedCommand.kind = 9;  // left over from before
  t.Begin(5, kHero);
  EXPECT_EQ(t.Run(423, 0, dancer, &t.heroine()), 0);
  EXPECT_EQ(t.game->forcedCommand.kind, 0);

  // The arrows are now the one item that is not skipped, so the result is the same whatever the
  // generator draws.
  const uint16_t arrows = t.PutInBag(91);
  t.Begin(5, kHero);
  t.Run(423, 0, dancer, &t.heroine());
  EXPECT_EQ(t.game->forcedCommand.kind, 9);
  EXPECT_EQ(t.game->forcedCommand.b, arrows);
  EXPECT_EQ(t.game->forcedCommand.c, 2);  // thrown
}

TEST(AbilityDance, ASealedHeroineIsMadeToActTowardARandomFront) {
  SAbilityGame t;
  t.heroine().bad.seal = 5;
  SMonster& dancer = t.AddMonster(5, 9, 10, 423, 1);
  t.Begin(5, kHero);
  t.Run(423, 0, dancer, &t.heroine());
  // Under a seal she is given command 8 and not an item command; a is the direction, drawn from
  // the eight possible ones.
  EXPECT_EQ(t.game->forcedCommand.kind, 8);
  EXPECT_GE(t.game->forcedCommand.a, 0);
  EXPECT_LT(t.game->forcedCommand.a, 8);
}

TEST(AbilityDance, AMonsterTargetIsConfused) {
  SAbilityGame t;
  SMonster& dancer = t.AddMonster(5, 9, 10, 423, 1);
  SMonster& target = t.AddMonster(6, 10, 11);
  t.heroine().x = 2;
  t.Begin(5, 6);
  t.Run(423, 0, dancer, &target);
  EXPECT_GT(target.bad.confusion, 0);
  // The forced command belongs to the heroine, so a monster as target must leave it untouched and
  // gets a condition instead.
  EXPECT_EQ(t.game->forcedCommand.kind, 0);
}

TEST(AbilityGrant, FourCopiesGiveOnlyTheLightAndTheMessage) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 450, 4);
  SMonster& target = t.AddMonster(6, 10, 11);
  t.Begin(5, 6);
  EXPECT_EQ(t.Run(450, 0, user, &target), 0);
  EXPECT_EQ(target.abilities[0], 0xFFFF);
  EXPECT_EQ(t.posted().size(), 1u);
  EXPECT_EQ(t.game->effectList1.size(), 1u);

  // A second giver with two copies acts on the same target. That it now receives ability 456 shows
  // that the empty slot above was due to the four copies and not to the target.
  SMonster& giver = t.AddMonster(7, 9, 12, 450, 2);
  t.Begin(7, 6);
  t.Run(450, 0, giver, &target);
  EXPECT_EQ(target.abilities[0], 456);
}

TEST(AbilityDisguise, TwoCopiesDisguiseTheNeighboursOfOtherTypes) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 443, 2);
  SMonster& other = t.AddMonster(6, 10, 11);
  // Monsters are added with the same type here, so one neighbour gets another type and the one in
  // slot 7 keeps the user's; its disguiseType must stay 0xFFFF, the value for no disguise.
  other.monsterType = user.monsterType + 1;
  SMonster& same = t.AddMonster(7, 8, 11);
  t.heroine().x = 2;
  t.Begin(5, 6);
  t.Run(443, 0, user, &other);
  EXPECT_EQ(other.good.disguiseType, user.monsterType);
  EXPECT_EQ(other.good.disguiseTurns, t.game->baseData.monsterConditions.beneficial[13]);
  EXPECT_EQ(same.good.disguiseType, 0xFFFF);
  // While the floor's true sight is on, nobody is disguised.
  SAbilityGame u;
  SMonster& user2 = u.AddMonster(5, 9, 10, 443, 1);
  SMonster& other2 = u.AddMonster(6, 10, 11);
  other2.monsterType = user2.monsterType + 1;
  // timedSkills[9] is the true sight. While it runs the disguise must fail, although user and
  // neighbour stand just as in the first game.
  u.game->floorLists.timedSkills[9] = 1;
  u.Begin(5, 6);
  u.Run(443, 0, user2, &other2);
  EXPECT_EQ(other2.good.disguiseType, 0xFFFF);
}

TEST(AbilitySummon, TheFourthOfAFamilyCallsUpToFourMonstersFourLevelsUp) {
  SAbilityGame t;
  struct SCall {
    int x, y, boost;
    bool asleep;
  };
  std::vector<SCall> calls;
  // The hook replaces the real spawning and just notes the arguments. It reports success each
  // time, so the ability makes its full number of calls.
  abilityfx::SpawnHooks().spawnRandomAt = [&calls](SGameResource&, int x, int y, bool asleep, int boost) {
    calls.push_back({x, y, boost, asleep});
    return true;
  };
  SMonster& user = t.AddMonster(5, 9, 10, 418, 1);
  // Families are four types long, and this picks the last type of the user's own family: type 9,
  // for example, gives 9 / 4 * 4 + 3 = 11.
  user.monsterType = (user.monsterType / 4) * 4 + 3;  // rank 3
  t.Begin(5, kHero);
  EXPECT_EQ(t.Run(418, 0, user, &t.heroine()), 0);
  // The hooks are global and the lambda refers to the local vector, so they are reset before the
  // ASSERT below; a failed ASSERT leaves the test at once, and later tests would call into a dead
  // variable.
  abilityfx::SpawnHooks() = {};
  ASSERT_EQ(calls.size(), 4u);
  for (const SCall& c : calls) {
    EXPECT_EQ(c.x, 9);
    EXPECT_EQ(c.y, 10);
    // A boost raises the level by one less than itself, so 5 gives the four levels.
    EXPECT_EQ(c.boost, 5);
    EXPECT_FALSE(c.asleep);
  }
  EXPECT_EQ(t.sound().effects.back(), 52);
}

}  // namespace

namespace spell_abilities_test {

using abilitytest::SAbilityGame;

TEST(AbilityScent, AHeroineWhoseMaximumCannotDropStillGetsHungrierAndHearsNothingHappened) {
  SAbilityGame t;
  t.heroine().maxFullness = 0;
  t.heroine().fullness = 50.0;
  SMonster& user = t.AddMonster(5, 9, 10, 415, 2);
  const int hp = user.hp;
  EXPECT_EQ(t.RunAll(415, 5, 0xFFFF), 2);
  // Two copies take 20 of the 50 fullness although the maximum is already 0. The user is fed by a
  // loss of maximum fullness alone, so its HP stays as it was.
  EXPECT_DOUBLE_EQ(t.heroine().fullness, 30.0);
  EXPECT_EQ(user.hp, hp);
  EXPECT_EQ(t.posted().back().text, SJ("しかし 何も起こらなかった。"));
}

TEST(AbilityScent, AHeroineLosingMaximumFullnessFeedsTheUser) {
  SAbilityGame t;
  t.heroine().maxFullness = 100;
  t.heroine().fullness = 100.0;
  SMonster& user = t.AddMonster(5, 9, 10, 415, 2);
  user.hp = 100;
  t.RunAll(415, 5, 0xFFFF);
  EXPECT_EQ(t.heroine().maxFullness, 98);
  // The user gains as many HP as her maximum fell: 100 - 98 = 2.
  EXPECT_EQ(user.hp, 102);
  EXPECT_EQ(t.posted().back().sound, 43);
}

}  // namespace

namespace spell_abilities_test {

using abilitytest::SAbilityGame;

// Every ability of these topics, with one to four copies, against the heroine, a monster
// and nobody, finishes within a few frames and leaves the roster in one piece.
TEST(AbilityAll, EveryAbilityFinishesWhateverItsCountAndTarget) {
  const int ids[] = {392, 394, 395, 396, 401, 402, 407, 408, 409, 410, 411, 414, 415, 416, 417, 418, 419,
                     421, 422, 423, 424, 426, 428, 429, 430, 431, 432, 435, 436, 442, 443, 444, 445, 446, 450};
  for (int id : ids)
    for (int n = 1; n <= 4; ++n)
      for (int target : {0xFFFF, 6, -1}) {
        // Each of the 35 x 4 x 3 = 420 combinations gets a new game, so nothing one ability leaves
        // behind can help or hinder the next.
        SAbilityGame t;
        // Arrows, a pot and gold give the thefts and knock-aways something to take, so they get
        // past their early exits.
        t.PutInBag(91);
        t.PutInBag(266);
        t.game->gold = 500;
        SMonster& user = t.AddMonster(5, 9, 10, static_cast<uint16_t>(id), n);
        user.direction = 6;
        t.AddMonster(6, 10, 11);
        t.AddMonster(7, 8, 9);
        const int calls = t.RunAll(id, 5, target, 60);
        // 60 is the limit handed to RunAll, so a count that reaches it means that the ability had
        // not ended by itself.
        EXPECT_LT(calls, 60) << id << " n=" << n << " target=" << target;
        EXPECT_EQ(t.heroine().GetKind(), characters::kKindHeroine);
      }
}

}  // namespace

namespace spell_abilities_test {

using abilitytest::SAbilityGame;

TEST(AbilityHatch, ThreeCopiesHatchExactlyOneMonsterPromotedOneRankAndTheEggGoes) {
  SAbilityGame t;
  SMonster& egg = t.AddMonster(5, 9, 10, 436, 3);
  // A type of another family whose next rank has a record.
  int hatchling = -1;
  // The loop visits the first rank of each family from type 24 up. It stops one short of the
  // table's end because the promotion needs the record of type + 1, and it leaves out the egg's
  // own family.
  for (int type = 24; type + 1 < t.roster().GetMonsterTypeCount(); type += 4)
    if (type / 4 != egg.monsterType / 4 && !t.roster().GetMonsterRecord(type).name.empty() &&
        !t.roster().GetMonsterRecord(type + 1).name.empty()) {
      hatchling = type;
      break;
    }
  ASSERT_GE(hatchling, 0);
  int calls = 0;
  abilityfx::SpawnHooks().spawnFromAppearTable = [&](SGameResource&, int excluded) {
    ++calls;
    EXPECT_EQ(excluded, egg.GetFamilyOf(false));
    // The hatchling is born far away, with 1 HP and asleep, so the position, full HP and waking
    // checked below must be the work of the ability. The 8 returned is the slot it was put in.
    SMonster& born = t.AddMonster(8, 30, 20);
    born.monsterType = hatchling;
    born.hp = 1;
    born.sleepDepth = 3;
    return 8;
  };
  t.Begin(5, 0xFFFF);
  EXPECT_EQ(t.Run(436, 0, egg, nullptr), 1);
  abilityfx::SpawnHooks() = {};
  EXPECT_EQ(calls, 1);
  SMonster& born = t.roster().GetSlot(8);
  EXPECT_EQ(born.monsterType, hatchling + 1);
  EXPECT_EQ(born.sleepDepth, 0);
  EXPECT_EQ(born.hp, born.GetMaxHP(*t.game));
  EXPECT_LE(std::abs(born.x - 9), 1);
  EXPECT_LE(std::abs(born.y - 10), 1);
  // On frame 0 the egg still occupies (9, 10), so the hatchling has to take one of the cells
  // around it; the egg leaves the roster on frame 1.
  EXPECT_FALSE(born.x == 9 && born.y == 10);
  EXPECT_EQ(t.game->effectList2.size(), 6u);  // the shell pieces
  EXPECT_EQ(t.Run(436, 1, egg, nullptr), 0);
  EXPECT_FALSE(t.roster().GetSlot(5).IsPresent());
}

}  // namespace

namespace spell_abilities_test {

using abilitytest::SAbilityGame;

TEST(AbilityBreathEdges, ABreathThatReachesABoxEndsWithoutDamage) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 20, 424, 1);
  user.direction = 6;
  SMonster& box = t.AddMonster(6, 14, 20);
  box.kind = characters::kKindBox;
  t.Begin(5, 0xFFFF);
  t.Run(424, 0, user, nullptr);
  // The box is five cells ahead on the path, yet it is treated like an empty path: no victim is
  // entered, and frame 11 ends without damage.
  EXPECT_EQ(t.turnQueue().Current().B, -1);
  EXPECT_EQ(t.Run(424, 11, user, nullptr), 0);
  EXPECT_EQ(box.hp, 1000);
}

TEST(AbilitySpit, TwoCopiesFillTheHeroinesWaterPotInsteadOfSplashing) {
  SAbilityGame t;
  const uint16_t pot = t.PutInBag(273);
  const int capacity = t.items().Get(pot).value;
  // A capacity of 0 would let the loop below pass without looking at a single slot.
  ASSERT_GT(capacity, 0);
  SMonster& user = t.AddMonster(5, 9, 10, 428, 2);
  t.Begin(5, 0xFFFF);
  EXPECT_EQ(t.Run(428, 0, user, &t.heroine()), 0);
  // The whole pot is filled, not just one slot for each copy, and each slot holds the number of an
  // item of kind 355.
  for (int s = 0; s < capacity; ++s) {
    const uint16_t content = t.items().Get(pot).slots[static_cast<size_t>(s)];
    ASSERT_NE(content, kNoId) << s;
    EXPECT_EQ(t.items().Get(content).kind, 355);
  }
  EXPECT_TRUE(t.Posted("水を入れられてしまった！"));
  ASSERT_EQ(t.game->effectList1.size(), 1u);
  EXPECT_EQ(t.game->effectList1[0].effectKind, 36);
}

}  // namespace
