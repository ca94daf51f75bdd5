/*
 * Checks how a window panel is painted: the tint row chosen from hit points, the blue gradient and
 * its clearing, the frame tiles and the text laid on top. The fixture installs an image loader
 * whose sheets store each pixel's own coordinates as its colour, so a pixel of the drawn plane
 * decodes to the sheet position it was copied from. Gradient, clearing and text tests run without
 * the fixture, on bare planes with and without alpha.
 */
#include "game/window_draw.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "support/fake_game_services.h"
#include "shell/fake_app_services.h"
#include "shell/image_loader.h"

namespace window_draw_test {

using platform::CPlane;

// Each pixel of the fake sheet names its own source position.
uint32_t Encode(int x, int y) { return 0xFF000000u | (static_cast<uint32_t>(x) << 10) | static_cast<uint32_t>(y); }
// Masks off the alpha byte, then splits at bit 10: source (16, 48) is stored as 16 * 1024 + 48 =
// 16432 and comes back as that pair. y must stay below 1024, which the 512 pixel sheets respect.
std::pair<int, int> Decode(uint32_t v) { return {static_cast<int>((v & 0xFFFFFF) >> 10), static_cast<int>(v & 0x3FF)}; }

class WindowDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both ids yield the same picture, so a decoded position alone does not tell which sheet was
    // read.
    SetImageLoader(std::make_unique<CImageLoader>(
        std::map<int, std::string>{{11010, "sheet"}, {11011, "sheet2"}},
        [](const std::string&, CPlane& plane) {
          plane.Create(512, 512);
          for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) plane.SetPixel(x, y, Encode(x, y));
          return 0;
        }));
  }
  void TearDown() override { GetImage(0, 1); }
};

TEST(FrameTintRowTest, ByHpShare) {
  struct SCase {
    bool loaded;
    int hp, max, row;
  } cases[] = {{true, 19, 100, 1}, {true, 20, 100, 0}, {true, 0, 100, 2}, {true, 5, 0, 2},
               {true, 5, -3, 2},   {false, 0, 0, 0},   {false, 1, 100, 0}, {true, 100, 100, 0}};
  // 19 of 100 gives row 1 and 20 of 100 already row 0. No hit points, or a maximum of zero or
  // less, gives row 2 even with hp at 5. The loaded flag is decided before all that: 0 of 0 is row
  // 0 when it is false.
  for (const auto& c : cases)
    EXPECT_EQ(FrameTintRowFor(c.loaded, c.hp, c.max), c.row) << c.hp << "/" << c.max;
}

// An empty dungeonName is what counts as no run loaded; the same hp of 0 gives row 2 as soon as a
// name is set.
TEST(FrameTintRowTest, NoRunLoadedIsRowZeroWhateverTheRecordHolds) {
  gamefake::FakeGame g;
  g.player().hp = 0;
  g.game.dungeonName.clear();
  EXPECT_EQ(GetFrameTintRow(g.game), 0);
  // GCC 12 false positive (bugs 105329, 105651): an impossible size in the inlined string copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  g.game.dungeonName = "x";
#pragma GCC diagnostic pop
  EXPECT_EQ(GetFrameTintRow(g.game), 2);
}

TEST(WindowGradientTest, BlueRampAlphaAndClipping) {
  CPlane plain;
  CreateWindowPlane(plain, 40, 40, false);
  FillWindowGradient(plain, 4, 4, 10, 16, false);
  EXPECT_EQ(plain.GetPixel(5, 4) & 0xFFFFFF, 64u) << "blue 64 at the top";
  EXPECT_EQ(plain.GetPixel(5, 5) & 0xFFFFFF, 60u) << "64 - 65536*64/16/65536";
  // Row 15 of the 16 rows: 64 - 15 * 4 = 4, so the last row is still not quite black.
  EXPECT_EQ(plain.GetPixel(5, 19) & 0xFFFFFF, 4u);
  EXPECT_EQ(plain.GetPixel(14, 4), 0u) << "outside the rectangle";
  // Partly outside: the ramp still counts from the rectangle's own top.
  FillWindowGradient(plain, 30, -8, 20, 16, false);
  // Plane row 0 is row 8 of a rectangle that starts at -8: 64 - 8 * 4 = 32.
  EXPECT_EQ(plain.GetPixel(35, 0) & 0xFFFFFF, 32u);
  FillWindowGradient(plain, 100, 100, 10, 10, false);  // nothing left: no effect, no crash
  FillWindowGradient(plain, 0, 0, 0, 10, false);

  CPlane alpha;
  CreateWindowPlane(alpha, 40, 40, true);
  EXPECT_EQ(alpha.GetPixel(0, 0), 0x3F000000u) << "a cleared alpha plane is a faint black veil";
  FillWindowGradient(alpha, 0, 0, 40, 40, false);
  EXPECT_EQ(alpha.GetPixel(3, 0), 0x9F000040u);
  // Painted over the focused fill on purpose: alpha drops from 0x9F to 0x90, so a fill sets the
  // alpha instead of adding to it.
  FillWindowGradient(alpha, 0, 0, 40, 40, true);
  EXPECT_EQ(alpha.GetPixel(3, 0) >> 24, 0x90u) << "unfocused panels are more transparent";
  ClearPlaneRect(alpha, 10, 10, 5, 5);
  EXPECT_EQ(alpha.GetPixel(12, 12), 0x3F000000u);
  ClearPlaneRect(plain, 4, 4, 2, 2);
  EXPECT_EQ(plain.GetPixel(5, 5), 0u) << "plain planes clear to the colour key, black";
  ClearPlaneRect(plain, -5, -5, 3, 3);  // entirely outside
}

