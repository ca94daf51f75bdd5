// The dungeon scene's item and ally commands over the real item control, map and roster:
// which take a turn, what they change and what they say.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "items/item_fixture.h"
#include "turn/dungeon_commands.h"

namespace dungeon_commands_test {

using itemtest::S;

// Places the heroine at (11, 11) in the middle of a seven by seven floor. The tests call the
// commands directly, without a turn queue; the returned bool tells whether the turn is taken, so
// false can also come from a command that did its work.
class DungeonCommandsTest : public itemtest::ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    for (int y = 8; y <= 14; ++y)
      for (int x = 8; x <= 14; ++x) map().GetCell(x, y).terrain = 6;
    roster().GetPlayer().x = 11;
    roster().GetPlayer().y = 11;
  }
  // Writes straight into the row without looking at what was there, so a test must pick a free row
  // below kBagSize. The result is the item's index, not its row, and that index is what the
  // records and checks use.
  uint16_t InBag(uint16_t kind, int row) {
    const uint16_t index = Make(kind);
    game.bag[row] = index;
    return index;
  }
  SMapCell& Underfoot() { return map().GetCell(11, 11); }
  // Looks for a part of the text, so the item name in front of it can be left out. Messages are
  // not cleared between calls: a text posted earlier in the same test still counts, which is why a
  // test should look for a different text at each step.
  bool Said(const std::string& utf8) const {
    for (const auto& m : testsupport::PostedMessages(game.messages))
      if (m.text.find(S(utf8.c_str())) != std::string::npos) return true;
    return false;
  }
  // The arguments come in the opposite order to the record: the operation number c first, then the
  // item index b. Item(7, rice) becomes {9, 0, rice, 7, ""}.
  SActionRecord Item(int c, int b) { return SActionRecord{9, 0, b, c, ""}; }

  CDungeonCommands commands{game};
};

TEST_F(DungeonCommandsTest, WeaponsShieldsAndCharmsTakeATurnSetItemsDoNot) {
  const uint16_t sword = InBag(itemtest::kSword, 0);
  EXPECT_TRUE(commands.Equip(Item(1, sword)));
  EXPECT_EQ(game.weapon, sword);
  EXPECT_TRUE(Said("を装備した。"));
  // The same record works as a switch: the second call takes the sword off again, sets game.weapon
  // back to 0xFFFF and costs a turn as well.
  EXPECT_TRUE(commands.Equip(Item(1, sword)));
  EXPECT_EQ(game.weapon, 0xFFFF);
  EXPECT_TRUE(Said("を外した。"));

  const uint16_t arrow = InBag(itemtest::kArrow, 1);
  // Setting an arrow also switches on and off, but both calls return false, and the change shows
  // in the trigger list instead of in game.weapon.
  EXPECT_FALSE(commands.Equip(Item(1, arrow)));
  EXPECT_TRUE(game.IsTriggerRegistered(1, arrow));
  EXPECT_TRUE(Said("をセットした。"));
  EXPECT_FALSE(commands.Equip(Item(1, arrow)));
  EXPECT_FALSE(game.IsTriggerRegistered(1, arrow));

  const uint16_t charm = InBag(itemtest::kCharm, 2);
  // The flag is set beforehand so that the check below can show that putting the charm on reveals
  // its state.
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
  // The curse does not stop her from putting the sword on: the call still takes the turn, and the
  // warning comes with it.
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
  // The rice put down just before now occupies the cell, so the potion is refused and no turn is
  // taken.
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

  // Row 0 already holds the rice, so filling from row 1 leaves no free row.
  for (int row = 1; row < SGameResource::kBagSize; ++row) InBag(itemtest::kPotionA, row);
  const uint16_t other = Make(itemtest::kScroll);
  Underfoot().object = IMapControl::kObjectItem;
  Underfoot().objectValue = other;
  // With a full bag the argument decides the result: false gives a plain refusal, while true
  // returns true and says that she stepped onto the item. Neither call moves it.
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
  // The rice lies on the floor and not in the bag, yet the record looks the same as for a bag
  // item: it names only the index, and the command clears the cell underfoot.
  EXPECT_TRUE(commands.ListOperation(Item(18, rice)));
  EXPECT_EQ(Underfoot().object, 0);
  EXPECT_TRUE(Said("を捨てた。"));

  Underfoot().object = IMapControl::kObjectWarp;
  // The index 0xFFFF stands for no item, with a warp underfoot. The warp survives, but unlike a
  // refused PutDown this call returns true.
  EXPECT_TRUE(commands.ListOperation(Item(17, 0xFFFF))) << "the turn is taken all the same";
  EXPECT_TRUE(Said("これは壊せない。"));
  EXPECT_EQ(Underfoot().object, IMapControl::kObjectWarp);
}

