// The text export of play records: a run folder's records against the golden text made
// by tests/fixtures/records/export/make_export_fixture.py, the totals and the refusals.
#include "records/play_data_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "records/play_data.h"
#include "records_fixture.h"

namespace {

const std::filesystem::path kFixture = std::filesystem::path(VELMIRA_FIXTURES) / "records" / "export";

// Binary mode keeps each \r\n pair as stored, so the comparison with the golden text is byte for
// byte.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Names every monster "m<id>" and every item "i<kind>".
class CNamingDefinitions : public IDungeonTableServices {
 public:
  // Answering true for any id keeps the export independent of the shipped tables, and the name
  // shows which id was asked for: 9 gives "m9".
  bool GetMonsterRecord(uint16_t id, SMonsterFields& out) const override {
    out.name = std::string("m").append(std::to_string(id));
    return true;
  }
  bool GetItemDef(uint16_t kind, bool, SItemDefFields& out) const override {
    out.name = std::string("i").append(std::to_string(kind));
    return true;
  }
};

// The order of the members matters: game is built from a reference to factory, and being declared
// last it is destroyed first, while factory and definitions still exist.
class CPlayExportTest : public recordstest::CGameFolderTest {
 protected:
  void SetUp() override {
    CGameFolderTest::SetUp();
    game.definitions = &definitions;
    // Slot, player name and replay counter make up the export's file name: 1, "Aki" and 3 give
    // "01Aki0003.txt".
    game.saveSlot = 1;
    game.playerName = "Aki";
    game.replayCounter = 3;
    game.dungeonName = SJ("試しの洞窟");
  }
  void TearDown() override {
    game.definitions = nullptr;
    CGameFolderTest::TearDown();
  }
  CNamingDefinitions definitions;
  CGameServiceFactory factory;
  SGameResource game{factory};
};

TEST_F(CPlayExportTest, TheRunExportOfAFixtureFolderMatchesItsGoldenText) {
  std::filesystem::create_directories(dir.path() / "temp" / "0001");
  for (const char* name : {"list.txt", "000500.ply", "000501.ply", "result.ply"})
    std::filesystem::copy_file(kFixture / name, dir.path() / "temp" / "0001" / name);
  // No temp\0001.rpl exists here. The path without its ending gives the run folder, temp/0001,
  // whose records are exported.
  ASSERT_EQ(ExportPlayData(game, "temp\\0001.rpl", {}), 0);
  EXPECT_EQ(dir.Read("01Aki0003.txt"), ReadWhole(kFixture / "golden.txt"));
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, "01Aki0003.txt" + SJ("に出力しました。"));
  EXPECT_EQ(boxes->Shown()[0].caption, SJ("プレイデータ出力"));
}

TEST_F(CPlayExportTest, AMissingListWritesTheHeaderOnlyAndAReplayNamesTheFileWithR) {
  game.replayFolder = "replay\\x";
  ASSERT_EQ(ExportPlayData(game, "temp\\none.rpl", {}), 0);
  EXPECT_EQ(dir.Read("r01Aki0003.txt"), SJ("01 Aki 3回目\r\nダンジョン名:試しの洞窟\r\n\r\n"));
}

TEST_F(CPlayExportTest, TheTotalsExportWritesEachCharacterAndTheirSum) {
  game.characterPlayData[0]->Counters[IPlayData::kKills] = 2;
  game.characterPlayData[1]->Counters[IPlayData::kKills] = 5;
  // An empty path asks for the totals instead of a run. Their file name carries no replay counter,
  // hence "01Aki.txt".
  ASSERT_EQ(ExportPlayData(game, "", {false, 1}), 0);
  const std::string plain = dir.Read("01Aki.txt");
  const std::string separator = std::string(135, '-') + "\r\n";
  EXPECT_EQ(plain.find(separator), 0u);
  EXPECT_NE(plain.find(SJ("モンスター撃破数: 2\t")), std::string::npos);
  EXPECT_NE(plain.find(SJ("モンスター撃破数: 5\t")), std::string::npos);
  EXPECT_EQ(plain.find(SJ("★")), std::string::npos);

  // The second export goes to the same file and replaces the first text; had it been appended, the
  // separator count below would exceed 5. The starred sum shows 2 + 5 = 7 kills.
  ASSERT_EQ(ExportPlayData(game, "", {true, 9}), 0);
  const std::string chosen = dir.Read("01Aki.txt");
  EXPECT_NE(chosen.find(SJ("★総合記録\r\n\r\nプレイ時間:  0秒\t経過ターン: 0\r\nモンスター撃破数: 7\t")),
            std::string::npos);
  size_t sections = 0;
  for (size_t at = 0; (at = chosen.find(separator, at)) != std::string::npos; at += separator.size())
    ++sections;
  EXPECT_EQ(sections, 5u);  // codes 0 to 3 and the sum
}

TEST_F(CPlayExportTest, RefusalsAreShownAndWriteNothing) {
  game.saveSlot = -1;
  // A refusal that the player is told about in a message box still returns 0, so the return value
  // alone does not show that a file was written.
  EXPECT_EQ(ExportPlayData(game, "temp\\0001.rpl", {}), 0);
  EXPECT_EQ(boxes->Shown().back().text, SJ("ゲームプレイ中かリプレイ再生中のみ出力できます"));
  game.saveSlot = 1;
  game.dungeonName.clear();
  EXPECT_EQ(ExportPlayData(game, "temp\\0001.rpl", {}), 0);
  EXPECT_EQ(boxes->Shown().back().text, SJ("現在のプレイデータはありません"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "01Aki0003.txt"));
  // A player name that would leave the folder is never written.
  game.dungeonName = "x";
  game.playerName = "../../x";
  EXPECT_EQ(ExportPlayData(game, "temp\\0001.rpl", {}), 1);
}

// The limit is 63 bytes. Here 62 letters are followed by a two-byte character, so a plain cut at
// 63 would keep half of it; the whole character is dropped and 62 bytes remain. Single-byte text
// fills all 63.
TEST(BoundedFileNameTest, LongNamesAreCutAtACharacterBoundary) {
  const std::string name = std::string(62, 'a') + SJ("あ") + "b";
  EXPECT_EQ(BoundedFileName(name), std::string(62, 'a'));
  EXPECT_EQ(BoundedFileName("short.txt"), "short.txt");
  EXPECT_EQ(BoundedFileName(std::string(80, 'z')).size(), 63u);
}

}  // namespace
