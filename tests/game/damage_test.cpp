/*
 * Runs the battle game's damage, defeat and healing rules against fake services. Each test builds
 * an SBattleGame, places fighters in numbered slots, makes one or more calls such as ApplyDamage,
 * RecoverHp or DefeatCharacter, and then reads the outcome from fighter fields, the posted
 * messages and the logs kept by the fakes. Slot numbers name target and attacker; the heroine is
 * kHeroine or 0xFFFF, and -1 means nobody. In ApplyDamage the last three flags let abilities
 * react, mark a trap hit and drop the names from the message. Experience first lands in a pending
 * field, so tests look there before the turn hands it out.
 */
#include <gtest/gtest.h>

#include "support/battle_fakes.h"
#include "game/ability_control.h"
#include "platform/sjis.h"

namespace {

using battlefake::SBattleGame;
using battlefake::SFighter;

// Converts a UTF-8 literal to the Shift-JIS of the game's messages, so that expected and posted
// text compare byte for byte.
std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }


// Sets the once-per-floor flag directly, at the index the game itself computes for the skill, so a
// test gets the active effect without going through the skill's use.
void ActivateFloorSkill(SBattleGame& t, uint16_t skill) {
  t.game.floorSkillFlags[static_cast<size_t>(CAbilityControl::GetOncePerFloorFlagIndex(skill))] = 1;
}

TEST(SGameResourceDamageTest, ObjectLosesExactlyOneHp) {
  SBattleGame t;
  SFighter& object = t.AddMonster(7, 80, 3);
  object.kind = 8;
  // The 500 points are far more than the 3 HP, which shows that the amount is ignored for kind 8:
  // 3 becomes 2.
  t.game.ApplyDamage(7, 500, kHeroine, 3, true, false, false);
  EXPECT_EQ(object.hp, 2);
  EXPECT_TRUE(t.posted().empty()) << "objects take no damage message";
  SFighter& box = t.AddMonster(8, 84, 3);
  box.kind = 7;
  // The same hit on kind 7 takes nothing at all.
  t.game.ApplyDamage(8, 500, kHeroine, 3, true, false, false);
  EXPECT_EQ(box.hp, 3) << "boxes are untouched";
}

TEST(SGameResourceDamageTest, GuardSkillHalvesDamageRoundingUp) {
  SBattleGame t;
  SFighter& monster = t.AddMonster(5, 40, 20);
  // The unguarded hit comes first as a reference: 50 − 7 = 43.
  t.game.ApplyDamage(kHeroine, 7, 5, 4, false, false, false);
  EXPECT_EQ(t.player().hp, 43);
  ActivateFloorSkill(t, 487);
  // With the skill active, 7 / 2 = 3.5 is rounded up to 4, so 43 becomes 39. Rounding down would
  // leave 40.
  t.game.ApplyDamage(kHeroine, 7, 5, 4, false, false, false);
  EXPECT_EQ(t.player().hp, 39) << "7 becomes 4";
  ASSERT_FALSE(t.posted().empty());
  // The message carries the reduced amount, 4, and names the attacker by its type.
  EXPECT_EQ(t.posted().back().text,
            "#4M40#" + Cp("から ") + "\n" + t.game.GetNumberText(4) + Cp("のダメージを受けた。"));
  EXPECT_EQ(t.game.deathCause, 4);
  EXPECT_EQ(t.game.killerType, monster.type);
  // The counter keeps the 7 of the first hit, because the later 4 is smaller.
  EXPECT_EQ(t.services.counters[IBattleServices::ECounter::kHighestDamageTaken], 7u);
}

