// Play records: the stored forms at each width read field by field, clamping, sums and
// the ".ply" file.
#include "records/play_data.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "records_fixture.h"
#include "shell/archive.h"
#include "shell/check_value.h"

namespace {

using recordstest::CByteReader;

// The record is not const because storing changes it: values too large for the width are clamped
// in the record as well as in the bytes.
std::vector<uint8_t> Stored(SPlayData& record, bool floorForm) {
  CSerialize ar;
  ar.SetStoring(true);
  record.Serialize(ar, floorForm);
  return ar.GetBuffer();
}

// Reads bytes into a record that already holds a marker in counter 5, so a caller can tell a
// replaced record from an untouched one. The form passed in is false even for floor records: the
// form byte in the data decides how the rest is read.
SPlayData ReadBack(const std::vector<uint8_t>& bytes, bool* failed = nullptr) {
  CSerialize ar;
  ar.GetBuffer() = bytes;
  ar.SetStoring(false);
  SPlayData read;
  read.Counters[5] = 4242;  // must be replaced only by a whole record
  bool form = false;
  read.Serialize(ar, form);
  if (failed) *failed = ar.IsFailed();
  return read;
}

// Width 2 limits the ordinary counters to 65535, while four counters take 32 bits at any width:
// 70000 turns become 65535, but 70000 experience stays whole. Item keys hold the group in the high
// 16 bits and the kind in the low 16, and the item maps are written as separate lists for groups
// 0, 12 and 13.
TEST(SPlayDataTest, AFloorRecordAtWidth2ClampsTurnsAndKeepsTheFullWidthCounters) {
  SPlayData floor;
  floor.SetWidth(2);
  floor.Counters[IPlayData::kTurnCount] = 70000;
  floor.Counters[IPlayData::kExpGained] = 70000;
  floor.Counters[IPlayData::kKills] = 12;
  floor.Counters[IPlayData::kTheftIncome] = 123456;
  floor.Counters[IPlayData::kFailures] = 9;  // a run counter: not in the floor form
  floor.Maps[IPlayData::kInitialMonsters] = {{7, 2}, {9, 70000}};
  floor.Maps[IPlayData::kShopItems] = {{5, 300}, {(12u << 16) | 6, 1}, {(13u << 16) | 8, 2},
                                       {(3u << 16) | 1, 4}};
  floor.Maps[IPlayData::kSpawnedTraps] = {{3, 1}};
  const std::vector<uint8_t> bytes = Stored(floor, true);

  CByteReader r(bytes);
  EXPECT_EQ(r.I32(), 2);                  // width
  EXPECT_EQ(r.U16(), 0);                  // play seconds
  EXPECT_EQ(r.U16(), 65535);              // turns, clamped
  EXPECT_EQ(r.U16(), 12);                 // kills
  // Indices 3, 10 and 11 are skipped on purpose: 3 is the experience, which follows among the
  // 32-bit counters, and 10 and 11 belong to the run form.
  for (int i = 4; i <= 9; ++i) EXPECT_EQ(r.U16(), 0) << i;
  for (int i = 12; i <= 16; ++i) EXPECT_EQ(r.U16(), 0) << i;
  EXPECT_EQ(r.U32(), 70000u);             // experience, full width
  EXPECT_EQ(r.U32(), 0u);                 // gold spent
  EXPECT_EQ(r.U32(), 0u);                 // gold earned
  EXPECT_EQ(r.U32(), 123456u);            // theft income
  EXPECT_EQ(r.U8(), 1);                   // floor form
  EXPECT_EQ(r.U32(), 2u);                 // initial monsters: key and count at width 2
  EXPECT_EQ(r.U16(), 7);
  EXPECT_EQ(r.U16(), 2);
  EXPECT_EQ(r.U16(), 9);
  EXPECT_EQ(r.U16(), 65535);
  EXPECT_EQ(r.U32(), 0u);                 // spawned monsters
  for (int group = 0; group < 3; ++group) EXPECT_EQ(r.U32(), 0u);  // initial items
  EXPECT_EQ(r.U32(), 1u);                 // shop items, group 0
  EXPECT_EQ(r.U16(), 5);
  EXPECT_EQ(r.U8(), 255);                 // an item count is one byte
  EXPECT_EQ(r.U32(), 1u);                 // group 12
  EXPECT_EQ(r.U16(), 6);
  EXPECT_EQ(r.U8(), 1);
  EXPECT_EQ(r.U32(), 1u);                 // group 13
  EXPECT_EQ(r.U16(), 8);
  EXPECT_EQ(r.U8(), 2);
  for (int group = 0; group < 3; ++group) EXPECT_EQ(r.U32(), 0u);  // dropped items
  EXPECT_EQ(r.U32(), 0u);                 // initial traps
  EXPECT_EQ(r.U32(), 1u);                 // spawned traps
  EXPECT_EQ(r.U16(), 3);
  EXPECT_EQ(r.U16(), 1);
  EXPECT_EQ(r.Left(), 0u);

  // Written, the record holds what it stored.
  EXPECT_EQ(floor.Counters[IPlayData::kTurnCount], 65535u);
  EXPECT_EQ(floor.Counters[IPlayData::kExpGained], 70000u);
  EXPECT_EQ(floor.Maps[IPlayData::kShopItems][5], 255u);
  EXPECT_EQ(floor.Width, 2);
  EXPECT_FALSE(floor.ForceFullWidth);

  // Four shop entries went in and three come back, as group 3 has no list to go to. Storing the
  // result again must give the same bytes, which shows that clamped values are stable.
  SPlayData read = ReadBack(bytes);
  EXPECT_EQ(read.Counters[IPlayData::kTurnCount], 65535u);
  EXPECT_EQ(read.Counters[IPlayData::kFailures], 0u);
  EXPECT_EQ(read.Maps[IPlayData::kShopItems].size(), 3u);  // group 3 is not stored
  EXPECT_EQ(Stored(read, true), bytes);
}

// Each counter is set to its index plus one, so a swapped pair of fields shows up at once. The
// reads below cover indices 0 to 34 once each, in stored order rather than index order.
TEST(SPlayDataTest, TheRunFormAtWidth1ReadsFieldByFieldAndRestoresItsWidth) {
  SPlayData run;
  run.SetWidth(1);
  for (int i = 0; i < IPlayData::kCounterCount; ++i) run.Counters[i] = static_cast<uint32_t>(i + 1);
  run.Counters[IPlayData::kExpGained] = 1000;
  run.DeathCauses[4] = 3;
  // 300 does not fit one byte; it survives width 1 because the counts of monster maps do not
  // follow the record's width.
  run.Maps[IPlayData::kDefeatedMonsters] = {{40, 300}};
  run.Maps[IPlayData::kKillerMonsters] = {{41, 1}};
  run.Maps[IPlayData::kInitialItems] = {{1, 1}};  // a floor map: not in the run form
  const std::vector<uint8_t> bytes = Stored(run, false);

  CByteReader r(bytes);
  EXPECT_EQ(r.I32(), 1);
  for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16}) EXPECT_EQ(r.U8(), i + 1) << i;
  EXPECT_EQ(r.U32(), 1000u);
  for (int i : {17, 18, 21}) EXPECT_EQ(r.U32(), static_cast<uint32_t>(i + 1)) << i;
  EXPECT_EQ(r.U8(), 0);  // run form
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U16(), 40);
  EXPECT_EQ(r.U16(), 300);  // maps of monsters store their counts at width 2
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U16(), 41);
  EXPECT_EQ(r.U16(), 1);
  for (int i : {19, 20, 33, 34}) EXPECT_EQ(r.U8(), i + 1) << i;
  // The death causes are preceded by their number, and each one is then stored at the record's
  // width.
  EXPECT_EQ(r.U32(), 26u);
  for (int code = 0; code < 26; ++code) EXPECT_EQ(r.U8(), code == 4 ? 3 : 0) << code;
  for (int i = 23; i <= 32; ++i) EXPECT_EQ(r.U8(), i + 1) << i;
  for (int i : {22, 10, 11}) EXPECT_EQ(r.U8(), i + 1) << i;
  EXPECT_EQ(r.Left(), 0u);

  SPlayData read = ReadBack(bytes);
  EXPECT_EQ(read.Width, 1);
  EXPECT_EQ(read.Counters, run.Counters);
  EXPECT_EQ(read.DeathCauses, run.DeathCauses);
  EXPECT_EQ(read.Maps[IPlayData::kDefeatedMonsters], run.Maps[IPlayData::kDefeatedMonsters]);
  EXPECT_TRUE(read.Maps[IPlayData::kInitialItems].empty());
}

