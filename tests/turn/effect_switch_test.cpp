// The effect switch of the learned skills: the per-floor skill states, the dash, the
// meteor, the time stop and the skills that use the chosen item.
#include "turn/effect_switch.h"

#include <gtest/gtest.h>

#include <set>

#include "game/ability_control.h"
#include "items/item.h"
#include "items/item_fixture.h"
#include "skill_fixture.h"

using skillfixture::CSkillGame;
using skillfixture::S;

namespace effect_switch_test {


// The heroine uses the skill (with the chosen value) until it ends; the calls it took.
int HeroineUses(CSkillGame& g, uint16_t skill, uint16_t chosen = 0xFFFF) {
  // The skill is read from the heroine and not passed to Begin, so it has to be stored before the
  // entry starts. The default 0xFFFF stands for no chosen item, the case in which the item skills
  // refuse.
  g.heroine().chosenSkill = skill;
  g.Begin(kHeroine, chosen);
  return g.Finish();
}

TEST(SkillStateTest, TheChargeDoublesTheDashUntilTwoTurnsHavePassed) {
  CSkillGame g;
  g.heroine().x = 12;
  g.heroine().SetDirection(6);
  // Without definitions there is no skill value to read, so the charge of 2 turns and the dash
  // lengths checked below cannot come from that table.
  g.game().definitions = nullptr;
  HeroineUses(g, 463);
  EXPECT_TRUE(g.Posted("は 気合を溜めた！"));
  EXPECT_EQ(g.game().floorLists.timedSkills[skillstate::kCharge], 2);

  // Five calls fit the charged dash that is stepped by hand further down: four that answer 1 and
  // the last one, which answers 0.
  EXPECT_EQ(HeroineUses(g, 475), 5);
  EXPECT_EQ(g.heroine().x, 22) << "ten cells with the charge";
  EXPECT_TRUE(g.Played(202));

  // Using a skill does not count the turn here, so the test ticks by hand: 2, 1, 0.
  g.game().TickTimedSkills();
  g.game().TickTimedSkills();
  EXPECT_EQ(g.game().floorLists.timedSkills[skillstate::kCharge], 0);
  // She starts from 22 this time, so the plain dash of five ends at 27; a charge that still held
  // would carry her to 32.
  HeroineUses(g, 475);
  EXPECT_EQ(g.heroine().x, 27) << "five cells once the charge is gone";
}

TEST(SkillStateTest, TheDashStopsAtWallsAndRefusesWhenBound) {
  CSkillGame g;
  // A full dash would end at 43. It is cut short after two cells, at the last free cell, and is
  // not refused.
  g.heroine().x = 38;  // two cells before the room's east wall
  g.heroine().SetDirection(6);
  HeroineUses(g, 475);
  EXPECT_EQ(g.heroine().x, 40);

  CSkillGame walled;
  // With the wall directly ahead there is no cell to dash into, and the skill refuses with a
  // message instead of running as a dash of length zero.
  walled.heroine().x = 40;
  walled.heroine().SetDirection(6);
  HeroineUses(walled, 475);
  EXPECT_EQ(walled.heroine().x, 40);
  EXPECT_TRUE(walled.Posted("しかし ここでは使えない。"));

  CSkillGame bound;
  // The fixture places her at x 20 with open ground ahead, so the bind alone holds her back. Its
  // message differs from the one for the wall.
  bound.heroine().bad.shadowBind = 3;
  HeroineUses(bound, 475);
  EXPECT_EQ(bound.heroine().x, 20);
  EXPECT_TRUE(bound.Posted("しかし 移動できない！"));
}

TEST(SkillStateTest, CountersSetFromAValueKeepItsLowEightBits) {
  // Pairs a skill with the index of the timedSkills counter it sets.
  struct SCase {
    uint16_t skill;
    int byte;
  };
  const SCase cases[] = {{483, skillstate::kConcentration}, {484, skillstate::kSuperRegeneration},
                         {486, skillstate::kStrength},      {487, skillstate::kDefence},
                         {491, skillstate::kProtection},    {508, skillstate::kWaterWalk},
                         {512, skillstate::kEarthWalk}};
  // The values are chosen around one byte: 260 is 256 + 4 and leaves 4, 7 fits unchanged, and 256
  // leaves 0, so the skill is used but not in effect.
  for (const SCase& c : cases)
    for (const auto& [value, turns] : {std::pair{260, 4}, {7, 7}, {256, 0}}) {
      // A new game for each pair keeps a counter set by an earlier value from passing the check
      // for a later one.
      CSkillGame g;
      g.definitions.values[c.skill] = static_cast<int16_t>(value);
      HeroineUses(g, c.skill);
      EXPECT_EQ(g.game().floorLists.timedSkills[static_cast<size_t>(c.byte)], turns)
          << c.skill << " " << value;
    }
  // The flags without a value.
  CSkillGame g;
  // These two get no entry in the value table and still end up with a counter of 1.
  HeroineUses(g, 490);
  HeroineUses(g, 505);
  EXPECT_EQ(g.game().floorLists.timedSkills[skillstate::kLevelBoost], 1);
  EXPECT_EQ(g.game().floorLists.timedSkills[skillstate::kTrueSight], 1);
}

TEST(SkillStateTest, TheRulesSeeASkillInEffectWhileItsCounterRuns) {
  CSkillGame g;
  // With a value of 1 the skill is in effect right after its use and a single tick ends it.
  g.definitions.values[487] = 1;
  EXPECT_FALSE(g.game().IsFloorSkillActive(487));
  HeroineUses(g, 487);
  EXPECT_TRUE(g.game().IsFloorSkillActive(487));
  g.game().TickTimedSkills();
  EXPECT_FALSE(g.game().IsFloorSkillActive(487));
  g.definitions.values[512] = 3;
  HeroineUses(g, 512);
  EXPECT_TRUE(g.game().IsFloorSkillActive(512));
  // Earth walk is running at this point; water walk has its own counter and must not be reported
  // along with it.
  EXPECT_FALSE(g.game().IsFloorSkillActive(508));
}

TEST(SkillStateTest, TimeStopRemembersTheFirstInterruptedTrack) {
  CSkillGame g;
  // This is the track playing when time stops; the skill copies it to musicRequest, so it must be
  // set before the use.
  g.services.track = 5;
  HeroineUses(g, 492);
  EXPECT_TRUE(g.Posted("時が止まった！"));
  EXPECT_EQ(g.game().floorLists.timedSkills[skillstate::kStoppedTime], 11);
  EXPECT_EQ(g.game().musicRequest, 5);
  ASSERT_EQ(g.sound().fades.size(), 1u);
  EXPECT_EQ(g.sound().fades[0], 0);
  // The track changes while time is still stopped. Taking 9 now would lose the music that was
  // interrupted first, so musicRequest has to stay at 5.
  g.services.track = 9;
  HeroineUses(g, 492);
  EXPECT_EQ(g.game().musicRequest, 5) << "the second stop keeps the first track";
  // The second use sets the counter to 11 again; it does not add up to 22.
  EXPECT_EQ(g.game().floorLists.timedSkills[skillstate::kStoppedTime], 11);
}

TEST(SkillMeteorTest, MagicPower250AnimatesUntilFrame125ThenStrikesAndSpendsIt) {
  CSkillGame g;
  g.game().dungeonData.floor.magicUsed = true;
  // The damage is compared with an exact number below, so the damage range is set to zero first.
  g.game().dungeonData.floor.damageRangeDenominator = 0;
  g.game().magicPower = 250;
  g.definitions.values[482] = 40;
  SMonster& m = g.AddMonster(6, 30, 25);
  m.hp = 1000;
  m.maxHp = 1000;
  g.heroine().chosenSkill = 482;
  g.Begin(kHeroine);
  // Frames 0 to 125 are 126 calls that answer 1 and leave the monster's HP alone. The next call
  // strikes, empties the magic power and ends the skill at once.
  for (int frame = 0; frame <= 125; ++frame) ASSERT_EQ(g.Call(), 1) << frame;
  EXPECT_EQ(m.hp, 1000);
  EXPECT_EQ(g.Call(), 0);
  // The value scales with the magic power in percent: 40 * 250 / 100 = 100, plus a fixed 20, makes
  // 120 damage.
  EXPECT_EQ(1000 - m.hp, 40 * 250 / 100 + 20);
  EXPECT_EQ(g.game().magicPower, 0);
  EXPECT_TRUE(g.Played(76));
  EXPECT_TRUE(g.Played(22)) << "falling stars strike during the animation";
}

TEST(SkillMeteorTest, OnlyTheHeroineInHerOwnFormCanUseIt) {
  CSkillGame g;
  SMonster& m = g.AddMonster(5, 25, 20, 482, 0);
  // The monster in slot 5 has the skill and chooses it like any other, so the refusal depends on
  // who uses it and not on whether it was learned.
  m.chosenSkill = 482;
  g.Begin(5);
  EXPECT_EQ(g.Finish(), 2);
  EXPECT_TRUE(g.Posted("しかし この技は使えない。"));
}

TEST(SkillItemTest, ShotsVolleysAndDrinksUseOnlyTheRightItems) {
  {
    CSkillGame g;
    g.LoadItems(itemtest::BuildDefinitions(itemtest::FixtureItems()));
    const uint16_t arrow = g.game().items->CreateItem(g.game(), itemtest::kArrow);
    // A single arrow needs no splitting, so the queued entry must name this very item in A.
    g.game().items->SetValue(arrow, 1);
    g.game().bag[0] = arrow;
    HeroineUses(g, 474, arrow);
    // The assertion stops the test before the entry is indexed, since an empty stack has no
    // element 0.
    ASSERT_EQ(g.consequences().GetStack().size(), 1u);
    EXPECT_EQ(g.consequences().GetStack()[0].kind, 33);
    EXPECT_EQ(g.consequences().GetStack()[0].A, arrow);
  }
  {
    CSkillGame g;
    const uint16_t scroll = g.AddItem(117, item_category::kScroll, 1);
    HeroineUses(g, 485, scroll);
    EXPECT_TRUE(g.Posted("これは飲めない。"));
    EXPECT_TRUE(g.consequences().IsIdle());
    HeroineUses(g, 480, scroll);
    EXPECT_TRUE(g.Posted("これは撃てない。"));
    // With no item chosen the messages differ from those for an item of the wrong kind, which the
    // two uses above check. None of the four refusals may leave an entry on the stack.
    HeroineUses(g, 474);
    EXPECT_TRUE(g.Posted("しかし 撃てなかった。"));
    HeroineUses(g, 503);
    EXPECT_TRUE(g.Posted("しかし 使えなかった。"));
    EXPECT_TRUE(g.consequences().IsIdle());
  }
  {
    CSkillGame g;
    const uint16_t potion = g.AddItem(112, item_category::kPotion, 1);
    HeroineUses(g, 485, potion);
    ASSERT_EQ(g.consequences().GetStack().size(), 1u);
    EXPECT_EQ(g.consequences().GetStack()[0].kind, 22);
    EXPECT_EQ(g.consequences().GetStack()[0].A, potion);
  }
}

TEST(SkillEffectTest, TheExplosionSkillQueuesASizeZeroBlastAtTheUser) {
  CSkillGame g;
  HeroineUses(g, 501);
  ASSERT_EQ(g.consequences().GetStack().size(), 1u);
  const SActionEntry& blast = g.consequences().GetStack()[0];
  EXPECT_EQ(blast.kind, 68);
  // The fixture's starting cell is (20, 20), so the blast is centred on her own cell; E carries
  // the size.
  EXPECT_EQ(blast.X, 20);
  EXPECT_EQ(blast.Y, 20);
  EXPECT_EQ(blast.E, 0);
  EXPECT_EQ(blast.B, -1);
  EXPECT_EQ(blast.A, -1);
}

TEST(SkillEffectTest, AMonstersCureStillHealsTheHeroineAndHerAllies) {
  CSkillGame g;
  g.heroine().bad.confusion = 4;
  SMonster& ally = g.AddMonster(0, 19, 20);
  // AddMonster makes a monster; changing the kind to 2 turns the character in slot 0 into an ally.
  ally.kind = 2;
  ally.bad.blindness = 5;
  SMonster& user = g.AddMonster(5, 25, 20, 504, 0);
  user.chosenSkill = 504;
  user.bad.sleep = 0;
  // This one is on the user's own side and still gets nothing: the cure goes by who is cured, not
  // by who used the skill.
  SMonster& other = g.AddMonster(6, 30, 20);
  other.bad.confusion = 2;
  g.Begin(5);
  g.Finish();
  EXPECT_EQ(g.heroine().bad.confusion, 0);
  EXPECT_EQ(ally.bad.blindness, 0);
  EXPECT_EQ(other.bad.confusion, 2) << "monsters keep their conditions";
  ASSERT_FALSE(g.posted().empty());
  EXPECT_EQ(g.posted().back().text, S("体調が良くなった。"));
  EXPECT_EQ(g.posted().back().sound, 56);
}

TEST(SkillEffectTest, TheThunderMagicStrikesOnlyMonstersAroundTheUser) {
  CSkillGame g;
  g.game().dungeonData.floor.damageRangeDenominator = 0;
  g.definitions.values[462] = 100;
  // The ally stands inside the square, one cell off diagonally, so its full HP shows that it was
  // spared and not merely out of reach.
  SMonster& ally = g.AddMonster(0, 21, 21);
  ally.kind = 2;
  // From the user at (20, 20) this is two cells off both ways, a corner of the square. The next
  // monster is three columns off, just beyond it.
  SMonster& near = g.AddMonster(6, 22, 18);
  SMonster& far = g.AddMonster(7, 23, 20);
  g.heroine().attack = 10;
  HeroineUses(g, 462);
  EXPECT_LT(near.hp, 30);
  EXPECT_EQ(far.hp, 30) << "outside the 5x5 square";
  EXPECT_EQ(ally.hp, 30);
  EXPECT_EQ(g.heroine().hp, 50);
}

TEST(SkillEffectTest, TheFlameRayStopsAtTheFirstCharacter) {
  CSkillGame g;
  g.definitions.values[476] = 100;
  SMonster& first = g.AddMonster(6, 23, 20);
  SMonster& second = g.AddMonster(7, 25, 20);
  g.heroine().chosenSkill = 476;
  g.Begin(kHeroine);
  g.Call();
  g.Call();
  // X of the running entry holds the column the ray has reached. After two calls it rests on the
  // first monster at 23 and never gets to the one at 25.
  EXPECT_EQ(g.turn().Current().X, 23);
  g.Finish();
  EXPECT_EQ(second.hp, 30);
  (void)first;

  CSkillGame empty;
  empty.heroine().chosenSkill = 476;
  empty.Begin(kHeroine);
  empty.Call();
  empty.Call();
  // The front cell is 21, so a ray that meets nobody ends at 21 + 5 = 26, and the third call
  // finishes the skill.
  EXPECT_EQ(empty.turn().Current().X, 26) << "five cells past the front cell";
  EXPECT_EQ(empty.Call(), 0);
}

TEST(SkillEffectTest, EnhancementsNeedEquipment) {
  CSkillGame g;
  HeroineUses(g, 488);
  EXPECT_TRUE(g.Posted("しかし 装備しているものがなかった。"));
  CSkillGame h;
  HeroineUses(h, 489);
  EXPECT_TRUE(h.Posted("しかし 装備しているものがなかった。"));
}

TEST(SkillEffectTest, SkillsOnTheFrontCellRefuseWithNobodyThere) {
  for (uint16_t skill : {496, 497, 509}) {
    CSkillGame g;
    HeroineUses(g, skill);
    EXPECT_TRUE(g.Posted("しかし 効果が無かった。")) << skill;
    EXPECT_TRUE(g.consequences().IsIdle()) << skill;
  }
  CSkillGame g;
  // This skill is checked apart from the others because its message spells the last word in kana,
  // and the comparison needs the exact text.
  HeroineUses(g, 500);
  EXPECT_TRUE(g.Posted("しかし 効果がなかった。"));
}

TEST(SkillEffectTest, TheTripAndTheSealActOnTheCharacterInFront) {
  CSkillGame g;
  SMonster& m = g.AddMonster(6, 21, 20);
  HeroineUses(g, 509);
  ASSERT_EQ(g.consequences().GetStack().size(), 1u);
  EXPECT_EQ(g.consequences().GetStack()[0].kind, 18);
  // B names the target by its slot, 6, and not by its id.
  EXPECT_EQ(g.consequences().GetStack()[0].B, 6);
  EXPECT_TRUE(g.Played(258));

  // The harmful conditions get a length of 5 here so that the seal has a duration to show in the
  // monster's condition.
  g.game().baseData.monsterConditions.harmful.fill(5);
  HeroineUses(g, 496);
  EXPECT_NE(m.bad.seal, 0);
  EXPECT_TRUE(g.Posted("を 封印した！"));
}

TEST(SkillEffectTest, DiggingTunnelsThroughTheWallRunAhead) {
  CSkillGame g;
  // Three cells of terrain 2 lie ahead, followed by one of terrain 6. Digging must raise all three
  // above 2 in one use.
  g.Fill(21, 20, 23, 20, 2, 255);
  g.Fill(24, 20, 24, 20, 6, 255);
  HeroineUses(g, 510);
  for (int x = 21; x <= 23; ++x) EXPECT_GT(g.map().GetCell(x, 20).terrain, 2) << x;
  EXPECT_TRUE(g.Played(24));

  // In the bare room the cell ahead is no wall, so there is nothing to dig and the skill refuses.
  CSkillGame open;
  HeroineUses(open, 510);
  EXPECT_TRUE(open.Posted("ここは 掘れない。"));
}

TEST(SkillEffectTest, NoThrowingCircleKeepsTheShotInHand) {
  CSkillGame g;
  // The circle must be in place before the use. The arrow itself is a valid choice, so the refusal
  // comes from the circle alone.
  g.CoverWithCircle(233);
  const uint16_t arrow = g.AddItem(7, item_category::kArrow, 1);
  HeroineUses(g, 474, arrow);
  EXPECT_TRUE(g.Posted("しかし 手から離れなかった。"));
  EXPECT_TRUE(g.consequences().IsIdle());
}

TEST(SkillItemTest, AVolleyShootsOneArrowOfTheStackPerShotAndAtMostFive) {
  // A stack of 3 is used up in three shots; a stack of 12 meets the limit of five and keeps 12 - 5
  // = 7.
  for (const auto& [stack, shots] : {std::pair{3, 3}, {12, 5}}) {
    CSkillGame g;
    g.LoadItems(itemtest::BuildDefinitions(itemtest::FixtureItems()));
    const uint16_t arrows = g.game().items->CreateItem(g.game(), itemtest::kArrow);
    ASSERT_NE(arrows, 0xFFFF);
    g.game().items->SetValue(arrows, stack);
    g.game().bag[0] = arrows;
    HeroineUses(g, 480, arrows);
    const auto& queued = g.consequences().GetStack();
    ASSERT_EQ(queued.size(), static_cast<size_t>(shots)) << stack;
    std::set<int> thrown;
    for (const SActionEntry& shot : queued) {
      EXPECT_EQ(shot.kind, 33);
      // A shot carries a single arrow split off the stack, not the stack's own count.
      EXPECT_EQ(g.game().items->GetValue(static_cast<uint16_t>(shot.A)), 1);
      // The set drops repeated indices, so its size equals the number of shots only if no two
      // entries name the same item.
      thrown.insert(shot.A);
    }
    EXPECT_EQ(thrown.size(), static_cast<size_t>(shots)) << "each shot is its own arrow";
    if (stack > shots) {
      EXPECT_EQ(g.game().items->GetValue(arrows), stack - shots);
    }
    else
      EXPECT_EQ(thrown.count(arrows), 1u) << "the last arrow of the stack flies itself";
  }
}

TEST(SkillStateTest, AChargedDashStrikesEveryMonsterItPassedOnItsThirdFrame) {
  CSkillGame g;
  g.game().dungeonData.floor.damageRangeDenominator = 0;
  g.definitions.values[475] = 100;
  g.heroine().x = 12;
  g.heroine().attack = 20;
  SMonster& a = g.AddMonster(6, 14, 20);
  SMonster& b = g.AddMonster(7, 17, 20);
  g.game().floorLists.timedSkills[skillstate::kCharge] = 1;  // a charged blow never misses
  g.heroine().chosenSkill = 475;
  g.Begin(kHeroine);
  // These three calls move her and collect the slots of the monsters she passes, 6 at x 14 and 7
  // at x 17. Their HP must stay whole until the fourth call, which is frame 3 counted from zero.
  for (int frame = 0; frame <= 2; ++frame) ASSERT_EQ(g.Call(), 1) << frame;
  EXPECT_EQ(g.turn().Current().values, (std::vector<int>{6, 7}));
  EXPECT_EQ(a.hp, 30);
  EXPECT_EQ(g.Call(), 1);
  EXPECT_LT(a.hp, 30);
  EXPECT_LT(b.hp, 30);
  EXPECT_EQ(g.Call(), 0);
  EXPECT_EQ(g.heroine().x, 22);
}

TEST(SkillEffectTest, TheColdMagicHitsWhoeverTheRayReaches) {
  CSkillGame g;
  g.game().dungeonData.floor.damageRangeDenominator = 0;
  g.definitions.values[460] = 100;
  g.heroine().attack = 20;
  // No target is set beforehand; the first call has to find one along the ray and store its slot
  // in B.
  g.heroine().targetId = 0xFFFF;
  SMonster& m = g.AddMonster(6, 23, 20);
  SMonster& behind = g.AddMonster(7, 24, 20);
  g.heroine().chosenSkill = 460;
  g.Begin(kHeroine);
  EXPECT_EQ(g.Call(), 1);
  EXPECT_EQ(g.turn().Current().B, 6);
  EXPECT_EQ(g.Call(), 1);
  EXPECT_LT(m.hp, 30);
  EXPECT_EQ(behind.hp, 30);
  EXPECT_EQ(g.Call(), 0);
  // The opponent is remembered by id, while B of the entry held the slot.
  EXPECT_EQ(g.heroine().rememberedOpponents[1], m.id);

  // Nobody within five cells: the ray ends the skill at once.
  CSkillGame empty;
  empty.heroine().chosenSkill = 460;
  empty.Begin(kHeroine);
  EXPECT_EQ(empty.Call(), 0);
  EXPECT_TRUE(empty.Played(18));
}

TEST(SkillEffectTest, TheShieldIsEnhancedWithItsSparkleTheWeaponOneFrameLater) {
  struct SCase {
    // resultFrame is the index, counted from zero, of the call that answers 0.
    uint16_t skill;
    int resultFrame;
  };
  for (const SCase c : {SCase{488, 2}, SCase{489, 1}}) {
    CSkillGame g;
    g.LoadItems(itemtest::BuildDefinitions(itemtest::FixtureItems()));
    const bool weapon = c.skill == 488;
    const uint16_t item =
        g.game().items->CreateItem(g.game(), weapon ? itemtest::kSword : itemtest::kShield);
    (weapon ? g.game().weapon : g.game().shield) = item;
    g.heroine().chosenSkill = c.skill;
    g.Begin(kHeroine);
    int frame = 0;
    while (g.Call() != 0) ++frame;
    // The loop counts the calls that answered 1, so a shield that ends on its second call gives 1
    // and a weapon that ends on its third gives 2.
    EXPECT_EQ(frame, c.resultFrame) << c.skill;
    EXPECT_TRUE(g.Played(63));
    EXPECT_TRUE(g.Posted("が 一時的に強化された！")) << c.skill;
    const int table = weapon ? CAbilityControl::kWeaponTable : CAbilityControl::kShieldTable;
    // The enhancement is recorded on the item itself, in the table for its kind and under the
    // number of the skill, with a count of 3.
    EXPECT_EQ(g.game().items->CountItemAbility(item, table, c.skill), 3) << c.skill;
  }
}

TEST(SkillEffectTest, SightSkillsRevealTheFloor) {
  CSkillGame g;
  SMonster& m = g.AddMonster(6, 30, 25);
  m.good.disguiseTurns = 5;
  m.good.disguiseType = 44;
  HeroineUses(g, 506);
  EXPECT_EQ(g.map().itemPositionsKnown, 1);
  // Seeing items must not reveal monsters as well; that flag waits for skill 511.
  EXPECT_EQ(g.map().monsterPositionsKnown, 0);
  HeroineUses(g, 511);
  EXPECT_EQ(g.map().monsterPositionsKnown, 1);
  EXPECT_EQ(g.map().anyPositionKnown, 1);
  HeroineUses(g, 505);
  EXPECT_EQ(m.good.disguiseTurns, 0);
  // Ending the disguise clears its type to 0xFFFF, the mark for none, along with the turns.
  EXPECT_EQ(m.good.disguiseType, 0xFFFF);
}

}  // namespace
