// The plain rules of the item list window: page keys, page boxes, page numbers, gauges and
// price digits, each by a table of cases.
#include <gtest/gtest.h>

#include "items/item.h"
#include "scenes/item_list_rules.h"

namespace {

using itemlist::StepBagPage;

::testing::AssertionResult SameRect(const platform::Rect& a, const platform::Rect& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom
                                       << ") is not (" << b.left << "," << b.top << ")-(" << b.right << ","
                                       << b.bottom << ")";
}

TEST(ItemListRulesTest, BagPageKeysSkipPagesThatDoNotExist) {
  struct Case {
    int page, step;
    bool second, underfoot;
    int expected;
  };
  const Case cases[] = {
      {0, 1, false, false, 0},  // ten items, nothing underfoot: page 0 stays
      {0, -1, false, false, 0},
      {0, 1, true, false, 1},   {1, 1, true, false, 0},   {0, -1, true, false, 1},
      {0, 1, false, true, 2},   {2, 1, false, true, 0},   {0, -1, false, true, 2},
      {0, 1, true, true, 1},    {1, 1, true, true, 2},    {2, 1, true, true, 0},
      {0, -1, true, true, 2},   {2, -1, true, true, 1},   {1, -1, true, true, 0},
      // A page that no longer exists is left by the next key as well.
      {1, 1, false, false, 0},  {2, -1, false, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepBagPage(c.page, c.step, c.second, c.underfoot), c.expected)
        << c.page << " step " << c.step << " second " << c.second << " underfoot " << c.underfoot;
}

TEST(ItemListRulesTest, StoragePagesTurnCyclically) {
  EXPECT_EQ(itemlist::StepCyclicPage(0, -1, 3), 2);
  EXPECT_EQ(itemlist::StepCyclicPage(2, 1, 3), 0);
  EXPECT_EQ(itemlist::StepCyclicPage(1, 1, 3), 2);
  EXPECT_EQ(itemlist::StepCyclicPage(0, 1, 1), 0);
}

TEST(ItemListRulesTest, PageBoxesGrowLeftwardsWithTheExtraPages) {
  itemlist::SPageBoxes b;
  EXPECT_FALSE(itemlist::PageBoxesFor(240, 0, 0, b)) << "a single page shows no boxes";
  ASSERT_TRUE(itemlist::PageBoxesFor(240, 2, 2, b));
  EXPECT_TRUE(SameRect(b.strip, platform::Rect{112, 16, 132, 20}));
  EXPECT_EQ(b.stripX, 240 - 12 - 24);
  EXPECT_TRUE(SameRect(b.marker, platform::Rect{104, 16, 112, 24}));
  EXPECT_EQ(b.markerX, b.stripX + 12) << "the third box";
  ASSERT_TRUE(itemlist::PageBoxesFor(240, 1, 1, b));
  EXPECT_EQ(b.strip.right, 126);
  EXPECT_EQ(b.markerX, 240 - 6 - 24 + 6);
}

TEST(ItemListRulesTest, PageNumbersAreRightAlignedAndStopAt999) {
  std::vector<platform::Rect> glyphs;
  int x = 0;
  EXPECT_FALSE(itemlist::PageNumberFor(300, 1, 1, glyphs, x));
  ASSERT_TRUE(itemlist::PageNumberFor(300, 2, 12, glyphs, x));
  ASSERT_EQ(glyphs.size(), 4u);  // "2/12"
  EXPECT_EQ(glyphs[0].left, 10);
  EXPECT_EQ(glyphs[1].left, itemlist::kSlashX);
  EXPECT_EQ(glyphs[2].left, 5);
  EXPECT_EQ(glyphs[3].left, 10);
  EXPECT_EQ(x, 300 - 5 * 4 - 12);
  ASSERT_TRUE(itemlist::PageNumberFor(300, 1000, 1200, glyphs, x));
  EXPECT_EQ(glyphs.size(), 7u) << "999/999";
  for (const platform::Rect& g : glyphs) {
    EXPECT_EQ(g.top, 36);
    EXPECT_EQ(g.bottom, 45);
  }
}

TEST(ItemListRulesTest, GaugesShowCapacityOrStrengtheningChance) {
  using namespace item_flag;
  struct Case {
    int category;
    uint16_t flags;
    int cost, slots, chance;
    bool shown;
    int value, capacity;
    bool withCapacity, red;
  };
  const Case cases[] = {
      {1, 0, 2, 5, 100, true, 2, 5, true, false},     // a sword using 2 of 5
      {2, 0, 4, 3, 100, true, 4, 3, true, true},      // a shield over its slots: red
      {1, 0, 0, -2, 100, true, 0, 0, true, false},    // a negative slot count counts as 0
      {1, 0, 1200, 5, 100, true, 999, 5, true, true}, // clamped to 999
      {5, 0, 0, 0, 98, true, 98, 0, false, true},     // a worn potion
      {5, 0, 0, 0, 100, false, 0, 0, false, false},   // an unworn one
      {6, kWet, 0, 0, 50, false, 0, 0, false, false}, // a wet scroll
      {6, kFrozen, 0, 0, 50, false, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    itemlist::SGauge g;
    const bool shown = itemlist::ItemGaugeFor(c.category, c.flags, c.cost, c.slots, c.chance, g);
    EXPECT_EQ(shown, c.shown) << c.category << " " << c.chance;
    if (!shown) continue;
    EXPECT_EQ(g.value, c.value);
    EXPECT_EQ(g.capacity, c.capacity);
    EXPECT_EQ(g.withCapacity, c.withCapacity);
    EXPECT_EQ(g.red, c.red) << c.category;
  }
  // "4/3" in the red set: digits 72 pixels further right, the slash among them.
  const auto glyphs = itemlist::SmallNumberGlyphs(4, 3, true, true);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0].left, 72 + 20);
  EXPECT_EQ(glyphs[1].left, 72 + 58);
  EXPECT_EQ(glyphs[2].left, 72 + 15);
}

TEST(ItemListRulesTest, PriceDigitsRunRightToLeftInTheirColourRow) {
  const auto g = itemlist::PriceGlyphs(305, 1, 288);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].x, 280);
  EXPECT_TRUE(SameRect(g[0].source, platform::Rect{40, 128, 48, 144})) << "5 in the selling row";
  EXPECT_EQ(g[1].source.left, 0);
  EXPECT_EQ(g[2].x, 264);
  EXPECT_EQ(g[2].source.left, 24);
  EXPECT_EQ(itemlist::PriceGlyphs(0, 2, 100).size(), 1u);
  EXPECT_EQ(itemlist::PriceGlyphs(0, 2, 100)[0].source.top, 144);
  EXPECT_TRUE(itemlist::PriceGlyphs(-1, 0, 100).empty());
}

