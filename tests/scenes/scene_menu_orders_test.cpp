// The camp counters (MenuKinds 10 to 13) on the town fixture: the service menu, talk
// topics, the order list with its pages, grey lines and pot prices, ordering and the
// refusal of an order whose points are below its cost.
#include <gtest/gtest.h>

#include "scenes/town_menu_fixture.h"

namespace townmenutest {
namespace scene_menu_orders_test {

using itemtest::S;
using namespace towntest;

// Drives the counters through key presses and choices, checking the menu's state number, the lines
// of the top window and what an order changes in the game state. The states seen here are 120 for
// the service menu, 121 for the order list, 122 for its yes/no question, 125 and 131 for talk
// topics and 0 once the menu has closed. Order tests add their catalogue rows and set the gold
// before they open the list.
constexpr uint32_t kOk = 0x1, kBack = 0x2, kLeftKey = 0x800, kRightKey = 0x2000;

class OrderMenuTest : public ::testing::Test, public CTownMenuWorld {
 protected:
  // One catalogue row of the kind with its points.
  void AddRow(uint16_t kind, int cost, int threshold, int16_t points, int count = 1) {
    SGameResource::SBaseShopEntry entry;
    entry.kind = kind;
    entry.cost = cost;
    entry.stockAtNewGame = threshold;
    entry.count = count;
    game.baseShop.push_back(entry);
    // Points are matched to catalogue rows by index, so both vectors must grow together: stock[i]
    // belongs to baseShop[i].
    game.flag.stock.push_back(points);
  }
  int UnitPrice(uint16_t kind) {
    const SItemDef& def = items().GetItemDef(kind);
    // The price of a single item; the doubling for pots is not in it, so a test on pots has to
    // apply it.
    return CItemControl::GetBuyPrice(def.category, def.rank);
  }
  std::unique_ptr<CSceneMenu> OpenOrderList() {
    auto menu = Open(10);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(120, menu->GetState());
    Choose(*menu, 0);
    EXPECT_EQ(121, menu->GetState());
    return menu;
  }
};

TEST_F(OrderMenuTest, ServiceMenuAndTalkTopicsOfBothResidents) {
  auto first = Open(10);
  ASSERT_EQ(4u, TopItems().size());
  EXPECT_EQ(S("この場を去る"), TopItems()[3].text);
  Choose(*first, 2);
  EXPECT_EQ(125, first->GetState());
  EXPECT_EQ(11u, TopItems().size());
  Press(*first, kBack);
  EXPECT_EQ(120, first->GetState());
  Choose(*first, 3);
  EXPECT_EQ(0, first->GetState());

  auto second = Open(13);
  EXPECT_EQ(131, second->GetState()) << "kind 13 opens on the topics";
  ASSERT_EQ(10u, TopItems().size());
  EXPECT_EQ(S("倉庫の活用法？"), TopItems()[9].text);
  Choose(*second, 4);
  EXPECT_EQ(0, second->GetState());
}

TEST_F(OrderMenuTest, OrderIsPaidNowAndDeliveredLaterWithItsPointsSpent) {
  ASSERT_GT(UnitPrice(kSword), 0);
  AddRow(kSword, 100, 0, 150);
  AddRow(kShield, 100, 0, 10);  // not offered yet
  game.gold = 5000;
  auto menu = OpenOrderList();
  // Candidates are row indices, not item kinds. Row 0 has 150 points against cost 100 plus
  // threshold 0; row 1 has only 10.
  ASSERT_EQ((std::vector<int>{0}), menu->GetOrderCandidates());
  ASSERT_EQ(1u, TopItems().size());
  EXPECT_TRUE(TopItems()[0].selectable);
  Choose(*menu, 0);
  ASSERT_EQ(122, menu->GetState());
  EXPECT_EQ(S("はい"), TopItems()[0].text);
  Choose(*menu, 0);
  EXPECT_EQ(0, menu->GetState());
  EXPECT_EQ(5000 - UnitPrice(kSword), game.gold);
  EXPECT_EQ((std::vector<int16_t>{kSword}), game.flag.delivery);
  // The cost is taken from the points: 150 - 100 = 50.
  EXPECT_EQ(50, game.flag.stock[0]);
  EXPECT_EQ(Lines({S("zav「じゃあ、次に冒険から戻ってくるまでには確保しておくわね」")}), Said());
}

TEST_F(OrderMenuTest, AnOrderWithTooFewPointsForItsCostIsRefused) {
  // A negative threshold offers the row from 50 points on; the order still needs 100.
  AddRow(kSword, 100, -50, 60);
  // Ample gold, so that only the points can cause the refusal: 60 - 100 would be -40.
  game.gold = 5000;
  auto menu = OpenOrderList();
  ASSERT_EQ((std::vector<int>{0}), menu->GetOrderCandidates());
  Choose(*menu, 0);
  ASSERT_EQ(122, menu->GetState());
  Choose(*menu, 0);
  EXPECT_EQ(121, menu->GetState()) << "back on the list";
  EXPECT_EQ(5000, game.gold);
  EXPECT_TRUE(game.flag.delivery.empty());
  EXPECT_EQ(60, game.flag.stock[0]) << "the points never wrap";
  EXPECT_TRUE(Said().empty());
}

TEST_F(OrderMenuTest, LinesBeyondTheGoldAreGreyAndPotsCostDouble) {
  AddRow(kRice, 100, 0, 100);
  AddRow(kStoragePot, 100, 0, 100);
  game.gold = UnitPrice(kStoragePot) * 2 - 1;
  auto menu = OpenOrderList();
  ASSERT_EQ(2u, TopItems().size());
  EXPECT_TRUE(TopItems()[0].selectable);
  EXPECT_FALSE(TopItems()[1].selectable) << "the doubled pot price is above the gold";
  EXPECT_EQ(S("倉庫の壺[５]"), TopItems()[1].text);
  // Now the gold equals the doubled price exactly, which is enough.
  game.gold += 1;
  auto again = OpenOrderList();
  Choose(*again, 1);
  ASSERT_EQ(122, again->GetState());
  // The yes/no window is on top, so the question text is in the window just below it.
  const auto& question = select().Windows()[select().Windows().size() - 2].items;
  EXPECT_EQ(S("倉庫の壺[5]"), question[0].text);
}

TEST_F(OrderMenuTest, TwelveCandidatesTurnPagesCyclically) {
  // Rows of the same kind stay separate candidates: twelve give a page of ten and one of two.
  for (int i = 0; i < 12; ++i) AddRow(kRice, 100, 0, 100);
  game.gold = 100000;
  auto menu = OpenOrderList();
  EXPECT_EQ(10u, TopItems().size());
  Press(*menu, kRightKey);
  EXPECT_EQ(2u, TopItems().size());
  Press(*menu, kRightKey);
  EXPECT_EQ(10u, TopItems().size());
  Press(*menu, kLeftKey);
  EXPECT_EQ(2u, TopItems().size());
  Choose(*menu, 1);
  Choose(*menu, 0);
  EXPECT_EQ(0, game.flag.stock[11]) << "the row of the second page's second line";
  EXPECT_EQ(100, game.flag.stock[10]);
}

TEST_F(OrderMenuTest, NoOrderableRowShowsOneGreyLine) {
  AddRow(kRice, 100, 0, -1);
  auto menu = OpenOrderList();
  ASSERT_EQ(1u, TopItems().size());
  EXPECT_FALSE(TopItems()[0].selectable);
  EXPECT_EQ(S("候補がありません"), TopItems()[0].text);
  // Confirming the grey line must leave the list open.
  Press(*menu, kOk);
  EXPECT_EQ(121, menu->GetState());
  Press(*menu, kBack);
  EXPECT_EQ(120, menu->GetState());
}

}  // namespace
}  // namespace townmenutest
