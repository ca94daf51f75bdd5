// A headless walk from the heroine's start to the farthest cell of a generated floor,
// drawn with the generated tiles and sprites: floor view, characters, darkness, and at the
// end the automap overlay. Frames are left as PNG files in the build's "screenshots" folder
// (floor_walk_NN.png, floor_walk_automap.png; "_2x" in the 640 x 480 display) and checked:
// the view scrolls, cells outside the lit room are half bright, the shadow quarters beside
// doorways are only darkened, the lamp lights the corridor and darkens beyond, and the
// automap marks the heroine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "../roster_fixture.h"
#include "characters/character_control.h"
#include "characters/character_draw.h"
#include "floor/fake_floor_population.h"
#include "floor/floor_generator.h"
#include "platform/game_window.h"
#include "shell/fake_app_services.h"
#include "shell/image_loader.h"
#include "support/game_folder_images.h"
#include "support/map_control_probe.h"

using namespace characters;
using platform::CPlane;

namespace {

// Every channel at most 127: what a half-bright or darkened pixel always is.
bool IsDim(uint32_t p) { return ((p >> 16) & 0xFF) <= 0x7F && ((p >> 8) & 0xFF) <= 0x7F && (p & 0xFF) <= 0x7F; }

// The shortest walk (eight directions, no corner cutting through walls) from `from` to the
// walkable cell farthest from it.
std::vector<SPoint> FarthestWalk(const CMapControl& map, SPoint from) {
  std::vector<int> dist(64 * 44, -1), prev(64 * 44, -1);
  std::deque<SPoint> open{from};
  dist[static_cast<size_t>(from.x * 44 + from.y)] = 0;
  SPoint last = from;
  while (!open.empty()) {
    const SPoint p = open.front();
    open.pop_front();
    last = p;
    for (int d = 0; d < 8; ++d) {
      const int dx[8] = {0, -1, -1, -1, 0, 1, 1, 1}, dy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
      const SPoint n{p.x + dx[d], p.y + dy[d]};
      if (!CMapControl::IsInGrid(n.x, n.y) || !map.GetCell(n.x, n.y).IsWalkable()) continue;
      if (dx[d] && dy[d] && (!map.GetCell(p.x + dx[d], p.y).IsWalkable() || !map.GetCell(p.x, p.y + dy[d]).IsWalkable()))
        continue;
      const size_t i = static_cast<size_t>(n.x * 44 + n.y);
      if (dist[i] >= 0) continue;
      dist[i] = dist[static_cast<size_t>(p.x * 44 + p.y)] + 1;
      prev[i] = p.x * 44 + p.y;
      open.push_back(n);
    }
  }
  std::vector<SPoint> path;
  for (int i = last.x * 44 + last.y; i >= 0; i = prev[static_cast<size_t>(i)]) path.push_back({i / 44, i % 44});
  std::reverse(path.begin(), path.end());
  return path;
}

class FloorWalkFramesTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  void SetUp() override {
    ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing under " << VELMIRA_GAME_DIR;
    app.doubleSize = GetParam();
  }
  void TearDown() override { GetImage(0, 1); }
  std::string Name(const std::string& base) const { return base + (GetParam() ? "_2x.png" : ".png"); }

  testsupport::CFakeAppServices app;
};

