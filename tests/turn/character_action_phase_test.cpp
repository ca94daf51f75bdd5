/*
 * Checks how a monster and the heroine decide on an attack, mostly by pushing an attack onto the
 * action queue and running a single Update, and once by playing whole headless turns. The heroine
 * stands at (10, 10) on the fixture's floor. A decision shows up as entries left waiting on the
 * queue, where kind 2 is a hit, or as a changed hp or attack counter.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "turn/attack_actions.h"
#include "turn/combat_fixture.h"
#include "turn/headless_turns.h"

namespace character_action_phase_test {

using combatfixture::CombatFixture;

// Stands for the heroine in place of a slot number, both as the attacker given to PushAttack and
// as the target B of a hit.
constexpr int kNone = 0xFFFF;

class CharacterActionTest : public CombatFixture {
 protected:
  // The monster sits in slot 5, which is why the tests push an attack by 5.
  SMonster& Foe(int x, int y) {
    SMonster& m = AddMonster(5, x, y);
    m.attack = m.maxAttack = 30;
    m.level = 5;
    return m;
  }
};

TEST_F(CharacterActionTest, AMonsterBesideTheHeroineAttacksHerInAHeadlessTurn) {
  Foe(11, 10);
  CHeadlessTurns headless(game);
  headless.EnterFloor();
  const SPlayData& record = *game.floorPlayData;
  // Every turn of rest the monster spends its action on a blow at her; the blows that land
  // wound her. A headless turn shows and sounds nothing.
  t.heroine().hp = t.heroine().maxHp = 500;
  for (int i = 0; i < 6; ++i) headless.Play(SActionRecord{10, 6, 0, 0, ""});
  EXPECT_EQ(record.GetCounter(IPlayData::kEnemyAttacks), 6u);
  EXPECT_LT(t.heroine().hp, 500);
  EXPECT_TRUE(t.sound().effects.empty());
}

TEST_F(CharacterActionTest, TheMonsterDecisionPushesOneHitOnTheHeroine) {
  SMonster& m = Foe(11, 10);
  // Direction 2 is left, toward her cell at (10, 10), as 6 is right.
  m.direction = 2;
  m.targetId = t.heroine().id;
  CActionQueue& queue = TurnQueueOf(game);
  PushAttack(queue, 5);
  EXPECT_EQ(queue.Update(game), 1);
  const auto hits = Waiting(queue, 2);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].A, 5);
  EXPECT_EQ(hits[0].B, kNone);
  EXPECT_EQ(hits[0].X, 10);
  EXPECT_EQ(hits[0].Y, 10);
  EXPECT_TRUE(hits[0].values.empty());
}

TEST_F(CharacterActionTest, AMonsterFacingAwayFromAnyoneDoesNotAttack) {
  SMonster& m = Foe(14, 14);
  m.direction = 0;
  m.targetId = t.heroine().id;
  m.bad.blindness = 3;  // no turning toward her
  CActionQueue& queue = TurnQueueOf(game);
  PushAttack(queue, 5);
  EXPECT_EQ(queue.Update(game), 0);
  EXPECT_TRUE(queue.IsIdle());
}

TEST_F(CharacterActionTest, AHeroineOfTheFamilyThatCannotFightStrikesNoMonster) {
  SMonster& m = AddMonster(5, 11, 10);
  t.heroine().monsterType = 8;  // family 2, her own form
  CActionQueue& queue = TurnQueueOf(game);
  PushAttack(queue, kNone);
  queue.Update(game);
  EXPECT_TRUE(Waiting(queue, 2).empty());
  EXPECT_EQ(Waiting(queue, 5).size(), 1u);
  EXPECT_EQ(m.hp, 900);
}

}  // namespace
