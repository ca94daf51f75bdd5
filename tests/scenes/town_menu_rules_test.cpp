// The plain rules of the town menus: offered order rows, order prices and refusals, the
// clamps of the gold moved by the storage keeper and the amount field.
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "scenes/town_menu_rules.h"

namespace {

using townrules::SOrderRow;

// A row is listed once the points reach cost plus threshold: 100 - 1 = 99 passes with 99 points
// and fails with 98. In the "never offered" case the sum is 0, yet 0xFFFF points do not list the
// row.
TEST(TownMenuRules, OrderRowsAreOfferedFromCostPlusThresholdAndNeverWhenUnset) {
  struct SCase {
    const char* name;
    SOrderRow row;
    uint16_t points;
    bool offered;
  };
  const SCase cases[] = {
      {"cost 100, threshold -1, 99 points", {1, 1, 100, -1}, 99, true},
      {"cost 100, threshold -1, 98 points", {1, 1, 100, -1}, 98, false},
      {"cost 100, threshold 0, exactly the cost", {1, 1, 100, 0}, 100, true},
      {"threshold raises the bar", {1, 1, 100, 50}, 149, false},
      {"never offered", {1, 1, 1, -1}, 0xFFFF, false},
      {"large points stay positive", {1, 1, 60000, 0}, 65000, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.offered, !townrules::ListOrderCandidates({c.row}, {c.points}).empty());
  }
}

// The result holds row indexes, not kinds. Index 1 drops out because 9 is below 10, and index 3
// because it has no points entry.
TEST(TownMenuRules, CandidatesKeepCatalogueOrderAndStopAtTheShorterList) {
  const std::vector<SOrderRow> rows = {{1, 1, 10, 0}, {2, 1, 10, 0}, {3, 1, 10, 0}, {4, 1, 10, 0}};
  EXPECT_EQ((std::vector<int>{0, 2}), townrules::ListOrderCandidates(rows, {10, 9, 30}));
}

// The points come first, then the cost. 0xFFFF is refused even for a cost of 1, so it does not
// count as a large balance.
TEST(TownMenuRules, AnOrderNeedsPointsForItsWholeCost) {
  EXPECT_TRUE(townrules::CanTakeOrder(100, 100));
  EXPECT_TRUE(townrules::CanTakeOrder(250, 100));
  EXPECT_FALSE(townrules::CanTakeOrder(60, 100)) << "offered early by a negative threshold, still refused";
  EXPECT_FALSE(townrules::CanTakeOrder(0xFFFF, 1));
}

// Price times units, doubled for a pot, then capped: 2,000,000,000 x 2 x 2 would not fit 32 bits
// and gives 999,999,999.
TEST(TownMenuRules, OrderPriceCountsUnitsAndDoublesPots) {
  EXPECT_EQ(300, townrules::OrderPrice(300, 1, false));
  EXPECT_EQ(600, townrules::OrderPrice(300, 1, true));
  EXPECT_EQ(1500, townrules::OrderPrice(150, 10, false));
  EXPECT_EQ(999'999'999, townrules::OrderPrice(2'000'000'000, 2, true));
}

// Moves the smallest of the wanted sum, the giver's gold and the receiver's room below
// 999,999,999; a receiver holding 999,999,000 takes 999. The wanted sum is 64 bits wide: cut to 32
// bits, 5,000,000,000 would become 705,032,704 and move too little.
TEST(TownMenuRules, GoldMovedIsClampedByTheGiverAndTheReceiversLimit) {
  struct SCase {
    uint64_t wanted;
    uint32_t giver, receiver, moved;
  };
  const SCase cases[] = {
      {1234, 1234, 0, 1234},
      {2234, 1234, 0, 1234},
      {500, 1000, 999'999'000, 500},
      {1000, 1000, 999'999'000, 999},
      {999'999'999, 999'999'999, 999'999'999, 0},
      {5'000'000'000ULL, 999'999'999, 0, 999'999'999},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(c.moved, townrules::ClampGoldTransfer(c.wanted, c.giver, c.receiver));
  }
}

// Full-width characters take two bytes in CP932, so a further digit replaces two blanks and the
// field stays 24 bytes long.
TEST(TownMenuRules, AmountFieldIsRightAlignedOnTenDigits) {
  EXPECT_EQ(std::string(20, ' ') + SJ("０Ｇ"), townrules::FormatAmountField(0));
  EXPECT_EQ(std::string(14, ' ') + SJ("１２３４Ｇ"), townrules::FormatAmountField(1234));
  EXPECT_EQ(std::string(4, ' ') + SJ("９９９９９９９９９Ｇ"), townrules::FormatAmountField(999'999'999));
}

}  // namespace
