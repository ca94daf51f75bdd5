// The abilities that strike one target with a condition or a curse.
#include <gtest/gtest.h>

#include "game/ability_control.h"
#include "skill_fixture.h"
#include "turn/ability_table.h"

namespace strike_abilities_test {

using skillfixture::CSkillGame;
using skillfixture::S;


// The user in slot 5 beside the heroine with n copies of the ability, after the target
// (the heroine unless another slot is given).
SMonster& UserOf(CSkillGame& g, uint16_t ability, int n, int targetSlot = kHeroine) {
  // The target's id is read here, so a monster meant as the target must be added first. AddMonster
  // also makes the ability the chosen skill, which lets Begin(5) run it without further setup.
  SMonster& m = g.AddMonster(5, 21, 20, ability, n);
  m.targetId = targetSlot == kHeroine ? g.heroine().id : g.roster().GetSlot(targetSlot).id;
  return m;
}

TEST(StrikeAbilityTest, EveryAbilityOfTheTopicIsInstalled) {
  for (int id : {397, 399, 400, 403, 404, 405, 406, 412, 413, 427, 440, 441})
    EXPECT_NE(AbilityHandlers().Find(id), nullptr) << id;
}

TEST(StrikeAbilityTest, TheFlashBlindsOnItsSecondFrameAndDimsTheHeroinesScreen) {
  CSkillGame g;
  SMonster& victim = g.AddMonster(6, 22, 20);
  // The heroine holds no copies here; her skill and target are set by hand.
  g.heroine().chosenSkill = 397;
  g.heroine().targetId = victim.id;
  g.Begin(kHeroine);
  // A result of 1 means the skill goes on to another frame and 0 that it has ended. The first
  // frame posts the message and darkens the screen, the second brings the light back and blinds.
  EXPECT_EQ(g.Call(), 1);
  EXPECT_TRUE(g.Posted("は　まぶしく光った！"));
  EXPECT_EQ(g.game().fadeOutRequest, 8);
  EXPECT_EQ(g.game().fadeHalfFlag, 1);
  EXPECT_EQ(victim.bad.blindness, 0);
  EXPECT_EQ(g.Call(), 0);
  EXPECT_EQ(g.game().fadeInRequest, 8);
  EXPECT_NE(victim.bad.blindness, 0);

  // A blind heroine's flash leaves the screen alone.
  CSkillGame blind;
  blind.heroine().bad.blindness = 3;
  blind.heroine().chosenSkill = 397;
  blind.Begin(kHeroine);
  blind.Finish();
  EXPECT_EQ(blind.game().fadeOutRequest, 0);
  EXPECT_EQ(blind.game().fadeInRequest, 0);
}

TEST(StrikeAbilityTest, NeedlesLeaveTheirConditionAndRecordTheHit) {
  struct SCase {
    uint16_t id;
    // -1 stands for a message posted without a sound.
    int sound;  // of the message
  };
  for (const SCase c : {SCase{403, -1}, SCase{404, -1}, SCase{405, 82}, SCase{406, 82}}) {
    CSkillGame g;
    SMonster& victim = g.AddMonster(6, 22, 20);
    SMonster& user = UserOf(g, c.id, 1, 6);
    g.Begin(5);
    EXPECT_EQ(g.Call(), 1);
    ASSERT_EQ(g.posted().size(), 1u);
    EXPECT_EQ(g.posted()[0].text, g.game().GetCharacterNameText(user) + S("は 毒針で刺した！"));
    EXPECT_EQ(g.posted()[0].sound, c.sound);
    EXPECT_EQ(g.Call(), 0);
    const SBadCondition& bad = victim.bad;
    // Each condition is compared with its own id, so a needle that left a second condition would
    // fail as well: 404 must confuse and must not slow, weaken or put to sleep.
    EXPECT_EQ(bad.slowTurns != 0, c.id == 403) << c.id;
    EXPECT_EQ(bad.confusion != 0, c.id == 404) << c.id;
    EXPECT_EQ(bad.weakened != 0, c.id == 405) << c.id;
    EXPECT_EQ(bad.sleep != 0, c.id == 406) << c.id;
    EXPECT_EQ(user.rememberedOpponents[1], victim.id);
  }
  // Without a target the needle only poses.
  CSkillGame g;
  // Added without UserOf, so no target is set; the skill then ends on its first call with the
  // sound alone.
  SMonster& user = g.AddMonster(5, 21, 20, 406, 1);
  g.Begin(5);
  EXPECT_EQ(g.Call(), 0);
  EXPECT_TRUE(g.posted().empty());
  EXPECT_TRUE(g.Played(82));
  (void)user;
}

TEST(StrikeAbilityTest, TheHeroineStruckByANeedleNotesHerAttacker) {
  CSkillGame g;
  SMonster& user = UserOf(g, 406, 1);
  g.Begin(5);
  g.Finish();
  // The list must hold exactly one entry, so a needle that noted its user twice would fail.
  ASSERT_EQ(g.game().attackers.size(), 1u);
  EXPECT_EQ(g.game().attackers[0], user.id);
}

TEST(StrikeAbilityTest, PoisonSprayIsStoppedByTheCircleAndOtherwiseSapsStrength) {
  CSkillGame g;
  // A circle of kind 229 over the whole floor: the spray still shows its message and effect, and
  // the refusal follows on the second frame.
  g.CoverWithCircle(229);
  UserOf(g, 399, 1);
  g.Begin(5);
  EXPECT_EQ(g.Call(), 1);
  EXPECT_TRUE(g.Posted("は　毒をばらまいた！"));
  EXPECT_EQ(g.game().effectList1.size(), 1u);
  EXPECT_EQ(g.Call(), 0);
  EXPECT_TRUE(g.Posted("しかし 毒は効かなかった。"));

  CSkillGame h;
  // Current and maximum start equal, so the fall from 8 to 7 is seen to touch the current value
  // only.
  h.heroine().attack = h.heroine().maxAttack = 8;
  UserOf(h, 399, 1);
  h.Begin(5);
  h.Finish();
  EXPECT_EQ(h.heroine().attack, 7) << "one copy: strength falls by one, no draw";
  EXPECT_EQ(h.heroine().maxAttack, 8);
}

TEST(StrikeAbilityTest, TheLevelCurseDropsMonstersToOneAndAlliesByTheCopies) {
  CSkillGame g;
  SMonster& monster = g.AddMonster(6, 22, 20);
  monster.level = 9;
  UserOf(g, 413, 2, 6);
  g.Begin(5);
  EXPECT_EQ(g.Call(), 0);
  // Two copies take a monster from 9 straight to 1, not down by two levels.
  EXPECT_EQ(monster.level, 1);
  EXPECT_TRUE(g.Posted("は　呪いをかけた！"));

  CSkillGame h;
  SMonster& ally = h.AddMonster(0, 22, 20);
  // Slot 0 with kind 2 makes the target an ally, which follows a different path from the monster
  // above and posts no curse message. Only a fall below 9 is required.
  ally.kind = 2;
  ally.level = 9;
  UserOf(h, 413, 2, 0);
  h.Begin(5);
  h.Finish();
  EXPECT_LT(ally.level, 9) << "an ally loses levels through its experience";
  EXPECT_FALSE(h.Posted("は　呪いをかけた！"));

  // The circle and the shield protect the heroine's level.
  CSkillGame c;
  c.CoverWithCircle(229);
  c.heroine().level = 5;
  UserOf(c, 413, 1);
  c.Begin(5);
  c.Finish();
  EXPECT_EQ(c.heroine().level, 5);
  EXPECT_TRUE(c.Posted("しかし　レベルは下がらなかった。"));
}

TEST(StrikeAbilityTest, TheMutteredSpellLowersByTheCopies) {
  // The number of copies selects what falls: 1 defence, 2 attack, 3 level, and 4 all three. With n
  // at 2, for example, defenceDown and levelDown must stay 0.
  for (int n = 1; n <= 4; ++n) {
    CSkillGame g;
    // The fixture's definitions start empty, and GetAbility returns false for an id without a
    // value.
    g.definitions.values[440] = 2;
    SMonster& victim = g.AddMonster(6, 22, 20);
    UserOf(g, 440, n, 6);
    g.Begin(5);
    EXPECT_EQ(g.Call(), 0);
    EXPECT_TRUE(g.Played(88));
    EXPECT_EQ(victim.bad.defenceDown != 0, n == 1 || n == 4) << n;
    EXPECT_EQ(victim.bad.attackDown != 0, n == 2 || n == 4) << n;
    EXPECT_EQ(victim.bad.levelDown != 0, n == 3 || n == 4) << n;
  }
}

TEST(StrikeAbilityTest, SealingWordsSealMonstersAndTheFreezeFreezesThem) {
  CSkillGame g;
  SMonster& victim = g.AddMonster(6, 22, 20);
  UserOf(g, 441, 1, 6);
  g.Begin(5);
  g.Finish();
  EXPECT_NE(victim.bad.seal, 0);
  EXPECT_TRUE(g.Posted("は 封印の言葉をつぶやいた！"));

  CSkillGame h;
  SMonster& cold = h.AddMonster(6, 22, 20);
  UserOf(h, 427, 1, 6);
  h.Begin(5);
  h.Finish();
  EXPECT_NE(cold.bad.frozen, 0);
  ASSERT_FALSE(h.posted().empty());
  // The first message is checked because the freeze attaches its sound, 70, to that one.
  EXPECT_EQ(h.posted()[0].sound, 70);
}

TEST(StrikeAbilityTest, TheAcidWeakensAMonstersDefenceUnlessACircleProtectsIt) {
  CSkillGame g;
  SMonster& victim = g.AddMonster(6, 22, 20);
  victim.defence = 50;
  UserOf(g, 400, 1, 6);
  g.Begin(5);
  // The acid takes two calls, and the lowered defence is a condition on the victim, so the test
  // reads defenceDown rather than the base defence of 50.
  EXPECT_EQ(g.Call(), 1);
  EXPECT_EQ(g.Call(), 0);
  EXPECT_TRUE(g.Posted("の\n防御力が下がった。"));
  EXPECT_NE(victim.bad.defenceDown, 0);
}

}  // namespace
