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

// ---------------------------------------------------------------- partial redraws

namespace platform {
namespace {

// A small deterministic generator for the scene's changes.
struct SSteps {
  uint32_t state;
  int Next(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
};

bool SamePixels(const CPlane& a, const CPlane& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

// A floor-like scene: a tile ring redrawn in places between frames and copied to the
// screen in pieces, animated sprites drawn with every kind of blit, darkness, a scaled
// map, a message window that opens and closes, pixels of an automap.
struct SScene {
  struct SSprite {
    int x, y, frame, op;
  };
  static constexpr int kW = 128, kH = 96;

  SScene() : tiles(64, 32), floor(96, 80), sheet(64, 16), text(48, 12), steps{12345} {
    for (int y = 0; y < tiles.Height(); ++y)
      for (int x = 0; x < tiles.Width(); ++x) tiles.SetPixel(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 8) << 8 | uint32_t((x ^ y) * 3));
    for (int y = 0; y < sheet.Height(); ++y)
      for (int x = 0; x < sheet.Width(); ++x)
        sheet.SetPixel(x, y, (x + y) % 5 == 0 ? kDefaultColorKey : (uint32_t(x * 37 + y * 11) << 24) | 0x00408000u | uint32_t(x * 16 % 256));
    sheet.SetHasAlpha(true);
    for (int i = 0; i < 30; ++i) RedrawTile();
    RenderText();
    for (int i = 0; i < 5; ++i) sprites.push_back({steps.Next(kW), steps.Next(kH), steps.Next(4), i % 5});
  }

  // A tile of the ring drawn anew (water, an item that appeared): an area of the floor.
  void RedrawTile() {
    const int tx = steps.Next(6), ty = steps.Next(5), v = steps.Next(4);
    const Rect r{v * 16, 0, v * 16 + 16, 16};
    if (steps.Next(2) == 0) BltFast(floor, tiles, tx * 16, ty * 16, &r);
    else Blt(floor, tiles, BltOp::kBlendFast, tx * 16, ty * 16, 128, &r);
  }
  void RenderText() {
    Fill(text, 0xFF000000u | static_cast<uint32_t>(steps.Next(0xFFFFFF)));
    Fill(text, kDefaultColorKey, &keyArea);
  }

  void Draw(CPlane& dst) const {
    // The screen is covered by the ring's pieces and the bands around them, as a floor is
    // covered by the pieces of its view, or (now and then) by one fill.
    if (oneFill) {
      Fill(dst, 0xFF101010u);
    } else {
      for (const Rect& band : {Rect{0, 0, kW, 4}, Rect{0, 84, kW, kH}, Rect{0, 4, 8, 84}, Rect{104, 4, kW, 84}})
        Fill(dst, 0xFF101010u, &band);
    }
    // The ring in two pieces, as the floor view copies it.
    const Rect right{scroll, 0, 96, 80}, left{0, 0, scroll, 80};
    BltFast(dst, floor, 8, 4, &right);
    BltFast(dst, floor, 8 + 96 - scroll, 4, &left);
    BltScaled(dst, floor, BltOp::kCopy, 90, 60, 32, 30, &mapArea);
    const BltOp ops[5] = {BltOp::kColorKey, BltOp::kAlpha, BltOp::kAdd, BltOp::kSubtract, BltOp::kBlendKey};
    std::vector<size_t> order(sprites.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = swapped ? order.size() - 1 - i : i;
    for (size_t i : order) {
      const SSprite& s = sprites[i];
      const Rect r{s.frame * 16, 0, s.frame * 16 + 16, 16};
      Blt(dst, sheet, ops[s.op], s.x - 8, s.y - 8, 160, &r);
    }
    Darken(dst, &dark);
    Tint(dst, 0xC0A080u, &tinted);
    CPixelBatch dots;
    for (int i = 0; i < 6; ++i) dots.Add(100 + i * 3, 8 + marker, 0xFFFFFF00u, CPixelBatch::Mode::kSet);
    dots.Add(110, 20, 0x00202020u, CPixelBatch::Mode::kHalveAdd);
    dots.DrawTo(dst);
    // The window last, over everything: closing it leaves the frame shorter.
    if (window) {
      Fill(dst, 0xFF202080u, &windowArea);
      Blt(dst, text, BltOp::kColorKeyAlpha, windowArea.left + 4, windowArea.top + 4);
    }
  }

  // One step of the game between frames; some steps change nothing.
  void Step() {
    switch (steps.Next(13)) {
      case 0: sprites[steps.Next(5)].frame = steps.Next(4); break;  // an idle frame
      case 1: {
        SSprite& s = sprites[steps.Next(5)];  // a monster moves
        s.x += steps.Next(9) - 4;
        s.y += steps.Next(9) - 4;
        break;
      }
      case 2: RedrawTile(); break;
      case 3: window = !window; break;
      case 4: RenderText(); break;
      case 5: swapped = !swapped; break;
      case 6: marker = steps.Next(8); break;
      case 7: scroll = 16 + steps.Next(64); break;  // the view scrolls
      case 8:
        if (steps.Next(4) == 0) floor.SetPixel(steps.Next(96), steps.Next(80), 0xFFFF0000u);  // written directly
        break;
      case 10: oneFill = steps.Next(4) == 0; break;
      case 9:
        if (steps.Next(3) == 0) sprites.push_back({steps.Next(kW), steps.Next(kH), 0, steps.Next(5)});
        else if (sprites.size() > 5) sprites.pop_back();
        break;
      default: break;  // nothing changed: a still frame
    }
  }

  CPlane tiles, floor, sheet, text;
  SSteps steps;
  std::vector<SSprite> sprites;
  bool window = false, swapped = false, oneFill = false;
  int marker = 0, scroll = 40;
  Rect keyArea{0, 0, 6, 12}, mapArea{0, 0, 16, 15}, dark{0, 70, 128, 96}, tinted{60, 0, 128, 30},
      windowArea{16, 56, 80, 80};
};

TEST(CPlanePartialRedraw, EveryFrameEndsAsItsFullDrawingAndAChangeRedrawsOnlyItsPlaces) {
  SScene scene;
  CPlane back(SScene::kW, SScene::kH);
  const int64_t whole = int64_t{SScene::kW} * SScene::kH;
  int partial = 0, changed = 0, still = 0;
  for (int frame = 0; frame < 600; ++frame) {
    SCOPED_TRACE(frame);
    back.BeginDeferredFrame();
    scene.Draw(back);
    const bool shown = back.EndDeferredFrame();
    CPlane full(SScene::kW, SScene::kH);
    scene.Draw(full);
    ASSERT_TRUE(SamePixels(back, full)) << "the picture parts from its full drawing";
    if (!shown) {
      ++still;
    } else if (frame > 0) {
      ++changed;
      if (back.LastFrameDrawnArea() < whole / 4) ++partial;
    }
    scene.Step();
  }
  EXPECT_GT(still, 100) << "steps that change nothing leave still frames";
  EXPECT_GT(changed, 200);
  EXPECT_GT(partial, changed / 2) << "most changes redraw only their places, not the screen";
}

// The areas a plane remembers: known for the drawing operations, unknown after writes no
// area describes.
TEST(CPlanePartialRedraw, APlaneTellsTheAreasChangedSinceAStampItHad) {
  CPlane plane(64, 64), tile(8, 8, 0xFF00FF00u);
  const uint64_t start = plane.Stamp();
  BltFast(plane, tile, 10, 10);
  const uint64_t afterFirst = plane.Stamp();
  const Rect area{40, 40, 48, 44};
  Fill(plane, 0xFF0000FFu, &area);
  CDirtyRegion since(64, 64);
  ASSERT_TRUE(plane.ChangedSince(start, since));
  ASSERT_EQ(since.Rects().size(), 2u);
  EXPECT_EQ(since.Rects()[0].left, 8);  // widened to the grain
  EXPECT_EQ(since.Rects()[0].right, 24);
  CDirtyRegion later(64, 64);
  ASSERT_TRUE(plane.ChangedSince(afterFirst, later));
  ASSERT_EQ(later.Rects().size(), 1u);
  EXPECT_EQ(later.Rects()[0].top, 40);
  CDirtyRegion none(64, 64);
  EXPECT_TRUE(plane.ChangedSince(plane.Stamp(), none));
  EXPECT_TRUE(none.Empty());

  const uint64_t beforeDirect = plane.Stamp();
  plane.SetPixel(1, 1, 0xFFFFFFFFu);
  CDirtyRegion unknown(64, 64);
  EXPECT_FALSE(plane.ChangedSince(beforeDirect, unknown)) << "a direct write names no area";
  EXPECT_FALSE(plane.ChangedSince(start, unknown));
  EXPECT_FALSE(plane.ChangedSince(tile.Stamp(), unknown)) << "a stamp this plane never had";
  const CPlane copy(plane);
  CDirtyRegion fromCopy(64, 64);
  EXPECT_TRUE(copy.ChangedSince(plane.Stamp(), fromCopy)) << "a copy has its original's picture";
  EXPECT_TRUE(fromCopy.Empty());
  EXPECT_FALSE(copy.ChangedSince(afterFirst, fromCopy)) << "but not its original's past";
}

TEST(CPlanePartialRedraw, DirtyAreasNeverOverlap) {
  CDirtyRegion region(256, 256);
  SSteps steps{7};
  for (int i = 0; i < 400; ++i) {
    const int x = steps.Next(240), y = steps.Next(240);
    region.Add(Rect{x, y, x + 1 + steps.Next(30), y + 1 + steps.Next(30)});
    const std::vector<Rect>& rects = region.Rects();
    for (size_t a = 0; a < rects.size(); ++a) {
      EXPECT_EQ(rects[a].left % CDirtyRegion::kGrain, 0);
      EXPECT_EQ(rects[a].top % CDirtyRegion::kGrain, 0);
      for (size_t b = a + 1; b < rects.size(); ++b)
        ASSERT_FALSE(rects[a].left < rects[b].right && rects[b].left < rects[a].right &&
                     rects[a].top < rects[b].bottom && rects[b].top < rects[a].bottom)
            << i << ": a pixel in two areas would be drawn twice";
    }
  }
}

}  // namespace
}  // namespace platform
