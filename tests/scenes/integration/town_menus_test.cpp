// The town actions asking the real menus: a shop sale and a box session run through the
// sale question and the item lists of the menu scene, and log what the scripted menus of
// the town action tests log; the camp's sales happen as soon as "はい" is chosen.
#include <functional>

#include <gtest/gtest.h>

#include "game/message_texts.h"
#include "game/terrain_ids.h"
#include "scenes/town_menu_fixture.h"
#include "turn/town_talk.h"

namespace townmenutest {
namespace {

using itemtest::S;
using namespace towntest;

// Button bits as Press takes them: kOk confirms, kMark marks the row under the cursor, and 0
// presses nothing but still lets the menu run.
constexpr uint32_t kOk = 0x1, kMark = 0x10;

// Runs the turn stack; every menu an action asks for is opened as the real menu scene and
// answered by `answer` with buttons. The kinds served, in order.
std::vector<int> RunWithRealMenus(CTownMenuWorld& w, const std::function<void(int, CSceneMenu&)>& answer) {
  std::vector<int> served;
  // The bound keeps a menu that is asked for without end from hanging the test; after 1000 passes
  // the kinds served so far are returned and the caller's checks decide.
  for (int pass = 0; pass < 1000; ++pass) {
    if (w.game.menuPending != 0) {
      const int kind = w.game.menuKind;
      // Cleared before the menu is answered, so that a request made from here on, by the answer or
      // by the queue update below, is kept for the next pass.
      w.game.menuPending = 0;
      served.push_back(kind);
      auto menu = w.Open(kind);
      answer(kind, *menu);
      EXPECT_EQ(0, menu->GetState()) << "menu " << kind << " left open";
    }
    w.turnQueue().Update(w.game);
    // An idle queue alone is not the end: a menu asked for in the last update still has to be
    // served in another pass.
    if (w.turnQueue().IsIdle() && w.game.menuPending == 0) break;
  }
  return served;
}

// What the scripted menus log for the same choice, for comparison.
std::vector<SActionRecord> ScriptedLog(const std::function<void(CTownWorld&)>& setup,
                                       const std::function<std::vector<SMenuStep>(CTownWorld&)>& steps) {
  // A world of its own, set up by the same function as the real run, so the item ids in both logs
  // can be compared.
  CTownWorld scripted;
  setup(scripted);
  // The steps are built after the setup because they name item ids that exist only then, such as
  // bag[0].
  for (SMenuStep& step : steps(scripted)) scripted.script.Add(std::move(step));
  scripted.RunQueued();
  return scripted.Logged();
}

// The size check is fatal, so the loop never reads past the shorter log; it ends only this
// function, and the calling test goes on. Of each record only kind, b and c are compared.
void ExpectSameLog(const std::vector<SActionRecord>& expected, const std::vector<SActionRecord>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].kind, actual[i].kind);
    EXPECT_EQ(expected[i].b, actual[i].b);
    EXPECT_EQ(expected[i].c, actual[i].c);
  }
}

// Takes the base world, so the real and the scripted run can share it. The 5 and the cell 20, 21
// given to Place go to the talk again and must stay the same in both calls.
void ShopAhead(CTownWorld& w) {
  w.Fill(19, 21, 21, 23, terrain::kShopFloor, 1);
  w.Place(5, 4, 0xFFFF, 20, 21);
  towntalk::PushShopkeeperTalk(w.turnQueue(), 5, 20, 21);
}

// A box (box number 0) in front of the heroine holding a rice ball and a sword.
void BoxAhead(CTownWorld& w) {
  SMonster& box = w.Place(5, 7, 0xFFFF, 20, 21);
  box.level = 0;
  w.items().SetBoxItem(0, 0, w.Make(kRice));
  w.items().SetBoxItem(0, 1, w.Make(kSword));
  towntalk::PushBoxTransfer(w.turnQueue(), 5, 20, 21);
}

class TownMenusTest : public ::testing::Test, public CTownMenuWorld {};

