// Fire on a cell (kind 67): what lies on the cell burns or vanishes, a fire pillar stands
// there in its source's name and burns whoever stands in it; and the three things that
// set cells on fire (the 業火 staff, the fire whirl, a thrown fire potion) reach it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sjis.h"
#include "game/item_flags.h"
#include "turn/floor_action_fixture.h"
#include "turn/item_use_checks.h"
#include "turn/run_events.h"
#include "turn/spell_abilities.h"
#include "turn/staff_actions.h"
#include "turn/thrown_effects.h"

namespace burn_cell_test {

using flooractions::CFloorGame;

constexpr int kRight = 6;

// Queues the fire on the consequence stack and runs the stacks until it has burnt. The source is a
// roster slot or kHeroine, and the strength ends up in the pillar's objectCounter. A failed ASSERT
// here leaves only this helper, so the calling test carries on with its own checks.
void Burn(CFloorGame& f, int x, int y, int source, int strength) {
  ASSERT_EQ(runevents::PushBurnCell(f.consequences(), x, y, source, strength), 0);
  ASSERT_GT(f.RunStacks(), 0);
}

bool Posted(CFloorGame& f, const std::string& text) {
  const auto& posted = f.posted();
  return std::any_of(posted.begin(), posted.end(), [&](const auto& p) { return p.text == text; });
}

// Scans the whole map, not just the cells around the fire, so a pillar in an unexpected place also
// changes the count.
int PillarCount(CFloorGame& f) {
  int n = 0;
  for (int x = 0; x < IMapControl::kWidth; ++x)
    for (int y = 0; y < IMapControl::kHeight; ++y)
      if (f.map().GetCell(x, y).object == IMapControl::kObjectPillar) ++n;
  return n;
}

gamefake::FakeSound& Sound(CFloorGame& f) { return gamefake::FakeOf<gamefake::FakeSound>(f.game->sound); }

TEST(BurnCellTest, TheItemOnTheCellBurnsUpAndAPillarOfTheStrengthStandsInItsSourcesName) {
  CFloorGame f;
  const uint16_t item = f.PutItem(flooractions::kPotion, 20, 20);
  // The name has to be read now: the fire frees the item's record, and the message is compared
  // with it afterwards.
  const std::string name = itemuse::ItemName(*f.game, item);
  Burn(f, 20, 20, kHeroine, 7);
  EXPECT_TRUE(f.items().IsFree(item));
  EXPECT_TRUE(Posted(f, name + SJ("は燃え尽きた！")));
  const SMapCell& cell = f.map().GetCell(20, 20);
  EXPECT_EQ(cell.object, IMapControl::kObjectPillar);
  EXPECT_EQ(cell.objectCounter, 7);
  EXPECT_EQ(cell.objectValue, f.heroine().id);
  const auto& sounds = Sound(f).effects;
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 17), sounds.end());

  // A monster's fire keeps its id.
  const uint16_t monsterId = f.AddMonster(6, 12, 12).id;
  // The source goes in as slot 6, but the pillar keeps the character's id, which is why the id was
  // read when the monster was added.
  Burn(f, 22, 22, 6, 3);
  EXPECT_EQ(f.map().GetCell(22, 22).objectValue, monsterId);
}

// Both cases burn the same goods for the same price and differ only in the source, so a difference
// in the ledger can come only from who lit the fire.
TEST(BurnCellTest, ShopGoodsBurntByAMonsterLeaveTheLedgerAndTheHeroinesFireDoesNot) {
  struct SCase {
    const char* name;
    int source;
    bool leavesLedger;
  };
  const SCase cases[] = {{"a monster's fire", 6, true}, {"the heroine's fire", kHeroine, false}};
  for (const SCase& c : cases) {
    CFloorGame f;
    f.AddMonster(6, 12, 12);
    const uint16_t item = f.PutItem(flooractions::kPotion, 20, 20);
    f.items().SetFlags(item, f.items().GetFlags(item) | item_flag::kShopGoods);
    // Taken before the fire frees the record. It must be above zero, or 1000 - price would equal
    // 1000 and the two cases could not be told apart.
    const int price = f.items().GetPrice(*f.game, item, true);
    ASSERT_GT(price, 0) << c.name;
    f.game->shopBookkeeping = 1000;
    Burn(f, 20, 20, c.source, 5);
    EXPECT_TRUE(f.items().IsFree(item)) << c.name;
    EXPECT_EQ(f.game->shopBookkeeping, c.leavesLedger ? 1000 - price : 1000) << c.name;
  }
}

TEST(BurnCellTest, ASpellCircleVanishesUnderTheFire) {
  CFloorGame f;
  ASSERT_EQ(SpellCirclesOf(*f.game).Place(*f.game, 20, 20, flooractions::kCirclePen), 0);
  const std::string name = f.items().GetSpellCircleName(flooractions::kCirclePen);
  Burn(f, 20, 20, kHeroine, 5);
  EXPECT_TRUE(SpellCirclesOf(*f.game).GetCircles().empty());
  EXPECT_TRUE(Posted(f, name + SJ("は消えてしまった。")));
  EXPECT_EQ(f.map().GetCell(20, 20).object, IMapControl::kObjectPillar);
}

TEST(BurnCellTest, TheCharacterOnTheCellBurnsAtOnceEvenIfTheCellBurntItThisTurn) {
  CFloorGame f;
  SMonster& m = f.AddMonster(6, 20, 20, 60);
  // Marks the cell as having burnt this turn already. The key packs both coordinates into one
  // number: 20 + 65536 * 20 = 1310740. The new fire has to hurt the monster in spite of this
  // entry.
  f.game->firePillars.insert(20 + 65536 * 20);
  Burn(f, 20, 20, kHeroine, 10);
  EXPECT_LT(m.hp, 60);
}

