#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fake_floor_population.h"
#include "floor/floor_generator.h"
#include "floor/map_text_reader.h"
#include "support/fake_game_services.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "support/temp_dir.h"

namespace {

class MapTextFactory : public gamefake::FakeFactory {
 public:
};

// A game folder of its own holding the map text; the map error log lands there too.
class MapTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = CFile::GetBaseFolder();
    CFile::SetBaseFolder(dir_.path().string() + "/");
    game_.floor = 2;
  }
  void TearDown() override { CFile::SetBaseFolder(previous_); }

  // Writes the UTF-8 lines as the CP932 text "map.txt" (CR LF line ends) and builds the
  // floor from it.
  int Build(const std::vector<std::string>& lines, uint32_t seed = 10) {
    std::string text;
    for (const std::string& line : lines) text += sjis::FromUtf8(line) + "\r\n";
    dir_.Write("map.txt", text);
    game_.dungeonData.floor.fixedMap = "map.txt";
    generator_ = std::make_unique<CFloorGenerator>();
    return generator_->Make(game_, population_, seed, seed);
  }
  std::string MapLog() const { return dir_.Read("ErrorLogMap.txt"); }  // UTF-8 already
  CMapControl& map() { return MapOf(game_); }

  testsupport::TempDir dir_;
  std::string previous_;
  MapTextFactory factory_;
  SGameResource game_{factory_};
  floorfake::FakePopulation population_{game_};
  std::unique_ptr<CFloorGenerator> generator_;
};

const std::vector<std::string> kRoom = {
    "[ [ [ [ [ [ [ [ [ [ ",
    "[ .a.a.a.a.a.a.a.a[ ",
    "[ .a.a.a.a.a.a.a.a[ ",
    "[ [ [ [ [ [ [ [ [ [ ",
};

TEST(MapPositionTest, PositionsAreCheckedAndWidenTheBox) {
  struct Case {
    const char* text;
    int result, x, y;
  } cases[] = {{"3,4", 0, 3, 4}, {"53,35", 0, 53, 35}, {"x,4", 1, 0, 0}, {"54,1", 2, 0, 0},
               {"-1,1", 2, 0, 0}, {"3,", 3, 0, 0}, {"3,36", 4, 0, 0}, {"3,4,9", 0, 3, 4}};
  for (const Case& c : cases) {
    int x = 0, y = 0, largestX = 1, largestY = 1;
    EXPECT_EQ(CFloorGenerator::ParseMapPosition(c.text, x, y, largestX, largestY), c.result)
        << c.text;
    if (c.result == 0) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
      EXPECT_EQ(largestX, std::max(1, c.x));
    }
  }
}

TEST_F(MapTextTest, TheMapIsLaidCentredAndItsErrorsAreLogged) {
  std::vector<std::string> lines = kRoom;
  lines.push_back("[ .a.");  // an odd row: its last terrain has no room
  lines.insert(lines.end(), {
                                "#キャラクター",
                                "2,1\t主人公",
                                "#床",
                                "7,1\t階段",
                                "60,1\t階段",
                                "30,2\t火柱\t0",
                                "#オプション",
                                "店\tA",
                                "迷宮\ta",
                            });
  ASSERT_EQ(Build(lines), 0);
  // Ten columns with a position at x 30: centred as if 30 wide; five rows, largest y 2.
  const int ox = (54 - 30) / 2, oy = (36 - 5) / 2;
  EXPECT_EQ(map().GetAreaCell(ox + 1, oy + 1).terrain, 5);
  EXPECT_EQ(map().GetAreaCell(ox + 1, oy + 1).room, 0);
  EXPECT_EQ(map().GetAreaCell(ox, oy).terrain, 2);
  EXPECT_EQ(map().GetAreaCell(ox + 7, oy + 1).object, IMapControl::kObjectStairs);
  EXPECT_EQ(population_.GetCell(-1), (SPoint{ox + 2 + 5, oy + 1 + 4}));
  // The cut-off cell of the odd row is the first unreachable one: the check makes it water.
  EXPECT_EQ(map().GetAreaCell(ox + 1, oy + 4).terrain, 4);
  // Without random placement nothing is added.
  EXPECT_EQ(population_.monstersSpawned, 0);
  EXPECT_TRUE(population_.items.empty());
  EXPECT_EQ(generator_->GetAttempts(), 1);

  const std::string log = MapLog();
  for (const char* expected : {"map.txt line 5:部屋番号の指定が不正です",
                               "map.txt line 10:位置指定が不正です(60,1)",
                               "map.txt line 11:火柱の強さは1から255で指定して下さい(0)",
                               "map.txt line 13:存在しない部屋番号です(A)",
                               "map.txt line 14:存在しないオプション項目です(迷宮)",
                               "床に配置できません(30,2)", "マップが不正です"})
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}

