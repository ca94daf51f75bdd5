// The way from a fresh install into the first dungeon through the headless driver: new
// save data on beginner difficulty, the title hands it to the camp, the camp plays its first
// story and starts 初心の迷宮.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/scene_control.h"
#include "support/driver_run.h"
#include "support/game_folder_images.h"

namespace fs = std::filesystem;

namespace camp_driver_test {

constexpr int kZ = 44, kF = 33, kUp = 200, kDown = 208, kRight = 205;


class CampDriverTest : public testsupport::DriverFolderTest {};

// The frame in which the first floor comes up when the camp's first story is paged as below:
// the driver's clock counts frames, so the story takes the same frames every time (a
// beginner's story is the longer one).
constexpr int kFirstFloorBeginner = 1844, kFirstFloorNormal = 1764;

// The walkthrough of a fresh install, new save data (ビギナー, or left at ノーマル; the name
// あい) and the camp's first story, which starts the first dungeon. The pages stop before the
// floor comes up: Z on the floor is an attack, a turn in which the floor's monsters move,
// and a row of them can have the heroine beaten on some floors, which ends the run in its
// result and the camp's retry menu.
std::vector<std::pair<int, int>> IntoTheFirstDungeon(bool beginner = true) {
  std::vector<std::pair<int, int>> presses = testsupport::WalkthroughPresses();
  std::vector<std::pair<int, int>> make = {
      {900, kZ}, {930, kUp}, {960, kZ},  // 新しくデータを作る, up from ノーマル to ビギナー
      {990, kZ}, {1020, kDown}, {1050, kZ}, {1080, kRight}, {1110, kZ}, {1140, kF}, {1170, kZ},
  };
  if (!beginner) make.erase(make.begin() + 1);
  presses.insert(presses.end(), make.begin(), make.end());
  // The camp's first story is paged through; each press is let go three frames on.
  const int floorUp = beginner ? kFirstFloorBeginner : kFirstFloorNormal;
  for (int f = 1260; f + 3 < floorUp; f += 20) presses.push_back({f, kZ});
  return presses;
}

// The driver's --scene-log lines "at <frame> <scene> <menu state>"; the last one tells
// where the game was left and since which frame.
struct SSceneChange {
  int frame = -1, scene = -1, state = -1;
};
SSceneChange LastSceneChange(const std::string& out) {
  SSceneChange last;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string at;
    SSceneChange change;
    if (words >> at >> change.frame >> change.scene >> change.state && at == "at") last = change;
  }
  return last;
}

// The floor came up after the script's last key and nothing took the game from it: no key
// pressed on the floor, so no turn was played there.
void ExpectTheFloorLeftAlone(const testsupport::SDriverRun& run, const std::vector<std::pair<int, int>>& presses,
                             int floorUp) {
  const SSceneChange last = LastSceneChange(run.out);
  EXPECT_EQ(last.scene, OrlendGameBase::kSceneGameMain) << run.out;
  EXPECT_EQ(last.frame, floorUp) << "the first floor came up at another frame than the script's pages expect";
  int lastRelease = 0;
  for (const auto& press : presses) lastRelease = std::max(lastRelease, press.first + 3);
  EXPECT_LT(lastRelease, last.frame) << "a key of the script falls on the first floor";
}

TEST_F(CampDriverTest, ANewBeginnerSaveGoesFromTheCampIntoTheFirstDungeon) {
  const std::vector<std::pair<int, int>> presses = IntoTheFirstDungeon();
  dir.Write("input.txt", testsupport::CKeyScript(presses).Text());

  const fs::path folder = testsupport::GameScreenshotFolder();
  fs::create_directories(folder);
  const fs::path camp = folder / "driver_camp.png";
  const fs::path floor = folder / "driver_first_floor.png";
  const testsupport::SDriverRun run = testsupport::RunDriver(
      Game() + " --frames 2000 --double on --scene-log --input '" + (dir.path() / "input.txt").string() +
      "' --shot 1280:'" + camp.string() + "' --shot 2000:'" + floor.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  EXPECT_EQ(testsupport::DriverLine(run.out, "scene"), "3") << "the dungeon scene plays the first dungeon";
  ExpectTheFloorLeftAlone(run, presses, kFirstFloorBeginner);
  // The run's folder holds the first floor's snapshot and log.
  int snapshots = 0;
  if (fs::exists(dir.path() / "temp" / "0000"))
    for (const auto& entry : fs::directory_iterator(dir.path() / "temp" / "0000"))
      snapshots += entry.path().extension() == ".flr";
  EXPECT_GE(snapshots, 1) << run.out;
  EXPECT_TRUE(fs::exists(camp));
  EXPECT_TRUE(fs::exists(floor));
}

// The camp plays its track under its first story (on normal difficulty; a beginner's first
// story is told in silence), and the first floor, a white cave, the first caves' track.
TEST_F(CampDriverTest, TheCampAndTheFirstFloorPlayTheirOwnTracks) {
  const std::vector<std::pair<int, int>> presses = IntoTheFirstDungeon(false);
  dir.Write("input.txt", testsupport::CKeyScript(presses).Text());
  const testsupport::SDriverRun run = testsupport::RunDriver(
      Game() + " --frames 1900 --double on --scene-log --input '" + (dir.path() / "input.txt").string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_EQ(testsupport::DriverLine(run.out, "scene"), "3") << run.out;
  ExpectTheFloorLeftAlone(run, presses, kFirstFloorNormal);
  const size_t campMusic = run.out.find("music data\\music\\camp.wav\n");
  const size_t floorMusic = run.out.find("music data\\music\\dungeon1.wav\n");
  EXPECT_NE(campMusic, std::string::npos) << run.out;
  EXPECT_NE(floorMusic, std::string::npos) << run.out;
  EXPECT_LT(campMusic, floorMusic) << run.out;
}

// A fixed run seed makes the same keys play the same run: the first floor and the steps on
// it come out alike, and another seed gives another run.
TEST_F(CampDriverTest, ARunSeedMakesTheSameKeysPlayTheSameRun) {
  std::vector<std::pair<int, int>> presses = IntoTheFirstDungeon();
  for (int f = 2500; f < 2700; f += 25) presses.push_back({f, f % 2 == 0 ? kDown : kRight});
  dir.Write("input.txt", testsupport::CKeyScript(presses).Text());
  auto play = [&](const std::string& seed) {
    for (const char* written : {"save", "dictionary", "temp", "replay", "ranking", "dungeon"})
      fs::remove_all(dir.path() / written);
    return testsupport::RunDriver(Game() + " --frames 2750 --run-seed " + seed + " --input '" +
                                  (dir.path() / "input.txt").string() + "'");
  };
  const testsupport::SDriverRun a = play("1234567");
  const testsupport::SDriverRun b = play("1234567");
  const testsupport::SDriverRun c = play("7654321");
  ASSERT_EQ(a.code, 0) << a.out;
  ASSERT_EQ(testsupport::DriverLine(a.out, "scene"), "3") << a.out;
  EXPECT_FALSE(testsupport::DriverLine(a.out, "state").empty());
  EXPECT_EQ(testsupport::DriverLine(a.out, "state"), testsupport::DriverLine(b.out, "state"));
  EXPECT_EQ(testsupport::DriverLine(a.out, "screen"), testsupport::DriverLine(b.out, "screen"));
  EXPECT_NE(testsupport::DriverLine(a.out, "state"), testsupport::DriverLine(c.out, "state")) << "another seed builds another floor";
}

}  // namespace camp_driver_test
