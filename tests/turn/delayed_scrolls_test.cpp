/*
 * Reads scrolls whose effect comes late and checks what they leave on the map, in the roster,
 * among the items and in the messages. Each test first lays out its monsters and items, then puts
 * a scroll in the bag and reads it. The freezing, drying and cleaning scrolls go through
 * ReadWithFades, which steps the turn queue by hand and checks the screen fades on the way; the
 * scattering scroll goes through the fixture's Use instead.
 */
#include "turn/delayed_scrolls.h"

#include <gtest/gtest.h>

#include "item_use_fixture.h"

namespace {

using itemusetest::ItemUseFixture;
namespace k = itemusetest;

class DelayedScrollTest : public ItemUseFixture {
 protected:
  // Reads the scroll and checks the build-up: the fade-out is asked at the first effect
  // step and the fade-in with the delayed effect.
  void ReadWithFades(uint16_t kind) {
    // The order of the passes is the point here: the first three updates return 1 and the fourth
    // returns 0. The fade-out of 64 must stand after pass two while the fade-in is still 0, and
    // the fade-in of 32 after pass four. A failed ASSERT leaves only this helper, so the calling
    // test still runs its own checks.
    const uint16_t scroll = Bagged(kind);
    ASSERT_EQ(turnQueue().PushUseItem(scroll, scroll, game), 0);
    EXPECT_EQ(turnQueue().Update(game), 1);
    EXPECT_EQ(turnQueue().Update(game), 1);
    EXPECT_EQ(game.fadeOutRequest, 64);
    EXPECT_EQ(game.fadeInRequest, 0);
    EXPECT_EQ(turnQueue().Update(game), 1);
    EXPECT_EQ(turnQueue().Update(game), 0);
    EXPECT_EQ(game.fadeInRequest, 32);
    EXPECT_FALSE(InBag(scroll));
  }
};

TEST_F(DelayedScrollTest, FreezingRemovesFloatersWithTheirItemButFreezesOnlyTheIceKind) {
  Fill(12, 12, 14, 12, 4, 0);  // water
  Monster(5, 12, 12, 380);      // floats on the water
  const uint16_t under = items().CreateItem(game, k::kRice, false);
  // The item shares cell (12, 12) with the floater in slot 5, so that one cell shows both the
  // monster and what lies under it disappearing.
  map().SetObject(12, 12, IMapControl::kObjectItem, under, true);
  Monster(6, 14, 12, 385);  // freezes
  Monster(7, 16, 12);       // neither
  const uint16_t food = Bagged(k::kRice);
  items().GetItem(food).flags |= item_flag::kWet;  // wet things freeze
  ReadWithFades(k::kFreezeScroll);
  EXPECT_EQ(roster().GetSlot(5).GetKind(), 0) << "caught in the ice, no defeat";
  EXPECT_TRUE(items().Get(under).IsFree());
  EXPECT_EQ(map().GetCell(12, 12).object, 0);
  EXPECT_GT(roster().GetSlot(6).bad.frozen, 0);
  EXPECT_EQ(roster().GetSlot(7).bad.frozen, 0);
  EXPECT_EQ(roster().GetSlot(7).GetKind(), 3);
  // Cell (13, 12) is the middle of the water strip from x 12 to 14 and holds no monster, so it
  // shows the floor freezing by itself.
  EXPECT_NE(map().GetCell(13, 12).terrain, 4) << "the water froze";
  EXPECT_TRUE(items().Get(food).Has(item_flag::kFrozen));
  EXPECT_TRUE(Posted("フロアの水がすべて凍った！"));
  EXPECT_TRUE(Played(18));
}

TEST_F(DelayedScrollTest, DryingHalvesTheIceKindAndWeakensTheIceNatured) {
  SMonster& both = Monster(5, 12, 12, 385);
  // Two abilities on one monster bring two effects at once: its hit points end at 10 and its
  // attack and defence drop. The plain monster in slot 6 keeps its 20 and is the comparison.
  both.abilities[1] = 383;  // ice-natured as well
  Monster(6, 14, 12);
  const uint16_t wet = Bagged(k::kRice);
  items().GetItem(wet).flags |= item_flag::kWet;
  ReadWithFades(k::kDryScroll);
  EXPECT_EQ(both.hp, 10);
  EXPECT_GE(both.bad.attackDown, 1);
  EXPECT_GE(both.bad.defenceDown, 1);
  EXPECT_EQ(roster().GetSlot(6).hp, 20);
  EXPECT_EQ(roster().GetSlot(6).bad.attackDown, 0);
  EXPECT_FALSE(items().Get(wet).Has(item_flag::kWet));
  EXPECT_TRUE(Posted("フロアの水がすべて蒸発した！"));
}

TEST_F(DelayedScrollTest, CleaningClearsTheRoomButLeavesWarpsAndStairs) {
  const uint16_t goods = items().CreateItem(game, k::kSword, false);
  items().GetItem(goods).flags |= item_flag::kShopGoods;
  map().SetObject(6, 5, IMapControl::kObjectItem, goods, true);
  game.shopBookkeeping = 1000;
  // The price has to be read before the scroll, which frees the item. It must be above 0, or the
  // ledger check would pass with nothing subtracted.
  const int price = items().GetPrice(game, goods, true);
  ASSERT_GT(price, 0);
  map().SetObject(7, 5, IMapControl::kObjectStairs, 1, true);
  map().SetObject(8, 5, IMapControl::kObjectWarp, 0, true);
  map().SetObject(9, 5, IMapControl::kObjectTrap, 330, true);
  Monster(5, 15, 12);
  Monster(6, 30, 10);  // in the corridor
  ReadWithFades(k::kCleanScroll);
  EXPECT_TRUE(items().Get(goods).IsFree());
  EXPECT_EQ(map().GetCell(6, 5).object, 0);
  EXPECT_EQ(game.shopBookkeeping, 1000 - price) << "the goods' shop price leaves the ledger";
  EXPECT_EQ(map().GetCell(7, 5).object, IMapControl::kObjectStairs);
  EXPECT_EQ(map().GetCell(8, 5).object, IMapControl::kObjectWarp);
  EXPECT_EQ(map().GetCell(9, 5).object, 0);
  EXPECT_EQ(roster().GetSlot(5).GetKind(), 0);
  EXPECT_EQ(roster().GetSlot(6).GetKind(), 3);
  EXPECT_TRUE(Posted("部屋がキレイになった！"));
}

TEST_F(DelayedScrollTest, CleaningInACorridorTakesOnlyTheBlockAroundHer) {
  // At x 25 she stands outside the room, so only her surroundings count: the item at x 26 is one
  // column away and goes, the one at x 28 is three away and stays.
  heroine().x = 25;
  const uint16_t near = items().CreateItem(game, k::kRice, false);
  map().SetObject(26, 10, IMapControl::kObjectItem, near, true);
  const uint16_t far = items().CreateItem(game, k::kRice, false);
  map().SetObject(28, 10, IMapControl::kObjectItem, far, true);
  ReadWithFades(k::kCleanScroll);
  EXPECT_TRUE(items().Get(near).IsFree());
  EXPECT_FALSE(items().Get(far).IsFree());
  EXPECT_TRUE(Posted("周りがキレイになった！"));
}

TEST_F(DelayedScrollTest, ScatteringMovesAndHurtsEveryoneAndLiftsTheLooseItems) {
  Monster(5, 12, 12);
  const uint16_t loose = items().CreateItem(game, k::kRice, false);
  map().SetObject(8, 8, IMapControl::kObjectItem, loose, true);
  const uint16_t goods = items().CreateItem(game, k::kSword, false);
  items().GetItem(goods).flags |= item_flag::kShopGoods;
  map().SetObject(9, 8, IMapControl::kObjectItem, goods, true);
  const uint16_t scroll = Bagged(k::kScatterScroll);
  EXPECT_EQ(Use(scroll, scroll), 4);
  EXPECT_FALSE(InBag(scroll));
  EXPECT_EQ(roster().GetSlot(5).hp, 15);
  EXPECT_EQ(heroine().hp, 23);
  EXPECT_EQ(map().GetCell(9, 8).objectValue, goods) << "shop goods stay";
  // The loose item lies on a cell of its own now, or waits to fall there.
  int found = 0;
  // The item is counted on the map and among the waiting entries together. The sum must be exactly
  // 1: 0 would mean it was lost, 2 that it exists twice.
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x)
      if (map().GetCell(x, y).object == IMapControl::kObjectItem && map().GetCell(x, y).objectValue == loose) ++found;
  for (const SActionEntry& e : consequences().GetStack())
    for (const SActionEntry::STarget& t : e.targets)
      if (e.kind == 11 && t.id == loose) ++found;
  EXPECT_EQ(found, 1);
  EXPECT_FALSE(items().Get(loose).IsFree());
}

}  // namespace
