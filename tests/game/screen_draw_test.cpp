/*
 * Checks the screen drawing functions by reading pixels back from a small target plane.
 * ScreenDrawTest sets an image loader whose pictures hold their own coordinates as colours, so its
 * tests draw a number, gauge, popup, icon or status line and then ask At() which source pixel
 * landed where, and Untouched() where nothing did. The two ScreenDrawImageTest cases install the
 * game folder's images instead and judge the status line by comparing planes. The images are
 * reached through shared functions, so each test sets up its own source before drawing.
 */
#include "game/screen_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "support/game_folder_images.h"
#include "platform/game_window.h"
#include "shell/image_decoder.h"
#include "shell/image_loader.h"

namespace {

using platform::CPlane;
using platform::Rect;

// White cannot be mistaken for a sheet pixel: the largest value Encode makes for a 400x500 sheet
// is (399 << 10) | 499 = 0x63DF3.
constexpr uint32_t kBackground = 0xFFFFFFu;

// Each pixel of the fake sheets names its own source position, so a pixel read back from
// the target tells which source pixel was drawn there.
uint32_t Encode(int x, int y) { return (static_cast<uint32_t>(x) << 10) | static_cast<uint32_t>(y); }

struct SDecoded {
  int x = -1, y = -1;
};
// Drops the alpha byte, then undoes Encode: 0xA070 gives x 40 and y 112. The y part has ten bits,
// so a sheet must stay within 1024 rows. Background gives -1, -1, which no source position can
// equal.
SDecoded Decode(uint32_t argb) {
  const uint32_t v = argb & 0xFFFFFF;
  if (v == kBackground) return {};
  return {static_cast<int>(v >> 10), static_cast<int>(v & 0x3FF)};
}

class ScreenDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda below ignores the file name, so all three image numbers give the same coordinate
    // picture.
    std::map<int, std::string> files = {{11010, "sheet"}, {10, "sprites"}, {421, "icon"}};
    SetImageLoader(std::make_unique<CImageLoader>(
        files, [](const std::string&, CPlane& plane) {
          plane.Create(400, 500);
          for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 400; ++x) plane.SetPixel(x, y, Encode(x, y));
          return 0;
        }));
    target.Create(320, 240, kBackground);
  }
  void TearDown() override { GetImage(0, 1); }

  SDecoded At(int x, int y) const { return Decode(target.GetPixel(x, y)); }
  bool Untouched(int x, int y) const { return (target.GetPixel(x, y) & 0xFFFFFF) == kBackground; }

  OrlendGameBase::CBltSupport blt;
  CPlane target;
};

// Digits are 8 pixels wide and 16 high. Unused leading positions move the figure left by 4 in
// total, not by 4 each: here 100 + 2 * 8 - 4 = 112.
TEST_F(ScreenDrawTest, NumberSkipsLeadingZerosAndShiftsLeft) {
  screen::DrawNumber(blt, target, 100, 50, 5, 3, 0);
  // Digit 5 of row 0 is the source (40, 112); it lands on the third position less 4.
  EXPECT_EQ(At(112, 50).x, 40);
  EXPECT_EQ(At(112, 50).y, 112);
  EXPECT_EQ(At(119, 65).x, 47);
  EXPECT_TRUE(Untouched(111, 50));
  EXPECT_TRUE(Untouched(120, 50));
  for (int x = 96; x < 112; ++x) EXPECT_TRUE(Untouched(x, 55)) << x;
}

// Row 2 of the digits starts at source y 112 + 2 * 16 = 144, and digit d at source x 8 * d, so 2,
// 3 and 4 come from 16, 24 and 32.
TEST_F(ScreenDrawTest, NumberFillingAllPositionsIsNotShifted) {
  screen::DrawNumber(blt, target, 10, 10, 1234, 3, 2);  // only the low three digits fit
  EXPECT_EQ(At(10, 10).x, 16);  // "2"
  EXPECT_EQ(At(10, 10).y, 16 * 9);
  EXPECT_EQ(At(18, 10).x, 24);  // "3"
  EXPECT_EQ(At(26, 10).x, 32);  // "4"
  EXPECT_TRUE(Untouched(9, 10));
}

