// The floor view's tile ring, its darkness pass and the pieces it copies. The images are
// synthetic: every pixel of image N encodes N, the 8-pixel band of its row and the 16-pixel
// band of its column, so a drawn pixel tells which piece of which sheet was copied.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "floor/map_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "shell/fake_app_services.h"
#include "shell/image_loader.h"
#include "support/map_control_probe.h"

namespace floor_view_test {

using platform::CPlane;

uint32_t Code(int image, int x, int y) { return static_cast<uint32_t>((image << 12) | ((y / 8) << 4) | (x / 16)); }
int ImageOf(uint32_t p) { return static_cast<int>((p & 0xFFFFFF) >> 12); }
int BandY(uint32_t p) { return static_cast<int>((p >> 4) & 0xFF); }
int BandX(uint32_t p) { return static_cast<int>(p & 0xF); }

class CMapFactory : public gamefake::FakeFactory {
 public:
};

class FloorViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::map<int, std::string> files;
    for (int n : {10, 11, 12, 299, 300, 301, 302, 400, 401, 402, 403}) files[n] = "img" + std::to_string(n);
    SetImageLoader(std::make_unique<CImageLoader>(files, [](const std::string& name, CPlane& plane) {
      const int n = std::stoi(name.substr(name.rfind("img") + 3));
      plane.Create(256, 768);
      for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 256; ++x) plane.SetPixel(x, y, Code(n, x, y));
      return 0;
    }));
    // Diggable wall everywhere, a room 1 over 10..20 x 10..16, a corridor east of it.
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 44; ++y) map().GetCell(x, y) = SMapCell{2, 255};
    for (int x = 10; x <= 20; ++x)
      for (int y = 10; y <= 16; ++y) map().GetCell(x, y) = SMapCell{5, 1};
    for (int x = 21; x <= 40; ++x) map().GetCell(x, 13) = SMapCell{6, 255};
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 44; ++y) map().GetCell(x, y).explored = map().GetCell(x, y).seen = 1;
    map().background = 1;
  }
  void TearDown() override { GetImage(0, 1); }
  CMapControl& map() { return MapOf(g.game); }
  SViewSubject At(int x, int y) {
    SViewSubject v;
    v.x = x, v.y = y;
    v.originX = x * 32 - 144, v.originY = y * 32 - 104;
    return v;
  }
  // Draws one frame; answers the tiles drawn into the view plane by it.
  int Draw(const SViewSubject& v) {
    const int before = map().GetTilesDrawn();
    map().DrawFloorView(screen, g.game, v);
    return map().GetTilesDrawn() - before;
  }
  // The screen pixel at (px, py) inside the cell (x, y) for a heroine at (hx, hy).
  uint32_t ScreenAt(int x, int y, int hx, int hy, int px = 8, int py = 4) const {
    return screen.GetPixel(x * 32 - (hx * 32 - 144) + px, y * 32 - (hy * 32 - 104) + py) & 0xFFFFFF;
  }

  const CMapControl::SViewTile& TileOf(int x, int y) {
    return SMapControlProbe::ViewTile(map(), (map().ringColumn + x - map().GetViewLeft()) % 13,
                             (map().ringRow + y - map().GetViewTop()) % 11);
  }
  // The first frame centres the ring one column and one row off; the next one settles it
  // with the heroine in view column 6 and row 5.
  void Settle(const SViewSubject& v) {
    Draw(v);
    Draw(v);
  }

  testsupport::CFakeAppServices app;
  struct SGame {
    CMapFactory factory;
    SGameResource game{factory};
  } g;
  CPlane screen{320, 240};
};