TEST_F(TownMenusTest, AShopSaleRunsThroughTheSaleQuestionAndLogsLikeTheScriptedMenus) {
  const auto setup = [](CTownWorld& w) {
    w.MakeInBag(kSword);
    ShopAhead(w);
  };
  setup(*this);
  const uint16_t sword = game.bag[0];
  // The price is read while the sword is still in the bag. It has to be above 0, or the gold
  // checks before and after the payment would expect the same value.
  const int price = items().GetPrice(game, sword, false);
  ASSERT_GT(price, 0);
  std::string question;
  // A failed ASSERT in here leaves only the lambda, not the test: the menu then stays as it is and
  // RunWithRealMenus goes on, so the checks after the run still execute.
  const auto served = RunWithRealMenus(*this, [&](int kind, CSceneMenu& menu) {
    if (kind == kMenuKindShop) {
      ASSERT_EQ(70, menu.GetState());
      EXPECT_EQ(S("アイテムを売りたい"), TopItems()[1].text);
      Choose(menu, 1);
      return;
    }
    ASSERT_EQ(kMenuKindSale, kind);
    ASSERT_EQ(73, menu.GetState());
    Choose(menu, 0);
    ASSERT_EQ(74, menu.GetState());
    const auto& windows = select().Windows();
    // The last window takes the answer, so the question's lines are in the one before it. They are
    // joined with line breaks so that the price and the words after it must be found on one line.
    for (const SWindowItem& item : windows[windows.size() - 2].items) question += item.text + "\n";
    EXPECT_EQ(0, game.gold) << "the dungeon shop pays when the menu has returned";
    Choose(menu, 0);
  });
  EXPECT_EQ((std::vector<int>{kMenuKindShop, kMenuKindSale}), served);
  EXPECT_NE(std::string::npos, question.find(ToFullWidthNumber(price) + S("Ｇになりますが")));
  EXPECT_EQ(price, game.gold);
  EXPECT_EQ(0, BagCount());
  ExpectSameLog(ScriptedLog(setup,
                            [](CTownWorld& w) {
                              // Selling is row 1 of the shop's question, which the script gives as
                              // No; choosing row 0 of the sale list becomes the id in bag[0].
                              return std::vector<SMenuStep>{SMenuStep::No(kMenuKindShop),
                                                            SMenuStep::Items(kMenuKindSale, {w.game.bag[0]})};
                            }),
                Logged());
  EXPECT_EQ(37, Logged().at(0).kind);
}

TEST_F(TownMenusTest, ABoxSessionTakesTheChosenItemOutAndLogsLikeTheScriptedMenus) {
  BoxAhead(*this);
  const uint16_t sword = items().GetBoxItem(0, 1);
  const auto served = RunWithRealMenus(*this, [&](int kind, CSceneMenu& menu) {
    if (kind == kMenuKindBox) {
      ASSERT_EQ(70, menu.GetState());
      Choose(menu, 1);  // 中身を取り出す
      return;
    }
    ASSERT_EQ(kMenuKindBoxTake, kind);
    ASSERT_EQ(83, menu.GetState());
    Choose(menu, 1);
  });
  EXPECT_EQ((std::vector<int>{kMenuKindBox, kMenuKindBoxTake}), served);
  ASSERT_EQ(1, BagCount());
  EXPECT_EQ(kSword, items().GetItem(game.bag[0]).kind);
  ExpectSameLog(ScriptedLog(BoxAhead,
                            [](CTownWorld& w) {
                              return std::vector<SMenuStep>{
                                  SMenuStep::No(kMenuKindBox),
                                  SMenuStep::Items(kMenuKindBoxTake, {w.items().GetBoxItem(0, 1)})};
                            }),
                Logged());
  EXPECT_EQ(sword, static_cast<uint16_t>(Logged().at(2).b));
}

TEST_F(TownMenusTest, MarkedBagItemsGoIntoABoxAsOneList) {
  BoxAhead(*this);
  items().SetBoxItem(0, 0, 0xFFFF);
  items().SetBoxItem(0, 1, 0xFFFF);
  const uint16_t rice = MakeInBag(kRice);
  MakeInBag(kPotion);
  const uint16_t shield = MakeInBag(kShield);
  RunWithRealMenus(*this, [&](int kind, CSceneMenu& menu) {
    if (kind == kMenuKindBox) {
      Choose(menu, 0);  // アイテムを入れる
      return;
    }
    ASSERT_EQ(82, menu.GetState());
    // The cursor starts on row 0, the rice ball. Row 1, the potion, is not marked, so it is the
    // one item left in the bag, while rice ball and shield fill box slots 0 and 1 in list order.
    Press(menu, kMark);
    select().SetCursor(2);
    Press(menu, 0);  // the list follows the cursor
    Press(menu, kMark);
    Press(menu, kOk);
  });
  std::vector<int> kinds;
  for (const SActionRecord& r : Logged()) kinds.push_back(r.kind);
  EXPECT_EQ((std::vector<int>{38, 14, 17, 15, 15, 1}), kinds);
  EXPECT_EQ(rice, items().GetBoxItem(0, 0));
  EXPECT_EQ(shield, items().GetBoxItem(0, 1));
  EXPECT_EQ(1, BagCount());
}