TEST_F(WindowDrawTest, FrameTilesOfA40By40Rectangle) {
  CPlane plane(100, 100, 0x00123456);
  // Rows follow the same rule as columns: the last one starts at 20 + 40 - 16 = 44 and overlaps
  // the middle row, which starts at 36.
  DrawFrameTiles(plane, 10, 20, 40, 40, 0, false);
  // Top-left tile from (0, 48), top edge at offset 16 from (8, 48), top-right at offset
  // 24 from (16, 48); the middle row holds the left and right edges; no interior tile.
  EXPECT_EQ(Decode(plane.GetPixel(10, 20)), std::make_pair(0, 48));
  EXPECT_EQ(Decode(plane.GetPixel(26, 20)), std::make_pair(8, 48));
  EXPECT_EQ(Decode(plane.GetPixel(34, 20)), std::make_pair(16, 48)) << "last column at x + 40 - 16";
  EXPECT_EQ(Decode(plane.GetPixel(10, 36)), std::make_pair(0, 56));
  EXPECT_EQ(Decode(plane.GetPixel(34, 36)), std::make_pair(16, 56));
  EXPECT_EQ(Decode(plane.GetPixel(10, 44)), std::make_pair(0, 64));
  EXPECT_EQ(Decode(plane.GetPixel(26, 44)), std::make_pair(8, 64));
  EXPECT_EQ(Decode(plane.GetPixel(34, 44)), std::make_pair(16, 64));
  EXPECT_EQ(plane.GetPixel(26, 36), 0x00123456u) << "the interior is left to the gradient";
}

TEST_F(WindowDrawTest, NarrowRectangleAndTintRowsAndFocus) {
  CPlane plane(100, 100, 0);
  DrawFrameTiles(plane, 20, 10, 12, 40, 2, true);
  // One column only, placed at x + width - 16, tint row 2 (x + 64), unfocused (y + 32).
  EXPECT_EQ(Decode(plane.GetPixel(16, 10)), std::make_pair(64, 80));
  EXPECT_EQ(Decode(plane.GetPixel(16, 26)), std::make_pair(64, 88));
  EXPECT_EQ(Decode(plane.GetPixel(16, 34)), std::make_pair(64, 96));
  // The rectangle begins at x 20, but its 16 pixel column starts at 20 + 12 - 16 = 16, so 15 is
  // the nearest pixel left untouched.
  EXPECT_EQ(plane.GetPixel(15, 10), 0u);
  DrawFrameTiles(plane, 0, 0, 0, 40, 0, false);  // empty: nothing
}

TEST_F(WindowDrawTest, DoubleSizeUsesThePreDoubledSheet) {
  testsupport::CFakeAppServices app;
  // The flag is not passed to the draw call, which takes plane pixels in either size and finds the
  // scale itself.
  app.doubleSize = true;
  CPlane plane(200, 200, 0);
  DrawFrameTiles(plane, 20, 20, 80, 80, 1, false);
  // Halved to (10, 10, 40, 40), drawn doubled: the top-left tile of row 1 comes from
  // (64, 96) of the doubled sheet and covers 32 x 32 plane pixels.
  EXPECT_EQ(Decode(plane.GetPixel(20, 20)), std::make_pair(64, 96));
  // The far corner of the same tile, 31 pixels on in both directions: 64 + 31 and 96 + 31.
  EXPECT_EQ(Decode(plane.GetPixel(51, 51)), std::make_pair(95, 127));
  EXPECT_EQ(Decode(plane.GetPixel(68, 20)), std::make_pair(96, 96)) << "last column at (10+40-16)*2";
}

TEST(WindowTextTest, TextOnAnAlphaPlaneBecomesOpaque) {
  CPlane plane;
  CreateWindowPlane(plane, 10, 10, true);
  FillWindowGradient(plane, 0, 0, 10, 10, false);
  // Filled with the colour key, so after one red pixel is set the other one stays transparent.
  CPlane text(2, 1, platform::kDefaultColorKey);
  text.SetHasAlpha(true);
  text.SetPixel(0, 0, 0xFFFF0000u);
  DrawTextOnWindowPlane(plane, text, 3, 3);
  EXPECT_EQ(plane.GetPixel(3, 3), 0xFFFF0000u);
  EXPECT_EQ(plane.GetPixel(4, 3) >> 24, 0x9Fu) << "key pixels leave the panel alone";
  DrawTextOnWindowPlane(plane, text, -1, 20);  // clipped away entirely
}

}  // namespace
