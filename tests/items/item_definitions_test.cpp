#include "items/item_definitions.h"

#include <gtest/gtest.h>

#include "items/item_category.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "tables/system_fixture_files.h"

namespace {

std::string S(const char* utf8) { return sjis::FromUtf8(utf8); }

class ItemDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteFixture("アイテム.txt", "items.txt");
    folder_.WriteFixture("武器の重さ.txt", "weapon_weights.txt");
  }
  int Load() { return defs_.LoadItemDefinitions(CSystemTextFolder::Path("アイテム.txt")); }
  int LoadWeapons() { return defs_.LoadWeaponTable(CSystemTextFolder::Path("武器の重さ.txt")); }

  CSystemTextFolder folder_;
  CItemDefinitions defs_;
};

TEST_F(ItemDefinitionsTest, LineNumbersAreKindsAndSectionLinesCountCategories) {
  ASSERT_EQ(0, Load());
  EXPECT_EQ(21, defs_.GetCount());
  // Kind 0 is built-in money; kind 1 stands for the header line.
  EXPECT_EQ(16, defs_.GetItemDef(0).category);
  EXPECT_EQ(S("ゴールド"), defs_.GetItemName(0));
  EXPECT_EQ(0, defs_.GetItemKindByName(S("ゴールド")));
  EXPECT_EQ(0, defs_.GetItemDef(1).category);
  // "<武器" is kind 2 (empty), the first weapon kind 3.
  EXPECT_EQ(0, defs_.GetItemDef(2).category);
  EXPECT_EQ(S("こん棒"), defs_.GetItemName(3));
  EXPECT_EQ(1, defs_.GetItemDef(3).category);
  EXPECT_EQ(3, defs_.GetFirstKindOfCategory(1));
  // The comment line takes kind 5, so 鋭い剣 is kind 6.
  EXPECT_EQ("", defs_.GetItemName(5));
  EXPECT_EQ(6, defs_.GetItemKindByName(S("鋭い剣")));
  EXPECT_EQ(8, defs_.GetFirstKindOfCategory(2));
  EXPECT_EQ(12, defs_.GetFirstKindOfCategory(4));
  EXPECT_EQ(-1, defs_.GetFirstKindOfCategory(6));  // a section without items
  EXPECT_EQ(-1, defs_.GetFirstKindOfCategory(20));
  EXPECT_EQ(8, defs_.GetItemDef(19).category);
}

TEST_F(ItemDefinitionsTest, CellsFillTheDefinition) {
  ASSERT_EQ(0, Load());
  const SItemDef& sword = defs_.GetItemDef(4);
  EXPECT_EQ(3, sword.base);
  EXPECT_EQ(8, sword.max);
  EXPECT_EQ(3, sword.power);
  EXPECT_EQ(2, sword.rank);
  EXPECT_EQ(10, sword.appearWeight);
  EXPECT_EQ(S("どうのけん"), defs_.GetItemReading(4));
  // Pens write their range as a name; an unknown name gives 0.
  EXPECT_EQ(2, defs_.GetItemDef(19).power);  // 部屋
  EXPECT_EQ(0, defs_.GetItemDef(20).power);
  // A kind beyond the table reads as the empty definition.
  EXPECT_EQ(0, defs_.GetItemDef(21).category);
  EXPECT_EQ("", defs_.GetItemName(-1));
}

TEST_F(ItemDefinitionsTest, SortKeysGivenOrComputedFromRankAndKind) {
  ASSERT_EQ(0, Load());
  EXPECT_EQ(5, defs_.GetItemDef(6).sortKey);  // given
  // Kinds without a key follow all ordering keys: empty lines have key 0, then the
  // given 5, then rank * 65536 + kind.
  EXPECT_LT(defs_.GetItemDef(3).sortKey, defs_.GetItemDef(4).sortKey);   // ranks 1, 2
  EXPECT_LT(defs_.GetItemDef(8).sortKey, defs_.GetItemDef(4).sortKey);   // rank 1 < 2
  EXPECT_LT(defs_.GetItemDef(3).sortKey, defs_.GetItemDef(8).sortKey);   // same rank
  EXPECT_GT(defs_.GetItemDef(3).sortKey, 1);  // after keys 0 and 5
}