TEST_P(FloorWalkFramesTest, AWalkThroughAGeneratedFloorScrollsLightsAndMapsIt) {
  const int s = GetParam() ? 2 : 1;
  rosterfixture::SRosterGame g;
  SGameResource& game = *g.game;
  game.floor = 3;
  game.runSeed = 1234;
  floorfake::FakePopulation population(game);
  CFloorGenerator generator;
  ASSERT_EQ(generator.Make(game, population, 100, 7), 0);
  CMapControl& map = g.map();
  CCharacterControl& roster = g.roster();
  SPlayer& h = roster.GetPlayer();
  h.monsterType = 0;
  h.sizeClass = 4;
  h.x = population.heroine.cell.x;
  h.y = population.heroine.cell.y;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < 37; ++slot) {
    const auto& ps = population.slots[static_cast<size_t>(slot)];
    if (ps.kind != kKindMonster) continue;
    SMonster& m = g.AddMonster(slot, ps.cell.x, ps.cell.y, 36 + slot % 27);
    m.direction = ps.facing;
    m.speedClass = 1 + slot % 3;
  }
  // Two of them stand right beside the start so the first frames show sprites.
  for (int d = 0, placed = 0; d < 8 && placed < 2; ++d) {
    const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int x = h.x + 2 * dx[d], y = h.y + 2 * dy[d];
    if (!map.GetCell(x, y).IsWalkable() || roster.FindCharacterAt(x, y) != -1) continue;
    SMonster& m = g.AddMonster(30 + placed, x, y, placed == 0 ? 44 : 56);
    m.direction = (d + 4) & 7;
    ++placed;
  }

  const std::vector<SPoint> walk = FarthestWalk(map, {h.x, h.y});
  ASSERT_GT(walk.size(), 12u) << "a walk long enough to leave the room";
  CPlane screen(320 * s, 240 * s);
  std::set<std::pair<int, int>> viewOrigins;
  bool checkedRoom = false, checkedCorridor = false;
  int saved = 0;
  const size_t steps = std::min<size_t>(walk.size() - 1, 40);
  auto save = [&](const std::string& base) {
    const std::string path = (testsupport::GameScreenshotFolder() / Name(base)).string();
    ASSERT_EQ(platform::SavePlanePng(screen, path), 0);
    ++saved;
  };
  for (size_t i = 0; i <= steps; ++i) {
    h.previousX = h.x, h.previousY = h.y;
    if (i > 0) {
      h.direction = 0;
      const int dx = walk[i].x - h.x, dy = walk[i].y - h.y;
      const int dirs[3][3] = {{3, 2, 1}, {4, 0, 0}, {5, 6, 7}};
      h.direction = dirs[dx + 1][dy + 1];
      h.x = walk[i].x, h.y = walk[i].y;
      h.motionCode = 1;
    }
    for (int f = 4; f >= 0; --f) {  // four frames of the slide, then standing
      h.offsetX = (h.previousX - h.x) * 32 * f / 4;
      h.offsetY = (h.previousY - h.y) * 32 * f / 4;
      h.motionFrame = 4 - f;
      if (f == 0) {
        h.motionCode = 0;
        map.UpdateExplored(h.x, h.y);
        map.GetCell(h.x, h.y).visited = 1;
        roster.UpdateVisibility(game);
      }
      map.Animate();
      roster.TickDrawClocks();
      const SViewSubject who = chardraw::ViewSubjectOf(h);
      map.DrawFloorView(screen, game, who);
      viewOrigins.insert({map.GetViewLeft(), map.GetViewTop()});
      const bool inRoom = map.GetCell(h.x, h.y).IsInRoom();
      if (f == 0 && inRoom && !checkedRoom) {
        // The floor view alone: every tile of a cell outside the lit room is half bright.
        int darkTiles = 0;
        for (int ty = 0; ty < CMapControl::kViewRows; ++ty)
          for (int tx = 0; tx < CMapControl::kViewColumns; ++tx) {
            const auto& t = SMapControlProbe::ViewTile(map, tx, ty);
            const int sx = (t.cellX * 32 - who.originX) * s, sy = (t.cellY * 32 - who.originY) * s;
            if (!t.dark || sx < 0 || sy < 0 || sx + 32 * s > screen.Width() || sy + 32 * s > screen.Height()) continue;
            ++darkTiles;
            for (int y = 0; y < 32 * s; y += 3)
              for (int x = 0; x < 32 * s; x += 3) ASSERT_TRUE(IsDim(screen.GetPixel(sx + x, sy + y))) << "dark tile not dimmed";
          }
        EXPECT_GT(darkTiles, 0) << "something outside the room is on screen";
        EXPECT_FALSE(SMapControlProbe::IsTileDark(map, h.x, h.y));
        checkedRoom = true;
      }
      roster.DrawAll(screen, game, false);
      const int darkness = map.DrawDarkness(screen, who);
      if (f == 0 && !inRoom && !checkedCorridor && i > 3) {
        EXPECT_EQ(darkness, 0) << "the lamp lights the corridor";
        EXPECT_EQ(map.roomLit, 0);
        // Corners of the screen lie outside the lamp and are dimmed; the lamp's centre is not.
        for (int cy : {2, 237})
          for (int cx : {2, 317}) EXPECT_TRUE(IsDim(screen.GetPixel(cx * s, cy * s))) << cx << "," << cy;
        int bright = 0;
        for (int y = 100; y < 140; ++y)
          for (int x = 140; x < 180; ++x) bright += IsDim(screen.GetPixel(x * s, y * s)) ? 0 : 1;
        EXPECT_GT(bright, 40) << "the lamp's centre stays lit";
        checkedCorridor = true;
        save("floor_walk_corridor");
      }
      if (f == 0 && (i % 4 == 0 || i == steps)) save("floor_walk_" + std::to_string(100 + i).substr(1));
    }
  }
  EXPECT_TRUE(checkedRoom);
  EXPECT_TRUE(checkedCorridor) << "the walk passed through a corridor";
  EXPECT_GT(viewOrigins.size(), 5u) << "the view scrolled along the walk";

  // The automap overlay over the last frame.
  map.UpdateObjectMarks(game);
  map.blinkCounter = 0x10;  // the first blink phase: the heroine's yellow blob
  map.DrawAutomap(screen, false);
  map.DrawAutomapMarks(screen, game, false);
  const CMapControl::SMapArea area = map.GetMapArea(false);
  const SPoint at = map.AutomapPixel(320, h.x - area.left, h.y - area.top);
  EXPECT_EQ(screen.GetPixel((at.x + 1) * s, (at.y + 1) * s) & 0xFFFFFF, CMapControl::kAutomapPalette[7]);
  save("floor_walk_automap");
  EXPECT_GT(saved, 5);
  std::cout << saved << " frames written to " << testsupport::GameScreenshotFolder().string() << "\n";
}

