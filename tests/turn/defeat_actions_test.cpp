/*
 * Runs a monster's defeat from PushDefeat until the queue is idle, then checks what it leaves
 * behind: a fallen item, a heart, flooded cells or a vanishing motion. Falling items are read as
 * entries of kind 11 on the game's consequence stack, which is separate from the queue that runs
 * the defeat. The held item is considered first, then the spec item, and a heart may join them.
 * The last test needs no floor, as it checks only the drop rate's arithmetic.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ability_control.h"
#include "items/item_fixture.h"
#include "turn/action_queue.h"
#include "turn/defeat_actions.h"
#include "turn/weapon_values.h"

namespace defeat_actions_test {

using itemtest::ItemFixture;

constexpr int kNone = 0xFFFF;
constexpr int kSlot = 7;

class DefeatTest : public ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    // Character ability tables that know the two death abilities (up to three copies).
    std::string skills = "QRPX2\n";
    // The name list has one line for each id from 371 to 460, so the names sk385 and sk449 used in
    // the ability list can be found in it.
    for (int id = 371; id <= 460; ++id) skills += "sk" + std::to_string(id) + "\tx\n";
    folder_.Write("skill.txt", skills);
    folder_.Write("abilities.txt", "QRPX2\n@\n@\nsk385\tA\t0\t3\t50\t0\tt\nsk449\tB\t0\t3\t50\t0\tt\n");
    ASSERT_EQ(abilities.ReadList(CSystemTextFolder::Path("abilities.txt"),
                                 CSystemTextFolder::Path("skill.txt")),
              0);
    roster().SetTables(nullptr, &abilities);
    definitions.monsters = tables.monsters;
    game.definitions = &definitions;
    roster().ResetForNewFloor(game.saveVersion);
    // Terrain 5 is laid from 5 to 15 both ways, which leaves room around the monster at (11, 10)
    // for the flood test to count changed cells.
    for (int y = 5; y <= 15; ++y)
      for (int x = 5; x <= 15; ++x) map().GetCell(x, y).terrain = 5;
    roster().GetPlayer().x = 10;
    roster().GetPlayer().y = 10;
    game.dungeonData.floor.monstersCarryOwnItems = true;
  }

  // Creates the monster when the slot is empty (kind 0) and otherwise returns it as it is, so a
  // test can set its fields over several calls. After ResetForNewFloor the next call builds a new
  // one. Its hp is already 0, since the tests begin after the fatal blow.
  SMonster& Monster() {
    SMonster& m = roster().GetSlot(kSlot);
    if (m.kind == 0) {
      m.Reset();
      m.kind = characters::kKindMonster;
      m.monsterType = 40;
      m.x = 11;
      m.y = 10;
      m.hp = 0;
      roster().RegisterSlot(kSlot);
    }
    return m;
  }

  // Runs the defeat sequence to its end; the falling entries it left on the consequence
  // stack.
  std::vector<SActionEntry> Defeat(int defeater, bool direct) {
    PushDefeat(queue, defeater, kSlot, direct);
    // The limit of ten updates keeps a sequence that never becomes idle from hanging the test.
    for (int i = 0; i < 10 && !queue.IsIdle(); ++i) queue.Update(game);
    std::vector<SActionEntry> falls;
    // This helper does not empty the stack first, so a second call within a test may also return
    // falls left by the first.
    for (const SActionEntry& e : game.consequenceStack->GetStack())
      if (e.kind == 11) falls.push_back(e);
    return falls;
  }
  static std::vector<uint16_t> Ids(const SActionEntry& fall) {
    std::vector<uint16_t> ids;
    for (const auto& t : fall.targets) ids.push_back(t.id);
    return ids;
  }

  CAbilityControl abilities;
  combatfixture::CWeaponValues definitions;
  CActionQueue queue;
};

TEST_F(DefeatTest, AHeldItemWinsOverTheSpecItemAndTheRoll) {
  const uint16_t held = Make(itemtest::kSword);
  const uint16_t spec = Make(itemtest::kShield);
  Monster().heldItem = held;
  Monster().dropItem = spec;
  const auto falls = Defeat(kNone, true);
  ASSERT_EQ(falls.size(), 1u);
  EXPECT_EQ(Ids(falls[0]), std::vector<uint16_t>{held});
  EXPECT_EQ(falls[0].X, 11);
  EXPECT_EQ(falls[0].Y, 10);
  // The monster gives up its item once it falls, so the slot and the floor do not both refer to
  // it.
  EXPECT_EQ(Monster().heldItem, kNone);
  EXPECT_EQ(Monster().motionCode, characters::kMotionDefeated);
}

TEST_F(DefeatTest, WithNothingHeldTheSpecItemFalls) {
  const uint16_t spec = Make(itemtest::kShield);
  Monster().heldItem = kNone;
  Monster().dropItem = spec;
  const auto falls = Defeat(kNone, false);
  ASSERT_EQ(falls.size(), 1u);
  EXPECT_EQ(Ids(falls[0]), std::vector<uint16_t>{spec});
}

TEST_F(DefeatTest, MinusOneOrATemporaryItemLeavesNothing) {
  // A held item of -1 ends the search even though a spec item is set, whereas kNone in the test
  // above passes on to the spec item.
  Monster().heldItem = -1;
  Monster().dropItem = Make(itemtest::kShield);
  EXPECT_TRUE(Defeat(kNone, true).empty());

  roster().ResetForNewFloor(game.saveVersion);
  const uint16_t temporary = Make(itemtest::kSword);
  At(temporary).flags |= item_flag::kTemporary;
  Monster().heldItem = temporary;
  EXPECT_TRUE(Defeat(kNone, true).empty());
  EXPECT_TRUE(At(temporary).IsFree()) << "the temporary item is deleted";
}

TEST_F(DefeatTest, AMonsterKeepsItsOwnHeartWhateverItsChangingAbility) {
  const uint16_t heart = items().CreateHeart(game, 40);
  ASSERT_NE(heart, kNone);
  const uint16_t flagsBefore = At(heart).flags;
  // The heart belongs to monster type 40, the same as the monster holding it. Even two copies of
  // ability 449 must leave its flags and kind alone.
  Monster().heldItem = heart;
  Monster().abilities[0] = 449;
  Monster().abilities[1] = 449;
  ASSERT_EQ(Monster().CountAbility(449, false), 2);
  const auto falls = Defeat(kNone, true);
  ASSERT_EQ(falls.size(), 1u);
  EXPECT_EQ(Ids(falls[0]), std::vector<uint16_t>{heart});
  EXPECT_EQ(At(heart).flags, flagsBefore);
  EXPECT_EQ(At(heart).monsterKind, 40);
}

TEST_F(DefeatTest, OneCopyOfTheChangingAbilityIdentifiesTheHeldItem) {
  const uint16_t staff = Make(itemtest::kStaff);
  // The flag is cleared first, so that finding it set afterwards can only be the work of the
  // defeat.
  At(staff).flags &= static_cast<uint16_t>(~item_flag::kIdentified);
  Monster().heldItem = staff;
  Monster().abilities[0] = 449;
  const auto falls = Defeat(kNone, true);
  ASSERT_EQ(falls.size(), 1u);
  EXPECT_TRUE(At(staff).Has(item_flag::kIdentified));
}

TEST_F(DefeatTest, TheItemAndTheHeartFallAsOneEntryItemFirst) {
  game.weapon = Make(itemtest::kSword);
  At(game.weapon).slots[0] = 40;  // heart drop, one copy
  // The 40 here is an ability id in the weapon's slot. The 40 expected as the heart's monsterKind
  // is the monster's type, and the two are equal only by coincidence.
  definitions.values[40] = 100;
  const uint16_t held = Make(itemtest::kShield);
  Monster().heldItem = held;
  const auto falls = Defeat(kNone, true);
  ASSERT_EQ(falls.size(), 1u);
  ASSERT_EQ(falls[0].targets.size(), 2u);
  EXPECT_EQ(falls[0].targets[0].id, held);
  EXPECT_EQ(At(falls[0].targets[1].id).kind, itemtest::kHeart);
  EXPECT_EQ(At(falls[0].targets[1].id).monsterKind, 40);
}

TEST_F(DefeatTest, AThrownDefeatTriesNoHeart) {
  game.weapon = Make(itemtest::kSword);
  At(game.weapon).slots[0] = 40;
  // Weapon and value are the same as in the test above; with nothing held and direct false, not
  // even a heart falls.
  definitions.values[40] = 100;
  EXPECT_TRUE(Defeat(kNone, false).empty());
}

TEST_F(DefeatTest, ASealedCharacterFloodsNothingAnUnsealedOneFloodsItsSurroundings) {
  Monster().abilities[0] = 385;
  Monster().bad.seal = 3;
  Defeat(kNone, true);
  EXPECT_EQ(map().GetCell(11, 10).terrain, 5);

  roster().ResetForNewFloor(game.saveVersion);
  Monster().abilities[0] = 385;
  Defeat(kNone, true);
  EXPECT_EQ(map().GetCell(11, 10).terrain, 13) << "floor turns to its wet form";
  int wet = 0;
  for (int y = 5; y <= 15; ++y)
    for (int x = 5; x <= 15; ++x) wet += map().GetCell(x, y).terrain == 13;
  // The flood covers the monster's cell and its eight neighbours, 3 * 3 = 9, all within the area
  // laid out in SetUp.
  EXPECT_EQ(wet, 9);
}

TEST_F(DefeatTest, AnIcePillarVanishesInAFrameFarAwayAndOver32FramesNearby) {
  // The slot is filled by hand because Monster() would make it a monster, and the pillar has to be
  // of the object kind.
  SMonster& pillar = roster().GetSlot(kSlot);
  pillar.Reset();
  pillar.kind = characters::kKindObject;
  pillar.x = 30;
  pillar.y = 30;
  roster().RegisterSlot(kSlot);
  Defeat(kNone, false);
  EXPECT_EQ(pillar.motionLength, 1);
  EXPECT_TRUE(posted().empty());
  // The same pillar is moved next to the heroine at (10, 10) and defeated again. Only this time is
  // a message posted.
  pillar.x = 11;
  pillar.y = 10;
  Defeat(kNone, false);
  EXPECT_EQ(pillar.motionLength, 32);
  ASSERT_EQ(posted().size(), 1u);
  EXPECT_EQ(posted()[0].text, itemtest::S("氷の柱は壊れた。"));
}

TEST_F(DefeatTest, AnEmptySlotOrTheHeroineEndsAtOnce) {
  PushDefeat(queue, kNone, kNone, true);
  EXPECT_EQ(queue.Update(game), 0);
  // Slot 20 was never filled. The push above names kNone as the defeated one, which is the
  // heroine.
  PushDefeat(queue, kNone, 20, true);  // nobody there
  EXPECT_EQ(queue.Update(game), 0);
  EXPECT_TRUE(queue.IsIdle());
}

TEST(DefeatDropRateTest, TheSpecialRulesScaleTheRateAndTheWeaponAddsItsBonus) {
  struct SCase {
    int32_t rate;
    bool rules;
    int32_t percent;
    int64_t bonus;
    int32_t expected;
  };
  // The bonus is added last and is not scaled: 40 at 50 percent gives 20, and 20 + 30 = 50, while
  // adding it first would give (50 * 70 + 50) / 100 = 35. It also counts with the rules off, as
  // the final row shows.
  const SCase cases[] = {
      {40, false, 50, 0, 40},     // rules off: the percent is not used
      {40, true, 100, 0, 40},     // the default percent keeps the rate
      {40, true, 50, 0, 20},      // (50 * 40 + 50) / 100
      {25, true, 50, 0, 13},      // (50 * 25 + 50) / 100 rounds half up
      {3, true, 10, 0, 0},        // (10 * 3 + 50) / 100
      {5, true, 10, 0, 1},        // (10 * 5 + 50) / 100
      {40, true, 50, 30, 50},     // the weapon bonus after the rules
      {0, false, 100, 12, 12},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " " << c.rules << " " << c.percent << " " << c.bonus);
    EXPECT_EQ(DefeatDropRate(c.rate, c.rules, c.percent, c.bonus), c.expected);
  }
}

}  // namespace