TEST_F(ItemDefinitionsTest, KeylessItemSortsByItsPlaceAmongAllKeys) {
  // Money and two items with the keys 10 and 20: a key-less item of rank 1 gets 3 (its
  // ordering key 65536 + 4 is the fourth distinct one after 0, 10 and 20), so it sorts
  // before both.
  folder_.Write("アイテム.txt", "QRPX2\n10\tA\n20\tB\n\tC\t0\t0\t0\t1\n\tD\t0\t0\t0\t2\n");
  ASSERT_EQ(0, Load());
  EXPECT_EQ(10, defs_.GetItemDef(2).sortKey);
  EXPECT_EQ(20, defs_.GetItemDef(3).sortKey);
  EXPECT_EQ(3, defs_.GetItemDef(4).sortKey);
  // Key-less items of ranks 1 and 2 get consecutive keys, rank 1 first.
  EXPECT_EQ(4, defs_.GetItemDef(5).sortKey);
}

TEST_F(ItemDefinitionsTest, FirstNameWinsAndEmptyNameLineKeepsItsKey) {
  folder_.Write("アイテム.txt", "QRPX2\n<武器\n\t剣\t1\n\t剣\t2\n7\t\t9\n");
  ASSERT_EQ(0, Load());
  EXPECT_EQ(3, defs_.GetItemKindByName(S("剣")));
  EXPECT_EQ(2, defs_.GetItemDef(4).base);
  EXPECT_EQ(0, defs_.GetItemDef(5).category);  // empty name: an empty definition
  EXPECT_EQ(7, defs_.GetItemDef(5).sortKey);
  EXPECT_EQ(0, defs_.GetItemDef(5).base);
  EXPECT_EQ(kNoId, defs_.GetItemKindByName(S("盾")));
}

TEST_F(ItemDefinitionsTest, FalseNamesOfUnidentifiedCategories) {
  ASSERT_EQ(0, Load());
  EXPECT_EQ((std::vector<std::string>{S("青い薬"), S("赤い薬")}), defs_.GetFalseNames(5));
  EXPECT_EQ((std::vector<int>{0, 1}), defs_.GetFalseNamePositions(5));
  EXPECT_TRUE(defs_.GetFalseNames(4).empty());
  EXPECT_TRUE(defs_.GetFalseNames(1).empty());
  EXPECT_TRUE(defs_.GetFalseNamePositions(12).empty());
  EXPECT_EQ(2u, defs_.GetFalseNames(8).size());  // pens: empty false names count too
}

TEST_F(ItemDefinitionsTest, DescriptionPlaceholders) {
  ASSERT_EQ(0, Load());
  SConditionDurations durations;
  durations.monster[1] = 30;
  durations.party[1] = 7;
  EXPECT_EQ(S("剣。下限3上限8"), defs_.GetItemDescription(4, durations));
  // The monster duration is taken first, never the party's one followed by "_m".
  EXPECT_EQ(S("眠り30と7"), defs_.GetItemDescription(14, durations));
  // Overrides change the numbers shown.
  SItemDef changed = defs_.GetItemDef(4, true);
  changed.base = -2;
  changed.description.clear();
  defs_.SetOverrideDefinition(4, changed);
  EXPECT_EQ(S("剣。下限-2上限8"), defs_.GetItemDescription(4, durations));
}

TEST(ItemDescriptionTest, ReplaceNumberPlaceholderSkipsTrailBytes) {
  // "ア" is 0x83 0x41 in CP932: its trail byte is an "A" that must not start a match.
  std::string text = S("ア") + "A" + S("表");
  ReplaceNumberPlaceholder(text, "A", 5);
  EXPECT_EQ(S("ア") + "5" + S("表"), text);
  std::string twice = "%x and %x";
  ReplaceNumberPlaceholder(twice, "%x", -12);
  EXPECT_EQ("-12 and -12", twice);
}