TEST(BurnCellTest, NoFireWhereNoPillarMayStand) {
  struct SCase {
    const char* name;
    uint8_t terrain;
  };
  const SCase cases[] = {{"water", 4}, {"a wall", 1}, {"lava", 3}};
  for (const SCase& c : cases) {
    CFloorGame f;
    const uint16_t item = f.PutItem(flooractions::kPotion, 20, 20);
    // The terrain changes only after the item has been laid down, so there is something on the
    // cell that the fire could wrongly destroy. Burn still expects the entry to be accepted and
    // run; it just has to leave the cell alone and post nothing.
    f.map().GetCell(20, 20).terrain = c.terrain;
    Burn(f, 20, 20, kHeroine, 5);
    EXPECT_FALSE(f.items().IsFree(item)) << c.name;
    EXPECT_EQ(f.map().GetCell(20, 20).object, IMapControl::kObjectItem) << c.name;
    EXPECT_TRUE(f.posted().empty()) << c.name;
  }
}

TEST(BurnCellTest, TheFireStaffBurnsTheDiamondAroundTheCharacterItHits) {
  CFloorGame f;
  f.game->dungeonData.floor.firePillarBaseDamage = 9;
  f.PlaceHeroine(18, 20, kRight);
  SMonster& m = f.AddMonster(6, 24, 20, 90);
  // The item lies one cell from the struck monster and the spell circle two cells below it, so
  // both are inside the diamond but off its centre.
  const uint16_t item = f.PutItem(flooractions::kPotion, 25, 20);
  ASSERT_EQ(SpellCirclesOf(*f.game).Place(*f.game, 24, 22, flooractions::kCirclePen), 0);
  const uint16_t staffItem = f.BagItem(flooractions::kFireStaff);
  SActionEntry wave;
  wave.kind = staff::kWaveStaff;
  wave.A = staffItem;
  wave.B = kHeroine;
  f.turnQueue().Push(wave);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_TRUE(f.items().IsFree(item));
  EXPECT_TRUE(SpellCirclesOf(*f.game).GetCircles().empty());
  // Every cell within two orthogonal steps of (24, 20): 1 in the centre, 4 at distance one and 8
  // at distance two make 13. (26, 20) is the right-hand tip.
  EXPECT_EQ(PillarCount(f), 13);
  EXPECT_EQ(f.map().GetCell(26, 20).object, IMapControl::kObjectPillar);
  EXPECT_EQ(f.map().GetCell(24, 20).objectCounter, 9);
  EXPECT_EQ(f.map().GetCell(24, 20).objectValue, f.heroine().id);
  EXPECT_LT(m.hp, 90);
}

TEST(BurnCellTest, AThrownFirePotionSetsTheTargetsCellOnFire) {
  CFloorGame f;
  f.game->dungeonData.floor.firePillarBaseDamage = 6;
  SMonster& m = f.AddMonster(6, 22, 20, 200);
  ASSERT_EQ(SpellCirclesOf(*f.game).Place(*f.game, 22, 20, flooractions::kCirclePen), 0);
  EXPECT_EQ(ApplyThrownItemEffect(*f.game, flooractions::kFirePotion, 0, 6, kHeroine), 0);
  // Read between the potion's effect and the stacks: the potion has already hurt the target, while
  // the fire is still waiting. Comparing against this value separates the pillar's damage from the
  // potion's own.
  const int afterPotion = m.hp;
  EXPECT_LT(afterPotion, 200);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_TRUE(SpellCirclesOf(*f.game).GetCircles().empty());
  EXPECT_EQ(f.map().GetCell(22, 20).object, IMapControl::kObjectPillar);
  EXPECT_EQ(f.map().GetCell(22, 20).objectCounter, 6);
  EXPECT_LT(m.hp, afterPotion) << "the new pillar burns the target too";
}

TEST(BurnCellTest, TheFireWhirlOfOneCopyBurnsItsTargetsCell) {
  CFloorGame f;
  f.game->dungeonData.floor.firePillarBaseDamage = 8;
  SMonster& user = f.AddMonster(5, 21, 20, 90);
  f.GiveAbility(user, flooractions::kFireWhirl);
  user.SetDirection(kRight);
  SMonster& target = f.AddMonster(6, 24, 20, 90);
  const uint16_t item = f.PutItem(flooractions::kPotion, 24, 20);
  // A queue of its own that is never updated: the skill is called directly and only reads its
  // current entry, with A as the user's slot. RunStacks below runs the game's stacks, not this
  // one.
  CActionQueue skill;
  skill.Current().kind = 14;
  skill.Current().A = 5;
  // A nonzero result asks for more frames, but this single call is enough: the fire on the
  // target's cell is already queued when it returns.
  EXPECT_NE(abilities::SkillFireWhirl(skill, *f.game, user, &target), 0);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_TRUE(f.items().IsFree(item));
  const SMapCell& cell = f.map().GetCell(24, 20);
  EXPECT_EQ(cell.object, IMapControl::kObjectPillar);
  EXPECT_EQ(cell.objectCounter, 8);
  EXPECT_EQ(cell.objectValue, user.id);
  EXPECT_LT(target.hp, 90);
  // One copy lights just the target's cell, unlike the staff's diamond of 13.
  EXPECT_EQ(PillarCount(f), 1);
}

}  // namespace burn_cell_test
