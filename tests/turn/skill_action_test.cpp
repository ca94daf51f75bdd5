// The special skill action: the first frame's target and refusals, the dispatch by id,
// and the arrows shot inside the action.
#include "turn/skill_action.h"

#include <gtest/gtest.h>

#include "game/ability_control.h"
#include "items/item.h"
#include "items/item_fixture.h"
#include "skill_fixture.h"

namespace skill_action_test {

using skillfixture::CSkillGame;
using skillfixture::S;


// A monster in slot 5 right beside the heroine, facing her and after her.
SMonster& MonsterBeside(CSkillGame& g, uint16_t skill, int copies = 1) {
  // targetId holds a character id, not a slot number. The monster stands at (21, 20) and the
  // heroine at (20, 20), one cell apart, which is within the shield's reach in the tests below.
  SMonster& m = g.AddMonster(5, 21, 20, skill, copies);
  m.targetId = g.heroine().id;
  return m;
}

// kLost means the call returns 0 and leaves no trace. The other two tell which route an id takes,
// but are checked alike, by the message posted.
enum class EOutcome { kLost, kAbility, kSwitch };

TEST(SkillDispatchTest, IdsReachTheirHandlerTheSwitchOrLoseTheAction) {
  struct SCase {
    uint16_t id;
    EOutcome outcome;
    const char* message;  // what the frame-0 call posts (UTF-8) when it acts
  };
  const SCase cases[] = {
      {391, EOutcome::kLost, ""},   {393, EOutcome::kLost, ""},
      {420, EOutcome::kLost, ""},   {425, EOutcome::kLost, ""},
      {451, EOutcome::kLost, ""},   {457, EOutcome::kLost, ""},
      {0xFFFF, EOutcome::kLost, ""},
      {403, EOutcome::kAbility, "は 毒針で刺した！"},
      {441, EOutcome::kAbility, "は 封印の言葉をつぶやいた！"},
      {459, EOutcome::kSwitch, "は 炎の魔法を放った！"},
      {462, EOutcome::kSwitch, "は 雷の魔法を放った！"},
      {470, EOutcome::kSwitch, "を放った！"},
      {520, EOutcome::kSwitch, "を放った！"},
  };
  for (const SCase& c : cases) {
    // A new game for each id, so no message, sound or queued entry carries over.
    CSkillGame g;
    MonsterBeside(g, c.id);
    g.Begin(5);
    const int result = g.Call();
    if (c.outcome == EOutcome::kLost) {
      EXPECT_EQ(result, 0) << c.id;
      EXPECT_TRUE(g.posted().empty()) << c.id;
      EXPECT_TRUE(g.sound().effects.empty()) << c.id;
      EXPECT_TRUE(g.turn().GetStack().empty() && g.consequences().IsIdle()) << c.id;
      EXPECT_EQ(g.heroine().hp, 50) << c.id;
    } else {
      EXPECT_TRUE(g.Posted(c.message)) << c.id;
    }
  }
}

TEST(SkillDispatchTest, TheLearnedSkillsAnnounceThenAct) {
  CSkillGame g;
  g.heroine().chosenSkill = 470;
  g.Begin(kHeroine);
  // The first call just announces, with sound 117; the second ends the skill and leaves a separate
  // attack entry on the cell next to her, x 20 + 1 = 21.
  EXPECT_EQ(g.Call(), 1);
  EXPECT_TRUE(g.Played(117));
  EXPECT_TRUE(g.turn().GetStack().empty());
  EXPECT_EQ(g.Call(), 0);
  ASSERT_EQ(g.turn().GetStack().size(), 1u);
  const SActionEntry& attack = g.turn().GetStack()[0];
  EXPECT_EQ(attack.kind, 1);
  EXPECT_EQ(attack.A, kHeroine);
  EXPECT_EQ(attack.X, 21);
  EXPECT_EQ(attack.Y, 20);
}

TEST(SkillDispatchTest, TheChosenItemOfSkill458IsNamedWithoutAnnouncement) {
  CSkillGame g;
  g.LoadItems(itemtest::BuildDefinitions(itemtest::FixtureItems()));
  const uint16_t item = g.game().items->CreateItem(g.game(), itemtest::kPotionA);
  g.heroine().chosenSkill = 458;
  g.Begin(kHeroine, item);
  // This skill ends in its first call. The item given to Begin supplies the name in the one
  // message.
  EXPECT_EQ(g.Call(), 0);
  ASSERT_EQ(g.posted().size(), 1u);
  EXPECT_NE(g.posted()[0].text.find(g.game().items->GetFullName(g.game(), item)),
            std::string::npos);
  EXPECT_FALSE(g.Played(117));
}

// The arrows the skills shoot: the monsters' kinds 91-94 (by their copies) and kind 98.
std::string ArrowDefinitions() {
  std::vector<itemtest::SFixtureItem> arrows;
  // Copies 1-4 map to kinds 91-94; no kind is defined here for five copies.
  for (uint16_t kind : {91, 92, 93, 94, 98})
    arrows.push_back({kind, item_category::kArrow, "矢" + std::to_string(kind) + "\t0\t10\t0\t1\t10\t矢。\tや"});
  return itemtest::BuildDefinitions(arrows);
}

TEST(SkillArrowTest, Skill464AnnouncesOnFrameZeroAndShootsAKeptArrowOnFrameOne) {
  CSkillGame g;
  g.LoadItems(ArrowDefinitions());
  // The setting is on, yet her arrow must come out without kTemporary below: it applies to
  // monsters' arrows.
  g.game().dungeonData.floor.monsterArrowsUnpickable = true;
  g.heroine().chosenSkill = 464;
  g.Begin(kHeroine);
  EXPECT_EQ(g.Call(), 1);
  EXPECT_TRUE(g.Played(117));
  EXPECT_TRUE(g.turn().GetStack().empty());
  EXPECT_EQ(g.Call(), 0);
  ASSERT_EQ(g.turn().GetStack().size(), 1u);
  const SActionEntry shot = g.turn().GetStack()[0];
  EXPECT_EQ(shot.kind, 33);
  EXPECT_EQ(g.items().GetKind(static_cast<uint16_t>(shot.A)), 98);
  EXPECT_EQ(g.items().GetValue(static_cast<uint16_t>(shot.A)), 1);
  EXPECT_EQ(g.items().GetFlags(static_cast<uint16_t>(shot.A)) & item_flag::kTemporary, 0);
  EXPECT_EQ(shot.B, 6);
  EXPECT_EQ(shot.X, 20);
  EXPECT_EQ(shot.Y, 20);
  EXPECT_EQ(shot.E, kHeroine);
  // A later frame shoots nothing more.
  g.turn().SetFrame(2);
  EXPECT_EQ(g.Call(), 0);
  EXPECT_EQ(g.turn().GetStack().size(), 1u);
}

TEST(SkillArrowTest, MonsterArrowsFollowTheCopiesAndStayOnTheFloorWhenTheSettingSaysSo) {
  for (int n = 1; n <= 5; ++n) {
    CSkillGame g;
    g.LoadItems(ArrowDefinitions());
    g.game().dungeonData.floor.monsterArrowsUnpickable = true;
    // Switched on so that the check after the call can tell whether shooting left it changed.
    g.game().specialRule.rulesEnabled = true;
    SMonster& m = g.AddMonster(5, 25, 20, 398, n);
    m.targetId = g.heroine().id;
    g.Begin(5);
    // A monster's arrow is queued in the first call, without the announcing frame that skill 464
    // has.
    EXPECT_EQ(g.Call(), 0) << n;
    EXPECT_TRUE(g.game().specialRule.rulesEnabled) << n;
    if (n == 5) {
      EXPECT_TRUE(g.turn().GetStack().empty()) << "five copies shoot nothing";
      continue;
    }
    ASSERT_EQ(g.turn().GetStack().size(), 1u) << n;
    const SActionEntry& shot = g.turn().GetStack()[0];
    EXPECT_EQ(shot.kind, 33);
    // Three copies, for example, shoot kind 90 + 3 = 93.
    EXPECT_EQ(g.items().GetKind(static_cast<uint16_t>(shot.A)), 90 + n);
    EXPECT_NE(g.items().GetFlags(static_cast<uint16_t>(shot.A)) & item_flag::kTemporary, 0);
    EXPECT_EQ(shot.E, 5);
    // The monster is at x 25 and she is at x 20, so 2 points toward smaller x; her own shot in the
    // test above has 6.
    EXPECT_EQ(shot.B, 2) << "the monster turned toward the heroine";
  }
}

// The heroine wears a shield with the skill-blocking ability.
void WearBlockingShield(CSkillGame& g) {
  const uint16_t shield = g.AddItem(5, item_category::kShield, 0);
  // Ability 75 goes into the shield's first slot, and storing the shield's index in game.shield
  // equips it.
  g.items().GetItem(shield).slots[0] = 75;
  g.game().shield = shield;
}

TEST(SkillShieldTest, TheShieldStopsSkillsWithinOneCellAndTheSkillStillCounts) {
  CSkillGame g;
  WearBlockingShield(g);
  SMonster& m = MonsterBeside(g, 403);
  g.Begin(5);
  // Refused in the first call: neither effect counter moves, but the use is still counted as an
  // enemy skill.
  EXPECT_EQ(g.Call(), 0);
  ASSERT_EQ(g.posted().size(), 1u);
  EXPECT_EQ(g.posted()[0].text,
            S("しかし　") + g.game().GetCharacterNameText(m) + S("は\n能力を使えなかった。"));
  EXPECT_EQ(g.posted()[0].sound, 54);
  EXPECT_EQ(g.heroine().bad.sleep + g.heroine().bad.slowTurns, 0);
  EXPECT_EQ(g.game().floorPlayData->GetCounter(IPlayData::kEnemySkills), 1u);

  // Two cells away the skill goes ahead.
  CSkillGame far;
  WearBlockingShield(far);
  SMonster& f = far.AddMonster(5, 22, 20, 403, 1);
  f.targetId = far.heroine().id;
  far.Begin(5);
  // 1 means the skill has frames left, where the refusal above gave 0.
  EXPECT_EQ(far.Call(), 1);
  EXPECT_TRUE(far.Posted("は 毒針で刺した！"));
}

TEST(SkillShieldTest, TheShieldAlsoStopsTheHeroinesOwnSkill) {
  CSkillGame g;
  WearBlockingShield(g);
  g.heroine().chosenSkill = 463;
  // She targets herself, so the distance is 0 and her own shield applies.
  g.heroine().targetId = g.heroine().id;
  g.Begin(kHeroine);
  EXPECT_EQ(g.Call(), 0);
  EXPECT_TRUE(g.Posted("能力を使えなかった。"));
  EXPECT_FALSE(g.Played(117));
  EXPECT_EQ(g.game().floorLists.timedSkills[0], 0);
  EXPECT_EQ(g.game().floorPlayData->GetCounter(IPlayData::kEnemySkills), 1u);
  // In another form she is not protected.
  CSkillGame formed;
  WearBlockingShield(formed);
  // The shield is still worn, but these two fields put her in another form and the first call goes
  // on past it.
  formed.heroine().transformMarker = 3;
  formed.heroine().monsterType = 40;
  formed.heroine().chosenSkill = 463;
  formed.Begin(kHeroine);
  EXPECT_EQ(formed.Call(), 1);
}

TEST(SkillTargetTest, TheSkillNeverLandsOnWhoeverTookTheTargetsSlot) {
  for (bool replaced : {false, true}) {
    CSkillGame g;
    SMonster& user = g.AddMonster(5, 21, 20, 406, 1);
    SMonster& victim = g.AddMonster(6, 22, 20);
    user.targetId = victim.id;
    g.Begin(5);
    EXPECT_EQ(g.Call(), 1);
    // The first call stores the target's slot in the entry. The slot can pass to somebody else
    // before the next frame, so the second call has to match the id as well.
    EXPECT_EQ(g.turn().Current().B, 6);
    if (replaced) {
      // The victim left; another monster now holds slot 6.
      SMonster& other = g.AddMonster(6, 22, 20);
      // The new monster must have a fresh id, or the test would prove nothing. user.targetId still
      // holds the old one.
      ASSERT_NE(other.id, user.targetId);
    }
    EXPECT_EQ(g.Call(), 0);
    SMonster& inSlot = g.roster().GetSlot(6);
    EXPECT_EQ(inSlot.bad.sleep != 0, !replaced) << replaced;
    // With the victim replaced, no sleep lands and no opponent is remembered; 0xFFFF marks the
    // empty entry.
    EXPECT_EQ(user.rememberedOpponents[1], replaced ? 0xFFFF : inSlot.id) << replaced;
  }
}

TEST(SkillTargetTest, BoxesEndTheSkillAndFriendsStopTheDash) {
  CSkillGame g;
  SMonster& box = g.AddMonster(6, 21, 20);
  // Kind 7 makes the character a box, and the skill ends before it is announced.
  box.kind = 7;
  g.heroine().chosenSkill = 463;
  g.heroine().targetId = box.id;
  g.Begin(kHeroine);
  EXPECT_EQ(g.Call(), 0);
  EXPECT_FALSE(g.Played(117));

  CSkillGame h;
  MonsterBeside(h, 403);
  h.Begin(5);
  EXPECT_EQ(h.Call(), 1);
  // A skill that goes ahead sets the flag and is counted in its first call.
  EXPECT_EQ(h.game().stopDashFlag, 1);
  EXPECT_EQ(h.game().floorPlayData->GetCounter(IPlayData::kEnemySkills), 1u);
}

TEST(SkillActionTest, TheQueueRunsTheSkillEntryToItsEnd) {
  CSkillGame g;
  MonsterBeside(g, 406);
  PushSkill(g.turn(), 5);
  EXPECT_EQ(g.turn().Update(g.game()), 1);
  EXPECT_EQ(g.turn().Current().kind, IActionQueue::kSkill);
  // A direct Call of this skill gives 0 on its second frame, as in the slot test above, while
  // Update still returns 1 for the frame that finishes the entry.
  EXPECT_EQ(g.turn().Update(g.game()), 1);  // the skill was the last entry to finish
  EXPECT_TRUE(g.turn().IsIdle());
  EXPECT_NE(g.heroine().bad.sleep, 0);
}

}  // namespace
