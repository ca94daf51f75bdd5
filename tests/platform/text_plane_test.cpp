/*
 * Checks how text is measured, rendered to a plane of its own and drawn onto another plane.
 * Strings go in as CP932 bytes, hence SJ around anything beyond ASCII, and a FontSpec's face name
 * is mapped to an installed font before use. Measured widths are compared with rendered ones, then
 * pixels are counted to show that only glyphs reach the target. The last test draws in deferred
 * frames, where the result of one frame depends on the frame before it.
 */
#include "platform/text_plane.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/game_window.h"
#include "platform/sjis.h"

namespace platform {
namespace {

// gtest runs SetUpTestSuite once, before the first test of the suite, so the GUI application is
// there for every font call below.
class TextPlaneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureGuiApplication(); }
};

TEST_F(TextPlaneTest, FaceNamesMapToTheIpaFonts) {
  EXPECT_EQ(MapFaceName(SJ("ＭＳ ゴシック")), "IPAGothic");
  EXPECT_EQ(MapFaceName(SJ("ＭＳ Ｐゴシック")), "IPAPGothic");
  // A face that is neither of the two above falls back to IPAGothic, as does an empty name, so
  // later tests that pass "" get the fixed-width font.
  EXPECT_EQ(MapFaceName(SJ("HG行書体")), "IPAGothic");
  EXPECT_EQ(MapFaceName(""), "IPAGothic");
}

TEST_F(TextPlaneTest, HalfWidthCharactersAreHalfAsWideAsFullWidth) {
  for (int height : {12, 16, 24})
  for (int weight : {300, 400, 700}) {
    const FontSpec font{SJ("ＭＳ ゴシック"), height, weight};
    const int full = MeasureText(SJ("あ"), font);
    // A full-width character is as wide as the font is high, whatever the weight: at height 16, あ
    // takes 16 pixels and A takes 8.
    EXPECT_EQ(full, height) << "height " << height << " weight " << weight;
    EXPECT_EQ(MeasureText("A", font) * 2, full);
    EXPECT_EQ(MeasureText("1", font) * 2, full);
    // Width follows the byte count: 2 full-width + 3 half-width = 7 half cells.
    EXPECT_EQ(MeasureText(SJ("剣のW10"), font) * 2, full * 7);
    // Half-width katakana are one byte each in CP932, so three of them fill three half cells, 24
    // pixels at height 16.
    EXPECT_EQ(MeasureText(SJ("ｱｲｳ"), font) * 2, full * 3);
  }
}

TEST_F(TextPlaneTest, BoldTextKeepsTheCellGridAndThePFaceIsProportional) {
  const FontSpec bold{SJ("ＭＳ ゴシック"), 12, 700};
  CPlane text;
  ASSERT_EQ(RenderText(text, SJ("AB剣"), bold), 0);
  EXPECT_EQ(text.Width(), MeasureText(SJ("AB剣"), bold));
  // A and B take 6 pixels each and 剣 takes 12, so bold strokes must not widen the cells.
  EXPECT_EQ(text.Width(), 24);
  const FontSpec prop{SJ("ＭＳ Ｐゴシック"), 16};
  // On the fixed-width face these two strings would measure the same.
  EXPECT_LT(MeasureText("iii", prop), MeasureText("WWW", prop));
  ASSERT_EQ(RenderText(text, "iii", prop), 0);
  EXPECT_EQ(text.Width(), MeasureText("iii", prop));
}

TEST_F(TextPlaneTest, MeasuresTheWidestLine) {
  const FontSpec font{"", 16};
  // The widest line decides, not the sum: the lines are 2, 4 and 1 characters long, so the result
  // is that of the 4.
  EXPECT_EQ(MeasureText("ab\nabcd\nc", font), MeasureText("abcd", font));
  EXPECT_EQ(MeasureText("", font), 0);
}