TEST(SGameResourceDamageTest, NoDamageMessageAndPrefixForms) {
  SBattleGame t;
  t.AddMonster(5, 40, 20);
  // A hit of 0 still posts a message, with its own wording and both names in front.
  t.game.ApplyDamage(5, 0, kHeroine, 3, false, false, false);
  ASSERT_EQ(t.posted().size(), 1u);
  EXPECT_EQ(t.posted()[0].text,
            "#1M0#" + Cp("は ") + "#4M40#" + Cp("に ") + "\n" + Cp("ダメージを与えられなかった。"));
  EXPECT_EQ(t.posted()[0].sound, 10);
  t.game.ApplyDamage(5, 3, -1, 3, false, false, true);
  EXPECT_EQ(t.posted().back().text, t.game.GetNumberText(3) + Cp("のダメージを受けた。"))
      << "the no-prefix flag drops the names";
  // 20 − 3 = 17: the earlier hit of 0 took nothing.
  EXPECT_EQ(t.slot(5).hp, 17);
  // The highest-dealt counter belongs to the heroine's hits, so the 3 points with attacker -1
  // leave it at 0.
  EXPECT_EQ(t.services.counters[IBattleServices::ECounter::kHighestDamageDealt], 0u);
}

TEST(SGameResourceDamageTest, MonsterKillingAMonsterGainsOnePoint) {
  SBattleGame t;
  SFighter& killer = t.AddMonster(5, 40, 20);
  SFighter& victim = t.AddMonster(6, 44, 4);
  // A large experience value makes it plain that the killer's single point does not come from the
  // victim's worth.
  victim.experienceValue = 500;
  // With names in the roster the message shows them; the other tests leave them out and see M
  // followed by the type number.
  t.roster().names[40] = Cp("オーク");
  t.roster().names[44] = Cp("スライム");
  t.game.ApplyDamage(6, 10, 5, 4, true, false, false);
  EXPECT_LT(victim.hp, 1);
  ASSERT_FALSE(t.posted().empty());
  EXPECT_EQ(t.posted().back().text,
            "#4" + Cp("オーク") + "#" + Cp("は\n") + "#4" + Cp("スライム") + "#" + Cp("を倒した。"));
  EXPECT_EQ(killer.pending, 1) << "a monster killer only gains one point, pending for the turn";
  EXPECT_EQ(killer.exp, 0u);
  EXPECT_EQ(t.player().pending, 0);
  EXPECT_EQ(t.player().exp, 0u);
  ASSERT_EQ(t.services.defeats.size(), 1u);
  // The record starts with the killer's slot, then the victim's.
  EXPECT_EQ(t.services.defeats[0], (std::array<int, 3>{5, 6, 1}));
  EXPECT_TRUE(t.services.defeatedTypes.empty()) << "not counted as the heroine's defeat";
}

TEST(SGameResourceDamageTest, SelfDefeatHasNoKillerPrefix) {
  SBattleGame t;
  SFighter& m = t.AddMonster(5, 40, 1);
  // HP is set to 0 by hand because DefeatCharacter acts on a fighter that has already run out; the
  // one in slot 6 with 3 HP is refused with 0 further down.
  m.hp = 0;
  // Killer and victim are the same slot, which selects the self-defeat wording instead of a
  // killer's name.
  EXPECT_EQ(t.game.DefeatCharacter(5, 5, false, false), 1);
  EXPECT_EQ(t.posted().back().text, "#4M40#" + Cp("は自滅した。"));
  SFighter& alive = t.AddMonster(6, 44, 3);
  EXPECT_EQ(t.game.DefeatCharacter(6, kHeroine, false, false), 0);
  EXPECT_EQ(alive.hp, 3);
  EXPECT_EQ(t.game.DefeatCharacter(kHeroine, 5, false, false), 0) << "the heroine is never removed here";
}

