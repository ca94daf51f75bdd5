/*
 * The tests draw small planes whose pixels tell their own position, then read single target pixels
 * to see which source pixel landed where. The fixture supplies a fake application object, whose
 * doubleSize flag switches the scaling, and an image loader that makes the numbered images in
 * memory. With the flag set, logical positions are doubled; an image then comes either from its
 * larger twin or from repeating its pixels. The rest covers clipping, the colour key and the
 * arithmetic of the blends.
 */
#include "shell/blt_support.h"

#include <gtest/gtest.h>

#include "shell/fake_app_services.h"
#include "shell/image_loader.h"

using OrlendGameBase::CBltSupport;
using platform::CPlane;
using platform::Rect;

namespace {

// Source pixels of this colour are skipped by the draws that honour it, so the target shows
// through. Pattern does not produce it with the tags used here, as its red byte is then a small
// number and not FF.
constexpr uint32_t kKey = 0xFF00FF;

// A plane whose every pixel tells where it is: 0xAA000000 | tag << 16 | y << 8 | x.
CPlane Pattern(int w, int h, uint32_t tag) {
  // With tag 5 the pixel at (3,2) is 0xAA050203. Width and height have to stay within 256, or x
  // would run into the bits of y.
  CPlane p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, 0xAA000000u | tag << 16 | static_cast<uint32_t>(y) << 8 | x);
  return p;
}

// Images: 5 is a 4x4 pattern with a key pixel at (1,1); 10000 a 16x16 pattern; 10001 its
// 32x32 double-size twin with another tag.
class CBltSupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::map<int, std::string> files{{5, "five"}, {10000, "title"}, {10001, "title2x"}};
    // Names are matched by their ending, so it does not matter what precedes them. The last branch
    // answers for "title" and for whatever else is asked.
    SetImageLoader(std::make_unique<CImageLoader>(files, [](const std::string& name, CPlane& plane) {
      if (name.ends_with("five")) {
        plane = Pattern(4, 4, 5);
        plane.SetPixel(1, 1, kKey);
      } else if (name.ends_with("title2x")) {
        plane = Pattern(32, 32, 2);
      } else {
        plane = Pattern(16, 16, 1);
      }
      return 0;
    }));
    target.Create(640, 480, 0x00123456);
  }
  void TearDown() override { GetImage(0, 1); }

  testsupport::CFakeAppServices app;
  CBltSupport blt;
  CPlane target;
};

TEST_F(CBltSupportTest, DoubleSizePairImageDrawsTheSecondImageAtDoubledPlaceAndRect) {
  app.doubleSize = true;
  // The position (10,20) becomes (20,40) and the 16x16 rectangle becomes 32x32, so columns 20 to
  // 51 and rows 40 to 71 are covered. The three pixels checked last lie just outside and keep the
  // background.
  const Rect r{0, 0, 16, 16};
  EXPECT_EQ(blt.BltByIndex(target, 10000, 10, 20, &r), 0);
  const CPlane& twin = GetImage(10001);
  EXPECT_EQ(target.GetPixel(20, 40), twin.GetPixel(0, 0));
  EXPECT_EQ(target.GetPixel(51, 71), twin.GetPixel(31, 31));
  EXPECT_EQ(target.GetPixel(52, 40), 0x00123456u);
  EXPECT_EQ(target.GetPixel(20, 72), 0x00123456u);
  EXPECT_EQ(target.GetPixel(19, 40), 0x00123456u);
}

TEST_F(CBltSupportTest, NormalSizeDrawsTheNumberedImageItself) {
  // Right and bottom are exclusive: the rectangle is 4x4 and fills columns 10 to 13 and rows 20 to
  // 23.
  const Rect r{2, 3, 6, 7};
  EXPECT_EQ(blt.BltFastByIndex(target, 10000, 10, 20, &r), 0);
  EXPECT_EQ(target.GetPixel(10, 20), GetImage(10000).GetPixel(2, 3));
  EXPECT_EQ(target.GetPixel(13, 23), GetImage(10000).GetPixel(5, 6));
  EXPECT_EQ(target.GetPixel(14, 20), 0x00123456u);
}

TEST_F(CBltSupportTest, SmallNumberIsPixelDoubledLeavingKeyPixelsUntouched) {
  app.doubleSize = true;
  EXPECT_EQ(blt.BltByIndex(target, 5, 10, 20), 0);
  const CPlane& five = GetImage(5);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      // Source pixel (i,j) fills the 2x2 block at (20 + 2i, 40 + 2j). The key pixel (1,1)
      // therefore leaves the block at (22,42) in the background colour.
      const uint32_t want = (i == 1 && j == 1) ? 0x00123456u : five.GetPixel(i, j);
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          EXPECT_EQ(target.GetPixel(20 + 2 * i + dx, 40 + 2 * j + dy), want) << i << "," << j;
    }
  }
  EXPECT_EQ(target.GetPixel(28, 40), 0x00123456u);
}