// A room with a doorway cell standing out of its top wall, as the storage floor has: the
// wall cells beside the doorway have the room on two sides and get a solid quarter of
// shadow, blended without the colour key. Every pixel there is half of the floor beneath,
// never a blend with the key's magenta.
TEST_P(FloorWalkFramesTest, ShadowQuartersBesideADoorwayAreOnlyDarkened) {
  const int s = GetParam() ? 2 : 1;
  rosterfixture::SRosterGame g;
  SGameResource& game = *g.game;
  CMapControl& map = g.map();
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 44; ++y) {
      SMapCell& c = map.GetCell(x, y);
      c.terrain = 2;
      c.room = 0xFF;
      c.explored = c.seen = 1;
    }
  auto floorCell = [&](int x, int y) {
    SMapCell& c = map.GetCell(x, y);
    c.terrain = 5;
    c.room = 0;
  };
  for (int x = 10; x <= 16; ++x)
    for (int y = 10; y <= 15; ++y) floorCell(x, y);
  floorCell(13, 9);  // the doorway
  for (int y = 3; y < 9; ++y) map.GetCell(13, y).terrain = 6;  // the corridor beyond it
  SPlayer& h = g.roster().GetPlayer();
  h.monsterType = 0;
  h.sizeClass = 4;
  h.x = 13, h.y = 12;
  h.previousX = h.x, h.previousY = h.y;
  map.UpdateExplored(h.x, h.y);
  CPlane screen(320 * s, 240 * s);
  const SViewSubject who = chardraw::ViewSubjectOf(h);
  map.DrawFloorView(screen, game, who);
  g.roster().DrawAll(screen, game, false);
  ASSERT_EQ(map.DrawDarkness(screen, who), 0);
  ASSERT_EQ(map.roomLit, 1);
  ASSERT_EQ(platform::SavePlanePng(screen, (testsupport::GameScreenshotFolder() / Name("room_doorway_shadows")).string()), 0);
  // Left of the doorway the room lies right and below (the top-left quarter is shaded);
  // right of it, left and below (the top-right quarter).
  const struct {
    int cx, cy, qx, qy;
  } quarters[] = {{12, 9, 0, 0}, {14, 9, 16, 0}};
  for (const auto& q : quarters) {
    EXPECT_NE(SMapControlProbe::ViewTile(map, (q.cx - map.GetViewLeft() + 13 * 4) % 13, (q.cy - map.GetViewTop() + 11 * 4) % 11).edge, 0);
    const int sx = (q.cx * 32 - who.originX + q.qx) * s, sy = (q.cy * 32 - who.originY + q.qy) * s;
    ASSERT_GE(sx, 0);
    ASSERT_GE(sy, 0);
    for (int y = 0; y < 16 * s; ++y)
      for (int x = 0; x < 16 * s; ++x)
        ASSERT_TRUE(IsDim(screen.GetPixel(sx + x, sy + y))) << "cell " << q.cx << "," << q.cy << " pixel " << x << "," << y << " "
                                                            << std::hex << screen.GetPixel(sx + x, sy + y);
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, FloorWalkFramesTest, ::testing::Values(false, true));

}  // namespace