TEST(SGameResourceDamageTest, HeroineKillGivesExperienceSavingsAndMagic) {
  SBattleGame t;
  t.game.baseData.experienceByLevelDifference = true;
  t.player().level = 5;
  SFighter& m = t.AddMonster(5, 42, 3);
  m.level = 5;  // total level 1 + 5 − 1 = 5, the heroine's
  m.experienceValue = 30;
  m.rank = 2;
  // Taken before the kill, so the check at the end measures the gain of 25 and does not depend on
  // the starting savings.
  const int savings = t.game.savings;
  t.game.ApplyDamage(5, 50, kHeroine, 3, true, false, false);
  // The defeat message is not the last one, since the magic power message follows it, so the whole
  // queue is searched.
  bool announced = false;
  // A monster above level 1 is named with its level.
  for (const auto& m : t.posted()) announced |= m.text == "#4M42Lv" + Cp("５") + "#" + Cp("を倒した。");
  EXPECT_TRUE(announced);
  EXPECT_EQ(t.posted().back().text, t.game.GetNumberText(4) + Cp("の魔力を得た。"))
      << "rank 2 gives 4 magic power";
  EXPECT_EQ(t.player().pending, 30) << "equal levels give the experience value";
  EXPECT_EQ(t.player().exp, 0u) << "given out with the turn's pending experience";
  // Moves the pending 30 into the real experience and empties the pending field, as the end of a
  // turn would.
  t.game.GrantPendingExp();
  EXPECT_EQ(t.player().exp, 30u);
  EXPECT_EQ(t.player().pending, 0);
  EXPECT_EQ(t.services.counters[IBattleServices::ECounter::kTotalExperience], 30u);
  EXPECT_EQ(t.services.counters[IBattleServices::ECounter::kMonstersDefeated], 1u);
  EXPECT_EQ(t.services.counters[IBattleServices::ECounter::kSecondDefeatCount], 1u);
  EXPECT_EQ(t.services.defeatedTypes, std::vector<uint16_t>{42});
  EXPECT_EQ(t.game.savings, savings + 25);
}

TEST(SGameResourceDamageTest, ReactionsShortenConfusionAndEndHallucination) {
  SBattleGame t;
  SFighter& m = t.AddMonster(5, 40, 50);
  m.bad.confusion = 4;
  m.bad.hallucination = 6;
  t.game.ApplyDamage(5, 5, kHeroine, 3, true, false, false);
  // One hit lowers confusion by a single turn, 4 to 3, while hallucination falls from 6 to 1 at
  // once.
  EXPECT_EQ(m.bad.confusion, 3);
  EXPECT_EQ(m.bad.hallucination, 1);
  EXPECT_EQ(m.motions, std::vector<int>{12});
}

TEST(SGameResourceDamageTest, ShieldCutNeverBelowOne) {
  SBattleGame t;
  const uint16_t shield = t.AddItem(60, 2);
  t.game.shield = shield;
  // The key's first number matches the second argument given to AddItem, 2 for the shield; the
  // sword further down uses 1 in the same way.
  t.items().itemInfo[shield].abilities[{2, 455}] = 3;
  t.SetValue(EAbilityKind::kShield, 455, 5);
  t.AddMonster(5, 40, 20);
  t.game.ApplyDamage(kHeroine, 8, 5, 4, true, false, false);
  // A cut of 5 would leave 3 damage and 47 HP. Three times 5 is 15, more than the whole hit of 8,
  // and the lower bound still lets 1 through: 50 − 1 = 49.
  EXPECT_EQ(t.player().hp, 49);
}

TEST(SGameResourceDamageTest, HealingThatHurts) {
  SBattleGame t;
  SFighter& m = t.AddMonster(5, 40, 100);
  m.hp = 60;
  // Ability 386 turns recovery into damage of the same size, so 60 HP and a healing of 30 end at
  // 30.
  m.abilityCopies[386] = 1;
  t.game.RecoverHp(5, 30, kHeroine, false);
  EXPECT_EQ(m.hp, 30) << "the direct damage of 30";
  SFighter& n = t.AddMonster(6, 44, 100);
  n.hp = 90;
  // 90 + 30 is capped at the maximum of 100, and the message reports the 10 points really gained,
  // not the 30 asked for.
  t.game.RecoverHp(6, 30, -1, false);
  EXPECT_EQ(n.hp, 100);
  EXPECT_EQ(t.posted().back().text,
            "#4M44#" + Cp("のＨＰが\n") + t.game.GetNumberText(10) + Cp("回復した。"));
  t.player().hp = 10;
  // With the last argument true the call also records a death cause, even though the heroine is
  // healed from 10 to 15 and does not die.
  t.game.RecoverHp(kHeroine, 5, kHeroine, true);
  EXPECT_EQ(t.player().hp, 15);
  EXPECT_EQ(t.game.deathCause, 14);
}