// Each case breaks one place of a valid run record. The record keeps its default width of 4, on
// which the byte offsets below depend; a change to the layout or that default moves them.
TEST(SPlayDataTest, DamagedRecordsLeaveTheRecordAsItWas) {
  SPlayData run;
  run.Maps[IPlayData::kDefeatedMonsters] = {{1, 1}, {2, 2}};
  std::vector<uint8_t> bytes = Stored(run, false);
  struct SCase {
    const char* label;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"width 3", [&] { auto b = bytes; b[0] = 3; return b; }()},
      {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)},
      {"a map count beyond the bytes", [&] { auto b = bytes; b[4 + 4 * 14 + 16 + 1 + 3] = 0x7F; return b; }()},
      {"a death-cause length beyond the bytes",
       [&] {
         auto b = bytes;
         // Counted from the end: 13 counters of 4 bytes, 26 causes of 4 bytes and the 4-byte
         // length itself. Setting the length's highest byte turns 26 into 0x4000001A.
         const size_t at = b.size() - 4 * 13 - 26 * 4 - 4;
         b[at + 3] = 0x40;
         return b;
       }()},
  };
  for (const SCase& c : cases) {
    bool failed = false;
    SPlayData read = ReadBack(c.bytes, &failed);
    EXPECT_TRUE(failed) << c.label;
    // The marker must survive even when the damage lies near the end, as in the cut record, where
    // most fields have already been read by then.
    EXPECT_EQ(read.Counters[5], 4242u) << c.label;
    EXPECT_EQ(read.DeathCauses.size(), 26u) << c.label;
  }
}

