/*
 * Checks the rules around worn equipment, charms, shop goods, triggers and selling. Tests set up
 * item records, the player's cell and the command queue, then call the game and compare return
 * codes, gold, flags and messages. Selling reads its items from queued commands, while triggers
 * work the other way and add commands to that queue. Many rules depend on where the player or an
 * item stands, so the fixture first lays out a known patch of map.
 */
#include <gtest/gtest.h>

#include "item_fixture.h"
#include "game/effect_kinds.h"
#include "game/terrain_ids.h"

namespace itemtest {
namespace {

using namespace item_flag;

// Gives a 10 by 10 patch one terrain and stands the player at (4, 4), the cell that the water and
// spark checks refer to.
class EquipmentRulesTest : public ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) map().GetCell(x, y).terrain = 6;
    roster().GetPlayer().x = 4;
    roster().GetPlayer().y = 4;
  }
  // Adds 1 for each posted message that contains the text, however often it does.
  int Posted(const char* utf8) {
    int count = 0;
    for (const auto& p : posted()) count += p.text.find(S(utf8)) != std::string::npos;
    return count;
  }
};

TEST_F(EquipmentRulesTest, CursedEquipmentIsStuckAndTheWaterCharmOnlyOnWater) {
  const uint16_t shield = Make(kShield);
  At(shield).flags |= kCursed;
  game.shield = shield;
  // Being worn is recorded in two ways here: the shield through game.shield, the charm below
  // through its kEquipped flag.
  EXPECT_TRUE(game.IsEquipmentStuck(shield, true));
  EXPECT_EQ(Posted("は\n呪われていて　外れなかった。"), 1);
  // The box refuses with different codes: 2 for the cursed shield, 1 for the charm held by water.
  EXPECT_EQ(items().PutIntoBox(0, shield, game, false), 2);
  // A charm of kind 293 is made here as an equipped charm record.
  const uint16_t charm = Make(kCharm);
  At(charm).kind = 293;
  At(charm).flags |= kEquipped;
  EXPECT_FALSE(game.IsEquipmentStuck(charm, false));
  // Only the terrain under the player changes, and the same charm goes from removable to stuck.
  map().GetCell(4, 4).terrain = 4;
  EXPECT_TRUE(game.IsEquipmentStuck(charm, false));
  EXPECT_EQ(items().PutIntoBox(0, charm, game, false), 1);
}

TEST_F(EquipmentRulesTest, ACharmThatWearsToNothingBreaks) {
  const uint16_t charm = Make(kCharm);  // always holds, wears every 5 uses by 4
  At(charm).flags |= kEquipped;
  At(charm).value = 4;
  game.bag[0] = charm;
  game.probingMove = true;
  // While a move is merely being probed the charm does not answer at all, even when a roll is
  // asked for, and nothing is worn: extraB is still 0 afterwards.
  EXPECT_FALSE(game.TryCharm(kCharm, true));
  game.probingMove = false;
  EXPECT_TRUE(game.TryCharm(kCharm, false));  // asked without a roll: nothing wears
  EXPECT_EQ(At(charm).extraB, 0);
  // extraB counts uses downwards, reaching -4 after four, while value stays at 4. The fifth use
  // takes 4 off value, which leaves 0 and breaks the charm, though that use itself still succeeds.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(game.TryCharm(kCharm, true)) << i;
  EXPECT_EQ(At(charm).value, 4);
  EXPECT_EQ(At(charm).extraB, -4);
  EXPECT_TRUE(game.TryCharm(kCharm, true));  // the fifth use wears it out
  // Breaking clears both sides, the bag slot and the item record, so no index is left pointing at
  // a freed record.
  EXPECT_EQ(game.bag[0], 0xFFFF);
  EXPECT_TRUE(At(charm).IsFree());
  EXPECT_EQ(Posted("が壊れた！"), 1);
  EXPECT_FALSE(game.TryCharm(kCharm, true));
}

