#include <gtest/gtest.h>

#include "item_fixture.h"

namespace itemtest {
namespace {

using namespace item_flag;

class EquipmentRulesTest : public ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) map().GetCell(x, y).terrain = 6;
    roster().GetPlayer().x = 4;
    roster().GetPlayer().y = 4;
  }
  int Posted(const char* utf8) {
    int count = 0;
    for (const auto& p : messages().posted) count += p.text.find(S(utf8)) != std::string::npos;
    return count;
  }
};

TEST_F(EquipmentRulesTest, CursedEquipmentIsStuckAndTheWaterCharmOnlyOnWater) {
  const uint16_t shield = Make(kShield);
  At(shield).flags |= kCursed;
  game.shield = shield;
  EXPECT_TRUE(game.IsEquipmentStuck(shield, true));
  EXPECT_EQ(Posted("は\n呪われていて　外れなかった。"), 1);
  EXPECT_EQ(items().PutIntoBox(0, shield, game, false), 2);
  // A charm of kind 293 is made here as an equipped charm record.
  const uint16_t charm = Make(kCharm);
  At(charm).kind = 293;
  At(charm).flags |= kEquipped;
  EXPECT_FALSE(game.IsEquipmentStuck(charm, false));
  map().GetCell(4, 4).terrain = 4;
  EXPECT_TRUE(game.IsEquipmentStuck(charm, false));
  EXPECT_EQ(items().PutIntoBox(0, charm, game, false), 1);
}

TEST_F(EquipmentRulesTest, ACharmThatWearsToNothingBreaks) {
  const uint16_t charm = Make(kCharm);  // chance 50, wears every 5 uses by 4
  At(charm).flags |= kEquipped;
  At(charm).value = 4;
  game.bag[0] = charm;
  game.probingMove = true;
  EXPECT_FALSE(game.TryCharm(kCharm, false));
  game.probingMove = false;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(game.TryCharm(kCharm, false)) << i;
  EXPECT_EQ(At(charm).value, 4);
  EXPECT_EQ(At(charm).extraB, -4);
  EXPECT_TRUE(game.TryCharm(kCharm, false));  // the fifth use wears it out
  EXPECT_EQ(game.bag[0], 0xFFFF);
  EXPECT_TRUE(At(charm).IsFree());
  EXPECT_EQ(Posted("が壊れた！"), 1);
  EXPECT_FALSE(game.TryCharm(kCharm, false));
}

TEST_F(EquipmentRulesTest, SellingShopGoodsBackGivesNoGoldButClearsTheLedger) {
  const uint16_t goods = Make(kArrow), own = Make(kArrow);
  At(goods).flags |= kShopGoods;
  game.bag[0] = goods;
  game.bag[1] = own;
  game.shopBookkeeping = 100;
  game.gold = 0;
  game.commandQueue = {{17, 0, 0, 0, ""}, {15, 0, goods, 0, ""}, {15, 0, own, 0, ""}, {1, 0, 0, 0, ""}};
  game.SellItemsToShop(false);
  EXPECT_EQ(game.shopBookkeeping, 0);
  EXPECT_EQ(game.gold, 25);  // 5 arrows at 5 each; the goods sold for nothing
  EXPECT_EQ(game.bag[0], 0xFFFF);
  EXPECT_TRUE(game.commandQueue.empty());
}

TEST_F(EquipmentRulesTest, PaidGoodsOutsideTheShopStopBeingGoods) {
  const uint16_t onShelf = Make(kArrow), carried = Make(kArrow);
  At(onShelf).flags |= kShopGoods;
  At(carried).flags |= kShopGoods;
  SMapCell& shelf = map().GetCell(2, 2);
  shelf.terrain = IMapControl::kTerrainShop;
  shelf.object = IMapControl::kObjectItem;
  shelf.objectValue = onShelf;
  game.ReleasePaidShopGoods();
  EXPECT_TRUE(At(onShelf).Has(kShopGoods));
  EXPECT_FALSE(At(carried).Has(kShopGoods));
}

}  // namespace
}  // namespace itemtest
