#include "platform/plane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace platform {
namespace plane_test {

constexpr uint32_t K = 0xFF00FF;  // colour key
constexpr uint32_t BG = 0x00102030;

// A 4x3 source with distinct pixels and one key pixel at (1, 1).
CPlane MakeSource() {
  CPlane p(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) p.SetPixel(x, y, 0x00000100u * (y * 4 + x + 1) | 0x10);
  p.SetPixel(1, 1, K);
  return p;
}

// Renders a plane as rows of '.' (background) and 'x' (anything else) for readable checks.
std::string Shape(const CPlane& p, uint32_t bg = BG) {
  std::string s;
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) s += p.GetPixel(x, y) == bg ? '.' : 'x';
    s += '\n';
  }
  return s;
}

TEST(PlaneTest, CreateAssignAndBoundsCheckedAccess) {
  CPlane p;
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.Create(3, 2, 7), 0);
  EXPECT_EQ(p.Width(), 3);
  EXPECT_EQ(p.Height(), 2);
  EXPECT_EQ(p.GetPixel(2, 1), 7u);
  EXPECT_EQ(p.GetPixel(3, 0), 0u);
  EXPECT_EQ(p.GetPixel(-1, 0), 0u);
  p.SetPixel(5, 5, 1);  // dropped, no crash
  EXPECT_EQ(p.Assign(2, 2, {1, 2, 3}), 1);
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.Assign(2, 1, {1, 2}), 0);
  EXPECT_EQ(p.GetPixel(1, 0), 2u);
  EXPECT_EQ(p.Create(20000, 1), 1);
  EXPECT_TRUE(p.IsEmpty());
}

TEST(PlaneTest, OpaqueCopyDrawsKeyPixelsToo) {
  CPlane dst(6, 5, BG);
  const CPlane src = MakeSource();
  EXPECT_EQ(BltFast(dst, src, 1, 1), 0);
  EXPECT_EQ(dst.GetPixel(1, 1), src.GetPixel(0, 0));
  EXPECT_EQ(dst.GetPixel(2, 2), K);
  EXPECT_EQ(dst.GetPixel(4, 3), src.GetPixel(3, 2));
  EXPECT_EQ(Shape(dst), "......\n.xxxx.\n.xxxx.\n.xxxx.\n......\n");
}

TEST(PlaneTest, ColorKeyedCopySkipsKeyWhateverItsTopByte) {
  CPlane dst(6, 5, BG);
  CPlane src = MakeSource();
  src.SetPixel(2, 1, 0xFFFF00FF);  // the key with an alpha byte is still the key
  EXPECT_EQ(BltKeyed(dst, src, 1, 1), 0);
  EXPECT_EQ(dst.GetPixel(2, 2), BG);
  EXPECT_EQ(dst.GetPixel(3, 2), BG);
  EXPECT_EQ(dst.GetPixel(1, 2), src.GetPixel(0, 1));
  src.SetColorKey(0x000110);  // another key: now (0, 0) is skipped and magenta drawn
  CPlane dst2(6, 5, BG);
  BltKeyed(dst2, src, 0, 0);
  EXPECT_EQ(dst2.GetPixel(0, 0), BG);
  EXPECT_EQ(dst2.GetPixel(1, 1), K);
}