// Zero has no significant digit, yet its last position is still drawn; with one of two positions
// unused it lands at 8 - 4 = 4.
TEST_F(ScreenDrawTest, ZeroDrawsItsLastPosition) {
  screen::DrawNumber(blt, target, 0, 0, 0, 2, 0);
  EXPECT_EQ(At(4, 0).x, 0);
  EXPECT_EQ(At(4, 0).y, 112);
  EXPECT_TRUE(Untouched(3, 0));
}

// One pixel stands for one point. The bar starts one pixel right of the left cap and is laid in
// pieces of at most 100 source pixels, so x 111 restarts at source 0 and x 209 reads 209 - 111 =
// 98. The right cap is two pixels wide.
TEST_F(ScreenDrawTest, FullGaugeHasNoEmptyPartAndItsCapAtTwoHundred) {
  screen::DrawGauge(blt, target, 10, 20, 200, 200, 22, 28);
  EXPECT_EQ(At(10, 20).x, 100) << "left cap";
  EXPECT_EQ(At(11, 20).x, 0) << "first piece starts at source x 0";
  EXPECT_EQ(At(11, 20).y, 22);
  EXPECT_EQ(At(111, 20).x, 0) << "the second 100-pixel piece";
  EXPECT_EQ(At(209, 25).x, 98);
  EXPECT_EQ(At(210, 20).x, 102) << "right cap at x + 200";
  EXPECT_EQ(At(210, 20).y, 22) << "cap from the filled band";
  EXPECT_EQ(At(211, 20).x, 103);
  EXPECT_TRUE(Untouched(212, 20));
  EXPECT_TRUE(Untouched(100, 26)) << "band of 6 rows";
}

// A value of 30 fills x 11 to 40, the empty part follows from 41, and the right cap sits at 10 +
// 50 = 60. The empty band is as high as the filled one, hence it starts at row 22 - 6 = 16; the
// cap comes from it too, as the gauge is not full.
TEST_F(ScreenDrawTest, PartialGaugeTakesTheEmptyPartFromTheBandAbove) {
  screen::DrawGauge(blt, target, 10, 20, 30, 50, 22, 28);
  EXPECT_EQ(At(40, 20).x, 29);
  EXPECT_EQ(At(40, 20).y, 22);
  EXPECT_EQ(At(41, 20).x, 0) << "empty part from x 0 of rows 16..22";
  EXPECT_EQ(At(41, 20).y, 16);
  EXPECT_EQ(At(60, 20).x, 102);
  EXPECT_EQ(At(60, 20).y, 16);
}

TEST_F(ScreenDrawTest, PopupBlendRampsAndSkipsFinishedOnes) {
  // The blend is four times the counter, held at 255: 63 gives 252, while 64 would give 256.
  EXPECT_EQ(screen::PopupBlend(10), 40);
  EXPECT_EQ(screen::PopupBlend(63), 252);
  EXPECT_EQ(screen::PopupBlend(64), 255);
  EXPECT_EQ(screen::PopupBlend(100), 255);

  screen::SPopupView popup;
  popup.cellX = 3;
  popup.cellY = 2;
  popup.image = 10;
  popup.source = Rect{8, 8, 24, 24};
  popup.counter = 10;
  screen::DrawPopup(blt, target, popup, 16, 0);
  CPlane expected(320, 240, kBackground);
  // Cells are 32 pixels, so the popup belongs at 3 * 32 - 16 = 80 and 2 * 32 - 0 = 64; the same
  // blit made by hand gives the pixel to compare with.
  platform::Blt(expected, GetImage(10), platform::BltOp::kBlendKey, 80, 64, 40, &popup.source);
  EXPECT_EQ(target.GetPixel(85, 70), expected.GetPixel(85, 70)) << "drawn at blend 40";
  EXPECT_NE(target.GetPixel(85, 70), kBackground | 0xFF000000u);

  CPlane before = target;
  popup.counter = 0;
  screen::DrawPopup(blt, target, popup, 16, 0);
  popup.counter = 50;
  popup.cellX = 40;  // off the screen
  screen::DrawPopup(blt, target, popup, 0, 0);
  for (int y = 0; y < 240; y += 7)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(target.GetPixel(x, y), before.GetPixel(x, y));
}