TEST(SGameResourceDamageTest, DeathCauseRecords) {
  SBattleGame t;
  SFighter& ally = t.AddMonster(1, 8, 10);
  ally.kind = 2;
  ally.level = 7;
  // Cause 4 is rewritten according to who is behind it: an ally, kind 2, turns it into 5 with the
  // ally's level as detail, and the heroine herself turns it into 3.
  t.game.SetDeathCause(4, 1);
  EXPECT_EQ(t.game.deathCause, 5);
  EXPECT_EQ(t.game.deathDetail, 7);
  t.game.SetDeathCause(4, kHeroine);
  EXPECT_EQ(t.game.deathCause, 3);
  // Cause 15 needs no one behind it and is stored as given, whereas cause 4 with -1 leaves the
  // earlier record in place.
  t.game.SetDeathCause(15, -1);
  EXPECT_EQ(t.game.deathCause, 15);
  t.game.SetDeathCause(4, -1);
  EXPECT_EQ(t.game.deathCause, 15) << "nobody stores nothing";
}

TEST(SGameResourceDamageTest, FailedThiefKillMarksSurvival) {
  SBattleGame t;
  SFighter& thief = t.AddMonster(5, 20, 10);  // family 5
  (void)thief;
  // The heroine must have no HP left for her defeat by the thief to be examined.
  t.player().hp = 0;
  t.game.baseData.thiefSurvivesFailedTheft = true;
  t.game.DefeatCharacter(kHeroine, 5, true, false);
  EXPECT_EQ(t.game.failedTheftSurvival, 1);
  t.game.baseData.thiefSurvivesFailedTheft = false;
  // The second call sees the setting off and writes 0 over the earlier 1, so the mark follows the
  // latest defeat and does not stick.
  t.game.DefeatCharacter(kHeroine, 5, true, false);
  EXPECT_EQ(t.game.failedTheftSurvival, 0);
}

}  // namespace