TEST_F(CBltSupportTest, BlendOfSmallNumberIsScaledToTwiceItsSize) {
  app.doubleSize = true;
  EXPECT_EQ(blt.BlendBltFastByIndex(target, 5, 10, 20, 255), 0);
  const CPlane& five = GetImage(5);
  // At 255 the source replaces the colour completely. The top byte is masked off because the check
  // is about colour alone.
  EXPECT_EQ(target.GetPixel(20, 40) & 0xFFFFFF, five.GetPixel(0, 0) & 0xFFFFFF);
  EXPECT_EQ(target.GetPixel(27, 47) & 0xFFFFFF, five.GetPixel(3, 3) & 0xFFFFFF);
  EXPECT_EQ(target.GetPixel(28, 40), 0x00123456u);
}

TEST_F(CBltSupportTest, NegativeDoubledPositionSkipsHalfTheColumnsRoundedAway) {
  app.doubleSize = true;
  CPlane src = Pattern(8, 1, 3);
  CPlane dst(16, 4, 0);
  // Logical x = -3 is target x = -6: three source columns are skipped.
  blt.BltFast(dst, src, -3, 0);
  EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(3, 0));
  // The clipping rule itself: a doubled target position of -3 skips two columns.
  CBltSupport::SClip c;
  // The true argument asks for the doubled case, where a source column is two target pixels wide.
  // Three hidden pixels are one and a half columns, rounded up to 2, so 6 of the 8 columns remain
  // and drawing starts at 0.
  ASSERT_EQ(CBltSupport::ClipBlt(dst, src, -3, 0, nullptr, true, c), 0);
  EXPECT_EQ(c.sx, 2);
  EXPECT_EQ(c.w, 6);
  EXPECT_EQ(c.x, 0);
  // Without doubling a column is one pixel wide, so three are skipped and five remain.
  ASSERT_EQ(CBltSupport::ClipBlt(dst, src, -3, 0, nullptr, false, c), 0);
  EXPECT_EQ(c.sx, 3);
  EXPECT_EQ(c.w, 5);
}

TEST_F(CBltSupportTest, HalfBrightAtNormalSizeSkipsAllNegativeColumns) {
  CPlane src = Pattern(8, 1, 3);
  src.SetPixel(4, 0, kKey);
  CPlane dst(8, 1, 0x00FFFFFF);
  EXPECT_EQ(CBltSupport::BltHalfBright1x(dst, src, -3, 0), 0);
  // Column 3 of the source is the first visible one. The shift halves the three channels at once,
  // and the mask removes the bit that each channel would push into the one below it.
  EXPECT_EQ(dst.GetPixel(0, 0), (src.GetPixel(3, 0) >> 1) & 0x7F7F7F);
  EXPECT_EQ(dst.GetPixel(1, 0), 0x00FFFFFFu) << "key pixel skipped";
  EXPECT_EQ(dst.GetPixel(4, 0), (src.GetPixel(7, 0) >> 1) & 0x7F7F7F);
  EXPECT_EQ(dst.GetPixel(5, 0), 0x00FFFFFFu);
}

// Four ways to have nothing to draw: right of an 8 wide target, wholly above it, a source
// rectangle outside the 4x4 plane, and a source without pixels. Each returns 1, and the target
// must stay untouched.
TEST_F(CBltSupportTest, ClippingThatLeavesNothingReportsOne) {
  CPlane src = Pattern(4, 4, 1);
  CPlane dst(8, 8, 0);
  EXPECT_EQ(blt.Blt(dst, src, 9, 0), 1);
  EXPECT_EQ(blt.Blt(dst, src, 0, -5), 1);
  const Rect outside{5, 0, 6, 1};
  EXPECT_EQ(CBltSupport::BltFastHalfBright1x(dst, src, 0, 0, &outside), 1);
  EXPECT_EQ(CBltSupport::BltFastHalfBright1x(dst, CPlane(), 0, 0), 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.GetPixel(x, y), 0u);
}

TEST_F(CBltSupportTest, DoubledDrawIsCutAtTheTargetEdge) {
  app.doubleSize = true;
  CPlane src = Pattern(4, 4, 1);
  // From column 4 there are three pixels left in a 7 wide target. One doubled column takes two of
  // them, and the third is left alone.
  CPlane dst(7, 7, 0);
  EXPECT_EQ(blt.BltFast(dst, src, 2, 2), 0);  // target (4,4): only one source column fits
  EXPECT_EQ(dst.GetPixel(4, 4), src.GetPixel(0, 0));
  EXPECT_EQ(dst.GetPixel(5, 5), src.GetPixel(0, 0));
  EXPECT_EQ(dst.GetPixel(6, 6), 0u) << "half a block is not drawn";
}

