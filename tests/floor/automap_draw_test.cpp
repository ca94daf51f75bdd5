// The automap's terrain and marks layers written into a surface, its cursor and its marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "floor/map_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"

namespace {

using platform::CPlane;

class CMapFactory : public gamefake::FakeFactory {
 public:
};

class AutomapDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 44; ++y) map().GetCell(x, y) = SMapCell{2, 255};
    for (int x = 20; x <= 24; ++x)
      for (int y = 20; y <= 22; ++y) map().GetCell(x, y) = SMapCell{5, 1};
  }
  CMapControl& map() { return MapOf(game); }
  gamefake::FakeCharacterControl& roster() { return gamefake::FakeOf<gamefake::FakeCharacterControl>(game.characters); }
  void Explore(int x0, int y0, int x1, int y1) {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) map().GetCell(x, y).explored = 1;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) map().UpdateGlyph(x, y, true);
  }
  // The pixel (px, py) of the block of cell (x, y) in the 320 x 240 layout.
  uint32_t Block(const CPlane& p, int x, int y, int px, int py) {
    const CMapControl::SMapArea a = map().GetMapArea(false);
    const SPoint at = map().AutomapPixel(320, x - a.left, y - a.top);
    return p.GetPixel(at.x + px, at.y + py) & 0xFFFFFF;
  }

  CMapFactory factory;
  SGameResource game{factory};
  CPlane screen{320, 240, 0};
};

TEST_F(AutomapDrawTest, NothingExploredDrawsNothing) {
  map().DrawAutomap(screen, true);
  for (int y = 0; y < 240; y += 7)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(screen.GetPixel(x, y) & 0xFFFFFF, 0u);
}

TEST_F(AutomapDrawTest, FloorsTakeTheirColoursAndWallsAreOutlinedAlongOpenSides) {
  Explore(19, 19, 25, 23);
  map().GetCell(21, 21).visited = 1;
  map().DrawAutomap(screen, true);
  EXPECT_EQ(Block(screen, 21, 21, 2, 2), 0x0000B0u) << "visited floor";
  EXPECT_EQ(Block(screen, 22, 21, 2, 2), 0x3060B0u) << "floor not visited";
  // The wall above the room: open below, so its bottom quarters light their lower edge.
  EXPECT_EQ(Block(screen, 22, 19, 0, 3), 0xFFFFFFu);
  EXPECT_EQ(Block(screen, 22, 19, 3, 3), 0xFFFFFFu);
  EXPECT_EQ(Block(screen, 22, 19, 1, 1), 0u) << "the inside of a wall stays clear";
  // The wall at the room's top-left corner sees open ground only down-right: one pixel.
  EXPECT_EQ(Block(screen, 19, 19, 3, 3), 0xFFFFFFu);
  EXPECT_EQ(Block(screen, 19, 19, 2, 3), 0u);
  EXPECT_EQ(Block(screen, 19, 19, 3, 2), 0u);
}

TEST_F(AutomapDrawTest, OverlayModeHalvesTheFloorViewBelow) {
  Explore(19, 19, 25, 23);
  platform::Fill(screen, 0xFF808080u);
  map().DrawAutomap(screen, false);
  EXPECT_EQ(Block(screen, 22, 21, 2, 2), 0x404040u + 0x183058u) << "half the floor view plus the overlay colour";
  EXPECT_EQ(Block(screen, 22, 19, 0, 3), 0x404040u + 0x7F7F7Fu) << "light: a half-white blend";
}

TEST_F(AutomapDrawTest, MarksShowTheHeroineMonstersAndItemsAndOnlyHerWhileBlind) {
  Explore(19, 19, 25, 23);
  roster().player.kind = 1;
  roster().player.x = 21, roster().player.y = 21;
  roster().slots[5].kind = 3;
  roster().slots[5].x = 23, roster().slots[5].y = 21;
  roster().slots[5].visible = true;
  roster().slots[6].kind = 3;
  roster().slots[6].x = 24, roster().slots[6].y = 22;
  roster().slots[6].visible = false;  // not seen: no mark
  map().SetObject(22, 22, IMapControl::kObjectItem, 3, true);
  map().UpdateObjectMarks(game);
  EXPECT_EQ(map().GetCell(24, 22).automapMark, 0);
  map().blinkCounter = 0x10;
  map().DrawAutomapMarks(screen, game, false);
  EXPECT_EQ(Block(screen, 21, 21, 1, 0), CMapControl::kAutomapPalette[7]) << "yellow blob";
  EXPECT_EQ(Block(screen, 21, 21, 0, 0), 0u) << "a blob has no corners";
  EXPECT_EQ(Block(screen, 23, 21, 1, 1), CMapControl::kAutomapPalette[4]);
  EXPECT_EQ(Block(screen, 22, 22, 1, 1), CMapControl::kAutomapPalette[5]);

  CPlane blind(320, 240, 0);
  map().blinkCounter = 0;
  map().DrawAutomapMarks(blind, game, true);
  EXPECT_EQ(Block(blind, 21, 21, 0, 0), CMapControl::kAutomapPalette[2]) << "olive square in the other phase";
  EXPECT_EQ(Block(blind, 23, 21, 1, 1), 0u);
  EXPECT_EQ(Block(blind, 22, 22, 1, 1), 0u);
}

