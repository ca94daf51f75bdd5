// The companion family that fights in borrowed forms: the monster types the run learned
// are its list of forms. Choosing its skill draws one of them and takes its form for the
// turn; a turn without a skill ends the form; its blow and its skill in the characters'
// actions are made in the stored form. Also the flag a monster's blow at a friend raises.
#include <gtest/gtest.h>

#include <algorithm>

#include "ability_fixture.h"
#include "characters/monster_definition.h"
#include "turn/attack_actions.h"
#include "turn/character_action_phase.h"
#include "turn/turn_state.h"

namespace form_taking_test {

using abilitytest::SAbilityGame;

constexpr uint16_t kNone = 0xFFFF;
constexpr int kFormTaker = 12;  // the first rank of the form-taking family

struct SFormGame : SAbilityGame {
  SFormGame() {
    game->dungeonData.floor.magicUsed = true;
    game->learnedAbilities.fill(kNone);
  }
  // The form-taker as an ally in slot 0 at the cell, facing right.
  SMonster& FormTaker(int x, int y) {
    SMonster& ally = roster().GetSlot(0);
    ally.Reset();
    ally.kind = characters::kKindAlly;
    ally.monsterType = kFormTaker;
    ally.x = x;
    ally.y = y;
    ally.direction = 6;
    ally.hp = 200;
    ally.maxHp = 200;
    ally.attack = ally.maxAttack = 20;
    ally.level = 10;
    roster().RegisterSlot(0);
    // An id of its own: the first one handed out is the heroine's.
    ally.id = 60;
    return ally;
  }
  // Ordinary monster types whose records list a monster skill (or none).
  uint16_t TypeWithSkill(bool skill, uint16_t after = 0) {
    for (int type = std::max<int>(24, after + 1); type < roster().GetMonsterTypeCount(); ++type) {
      const MonsterRecord& r = roster().GetMonsterRecord(type);
      if (r.name.empty()) continue;
      const bool has = !characters::IsNone16(r.skills[0]) && IsMonsterSkill(r.skills[0], abilitytest::SystemData().abilities);
      if (has == skill) return static_cast<uint16_t>(type);
    }
    ADD_FAILURE() << "no monster type " << (skill ? "with" : "without") << " a skill";
    return kNone;
  }
};

TEST(FormTakingTest, ChoosingItsSkillDrawsALearnedMonsterAndTakesItsFormForTheTurn) {
  SFormGame g;
  const uint16_t first = g.TypeWithSkill(true);
  const uint16_t second = g.TypeWithSkill(true, first);
  g.game->learnedAbilities[0] = first;
  g.game->learnedAbilities[1] = second;
  SMonster& ally = g.FormTaker(20, 20);
  CRand copy = g.game->rand;
  const int row = static_cast<int>(copy.Get(2));  // the draw among the two learned rows
  ally.ChooseSkill(*g.game);
  EXPECT_EQ(g.game->formIndex, row);
  EXPECT_EQ(ally.GetFormType(), g.game->learnedAbilities[static_cast<size_t>(row)]);
  EXPECT_EQ(ally.good.transformTurns, 1);
  EXPECT_EQ(ally.good.acting, 1);
  // The skill comes from the borrowed form's record.
  const MonsterRecord& form = g.roster().GetMonsterRecord(ally.GetFormType());
  EXPECT_NE(std::find(form.skills.begin(), form.skills.end(), ally.chosenSkill), form.skills.end());
}

TEST(FormTakingTest, WithNothingLearnedOrWithoutMagicItTakesNoFormAndChoosesNoSkill) {
  for (const bool learned : {false, true}) {
    SFormGame g;
    g.game->dungeonData.floor.magicUsed = !learned;
    if (learned) g.game->learnedAbilities[0] = g.TypeWithSkill(true);
    SMonster& ally = g.FormTaker(20, 20);
    g.game->formIndex = 3;
    const int draws = g.game->rand.GetIndex();
    ally.ChooseSkill(*g.game);
    EXPECT_EQ(ally.GetFormType(), kNone) << learned;
    EXPECT_EQ(ally.chosenSkill, kNone) << learned;
    EXPECT_EQ(ally.good.acting, 0) << learned;
    EXPECT_EQ(g.game->rand.GetIndex(), draws) << "nothing drawn " << learned;
    // Only a form-taker that chose drops the stored row first.
    EXPECT_EQ(g.game->formIndex, learned ? 3 : -1) << learned;
  }
}

TEST(FormTakingTest, AFormThatGivesItNoSkillToUseEndsInItsOwnTurn) {
  SFormGame g;
  const uint16_t plain = g.TypeWithSkill(false);
  g.game->learnedAbilities[0] = plain;
  SMonster& ally = g.FormTaker(20, 20);
  // Still in the form from before, as if the turn's choice had just taken it.
  ally.good.transformTurns = 1;
  ally.good.transformForm = static_cast<int16_t>(plain);
  ally.good.acting = 1;
  ally.TakeTurn(*g.game, false, -1, 1.0);
  EXPECT_EQ(ally.chosenSkill, kNone);
  EXPECT_EQ(ally.GetFormType(), kNone);
  EXPECT_EQ(ally.good.acting, 0);
  EXPECT_EQ(g.game->formIndex, -1);
}

TEST(FormTakingTest, ItsBlowIsStruckInTheStoredFormOnceATurn) {
  SFormGame g;
  const uint16_t form = g.TypeWithSkill(false);
  g.game->learnedAbilities[0] = form;
  g.game->formIndex = 0;
  SMonster& ally = g.FormTaker(20, 20);
  const SMonster& foe = g.AddMonster(5, 21, 20);
  ally.targetId = foe.id;
  PushAttack(g.turnQueue(), 0);
  EXPECT_EQ(g.turnQueue().Update(*g.game), 1);
  ASSERT_FALSE(g.turnQueue().GetStack().empty()) << "the blow is pushed";
  EXPECT_EQ(ally.GetFormType(), form);
  EXPECT_EQ(ally.good.acting, 1);
  const auto puff = std::find_if(g.game->effectList2.begin(), g.game->effectList2.end(),
                                 [](const SEffectObject& e) { return e.effectKind == 50; });
  ASSERT_NE(puff, g.game->effectList2.end());
  EXPECT_EQ(puff->x, 20);
  EXPECT_EQ(puff->y, 20);
  EXPECT_EQ(g.game->friendAttacked, 0) << "its target is a monster";
  // With the form already taken this turn, another blow takes nothing more.
  ally.good.transformTurns = 0;
  ally.good.transformForm = -1;
  g.game->effectList2.clear();
  PushAttack(g.turnQueue(), 0);
  g.turnQueue().Update(*g.game);
  EXPECT_EQ(ally.GetFormType(), kNone);
  EXPECT_TRUE(g.game->effectList2.empty());
}

TEST(FormTakingTest, ItsSkillInTheCharactersActionsIsUsedInTheStoredForm) {
  SFormGame g;
  const uint16_t form = g.TypeWithSkill(true);
  g.game->learnedAbilities[0] = form;
  g.game->formIndex = 0;
  SMonster& ally = g.FormTaker(20, 20);
  // The foe stands next to it, where the ally can reach it with a blow or a skill.
  const SMonster& foe = g.AddMonster(5, 21, 20);
  ally.turn.act = 1;
  ally.chosenSkill = g.roster().GetMonsterRecord(form).skills[0];
  ally.actionCount = 1;
  STurnState turn;
  turn.phaseStep = 1;
  turn.actingList = {ally.id};
  RunCharacterActions(*g.game, turn);
  ASSERT_EQ(ally.targetId, foe.id) << "the ally goes for the monster it sees";
  EXPECT_EQ(ally.actionCount, 0) << "it spent its action";
  EXPECT_EQ(ally.GetFormType(), form);
}

TEST(FormTakingTest, AMonsterBlowAtTheHeroineOrAnAllyRaisesTheFriendAttackedFlag) {
  for (const bool atHeroine : {true, false}) {
    SFormGame g;
    SMonster& foe = g.AddMonster(5, 21, 20);
    foe.attack = foe.maxAttack = 20;
    foe.direction = 2;  // left, toward the cell (20, 20)
    if (atHeroine) {
      g.heroine().x = 20;
      g.heroine().y = 20;
      foe.targetId = g.heroine().id;
    } else {
      g.heroine().x = 5;
      g.heroine().y = 5;
      foe.targetId = g.FormTaker(20, 20).id;
    }
    PushAttack(g.turnQueue(), 5);
    EXPECT_EQ(g.turnQueue().Update(*g.game), 1) << atHeroine;
    EXPECT_EQ(g.game->friendAttacked, 1) << atHeroine;
  }
}

}  // namespace form_taking_test
