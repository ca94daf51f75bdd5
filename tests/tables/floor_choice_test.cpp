#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "tables/floor_choice.h"
#include "tables/item_categories.h"
#include "tables/monster_catalog.h"
#include "tables/no_id.h"
#include "tables/random_source.h"

namespace {

// Every draw is `value` (kept below its bound); draws are counted with their bounds.
class CountingRandom : public IRandomSource {
 public:
  explicit CountingRandom(uint32_t value = 0) : value_(value) {}
  uint32_t Get(uint32_t n) override {
    if (n == 0) return 0;
    bounds.push_back(n);
    return value_ % n;
  }
  std::vector<uint32_t> bounds;

 private:
  uint32_t value_;
};

class TestCatalog : public IMonsterCatalog {
 public:
  std::set<int> existing;
  std::map<int, std::vector<int>> byAttribute;
  bool MonsterExists(int id) const override { return existing.count(id) != 0; }
  std::vector<int> GetMonstersWithAttribute(int flag) const override {
    auto it = byAttribute.find(flag);
    return it == byAttribute.end() ? std::vector<int>() : it->second;
  }
};

SMonsterSpec Fixed(int id) {
  SMonsterSpec s;
  s.monster = id;
  return s;
}

SMonsterSpec Family(int id) {
  SMonsterSpec s = Fixed(id);
  s.familyFlag = true;
  return s;
}

SMonsterSpec Attribute(int flag, int level) {
  SMonsterSpec s = Fixed(flag);
  s.attributeFlag = true;
  s.level = level;
  return s;
}

SMonsterSpec FloorAppear() {
  SMonsterSpec s;
  s.floorFlag = true;
  return s;
}

class SFloorChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog.existing = {40, 41, 48, 8};
    choice.monsters = &catalog;
    choice.floorMonsters = &floorMonsters;
    choice.floorItems = &floorItems;
    choice.shopItems = &shopItems;
    choice.rand = &rand;
  }
  TestCatalog catalog;
  SAppearMonster floorMonsters;
  SAppearItem floorItems, shopItems;
  CountingRandom rand{1};
  SFloorChoice choice;
};

TEST_F(SFloorChoiceTest, FixedAndFamilyMonsters) {
  EXPECT_EQ(choice.ResolveMonsterId(Fixed(41), false), 41);
  EXPECT_TRUE(rand.bounds.empty());
  // Family 10 has levels 0 and 1: one draw over the two.
  EXPECT_EQ(choice.ResolveMonsterId(Family(43), false), 41);
  EXPECT_EQ(rand.bounds, (std::vector<uint32_t>{2}));
  EXPECT_EQ(choice.ResolveMonsterId(Family(60), false), kNoId);
  EXPECT_EQ(choice.ResolveMonsterId(Family(kNoId), false),
            kNoId);
}

TEST_F(SFloorChoiceTest, FloorAppearanceIsRedrawnAtMostOnce) {
  floorMonsters.AddEntry(Fixed(48), 5);
  EXPECT_EQ(choice.ResolveMonsterId(FloorAppear(), false), 48);
  EXPECT_EQ(choice.ResolveMonsterId(FloorAppear(), true), kNoId);
  SAppearMonster again;
  again.AddEntry(FloorAppear(), 5);
  choice.floorMonsters = &again;
  EXPECT_EQ(choice.ResolveMonsterId(FloorAppear(), false), kNoId);
}

TEST_F(SFloorChoiceTest, AttributeMonsters) {
  catalog.byAttribute[4] = {8, 41};  // 8 is a special family and never drawn
  CountingRandom second(1);
  choice.rand = &second;
  EXPECT_EQ(choice.ResolveMonsterId(Attribute(4, -1), false), 41);
  EXPECT_EQ(choice.ResolveMonsterId(Attribute(4, 0), false), 40);
  EXPECT_EQ(choice.ResolveMonsterId(Attribute(9, -1), false), kNoId);
  catalog.byAttribute[5] = {8};
  EXPECT_EQ(choice.ResolveMonsterId(Attribute(5, -1), false), kNoId);
  EXPECT_EQ(second.bounds.size(), 2u + 100u);  // the special family is drawn 100 times
}

TEST_F(SFloorChoiceTest, AMissingLevelFallsToALowerOneOnlyAfterNinetyTries) {
  catalog.byAttribute[4] = {48};  // family 12 has only level 0
  CountingRandom r(0);
  choice.rand = &r;
  EXPECT_EQ(choice.ResolveMonsterId(Attribute(4, 2), false), 48);
  EXPECT_EQ(r.bounds.size(), 91u);
  catalog.existing.erase(48);
  catalog.existing.insert(50);  // only a higher level: never taken
  CountingRandom r2(0);
  choice.rand = &r2;
  EXPECT_EQ(choice.ResolveMonsterId(Attribute(4, 1), false), kNoId);
  EXPECT_EQ(r2.bounds.size(), 100u);
}

TEST_F(SFloorChoiceTest, Items) {
  int item = 0, extra = 0;
  SItemSpec fixed(7);
  choice.ResolveItem(fixed, item, extra);
  EXPECT_EQ(item, 7);
  EXPECT_EQ(extra, -1);

  // A heart: the category and a monster drawn from the floor.
  floorMonsters.AddEntry(Fixed(41), 3);
  SItemSpec heart;
  heart.typeFlag = true;
  heart.item = item_category::kHeart;
  choice.ResolveItem(heart, item, extra);
  EXPECT_EQ(item, 12);
  EXPECT_EQ(extra, 41);

  // Another category: an entry of that kind from the floor's items.
  floorItems.AddEntry(1, SItemSpec(11), 4);
  SItemSpec weapon;
  weapon.typeFlag = true;
  weapon.item = 1;
  choice.ResolveItem(weapon, item, extra);
  EXPECT_EQ(item, 11);
  weapon.item = 3;  // no entries of that kind
  choice.ResolveItem(weapon, item, extra);
  EXPECT_EQ(item, -1);

  // An appear keyword draws from its table; an entry that is itself a keyword gives none.
  SItemSpec shop;
  shop.appear = SItemSpec::kShop;
  SAppearItem emptyShop;
  choice.shopItems = &emptyShop;
  choice.ResolveItem(shop, item, extra);
  EXPECT_EQ(item, -1);  // the default entry of an empty table is no item
  EXPECT_EQ(extra, -1);
  SItemSpec pot(305);
  pot.monster = 48;
  shopItems.AddEntry(12, pot, 1);
  choice.shopItems = &shopItems;
  choice.ResolveItem(shop, item, extra);
  EXPECT_EQ(item, 305);
  EXPECT_EQ(extra, 48);
  SItemSpec nested;
  nested.appear = SItemSpec::kFloor;
  SAppearItem keywords;
  keywords.AddEntry(4, nested, 1);
  choice.shopItems = &keywords;
  choice.ResolveItem(shop, item, extra);
  EXPECT_EQ(item, -1);
  EXPECT_EQ(extra, -1);
  SItemSpec treasure;
  treasure.appear = SItemSpec::kTreasure;  // no treasure table given
  choice.ResolveItem(treasure, item, extra);
  EXPECT_EQ(item, -1);
}

}  // namespace
