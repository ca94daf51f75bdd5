// The dungeon scene's item and ally commands over the real item control, map and roster:
// which take a turn, what they change and what they say.
#include <gtest/gtest.h>

#include "items/item_fixture.h"
#include "turn/dungeon_commands.h"

namespace {

using itemtest::S;

class DungeonCommandsTest : public itemtest::ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    for (int y = 8; y <= 14; ++y)
      for (int x = 8; x <= 14; ++x) map().GetCell(x, y).terrain = 6;
    roster().GetPlayer().x = 11;
    roster().GetPlayer().y = 11;
  }
  uint16_t InBag(uint16_t kind, int row) {
    const uint16_t index = Make(kind);
    game.bag[row] = index;
    return index;
  }
  SMapCell& Underfoot() { return map().GetCell(11, 11); }
  bool Said(const std::string& utf8) const {
    for (const auto& m : static_cast<const gamefake::FakeMessages&>(*game.messages).posted)
      if (m.text.find(S(utf8.c_str())) != std::string::npos) return true;
    return false;
  }
  SActionRecord Item(int c, int b) { return SActionRecord{9, 0, b, c, ""}; }

  CDungeonCommands commands{game};
};

TEST_F(DungeonCommandsTest, WeaponsShieldsAndCharmsTakeATurnSetItemsDoNot) {
  const uint16_t sword = InBag(itemtest::kSword, 0);
  EXPECT_TRUE(commands.Equip(Item(1, sword)));
  EXPECT_EQ(game.weapon, sword);
  EXPECT_TRUE(Said("を装備した。"));
  EXPECT_TRUE(commands.Equip(Item(1, sword)));
  EXPECT_EQ(game.weapon, 0xFFFF);
  EXPECT_TRUE(Said("を外した。"));

  const uint16_t arrow = InBag(itemtest::kArrow, 1);
  EXPECT_FALSE(commands.Equip(Item(1, arrow)));
  EXPECT_TRUE(game.IsTriggerRegistered(1, arrow));
  EXPECT_TRUE(Said("をセットした。"));
  EXPECT_FALSE(commands.Equip(Item(1, arrow)));
  EXPECT_FALSE(game.IsTriggerRegistered(1, arrow));

  const uint16_t charm = InBag(itemtest::kCharm, 2);
  At(charm).flags |= item_flag::kStateHidden;
  EXPECT_TRUE(commands.Equip(Item(1, charm)));
  EXPECT_TRUE(At(charm).Has(item_flag::kEquipped));
  EXPECT_FALSE(At(charm).Has(item_flag::kStateHidden));

  // Food is neither worn nor set.
  EXPECT_FALSE(commands.Equip(Item(1, InBag(itemtest::kRice, 3))));
}

TEST_F(DungeonCommandsTest, ACursedWeaponIsAnnouncedWhenPutOn) {
  const uint16_t sword = InBag(itemtest::kSword, 0);
  At(sword).flags |= item_flag::kCursed;
  EXPECT_TRUE(commands.Equip(Item(1, sword)));
  EXPECT_TRUE(Said("は呪われていた！"));
}

TEST_F(DungeonCommandsTest, PuttingDownNeedsAFreeFloorCell) {
  const uint16_t rice = InBag(itemtest::kRice, 0);
  EXPECT_TRUE(commands.PutDown(Item(7, rice)));
  EXPECT_EQ(game.bag[0], 0xFFFF);
  EXPECT_EQ(Underfoot().object, IMapControl::kObjectItem);
  EXPECT_EQ(Underfoot().objectValue, rice);
  EXPECT_TRUE(Said("を置いた。"));

  const uint16_t potion = InBag(itemtest::kPotionA, 1);
  EXPECT_FALSE(commands.PutDown(Item(7, potion)));
  EXPECT_TRUE(Said("ここには置けない。"));
  EXPECT_EQ(game.bag[1], potion) << "a refused item stays in the bag";
}

TEST_F(DungeonCommandsTest, PickingUpFillsTheBagAndAFullBagStillReportsTheStep) {
  const uint16_t rice = Make(itemtest::kRice);
  Underfoot().object = IMapControl::kObjectItem;
  Underfoot().objectValue = rice;
  EXPECT_TRUE(commands.PickUpUnderfoot(false));
  EXPECT_EQ(game.bag[0], rice);
  EXPECT_EQ(Underfoot().object, 0);
  EXPECT_TRUE(Said("を拾った。"));

  for (int row = 1; row < SGameResource::kBagSize; ++row) InBag(itemtest::kPotionA, row);
  const uint16_t other = Make(itemtest::kScroll);
  Underfoot().object = IMapControl::kObjectItem;
  Underfoot().objectValue = other;
  EXPECT_FALSE(commands.PickUpUnderfoot(false));
  EXPECT_TRUE(commands.PickUpUnderfoot(true));
  EXPECT_TRUE(Said("の上に乗った。"));
  EXPECT_EQ(Underfoot().objectValue, other) << "the item stays where it lay";

  Underfoot().object = IMapControl::kObjectWarp;
  EXPECT_FALSE(commands.PickUpUnderfoot(false));
  EXPECT_TRUE(Said("これは拾えない。"));
}

TEST_F(DungeonCommandsTest, DestroyingAndThrowingAwayTakeTheTurnAndRemoveTheItem) {
  const uint16_t sword = InBag(itemtest::kSword, 0);
  EXPECT_TRUE(commands.ListOperation(Item(17, sword)));
  EXPECT_EQ(game.bag[0], 0xFFFF);
  EXPECT_TRUE(items().IsFree(sword));
  EXPECT_TRUE(Said("を破壊した。"));

  const uint16_t rice = Make(itemtest::kRice);
  Underfoot().object = IMapControl::kObjectItem;
  Underfoot().objectValue = rice;
  EXPECT_TRUE(commands.ListOperation(Item(18, rice)));
  EXPECT_EQ(Underfoot().object, 0);
  EXPECT_TRUE(Said("を捨てた。"));

  Underfoot().object = IMapControl::kObjectWarp;
  EXPECT_TRUE(commands.ListOperation(Item(17, 0xFFFF))) << "the turn is taken all the same";
  EXPECT_TRUE(Said("これは壊せない。"));
  EXPECT_EQ(Underfoot().object, IMapControl::kObjectWarp);
}

TEST_F(DungeonCommandsTest, SoulChecksReadWhatTheSoulHolds) {
  const uint16_t soul = InBag(itemtest::kSoul, 0);
  At(soul).monsterKind = 0xFFFF;
  EXPECT_TRUE(commands.CaptureSoulTest(Item(13, soul)));
  EXPECT_FALSE(commands.CallAllyTest(Item(12, soul)));
  At(soul).monsterKind = 40;
  EXPECT_FALSE(commands.CaptureSoulTest(Item(13, soul)));
  EXPECT_TRUE(commands.CallAllyTest(Item(12, soul)));
  const uint16_t sword = InBag(itemtest::kSword, 1);
  EXPECT_FALSE(commands.CallAllyTest(Item(12, sword))) << "no soul";
}

}  // namespace