TEST_F(EquipmentRulesTest, ACharmThatHoldsThrowsFourSparksThatLastTheirSixteenFrames) {
  const uint16_t charm = Make(kCharm);
  At(charm).flags |= kEquipped;
  At(charm).value = 4;
  game.bag[0] = charm;
  // Emptied first so that the count of four belongs to this single use.
  game.effectList2.clear();
  ASSERT_TRUE(game.TryCharm(kCharm, true));
  ASSERT_EQ(game.effectList2.size(), 4u);
  for (const SEffectObject& spark : game.effectList2) {
    EXPECT_EQ(spark.effectKind, effect_kind::kCharmGuard);
    EXPECT_EQ(spark.x, 4);
    EXPECT_EQ(spark.y, 4);
    // A life of one frame would end before it is ever drawn.
    EXPECT_EQ(spark.frameCount, 16);
    EXPECT_EQ(spark.motion[0], 8);  // they fly out from the lift the charm gives them
  }
}

TEST_F(EquipmentRulesTest, SellingShopGoodsBackGivesNoGoldButClearsTheLedger) {
  const uint16_t goods = Make(kArrow), own = Make(kArrow);
  At(goods).flags |= kShopGoods;
  game.bag[0] = goods;
  game.bag[1] = own;
  game.shopBookkeeping = 100;
  game.gold = 0;
  // The records of kind 15 carry the bag items' indices in their third field. The whole queue is
  // consumed, including the records before and after them.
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
  shelf.terrain = terrain::kShopFloor;
  shelf.object = IMapControl::kObjectItem;
  shelf.objectValue = onShelf;
  // What decides is the cell an item lies in: onShelf sits on shop floor and stays goods, while
  // carried is in no map cell and loses the flag.
  game.ReleasePaidShopGoods();
  EXPECT_TRUE(At(onShelf).Has(kShopGoods));
  EXPECT_FALSE(At(carried).Has(kShopGoods));
}

}  // namespace
}  // namespace itemtest

namespace itemtest {
namespace {

TEST_F(EquipmentRulesTest, TriggersQueueTheirCommands) {
  const uint16_t arrows = Make(kArrow), staff = Make(kStaff);
  // The upper 16 bits hold the entry's type and the lower 16 its value, so the third entry, type 4
  // with 77, is 4 * 65536 + 77 = 262221.
  game.triggers[0] = (1u << 16) | arrows;
  game.triggers[1] = (1u << 16) | staff;
  game.triggers[2] = (4u << 16) | 77;
  roster().GetPlayer().direction = 3;
  EXPECT_EQ(game.UseTrigger(0), 0);
  EXPECT_EQ(game.UseTrigger(1), 0);
  EXPECT_EQ(game.UseTrigger(2), 0);
  // A number beyond the entries set here returns 1 and queues nothing, which is why four calls
  // leave three records.
  EXPECT_EQ(game.UseTrigger(10), 1);
  ASSERT_EQ(game.commandQueue.size(), 3u);
  // Item entries copy the player's direction, 3, into the record; arrows and staff differ in the
  // fourth field, 2 against 3.
  EXPECT_EQ(game.commandQueue[0], (SActionRecord{9, 3, arrows, 2, ""}));
  EXPECT_EQ(game.commandQueue[1], (SActionRecord{9, 3, staff, 3, ""}));
  EXPECT_EQ(game.commandQueue[2], (SActionRecord{25, 0, 77, 0, ""}));
  // In a heart's form the entry number goes to the form's own trigger.
  roster().GetPlayer().transformMarker = 0;
  roster().GetPlayer().monsterType = 40;
  game.commandQueue.clear();
  // Entry 0 still holds the arrows, but in a form it is not consulted and a record of kind 26 is
  // queued instead.
  game.UseTrigger(0);
  EXPECT_EQ(game.commandQueue.front(), (SActionRecord{26, 0, 0, 0, ""}));
}

TEST_F(EquipmentRulesTest, SellingStoredItemsPaysAndEmptiesStorage) {
  const uint16_t sword = Make(kSword);
  // Returns the storage index, or 0xFFFF on failure. The sell command below must carry this index
  // and not the sword's own.
  const int stored = items().MoveToStorage(game, sword);
  ASSERT_NE(stored, 0xFFFF);
  game.gold = 0;
  game.commandQueue = {{17, 0, 0, 0, ""}, {15, 0, stored, 0, ""}, {1, 0, 0, 0, ""}};
  game.SellStorageItems();
  EXPECT_EQ(game.gold, 600);  // rank 2 sword at 300 each
  EXPECT_TRUE(items().GetUsedStorage().empty());
  // Selling frees the item record as well as its storage place.
  EXPECT_TRUE(items().GetUsedItems().empty());
}

}  // namespace
}  // namespace itemtest