// Kills would reach 99999990 + 20 = 100000010 and stop at 99999999. The best theft income is
// compared with the other record's theft income, so max(100, 300) gives 300.
TEST(SPlayDataTest, AddingSumsCountsTakesMaximaAndStopsAt99999999) {
  SPlayData total, other;
  total.Counters[IPlayData::kKills] = 99999990;
  other.Counters[IPlayData::kKills] = 20;
  total.Counters[IPlayData::kMaxDamageDealt] = 50;
  other.Counters[IPlayData::kMaxDamageDealt] = 40;
  other.Counters[IPlayData::kBestLevel] = 12;
  total.Counters[IPlayData::kBestTheftIncome] = 100;
  other.Counters[IPlayData::kTheftIncome] = 300;
  other.Counters[IPlayData::kBestTheftIncome] = 5000;  // not the one taken
  // A list of 20 causes added to one of 26 touches indices 0 to 19 and leaves the rest, such as
  // the 7 at index 25, as they were.
  other.DeathCauses.assign(20, 1);
  total.DeathCauses[25] = 7;
  other.Maps[IPlayData::kDefeatedMonsters] = {{3, 99999999}};
  total.Maps[IPlayData::kDefeatedMonsters] = {{3, 5}};
  total.Add(other);
  EXPECT_EQ(total.Counters[IPlayData::kKills], 99999999u);
  EXPECT_EQ(total.Counters[IPlayData::kMaxDamageDealt], 50u);
  EXPECT_EQ(total.Counters[IPlayData::kBestLevel], 12u);
  EXPECT_EQ(total.Counters[IPlayData::kBestTheftIncome], 300u);
  EXPECT_EQ(total.Counters[IPlayData::kTheftIncome], 300u);
  EXPECT_EQ(total.DeathCauses[19], 1);
  EXPECT_EQ(total.DeathCauses[20], 0);
  EXPECT_EQ(total.DeathCauses[25], 7);
  EXPECT_EQ(total.Maps[IPlayData::kDefeatedMonsters][3], 99999999u);

  SPlayData ending;
  // Of the three endings just the one with cause 4 counts as a failure; causes 1 and 0 do not. The
  // best score is the largest of 123, 50 and 500.
  ending.RecordEnding(4, 33, 123);
  ending.RecordEnding(1, 0xFFFF, 50);
  ending.RecordEnding(0, 0xFFFF, 500);
  EXPECT_EQ(ending.DeathCauses[4], 1);
  EXPECT_EQ(ending.Counters[IPlayData::kFailures], 1u);
  EXPECT_EQ(ending.Counters[IPlayData::kBestScore], 500u);
  EXPECT_EQ(ending.Maps[IPlayData::kKillerMonsters].at(33), 1u);
  ending.Maps[IPlayData::kKillerMonsters][33] = 99999999;
  ending.IncrementIdCount(IPlayData::kKillerMonsters, 33);
  EXPECT_EQ(ending.Maps[IPlayData::kKillerMonsters][33], 99999999u);
  // Setting an unsupported width falls back to 4, whereas a stored width of 3 makes reading fail.
  ending.SetWidth(3);
  EXPECT_EQ(ending.Width, 4);
}

