// 時限の迷宮 in the running game through the headless driver: a run suspended one turn
// before its first floor's turn limit is continued from the title; one more turn brings
// the third quake, the floor gives way and the heroine falls to the second floor.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "characters/character_control.h"
#include "platform/sjis.h"
#include "records/state_hash.h"
#include "support/driver_save_folder.h"
#include "support/game_folder_images.h"

// Qt last: its keyword macros must not reach the game's headers.
#include <QImage>

namespace fs = std::filesystem;

namespace floor_collapse_driver_test {

using testsupport::CKeyScript;

class FloorCollapseDriverTest : public testsupport::DriverSaveFolderTest {};

// The heroine fights whatever stands next to her and rests otherwise.
SActionRecord FightOrRest(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  for (int d = 0; d < 8; ++d) {
    int x = 0, y = 0;
    heroine.GetNeighbourCell(d, x, y);
    const int slot = roster.FindLivingSlotAt(x, y);
    if (slot < 0 || roster.GetSlot(slot).kind != characters::kKindMonster) continue;
    if (heroine.GetDirection() != d) return {3, d, 0, 0, ""};
    return {8, d, 0, 0, ""};
  }
  return {10, heroine.GetDirection(), 0, 0, ""};
}

// The floor number of the logical state the driver wrote (records/state_hash.h: the state
// ends with the floor, the sub-floor and the floor's turn counter, four bytes each).
int FloorOf(const fs::path& stateFile) {
  std::ifstream in(stateFile, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12) return -1;
  int32_t floor = 0;
  std::memcpy(&floor, bytes.data() + bytes.size() - 12, sizeof floor);
  return floor;
}

int Count(const std::string& out, const std::string& line) {
  int n = 0;
  for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
  return n;
}

// The share of the picture's pixels in the box that are black.
double BlackShare(const QImage& picture, int x0, int y0, int x1, int y1) {
  int black = 0, all = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2, ++all)
      if ((picture.pixel(x, y) & 0xFFFFFF) == 0) ++black;
  return all == 0 ? 0.0 : static_cast<double>(black) / all;
}

TEST_F(FloorCollapseDriverTest, TheTimedDungeonsFloorGivesWayAfterItsTurnLimitAndSheFallsAFloor) {
  const int played = PlayAndSuspend(SJ("時限の迷宮"), 11, 2000, &FightOrRest,
                                    [](SGameResource& game) { return game.floorTurns / 6 >= 299; });
  ASSERT_EQ(played, 1) << "the heroine stood on the first floor for 299 turns";
  // Continued from the title, the floor is shown again by frame 400; one rest (the act and
  // dash buttons together) is the 300th turn: the third quake shakes for 300 frames, then
  // the floor gives way.
  CKeyScript script;
  script.Continue();
  script.Key(400, CKeyScript::kX, true).Press(401, CKeyScript::kZ).Key(406, CKeyScript::kX, false);
  const fs::path folder = testsupport::GameScreenshotFolder();
  fs::create_directories(folder);
  const fs::path shaking = folder / "collapse_shaking.png";
  const fs::path fallen = folder / "collapse_floor_gone.png";
  const fs::path below = folder / "collapse_next_floor.png";
  const fs::path state = dir.path() / "state.bin";
  const testsupport::SDriverRun run =
      Drive(script, 1100,
            "--shot 650:'" + shaking.string() + "' --shot 730:'" + fallen.string() + "' --shot 1100:'" +
                below.string() + "' --state-file 1100:'" + state.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "sound data\\se\\collapse.wav"), 1) << run.out;
  EXPECT_GE(Count(run.out, "sound data\\se\\rockfall.wav") + Count(run.out, "sound data\\se\\stone_lands.wav"), 4)
      << "rocks fell while the floor shook";
  EXPECT_EQ(Count(run.out, "sound data\\se\\fall.wav"), 1) << "the floor gave way";
  EXPECT_EQ(FloorOf(state), 2) << "she fell to the second floor";

  const QImage during = QImage(QString::fromStdString(shaking.string())).convertToFormat(QImage::Format_RGB32);
  const QImage after = QImage(QString::fromStdString(fallen.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(during.isNull());
  ASSERT_FALSE(after.isNull());
  // Right of and below her the room's floor: there while it shakes, black once it is gone
  // (only the walls stay).
  const int w = during.width(), h = during.height();
  EXPECT_LT(BlackShare(during, w * 5 / 8, h * 9 / 20, w * 15 / 16, h * 3 / 4), 0.05);
  EXPECT_GT(BlackShare(after, w * 5 / 8, h * 9 / 20, w * 15 / 16, h * 3 / 4), 0.9);
}

}  // namespace floor_collapse_driver_test
