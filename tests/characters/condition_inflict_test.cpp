/*
 * Checks that a condition lands differently depending on who is hit and how near the heroine is.
 * Each test builds a fresh game on a grid filled as one room, with the heroine at (10, 10), then
 * calls an inflict function with a monster's slot or with 0xFFFF for the heroine. Results are read
 * from the target's condition fields, while the fake items, the fake sound and the posted messages
 * record the side effects.
 */
#include "characters/condition_inflict.h"

#include <gtest/gtest.h>

#include "roster_fixture.h"

namespace {

using rosterfixture::SRosterGame;

struct SInflictGame : SRosterGame {
  SInflictGame() {
    Fill(0, 0, 63, 43, 7, 0);
    heroine().x = 10;
    heroine().y = 10;
    heroine().hp = 20;
    // 0xFFFF marks an empty bag slot; the tests put item pool indices over it.
    game->bag.fill(0xFFFF);
  }
  gamefake::FakeItemControl& items() { return gamefake::FakeOf<gamefake::FakeItemControl>(game->items); }
  CMessageWindow& messages() { return game->messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(game->messages); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game->sound); }
};

TEST(ConditionInflictTest, ASealOnTheHeroineInHerOwnBodySealsOneBagItemTwoLevelsDeep) {
  SInflictGame t;
  for (uint16_t index : {3, 4}) {
    t.items().pool[index].kind = 20;
    t.items().pool[index].category = 6;
  }
  t.game->bag[0] = 3;
  t.game->bag[1] = 4;
  // The answer is keyed by item kind, so this one entry covers both bag items.
  t.items().stateAnswers[{20, static_cast<int>(IItemControl::EStateChange::kSeal)}] = 1;
  EXPECT_TRUE(InflictSeal(*t.game, 0xFFFF));
  EXPECT_EQ(t.heroine().bad.seal, 0) << "she keeps her wits";
  ASSERT_EQ(t.items().stateChanges.size(), 2u) << "one item, two levels";
  EXPECT_EQ(t.items().stateChanges[0], t.items().stateChanges[1]);
  EXPECT_EQ(t.items().stateChanges[0].second, static_cast<int>(IItemControl::EStateChange::kSeal));
}

TEST(ConditionInflictTest, ASubstituteOnTheHeroineConfusesHerInstead) {
  SInflictGame t;
  EXPECT_TRUE(InflictSubstitute(*t.game, 0xFFFF));
  EXPECT_EQ(t.heroine().bad.substitute, 0);
  EXPECT_GT(t.heroine().bad.confusion, 0);
}

TEST(ConditionInflictTest, AMonsterFarAwayTakesAConditionSilently) {
  SInflictGame t;
  t.AddMonster(5, 40, 30);
  t.AddMonster(6, 11, 10);
  EXPECT_TRUE(InflictConfusion(*t.game, 5));
  EXPECT_GT(t.roster().GetSlot(5).bad.confusion, 0);
  EXPECT_TRUE(t.posted().empty());
  // Must come before the second inflict, because the recorded effects accumulate.
  EXPECT_TRUE(t.sound().effects.empty()) << "out of hearing";
  EXPECT_TRUE(InflictConfusion(*t.game, 6));
  EXPECT_FALSE(t.sound().effects.empty()) << "a monster beside her is heard";
}

TEST(ConditionInflictTest, ASealOnTheHeroineInAHeartsBodySealsHerInstead) {
  SInflictGame t;
  t.items().pool[3].kind = 20;
  t.game->bag[0] = 3;
  t.items().stateAnswers[{20, static_cast<int>(IItemControl::EStateChange::kSeal)}] = 1;
  // The bag still holds an item that would accept the seal, so the empty change list below shows
  // it was passed over.
  t.heroine().monsterType = 40;
  t.heroine().transformMarker = 0;
  EXPECT_TRUE(InflictSeal(*t.game, 0xFFFF));
  EXPECT_GT(t.heroine().bad.seal, 0);
  EXPECT_TRUE(t.items().stateChanges.empty());
}

}  // namespace