TEST_F(FloorViewTest, AStepRecyclesOneRingColumnAndAStepBackRecyclesItAgain) {
  EXPECT_EQ(Draw(At(15, 13)), 143) << "the first frame fills the whole ring";
  Draw(At(15, 13));
  EXPECT_EQ(map().GetViewLeft(), 9);
  EXPECT_EQ(map().GetViewTop(), 8);
  EXPECT_EQ(Draw(At(15, 13)), 0) << "nothing changed, nothing drawn";
  const int ring = map().ringColumn;
  EXPECT_EQ(Draw(At(16, 13)), 11) << "one new column of 11 tiles";
  EXPECT_EQ(map().GetViewLeft(), 10);
  EXPECT_EQ(map().ringColumn, (ring + 1) % 13);
  EXPECT_EQ(SMapControlProbe::ViewTile(map(), ring, 0).cellX, 22) << "the recycled column shows the one that came in";
  EXPECT_EQ(Draw(At(15, 13)), 11);
  EXPECT_EQ(map().GetViewLeft(), 9);
  EXPECT_EQ(map().ringColumn, ring);
  EXPECT_EQ(SMapControlProbe::ViewTile(map(), ring, 0).cellX, 9);
  // The screen shows the room floor under the heroine wherever the ring starts.
  EXPECT_EQ(ImageOf(ScreenAt(15, 13, 15, 13)), 301);
  EXPECT_EQ(ImageOf(ScreenAt(10, 13, 15, 13, 24, 4)), 301) << "the column at the screen's left edge";
}

TEST_F(FloorViewTest, AtTheRightEdgeTheViewStopsAndTheHeroineMovesRightOfColumnSix) {
  for (int x = 10; x <= 63; ++x) map().GetCell(x, 13) = SMapCell{6, 255};
  Settle(At(15, 13));
  for (int x = 16; x <= 62; ++x) Draw(At(x, 13));
  EXPECT_EQ(map().GetViewLeft(), 51) << "cells beyond column 63 are never shown";
  EXPECT_GT(62 - map().GetViewLeft(), 6);
}

TEST_F(FloorViewTest, CellsOutsideTheViewReadDarkAndCellsInsideWrapWithoutNegativeIndexes) {
  Settle(At(15, 13));
  EXPECT_FALSE(SMapControlProbe::IsTileDark(map(), 15, 13));
  EXPECT_TRUE(SMapControlProbe::IsTileDark(map(), 8, 13)) << "left of the view";
  EXPECT_TRUE(SMapControlProbe::IsTileDark(map(), 15, 19)) << "below the view";
  EXPECT_TRUE(SMapControlProbe::IsTileDark(map(), -3, -3));
  EXPECT_FALSE(map().IsCellInView(22, 13));
  Draw(At(14, 13));  // the ring origin wraps to the last ring column
  EXPECT_EQ(map().ringColumn, 11);
  EXPECT_FALSE(SMapControlProbe::IsTileDark(map(), 10, 13));
  EXPECT_TRUE(map().IsCellInView(8, 13)) << "scrolled into view";
  EXPECT_FALSE(SMapControlProbe::TileShowsObject(map(), 10, 13));
}

TEST_F(FloorViewTest, InARoomTheRoomIsLitItsBorderGetsEdgeCodesAndTheRestIsHalfBright) {
  Settle(At(15, 13));
  EXPECT_EQ(map().roomLit, 1);
  EXPECT_FALSE(SMapControlProbe::IsTileDark(map(), 12, 12));
  // The wall above the room's top row: its neighbours down-left, down, down-right are room.
  EXPECT_EQ(TileOf(15, 9).edge, 0x08 | 0x10 | 0x20);
  EXPECT_FALSE(SMapControlProbe::IsTileDark(map(), 15, 9));
  // Two cells away from the room: dark, drawn at half intensity.
  EXPECT_TRUE(SMapControlProbe::IsTileDark(map(), 15, 18));
  Draw(At(18, 13));
  EXPECT_FALSE(SMapControlProbe::IsTileDark(map(), 21, 13)) << "beside the room: lit, with an edge code";
  EXPECT_EQ(TileOf(21, 13).edge, 0x04 | 0x08 | 0x02);
  EXPECT_TRUE(SMapControlProbe::IsTileDark(map(), 22, 13));
  const uint32_t lit = Code(301, 40, 4);
  EXPECT_EQ(ScreenAt(22, 13, 18, 13), (lit >> 1) & 0x7F7F7F) << "the corridor outside the room is half bright";
  EXPECT_EQ(ScreenAt(21, 13, 18, 13), lit);
}