TEST_F(AutomapDrawTest, TheDoubleDisplayDrawsEightPixelBlocks) {
  Explore(19, 19, 25, 23);
  CPlane big(640, 480, 0);
  map().DrawAutomap(big, true);
  const CMapControl::SMapArea a = map().GetMapArea(false);
  const SPoint at = map().AutomapPixel(320, 22 - a.left, 21 - a.top);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(big.GetPixel(at.x * 2 + x, at.y * 2 + y) & 0xFFFFFF, 0x3060B0u);
}

// The terrain layer is kept between frames: drawn again after the map changed, it shows
// the change, and every pixel equals what a map drawing it for the first time leaves.
TEST_F(AutomapDrawTest, AKeptLayerFollowsEveryChangeOfTheMap) {
  Explore(19, 19, 25, 23);
  auto drawOver = [&](CMapControl& m, bool full) {
    CPlane p(640, 480, 0);
    uint32_t* px = p.Pixels();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) px[y * 640 + x] = 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 131);
    m.DrawAutomap(p, full);
    return p;
  };
  auto samePixels = [](const CPlane& a, const CPlane& b) {
    return std::equal(a.Pixels(), a.Pixels() + static_cast<size_t>(a.Width()) * a.Height(), b.Pixels());
  };
  const CPlane first = drawOver(map(), false);
  const CMapControl::SMapArea a = map().GetMapArea(false);
  const SPoint at = map().AutomapPixel(320, 21 - a.left, 21 - a.top);
  const uint32_t before = first.GetPixel(at.x * 2 + 4, at.y * 2 + 4);
  // One cell visited, then more explored, then the full-map colours: each drawing by the
  // map with its kept layer equals the one of a copy, which starts without a layer.
  map().GetCell(21, 21).visited = 1;
  const CPlane visited = drawOver(map(), false);
  EXPECT_NE(visited.GetPixel(at.x * 2 + 4, at.y * 2 + 4), before) << "the visited cell changed colour";
  CMapControl fresh = map();
  EXPECT_TRUE(samePixels(visited, drawOver(fresh, false)));
  Explore(26, 19, 30, 23);
  const CPlane wider = drawOver(map(), false);
  CMapControl fresh2 = map();
  EXPECT_TRUE(samePixels(wider, drawOver(fresh2, false)));
  EXPECT_FALSE(samePixels(wider, visited)) << "the newly explored cells are drawn";
  const CPlane full = drawOver(map(), true);
  CMapControl fresh3 = map();
  EXPECT_TRUE(samePixels(full, drawOver(fresh3, true)));
  EXPECT_FALSE(samePixels(full, wider));
  // Back to the overlay: the picture of before, not the full map's.
  EXPECT_TRUE(samePixels(drawOver(map(), false), wider));
}

// On a back surface whose frames are compared, a frame drawing the same automap again is
// still (nothing drawn, nothing to show), and one whose map changed redraws only a part.
TEST_F(AutomapDrawTest, AStillAutomapFrameDrawsNothingAndAChangedOneDrawsItsPart) {
  Explore(19, 19, 25, 23);
  CPlane back(640, 480, 0);
  auto frame = [&] {
    back.BeginDeferredFrame();
    platform::Fill(back, 0xFF404040u);
    map().DrawAutomap(back, false);
    return back.EndDeferredFrame();
  };
  EXPECT_TRUE(frame()) << "the first frame is drawn";
  EXPECT_FALSE(frame()) << "the same map again";
  EXPECT_EQ(back.LastFrameDrawnArea(), 0);
  EXPECT_FALSE(frame());
  map().GetCell(22, 21).visited = 1;
  EXPECT_TRUE(frame()) << "a cell visited";
  EXPECT_GT(back.LastFrameDrawnArea(), 0);
  EXPECT_LT(back.LastFrameDrawnArea(), 640 * 480);
  const CMapControl::SMapArea a = map().GetMapArea(false);
  const SPoint at = map().AutomapPixel(320, 22 - a.left, 21 - a.top);
  EXPECT_EQ(back.GetPixel(at.x * 2 + 4, at.y * 2 + 4) & 0xFFFFFF, 0x202020u + 0x000058u) << "half the grey plus visited blue";
  EXPECT_FALSE(frame()) << "still again";
}

