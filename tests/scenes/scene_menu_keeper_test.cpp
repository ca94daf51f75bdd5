// The storage keeper's service menu (MenuKind 9) on the town fixture: deposits into a
// nearly full storage, withdrawals into a nearly full bag, the savings amounts and their
// clamps, registration, and how leaving the menu answers her town action.
#include <gtest/gtest.h>

#include "game/message_texts.h"
#include "scenes/town_menu_fixture.h"

// Reaches what the lists cannot show: the storage view of a category, and registering
// several rows at once.
class CTownMenuProbe {
 public:
  // An empty view stands for the whole storage in its own order; the view of a category holds the
  // storage indices of its entries, the same values MoveToStorage returns.
  static const std::vector<uint16_t>& View(CSceneMenu& menu) { return menu.shared_.storageView; }
  // Sets the marked rows directly and runs the registering step without any key press, so the menu
  // must already show the registration list (state 96) for the rows to fit it. The rows replace
  // earlier marks.
  static void Register(CSceneMenu& menu, const std::vector<int>& rows) {
    menu.shared_.markedRows = rows;
    menu.town_.RegisterMarked();
  }
  static void Unregister(CSceneMenu& menu, const std::vector<int>& rows) {
    menu.shared_.markedRows = rows;
    menu.town_.UnregisterMarked();
  }
};