TEST_F(MapTextTest, RandomPlacementPopulatesTheDrawnMap) {
  std::vector<std::string> lines = kRoom;
  lines.insert(lines.end(),
               {"#キャラクター", "2,1\t主人公", "#床", "8,2\t階段", "#オプション", "ランダム配置"});
  game_.dungeonData.floor.monsterCount = SBoundedRange(3, 3, 1, INT32_MIN, INT32_MAX, UINT32_MAX);
  game_.dungeonData.floor.itemCount = SBoundedRange(2, 2, 1, INT32_MIN, INT32_MAX, UINT32_MAX);
  ASSERT_EQ(Build(lines), 0);
  EXPECT_GT(population_.monstersSpawned, 0);
  EXPECT_FALSE(population_.items.empty());
  EXPECT_TRUE(MapLog().empty()) << MapLog();
}

TEST_F(MapTextTest, WithoutAHeroineEntryTheCheckPlacesHerAndAMissingFileFallsBack) {
  std::vector<std::string> lines = kRoom;
  lines.insert(lines.end(), {"#床", "8,2\t階段"});
  ASSERT_EQ(Build(lines), 0);
  const SPoint heroine = population_.GetCell(-1);
  EXPECT_EQ(map().GetCell(heroine.x, heroine.y).terrain >= 5, true);
  EXPECT_NE(MapLog().find("主人公が配置されていません"), std::string::npos) << MapLog();

  game_.dungeonData.floor.fixedMap = "missing.txt";
  CFloorGenerator random;
  ASSERT_EQ(random.Make(game_, population_, 3, 3), 0);
  EXPECT_GT(random.GetRoomCount(), 0);  // built by the random steps
}

// A pillar from a map always burns out: its counter stays in 1..254, whatever the text
// gives; and a room code is exactly one letter.
TEST_F(MapTextTest, PillarCountersStayBelowThePermanentOneAndRoomCodesAreOneLetter) {
  std::vector<std::string> lines = kRoom;
  lines.insert(lines.end(), {"#キャラクター", "1,1\t主人公", "#床", "8,2\t階段",
                             "3,1\t火柱\t255", "5,1\t火柱\t1", "7,1\t火柱\tx",
                             "#オプション", "店\tab"});
  ASSERT_EQ(Build(lines), 0);
  std::vector<int> counters;
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 44; ++y)
      if (map().GetCell(x, y).object == IMapControl::kObjectPillar)
        counters.push_back(map().GetCell(x, y).objectCounter);
  EXPECT_EQ(counters, (std::vector<int>{254, 1, 1}));
  const std::string log = MapLog();
  EXPECT_NE(log.find("火柱の強さ指定が不正です(x)"), std::string::npos) << log;
  EXPECT_NE(log.find("存在しない部屋番号です(ab)"), std::string::npos) << log;
}

