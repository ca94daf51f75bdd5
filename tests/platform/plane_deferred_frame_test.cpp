#include "platform/plane.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// One frame as a scene draws it: the whole background, then a sprite at `x`.
void DrawFrame(CPlane& back, const CPlane& background, const CPlane& sprite, int x) {
  Blt(back, background, BltOp::kCopy, 0, 0);
  Blt(back, sprite, BltOp::kColorKey, x, 2);
}

struct SFrames : ::testing::Test {
  SFrames() : back(16, 12), background(16, 12, 0xFF102030u), sprite(4, 4, 0xFFFFFFFFu) {
    sprite.SetPixel(0, 0, kDefaultColorKey);
  }
  // Draws one deferred frame; true when it must be shown again.
  bool Frame(int x) {
    back.BeginDeferredFrame();
    DrawFrame(back, background, sprite, x);
    return back.EndDeferredFrame();
  }
  // The picture the frame must leave, drawn in full on a plane of its own.
  CPlane Expected(int x) const {
    CPlane full(16, 12);
    DrawFrame(full, background, sprite, x);
    return full;
  }
  static bool Same(const CPlane& a, const CPlane& b) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  }
  CPlane back, background, sprite;
};

TEST_F(SFrames, AFrameRepeatingTheLastOneIsNotDrawnAndAChangedOneIs) {
  EXPECT_TRUE(Frame(3)) << "the first frame has nothing to repeat";
  EXPECT_TRUE(Same(back, Expected(3)));
  const uint64_t stamp = back.Stamp();
  EXPECT_FALSE(Frame(3)) << "the same operations on the same sources: still";
  EXPECT_EQ(back.Stamp(), stamp) << "a still frame does not draw at all";
  EXPECT_TRUE(Same(back, Expected(3)));

  EXPECT_TRUE(Frame(4)) << "the sprite moved";
  EXPECT_TRUE(Same(back, Expected(4))) << "drawn in full, nothing of the last frame left over";
  EXPECT_FALSE(Frame(4));
}

TEST_F(SFrames, ASourceChangedBetweenFramesMakesTheFrameDrawn) {
  ASSERT_TRUE(Frame(3));
  ASSERT_FALSE(Frame(3));
  sprite.SetPixel(2, 2, 0xFF00FF00u);  // the same blits, but a sprite of new pixels
  EXPECT_TRUE(Frame(3));
  EXPECT_EQ(back.GetPixel(5, 4), 0xFF00FF00u);
  EXPECT_TRUE(Same(back, Expected(3)));
}

TEST_F(SFrames, TheBackSurfaceWrittenOutsideAFrameIsDrawnAgain) {
  ASSERT_TRUE(Frame(3));
  ASSERT_FALSE(Frame(3));
  back.SetPixel(0, 0, 0xFFABCDEFu);  // someone marked the back surface between frames
  EXPECT_TRUE(Frame(3)) << "the picture held is no longer the last frame's";
  EXPECT_TRUE(Same(back, Expected(3)));
}

TEST_F(SFrames, AFrameThatDoesNotCoverTheWholeSurfaceIsNeverStill) {
  // Only the sprite: the rest shows whatever was there, so nothing proves the picture.
  for (int i = 0; i < 3; ++i) {
    back.BeginDeferredFrame();
    Blt(back, sprite, BltOp::kColorKey, 3, 2);
    EXPECT_TRUE(back.EndDeferredFrame()) << i;
  }
}

TEST_F(SFrames, ReadingTheBackSurfaceMidFrameDrawsWhatWasHeldBack) {
  ASSERT_TRUE(Frame(3));
  back.SetPixel(3, 2, 0xFF000000u);
  ASSERT_TRUE(Frame(3));
  back.BeginDeferredFrame();
  Blt(back, background, BltOp::kCopy, 0, 0);
  EXPECT_EQ(back.GetPixel(3, 2), 0xFF102030u) << "the held copy is drawn before the read";
  Blt(back, sprite, BltOp::kColorKey, 3, 2);
  EXPECT_TRUE(back.EndDeferredFrame()) << "a read that no record describes makes the frame shown";
  EXPECT_TRUE(Same(back, Expected(3)));
}

}  // namespace
}  // namespace platform