TEST(ItemListRulesTest, AWindowOverTheListHidesThePartOfABadgeUnderIt) {
  struct Case {
    platform::Rect cover;
    std::vector<int> xs;      // x of the glyphs left, right to left
    std::vector<int> widths;  // their source widths
  };
  // "800" ends at 224: glyphs at 216, 208, 200, on the first line (y 29).
  const Case cases[] = {
      {{196, 46, 320, 200}, {216, 208, 200}, {8, 8, 8}},  // the window starts below the line
      {{196, 20, 320, 200}, {}, {}},                      // the command window covers it whole
      {{204, 20, 320, 200}, {200}, {4}},                  // the last digit half hidden
      {{0, 20, 210, 200}, {216, 210}, {8, 6}},            // a window to the left
  };
  for (const Case& c : cases) {
    auto g = itemlist::PriceGlyphs(800, 2, 224);
    itemlist::HidePriceGlyphsUnder(g, 29, c.cover);
    ASSERT_EQ(g.size(), c.xs.size()) << c.cover.left << "," << c.cover.top;
    for (size_t i = 0; i < g.size(); ++i) {
      EXPECT_EQ(g[i].x, c.xs[i]);
      EXPECT_EQ(g[i].source.right - g[i].source.left, c.widths[i]);
    }
  }
}

}  // namespace
