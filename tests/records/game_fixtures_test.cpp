// The files the game itself wrote for the fixtures (tests/fixtures/records/game, made by
// its make_fixtures.py with the dungeon simulator): the game still reads every one of
// them whole. The fuzz targets start from them, so a fixture the readers no longer take
// would leave the fuzzing near the surface; a change of a format shows here first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game_resource.h"
#include "records/action_log.h"
#include "records/floor_snapshot.h"
#include "records/game_records.h"
#include "records/game_service_factory.h"
#include "records/ranking_list.h"
#include "records/replay_package.h"
#include "records_fixture.h"
#include "shell/archive.h"

namespace game_fixtures_test {

const std::filesystem::path kFixtures = std::filesystem::path(VELMIRA_FIXTURES) / "records" / "game";

class CGameFixturesTest : public recordstest::CGameFolderTest {
 protected:
  std::vector<uint8_t> Fixture(const std::string& name) const {
    std::ifstream in(kFixtures / name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Install(const std::string& name, const std::string& rel) const { WriteBytes(rel, Fixture(name)); }

  CGameServiceFactory factory;
  SGameResource game{factory};
};

TEST_F(CGameFixturesTest, TheSlotsBodyAndHeaderRead) {
  Install("save_header.head", "save/0001sim.head");
  ASSERT_EQ(CGameRecords::LoadSaveHeader(game, 1, "sim", false), 0);
  EXPECT_EQ(game.playerName, "sim");
  Install("save_body.main", "save/0001sim.main");
  ASSERT_EQ(CGameRecords::LoadSave(game), 0);
  EXPECT_GT(game.replayCounter, 1u) << "the slot was saved after its run ended";
}

TEST_F(CGameFixturesTest, TheFloorSnapshotAndTheActionLogRead) {
  CSerialize snapshot;
  snapshot.GetBuffer() = Fixture("floor_snapshot.flr");
  EXPECT_EQ(game.ReadSaveBody(snapshot, true), 0);
  EXPECT_GE(game.floor, 1u);

  const std::vector<uint8_t> log = Fixture("floor_log.act");
  uint32_t sum = 0;
  std::vector<uint32_t> words;
  ASSERT_EQ(CActionLog::ValidateLog(1, 1, 0, log.data(), log.size(), sum, words, nullptr), 0);
  EXPECT_FALSE(words.empty());
}

TEST_F(CGameFixturesTest, TheRankingTheListAndThePackageRead) {
  std::vector<SRankingData> entries;
  ASSERT_EQ(ParseRankingFile(Fixture("ranking.rnk"), entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].PlayerName, "sim");

  Install("pending_list.txt", "temp/list.txt");
  std::vector<std::pair<std::string, std::string>> pending;
  ReadPendingReplays(pending);
  ASSERT_EQ(pending.size(), 1u);

  Install("replay_package.rpl", "replay/sim.rpl");
  ASSERT_EQ(LoadReplay(game, "replay\\sim.rpl"), 0);
  EXPECT_EQ(game.floor, 1u);
}

}  // namespace game_fixtures_test