TEST_F(ScreenDrawTest, MapIconFrameAndPlacement) {
  EXPECT_EQ(screen::DrawMapIcon(blt, target, 100, 100, 0, 4, 0), 1);
  EXPECT_EQ(screen::DrawMapIcon(blt, target, 100, 100, 0, 0, 17), 0);
  // Type 0: 12x32 from image 421, frame 17 / 8 = 2, drawn at (100 + 1 − 6, 100 + 1 − 24).
  EXPECT_EQ(At(95, 77).x, 24);
  EXPECT_EQ(At(95, 77).y, 0);
  EXPECT_EQ(At(106, 108).x, 35);
  EXPECT_TRUE(Untouched(107, 77));
}

TEST_F(ScreenDrawTest, StatusLineShowsFloorLevelHpAndGold) {
  screen::SStatusLine s;
  s.floor = 12;
  s.level = 7;
  s.hp = 30;
  s.maxHp = 45;
  s.fullness = 100;
  s.maxFullness = 100;
  s.gold = 250;
  screen::DrawStatusLine(blt, target, s);
  EXPECT_EQ(At(32, 2).x, 0) << "floor label";
  EXPECT_EQ(At(32, 2).y, 160);
  EXPECT_EQ(At(12, 2).x, 8) << "floor 12 in 3 positions from x 8, shifted left";
  EXPECT_EQ(At(92, 2).x, 8) << "HP label";
  EXPECT_EQ(At(132, 2).x, 48) << "slash";
  EXPECT_EQ(At(92, 26).x, 100) << "fullness gauge cap";
  EXPECT_EQ(At(256, 2).x, 24) << "gold label";
  EXPECT_TRUE(Untouched(screen::kMagicLabelX, 2)) << "no magic label";

  // The second pass draws over the first without clearing the target, so the absence of the magic
  // label had to be checked before this point.
  s.labelsBlink = true;
  s.magicUsed = true;
  s.magic = 20;
  screen::DrawStatusLine(blt, target, s);
  EXPECT_EQ(At(32, 2).y, 176) << "starving labels use the second band";
  EXPECT_EQ(At(screen::kMagicLabelX, 2).x, 56);
}

// A window over the status line whose edge crosses a figure leaves the figure out whole,
// not cut at the frame ("10|000"); a figure a window covers whole, or not at all, is drawn.
TEST_F(ScreenDrawTest, AFigureAWindowEdgeCrossesIsLeftOutWhole) {
  screen::SStatusLine s;
  s.floor = 3;
  s.level = 2;
  s.hp = 30;
  s.maxHp = 30;
  s.gold = 10000;
  // Nine positions from 184 end at 256; the shift makes the right edge 252, and five digits of 8
  // pixels put the left edge at 212.
  const Rect gold = screen::NumberRect(184, 2, s.gold, 9);
  ASSERT_EQ(gold.left, 212) << "five digits, shifted left";
  ASSERT_EQ(gold.right, 252);
  // The covers are only told to the drawing and no window is painted here, so a figure that is
  // covered whole still leaves its pixels to count.
  const auto goldPixels = [&] {
    int n = 0;
    for (int y = gold.top; y < gold.bottom; ++y)
      for (int x = gold.left; x < gold.right; ++x) n += !Untouched(x, y);
    return n;
  };
  const struct {
    Rect cover;
    bool drawn;
  } cases[] = {
      {{230, 0, 320, 40}, false},  // its left edge between "10" and "000"
      {{0, 0, 320, 40}, true},     // covers the whole line
      {{0, 100, 320, 200}, true},  // below the line
  };
  for (const auto& c : cases) {
    // Without a fresh target the gold drawn in one case would be counted in the next.
    target.Create(320, 240, kBackground);
    s.covers = {c.cover};
    screen::DrawStatusLine(blt, target, s);
    EXPECT_EQ(goldPixels() > 0, c.drawn) << c.cover.left << "," << c.cover.top;
    EXPECT_EQ(At(92, 2).x, 8) << "the HP label, clear of the edge, is drawn";
  }
}