TEST_F(TownMenusTest, TheKeepersMenuOpensAgainAfterAServiceAndHerTalkEndsAfterASavingsGift) {
  game.flag.values[2] = 1;  // her first milestone, 10,000 gold saved
  game.gold = 10000;
  towntalk::PushStorageDeposit(turnQueue(), 5, 20, 21);
  int opened = 0;
  const auto served = RunWithRealMenus(*this, [&](int kind, CSceneMenu& menu) {
    ASSERT_EQ(kMenuKindKeeper, kind);
    ASSERT_EQ(84, menu.GetState());
    if (++opened == 1) {
      Choose(menu, 6);  // nothing saved to withdraw: her line, then her menu again
      return;
    }
    Choose(menu, 5);
    ASSERT_EQ(94, menu.GetState());
    // Confirming without changing the amount deposits all 10000 gold: gold ends at 0 and the
    // balance at 10000, which reaches the milestone and raises the flag from 1 to 2.
    Press(menu, kOk);
  });
  EXPECT_EQ((std::vector<int>{kMenuKindKeeper, kMenuKindKeeper}), served);
  EXPECT_EQ(10000, game.balance);
  EXPECT_EQ(0, game.gold);
  EXPECT_EQ(2u, game.flag.values[2]) << "one gift, then the talk ends without asking again";
  ASSERT_NE(0xFFFF, game.bag[0]);
  EXPECT_EQ(kGiftH, items().GetItem(game.bag[0]).kind);
}

TEST_F(TownMenusTest, ACampSaleOfMarkedItemsLeavesTheGreyShopGoodsAndPaysAtOnce) {
  const uint16_t sword = MakeInBag(kSword);
  const uint16_t goods = MakeInBag(kShield);
  items().GetItem(goods).flags |= item_flag::kShopGoods;
  const uint16_t potion = MakeInBag(kPotion);
  const int price = items().GetPrice(game, sword, false) + items().GetPrice(game, potion, false);
  // Opened directly, with no talk in the turn queue behind it: the menu itself has to finish the
  // sale, which the empty command queue at the end confirms.
  auto menu = Open(10);
  Choose(*menu, 1);  // 持ち物を売る
  ASSERT_EQ(123, menu->GetState());
  ASSERT_FALSE(ListItems().at(1).selectable) << "shop goods are grey in a sale";
  Choose(*menu, 1);
  EXPECT_EQ(123, menu->GetState()) << "a grey line without marks asks nothing";
  for (int row : {0, 2}) {
    select().SetCursor(row);
    Press(*menu, 0);
    Press(*menu, kMark);
  }
  // With rows marked, confirm on the grey line still asks nothing; on a line that can be
  // chosen it asks for the marked ones.
  select().SetCursor(1);
  Press(*menu, 0);
  Press(*menu, kOk);
  EXPECT_EQ(123, menu->GetState()) << "a grey line answers no confirm, marks or not";
  select().SetCursor(0);
  Press(*menu, 0);
  Press(*menu, kOk);
  ASSERT_EQ(124, menu->GetState());
  const auto& windows = select().Windows();
  const auto& question = windows[windows.size() - 2].items;
  EXPECT_EQ(S("２個のアイテムで"), question.at(0).text);
  EXPECT_EQ(ToFullWidthNumber(price) + S("Ｇになるけど"), question.at(1).text);
  Choose(*menu, 0);
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(price, game.gold) << "the camp pays as soon as the sale is agreed";
  ASSERT_EQ(1, BagCount());
  EXPECT_EQ(goods, game.bag[0]);
  EXPECT_TRUE(game.commandQueue.empty());
}

TEST_F(TownMenusTest, DecliningTheSaleGoesBackToTheList) {
  MakeInBag(kSword);
  // Menu 11 has its own state numbers: its sale list is 129 and its question 130, where menu 10
  // uses 123 and 124.
  auto menu = Open(11);
  Choose(*menu, 1);
  ASSERT_EQ(129, menu->GetState());
  Choose(*menu, 0);
  ASSERT_EQ(130, menu->GetState());
  Choose(*menu, 1);  // いいえ
  EXPECT_EQ(129, menu->GetState());
  EXPECT_EQ(1, BagCount());
  EXPECT_EQ(0, game.gold);
}

}  // namespace
}  // namespace townmenutest
