/*
 * Pins down how the chance, dice and appearance tables turn random draws into results. Most tests
 * script the draws and then compare the recorded bounds, so the number and order of draws count as
 * much as the value chosen. Where nothing is left to chance, a generator with an empty script is
 * passed, and a draw from it fails the test. Seeded generators check proportions and ranges over
 * many draws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tables/appear_item.h"
#include "tables/appear_monster.h"
#include "tables/chance.h"
#include "tables/dice_range.h"
#include "tables/no_id.h"
#include "tables/random_source.h"
#include "tables/weighted_pick.h"
#include "tables/weighted_value_table.h"

namespace {

// Hands out scripted draws and records the bound of every draw.
class ScriptedRandom : public IRandomSource {
 public:
  explicit ScriptedRandom(std::deque<uint32_t> values = {}) : values_(std::move(values)) {}
  uint32_t Get(uint32_t n) override {
    if (n == 0) return 0;  // no draw, as the game's generator
    // Recorded before the script is looked at, so an unexpected draw shows up in `bounds` too.
    bounds.push_back(n);
    if (values_.empty()) {
      ADD_FAILURE() << "unexpected draw with bound " << n;
      return 0;
    }
    const uint32_t v = values_.front();
    values_.pop_front();
    EXPECT_LT(v, n) << "scripted draw out of its bound";
    return v;
  }
  std::vector<uint32_t> bounds;

 private:
  std::deque<uint32_t> values_;
};

// A small fixed-seed generator for proportions over many draws.
class SeededRandom : public IRandomSource {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  uint32_t Get(uint32_t n) override {
    if (n == 0) return 0;
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The upper bits are taken because the low bits of such a generator, which wraps at 2^64,
    // repeat after short periods.
    return static_cast<uint32_t>(state_ >> 33) % n;
  }

 private:
  uint64_t state_;
};

TEST(SChanceTest, NeverAlwaysAndOneDraw) {
  ScriptedRandom none;
  // A zero on either side means never, and a numerator at or above the denominator means certain;
  // neither needs a draw.
  EXPECT_FALSE(SChance(3, 0).Test(none));
  EXPECT_FALSE(SChance(0, 5).Test(none));
  EXPECT_TRUE(SChance(5, 5).Test(none));
  EXPECT_TRUE(SChance(7, 5).Test(none));
  EXPECT_TRUE(none.bounds.empty());
  EXPECT_TRUE(SChance(5, 5).IsCertain());
  EXPECT_FALSE(SChance(4, 5).IsCertain());

  // A draw hits when it is below the numerator: 0 < 1 hits, 1 < 1 does not, 3 < 4 hits.
  ScriptedRandom r({0, 1, 3});
  EXPECT_TRUE(SChance(1, 4).Test(r));
  EXPECT_FALSE(SChance(1, 4).Test(r));
  EXPECT_TRUE(SChance(4, 5).Test(r));
  EXPECT_EQ(r.bounds, (std::vector<uint32_t>{4, 4, 5}));
}

TEST(SChanceTest, ProportionWithAFixedSeed) {
  SeededRandom r(20240101);
  int hits = 0;
  for (int i = 0; i < 8000; ++i) hits += SChance(1, 4).Test(r) ? 1 : 0;
  // A quarter of 8000 is 2000; the margin of 200 is about five standard deviations.
  EXPECT_GT(hits, 1800);
  EXPECT_LT(hits, 2200);
}

TEST(SDiceRangeTest, RollsTheTruncatedMean) {
  ScriptedRandom none;
  // Equal or reversed limits give the first one back without a draw.
  EXPECT_EQ(SDiceRange(5, 5, 3).Roll(none), 5);
  EXPECT_EQ(SDiceRange(9, 2, 3).Roll(none), 9);
  EXPECT_TRUE(none.bounds.empty());

  ScriptedRandom r({9, 0, 4, 7});
  // The draws 9, 0 and 4 sum to 13; 13 / 3 is cut to 4, and the lower limit 1 makes 5.
  EXPECT_EQ(SDiceRange(1, 10, 3).Roll(r), 1 + 13 / 3);
  EXPECT_EQ(SDiceRange(1, 10, 0).Roll(r), 8);  // count 0 counts as 1
  EXPECT_EQ(r.bounds, (std::vector<uint32_t>{10, 10, 10, 10}));

  SeededRandom s(7);
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = SDiceRange(-3, 3, 2).Roll(s);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
  }
  // The whole int range stays defined.
  const int32_t wide = SDiceRange(INT32_MIN, INT32_MAX, 2).Roll(s);
  EXPECT_GE(wide, INT32_MIN);
}

TEST(WeightedPickTest, RunningSumRule) {
  const std::vector<int32_t> w = {2, 3, 5};
  // The running sums are 2, 5 and 10, and the first sum above the draw wins; the cases take the
  // first and last draw of each share.
  const std::vector<std::pair<uint32_t, int>> cases = {{0, 0}, {1, 0}, {2, 1}, {4, 1},
                                                       {5, 2}, {9, 2}};
  for (const auto& [draw, index] : cases) {
    ScriptedRandom r({draw});
    EXPECT_EQ(PickWeighted(w, r), index) << draw;
    EXPECT_EQ(r.bounds, (std::vector<uint32_t>{10}));
  }
  // A total larger than the weights can draw past them.
  ScriptedRandom past({12});
  // The weights reach only 10, so a draw of 12 out of 20 lies behind the last of them.
  EXPECT_EQ(PickWeightedByTotal(w, 20, past), -1);
  // Zero weights are never chosen.
  for (uint32_t d = 0; d < 4; ++d) {
    ScriptedRandom r({d});
    EXPECT_EQ(PickWeighted({0, 0, 4}, r), 2);
  }
  // A total of 0 makes no draw: -1 unless a weight is positive.
  ScriptedRandom none;
  EXPECT_EQ(PickWeighted({0, 0}, none), -1);
  EXPECT_EQ(PickWeightedByTotal({0, 3}, 0, none), 1);
  EXPECT_EQ(PickWeighted({}, none), -1);
  EXPECT_TRUE(none.bounds.empty());
}

TEST(WeightedPickTest, ProportionWithAFixedSeed) {
  SeededRandom r(99);
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 9000; ++i) {
    const int k = PickWeighted({1, 0, 2}, r);
    // Must stop the test, since -1 would index in front of `counts`.
    ASSERT_GE(k, 0);
    ++counts[k];
  }
  EXPECT_EQ(counts[1], 0);
  // Two thirds of 9000 is 6000, with 300 allowed either way.
  EXPECT_GT(counts[2], 5700);
  EXPECT_LT(counts[2], 6300);
}

TEST(SWeightedValueTableTest, ChoosesByWeightPerCategory) {
  SWeightedValueTable t;
  t.Add(3, 100, 1);
  t.Add(3, 200, 3);
  t.Add(4, 7, 0);
  // Weights 1 and 3 make a total of 4: draw 0 falls on 100, and draw 1 is the first of the three
  // that fall on 200.
  ScriptedRandom r({0, 1});
  EXPECT_EQ(t.Choose(3, r), 100);
  EXPECT_EQ(t.Choose(3, r), 200);
  ScriptedRandom none;
  EXPECT_EQ(t.Choose(4, none), 0);  // every weight 0
  EXPECT_EQ(t.Choose(5, none), 0);  // no such category
  t.RemoveCategory(3);
  EXPECT_EQ(t.Choose(3, none), 0);
  EXPECT_EQ(t.values.count(4), 1u);
  t.Clear();
  EXPECT_TRUE(t.values.empty());
  EXPECT_TRUE(t.weights.empty());
}

SItemSpec Item(uint16_t kind) { return SItemSpec(kind); }

// SetUp builds the table anew for each test. The first digit of an item number is its kind, so a
// result tells which kind was chosen.
class SAppearItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table.AddEntry(1, Item(11), 10);  // weapons: one entry, total 10
    table.AddEntry(2, Item(21), 10);  // shields: two entries, total 30
    table.AddEntry(2, Item(22), 20);
  }
  SAppearItem table;
};

TEST_F(SAppearItemTest, ResetState) {
  SAppearItem fresh;
  EXPECT_EQ(fresh.kindWeights.size(), 20u);
  // Slot 0 is the pool's own weight, still unsettled at -1; the first choice works it out.
  EXPECT_EQ(fresh.kindWeights[0], -1);
  EXPECT_EQ(fresh.entries.size(), 20u);
  EXPECT_FALSE(fresh.normalised);
  EXPECT_EQ(table.ids, (std::set<int32_t>{1, 2}));
  EXPECT_EQ(table.kindTotals[2], 30);
  table.Reset();
  EXPECT_TRUE(table.ids.empty());
  EXPECT_TRUE(table.entries[2].empty());
  EXPECT_EQ(table.kindTotals[2], 0);
}

TEST_F(SAppearItemTest, WithoutKindWeightsKindsGoByTheirEntryTotals) {
  // Pool weight 100, then the pool by totals 10:30, then the entry by weight.
  ScriptedRandom r({50, 5, 0, 50, 15, 12});
  // First round: 50 of 100 falls on the pool, 5 of 40 is below the weapons' 10, and 0 takes item
  // 11. Second round: 15 of 40 is past those 10 and lands on the shields, where 12 of 30 is past
  // item 21's 10 and takes item 22.
  EXPECT_EQ(table.Choose(r).item, 11);
  EXPECT_EQ(table.Choose(r).item, 22);
  EXPECT_EQ(r.bounds, (std::vector<uint32_t>{100, 40, 10, 100, 40, 30}));
  EXPECT_EQ(table.poolWeights[1], 10);
  EXPECT_EQ(table.poolWeights[2], 30);

  SeededRandom s(5);
  SAppearItem counted = table;
  int shields = 0;
  for (int i = 0; i < 4000; ++i) shields += counted.Choose(s).item >= 21 ? 1 : 0;
  // Shields hold 30 of the pool's 40, so about 3000 of 4000 choices are expected.
  EXPECT_GT(shields, 2800);
  EXPECT_LT(shields, 3200);
}

TEST_F(SAppearItemTest, ANegativeKindWeightRemovesTheKindAndAPositiveOneCompetesWithThePool) {
  SAppearItem off = table;
  off.SetKindWeight(2, -5);
  EXPECT_TRUE(off.kindWeightSet);
  ScriptedRandom r({99, 9, 0});
  EXPECT_EQ(off.Choose(r).item, 11);
  EXPECT_EQ(r.bounds, (std::vector<uint32_t>{100, 10, 10}));  // the pool holds weapons only
  EXPECT_EQ(off.kindWeights[2], 0);

  SAppearItem own = table;
  own.SetKindWeight(2, 100);
  // The pool's 100 comes first, so draws 0 to 99 fall on it and 100 to 199 on the shields. Shields
  // with a weight of their own leave the pool, which is why its second draw is bounded by 10 and
  // not by 40.
  ScriptedRandom r2({150, 25, 99, 3, 0});
  EXPECT_EQ(own.Choose(r2).item, 22);  // 150 of 200 falls on the shields' own weight
  EXPECT_EQ(own.Choose(r2).item, 11);  // 99 falls on the pool, which holds weapons only
  EXPECT_EQ(r2.bounds, (std::vector<uint32_t>{200, 30, 200, 10, 10}));
}

TEST_F(SAppearItemTest, EmptyTablesAndKindsGiveTheDefaultEntry) {
  SAppearItem empty;
  ScriptedRandom none;
  // Comparing addresses shows that the table's own default entry is returned, not an equal copy.
  EXPECT_EQ(&empty.Choose(none), &empty.defaultEntry);
  EXPECT_EQ(empty.kindWeights[0], 0);  // nothing in the pool
  EXPECT_EQ(&table.ChooseOfKind(5, none), &table.defaultEntry);
  // The table has kinds 0 to 19, so -1 and 20 are the nearest numbers outside it.
  EXPECT_EQ(&table.ChooseOfKind(-1, none), &table.defaultEntry);
  EXPECT_EQ(&table.ChooseOfKind(20, none), &table.defaultEntry);
  ScriptedRandom r({25});
  EXPECT_EQ(table.ChooseOfKind(2, r).item, 22);
}

TEST_F(SAppearItemTest, ANegativeWeightWithdrawsEarlierEntriesOfTheItem) {
  table.AddEntry(2, Item(22), -1);
  // The withdrawn entry keeps its place with weight 0 and the negative one is not stored, so
  // entries and weights still match by index. The total drops from 30 to 10.
  EXPECT_EQ(table.entries[2].size(), 2u);
  EXPECT_EQ(table.entryWeights[2], (std::vector<int32_t>{10, 0}));
  EXPECT_EQ(table.kindTotals[2], 10);
  // Kinds beyond the table count as the pool's slot.
  table.AddEntry(25, Item(99), 4);
  EXPECT_EQ(table.entries[0].size(), 1u);
}

TEST_F(SAppearItemTest, ResetKindWeightsNormalisesAgain) {
  ScriptedRandom r({0, 0, 0});
  table.Choose(r);
  EXPECT_TRUE(table.normalised);
  // With 0 instead of the initial -1 no kind joins the pool, so the weight 7 set next stands alone
  // and the first draw is bounded by 7.
  table.ResetKindWeights(0);
  EXPECT_FALSE(table.normalised);
  table.SetKindWeight(1, 7);
  ScriptedRandom r2({6, 9});
  EXPECT_EQ(table.Choose(r2).item, 11);  // only weapons have weight now
  EXPECT_EQ(r2.bounds, (std::vector<uint32_t>{7, 10}));
}

SMonsterSpec Monster(int id, int level = -1) {
  SMonsterSpec s;
  s.monster = id;
  s.level = level;
  return s;
}

TEST(SAppearMonsterTest, ChoiceWithdrawalAndFamilies) {
  SAppearMonster t;
  t.AddEntry(Monster(40), 5);   // family 10
  t.AddEntry(Monster(41), 5);   // family 10
  t.AddEntry(Monster(48), 10);  // family 12
  // The number divided by four gives the family and the remainder the level variant: 41 is family
  // 10, variant 1. The list is set apart from the entries, so it can hold 53, which has none.
  t.ids = {40, 41, 48, 53};
  EXPECT_EQ(t.total, 20);
  ScriptedRandom r({4, 5, 19});
  // The running sums are 5, 10 and 20, so draws 4 and 5 lie on either side of the first border.
  EXPECT_EQ(t.Choose(r).monster, 40);
  EXPECT_EQ(t.Choose(r).monster, 41);
  EXPECT_EQ(t.Choose(r).monster, 48);

  ScriptedRandom ex({0});
  EXPECT_EQ(t.ChooseExcludingFamily(10, ex).monster, 48);
  // Leaving out family 10 takes both weights of 5 away, and the draw is bounded by the remaining
  // 10.
  EXPECT_EQ(ex.bounds, (std::vector<uint32_t>{10}));

  ScriptedRandom lv({1});
  EXPECT_EQ(t.ChooseIdOfLevel(0, lv), 48);  // 40 and 48 have level variant 0
  EXPECT_EQ(lv.bounds, (std::vector<uint32_t>{2}));
  ScriptedRandom none;
  EXPECT_EQ(t.ChooseIdOfLevel(2, none), kNoId);
  EXPECT_TRUE(t.FindId(53));
  EXPECT_FALSE(t.FindId(54));

  // A negative weight withdraws the entries of the same monster and level.
  t.AddEntry(Monster(48, 1), -1);
  // The stored entry for 48 has level -1, so a withdrawal for level 1 matches nothing; the next
  // one matches and takes its 10 off the total.
  EXPECT_EQ(t.total, 20);
  t.AddEntry(Monster(48), -1);
  EXPECT_EQ(t.total, 10);
  EXPECT_EQ(t.entries.size(), 3u);

  // Taken before the reset to show that a copy keeps its own entries and total.
  SAppearMonster copy = t;
  t.Reset();
  EXPECT_TRUE(t.entries.empty());
  EXPECT_TRUE(t.ids.empty());
  EXPECT_EQ(t.total, 0);
  EXPECT_EQ(&t.Choose(none), &t.defaultEntry);
  EXPECT_EQ(copy.entries.size(), 3u);
  EXPECT_EQ(copy.total, 10);
}

}  // namespace