class CPlayFileTest : public recordstest::CGameFolderTest {};

TEST_F(CPlayFileTest, APlayFileHoldsVersionRecordAndByteSum) {
  SPlayData floor;
  floor.SetWidth(2);
  floor.Counters[IPlayData::kTurnCount] = 70000;
  floor.Maps[IPlayData::kInitialMonsters] = {{7, 2}};
  EXPECT_EQ(floor.WriteFile("temp\\000500.ply", true), 0);
  const std::vector<uint8_t> bytes = ReadBytes("temp/000500.ply");
  ASSERT_GT(bytes.size(), 6u);
  CByteReader r(bytes);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.I32(), 2);
  r.U16();
  EXPECT_EQ(r.U16(), 65535);
  // The check value is the low 16 bits of the sum of all bytes before it, version included, with
  // the high byte first, unlike the little-endian fields.
  uint32_t sum = 0;
  for (size_t i = 0; i + 2 < bytes.size(); ++i) sum += bytes[i];
  EXPECT_EQ(bytes[bytes.size() - 2], (sum >> 8) & 0xFF);
  EXPECT_EQ(bytes.back(), sum & 0xFF);

  SPlayData read;
  ASSERT_EQ(read.ReadFile("temp\\000500.ply"), 0);
  EXPECT_EQ(read.Width, 2);
  EXPECT_EQ(read.Counters[IPlayData::kTurnCount], 65535u);
  EXPECT_EQ(read.Maps[IPlayData::kInitialMonsters], floor.Maps[IPlayData::kInitialMonsters]);

  std::vector<uint8_t> bad = bytes;
  bad.back() ^= 1;
  WriteBytes("temp/bad.ply", bad);
  SPlayData untouched;
  untouched.Counters[2] = 9;
  EXPECT_EQ(untouched.ReadFile("temp\\bad.ply"), 2);
  EXPECT_EQ(untouched.Counters[2], 9u);
  EXPECT_EQ(untouched.ReadFile("temp\\missing.ply"), 1);
  // Version 1 with a correct sum, so the refusal cannot come from the check value, which would
  // give 2. A newer version shares code 1 with a missing file.
  std::vector<uint8_t> newer = {1, 0, 0, 0, 4, 0, 0, 0};
  AppendByteSum(newer);
  WriteBytes("temp/newer.ply", newer);
  EXPECT_EQ(untouched.ReadFile("temp\\newer.ply"), 1);
  EXPECT_EQ(untouched.Counters[2], 9u);
}

TEST(DeathCauseTextTest, CodesWithTextsOfTheirOwnAreEmpty) {
  EXPECT_EQ(DeathCauseText(1), SJ("帰還の翼で戻ってきた"));
  EXPECT_EQ(DeathCauseText(22), SJ("地割れに飲み込まれた"));
  EXPECT_EQ(DeathCauseText(25), SJ("味方が倒された"));
  // -1 and 26 lie just outside the 26 causes and give an empty text like the codes inside the
  // range that have none.
  for (int code : {-1, 0, 4, 5, 23, 24, 26}) EXPECT_EQ(DeathCauseText(code), "") << code;
}

}  // namespace
