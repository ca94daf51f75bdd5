// The additive and subtractive blits work several pixels at a time; their pixels must be
// exactly those of the plain per-channel loops they replaced, kept here as the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/plane.h"

namespace platform {
namespace {

// --- The reference: one channel at a time, a division per channel, keyed pixels skipped.
uint32_t ReferenceAdd(uint32_t s, uint32_t d, uint32_t ratio) {
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t c = ((d >> shift) & 0xFF) + ((s >> shift) & 0xFF) * ratio / 255;
    out |= std::min<uint32_t>(c, 255) << shift;
  }
  return out;
}

uint32_t ReferenceSubtract(uint32_t s, uint32_t d, uint32_t ratio) {
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    int c = static_cast<int>((d >> shift) & 0xFF) - static_cast<int>(((s >> shift) & 0xFF) * ratio / 255);
    out |= static_cast<uint32_t>(std::max(c, 0)) << shift;
  }
  return out;
}

// Draws `src` (already placed: same size as the target) onto `dst` pixel by pixel.
void ReferenceBlt(CPlane& dst, const CPlane& src, BltOp op, int ratio) {
  const uint32_t r = static_cast<uint32_t>(std::clamp(ratio, 0, 255));
  for (int y = 0; y < dst.Height(); ++y)
    for (int x = 0; x < dst.Width(); ++x) {
      const uint32_t s = src.GetPixel(x, y), d = dst.GetPixel(x, y);
      if (((s ^ src.GetColorKey()) & 0xFFFFFFu) == 0) continue;
      dst.SetPixel(x, y, op == BltOp::kAdd ? ReferenceAdd(s, d, r) : ReferenceSubtract(s, d, r));
    }
}

// Every pair of channel values meets: red runs source x against target y, green source y
// against target x; blue and the top bytes vary too, and a diagonal pattern of source
// pixels is the colour key (with changing top bytes, which the key test ignores).
CPlane MakeSource() {
  CPlane p(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint32_t top = static_cast<uint32_t>((x * 7 + y) & 0xFF) << 24;
      const bool key = (x * 3 + y) % 29 == 0;
      p.SetPixel(x, y, top | (key ? kDefaultColorKey
                                  : (uint32_t(x) << 16) | (uint32_t(y) << 8) | uint32_t((x + y) & 0xFF)));
    }
  return p;
}

CPlane MakeTarget(int w, int h) {
  CPlane p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.SetPixel(x, y, (uint32_t(y & 0xFF) << 24) | (uint32_t(y & 0xFF) << 16) |
                           (uint32_t(x & 0xFF) << 8) | uint32_t(255 - (x & 0xFF)));
  return p;
}

struct SCase {
  BltOp op;
  int ratio;
};

class PlaneAddSubtractTest : public ::testing::TestWithParam<SCase> {};

TEST_P(PlaneAddSubtractTest, PixelsEqualThePerChannelLoops) {
  const SCase c = GetParam();
  const CPlane src = MakeSource();
  CPlane dst = MakeTarget(256, 256);
  CPlane expected = dst;
  ReferenceBlt(expected, src, c.op, c.ratio);
  ASSERT_EQ(Blt(dst, src, c.op, 0, 0, c.ratio), 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(dst.GetPixel(x, y), expected.GetPixel(x, y)) << "at " << x << ", " << y;
}

// Clipped at every edge and scaled: the same pixels as sampling the source first (a plain
// copy, which skips nothing) and combining with the reference afterwards.
TEST_P(PlaneAddSubtractTest, ClippedAndScaledPixelsEqualThePerChannelLoops) {
  const SCase c = GetParam();
  const CPlane src = MakeSource();
  struct SPlacement {
    int x, y;
    Rect rect;
    Size size;  // 0 x 0: unscaled
  };
  const SPlacement placements[] = {
      {-17, -5, {3, 9, 200, 250}, {0, 0}},     {40, 33, {0, 0, 256, 256}, {0, 0}},
      {-30, 12, {10, 20, 170, 140}, {320, 240}}, {7, -9, {0, 0, 256, 256}, {301, 277}},
  };
  for (const SPlacement& at : placements) {
    CPlane dst = MakeTarget(300, 260);
    CPlane placed(300, 260, kDefaultColorKey);
    CPlane expected = dst;
    if (at.size.width > 0) {
      BltScaled(placed, src, BltOp::kCopy, at.x, at.y, at.size.width, at.size.height, &at.rect);
      BltScaled(dst, src, c.op, at.x, at.y, at.size.width, at.size.height, &at.rect, c.ratio);
    } else {
      Blt(placed, src, BltOp::kCopy, at.x, at.y, 255, &at.rect);
      Blt(dst, src, c.op, at.x, at.y, c.ratio, &at.rect);
    }
    ReferenceBlt(expected, placed, c.op, c.ratio);
    for (int y = 0; y < dst.Height(); ++y)
      for (int x = 0; x < dst.Width(); ++x)
        ASSERT_EQ(dst.GetPixel(x, y), expected.GetPixel(x, y))
            << "at " << x << ", " << y << " placed at " << at.x << ", " << at.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, PlaneAddSubtractTest,
    ::testing::Values(SCase{BltOp::kAdd, 255}, SCase{BltOp::kAdd, 128}, SCase{BltOp::kAdd, 127},
                      SCase{BltOp::kAdd, 1}, SCase{BltOp::kAdd, 0}, SCase{BltOp::kAdd, 300},
                      SCase{BltOp::kAdd, 254}, SCase{BltOp::kSubtract, 255},
                      SCase{BltOp::kSubtract, 128}, SCase{BltOp::kSubtract, 127},
                      SCase{BltOp::kSubtract, 1}, SCase{BltOp::kSubtract, 0},
                      SCase{BltOp::kSubtract, -4}, SCase{BltOp::kSubtract, 254}));

}  // namespace
}  // namespace platform