TEST_F(FloorViewTest, PlainFloorsAreOnePieceAndWallsJoinInQuarters) {
  map().GetCell(16, 11).terrain = 7;  // plain floor from column 64
  map().GetCell(17, 14).terrain = 2;  // a lone wall in the room: no side joined
  Settle(At(18, 13));
  EXPECT_EQ(BandX(ScreenAt(16, 11, 18, 13)), 4);  // column 64 / 16
  EXPECT_EQ(BandY(ScreenAt(16, 11, 18, 13)), 0);
  const uint32_t lone = ScreenAt(17, 14, 18, 13, 2, 2);
  EXPECT_EQ(ImageOf(lone), 301);
  EXPECT_EQ(BandY(lone), 4) << "row 1 of the sheet (diggable wall), top piece";
  EXPECT_EQ(BandX(lone), 0) << "variant 0";
  // The bottom-right quarter takes the right half of the variant and starts at row 8.
  const uint32_t corner = ScreenAt(17, 14, 18, 13, 20, 12);
  EXPECT_EQ(BandX(corner), 1);
  EXPECT_EQ(BandY(corner), 5);
  // Above the corridor (dark, so at half intensity): the top-left quarter has wall up,
  // up-left and left (variant 4); the bottom-left one wall only on the left (variant 1).
  auto half = [](uint32_t c) { return (c >> 1) & 0x7F7F7F; };
  EXPECT_EQ(ScreenAt(22, 12, 18, 13, 2, 2), half(Code(301, 128 + 2, 32 + 2)));
  EXPECT_EQ(ScreenAt(22, 12, 18, 13, 2, 30), half(Code(301, 32 + 2, 32 + 30)));
}

TEST_F(FloorViewTest, LookModeDrawsNeverSeenCellsAsTheDarkTileAndBlackoutKeepsOnlyWalls) {
  map().GetCell(16, 11).seen = 0;
  SViewSubject v = At(18, 13);
  v.locked = true;
  v.lockedX = 18, v.lockedY = 13;
  Draw(v);
  const uint32_t hidden = ScreenAt(16, 11, 18, 13);
  EXPECT_EQ(ImageOf(hidden), 299);
  EXPECT_EQ(BandY(hidden), 16) << "row 128";
  EXPECT_EQ(BandX(hidden), 8) << "the full variant";
  EXPECT_EQ(ImageOf(ScreenAt(17, 11, 18, 13)), 301) << "seen cells draw as usual";

  map().SetBlackout(true);
  map().recentre = 1;
  Draw(At(18, 13));
  EXPECT_EQ(ScreenAt(18, 13, 18, 13), 0u) << "the floor vanished";
  EXPECT_EQ(ScreenAt(22, 12, 18, 13, 2, 2), (Code(301, 130, 34) >> 1) & 0x7F7F7F) << "the walls stay";
}

TEST_F(FloorViewTest, InACorridorTheLampLightsAroundTheHeroineAndDarkensBeyond) {
  SViewSubject v = At(30, 13);
  Settle(v);
  EXPECT_EQ(map().roomLit, 0);
  EXPECT_FALSE(SMapControlProbe::IsTileDark(map(), 31, 13));
  EXPECT_TRUE(SMapControlProbe::IsTileDark(map(), 35, 13));
  const uint32_t before = ScreenAt(31, 13, 30, 13);
  EXPECT_EQ(map().DrawDarkness(screen, v), 0);
  EXPECT_NE(ScreenAt(31, 13, 30, 13), before) << "the lamp is drawn over the lit cells";
  EXPECT_EQ(ScreenAt(34, 13, 30, 13), (Code(301, 40, 4) >> 1) & 0x7F7F7F) << "half bright outside the lit box";
  EXPECT_EQ(ScreenAt(32, 13, 30, 13, 20, 4), (Code(301, 52, 4) >> 1) & 0x7F7F7F)
      << "a lit cell beside the lamp square is darkened";
  v.blind = true;
  Draw(v);
  EXPECT_TRUE(SMapControlProbe::IsTileDark(map(), 30, 13)) << "a blind heroine lights nothing";
  EXPECT_EQ(map().DrawDarkness(screen, v), 0);
}

TEST_F(FloorViewTest, MapBackgroundNamesResolveThroughTheFloorViewsList) {
  EXPECT_EQ(g.game.GetMapImageNumber(SJ("洞窟青")), 2);
  EXPECT_EQ(g.game.GetMapImageNumber(SJ("廃坑茶")), 19);
  EXPECT_EQ(g.game.GetMapImageNumber(SJ("海底")), -1);
}

}  // namespace