TEST(PlaneTest, SourceRectangleAndClippingOnAllSides) {
  const CPlane src = MakeSource();
  const Rect r{1, 0, 3, 2};  // 2x2 block
  CPlane dst(4, 4, BG);
  EXPECT_EQ(BltFast(dst, src, 3, 3, &r), 0);  // only the top-left source pixel fits
  EXPECT_EQ(Shape(dst), "....\n....\n....\n...x\n");
  EXPECT_EQ(dst.GetPixel(3, 3), src.GetPixel(1, 0));

  CPlane dst2(4, 4, BG);
  EXPECT_EQ(BltFast(dst2, src, -3, -2), 0);  // source columns 3, row 2 land at (0, 0)
  EXPECT_EQ(Shape(dst2), "x...\n....\n....\n....\n");
  EXPECT_EQ(dst2.GetPixel(0, 0), src.GetPixel(3, 2));

  CPlane dst3(4, 4, BG);
  EXPECT_EQ(BltFast(dst3, src, 4, 0), 1);   // entirely right of the target
  EXPECT_EQ(BltFast(dst3, src, -4, 0), 1);  // entirely left
  EXPECT_EQ(BltFast(dst3, src, 0, 0, nullptr), 0);
  const Rect beyond{2, 1, 10, 10};  // cut to the source plane
  CPlane dst4(8, 8, BG);
  EXPECT_EQ(BltFast(dst4, src, 0, 0, &beyond), 0);
  EXPECT_EQ(Shape(dst4).substr(0, 17), "xx......\nxx......");
  EXPECT_EQ(dst4.GetPixel(0, 0), src.GetPixel(2, 1));
  const Rect empty{1, 1, 1, 3};
  EXPECT_EQ(BltFast(dst4, src, 0, 0, &empty), 0);  // nothing asked, nothing clipped away
  CPlane none;
  EXPECT_EQ(BltFast(dst4, none, 0, 0), 1);
  // Wild positions and rectangles miss without overflowing anything.
  const Rect wild{-2147483647, 0, 2147483647, 1};
  EXPECT_EQ(BltFast(dst4, src, -2147483647, 2147483647), 1);
  EXPECT_EQ(BltFast(dst4, src, 0, 0, &wild), 1);
  const Rect wild2{2147483647, 0, -2147483647 - 1, 1};
  EXPECT_EQ(BltFast(dst4, src, 0, 0, &wild2), 1);
  EXPECT_EQ(BltScaled(dst4, src, BltOp::kCopy, 0, 0, 2147483647, 4), 1);
}