TEST_F(TextPlaneTest, RenderedTextHasGlyphPixelsOnAKeyedBackground) {
  CPlane text;
  const FontSpec font{SJ("ＭＳ ゴシック"), 16};
  TextStyle style;
  style.color = 0xFFFF00;
  ASSERT_EQ(RenderText(text, SJ("AあB"), font, style), 0);
  // 8 for A, 16 for あ and 8 for B.
  EXPECT_EQ(text.Width(), 32);
  EXPECT_EQ(text.Height(), 16);
  EXPECT_TRUE(text.HasAlpha());
  int glyph = 0, key = 0;
  for (int y = 0; y < text.Height(); ++y)
    for (int x = 0; x < text.Width(); ++x) {
      const uint32_t p = text.GetPixel(x, y);
      // The key colour is compared without its alpha byte, the text colour with full alpha. A
      // blended edge pixel would match neither and fail, so glyphs must be drawn without
      // smoothing.
      if ((p & 0xFFFFFF) == 0xFF00FF) ++key;
      else if (p == 0xFFFFFF00u) ++glyph;
      else ADD_FAILURE() << "unexpected pixel " << std::hex << p;
    }
  EXPECT_GT(glyph, 30);
  EXPECT_GT(key, glyph);

  // Drawn keyed onto a plane, only glyph pixels change it.
  CPlane dst(40, 20, 0x000040);
  // The 32 by 16 text at 2,2 ends at 34 and 18, inside the 40 by 20 plane. Nothing is clipped, so
  // the changed pixels must equal the glyph pixels counted above.
  ASSERT_EQ(DrawText(dst, 2, 2, SJ("AあB"), font, style), 0);
  int changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if (dst.GetPixel(x, y) != 0x000040u) {
        ++changed;
        EXPECT_EQ(dst.GetPixel(x, y) & 0xFFFFFF, 0xFFFF00u);
      }
  EXPECT_EQ(changed, glyph);
}

TEST_F(TextPlaneTest, ShadowAndLinesEnlargeThePlane) {
  CPlane plain, shadowed, twoLines;
  const FontSpec font{"", 12};
  TextStyle s;
  RenderText(plain, "Hi", font, s);
  s.shadow = true;
  s.shadowColor = 0x000000;
  RenderText(shadowed, "Hi", font, s);
  // The shadow reaches one pixel right and one down, and the plane grows by just that much.
  EXPECT_EQ(shadowed.Width(), plain.Width() + 1);
  EXPECT_EQ(shadowed.Height(), plain.Height() + 1);
  bool sawShadow = false;
  for (int y = 0; y < shadowed.Height(); ++y)
    for (int x = 0; x < shadowed.Width(); ++x)
      if (shadowed.GetPixel(x, y) == 0xFF000000u) sawShadow = true;
  EXPECT_TRUE(sawShadow);
  TextStyle lines;
  lines.lineHeight = 14;
  RenderText(twoLines, "Hi\nyo", font, lines);
  // Each line takes the full lineHeight, the last one too: 2 * 14.
  EXPECT_EQ(twoLines.Height(), 28);
  // The plane still holds the two lines, so this shows that empty text clears an old picture.
  RenderText(twoLines, "", font, lines);
  EXPECT_TRUE(twoLines.IsEmpty());
}

// A frame that draws what the last one drew, text included, is found still, and one whose
// text changed redraws only around it: the text is drawn from a picture kept for it, not
// from one made and dropped within the frame (the full map's status line, drawn every frame).
TEST_F(TextPlaneTest, TheSameTextDrawnFrameAfterFrameLeavesTheFrameStill) {
  CPlane screen(320, 240);
  const FontSpec font{SJ("ＭＳ ゴシック"), 14};
  TextStyle style;
  style.shadow = true;
  // Returns what EndDeferredFrame reports: true when the frame differs from the last one, false
  // when it is still. Each frame fills the whole screen first, so stillness can't come from having
  // drawn nothing.
  auto frame = [&](const std::string& text) {
    screen.BeginDeferredFrame();
    Fill(screen, 0xFF000000u);
    EXPECT_EQ(DrawText(screen, 100, 200, text, font, style), 0);
    return screen.EndDeferredFrame();
  };
  EXPECT_TRUE(frame("[25,19]"));
  EXPECT_FALSE(frame("[25,19]")) << "a frame like the last is still";
  EXPECT_EQ(screen.LastFrameDrawnArea(), 0);
  EXPECT_TRUE(frame("[26,19]"));
  EXPECT_GT(screen.LastFrameDrawnArea(), 0);
  // The bound is 9600 of the screen's 76800 pixels, so redrawing the full fill would fail.
  EXPECT_LT(screen.LastFrameDrawnArea(), 320 * 240 / 8) << "only the text's place is drawn again";
  // Many other texts in between: each frame still draws its own text and nothing more.
  for (int i = 0; i < 20; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "[%d,0]", i);
    frame(text);
  }
  EXPECT_TRUE(frame("[25,19]"));
  EXPECT_FALSE(frame("[25,19]"));
  // Drawn directly, with no deferred frame, as the reference. Comparing every pixel shows that the
  // partial redraws left no trace of the texts in between.
  CPlane alone(320, 240, 0xFF000000u);
  ASSERT_EQ(DrawText(alone, 100, 200, "[25,19]", font, style), 0);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(screen.GetPixel(x, y), alone.GetPixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace platform
