#include "items/prepared_records.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// A record with a non-trivial member, so that set-up and let-go records are constructed and
// destroyed (the sanitizers see a leak or a double destruction).
struct SNamed {
  int value = -1;
  std::string name = "free";
  bool operator==(const SNamed&) const = default;
};

const SNamed kFree{};

SNamed Used(int value) { return SNamed{value, "used record with a name longer than the short buffer"}; }

TEST(PreparedRecordsTest, AFreshArraySetsUpNothingAndReadsFreeEverywhere) {
  CPreparedRecords<SNamed> records(300, kFree);
  EXPECT_EQ(records.size(), 300u);
  EXPECT_EQ(records.PreparedCount(), 0u);
  const auto& view = std::as_const(records);
  for (size_t i : {0u, 1u, 150u, 299u}) EXPECT_EQ(view[i], kFree) << i;
  // Reading sets nothing up.
  EXPECT_EQ(records.PreparedCount(), 0u);
  EXPECT_TRUE(records.Prepared().empty());
}

TEST(PreparedRecordsTest, AWriteSetsUpTheRecordsUpToItAsFree) {
  CPreparedRecords<SNamed> records(300, kFree);
  records[4] = Used(4);
  EXPECT_EQ(records.PreparedCount(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(records[i], kFree) << i;
  EXPECT_EQ(records[4], Used(4));
  EXPECT_EQ(std::as_const(records)[5], kFree);
  // A record handed out once stays where it is while later ones are set up.
  SNamed* first = &records[4];
  records[299] = Used(299);
  EXPECT_EQ(&records[4], first);
  EXPECT_EQ(records[4], Used(4));
  EXPECT_EQ(records.PreparedCount(), 300u);
}

// What was used before a let-go must not come back: neither through a read (the mark is
// lowered) nor when the records are set up again over the old memory.
TEST(PreparedRecordsTest, LettingGoFreesTheRecordsAboveTheCountForReadsAndLaterWrites) {
  struct SCase {
    size_t used;
    size_t keep;
  };
  for (const SCase& c : {SCase{10, 0}, SCase{10, 4}, SCase{10, 10}, SCase{10, 20}, SCase{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "used " << c.used << " keep " << c.keep);
    CPreparedRecords<SNamed> records(64, kFree);
    for (size_t i = 0; i < c.used; ++i) records[i] = Used(static_cast<int>(i));
    records.FreeFrom(c.keep);
    EXPECT_EQ(records.PreparedCount(), std::min(c.used, c.keep));
    for (size_t i = 0; i < 64; ++i) {
      const SNamed expected = i < c.keep && i < c.used ? Used(static_cast<int>(i)) : kFree;
      EXPECT_EQ(std::as_const(records)[i], expected) << i;
    }
    // Writing the last record sets up every one below it again: none holds its old value.
    records[63].value = 63;
    for (size_t i = 0; i < 63; ++i) {
      const SNamed expected = i < c.keep && i < c.used ? Used(static_cast<int>(i)) : kFree;
      EXPECT_EQ(records[i], expected) << i;
    }
  }
}

TEST(PreparedRecordsTest, TheSetUpRecordsAreTheFrontInOrder) {
  CPreparedRecords<uint16_t> records(5000, 0xFFFF);
  records[2] = 7;
  ASSERT_EQ(records.Prepared().size(), 3u);
  EXPECT_EQ(records.Prepared()[0], 0xFFFF);
  EXPECT_EQ(records.Prepared()[2], 7);
  for (uint16_t& r : records.Prepared()) r = 1;
  EXPECT_EQ(records[0], 1);
  EXPECT_EQ(std::as_const(records)[3], 0xFFFF);
}

TEST(PreparedRecordsTest, ACopyHoldsTheSameRecordsApart) {
  CPreparedRecords<SNamed> records(50, kFree);
  records[3] = Used(3);
  CPreparedRecords<SNamed> copy(records);
  records[3] = Used(30);
  records.FreeFrom(0);
  EXPECT_EQ(copy.PreparedCount(), 4u);
  EXPECT_EQ(copy[3], Used(3));
  EXPECT_EQ(std::as_const(copy)[40], kFree);
  records[1] = Used(1);
  copy = records;
  EXPECT_EQ(copy.PreparedCount(), 2u);
  EXPECT_EQ(copy[1], Used(1));
  EXPECT_EQ(std::as_const(copy)[3], kFree);
}

TEST(PreparedRecordsTest, IndexOfKnowsOnlyRecordsSetUpInTheArray) {
  CPreparedRecords<SNamed> records(50, kFree);
  SNamed& fifth = records[5];
  EXPECT_EQ(records.IndexOf(&fifth), 5u);
  EXPECT_EQ(records.IndexOf(&records[0]), 0u);
  const SNamed outside;
  EXPECT_EQ(records.IndexOf(&outside), 50u);
  EXPECT_EQ(records.IndexOf(&std::as_const(records)[30]), 50u);  // the free record
}

}  // namespace