namespace {

using battlefake::SBattleGame;
using battlefake::SFighter;
using ECondition = IBattleServices::ECondition;

TEST(SGameResourceDamageEffectsTest, ShieldAndWeaponAbilitiesActOnTheOtherSide) {
  SBattleGame t;
  SFighter& m = t.AddMonster(5, 40, 100);
  const uint16_t shield = t.AddItem(60, 2);
  const uint16_t sword = t.AddItem(10, 1);
  t.game.shield = shield;
  t.game.weapon = sword;
  t.items().itemInfo[shield].abilities[{2, 123}] = 1;
  // A value of 100 makes the chance certain, so the outcome does not depend on a random roll.
  t.SetValue(EAbilityKind::kShield, 123, 100);
  t.game.ApplyDamage(0xFFFF, 5, 5, 4, true, false, false);
  EXPECT_EQ(t.services.inflicted, (std::vector<std::pair<int, int>>{{static_cast<int>(ECondition::kSleep), 5}}))
      << "a sure sleep shield puts the attacker to sleep";

  // Emptied so that the next comparison sees only what the sword causes.
  t.services.inflicted.clear();
  t.items().itemInfo[sword].abilities[{1, 253}] = 2;
  t.SetValue(EAbilityKind::kWeapon, 253, 100);
  t.items().itemInfo[sword].abilities[{1, 15}] = 1;
  t.SetValue(EAbilityKind::kWeapon, 15, 20);
  t.game.ApplyDamage(5, 5, 0xFFFF, 3, true, false, false);
  EXPECT_EQ(t.services.inflicted, (std::vector<std::pair<int, int>>{{static_cast<int>(ECondition::kSeal), 5}}));
  // The defence loss is written to the fighter itself and does not pass through the log of
  // inflicted conditions, which is why that log holds the seal alone.
  EXPECT_EQ(m.bad.defenceDown, 20);

  t.services.inflicted.clear();
  t.game.ApplyDamage(5, 5, 0xFFFF, 3, false, false, false);
  EXPECT_TRUE(t.services.inflicted.empty()) << "without effects nothing reacts";
}

TEST(SGameResourceDamageEffectsTest, WarpSplitAndCharms) {
  SBattleGame t;
  SFighter& m = t.AddMonster(5, 40, 100);
  m.abilityCopies[454] = 1;
  t.SetValue(EAbilityKind::kCharacter, 454, 100);
  t.game.ApplyDamage(5, 5, 0xFFFF, 3, true, false, false);
  EXPECT_EQ(t.services.warps, std::vector<int>{5});
  EXPECT_EQ(t.posted().back().text, "#4M40#" + Cp("はワープした！"));
  // The seal switches off the target's own ability, so the count of warps stays at one after an
  // otherwise identical hit.
  m.bad.seal = 1;
  t.game.ApplyDamage(5, 5, 0xFFFF, 3, true, false, false);
  EXPECT_EQ(t.services.warps.size(), 1u) << "a sealed target stays";

  t.AddCharm(283, 1);
  t.game.ApplyDamage(0xFFFF, 2, 5, 4, true, false, false);
  // This charm works on its holder: the sleep lands on 0xFFFF, not on the attacker in slot 5.
  EXPECT_EQ(t.services.inflicted.back(), std::make_pair(static_cast<int>(ECondition::kSleep), 0xFFFF));
}

TEST(SGameResourceDamageEffectsTest, AKillingBlowSkipsTheTargetsWarpButTheAttackerStillFeeds) {
  SBattleGame t;
  SFighter& attacker = t.AddMonster(5, 40, 100);
  attacker.hp = 40;
  attacker.abilityCopies[457] = 1;
  t.SetValue(EAbilityKind::kCharacter, 457, 7);
  SFighter& target = t.AddMonster(6, 44, 5);
  target.abilityCopies[454] = 1;
  t.SetValue(EAbilityKind::kCharacter, 454, 100);
  t.game.ApplyDamage(6, 50, 5, 4, true, false, false);
  EXPECT_LT(target.hp, 1);
  EXPECT_EQ(t.services.defeats.size(), 1u);
  EXPECT_TRUE(t.services.warps.empty()) << "the defeated target does not warp";
  // The attacker's ability still runs after the kill: 40 + 7 = 47.
  EXPECT_EQ(attacker.hp, 47) << "the attacker regains HP through its ability";
}

TEST(SGameResourceDamageEffectsTest, DrainingMonsterLowersMaximumHp) {
  SBattleGame t;
  SFighter& m = t.AddMonster(5, 40, 100);
  m.abilityCopies[451] = 2;
  t.player().storedMaxHp = 50;
  t.game.ApplyDamage(0xFFFF, 3, 5, 4, true, false, false);
  // The stored maximum itself falls, from 50 to 35, and the message about it comes after the
  // damage message.
  EXPECT_EQ(t.player().storedMaxHp, 35);
  EXPECT_EQ(t.posted().back().text, "#1M0#" + Cp("の 体力が下がった。"));
}

TEST(SGameResourceDamageEffectsTest, CaptureIntoALinkedSoulInTheBag) {
  SBattleGame t;
  SFighter& m = t.AddMonster(5, 40, 5);
  m.heldItem = 77;
  const uint16_t soul = t.AddItem(200, 13);
  // The empty soul is made for type 40, the type of the monster, and the monster links back to the
  // same item; the soul also has to be found in the bag.
  t.items().emptySouls[soul] = 40;
  m.soulLink = soul;
  t.game.bag[0] = soul;
  t.game.ApplyDamage(5, 50, 0xFFFF, 3, true, false, false);
  EXPECT_EQ(t.items().captures, (std::vector<std::pair<uint16_t, int>>{{soul, 5}}));
  EXPECT_EQ(t.posted().back().text, "#4M40#" + Cp("を捕まえた！"));
  EXPECT_EQ(t.roster().removed, std::vector<int>{5});
  ASSERT_EQ(t.services.drops.size(), 1u);
  // The held item falls to the floor, since the captured monster leaves the roster without going
  // through a defeat.
  EXPECT_EQ(t.services.drops[0][0], 77);
  EXPECT_TRUE(t.services.defeats.empty()) << "a captured monster is not defeated";
  EXPECT_EQ(t.player().exp, 0u);
}

TEST(SGameResourceDamageEffectsTest, FailedCaptureByFormGivesTheHeldItemBack) {
  SBattleGame t;
  t.player().form = 13;  // family 3
  t.game.baseData.soulCaptureFormula = "1,1";
  SFighter& m = t.AddMonster(5, 40, 5);
  m.heldItem = 77;
  m.experienceValue = 10;
  // No ally comes out of the pot, so the attempt fails after the monster was already passed to it;
  // the kill then continues as an ordinary defeat.
  t.services.allyFromPot = -1;
  t.game.ApplyDamage(5, 50, 0xFFFF, 3, true, false, false);
  EXPECT_EQ(t.services.potCaptures, std::vector<int>{5});
  EXPECT_EQ(m.heldItem, 77) << "kept, so the monster's drops include it";
  EXPECT_EQ(m.experienceValue, 10u);
  EXPECT_EQ(t.services.defeats.size(), 1u) << "the defeat goes on";
  EXPECT_EQ(t.items().GetUsedItems().size(), 0u) << "the pot is deleted";

  // A fresh game keeps the logs of the failed attempt out of the successful one.
  SBattleGame u;
  u.player().form = 13;
  u.game.baseData.soulCaptureFormula = "1,1";
  SFighter& n = u.AddMonster(5, 40, 5);
  n.heldItem = 78;
  SFighter& ally = u.slot(2);
  ally.kind = 2;
  ally.type = 40;
  // The pot now yields the ally in slot 2, which takes the monster's place on the map while the
  // monster is removed without a defeat.
  u.services.allyFromPot = 2;
  u.game.ApplyDamage(5, 50, 0xFFFF, 3, true, false, false);
  EXPECT_EQ(u.services.soulCaptures, std::vector<int>{2});
  EXPECT_EQ(ally.x, n.x);
  EXPECT_EQ(u.roster().removed, std::vector<int>{5});
  EXPECT_TRUE(u.services.defeats.empty());
}

}  // namespace