TEST_F(DungeonCommandsTest, SoulChecksReadWhatTheSoulHolds) {
  const uint16_t soul = InBag(itemtest::kSoul, 0);
  // A monsterKind of 0xFFFF means that the soul is empty. The two checks then give opposite
  // answers: an empty soul can capture but not call, and one holding kind 40 can call but not
  // capture.
  At(soul).monsterKind = 0xFFFF;
  EXPECT_TRUE(commands.CaptureSoulTest(Item(13, soul)));
  EXPECT_FALSE(commands.CallAllyTest(Item(12, soul)));
  At(soul).monsterKind = 40;
  EXPECT_FALSE(commands.CaptureSoulTest(Item(13, soul)));
  EXPECT_TRUE(commands.CallAllyTest(Item(12, soul)));
  const uint16_t sword = InBag(itemtest::kSword, 1);
  EXPECT_FALSE(commands.CallAllyTest(Item(12, sword))) << "no soul";
}

// A pot in the bag holding the given items.
class DungeonPotTest : public DungeonCommandsTest {
 protected:
  // Builds the pot by hand and clears its slots to 0xFFFF before filling it through PutIntoPot,
  // where 0 means success. EXPECT is used because ASSERT cannot stand in a function that returns a
  // value, so an item that failed to go in is still added to contents.
  uint16_t PotWith(int row, std::initializer_list<uint16_t> kinds) {
    const uint16_t pot = InBag(itemtest::kPot, row);
    At(pot).value = 5;
    At(pot).slots.fill(0xFFFF);
    for (uint16_t kind : kinds) {
      const uint16_t item = Make(kind);
      EXPECT_EQ(items().PutIntoPot(game, At(pot), item), 0);
      contents.push_back(item);
    }
    return pot;
  }
  // Item indices in the order they went in, over all PotWith calls of a test. They do not follow
  // the pot's slots: after the first item is taken out, contents[1] is found in slots[0].
  std::vector<uint16_t> contents;
};

TEST_F(DungeonPotTest, TakingOutMovesTheItemToTheBagAndAFullBagKeepsItInThePot) {
  const uint16_t pot = PotWith(0, {itemtest::kRice, itemtest::kScroll});
  // The record names only the item inside, so the command has to find the pot itself. The item
  // goes to row 1, the first free row after the pot.
  EXPECT_TRUE(commands.TakeOut(Item(5, contents[0])));
  EXPECT_EQ(game.bag[1], contents[0]);
  EXPECT_EQ(At(pot).slots[0], contents[1]) << "the pot closes the gap";
  EXPECT_EQ(game.lastUsedPot, pot) << "the item menu opens this pot again";
  EXPECT_TRUE(Said("を取り出した。"));

  for (int row = 2; row < SGameResource::kBagSize; ++row) InBag(itemtest::kPotionA, row);
  EXPECT_TRUE(commands.TakeOut(Item(5, contents[1]))) << "the turn is taken all the same";
  EXPECT_TRUE(Said("持ち物がいっぱいで取り出せない。"));
  EXPECT_EQ(At(pot).slots[0], contents[1]);
  EXPECT_FALSE(items().IsFree(contents[1]));
}

