/*
 * Checks what eating and drinking do to the heroine, to the messages and to the item itself. Most
 * tests bag an item or lay it on her cell, set her fullness or the item's flags, call Use and then
 * look at the result, including whether the item is gone or was kept. One fire breath test steps
 * the turn queue by hand to see the state between updates. Tests that loop over cases share one
 * game, so each pass must restore what the pass before changed. The last test measures random
 * draws with two generators of equal seed.
 */
#include "turn/eat_drink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "item_use_fixture.h"

namespace {

using itemusetest::ItemUseFixture;
namespace k = itemusetest;

class EatDrinkTest : public ItemUseFixture {};

// What the six-effect food changed on the heroine, as one of its six names; "" for nothing.
struct SSnapshot {
  // Taken before and after a meal and compared field by field, so an effect is recognised by what
  // it changed and not by a message.
  int storedMaxHp, maxAttack, level;
  uint32_t experience;
  std::array<uint8_t, 3> flags;
};

TEST_F(EatDrinkTest, TheSixEffectFoodGivesEachEffectOncePerFloor) {
  heroine().maxAttack = 8;
  heroine().attack = 8;
  // Leaves room above the starting 8, so the rise of 2 is not cut off by the limit.
  game.dungeonData.floor.strengthLimit = 99;
  auto snapshot = [&] {
    return SSnapshot{heroine().GetStoredMaxHP(), heroine().maxAttack, heroine().level, heroine().experience,
                     game.foodEffects};
  };
  auto eatOne = [&] {
    // Set low before each meal, so that the fullness gained from earlier meals cannot get the food
    // refused.
    heroine().fullness = 10;
    const SSnapshot before = snapshot();
    const uint16_t food = Bagged(k::kSixFood);
    Use(food);
    EXPECT_FALSE(InBag(food));
    const SSnapshot after = snapshot();
    std::string seen;
    // A level-up brings its own growth; it is told by the level alone.
    if (after.level != before.level || after.experience > before.experience)
      seen += "level ";
    else if (after.storedMaxHp == before.storedMaxHp + 5)
      seen += "hp ";
    if (after.maxAttack == before.maxAttack + 2) seen += "strength ";
    for (int f = 0; f < 3; ++f)
      if (after.flags[f] != before.flags[f]) seen += "flag" + std::to_string(f) + " ";
    return seen;
  };
  // The effects may come in any order. Six meals that fill a set of six different names must each
  // have given another one; a repeated effect would leave the set short.
  std::set<std::string> effects;
  for (int i = 0; i < 6; ++i) {
    const std::string seen = eatOne();
    EXPECT_FALSE(seen.empty()) << "meal " << i;
    effects.insert(seen);
  }
  EXPECT_EQ(effects, (std::set<std::string>{"hp ", "strength ", "level ", "flag0 ", "flag1 ", "flag2 "}));
  EXPECT_EQ(eatOne(), "") << "a seventh meal on the floor gives nothing";
  // A new floor makes the effects available again.
  game.foodEffects.fill(0);
  items().LeaveFloor(game);
  EXPECT_NE(eatOne(), "");
}

TEST_F(EatDrinkTest, EatingAtFullRaisesTheMaximumUnlessTheFoodIsWet) {
  struct SCase {
    const char* name;
    uint16_t kind;
    double fullness;
    bool wet;
    int maxFullness;
    double fullnessAfter;
    const char* message;  // nullptr: no fullness message
  };
  // Rice adds 50, or 25 when wet: 20 becomes 70 or 45. From 60 the sum of 110 is cut to the
  // maximum of 100 and the maximum stays. At exactly 100 dry rice lifts the maximum by 5 and fills
  // her to 105, while wet rice changes nothing. The big food lifts the maximum by 10 even from 20
  // and leaves her at 110.
  const SCase cases[] = {
      // Rice: base 50, max 5. At exactly full nothing is said, the maximum rises and refills.
      {"full", k::kRice, 100, false, 105, 105, nullptr},
      {"full and wet", k::kRice, 100, true, 100, 100, nullptr},
      {"below full", k::kRice, 20, false, 100, 70, "お腹がふくれた。"},
      {"wet below full", k::kRice, 20, true, 100, 45, "お腹がふくれた。"},
      {"filled up", k::kRice, 60, false, 100, 100, "お腹がいっぱいになった。"},
      // The big food always raises the maximum (max 10).
      {"big food below full", k::kBigFood, 20, false, 110, 110, "お腹がふくれた。"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    messages().ClearShown();
    heroine().fullness = c.fullness;
    // Put back in each case, because an earlier one may have raised it.
    heroine().maxFullness = 100;
    const uint16_t food = Bagged(c.kind);
    if (c.wet) items().GetItem(food).flags |= item_flag::kWet;
    Use(food);
    EXPECT_EQ(heroine().maxFullness, c.maxFullness);
    EXPECT_DOUBLE_EQ(heroine().fullness, c.fullnessAfter);
    EXPECT_EQ(Posted("お腹がふくれた。") || Posted("お腹がいっぱいになった。"), c.message != nullptr);
    if (c.message != nullptr) { EXPECT_TRUE(Posted(c.message)); }
    EXPECT_EQ(Posted("最大満腹度が"), c.maxFullness > 100);
    EXPECT_FALSE(InBag(food));
  }
}

TEST_F(EatDrinkTest, RefusedFoodAndPotionsStayInTheBag) {
  struct SCase {
    const char* name;
    uint16_t kind;
    uint16_t flags;
    double fullness;
    const char* message;
    int sound;
  };
  // The food that is both sealed and frozen reports the seal, so the seal is looked at first, and
  // the seal cases are the ones with a sound. Fullness 101 is refused, whereas exactly 100 can
  // still eat in the test above.
  const SCase cases[] = {
      {"sealed and frozen food", k::kRice, item_flag::kSeal1 | item_flag::kFrozen, 10, "は\n封印されていて　食べられなかった。", 87},
      {"frozen food", k::kRice, item_flag::kFrozen, 10, "は\n凍っていて　食べられなかった。", -1},
      {"overfull", k::kRice, 0, 101, "お腹がいっぱいで 食べられない……。", -1},
      {"sealed potion", k::kMaxHpPotion, item_flag::kSeal1, 10, "は\n封印されていて　飲めなかった。", 87},
      {"frozen potion", k::kMaxHpPotion, item_flag::kFrozen, 10, "は\n凍っていて　飲めなかった。", -1},
      {"overfull drink", k::kMaxHpPotion, 0, 101, "お腹がいっぱいで これ以上飲めない……。", -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    messages().ClearShown();
    sound().effects.clear();
    heroine().fullness = c.fullness;
    const uint16_t item = Bagged(c.kind);
    items().GetItem(item).flags |= c.flags;
    EXPECT_EQ(Use(item), 1) << "a refusal ends in its first frame";
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_TRUE(Posted(c.message));
    EXPECT_EQ(Played(87), c.sound == 87);
    EXPECT_TRUE(InBag(item));
    EXPECT_EQ(heroine().motionCode == 33 || heroine().motionCode == 34, false);
    // Refused items stay in the bag, so it is emptied by hand before the next case.
    game.bag.fill(0xFFFF);
  }
}

TEST_F(EatDrinkTest, FoodTakenFromTheFloorGoesBackWhenRefused) {
  const uint16_t food = items().CreateItem(game, k::kRice, false);
  items().GetItem(food).flags |= item_flag::kFrozen;
  map().SetObject(10, 10, IMapControl::kObjectItem, food, true);
  Use(food);
  // The kind of object and its id are both checked: the very same item must lie on the cell again,
  // not merely some item.
  EXPECT_EQ(map().GetCell(10, 10).object, IMapControl::kObjectItem);
  EXPECT_EQ(map().GetCell(10, 10).objectValue, food);
  EXPECT_FALSE(items().Get(food).IsFree());
}

TEST_F(EatDrinkTest, FoodEatenFromTheFloorLeavesNoRecordBehind) {
  const uint16_t food = items().CreateItem(game, k::kRice, false);
  map().SetObject(10, 10, IMapControl::kObjectItem, food, true);
  Use(food);
  EXPECT_TRUE(Posted("を食べた。"));
  // Clearing the cell and freeing the record belong together; with one of them missing, the cell
  // would point to a freed item or a used-up item would keep its record.
  EXPECT_EQ(map().GetCell(10, 10).object, 0);
  EXPECT_TRUE(items().Get(food).IsFree());
}

TEST_F(EatDrinkTest, TheBonusPotionWithoutAnIntervalDoesNothingAndIsUsedUp) {
  game.baseData.levelUpBonus = 0;
  // A mark different from zero, so that a reset by the potion would show as well as a shift.
  game.levelMark = 7;
  const uint16_t potion = Bagged(k::kBonusPotion);
  Use(potion);
  EXPECT_TRUE(Posted("しかし 何も起きなかった。"));
  EXPECT_FALSE(InBag(potion));
  EXPECT_TRUE(items().Get(potion).IsFree());
  EXPECT_EQ(game.levelMark, 7);
  EXPECT_TRUE(consequences().GetStack().empty());
}

TEST_F(EatDrinkTest, TheBonusPotionWithAnIntervalOffersTheBonusNow) {
  game.baseData.levelUpBonus = 3;
  game.levelMark = 7;
  const uint16_t potion = Bagged(k::kBonusPotion);
  items().GetItem(potion).value = 1;  // m = 2
  Use(potion);
  EXPECT_FALSE(Posted("しかし 何も起きなかった。"));
  // The expected 1 equals the old mark of 7 less two intervals of 3. Level 5, set further down,
  // then lies 4 above the mark, more than one interval, and the queued entry opens the menu when
  // it is updated.
  EXPECT_EQ(game.levelMark, 1);
  ASSERT_EQ(consequences().GetStack().size(), 1u);
  EXPECT_EQ(consequences().GetStack()[0].kind, 64);
  EXPECT_EQ(consequences().GetStack()[0].E, 0xFFFFFF);
  // The bonus it made due is offered through the growth menu.
  heroine().level = 5;
  EXPECT_NE(consequences().Update(game), 0);
  EXPECT_EQ(game.menuPending, 1);
  EXPECT_EQ(game.menuKind, 101);
}

TEST_F(EatDrinkTest, APotionsStrengthIsItsValuePlusOneAndOneMoreWithTheDrinkingSkill) {
  game.dungeonData.floor.maxHpLimit = 999;
  struct SCase {
    int value;
    uint16_t skill;
    int rise;
  };
  // The rise is 5 times the strength. Value 0 gives strength 1 and 5 HP, value 3 gives 4 and 20,
  // and the skill makes that 5 and 25.
  for (const SCase& c : {SCase{0, 0xFFFF, 5}, SCase{3, 0xFFFF, 20}, SCase{3, 485, 25}}) {
    heroine().maxHp = 30;
    heroine().chosenSkill = c.skill;
    const uint16_t potion = Bagged(k::kMaxHpPotion);
    items().GetItem(potion).value = static_cast<int16_t>(c.value);
    // Read in each pass, since every drink adds to it and nothing sets it back.
    const double fullness = heroine().fullness;
    Use(potion);
    EXPECT_EQ(heroine().GetStoredMaxHP(), 30 + c.rise) << c.value << " " << c.skill;
    EXPECT_DOUBLE_EQ(heroine().fullness, fullness + 10.0) << "a drink adds 10 to the fullness";
    EXPECT_FALSE(InBag(potion));
  }
}

TEST_F(EatDrinkTest, TheFireBreathStopsAtTheFirstBlockedCellAndTakesAStepMore) {
  struct SCase {
    const char* name;
    int wallX;  // -1 none
    int endX;
  };
  // The heroine at (10, 10) facing right (6); the room ends at x 20, the corridor at 30.
  for (const SCase& c : {SCase{"wall beside her", 11, 11}, SCase{"open row", -1, 31}}) {
    SCOPED_TRACE(c.name);
    if (c.wallX >= 0) map().GetCell(c.wallX, 10).terrain = 1;
    heroine().SetDirection(6);
    const uint16_t potion = Bagged(k::kBreathPotion);
    // Queued directly rather than through Use, so the test can look between the updates: the first
    // two answer 1 for more to come, the third answers 0 and uses the potion up.
    ASSERT_EQ(turnQueue().PushUseItem(potion, 0xFFFF, game), 0);
    EXPECT_EQ(turnQueue().Update(game), 1);
    EXPECT_EQ(turnQueue().Update(game), 1) << "the breath asks for one more step";
    EXPECT_EQ(turnQueue().Current().X, c.endX);
    EXPECT_EQ(turnQueue().Current().Y, 10);
    EXPECT_TRUE(InBag(potion)) << "used up only after the flames";
    EXPECT_EQ(turnQueue().Update(game), 0);
    EXPECT_FALSE(InBag(potion));
    EXPECT_TRUE(Played(17));
    // Turns the wall back into floor so that the next case finds the row open.
    if (c.wallX >= 0) map().GetCell(c.wallX, 10).terrain = 7;
  }
}

TEST_F(EatDrinkTest, TheFireBreathBurnsTheFirstCharacterInItsPath) {
  // Both stand in her row, at x 13 and x 15, so the nearer one has to shield the other.
  Monster(5, 13, 10);
  Monster(6, 15, 10);
  heroine().SetDirection(6);
  Use(Bagged(k::kBreathPotion));
  EXPECT_LT(roster().GetSlot(5).hp, 20);
  EXPECT_EQ(roster().GetSlot(6).hp, 20) << "the breath stops at the first one";
  EXPECT_EQ(game.effectList2.size(), 1u) << "the flames";
}

TEST(ShufflePairsTest, DrawsOncePerElementEvenForASingleOne) {
  CRand a(99);
  CRand b(99);
  std::vector<std::pair<int, int>> none;
  itemuse::ShufflePairs(none, a);
  // The next number from each generator agrees only if both have drawn equally often. The
  // comparison itself draws once from each, so they stay in step for the next check.
  EXPECT_EQ(a.Get(1000), b.Get(1000)) << "an empty list draws nothing";
  std::vector<std::pair<int, int>> one{{3, 4}};
  itemuse::ShufflePairs(one, a);
  // Advances the second generator by one draw, to match the single draw expected for a list of
  // one.
  b.Get(1);
  EXPECT_EQ(one, (std::vector<std::pair<int, int>>{{3, 4}}));
  EXPECT_EQ(a.Get(1000), b.Get(1000)) << "one element still draws once";
  std::vector<std::pair<int, int>> many{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  itemuse::ShufflePairs(many, a);
  // The order after shuffling is left open; sorting shows that no pair was lost, doubled or split.
  std::sort(many.begin(), many.end());
  EXPECT_EQ(many, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
}

}  // namespace