TEST_F(CBltSupportTest, HalfBlendDoubledAveragesTargetAndSource) {
  app.doubleSize = true;
  CPlane src(1, 1, 0x00FF8040);
  CPlane dst(4, 4, 0x00204060);
  EXPECT_EQ(blt.BlendBltFastHalf(dst, src, 0, 0), 0);
  // Each side is halved before adding, so no channel can overflow: 0x102030 + 0x7F4020 = 0x8F6050.
  const uint32_t want = ((0x00204060u >> 1) & 0x7F7F7F) + ((0x00FF8040u >> 1) & 0x7F7F7F);
  EXPECT_EQ(dst.GetPixel(0, 0), want);
  EXPECT_EQ(dst.GetPixel(1, 1), want);
  EXPECT_EQ(dst.GetPixel(2, 2), 0x00204060u);
}

TEST_F(CBltSupportTest, HalfBlendWithAlphaSourceWeighsByHalfItsAlpha) {
  app.doubleSize = true;
  CPlane src(1, 1, 0xFEC80000);  // alpha 254 -> a = 127
  src.SetHasAlpha(true);
  CPlane dst(2, 2, 0x00000064);
  blt.BlendBltHalf(dst, src, 0, 0);
  // The source weighs 127 and the target 255 - 127 = 128, both over 256. Red is 200 * 127 / 256 =
  // 99 and blue is 100 * 128 / 256 = 50. The products are cut separately, so adding before
  // dividing could give another result.
  const uint32_t red = 200 * 127 / 256 + 0 * 128 / 256;
  const uint32_t blue = 0 * 127 / 256 + 100 * 128 / 256;
  EXPECT_EQ(dst.GetPixel(1, 0), red << 16 | blue);
}

TEST_F(CBltSupportTest, DarkenRectHalvesAndDoublesItsRectangle) {
  CPlane dst(8, 8, 0xFFFFFFFF);
  // The numbers are position and size: x from -1 with width 3 covers -1, 0 and 1, of which the
  // target has 0 and 1. Halving also clears the top byte.
  CBltSupport::DarkenRect(dst, -1, 0, 3, 1);
  EXPECT_EQ(dst.GetPixel(0, 0), 0x007F7F7Fu);
  EXPECT_EQ(dst.GetPixel(1, 0), 0x007F7F7Fu);
  EXPECT_EQ(dst.GetPixel(2, 0), 0xFFFFFFFFu);
  app.doubleSize = true;
  // Now position and size are both doubled, so a single logical pixel at (1,1) darkens the 2x2
  // block at (2,2).
  CBltSupport::DarkenRect(dst, 1, 1, 1, 1);
  EXPECT_EQ(dst.GetPixel(2, 2), 0x007F7F7Fu);
  EXPECT_EQ(dst.GetPixel(3, 3), 0x007F7F7Fu);
  EXPECT_EQ(dst.GetPixel(4, 4), 0xFFFFFFFFu);
  CBltSupport::DarkenRect(dst, 5, 5, 10, 10);  // entirely outside after doubling
  EXPECT_EQ(dst.GetPixel(7, 7), 0xFFFFFFFFu);
}

TEST_F(CBltSupportTest, AlphaChannelBlendOfTwoAlphaPlanes) {
  CPlane src(1, 1, 0x80FF0000);
  src.SetHasAlpha(true);
  CPlane dst(1, 1, 0x400000FF);
  dst.SetHasAlpha(true);
  EXPECT_EQ(CBltSupport::BltAlphaChannel(dst, src, 0, 0), 0);
  const uint32_t v = 0x80;
  // Worked out with v = 128: alpha is 128 + (64 * 127 >> 8) = 159, red 255 * 128 >> 8 = 127 and
  // blue 255 * 127 >> 8 = 126, which gives 0x9F7F007E.
  const uint32_t a = v + ((0x40 * (255 - v)) >> 8);
  const uint32_t r = (255 * v) >> 8;
  const uint32_t b = (255 * (255 - v)) >> 8;
  EXPECT_EQ(dst.GetPixel(0, 0), a << 24 | r << 16 | b);
}

TEST_F(CBltSupportTest, ToAlphaPlaneGivesHalfOpacity) {
  CPlane src(2, 1, 0xFF112233);
  CPlane dst(2, 1, 0);
  dst.SetHasAlpha(true);
  // Drawn at x = 1, the second source column falls outside the 2 wide target, so one pixel is
  // written. Its colour is kept and its alpha becomes 0x7F, whatever the source's top byte held.
  EXPECT_EQ(CBltSupport::BltToAlphaPlane(dst, src, 1, 0), 0);
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);
  EXPECT_EQ(dst.GetPixel(1, 0), 0x7F112233u);
}

// Rectangles that share just an edge do not overlap, as right and bottom are exclusive. Each pair
// is also tested the other way round, since the answer must not depend on the order.
TEST(CBltSupportRectTest, OverlapIsStrict) {
  struct Case {
    Rect a, b;
    bool overlap;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false},
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
      {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
      {{5, 5, 6, 6}, {0, 0, 10, 10}, true},
      {{0, 0, 10, 10}, {-5, 2, 0, 8}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CBltSupport::RectsOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(CBltSupport::RectsOverlap(c.b, c.a), c.overlap);
  }
}

}  // namespace