TEST_F(AutomapDrawTest, TheCursorStaysInsideTheAutomap) {
  Explore(19, 19, 25, 23);
  map().SetCursor(22, 21);
  const SPoint c = map().automapCursor;
  EXPECT_EQ(c, map().ToScreenCell(22, 21));
  map().MoveCursor(-100, 100);
  EXPECT_EQ(map().automapCursor, (SPoint{0, 35}));
  map().MoveCursor(200, -200);
  EXPECT_EQ(map().automapCursor, (SPoint{53, 0}));
  // The cursor's cell lies in the explored box, a cell far to the right of it does not.
  const SCellRect box = map().exploredBox;
  EXPECT_TRUE(box.left <= 22 && 22 < box.right && box.top <= 21 && 21 < box.bottom);
  EXPECT_FALSE(box.left <= 40 && 40 < box.right);
}

// The guides through the cursor: a cross and two diagonals in a grey that follows the wave;
// short guides stay near the cursor, long ones cross the map, and the 640 display doubles.
TEST_F(AutomapDrawTest, GuidesCrossTheCursorInTheWavesGrey) {
  map().anyPositionKnown = 1;  // no offset for an even explored box
  map().automapCursor = {10, 5};
  map().wave = 100;
  auto grey = [](int g) { return static_cast<uint32_t>((g << 16) | (g << 8) | g); };
  CPlane shortCross(320, 240), longCross(320, 240);
  map().DrawCrossGuide(shortCross, false);
  map().DrawCrossGuide(longCross, true);
  // The bar through row 5 and the column through column 10.
  EXPECT_EQ(shortCross.GetPixel(70, 57) & 0xFFFFFF, grey(50));
  EXPECT_EQ(shortCross.GetPixel(73, 90) & 0xFFFFFF, grey(50));
  EXPECT_EQ(shortCross.GetPixel(73, 110) & 0xFFFFFF, 0u) << "a short column ends near the cursor";
  EXPECT_EQ(shortCross.GetPixel(200, 57) & 0xFFFFFF, 0u) << "a short bar ends near the cursor";
  EXPECT_EQ(longCross.GetPixel(200, 57) & 0xFFFFFF, grey(50));
  EXPECT_EQ(longCross.GetPixel(73, 170) & 0xFFFFFF, grey(50));
  EXPECT_EQ(longCross.GetPixel(73, 190) & 0xFFFFFF, 0u) << "not below the map";

  map().wave = 300;  // past the peak the grey falls again
  CPlane diagonals(320, 240), longDiagonals(320, 240);
  map().DrawDiagonalGuide(diagonals, false);
  map().DrawDiagonalGuide(longDiagonals, true);
  EXPECT_EQ(diagonals.GetPixel(93, 77) & 0xFFFFFF, grey(105)) << "falling diagonal, i = 15";
  EXPECT_EQ(diagonals.GetPixel(93, 37) & 0xFFFFFF, grey(105)) << "rising diagonal, i = 15";
  EXPECT_EQ(diagonals.GetPixel(133, 117) & 0xFFFFFF, 0u) << "i = 25 is too far for a short guide";
  EXPECT_EQ(longDiagonals.GetPixel(133, 117) & 0xFFFFFF, grey(105));

  CPlane doubled(640, 480);
  map().DrawCrossGuide(doubled, false);
  EXPECT_EQ(doubled.GetPixel(140, 114) & 0xFFFFFF, grey(105));
  EXPECT_EQ(doubled.GetPixel(70, 57) & 0xFFFFFF, 0u);
}

TEST_F(AutomapDrawTest, AnEvenExploredBoxShiftsTheGuides) {
  Explore(20, 20, 23, 21);  // four columns, two rows: both even
  EXPECT_EQ(map().GuideOffset(), (SPoint{-2, -2}));
  Explore(20, 20, 24, 22);  // five by three
  EXPECT_EQ(map().GuideOffset(), (SPoint{0, 0}));
  map().monsterPositionsKnown = 1;
  Explore(20, 20, 25, 22);
  EXPECT_EQ(map().GuideOffset(), (SPoint{0, 0})) << "the fixed map area is never shifted";
}

}  // namespace