TEST_F(DungeonPotTest, SwappingPutsTheBagItemDownAndTheItemUnderfootInItsRow) {
  const uint16_t sword = InBag(itemtest::kSword, 0);
  // Being worn is kept in two places, the index in game.weapon and the flag on the item. Both are
  // set here because the swap has to clear both.
  game.weapon = sword;
  At(sword).flags |= item_flag::kEquipped;
  const uint16_t rice = Make(itemtest::kRice);
  Underfoot().object = IMapControl::kObjectItem;
  Underfoot().objectValue = rice;
  EXPECT_TRUE(commands.ExchangeUnderfoot(Item(9, sword)));
  EXPECT_EQ(game.bag[0], rice);
  EXPECT_EQ(Underfoot().object, IMapControl::kObjectItem);
  EXPECT_EQ(Underfoot().objectValue, sword);
  EXPECT_EQ(game.weapon, 0xFFFF) << "what is put down is no longer worn";
  EXPECT_FALSE(At(sword).Has(item_flag::kEquipped));
  EXPECT_TRUE(Said("を拾って"));
}

TEST_F(DungeonPotTest, SwapRefusalsChangeNothing) {
  PotWith(0, {itemtest::kRice});
  const uint16_t inPot = contents[0];
  const uint16_t otherPot = Make(itemtest::kPot);
  Underfoot().object = IMapControl::kObjectItem;
  Underfoot().objectValue = otherPot;
  // Here the swap would put the pot from the floor into the place of an item that is itself inside
  // a pot, which is refused.
  EXPECT_FALSE(commands.ExchangeUnderfoot(Item(9, inPot)));
  EXPECT_TRUE(Said("これは 壺に入らない。"));
  EXPECT_EQ(Underfoot().objectValue, otherPot);

  const uint16_t scroll = InBag(itemtest::kScroll, 1);
  Underfoot().object = 0;
  EXPECT_FALSE(commands.ExchangeUnderfoot(Item(9, scroll))) << "nothing underfoot";
  EXPECT_EQ(game.bag[1], scroll);

  Underfoot().object = IMapControl::kObjectItem;
  Underfoot().objectValue = otherPot;
  // Something to swap lies underfoot again, so this refusal comes from the terrain alone.
  Underfoot().terrain = 2;
  EXPECT_FALSE(commands.ExchangeUnderfoot(Item(9, scroll)));
  EXPECT_TRUE(Said("ここには置けない。"));
  EXPECT_EQ(game.bag[1], scroll);
}

TEST_F(DungeonPotTest, ItemGroupsTakeOutPutDownAndThrowAwayEachMember) {
  const uint16_t pot = PotWith(0, {itemtest::kRice, itemtest::kScroll, itemtest::kPotionA});
  std::vector<uint16_t> potItems;
  // The first and the third item are taken, so the scroll between them must move up to slots[0]
  // while the other two fill rows 1 and 2 in the order of the records.
  const std::vector<SActionRecord> out = {Item(5, contents[0]), Item(5, contents[2])};
  EXPECT_TRUE(commands.ItemGroup(5, out, potItems));
  EXPECT_EQ(game.bag[1], contents[0]);
  EXPECT_EQ(game.bag[2], contents[2]);
  EXPECT_EQ(At(pot).slots[0], contents[1]);
  EXPECT_TRUE(Said("２個のアイテムを取り出した。"));

  // Put down: each on its own free cell around the heroine.
  EXPECT_TRUE(commands.ItemGroup(7, {Item(7, contents[0]), Item(7, contents[2])}, potItems));
  EXPECT_EQ(game.bag[1], 0xFFFF);
  EXPECT_EQ(game.bag[2], 0xFFFF);
  // Counts item cells over the whole floor, since the exact cells are left open. Two items on one
  // cell would give 1 and fail.
  int placed = 0;
  for (int y = 8; y <= 14; ++y)
    for (int x = 8; x <= 14; ++x)
      if (map().GetCell(x, y).object == IMapControl::kObjectItem) ++placed;
  EXPECT_EQ(placed, 2);
  EXPECT_TRUE(Said("個のアイテムを置いた。"));

  const uint16_t sword = InBag(itemtest::kSword, 3);
  const uint16_t staff = InBag(itemtest::kStaff, 4);
  EXPECT_TRUE(commands.ItemGroup(18, {Item(18, sword), Item(18, staff)}, potItems));
  EXPECT_TRUE(items().IsFree(sword));
  EXPECT_TRUE(items().IsFree(staff));
  EXPECT_TRUE(Said("個のアイテムを捨てた。"));

  // A group in which nothing could be thrown away still takes the turn and only changes the
  // message.
  EXPECT_TRUE(commands.ItemGroup(18, {Item(18, 0xFFFF)}, potItems));
  EXPECT_TRUE(Said("アイテムを捨てられなかった。"));
  EXPECT_FALSE(commands.ItemGroup(4, {Item(4, contents[1])}, potItems)) << "no such group";
}

