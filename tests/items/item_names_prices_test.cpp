/*
 * Checks how items are named, priced and labelled, and how the player's knowledge of them grows.
 * Knowledge sits in two places: flags on the single item, and sets for whole kinds, such as the
 * identified kinds and the kinds seen so far. Names and prices are worked out from both, so a case
 * first sets the knowledge it needs and then asks for the text or the sum. False names and memos
 * come on top and give way once a kind is identified.
 */
#include <gtest/gtest.h>

#include "game/advice_bit_array.h"
#include "game/rand.h"
#include "item_fixture.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"

namespace itemtest {
namespace {

using namespace item_flag;

class ItemNamesTest : public ItemFixture {
 protected:
  // Sets the bit of the kind directly, so a kind can be known without an item of it being
  // identified.
  void Know(uint16_t kind) { SetBit(items().identifiedKinds, kind, true); }
};

TEST_F(ItemNamesTest, FullNamesPricesAndLabelsFollowTheRules) {
  struct SCase {
    const char* what;
    std::function<uint16_t()> make;
    const char* name;  // UTF-8; null: not checked
    int buy, sell;     // -1: not checked
    const char* label;
  };
  // Without these two the pot and the scroll would go by their false names. The staff's kind is
  // left unknown, which is why its label shows a question mark for the rank.
  Know(kPot);
  Know(kScroll);
  const SCase cases[] = {
      {"wet scroll with memo",
       [&] {
         const uint16_t i = Make(kScroll);
         At(i).flags |= kWet;
         // The memo must not show: wetness hides it along with the scroll's name, and both prices
         // drop to 1.
         items().SetItemUserName(At(i), S("メモ"));
         return i;
       },
       "ぬれた巻物", 1, 1, nullptr},
      {"soul with HP 0",
       [&] {
         const uint16_t i = Make(kSoul);
         // The soul takes its name from the slime's record and its rank 4 from the base level
         // there.
         items().MakeSoulItem(game, At(i), 40, false);
         At(i).value = 0;
         return i;
       },
       "スライムの壺[ ]", -1, -1, "ランク ４ の魂の壺"},
      {"soul with HP -8",
       [&] {
         const uint16_t i = Make(kSoul);
         items().MakeSoulItem(game, At(i), 40, false);
         At(i).value = -8;
         return i;
       },
       "スライムの壺[!８]", 4000, 4, nullptr},
      {"empty soul that marked a monster, named by the monster's id and not its slot",
       [&] {
         for (int slot : {5, 6}) {
           SMonster& m = roster().GetSlot(slot);
           m.Reset();
           m.kind = 3;
           m.monsterType = slot == 5 ? 40 : 44;
           roster().RegisterSlot(slot);
         }
         const uint16_t i = Make(kSoul);
         At(i).slots[0] = roster().GetSlot(6).id;
         // Guards the case itself: if id and slot number were the same, looking the monster up by
         // slot would give the right name too.
         EXPECT_NE(roster().GetSlot(6).id, 6);
         return i;
       },
       "魂の壺[コウモリ]", -1, -1, nullptr},
      {"cracked pot holding two of five",
       [&] {
         // The name shows the places left, 5 less 2 contents. The price is 800 for the pot, 100
         // for five arrows at 20, 500 for the wing and 800 * 3 / 5 = 480 for the places left, 1880
         // in all.
         const uint16_t i = Make(kPot);
         At(i).value = 5;
         At(i).slots[0] = Make(kArrow);
         At(i).slots[1] = Make(kWing);
         At(i).extraC = 1;
         return i;
       },
       "保存の壺[３/５](ヒビ)", 800 + 20 * 5 + 500 + 800 * 3 / 5, -1, "ランク １ の壷"},
      {"identified +3 sword",
       [&] {
         // Each plus adds a tenth of the base price: 1600 + 480 = 2080 to buy and 600 + 180 = 780
         // to sell. The next case has the same sword unidentified at the bare price, so that the
         // price does not give the plus away.
         const uint16_t i = Make(kSword);
         At(i).value = 3;
         At(i).flags |= kIdentified;
         return i;
       },
       "剣+３", 1600 + 1600 * 3 / 10, 600 + 600 * 3 / 10, "ランク ２ の武器"},
      {"unidentified +3 sword", [&] {
         const uint16_t i = Make(kSword);
         At(i).value = 3;
         return i;
       }, "剣", 1600, 600, nullptr},
      {"identified -2 shield",
       [&] {
         const uint16_t i = Make(kShield);
         // A minus works the same way downwards: two tenths off gives 800 and 320.
         At(i).value = -2;
         At(i).flags |= kIdentified;
         return i;
       },
       "盾-２", 1000 - 200, 400 - 80, nullptr},
      {"registered sword sells for 1",
       [&] {
         const uint16_t i = Make(kSword);
         items().Register(At(i));
         return i;
       },
       nullptr, 1600, 1, nullptr},
      {"shop goods",
       [&] {
         const uint16_t i = Make(kArrow);
         At(i).flags |= kShopGoods;
         return i;
       },
       "５本の矢", 100, 0, "#3[店]ランク １ の矢  100G"},
      {"staff whose uses were noticed twice",
       [&] {
         const uint16_t i = Make(kStaff);
         At(i).extraA = -2;
         return i;
       },
       nullptr, 400 + 400 * 3 / 10, 200 + 200 * 3 / 10, "ランク ？ の杖"},
      {"money", [&] { return items().CreateGold(game, 1234); }, "１２３４ゴールド", 1, 1, " "},
  };
  for (const SCase& c : cases) {
    // The item is made only now, when its case is due, so a case sees the pool and roster as the
    // earlier ones left them.
    const uint16_t index = c.make();
    ASSERT_NE(index, 0xFFFF) << c.what;
    if (c.name) EXPECT_EQ(Name(index), S(c.name)) << c.what;
    if (c.buy >= 0) EXPECT_EQ(items().GetPrice(game, index, true), c.buy) << c.what;
    if (c.sell >= 0) EXPECT_EQ(items().GetPrice(game, index, false), c.sell) << c.what;
    if (c.label) EXPECT_EQ(items().FormatShopLabel(At(index), game), S(c.label)) << c.what;
  }
}

TEST_F(ItemNamesTest, AMemoOnlySettingNamesAWeaponByItsMemo) {
  const uint16_t sword = Make(kSword);
  At(sword).value = 3;
  At(sword).flags |= kIdentified;
  items().SetItemUserName(At(sword), S("相棒"));
  SGameConfig& config = GetGameConfig();
  // The configuration is shared by the whole program, so the setting is put back at the end for
  // the tests that follow.
  const bool saved = config.memoOnlyWeapons;
  config.memoOnlyWeapons = false;
  EXPECT_EQ(Name(sword), S("剣+３/相棒"));
  // With the setting on, the memo takes the place of the weapon's name, but the known plus stays
  // visible.
  config.memoOnlyWeapons = true;
  EXPECT_EQ(Name(sword), S("相棒+３"));
  config.memoOnlyWeapons = saved;
}

TEST_F(ItemNamesTest, FalseNamesAreDealtBySeedAndStayInRangeOverAGap) {
  // The potion section has a comment line between its second and third kind.
  const uint16_t potion = Make(kPotionC);
  CRand rand(77);
  items().ShuffleUnknownNames(rand);
  std::vector<std::string> dealt;
  for (uint16_t kind : {kPotionA, kPotionB, kPotionC}) dealt.push_back(items().GetUnknownKindName(kind));
  const std::set<std::string> names = {S("赤い薬"), S("青い薬"), S("黄色い薬")};
  // Equal sets mean that each of the three names was dealt exactly once and that nothing was dealt
  // from the gap at 114.
  EXPECT_EQ(std::set<std::string>(dealt.begin(), dealt.end()), names);
  EXPECT_EQ(Name(potion), dealt[2]);
  // The same seed deals the same names, whatever was dealt before.
  CRand other(5);
  items().ShuffleUnknownNames(other);
  CRand again(77);
  items().ShuffleUnknownNames(again);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(items().GetUnknownKindName(std::vector<uint16_t>{kPotionA, kPotionB, kPotionC}[i]), dealt[i]);
  EXPECT_EQ(items().GetUnknownKindName(114), S("正体不明のアイテム"));  // the gap itself
  // The player's own name for the kind replaces the false name, with the category's word in front;
  // identifying it then brings out the true name over both.
  items().SetKindUserName(kPotionC, S("ねむい"));
  EXPECT_EQ(Name(potion), S("薬：ねむい"));
  items().Identify(At(potion), false);
  EXPECT_EQ(Name(potion), S("眠り薬"));
}

TEST_F(ItemNamesTest, MemoIdsAreSharedByBothPoolsUpTo500) {
  SItem item;
  // Each round takes one id for a live item and one for a stored item, so 250 rounds use up all
  // 500. The next request returns 1 and leaves the item without an id.
  for (int i = 0; i < 250; ++i) {
    SItem a, b;
    ASSERT_EQ(items().SetItemUserName(a, "a"), 0);
    ASSERT_EQ(items().SetStorageItemUserName(b, "b"), 0);
  }
  EXPECT_EQ(items().SetItemUserName(item, "full"), 1);
  EXPECT_EQ(item.nameId, 0xFFFF);
  SItem holder;
  // Id 17 is given up through the storage call and then handed to a live item, which shows that
  // both pools draw on the same ids.
  holder.nameId = 17;
  items().SetStorageItemUserName(holder, "");
  EXPECT_EQ(items().SetItemUserName(item, "now"), 0);
  EXPECT_EQ(item.nameId, 17);
}

TEST_F(ItemNamesTest, SeenKindsBecomeKnownAndTheDictionaryListsThem) {
  Know(kScroll);
  items().RecordSeenKind(kScroll, 0xFFFF);  // identified: known at once
  items().RecordSeenKind(kPotionA, 0xFFFF);
  // A heart is recorded under its monster and not as a plain kind, so it is missing from
  // dictionaryKinds but found by monster 40 and category 12.
  items().RecordSeenKind(kHeart, 40);
  EXPECT_TRUE(items().IsKindKnown(kScroll));
  EXPECT_FALSE(items().IsKindKnown(kPotionA));
  EXPECT_TRUE(items().IsMonsterKnownAs(40, 12));
  EXPECT_EQ(items().dictionaryKinds, (std::set<int>{kScroll, kPotionA}));
  std::array<bool, 20> tabs{};
  items().MarkSeenTabs(tabs);
  EXPECT_TRUE(tabs[0]);
  EXPECT_TRUE(tabs[CItemControl::GetCategorySortOrder(6)]);
  EXPECT_TRUE(tabs[CItemControl::GetCategorySortOrder(12)]);
  EXPECT_FALSE(tabs[CItemControl::GetCategorySortOrder(1)]);
  std::vector<uint32_t> catalogue;
  // An entry holds the kind in the low 16 bits and the monster in the high ones: the heart is 300
  // + 40 * 65536 = 2621740.
  items().BuildKindCatalogue(&game, 0, catalogue, false, false);
  // Identified scroll kinds first, the unidentified potion after; the heart of monster 40.
  EXPECT_EQ(catalogue, (std::vector<uint32_t>{kPotionA, kScroll, kHeart + (40u << 16)}));
  // From here on having been seen is enough, so the potion is exported as known although it was
  // never identified.
  items().MarkSeenKindsKnown();
  std::set<int> exported;
  items().ExportKnownKinds(exported);
  EXPECT_EQ(exported, (std::set<int>{kPotionA, kScroll, kHeart}));
}

TEST_F(ItemNamesTest, IdentificationQueriesFollowTheCategory) {
  const uint16_t potion = Make(kPotionA);
  At(potion).flags |= kRankKnown;
  EXPECT_TRUE(items().IsRankKnown(At(potion)));
  Know(kPotionB);
  const uint16_t known = Make(kPotionB);
  // For a potion the known kind alone is not enough. An arrow counts as identified from the start,
  // but loses that while it is wet.
  EXPECT_FALSE(items().IsIdentified(At(known)));
  const uint16_t arrow = Make(kArrow);
  EXPECT_TRUE(items().IsIdentified(At(arrow)));
  At(arrow).flags |= kWet;
  EXPECT_FALSE(items().IsIdentified(At(arrow)));
}

}  // namespace
}  // namespace itemtest