namespace {

TEST(SGameResourceDamageEffectsTest, TrapKillCountsAsTheHeroinesButAlliesGetNothing) {
  SBattleGame t;
  t.game.dungeonData.floor.enemiesTriggerTraps = true;
  t.game.dungeonData.floor.trapKillExperienceChange.SetOnlyMultiply(2.0);
  t.game.baseData.experienceByLevelDifference = false;
  SFighter& ally = t.slot(0);
  ally.kind = 2;
  ally.type = 8;
  ally.hp = 10;
  SFighter& m = t.AddMonster(5, 40, 5);
  m.experienceValue = 12;
  // Nobody is given as attacker but the trap flag is set, so the heroine is credited. The list
  // doubles the 12 to 24.
  t.game.ApplyDamage(5, 50, -1, 10, false, true, false);
  EXPECT_EQ(t.services.defeats.size(), 1u);
  EXPECT_EQ(t.services.defeats[0][0], 0xFFFF) << "the trap's owner is the heroine";
  EXPECT_EQ(t.player().pending, 24) << "through the trap-kill list";
  EXPECT_EQ(ally.pending, 0) << "a trap kill gives the allies nothing";

  SBattleGame u;
  u.game.baseData.experienceByLevelDifference = false;
  SFighter& ally2 = u.slot(0);
  ally2.kind = 2;
  ally2.type = 8;
  ally2.hp = 10;
  SFighter& n = u.AddMonster(5, 40, 5);
  n.experienceValue = 12;
  // The counterpart without a trap: no list applies, so the heroine gets the plain 12 and the ally
  // takes part.
  u.game.ApplyDamage(5, 50, 0xFFFF, 3, true, false, false);
  EXPECT_EQ(u.player().pending, 12);
  EXPECT_EQ(ally2.pending, 12) << "her own kill is shared with the one ally";
}

}  // namespace
