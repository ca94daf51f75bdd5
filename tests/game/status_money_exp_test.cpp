// Money, magic power, learned abilities, experience and levels.
#include <gtest/gtest.h>

#include "support/fake_game_services.h"
#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "shell/settings_file.h"

using gamefake::FakeGame;

// Gold, balance and savings share one range, 0 to 999999999, and a change that would pass either
// end stops there: 3 - 5 gives 0, and 999999000 + INT32_MAX gives the top. A gain that gets cut
// still returns 0, as the first check shows.
TEST(GameMoneyTest, CountersSaturateAtTheTopAndAtZero) {
  FakeGame f;
  SGameResource& g = f.game;
  g.gold = 1;
  EXPECT_EQ(g.AddGold(999999999), 0);
  EXPECT_EQ(g.gold, 999999999);
  g.gold = 3;
  g.AddGold(-5);
  EXPECT_EQ(g.gold, 0);
  g.gold = 999999000;
  g.AddGold(INT32_MAX);  // would wrap in 32 bits
  EXPECT_EQ(g.gold, 999999999);
  g.balance = 10;
  g.AddBalance(-11);
  EXPECT_EQ(g.balance, 0);
  g.AddBalance(999999999);
  g.AddBalance(1);
  EXPECT_EQ(g.balance, 999999999);
  g.savings = 5;
  // The lowest 32-bit number has no positive counterpart, so code that negated the amount before
  // comparing would overflow. The result here must be a plain 0.
  g.AddSavings(INT32_MIN);
  EXPECT_EQ(g.savings, 0);
}

// The arguments stand in the order ExpCurve takes them. The expected value is the total experience
// for reaching the level, not the step up from the level before.
struct ExpCurveCase {
  int level, growth, limit;
  int32_t expected;
};

