// A monster marked to always drop leaves its record's item at its defeat without the drop
// roll, even where the run's special rules leave no chance of a drop.
#include <gtest/gtest.h>

#include "ability_fixture.h"
#include "turn/defeat_actions.h"

namespace always_drop_test {

using abilitytest::SAbilityGame;

TEST(AlwaysDropTest, AMonsterMarkedToAlwaysDropLeavesAnItemWhereNoDropCouldCome) {
  for (const bool always : {false, true}) {
    SAbilityGame g;
    g.game->dungeonData.floor.monstersCarryOwnItems = true;
    g.game->specialRule.rulesEnabled = true;
    g.game->specialRule.itemDropRate = 0;  // every drop rate becomes nothing
    SMonster& m = g.AddMonster(5, 12, 10);
    ASSERT_NE(g.roster().GetMonsterRecord(m.monsterType).dropItem, 0xFFFF) << "a type with its own item";
    m.hp = 0;
    m.alwaysDrop = always ? 1 : 0;
    CActionQueue queue;
    PushDefeat(queue, 0xFFFF, 5, false);
    for (int i = 0; i < 10 && !queue.IsIdle(); ++i) queue.Update(*g.game);
    int dropped = 0;
    for (const SActionEntry& e : g.consequences().GetStack())
      if (e.kind == 11) {
        ASSERT_EQ(e.targets.size(), 1u);
        EXPECT_EQ(g.items().Get(e.targets[0].id).kind, g.roster().GetMonsterRecord(m.monsterType).dropItem);
        ++dropped;
      }
    EXPECT_EQ(dropped, always ? 1 : 0) << always;
  }
}

}  // namespace always_drop_test
