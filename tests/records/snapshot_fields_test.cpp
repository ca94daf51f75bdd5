// The logical state of a run: snapshot bodies compared field by field, passing over what a
// replay cannot reproduce (play time, save time) and naming the field that differs, and
// the hash of the state that leaves the same fields out.
#include "records/snapshot_fields.h"
#include "records/state_hash.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_resource.h"
#include "records/game_service_factory.h"

namespace snapshot_fields_test {

void Time(std::array<int16_t, 6>& t) { t = {2026, 1, 2, 3, 4, 5}; }
void OtherTime(std::array<int16_t, 6>& t) { t = {2027, 6, 7, 8, 9, 10}; }

class SnapshotFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.saveSlot = 1;
    game.playerName = "Aki";
    game.dungeonName = "cave";
    game.gold = 120;
    game.playTimeTotal = 5000;
    game.saveTimeSource = &Time;
  }
  size_t OffsetOf(const std::string& name) const {
    for (const auto& label : labels)
      if (label.name == name) return label.offset;
    ADD_FAILURE() << "no field " << name;
    return 0;
  }

  CGameServiceFactory factory;
  SGameResource game{factory};
  std::vector<CSerialize::SLabel> labels;
};

TEST_F(SnapshotFieldsTest, TheBodyIsLabelledFieldByField) {
  const std::vector<uint8_t> body = LabelledSnapshotBody(game, labels);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front().name, "saveSlot");
  EXPECT_EQ(labels.front().offset, 4u) << "after the version";
  EXPECT_EQ(labels.back().name, "check value");
  EXPECT_EQ(labels.back().offset, body.size() - 4);
  for (const char* name : {"dungeonName", "saveTime", "gold", "playTimeTotal", "flag.values[2]",
                           "characters.player", "characters.ally[4]", "items.pool", "learnedBits"})
    EXPECT_LT(OffsetOf(name), body.size()) << name;
  EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end(),
                             [](const auto& a, const auto& b) { return a.offset < b.offset; }));
  EXPECT_EQ(FieldAt(labels, OffsetOf("gold") + 2), "gold");
  EXPECT_EQ(FieldAt(labels, 1), "version");
  // Labelling changes nothing of the bytes.
  CSerialize plain;
  const uint32_t crc = game.lastSaveCrc;
  game.WriteSaveBody(plain, true);
  game.lastSaveCrc = crc;
  EXPECT_EQ(plain.GetBuffer(), body);
}

TEST_F(SnapshotFieldsTest, PlayTimeAndSaveTimeArePassedOverAndOtherFieldsAreNamed) {
  const std::vector<uint8_t> recorded = LabelledSnapshotBody(game, labels);
  const uint64_t hash = LogicalStateHash(game);
  // The game played on the wall clock after its last play-time mark, and wrote at another
  // time of day.
  game.playTimeTotal = 5731;
  game.saveTimeSource = &OtherTime;
  std::vector<uint8_t> now = LabelledSnapshotBody(game, labels);
  ASSERT_NE(now, recorded);
  size_t at = 0;
  std::string field;
  EXPECT_TRUE(CompareSnapshotBodies(now, labels, recorded.data(), recorded.size(), at, field)) << field;
  EXPECT_EQ(LogicalStateHash(game), hash);

  game.gold = 121;
  now = LabelledSnapshotBody(game, labels);
  EXPECT_FALSE(CompareSnapshotBodies(now, labels, recorded.data(), recorded.size(), at, field));
  EXPECT_EQ(field, "gold");
  EXPECT_EQ(at, OffsetOf("gold"));
  EXPECT_NE(LogicalStateHash(game), hash);

  // A body that ends early is named by the field where it ends.
  game.gold = 120;
  now = LabelledSnapshotBody(game, labels);
  EXPECT_FALSE(CompareSnapshotBodies(now, labels, recorded.data(), OffsetOf("gold") + 1, at, field));
  EXPECT_EQ(at, OffsetOf("gold") + 1);
  EXPECT_EQ(field, "gold");
}

// A save renamed at the title holds the same run: the state a continue compares with the
// suspended one is the same under either name, and the name stays as it was.
TEST_F(SnapshotFieldsTest, ThePlayersNameIsNoPartOfTheRunsState) {
  game.playerName = "Aki";
  const uint64_t hash = LogicalStateHash(game);
  const std::string bytes = LogicalStateBytes(game);
  game.playerName = "Beatrix";
  EXPECT_EQ(LogicalStateHash(game), hash);
  EXPECT_EQ(LogicalStateBytes(game), bytes);
  EXPECT_EQ(game.playerName, "Beatrix");
}

}  // namespace snapshot_fields_test