TEST_F(ItemDefinitionsTest, OverridesFirstWinsAndBaseOnlyBypassesThem) {
  ASSERT_EQ(0, Load());
  SItemDef first = defs_.GetItemDef(3, true);
  first.rank = 9;
  first.name.clear();
  first.reading = S("べつ");
  SItemDef second = first;
  second.rank = 1;
  EXPECT_EQ(0, defs_.SetOverrideDefinition(3, first));
  EXPECT_EQ(0, defs_.SetOverrideDefinition(3, second));
  EXPECT_EQ(9, defs_.GetItemDef(3).rank);
  EXPECT_EQ(1, defs_.GetItemDef(3, true).rank);
  EXPECT_EQ(S("こん棒"), defs_.GetItemName(3));  // an empty override name falls back
  EXPECT_EQ(S("べつ"), defs_.GetItemReading(3));
  EXPECT_EQ(S("こんぼう"), defs_.GetItemReading(3, true));
  defs_.ClearOverrides();
  EXPECT_EQ(1, defs_.GetItemDef(3).rank);
}

TEST_F(ItemDefinitionsTest, LoadResultCodes) {
  folder_.Write("アイテム.txt", "<武器\n\t剣\n");
  EXPECT_EQ(-1, Load());
  EXPECT_EQ(0, defs_.GetCount());  // nothing changed
  folder_.WriteFixture("アイテム.txt", "items.txt");
  ASSERT_EQ(0, Load());
  folder_.Remove("アイテム.txt");
  EXPECT_EQ(1, Load());
  EXPECT_EQ(1, defs_.GetCount());
  EXPECT_EQ(0, defs_.GetItemDef(0).category);
  // No name is left pointing at a kind that is gone.
  EXPECT_EQ(kNoId, defs_.GetItemKindByName(S("銅の剣")));
  EXPECT_EQ(-1, defs_.GetFirstKindOfCategory(1));
}

TEST_F(ItemDefinitionsTest, WeaponTableOnlyAnswersForWeapons) {
  ASSERT_EQ(0, Load());
  ASSERT_EQ(0, LoadWeapons());
  EXPECT_EQ(1, defs_.GetWeaponWeight(3));
  EXPECT_EQ(201, defs_.GetWeaponSound(3));
  EXPECT_EQ(0, defs_.GetWeaponMotion(3));
  EXPECT_EQ(2, defs_.GetWeaponWeight(4));
  EXPECT_EQ(-1, defs_.GetWeaponSound(4));
  EXPECT_EQ(1, defs_.GetWeaponMotion(4));
  EXPECT_EQ(3, defs_.GetWeaponWeight(6));  // the line with an empty first cell is kind 5
  EXPECT_EQ(205, defs_.GetWeaponSound(6));
  EXPECT_EQ(0, defs_.GetWeaponWeight(8));  // a shield: not looked up
  EXPECT_EQ(0, defs_.GetWeaponSound(8));
  EXPECT_EQ(0, defs_.GetWeaponWeight(12));  // beyond the weapon table
  EXPECT_EQ(0, defs_.GetWeaponWeight(-3));
}

TEST_F(ItemDefinitionsTest, WeaponTableResultCodes) {
  ASSERT_EQ(0, Load());
  folder_.Write("武器の重さ.txt", "1\t201\t0\n");
  EXPECT_EQ(-1, LoadWeapons());
  folder_.Remove("武器の重さ.txt");
  EXPECT_EQ(1, LoadWeapons());
  EXPECT_EQ(0, defs_.GetWeaponWeight(3));
}

TEST(ItemCategoryTest, NamesAndNumbers) {
  struct SCase {
    const char* name;
    int number;
  } cases[] = {
      {"武器", 1}, {"盾", 2},  {"壺", 10},      {"壷", 10},     {"魂", 13},
      {"魂の壺", 13}, {"魂の壷", 13}, {"お金", 16}, {"魔法陣", 18}, {"その他", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.number, GetItemCategoryNumber(S(c.name))) << c.name;
  // The displayed name is the first in byte order.
  EXPECT_EQ(S("壷"), GetItemCategoryName(10));
  EXPECT_EQ(S("魂"), GetItemCategoryName(13));
  EXPECT_EQ(S("お守り"), GetItemCategoryName(11));
  EXPECT_EQ("", GetItemCategoryName(19));
  EXPECT_EQ("", GetItemCategoryName(0));
}

}  // namespace