TEST_F(DungeonPotTest, AUseGroupListsTheFirstItemAndEveryTarget) {
  std::vector<uint16_t> potItems;
  const SActionRecord first{9, 40, 7, 3, ""};
  const SActionRecord second{9, 41, 7, 3, ""};
  EXPECT_TRUE(commands.ItemGroup(3, {first, second}, potItems));
  // The list starts with the item in b, taken once from the first record, followed by the target
  // in a of each record: 7, then 40 and 41.
  EXPECT_EQ(potItems, (std::vector<uint16_t>{7, 40, 41}));
}

TEST_F(DungeonCommandsTest, RewritingAScrollCostsMagicPowerAndRefusesWetOrFrozenOnes) {
  const uint16_t scroll = InBag(itemtest::kScroll, 0);
  SActionRecord rewrite{43, 0, scroll, 1, ""};  // into kind 150
  game.magicPower = 0;
  EXPECT_FALSE(commands.UseSkill(rewrite));
  EXPECT_TRUE(Said("しかし 魔力が足りなかった。"));
  EXPECT_EQ(At(scroll).kind, itemtest::kScroll);

  At(scroll).flags |= item_flag::kWet;
  // Far more power than needed, so the next two refusals can only come from the wet and the frozen
  // flag.
  game.magicPower = 10000;
  EXPECT_FALSE(commands.UseSkill(rewrite));
  EXPECT_TRUE(Said("しかし 濡れていて書き換えられない。"));
  // The & with ~ is computed as int, so the cast brings the result back to the 16 bits of flags.
  // Wet must be cleared before frozen is set, or the wet message could come again.
  At(scroll).flags = static_cast<uint16_t>(At(scroll).flags & ~item_flag::kWet);
  At(scroll).flags |= item_flag::kFrozen;
  EXPECT_FALSE(commands.UseSkill(rewrite));
  EXPECT_TRUE(Said("しかし 凍っていて書き換えられない。"));
  At(scroll).flags = static_cast<uint16_t>(At(scroll).flags & ~item_flag::kFrozen);
  EXPECT_EQ(game.magicPower, 10000) << "nothing is spent on a refusal";

  // A value other than 0 is needed to see that rewriting resets it along with the kind.
  At(scroll).value = 3;
  EXPECT_TRUE(commands.UseSkill(rewrite));
  EXPECT_EQ(At(scroll).kind, 150);
  EXPECT_EQ(At(scroll).value, 0);
  EXPECT_LT(game.magicPower, 10000);
  EXPECT_TRUE(Said("に書き換えた。"));

  SActionRecord rice{43, 0, InBag(itemtest::kRice, 1), 1, ""};
  EXPECT_FALSE(commands.UseSkill(rice)) << "no scroll";
}

TEST_F(DungeonCommandsTest, ForgettingALearnedAbilityClosesTheGapAndTakesNoTurn) {
  game.learnedAbilities.fill(0xFFFF);
  game.learnedAbilities[0] = 40;
  game.learnedAbilities[1] = 41;
  // The row to forget is in c, here 0: ability 41 moves up from row 1 and the freed row becomes
  // 0xFFFF. The result is false although the ability is gone, because forgetting takes no turn.
  SActionRecord forget{25, 0, 0, 0, ""};
  EXPECT_FALSE(commands.UseSkill(forget));
  EXPECT_EQ(game.learnedAbilities[0], 41);
  EXPECT_EQ(game.learnedAbilities[1], 0xFFFF);
  EXPECT_TRUE(Said("の能力を 忘れた。"));
  forget.c = 5;  // an empty row
  EXPECT_FALSE(commands.UseSkill(forget));
  EXPECT_EQ(game.learnedAbilities[0], 41);
}

}  // namespace