TEST(ExpCurveTest, ValuesOfTheCurve) {
  // With growth 10 and a wide limit the steps are 10, 30 and 60, so level 4 needs 100. Limit 15
  // lowers that to 70, which fits steps of 10, 30 and 30. A growth of zero or less gives a flat 0,
  // and the first step counts in full even with limit 0.
  const ExpCurveCase cases[] = {
      {0, 10, 1000000, 0},  {1, 10, 1000000, 0},   {2, 10, 1000000, 10},
      {3, 10, 1000000, 40}, {4, 10, 1000000, 100}, {4, 10, 15, 70},
      {5, 0, 1000, 0},      {5, -3, 1000, 0},      {2, 7, 0, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpCurve(c.level, c.growth, c.limit), c.expected)
        << c.level << "," << c.growth << "," << c.limit;
}

// Large growths over 1200 levels would wrap an unguarded 32-bit sum, and a wrapped total shows up
// as a drop between neighbours. Equal neighbours are allowed, since a saturated curve stays flat
// at its top value.
TEST(ExpCurveTest, StaysMonotonicAndSaturatesForHugeTableValues) {
  const int growths[] = {1, 10, 5000, 1000000, INT32_MAX};
  const int limits[] = {0, 100, 100000, INT32_MAX};
  for (int g : growths) {
    for (int limit : limits) {
      int32_t previous = 0;
      for (int level = 1; level <= 1200; ++level) {
        int32_t need = ExpCurve(level, g, limit);
        ASSERT_GE(need, previous) << g << " " << limit << " level " << level;
        previous = need;
      }
    }
  }
  EXPECT_EQ(ExpCurve(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
}

// Growth 10 puts the totals for levels 2 to 7 at 10, 40, 100, 200, 350 and 560, and most numbers
// in these tests follow from them. The step limit of 1000000 lies far above those steps, so it
// does not bend the curve here.
class GameExpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.game.baseData.experienceType = 10;
    f.game.baseData.maxExperienceToNextLevel = 1000000;
    f.game.baseData.levelUpBonus = 0;
    // Equal bounds take the chance out of the hit points: a level gained by the heroine is worth
    // exactly 5.
    f.game.baseData.hpGrowth.low = 5;
    f.game.baseData.hpGrowth.high = 5;
    f.player().InitSpecialForm(0, f.game);
    f.player().maxLevel = 99;
    // Cleared last, so that a test counts none of the messages posted during the setup.
    f.messages().ClearShown();
  }
  // Tells messages apart by sound number instead of text. In these tests 14 goes with a rise in
  // level, 15 with a fall and 66 with a monster's rise in rank.
  int PostedWithSound(int sound) {
    int n = 0;
    for (const auto& m : f.posted())
      if (m.sound == sound) ++n;
    return n;
  }
  FakeGame f;
};

TEST_F(GameExpTest, GainingExactlyTheNextLevelsNeedGivesOneLevelAndOneMessage) {
  SGameResource& g = f.game;
  // The first argument is a change, not a target: level 1 + 4 gives level 5. The -1 sets no cap of
  // its own, and the experience is moved along to need(5) = 200.
  g.ChangePlayerLevel(4, -1, false);
  ASSERT_EQ(f.player().level, 5);
  ASSERT_EQ(f.player().exp, static_cast<uint32_t>(ExpCurve(5, 10, 1000000)));
  f.messages().ClearShown();
  // Emptied so that the size check below counts what AddPlayerExp adds and nothing from the level
  // change before it.
  g.effectList2.clear();
  f.player().x = 7;
  f.player().y = 9;
  // The gap is 350 - 200 = 150, which lands exactly on the threshold; reaching the need is enough,
  // it need not be passed.
  const int need6 = ExpCurve(6, 10, 1000000) - ExpCurve(5, 10, 1000000);
  const int hpBefore = f.player().storedMaxHp;
  g.AddPlayerExp(need6, true);
  EXPECT_EQ(f.player().level, 6);
  EXPECT_EQ(PostedWithSound(14), 1);
  EXPECT_EQ(f.player().storedMaxHp, hpBefore + 5);
  // The sparkle of the level-up starts on her cell, in the second effect list.
  ASSERT_EQ(g.effectList2.size(), 1u);
  EXPECT_EQ(g.effectList2[0].effectKind, 41);
  EXPECT_EQ(g.effectList2[0].frameCount, 32);
  EXPECT_EQ(g.effectList2[0].effectValue, 1);
  EXPECT_EQ(g.effectList2[0].x, 7);
  EXPECT_EQ(g.effectList2[0].y, 9);
  EXPECT_TRUE(g.effectList1.empty());
}

TEST_F(GameExpTest, AtLevelFiveAGainOfTheWholeNeedOfLevelSixGivesOneLevelAndOneMessage) {
  // need(5) = 200, need(6) = 350, need(7) = 560: 200 + 350 stays below level 7.
  SGameResource& g = f.game;
  g.ChangePlayerLevel(4, -1, false);
  ASSERT_EQ(f.player().exp, 200u);
  f.messages().ClearShown();
  g.AddPlayerExp(ExpCurve(6, 10, 1000000), true);
  EXPECT_EQ(f.player().exp, 550u);
  EXPECT_EQ(f.player().level, 6);
  EXPECT_EQ(PostedWithSound(14), 1);
  // The level-up line is the whole output, so the gain itself posts no message of its own here.
  EXPECT_EQ(f.posted().size(), 1u);
}

TEST_F(GameExpTest, AHugeGainIsResolvedInOneStepWithOneMessage) {
  SGameResource& g = f.game;
  g.ChangePlayerLevel(4, -1, false);
  f.messages().ClearShown();
  // need(20) is 13300, which makes 13500 with the 200 she has, still below need(21) = 15400.
  // Fifteen levels are gained, yet one message stands for them all.
  g.AddPlayerExp(ExpCurve(20, 10, 1000000), true);
  EXPECT_EQ(f.player().level, 20);
  EXPECT_EQ(PostedWithSound(14), 1);
}

TEST_F(GameExpTest, LosingExperienceLowersTheLevelAndStopsAtZero) {
  SGameResource& g = f.game;
  g.ChangePlayerLevel(4, -1, false);
  f.messages().ClearShown();
  // At 200 she stands exactly on level 5, so a single point less, 199, already drops her to level
  // 4.
  g.AddPlayerExp(-1, true);
  EXPECT_EQ(f.player().level, 4);
  EXPECT_EQ(PostedWithSound(15), 1);
  // The loss is far larger than what she has. The total is unsigned, so it has to stop at zero
  // rather than wrap to a huge value that would mean a high level.
  g.AddPlayerExp(-1000000, false);
  EXPECT_EQ(f.player().exp, 0u);
  EXPECT_EQ(f.player().level, 1);
}

TEST_F(GameExpTest, ExperienceIsCappedAndLevelsKeepTheCap) {
  SGameResource& g = f.game;
  f.player().maxLevel = 12;
  // Two caps work separately: the total stops at kExpMax, and the level stops at the character's
  // own maximum of 12, however much experience is left over.
  g.AddPlayerExp(INT32_MAX, false);
  EXPECT_EQ(f.player().exp, SGameResource::kExpMax);
  EXPECT_EQ(f.player().level, 12);
}

TEST_F(GameExpTest, NoLevelChangeInsideTheCircleOrWhenDefeated) {
  SGameResource& g = f.game;
  // Outside the circle 1000 points would mean level 8, since need(8) is 840 and need(9) is 1200.
  // Inside it the points are stored and the level stays, and a direct level change reports its
  // refusal with a nonzero result.
  f.CoverWithCircle(221);
  g.AddPlayerExp(1000, true);
  EXPECT_EQ(f.player().exp, 1000u);  // the experience still counts
  EXPECT_EQ(f.player().level, 1);
  EXPECT_NE(g.ChangePlayerLevel(3), 0);
  f.circles().ClearFloor();
  // The circle is gone now, so zero hit points alone must hold the level back, although the stored
  // experience would be enough for several levels.
  f.player().hp = 0;
  g.AddPlayerExp(1, true);
  EXPECT_EQ(f.player().level, 1);
}

TEST_F(GameExpTest, LevelUpBonusIsOfferedForTheLevelsGained) {
  f.game.baseData.levelUpBonus = 3;
  // need(4) = 100 lifts her from level 1 by three levels at once, and a single offer covers the
  // whole rise.
  f.game.AddPlayerExp(ExpCurve(4, 10, 1000000), false);
  EXPECT_EQ(f.LevelUpBonuses(), (std::vector<int>{3}));
}

TEST_F(GameExpTest, AllyMessageIsSuppressedWhenTheHeroineGainedToo) {
  SGameResource& g = f.game;
  // The setting has to be off, or the gain messages counted below would be suppressed for another
  // reason than the one tested.
  GetGameConfig().noExpGainMessage = false;
  auto& ally = f.roster().slots[0];
  ally.InitSpecialForm(40, f.game);
  ally.kind = 2;
  ally.pending = 5;
  // Her 7 points stay below need(2) = 10, so no level-up of hers mixes into the messages.
  // GrantPendingExp moves the pending amounts into the experience and empties them.
  f.player().pending = 7;
  g.GrantPendingExp();
  int gainMessages = 0;
  for (const auto& m : f.posted())
    if (m.text.find(SJ("の経験値を得た。")) != std::string::npos) ++gainMessages;
  EXPECT_EQ(gainMessages, 1);
  EXPECT_EQ(f.player().exp, 7u);
  EXPECT_EQ(ally.exp, 5u);
  EXPECT_EQ(ally.pending, 0);

  f.messages().ClearShown();
  // This time the heroine has nothing pending, so the ally's gain is announced.
  ally.pending = 3;
  g.GrantPendingExp();
  ASSERT_EQ(f.posted().size(), 1u);
  EXPECT_NE(f.posted()[0].text.find(SJ("の経験値を得た。")), std::string::npos);
}

TEST_F(GameExpTest, PendingExperienceOfATransformedHeroineIsDropped) {
  // While she is transformed the pending amount is cleared without being credited, so it cannot be
  // paid out later when she changes back.
  f.player().form = 50;
  f.player().pending = 9;
  f.game.GrantPendingExp();
  EXPECT_EQ(f.player().exp, 0u);
  EXPECT_EQ(f.player().pending, 0);
}

TEST_F(GameExpTest, MonstersRankUpFromFriendlyFireElseLevelUp) {
  SGameResource& g = f.game;
  auto& monster = f.roster().slots[5];
  monster.kind = 3;
  monster.type = 40;  // rank 0 of family 10
  monster.hp = 10;
  monster.storedMaxHp = 10;
  monster.pending = 1;
  // The count has to reach past slot 5 for the monster to be among the characters handled.
  f.roster().usedCount = 6;
  g.baseData.monstersRankUpByFriendlyFire = true;
  g.GrantPendingExp();
  EXPECT_EQ(monster.type, 41);
  EXPECT_EQ(PostedWithSound(66), 1);

  monster.type = 43;  // top rank: it levels up instead
  monster.level = 2;
  monster.pending = 1;
  // Types 40 to 43 are the four ranks of one family, so 43 has no higher rank to go to. The level
  // rises by the configured step instead, 2 + 3 = 5, and the pending mark is cleared in this case
  // too.
  g.baseData.monsterLevelUp = 3;
  g.GrantPendingExp();
  EXPECT_EQ(monster.level, 5);
  EXPECT_EQ(monster.pending, 0);
}

TEST(GameMagicTest, SpecialRuleRateAndLimits) {
  FakeGame f;
  SGameResource& g = f.game;
  f.floorTable().magicUsed = true;
  f.floorTable().magicLimit = 100;
  g.specialRule.rulesEnabled = true;
  g.specialRule.magicGainRate = 50;
  // Half of 3 is 1.5, and the gain is rounded up to 2. With the rules switched off the next gain
  // counts in full and stops at the floor's limit of 100.
  g.AddMagicPower(3, false);
  EXPECT_EQ(g.magicPower, 2);
  g.specialRule.rulesEnabled = false;
  g.AddMagicPower(500, false);
  EXPECT_EQ(g.magicPower, 100);
  // Spending takes a negative amount, while the play counter records it as a positive 30.
  g.SpendMagicPower(-30);
  EXPECT_EQ(g.magicPower, 70);
  EXPECT_EQ(g.floorPlayData->GetCounter(IPlayData::kMpUsed), 30u);
  g.SpendMagicPower(10);  // a positive amount is no spending
  EXPECT_EQ(g.magicPower, 70);
  EXPECT_EQ(g.GetMagicPower(), 70);
  f.floorTable().magicUsed = false;
  EXPECT_EQ(g.GetMagicPower(), 0);
}

TEST(GameMagicTest, GainMessageWithSoundOnlyWhenShownAndChanged) {
  FakeGame f;
  SGameResource& g = f.game;
  GetGameConfig().noMagicGainMessage = false;
  f.floorTable().magicUsed = true;
  f.floorTable().magicLimit = 10;
  f.messages().ClearShown();
  g.AddMagicPower(4, true);
  ASSERT_EQ(f.posted().size(), 1u);
  EXPECT_NE(f.posted()[0].text.find(SJ("の魔力を得た。")), std::string::npos);
  EXPECT_EQ(f.sound().effects, (std::vector<int>{100}));
  g.magicPower = 10;
  g.AddMagicPower(4, true);  // already full: nothing changes, nothing is said
  EXPECT_EQ(f.posted().size(), 1u);
  g.AddMagicPower(-3, true);
  EXPECT_EQ(f.sound().effects.back(), 101);
  EXPECT_NE(f.posted().back().text.find(SJ("の魔力を失った。")), std::string::npos);
  // In the dungeon of this name a gain is ignored: the power stays at the 7 left by 10 - 3.
  g.dungeonName = SJ("倉庫");
  g.AddMagicPower(3, true);
  EXPECT_EQ(g.magicPower, 7);
}

// The learned abilities form a packed list in which 0xFFFF marks an empty place. That is why
// 0xFFFF itself is refused, and why forgetting an entry closes the gap.
TEST(GameAbilityTest, ToggleLearnedAbilityAddsRemovesAndRefusesWhenFull) {
  FakeGame f;
  SGameResource& g = f.game;
  EXPECT_FALSE(g.ToggleLearnedAbility(0xFFFF));
  EXPECT_TRUE(g.ToggleLearnedAbility(40));
  EXPECT_TRUE(g.ToggleLearnedAbility(41));
  EXPECT_TRUE(g.ToggleLearnedAbility(40));  // forgets: 41 moves up
  EXPECT_EQ(g.learnedAbilities[0], 41);
  EXPECT_EQ(g.learnedAbilities[1], 0xFFFF);
  // These nine and the remaining 41 make ten and fill the list. An eleventh is refused without a
  // message and without pushing out an older entry.
  for (uint16_t k = 50; k < 59; ++k) g.ToggleLearnedAbility(k);
  size_t before = f.posted().size();
  EXPECT_FALSE(g.ToggleLearnedAbility(70));
  EXPECT_EQ(f.posted().size(), before);
  EXPECT_EQ(std::count(g.learnedAbilities.begin(), g.learnedAbilities.end(), 70), 0);
}

TEST(GameSkillTest, CatchUpSkillsLearnsOneClassZeroSkillPerMissingOne) {
  FakeGame f;
  SGameResource& g = f.game;
  for (uint16_t id = 464; id <= 470; ++id) f.abilities().classes[id] = 0;
  // A skill of another class lies next to the range, so the upper bound checked below would catch
  // a pick that ignored the class.
  f.abilities().classes[471] = 1;
  g.rand.SetSeed(5);
  f.player().InitSpecialForm(4, f.game);  // family 1
  f.player().level = 7;           // wants two class-0 skills
  // Skill 463 is held from the start and does not count towards the two wanted, so the list grows
  // from one to three.
  g.skills = {463};
  g.CatchUpSkills(f.player());
  ASSERT_EQ(g.skills.size(), 3u);
  for (size_t i = 1; i < g.skills.size(); ++i) {
    EXPECT_GE(g.skills[i], 464);
    EXPECT_LE(g.skills[i], 470);
    // The bit set starts at id 463, so skill 464 is bit 1. List and bits have to agree on what has
    // been learned.
    EXPECT_TRUE(TestBit(g.learnedBits, g.skills[i] - 463));
  }
  EXPECT_NE(g.skills[1], g.skills[2]);
  g.CatchUpSkills(f.player());  // nothing missing any more
  EXPECT_EQ(g.skills.size(), 3u);
}

// Allies of the companion family catch up on skills at a level-up as the heroine does.
TEST_F(GameExpTest, ACompanionAllyCatchesUpOnSkillsAtALevelUp) {
  SGameResource& g = f.game;
  for (uint16_t id = 464; id <= 470; ++id) f.abilities().classes[id] = 0;
  g.rand.SetSeed(5);
  g.baseData.allyExperienceType = 20;
  auto& ally = f.roster().slots[0];
  ally.InitSpecialForm(4, f.game);  // family 1
  ally.kind = 2;
  int before = 0;
  // An ally keeps skills in its own ability slots, and its form may already fill some, so the
  // occupied ones are counted before and after.
  for (int s = 0; s < 10; ++s) before += ally.GetAbility(s) != 0xFFFF ? 1 : 0;
  g.AddCharacterExp(ally, 80, false, false);  // level 3: one class-0 skill wanted
  ASSERT_EQ(ally.level, 3);
  int learned = 0;
  for (int s = 0; s < 10; ++s) {
    const uint16_t id = ally.GetAbility(s);
    if (id >= 464 && id <= 470) ++learned;
  }
  EXPECT_EQ(learned, 1);
  int after = 0;
  for (int s = 0; s < 10; ++s) after += ally.GetAbility(s) != 0xFFFF ? 1 : 0;
  // Exactly one more occupied slot means that the new skill took a free place and replaced
  // nothing.
  EXPECT_EQ(after, before + 1);
}

TEST_F(GameExpTest, LevelForExperienceMatchesTheCurveEverywhere) {
  const int growths[] = {1, 3, 10, 250};
  const int limits[] = {20, 1000, 1000000};
  for (int growth : growths) {
    for (int limit : limits) {
      f.game.baseData.experienceType = growth;
      f.game.baseData.maxExperienceToNextLevel = limit;
      // Above the highest level tested, so that the character's own cap cannot hide a wrong
      // result.
      f.player().maxLevel = 999;
      for (int level = 1; level <= 320; level += 7) {
        const uint32_t need = static_cast<uint32_t>(ExpCurve(level, growth, limit));
        const uint32_t next = static_cast<uint32_t>(ExpCurve(level + 1, growth, limit));
        if (next == need) continue;  // saturated: several levels share one value
        // Both ends of a level are probed: with growth 10 and a wide limit, 200 and 349 must both
        // give level 5, while 350 would be level 6.
        EXPECT_EQ(f.game.GetLevelForExp(need, f.player()), level) << growth << "/" << limit;
        EXPECT_EQ(f.game.GetLevelForExp(next - 1, f.player()), level) << growth << "/" << limit;
      }
    }
  }
  f.player().maxLevel = 30;
  EXPECT_EQ(f.game.GetLevelForExp(SGameResource::kExpMax, f.player()), 30);
}

TEST_F(GameExpTest, MonsterLevelsFallAndAtLevelOneTheRankFalls) {
  SGameResource& g = f.game;
  auto& monster = f.roster().slots[6];
  monster.kind = 3;
  monster.type = 42;
  monster.level = 4;
  EXPECT_EQ(g.ChangeMonsterLevel(6, -2), 1);
  EXPECT_EQ(monster.level, 2);
  EXPECT_EQ(PostedWithSound(15), 1);
  // A level cannot go below 1, so the loss is taken from the rank instead: type 42 becomes 41. The
  // result is 1 when something changed and 0 for a change of nothing or inside the circle.
  monster.level = 1;
  EXPECT_EQ(g.ChangeMonsterLevel(6, -1), 1);
  EXPECT_EQ(monster.type, 41);
  EXPECT_EQ(g.ChangeMonsterLevel(6, 0), 0);
  f.CoverWithCircle(221);
  EXPECT_EQ(g.ChangeMonsterLevel(6, 3), 0);
  EXPECT_EQ(monster.level, 1);
}

TEST_F(GameExpTest, OnlyFamilyThreeLearnsMonsterAbilities) {
  SGameResource& g = f.game;
  EXPECT_FALSE(g.LearnMonsterAbility(f.player(), 40));  // family 0
  // Four forms make a family, so form 12 is the first of family 3. Even there the empty mark
  // 0xFFFF is refused.
  f.player().InitSpecialForm(12, f.game);
  EXPECT_FALSE(g.LearnMonsterAbility(f.player(), 0xFFFF));
  g.effectList2.clear();
  f.player().x = 3;
  f.player().y = 4;
  EXPECT_TRUE(g.LearnMonsterAbility(f.player(), 40));
  EXPECT_EQ(g.learnedAbilities[0], 40);
  ASSERT_EQ(g.effectList2.size(), 1u);
  EXPECT_EQ(g.effectList2[0].effectKind, 50);
  EXPECT_EQ(g.effectList2[0].x, 3);
  EXPECT_EQ(g.effectList2[0].y, 4);
}

TEST_F(GameExpTest, LoweringTheLevelLeavesTheExperienceJustBelowTheNextLevel) {
  SGameResource& g = f.game;
  g.ChangePlayerLevel(4, -1, false);
  ASSERT_EQ(f.player().exp, 200u);  // need(5)
  f.messages().ClearShown();
  // Lowering puts the total one point under the next threshold instead of on the new level's own:
  // level 3 gets 99, not 40. A single point then brings the lost level back.
  g.ChangePlayerLevel(-2, -1, true);
  EXPECT_EQ(f.player().level, 3);
  EXPECT_EQ(f.player().exp, 99u);  // need(4) - 1
  EXPECT_EQ(PostedWithSound(15), 1);
  g.ChangePlayerLevel(-10, -1, false);  // never below level 1
  EXPECT_EQ(f.player().level, 1);
  EXPECT_EQ(f.player().exp, 9u);  // need(2) - 1
  g.ChangePlayerLevel(20, 7, false);  // an explicit cap
  EXPECT_EQ(f.player().level, 7);
  EXPECT_EQ(f.player().exp, static_cast<uint32_t>(ExpCurve(7, 10, 1000000)));
}

TEST_F(GameExpTest, AnAllyGrowsByItsClassFactorWithoutABonusAndQuietGainsIgnoreTheCircle) {
  SGameResource& g = f.game;
  g.baseData.allyExperienceType = 20;  // companions: need(2) 20, need(3) 80, need(4) 200
  g.baseData.levelUpBonus = 3;
  auto& ally = f.roster().slots[0];
  ally.InitSpecialForm(4, f.game);
  ally.kind = 2;
  // The factor is applied to the levels gained together: 2.5 x 2 = 5. Cutting it per level would
  // give 2 + 2 = 4.
  ally.hpGrowthFactor = 2.5;
  const int hpBefore = ally.storedMaxHp;
  g.effectList2.clear();
  g.AddCharacterExp(ally, 80, true, false);
  EXPECT_EQ(ally.level, 3);
  EXPECT_EQ(ally.storedMaxHp, hpBefore + 5);  // trunc(2.5 x 2)
  EXPECT_TRUE(f.LevelUpBonuses().empty());
  EXPECT_EQ(PostedWithSound(14), 1);
  EXPECT_EQ(g.effectList2.size(), 1u);

  f.CoverWithCircle(221);
  g.AddCharacterExp(ally, 120, false, false);  // inside the circle: only the experience
  EXPECT_EQ(ally.exp, 200u);
  EXPECT_EQ(ally.level, 3);
  // A gain of zero still works out the level from the stored total, so the 200 points kept inside
  // the circle now give level 4.
  g.AddCharacterExp(ally, 0, false, true);  // quiet: the circle is not asked
  EXPECT_EQ(ally.level, 4);
  EXPECT_EQ(g.effectList2.size(), 1u);  // and no sparkle
}