namespace townmenutest {
namespace {

using itemtest::S;
using namespace towntest;

constexpr uint32_t kMark = 0x10, kOk = 0x1, kBack = 0x2, kUpKey = 0x400, kDownKey = 0x1000, kLeftKey = 0x800, kRightKey = 0x2000;

class KeeperMenuTest : public ::testing::Test, public CTownMenuWorld {
 protected:
  // Marks the rows of the shown list in this order, as the player does.
  void MarkRows(CSceneMenu& menu, const std::vector<int>& rows) {
    for (int row : rows) {
      // The cursor is placed directly, and the press of no button lets the menu run with it before
      // the mark key comes. The order of rows is the marking order, which a withdrawal follows and
      // a deposit ignores.
      select().SetCursor(row);
      Press(menu, 0);
      Press(menu, kMark);
    }
  }
  std::unique_ptr<CSceneMenu> OpenKeeper() {
    auto menu = Open(9);
    EXPECT_EQ(84, menu->GetState());
    return menu;
  }
};

TEST_F(KeeperMenuTest, MenuListsHerServicesAndTheSoulLineOnlyWhenUnlocked) {
  auto menu = OpenKeeper();
  EXPECT_EQ(9u, TopItems().size());
  EXPECT_EQ(S("持ち物を預ける"), TopItems()[0].text);
  EXPECT_EQ(S("登録を解除する"), TopItems()[8].text);
  EXPECT_EQ(1, townmenu::Cancelled(game)) << "a menu opens cancelled until it answers";
  game.flag.switches[2] = true;
  auto again = OpenKeeper();
  ASSERT_EQ(10u, TopItems().size());
  EXPECT_EQ(S("魂の壺を登録する"), TopItems()[9].text);
}

TEST_F(KeeperMenuTest, LeavingTheMenuTellsHerTownActionThatTheTalkIsOver) {
  auto menu = OpenKeeper();
  // Set to the other value first, so that the 1 below has to come from leaving the menu. After a
  // reply the answer is 0 instead and her menu opens again.
  townmenu::Answer(game) = 0;
  Press(*menu, kBack);
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(1, townmenu::Answer(game));
}

TEST_F(KeeperMenuTest, DepositingFiveItemsWithRoomForThreeStoresThreeAndSaysTheStorageIsFull) {
  std::vector<uint16_t> chosen;
  for (uint16_t kind : {kSword, kShield, kRice, kPotion, kScroll}) chosen.push_back(MakeInBag(kind));
  FillStorage(3);
  auto menu = OpenKeeper();
  Choose(*menu, 0);
  ASSERT_EQ(85, menu->GetState());
  // The scroll is marked first, but items go in by bag position: sword, shield and rice fill the
  // three free places, and potion and scroll move up to bag rows 0 and 1. In marking order the
  // scroll would have been stored and the rice left.
  MarkRows(*menu, {4, 0, 1, 2, 3});
  Press(*menu, kOk);
  EXPECT_EQ(CItemControl::kStorageSize, static_cast<size_t>(StoredCount()));
  EXPECT_EQ(2, BagCount());
  EXPECT_EQ(chosen[3], game.bag[0]) << "stored in bag order, whatever the marking order";
  EXPECT_EQ(chosen[4], game.bag[1]);
  EXPECT_EQ(Lines({S("zav「倉庫がいっぱいで、これ以上は入らないわね」")}), Said());
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(0, townmenu::Answer(game)) << "her menu opens again after the reply";
}

TEST_F(KeeperMenuTest, DepositChoiceRefusedAtOnceWhenTheStorageHasNoRoom) {
  MakeInBag(kSword);
  FillStorage(0);
  auto menu = OpenKeeper();
  Choose(*menu, 0);
  // Refused on the choice itself: the menu does not stop at state 85, the deposit list, and the
  // remark differs from the one for a storage that fills up midway.
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(Lines({S("zav「倉庫がいっぱいで、これ以上入らないわ。少しは整理してください」")}), Said());
}

TEST_F(KeeperMenuTest, ASortingPotIsAskedAboutAndItsContentsStoredOneByOne) {
  const uint16_t pot = MakeInBag(kMergingPot);
  SItem& record = items().GetItem(pot);
  record.value = 3;
  // Made outside the bag, so they are there just as contents of the pot. The bag holds two rows,
  // pot and sword, and the storage ends with 1 + 1 + 2 = 4 entries.
  const uint16_t a = Make(kRice), b = Make(kPotion);
  record.slots.fill(0xFFFF);
  record.slots[0] = a;
  record.slots[1] = b;
  MakeInBag(kSword);
  auto menu = OpenKeeper();
  Choose(*menu, 0);
  MarkRows(*menu, {1, 0});
  Press(*menu, kOk);
  ASSERT_EQ(86, menu->GetState());
  // The question names the pot as a window line: its plain full name, without the
  // message window's colour markup (whose closing "#" a window line shows as it is).
  const auto& windows = select().Windows();
  ASSERT_GE(windows.size(), 2u);
  const auto& question = windows[windows.size() - 2].items;
  ASSERT_EQ(2u, question.size());
  EXPECT_EQ(items().GetFullName(game, pot), question[0].text);
  EXPECT_EQ(S("の中身を振り分ける？"), question[1].text);
  Choose(*menu, 0);  // はい: the contents go one by one
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(4, StoredCount()) << "two contents, the emptied pot and the sword";
  EXPECT_EQ(0, BagCount());
  int loosePots = 0;
  for (uint16_t i = 0; i < 4; ++i) {
    // The loop walks storage positions: each order entry gives the index of a stored item. The pot
    // must come out with an empty first slot, or the rice would be held twice, in the pot and as
    // an entry of its own.
    const SItem& stored = items().GetStorageItem(items().GetStorageOrderEntry(i));
    if (stored.kind == kMergingPot) {
      ++loosePots;
      EXPECT_EQ(0xFFFF, stored.slots[0]);
    }
  }
  EXPECT_EQ(1, loosePots);
  EXPECT_EQ(Lines({S("zav「確かに、ちゃんと保管しておくわね」")}), Said());
}

TEST_F(KeeperMenuTest, WithdrawingThreeIntoABagOfEighteenMovesTwo) {
  for (int i = 0; i < 18; ++i) MakeInBag(kRice);
  for (uint16_t kind : {kSword, kShield, kPotion}) ASSERT_NE(0xFFFF, items().MoveToStorage(game, Make(kind)));
  auto menu = OpenKeeper();
  Choose(*menu, 1);
  ASSERT_EQ(87, menu->GetState()) << "the storage categories";
  Choose(*menu, 0);  // すべて
  ASSERT_EQ(88, menu->GetState());
  EXPECT_TRUE(CTownMenuProbe::View(*menu).empty()) << "the whole storage in its order";
  // The bag takes 20, so 18 rice leave two places. Marked as 2, 0, 1, the potion and the sword
  // move to rows 18 and 19 and the shield stays behind.
  MarkRows(*menu, {2, 0, 1});
  Press(*menu, kOk);
  EXPECT_EQ(20, BagCount());
  EXPECT_EQ(kPotion, items().GetItem(game.bag[18]).kind) << "marking order";
  EXPECT_EQ(kSword, items().GetItem(game.bag[19]).kind);
  EXPECT_EQ(1, StoredCount());
  EXPECT_EQ(Lines({S("zav「持ち物がいっぱいで、全部は引き出せないわ」")}), Said());
  EXPECT_EQ(0, menu->GetState());
}

// The withdraw chooser names each slot after the category it opens: with only a magic
// stone stored, "魔法石" is the white slot and it lists the stone.
TEST_F(KeeperMenuTest, TheWithdrawChooserNamesTheCategoryItsSlotOpens) {
  const uint16_t stone = items().MoveToStorage(game, Make(kStone));
  ASSERT_EQ(9, items().GetStorage(stone).category);
  auto menu = OpenKeeper();
  Choose(*menu, 1);
  ASSERT_EQ(87, menu->GetState());
  int white = -1;
  // Slot 0 is the whole storage, so the search starts at 1. One stone makes one category
  // selectable; if none were, white would stay -1 and the assertion after the loop would stop the
  // test before it is used as an index.
  for (size_t slot = 1; slot < TopItems().size(); ++slot)
    if (TopItems()[slot].selectable) white = static_cast<int>(slot);
  ASSERT_GE(white, 1);
  EXPECT_EQ(S("魔法石"), TopItems()[static_cast<size_t>(white)].text);
  Choose(*menu, white);
  ASSERT_EQ(88, menu->GetState());
  EXPECT_EQ(std::vector<uint16_t>{stone}, CTownMenuProbe::View(*menu));
}

TEST_F(KeeperMenuTest, ACategoryOfTheStorageListsOnlyItsEntriesForTheSale) {
  const uint16_t sword = items().MoveToStorage(game, Make(kSword));
  // The rice is stored between the two swords, so a view that simply took the first two entries
  // would fail the check below.
  items().MoveToStorage(game, Make(kRice));
  const uint16_t second = items().MoveToStorage(game, Make(kSword));
  auto menu = OpenKeeper();
  Choose(*menu, 3);
  ASSERT_EQ(90, menu->GetState());
  EXPECT_TRUE(TopItems()[1].selectable) << "weapons are stored";
  EXPECT_FALSE(TopItems()[2].selectable) << "no shields";
  Choose(*menu, 1);
  ASSERT_EQ(91, menu->GetState());
  EXPECT_EQ((std::vector<uint16_t>{sword, second}), CTownMenuProbe::View(*menu));
  Press(*menu, kBack);
  EXPECT_EQ(90, menu->GetState());
}

TEST_F(KeeperMenuTest, SellingFromTheStorageAndFromTheBagPaysAtOnce) {
  const uint16_t stored = items().MoveToStorage(game, Make(kSword));
  const int storedPrice = items().GetStoragePrice(game, stored);
  // A price of 0 would let the gold check pass without any payment.
  ASSERT_GT(storedPrice, 0);
  auto menu = OpenKeeper();
  Choose(*menu, 3);
  Choose(*menu, 0);
  ASSERT_EQ(91, menu->GetState());
  Choose(*menu, 0);
  ASSERT_EQ(92, menu->GetState());
  const auto& question = select().Windows()[select().Windows().size() - 2].items;
  EXPECT_EQ(ToFullWidthNumber(storedPrice) + S("Ｇになるけど"), question.at(1).text);
  EXPECT_EQ(S("売ってもいいの？"), question.at(2).text);
  Choose(*menu, 0);
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(storedPrice, game.gold);
  EXPECT_EQ(0, StoredCount());
  EXPECT_EQ(Lines({S("zav「確かに、売っておくわ」")}), Said());

  const uint16_t potion = MakeInBag(kPotion);
  const int potionPrice = items().GetPrice(game, potion, false);
  auto again = OpenKeeper();
  Choose(*again, 2);
  ASSERT_EQ(89, again->GetState());
  Choose(*again, 0);
  ASSERT_EQ(93, again->GetState());
  Choose(*again, 0);
  EXPECT_EQ(storedPrice + potionPrice, game.gold);
  EXPECT_EQ(0, BagCount());
  // The gold was credited directly, with nothing left in the command queue to pay it later.
  EXPECT_TRUE(game.commandQueue.empty());
}

TEST_F(KeeperMenuTest, MarkedShopGoodsAreLeftOutOfHerBagSale) {
  const uint16_t sword = MakeInBag(kSword);
  const uint16_t goods = MakeInBag(kShield);
  // The flagged shield sits between the two saleable items. All three rows are marked, but the
  // question counts two and its price is the sum for sword and potion; the shield stays and moves
  // up to bag row 0.
  items().GetItem(goods).flags |= item_flag::kShopGoods;
  const uint16_t potion = MakeInBag(kPotion);
  const int price = items().GetPrice(game, sword, false) + items().GetPrice(game, potion, false);
  auto menu = OpenKeeper();
  Choose(*menu, 2);
  ASSERT_EQ(89, menu->GetState());
  MarkRows(*menu, {0, 1, 2});
  Press(*menu, kOk);
  ASSERT_EQ(93, menu->GetState());
  const auto& question = select().Windows()[select().Windows().size() - 2].items;
  EXPECT_EQ(S("２個のアイテムで"), question.at(0).text);
  EXPECT_EQ(ToFullWidthNumber(price) + S("Ｇになるけど"), question.at(1).text);
  Choose(*menu, 0);
  EXPECT_EQ(price, game.gold);
  ASSERT_EQ(1, BagCount());
  EXPECT_EQ(goods, game.bag[0]);
}

TEST_F(KeeperMenuTest, WithdrawingFromAnEmptyStorageEndsWithHerRemark) {
  auto menu = OpenKeeper();
  Choose(*menu, 1);
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(Lines({S("zav「あれ？　アイテムはひとつも預かってないけど……」")}), Said());
}

TEST_F(KeeperMenuTest, DepositAmountStartsAtTheGoldAndUpOnAHigherDigitKeepsIt) {
  game.gold = 1234;
  auto menu = OpenKeeper();
  Choose(*menu, 5);
  ASSERT_EQ(94, menu->GetState());
  EXPECT_EQ(1234u, menu->GetAmount());
  EXPECT_EQ(std::string(14, ' ') + S("１２３４Ｇ"), TopItems()[0].text);
  // Each Left goes one digit up, from the ones (0) to the thousands (3). Up would make 2234, more
  // than the 1234 gold at hand, so the amount stays; Down takes 1000 off and gives 234.
  for (int i = 0; i < 3; ++i) Press(*menu, kLeftKey);
  EXPECT_EQ(3, menu->GetAmountDigit());
  Press(*menu, kUpKey);
  EXPECT_EQ(1234u, menu->GetAmount());
  Press(*menu, kDownKey);
  EXPECT_EQ(234u, menu->GetAmount());
  Press(*menu, kRightKey);
  Press(*menu, kRightKey);
  Press(*menu, kRightKey);
  Press(*menu, kRightKey);
  EXPECT_EQ(9, menu->GetAmountDigit()) << "right below the ones wraps to the highest digit";
  Press(*menu, kOk);
  EXPECT_EQ(1000, game.gold);
  EXPECT_EQ(234, game.balance);
  EXPECT_EQ(Lines({S("zav「確かに、貯めておくわね」")}), Said());
}

TEST_F(KeeperMenuTest, GoldAmountsClampAtTheLimitOfTheReceiver) {
  game.gold = 5000;
  game.balance = 999'999'000;
  auto menu = OpenKeeper();
  Choose(*menu, 5);
  EXPECT_EQ(999u, menu->GetAmount()) << "the savings hold at most 999,999,999";
  // Nine steps reach the highest digit, where Up would add 1,000,000,000; the limit of 999 has to
  // hold there too.
  for (int i = 0; i < 9; ++i) Press(*menu, kLeftKey);
  Press(*menu, kUpKey);
  EXPECT_EQ(999u, menu->GetAmount());
  Press(*menu, kOk);
  EXPECT_EQ(999'999'999, game.balance);
  EXPECT_EQ(4001, game.gold);

  game.gold = 999'999'990;
  game.balance = 500;
  auto withdraw = OpenKeeper();
  Choose(*withdraw, 6);
  ASSERT_EQ(95, withdraw->GetState());
  // Room in the purse decides, not the 500 saved: 999,999,999 - 999,999,990 = 9, which leaves 500
  // - 9 = 491 in the savings.
  EXPECT_EQ(9u, withdraw->GetAmount()) << "the purse holds at most 999,999,999";
  Press(*withdraw, kUpKey);
  EXPECT_EQ(9u, withdraw->GetAmount());
  Press(*withdraw, kOk);
  EXPECT_EQ(999'999'999, game.gold);
  EXPECT_EQ(491, game.balance);
}

TEST_F(KeeperMenuTest, FullPurseOrSavingsAndEmptyAmountsAreRefused) {
  game.gold = 999'999'999;
  game.balance = 10;
  auto menu = OpenKeeper();
  Choose(*menu, 6);
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(Lines({S("zav「そんなにお金は持ちきれないでしょ？」")}), Said());
  EXPECT_NE(CMessageWindow::kKeyWait, LastLineWait()) << "this line passes without a key";

  game.gold = 0;
  auto empty = OpenKeeper();
  Choose(*empty, 5);
  EXPECT_EQ(Lines({S("zav「って、お金持ってないじゃない」")}), SaidLast(S("zav「って、お金持ってないじゃない」")));

  game.gold = 1;
  auto zero = OpenKeeper();
  Choose(*zero, 5);
  // One gold starts the amount at 1, so one Down on the ones digit gives 0. Nothing is moved and
  // she stays at her service list, where the full purse above closed the menu with a remark.
  Press(*zero, kDownKey);
  ASSERT_EQ(0u, zero->GetAmount());
  Press(*zero, kOk);
  EXPECT_EQ(84, zero->GetState()) << "an amount of 0 goes back to her menu without a reply";
  EXPECT_EQ(1, game.gold);
}

TEST_F(KeeperMenuTest, RegisteringTwoWeaponsKeepsTheSecondAndCountsOne) {
  const uint16_t first = MakeInBag(kSword);
  const uint16_t second = MakeInBag(kSword);
  auto menu = OpenKeeper();
  Choose(*menu, 7);
  ASSERT_EQ(96, menu->GetState());
  // Both rows are registered in one step: the second sword takes the registration from the first,
  // and the reply counts what remains registered, one, instead of the two rows marked.
  CTownMenuProbe::Register(*menu, {0, 1});
  EXPECT_FALSE(items().GetItem(first).Has(item_flag::kRegistered));
  EXPECT_TRUE(items().GetItem(second).Has(item_flag::kRegistered));
  EXPECT_EQ(Lines({S("zav「１個のアイテムを登録しておくわ」")}), Said());

  auto again = OpenKeeper();
  Choose(*again, 8);
  ASSERT_EQ(98, again->GetState());
  // Two rows are passed, but the reply counts one, since just the second sword was registered.
  CTownMenuProbe::Unregister(*again, {0, 1});
  EXPECT_FALSE(items().GetItem(second).Has(item_flag::kRegistered));
  EXPECT_EQ(Lines({S("zav「１個の登録を解除しておくわね」")}), SaidLast(S("zav「１個の登録を解除しておくわね」")));
}

}  // namespace
}  // namespace townmenutest