// Draws a status line from image 11010 as the game folder's image list names it, and
// leaves the PNG for review. The test program is built after the generated images.
TEST(ScreenDrawImageTest, StatusLineFromTheSystemSheet) {
  const std::map<int, std::string> files = testsupport::InstallGameFolderImages();
  ASSERT_FALSE(files.empty()) << "generated image list missing under " << VELMIRA_GAME_DIR;
  ASSERT_EQ(files.count(11010), 1u) << "the image list names no status-line sheet";
  ASSERT_FALSE(GetImage(11010).IsEmpty());
  CPlane target(320, 240, 0x202040);
  OrlendGameBase::CBltSupport blt;
  screen::SStatusLine s;
  s.floor = 12;
  s.subFloor = 3;
  s.level = 27;
  s.hp = 84;
  s.maxHp = 132;
  s.fullness = 35;
  s.maxFullness = 100;
  s.gold = 12345;
  s.magicUsed = true;
  s.magic = 48;
  screen::DrawStatusLine(blt, target, s);
  // The floor label's glyph comes from the sheet's label band at (0, 160).
  const CPlane& sheet = GetImage(11010);
  bool labelMatches = true;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint32_t src = sheet.GetPixel(x, 160 + y) & 0xFFFFFF;
      // Pixels in the sheet's key colour are transparent, so they say nothing about the target and
      // are left out.
      if (src != (sheet.GetColorKey() & 0xFFFFFF)) labelMatches &= (target.GetPixel(32 + x, 2 + y) & 0xFFFFFF) == src;
    }
  EXPECT_TRUE(labelMatches) << "floor label copied from the sheet at (32, 2)";
  bool changed = false;
  for (int x = 0; x < 320 && !changed; ++x) changed = (target.GetPixel(x, 8) & 0xFFFFFF) != 0x202040;
  EXPECT_TRUE(changed);
  const std::string out = (std::filesystem::temp_directory_path() / "velmira_status_line.png").string();
  EXPECT_EQ(platform::SavePlanePng(target, out), 0);
  EXPECT_TRUE(std::filesystem::exists(out));
  std::cout << "status line written to " << out << "\n";
  GetImage(0, 1);
}

// The magic label and a three-digit figure, as the game folder's sheet draws them: a gap
// of background columns between the label's last letter and the figure's first digit, and
// between the gold's "G" and the label.
TEST(ScreenDrawImageTest, AThreeDigitMagicFigureStandsApartFromItsLabel) {
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty());
  constexpr uint32_t kBack = 0x202040;
  OrlendGameBase::CBltSupport blt;
  screen::SStatusLine s;
  s.gold = 12345;
  s.magic = 185;
  // The label is found by difference: its columns are inked in `with`, but neither in `without`
  // nor in `figure`.
  CPlane without(320, 240, kBack), with(320, 240, kBack), figure(320, 240, kBack);
  screen::DrawStatusLine(blt, without, s);
  s.magicUsed = true;
  screen::DrawStatusLine(blt, with, s);
  // Must match the position and digit count the status line uses for the magic figure, or digit
  // columns would be taken for the label.
  screen::DrawNumber(blt, figure, screen::kMagicNumberX, 2, 185, 3, 0);
  ASSERT_EQ(platform::SavePlanePng(with, (std::filesystem::temp_directory_path() / "velmira_status_mp.png").string()), 0);
  auto inked = [&](const CPlane& p, int x) {
    for (int y = 0; y < 20; ++y)
      if ((p.GetPixel(x, y) & 0xFFFFFF) != kBack) return true;
    return false;
  };
  int goldEnd = -1, labelStart = 320, labelEnd = -1, figureStart = 320;
  for (int x = 248; x < 320; ++x) {
    if (inked(without, x)) goldEnd = x;                      // the gold's "G"
    if (inked(figure, x)) figureStart = std::min(figureStart, x);
    else if (inked(with, x) && !inked(without, x)) {        // the label's letters
      labelStart = std::min(labelStart, x);
      labelEnd = x;
    }
  }
  ASSERT_GE(labelEnd, 0) << "the label is drawn";
  ASSERT_LT(figureStart, 320) << "the figure is drawn";
  // The subtraction counts only the columns strictly between: a label ending at 280 and a figure
  // starting at 283 leave 2.
  EXPECT_GE(figureStart - labelEnd - 1, 2) << "background columns between \"MP\" and \"185\"";
  EXPECT_GE(labelStart - goldEnd - 1, 2) << "between \"G\" and \"MP\"";
  GetImage(0, 1);
}

}  // namespace