TEST(PlaneTest, BlendsWeighTheSourceByRatio) {
  CPlane src(2, 1, 0xFF0000);
  src.SetPixel(1, 0, K);
  CPlane dst(2, 1, 0x0000FF);
  EXPECT_EQ(BlendBltFast(dst, src, 0, 0, 255), 0);
  EXPECT_EQ(dst.GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(dst.GetPixel(1, 0) & 0xFFFFFF, K);  // the opaque blend does not key

  CPlane d2(2, 1, 0x0000FF);
  BlendBlt(d2, src, 0, 0, 0);  // ratio 0 leaves the target
  EXPECT_EQ(d2.GetPixel(0, 0), 0x0000FFu);
  BlendBlt(d2, src, 0, 0, 51);  // 20 % source
  EXPECT_EQ(d2.GetPixel(0, 0), (51u << 16) | 204u);
  EXPECT_EQ(d2.GetPixel(1, 0), 0x0000FFu);  // keyed blend skips the key

  CPlane d3(1, 1, 0x000000);
  CPlane white(1, 1, 0xFFFFFF);
  BlendBlt(d3, white, 0, 0, 127);
  EXPECT_EQ(d3.GetPixel(0, 0), 0x7F7F7Fu);
}

TEST(PlaneTest, AddAndSubtractSaturate) {
  CPlane src(2, 1, 0x80FF40);
  src.SetPixel(1, 0, K);
  CPlane dst(2, 1, 0x90A010);
  EXPECT_EQ(Blt(dst, src, BltOp::kAdd, 0, 0), 0);
  EXPECT_EQ(dst.GetPixel(0, 0), 0xFFFF50u);
  EXPECT_EQ(dst.GetPixel(1, 0), 0x90A010u);
  CPlane d2(1, 1, 0x90A010);
  Blt(d2, src, BltOp::kSubtract, 0, 0);
  EXPECT_EQ(d2.GetPixel(0, 0), 0x100000u);
  CPlane d3(1, 1, 0x000000);
  Blt(d3, src, BltOp::kAdd, 0, 0, 128);  // half strength
  EXPECT_EQ(d3.GetPixel(0, 0), (0x40u << 16) | (0x80u << 8) | 0x20u);
}

TEST(PlaneTest, OperationTwoIsKeyedAndHonoursPerPixelAlpha) {
  CPlane src(4, 1);
  src.SetHasAlpha(true);
  src.SetPixel(0, 0, 0xFFFF0000);  // opaque red
  src.SetPixel(1, 0, 0x00FF0000);  // fully transparent
  src.SetPixel(2, 0, 0x80FFFFFF);  // half white
  src.SetPixel(3, 0, 0xFFFF00FF);  // key
  CPlane dst(4, 1, 0x000000);
  EXPECT_EQ(Blt(dst, src, BltOp::kColorKeyAlpha, 0, 0), 0);
  EXPECT_EQ(dst.GetPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(dst.GetPixel(1, 0), 0u);
  EXPECT_EQ(dst.GetPixel(2, 0), 0x808080u);
  EXPECT_EQ(dst.GetPixel(3, 0), 0u);
  // Without alpha the top byte means nothing: a plain keyed copy.
  src.SetHasAlpha(false);
  CPlane d2(4, 1, 0x000000);
  Blt(d2, src, BltOp::kColorKeyAlpha, 0, 0);
  EXPECT_EQ(d2.GetPixel(1, 0), 0x00FF0000u);
  EXPECT_EQ(d2.GetPixel(3, 0), 0u);
  // The alpha operation also scales by the ratio.
  src.SetHasAlpha(true);
  CPlane d3(1, 1, 0x000000);
  Blt(d3, src, BltOp::kAlpha, 0, 0, 127);
  EXPECT_EQ(d3.GetPixel(0, 0), 0x7F0000u);
}

TEST(PlaneTest, ScaledCopyIsNearestNeighbourAndClipped) {
  CPlane src(2, 2);
  src.SetPixel(0, 0, 1);
  src.SetPixel(1, 0, 2);
  src.SetPixel(0, 1, 3);
  src.SetPixel(1, 1, K);
  CPlane dst(5, 5, BG);
  EXPECT_EQ(BltScaled(dst, src, BltOp::kColorKey, 1, 1, 4, 4), 0);
  EXPECT_EQ(dst.GetPixel(1, 1), 1u);
  EXPECT_EQ(dst.GetPixel(2, 2), 1u);
  EXPECT_EQ(dst.GetPixel(3, 1), 2u);
  EXPECT_EQ(dst.GetPixel(4, 2), 2u);
  EXPECT_EQ(dst.GetPixel(1, 4), 3u);
  EXPECT_EQ(dst.GetPixel(4, 4), BG);  // key block skipped
  EXPECT_EQ(dst.GetPixel(0, 0), BG);

  // Shrinking picks every other pixel; a negative position clips the first half away.
  CPlane wide(4, 1);
  for (int i = 0; i < 4; ++i) wide.SetPixel(i, 0, 10 + i);
  CPlane d2(2, 1, BG);
  BltScaled(d2, wide, BltOp::kCopy, 0, 0, 2, 1);
  EXPECT_EQ(d2.GetPixel(0, 0), 10u);
  EXPECT_EQ(d2.GetPixel(1, 0), 12u);
  CPlane d3(4, 1, BG);
  BltScaled(d3, wide, BltOp::kCopy, -4, 0, 8, 1);  // 2x, left half off the target
  EXPECT_EQ(d3.GetPixel(0, 0), 12u);
  EXPECT_EQ(d3.GetPixel(3, 0), 13u);
  // A source rectangle partly outside the source samples only inside pixels.
  const Rect r{-1, 0, 3, 1};
  CPlane d4(4, 1, BG);
  BltScaled(d4, wide, BltOp::kCopy, 0, 0, 4, 1, &r);
  EXPECT_EQ(d4.GetPixel(0, 0), BG);
  EXPECT_EQ(d4.GetPixel(1, 0), 10u);
  EXPECT_EQ(d4.GetPixel(3, 0), 12u);
  EXPECT_EQ(BltScaled(d4, wide, BltOp::kCopy, 10, 0, 4, 1), 1);
}

TEST(PlaneTest, FillDarkenAndTintStayInsideTheirRectangle) {
  CPlane p(4, 2, 0xFFFFFFFF);
  const Rect r{-1, 1, 2, 5};
  Darken(p, &r);
  EXPECT_EQ(p.GetPixel(0, 1), 0x007F7F7Fu);
  EXPECT_EQ(p.GetPixel(1, 1), 0x007F7F7Fu);
  EXPECT_EQ(p.GetPixel(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(p.GetPixel(0, 0), 0xFFFFFFFFu);
  const Rect one{3, 0, 4, 1};
  Fill(p, 0x123456, &one);
  EXPECT_EQ(p.GetPixel(3, 0), 0x123456u);
  EXPECT_EQ(p.GetPixel(2, 0), 0xFFFFFFFFu);
  CPlane t(1, 1, 0x80FF40);
  Tint(t, 0xFF8000);  // keep red, halve green, drop blue
  EXPECT_EQ(t.GetPixel(0, 0), 0x808000u);
  Fill(p, 0);
  EXPECT_EQ(p.GetPixel(2, 1), 0u);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace plane_test {

// Deterministic pseudo-random numbers for the comparison below.
struct Lcg {
  uint32_t s = 2463534242u;
  int Next(int lo, int hi) {  // inclusive
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return lo + static_cast<int>(s % static_cast<uint32_t>(hi - lo + 1));
  }
};

// Pixel-by-pixel statement of an unscaled blit: every source pixel of the rectangle that
// exists lands at the position plus its offset from the rectangle's (clamped) corner.
void ReferenceBlt(CPlane& dst, const CPlane& src, BltOp op, int x, int y, int ratio, Rect r) {
  const int left = std::max(r.left, 0), top = std::max(r.top, 0);
  const int right = std::min(r.right, src.Width()), bottom = std::min(r.bottom, src.Height());
  for (int sy = top; sy < bottom; ++sy)
    for (int sx = left; sx < right; ++sx) {
      const int dx = x + sx - left, dy = y + sy - top;
      if (dx < 0 || dy < 0 || dx >= dst.Width() || dy >= dst.Height()) continue;
      const uint32_t s = src.GetPixel(sx, sy), d = dst.GetPixel(dx, dy);
      const bool key = (s & 0xFFFFFF) == (src.GetColorKey() & 0xFFFFFF);
      auto ch = [](uint32_t p, int sh) { return static_cast<int>((p >> sh) & 0xFF); };
      uint32_t out = d;
      switch (op) {
        case BltOp::kCopy: out = s; break;
        case BltOp::kColorKey: if (!key) out = s; break;
        case BltOp::kBlendKey:
        case BltOp::kBlendFast:
          if (op == BltOp::kBlendKey && key) break;
          out = d & 0xFF000000u;
          for (int sh = 0; sh <= 16; sh += 8)
            out |= static_cast<uint32_t>((ch(s, sh) * ratio + ch(d, sh) * (255 - ratio)) / 255) << sh;
          if (op == BltOp::kBlendFast && ratio == 255) out = s;
          break;
        case BltOp::kAdd:
          if (key) break;
          out = d & 0xFF000000u;
          for (int sh = 0; sh <= 16; sh += 8)
            out |= static_cast<uint32_t>(std::min(255, ch(d, sh) + ch(s, sh) * ratio / 255)) << sh;
          break;
        default: break;
      }
      dst.SetPixel(dx, dy, out);
    }
}

TEST(PlaneTest, RandomBlitsMatchThePixelByPixelStatement) {
  Lcg rng;
  const BltOp ops[] = {BltOp::kCopy, BltOp::kColorKey, BltOp::kBlendKey, BltOp::kBlendFast,
                       BltOp::kAdd};
  for (int round = 0; round < 400; ++round) {
    CPlane src(rng.Next(1, 12), rng.Next(1, 12));
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x)
        src.SetPixel(x, y, rng.Next(0, 3) == 0 ? 0xFF00FFu : static_cast<uint32_t>(rng.Next(0, 0xFFFFFF)));
    CPlane dst(rng.Next(1, 14), rng.Next(1, 14));
    for (int y = 0; y < dst.Height(); ++y)
      for (int x = 0; x < dst.Width(); ++x) dst.SetPixel(x, y, static_cast<uint32_t>(rng.Next(0, 0xFFFFFF)));
    CPlane expected = dst;
    const BltOp op = ops[rng.Next(0, 4)];
    const int ratio = rng.Next(0, 255);
    const int x = rng.Next(-15, 15), y = rng.Next(-15, 15);
    Rect r{rng.Next(-4, 14), rng.Next(-4, 14), 0, 0};
    r.right = r.left + rng.Next(0, 16);
    r.bottom = r.top + rng.Next(0, 16);
    Blt(dst, src, op, x, y, ratio, &r);
    ReferenceBlt(expected, src, op, x, y, ratio, r);
    for (int py = 0; py < dst.Height(); ++py)
      for (int px = 0; px < dst.Width(); ++px)
        ASSERT_EQ(dst.GetPixel(px, py), expected.GetPixel(px, py))
            << "round " << round << " op " << static_cast<int>(op) << " at " << px << "," << py;
  }
}

}  // namespace
}  // namespace platform