// A floor can always be left: a map whose stairs entry is outside the map, missing (the
// stairs would stand on the text's 0,0, a wall here) or on a wall gets its stairs on a
// room cell as a generated floor does, the map check passes, and the bad entry is still
// named in the map log.
TEST_F(MapTextTest, AnUnusableStairsEntryPutsTheStairsIntoARoom) {
  struct Case {
    const char* entry;     // the 床 line, empty for none
    const char* logged;    // a line the map log must hold, empty for none
  } cases[] = {{"60,90\t階段", "map.txt line 8:位置指定が不正です(60,90)"},
               {"", ""},
               {"0,0\t階段", ""},
               {"4,3\t階段", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::filesystem::remove(dir_.path() / "ErrorLogMap.txt");
    std::vector<std::string> lines = kRoom;
    lines.insert(lines.end(), {"#キャラクター", "1,1\t主人公", "#床"});
    if (*c.entry != 0) lines.push_back(c.entry);
    ASSERT_EQ(Build(lines), 0);
    std::vector<SPoint> stairs;
    for (int x = 0; x < IMapControl::kWidth; ++x)
      for (int y = 0; y < IMapControl::kHeight; ++y)
        if (map().GetCell(x, y).object == IMapControl::kObjectStairs) stairs.push_back({x, y});
    ASSERT_EQ(stairs.size(), 1u);
    const SMapCell& cell = map().GetCell(stairs[0].x, stairs[0].y);
    EXPECT_EQ(cell.terrain, 5);
    EXPECT_EQ(cell.room, 0) << "on the floor of room a";
    EXPECT_EQ(generator_->GetStairsCell(), (SPoint{stairs[0].x - 5, stairs[0].y - 4}));
    const std::string log = MapLog();
    EXPECT_EQ(log.find("マップが不正です"), std::string::npos) << log;
    if (*c.logged != 0) { EXPECT_NE(log.find(c.logged), std::string::npos) << log; }
  }
}

// The stairs that replace an unusable entry stay out of the map's shop, where leaving by
// them would take its goods along, whichever room cells the generator draws.
TEST_F(MapTextTest, StairsPutIntoARoomStayOutOfTheShop) {
  const std::vector<std::string> twoRooms = {
      "[ [ [ [ [ [ [ [ [ [ [ [ [ [ [ ",
      "[ .a[ .b.b.b.b.b.b.b.b.b.b[ ",
      "[ .a.a.b.b.b.b.b.b.b.b.b.b[ ",
      "[ [ [ [ [ [ [ [ [ [ [ [ [ [ [ ",
  };
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<std::string> lines = twoRooms;
    lines.insert(lines.end(), {"#キャラクター", "1,1\t主人公", "#床", "60,90\t階段", "#オプション", "店\tb"});
    ASSERT_EQ(Build(lines, static_cast<uint32_t>(seed) * 7919u), 0);
    const SPoint stairs = generator_->GetStairsCell();
    EXPECT_EQ(map().GetCell(stairs.x + 5, stairs.y + 4).object, IMapControl::kObjectStairs);
    EXPECT_EQ(map().GetCell(stairs.x + 5, stairs.y + 4).room, 0) << "in room a, not the shop b";
  }
}

// Reading a map text draws nothing from the game's generator and creates nothing, so it can
// be run (and fuzzed) alone; the items it names are created when the map is laid, in the
// text's order, and each lies where its line put it.
TEST_F(MapTextTest, ReadingDrawsNothingAndTheItemsAreCreatedInTheTextsOrderWhenLaid) {
  std::vector<std::string> lines = kRoom;
  lines.insert(lines.end(), {"#キャラクター", "1,1\t主人公", "#床", "8,2\t階段",
                             "5,2\tフロア出現", "3,1\tフロア出現"});
  std::string text;
  for (const std::string& line : lines) text += sjis::FromUtf8(line) + "\r\n";
  dir_.Write("map.txt", text);
  CFile file;
  ASSERT_EQ(file.Read("map.txt"), 0);
  CRand untouched = game_.rand;
  SMapTextContent content;
  CErrorLog log;
  log.SetLogFile("ErrorLogMap.txt");
  ReadMapTextContent(file, "map.txt", game_, content, log);
  EXPECT_EQ(game_.rand.GetRaw(), untouched.GetRaw());
  EXPECT_TRUE(population_.items.empty());
  ASSERT_EQ(content.secondList.size(), 2u);
  for (const SMapTextFloorEntry& entry : content.secondList) EXPECT_TRUE(entry.itemToCreate);

  ASSERT_EQ(Build(lines), 0);
  ASSERT_EQ(population_.items.size(), 2u);
  const int ox = (54 - 10) / 2, oy = (36 - 4) / 2;
  EXPECT_EQ(map().GetAreaCell(ox + 5, oy + 2).object, IMapControl::kObjectItem);
  EXPECT_EQ(map().GetAreaCell(ox + 5, oy + 2).objectValue, 0) << "the first line's item first";
  EXPECT_EQ(map().GetAreaCell(ox + 3, oy + 1).objectValue, 1);
  EXPECT_TRUE(MapLog().empty()) << MapLog();
}

}  // namespace
