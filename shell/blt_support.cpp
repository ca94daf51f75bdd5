/*
 * Draws planes onto planes at normal or doubled size. The macro-built entries ask IsDoubleSize,
 * double the target coordinates when it is on, and go either to platform::Blt through PlatformBlt
 * or to OwnLoop. OwnLoop clips once, packs loop, doubling and clip into SOwnLoopArgs and passes
 * them to platform::DrawOp with RunOwnLoopOp, which picks the pixel formula and the matching
 * template loop. DarkenRect also uses DrawOp, while the two alpha-plane blits write their pixels
 * directly. The blits coded here return 0 when the clip is empty and 1 when a plane is empty or
 * the clip turns negative.
 */
#include "shell/blt_support.h"

#include <algorithm>
#include <cstddef>

#include "platform/pixel_loop.h"
#include "shell/app_services.h"
#include "shell/image_loader.h"

namespace OrlendGameBase {

namespace {

using platform::BltOp;

// Key tests and copies into alpha planes use the colour bits alone; the top byte is masked off.
constexpr uint32_t kRgbMask = 0x00FFFFFF;

// Halves three channels in one step. The mask drops the bit each channel shifts into its lower
// neighbour and also clears the top byte: 0x00FF8040 becomes 0x007F4020.
inline uint32_t Half(uint32_t p) { return (p >> 1) & 0x7F7F7Fu; }

// 50 % blend of two opaque pixels; with an alpha source the source's own alpha (halved)
// weighs it instead.
inline uint32_t HalfBlend(uint32_t target, uint32_t source, bool sourceAlpha) {
  // Each half is at most 127, so the sum is at most 254 and no channel carries into the next.
  if (!sourceAlpha) return Half(target) + Half(source);
  // Alpha 255 gives a weight of 127 for the source and 128 for the target. A source channel of 200
  // over a target of 100 gives 99 + 50 = 149, each product being truncated on its own.
  const uint32_t a = (source >> 24) >> 1;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t s = (source >> shift) & 0xFF;
    const uint32_t t = (target >> shift) & 0xFF;
    out |= ((s * a / 256) + (t * (255 - a) / 256)) << shift;
  }
  return out;
}

}  // namespace

bool CBltSupport::IsDoubleSize() {
  // With no services installed, drawing is at normal size.
  const IAppServices* app = GetAppServices();
  return app && app->IsDoubleSize();
}

// Cuts the source rectangle to both planes and moves the target position to match. Sizes in the
// clip count source pixels even when doubled, while x and y are target pixels that the caller has
// already doubled.
int CBltSupport::ClipBlt(const CPlane& dst, const CPlane& src, int x, int y, const Rect* rect, bool doubled,
                         SClip& c) {
  if (rect) {
    c.sx = rect->left;
    c.sy = rect->top;
    c.w = rect->right - rect->left;
    c.h = rect->bottom - rect->top;
  } else {
    c.sx = 0;
    c.sy = 0;
    c.w = src.Width();
    c.h = src.Height();
  }
  // A rectangle starting left of the source loses that part of its width, but x is not moved: the
  // first column inside the source lands at x.
  if (c.sx < 0) {
    c.w += c.sx;
    c.sx = 0;
  }
  if (c.sy < 0) {
    c.h += c.sy;
    c.sy = 0;
  }
  if (c.sx + c.w > src.Width()) c.w = src.Width() - c.sx;
  if (c.sy + c.h > src.Height()) c.h = src.Height() - c.sy;
  // For a doubled blit this is a loose bound, since it counts one target pixel per source pixel;
  // the test after the negative positions are handled tightens it.
  if (x + c.w > dst.Width()) c.w = dst.Width() - x;
  if (y + c.h > dst.Height()) c.h = dst.Height() - y;
  // A doubled target moves by two pixels per source pixel; the arithmetic shift makes
  // an odd negative position skip the covering source column too.
  if (x < 0) {
    const int d = doubled ? (x >> 1) : x;
    c.sx -= d;
    c.w += d;
    x = 0;
  }
  if (y < 0) {
    const int d = doubled ? (y >> 1) : y;
    c.sy -= d;
    c.h += d;
    y = 0;
  }
  if (doubled) {
    // Rounds down to whole source pixels: with three target columns left, one source column is
    // drawn and the last target column stays untouched.
    if (x + 2 * c.w > dst.Width()) c.w = (dst.Width() - x) >> 1;
    if (y + 2 * c.h > dst.Height()) c.h = (dst.Height() - y) >> 1;
  }
  c.x = x;
  c.y = y;
  // Zero is not an error. On a target 640 wide, a blit at x = 640 leaves width 0 and returns 0,
  // while x = 641 leaves -1 and returns 1.
  if (c.w < 0 || c.h < 0) return 1;
  return 0;
}

namespace {

// A blit's clip as the pixel loops read it, the width ready for unsigned indexing.
struct SClipCopy {
  // The width must not be negative here, or its conversion to size_t would become a huge count;
  // OwnLoop turns such clips away beforehand.
  int sx, sy, x, y;
  size_t w;
  int h;
};

// The rows of one own-loop blit: every source pixel of the clipped area becomes a
// `scale` x `scale` block of `pixel(target, source)`; with `keyed`, source pixels of the
// key colour leave their block as it was. The operation is chosen once per blit, so the
// innermost loop holds no branch but the key test, written as a select the compiler can
// run several pixels at a time.
template <bool keyed, int scale, class Pixel>
VELMIRA_PIXEL_LOOP void RunOwnLoop(platform::CPlane& dst, const platform::CPlane& src,
                                   const CBltSupport::SClip& c, uint32_t key, Pixel pixel) {
  // The clip is read once: the pixel stores could otherwise change it as far as the
  // compiler knows, and it would be read again for every pixel.
  const SClipCopy k{c.sx, c.sy, c.x, c.y, static_cast<size_t>(c.w), c.h};
  for (int j = 0; j < k.h; ++j) {
    const uint32_t* s = src.Row(k.sy + j) + k.sx;
    for (int row = 0; row < scale; ++row) {
      uint32_t* d = dst.Row(k.y + j * scale + row) + k.x;
      for (size_t i = 0; i < k.w; ++i) {
        const uint32_t p = s[i];
        for (size_t col = 0; col < scale; ++col) {
          // At scale 2, source pixel 3 fills columns 6 and 7 of the clip on two target rows. The
          // formula gets the target's present value, which the blends need.
          uint32_t& t = d[i * scale + col];
          const uint32_t v = pixel(t, p);
          if constexpr (keyed)
            t = (p & kRgbMask) == key ? t : v;
          else
            t = v;
        }
      }
    }
  }
}

// Turns the run-time doubling flag into the template's scale, so that the block loops have
// constant bounds.
template <bool keyed, class Pixel>
void RunOwnLoopScaled(platform::CPlane& dst, const platform::CPlane& src,
                      const CBltSupport::SClip& c, uint32_t key, bool doubled, Pixel pixel) {
  if (doubled)
    RunOwnLoop<keyed, 2>(dst, src, c, key, pixel);
  else
    RunOwnLoop<keyed, 1>(dst, src, c, key, pixel);
}

}  // namespace

// The target area the clip covers, with right and bottom exclusive. A clip 5 wide at x = 10 spans
// 10 to 20 when doubled.
platform::Rect CBltSupport::SOwnLoopArgs::Bounds() const {
  const int scale = doubled ? 2 : 1;
  return platform::Rect{clip.x, clip.y, clip.x + clip.w * scale, clip.y + clip.h * scale};
}

// Narrows the clip to the part of the target given and moves the source start along with it. When
// the two do not meet it returns false and leaves the clip as it was.
bool CBltSupport::SOwnLoopArgs::ClipTo(const platform::Rect& part) {
  const int scale = doubled ? 2 : 1;
  const platform::Rect whole = Bounds();
  const int left = std::max(whole.left, part.left), top = std::max(whole.top, part.top);
  const int right = std::min(whole.right, part.right), bottom = std::min(whole.bottom, part.bottom);
  if (left >= right || top >= bottom) return false;
  // The start rounds down and the end rounds up to whole source pixels. For a doubled clip 5 wide
  // at x = 10 and a part from 13 to 17, i0 = 1 and i1 = 4, so the clip covers 12 to 18 and no
  // block is split.
  const int i0 = (left - clip.x) / scale, i1 = (right - clip.x + scale - 1) / scale;
  const int j0 = (top - clip.y) / scale, j1 = (bottom - clip.y + scale - 1) / scale;
  clip = SClip{clip.sx + i0, clip.sy + j0, i1 - i0, j1 - j0, clip.x + i0 * scale, clip.y + j0 * scale};
  return true;
}

// Describes the blit as target = source * scale + offset. With sx = 8, x = 20 and scale 2 the
// offset is 4, and 8 * 2 + 4 gives 20 again.
platform::SSourceMap CBltSupport::SOwnLoopArgs::SourceMap() const {
  const int scale = doubled ? 2 : 1;
  return platform::SSourceMap{scale, clip.x - clip.sx * scale, clip.y - clip.sy * scale};
}

// Runs from the packed arguments alone. The source must not be null; OwnLoop passes the address of
// a real plane.
void CBltSupport::RunOwnLoopOp(CPlane& dst, const CPlane* source, const SOwnLoopArgs& args) {
  const CPlane& src = *source;
  const SClip& c = args.clip;
  const bool doubled = args.doubled != 0;
  const uint32_t key = src.GetColorKey() & kRgbMask;
  // The formulas take the target pixel first and the source pixel second; the copy and the
  // half-bright one ignore the target.
  const auto copy = [](uint32_t, uint32_t p) { return p; };
  const auto halfBright = [](uint32_t, uint32_t p) { return Half(p); };
  const auto halfBlend = [](uint32_t t, uint32_t p) { return HalfBlend(t, p, false); };
  const auto halfBlendAlpha = [](uint32_t t, uint32_t p) { return HalfBlend(t, p, true); };
  const bool sourceAlpha = src.HasAlpha();
  switch (static_cast<Loop>(args.loop)) {
    case Loop::kKeyed: RunOwnLoopScaled<true>(dst, src, c, key, doubled, copy); break;
    case Loop::kOpaque: RunOwnLoopScaled<false>(dst, src, c, key, doubled, copy); break;
    case Loop::kHalfBlendKeyed:
      if (sourceAlpha) RunOwnLoopScaled<true>(dst, src, c, key, doubled, halfBlendAlpha);
      else RunOwnLoopScaled<true>(dst, src, c, key, doubled, halfBlend);
      break;
    case Loop::kHalfBlendOpaque:
      if (sourceAlpha) RunOwnLoopScaled<false>(dst, src, c, key, doubled, halfBlendAlpha);
      else RunOwnLoopScaled<false>(dst, src, c, key, doubled, halfBlend);
      break;
    case Loop::kHalfBrightKeyed: RunOwnLoopScaled<true>(dst, src, c, key, doubled, halfBright); break;
    case Loop::kHalfBrightOpaque: RunOwnLoopScaled<false>(dst, src, c, key, doubled, halfBright); break;
  }
}

// Front door of the loops coded here. The clip must be made before the arguments are packed,
// because the loops do no bounds checks of their own.
int CBltSupport::OwnLoop(Loop loop, CPlane& dst, const CPlane& src, int x, int y, const Rect* rect, bool doubled) {
  if (dst.IsEmpty() || src.IsEmpty()) return 1;
  SClip c;
  if (ClipBlt(dst, src, x, y, rect, doubled, c) != 0) return 1;
  if (c.w == 0 || c.h == 0) return 0;
  const SOwnLoopArgs args{static_cast<int>(loop), doubled ? 1 : 0, c};
  platform::DrawOp<SOwnLoopArgs, &RunOwnLoopOp>(dst, &src, args, loop == Loop::kOpaque);
  return 0;
}

// Scales through the platform's target size instead of a loop here. The size comes from the
// unclipped rectangle or the whole source, and x and y must already be in doubled target pixels.
int CBltSupport::PlatformBlt(BltOp op, CPlane& dst, const CPlane& src, int x, int y, int ratio, const Rect* rect,
                             bool doubled) {
  if (!doubled) return platform::Blt(dst, src, op, x, y, ratio, rect);
  const int w = rect ? rect->Width() : src.Width();
  const int h = rect ? rect->Height() : src.Height();
  platform::Size size{w * 2, h * 2};
  return platform::Blt(dst, src, op, x, y, ratio, rect, &size);
}

// Chooses among three routes: normal size, a ready double-size picture, or a picture enlarged
// while drawing. The caller passes undoubled coordinates in every case, so x = 10 becomes 20 on
// both double-size routes.
template <typename F1x, typename F2x>
int CBltSupport::ByIndex(CPlane& dst, int index, int x, int y, const Rect* rect, F1x normal, F2x doubled) {
  if (!IsDoubleSize()) return normal(dst, GetImage(index), x, y, rect);
  if (index >= kDoubleImageBase) {
    // The pair's second image already holds the picture at double size.
    if (rect) {
      // The rectangle is given in the first image's pixels and must grow with the picture: left 8,
      // right 16 becomes 16 to 32.
      const Rect r{rect->left * 2, rect->top * 2, rect->right * 2, rect->bottom * 2};
      return normal(dst, GetImage(index + 1), x * 2, y * 2, &r);
    }
    return normal(dst, GetImage(index + 1), x * 2, y * 2, nullptr);
  }
  // The rectangle stays undoubled here, because it selects from the small source that the doubled
  // form enlarges.
  return doubled(dst, GetImage(index), x * 2, y * 2, rect);
}

// Each operation: its normal-size form, its doubled form (target coordinates already
// doubled), and the by-plane and by-number entries built from them.
#define VELMIRA_BLT_PAIR(Name, NormalExpr, DoubledExpr)                                                     \
  int CBltSupport::Name(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect) {                  \
    if (!IsDoubleSize()) return NormalExpr(dst, src, x, y, rect);                                          \
    return DoubledExpr(dst, src, x * 2, y * 2, rect);                                                      \
  }                                                                                                        \
  int CBltSupport::Name##ByIndex(CPlane& dst, int index, int x, int y, const Rect* rect) {                \
    return ByIndex(dst, index, x, y, rect, NormalExpr, DoubledExpr);                                       \
  }

// The ratio is not passed on by name: the expressions given to this macro capture it from the
// generated method's parameter, which lets ByIndex take the same five-argument callables as the
// other pairs.
#define VELMIRA_BLT_RATIO_PAIR(Name, NormalExpr, DoubledExpr)                                              \
  int CBltSupport::Name(CPlane& dst, const CPlane& src, int x, int y, int ratio, const Rect* rect) {       \
    if (!IsDoubleSize()) return NormalExpr(dst, src, x, y, rect);                                          \
    return DoubledExpr(dst, src, x * 2, y * 2, rect);                                                      \
  }                                                                                                        \
  int CBltSupport::Name##ByIndex(CPlane& dst, int index, int x, int y, int ratio, const Rect* rect) {     \
    return ByIndex(dst, index, x, y, rect, NormalExpr, DoubledExpr);                                       \
  }

// Captures by value because the ratio may be a parameter of the surrounding method.
#define VELMIRA_PLATFORM(op, doubled, ratio)                                                               \
  [=](CPlane& d, const CPlane& s, int px, int py, const Rect* r) {                                         \
    return PlatformBlt(op, d, s, px, py, ratio, r, doubled);                                               \
  }
// Needs no capture, since the loop and the doubling are constants at every use.
#define VELMIRA_OWN(loop, doubled)                                                                         \
  [](CPlane& d, const CPlane& s, int px, int py, const Rect* r) { return OwnLoop(loop, d, s, px, py, r, doubled); }

// The half blends take different paths by size: normal size asks the platform for ratio 127,
// doubled size uses the half-blend loops above. Both half-bright pairs use the loops here at
// either size.
VELMIRA_BLT_PAIR(Blt, VELMIRA_PLATFORM(BltOp::kColorKey, false, 255), VELMIRA_OWN(Loop::kKeyed, true))
VELMIRA_BLT_PAIR(BltFast, VELMIRA_PLATFORM(BltOp::kCopy, false, 255), VELMIRA_OWN(Loop::kOpaque, true))
VELMIRA_BLT_RATIO_PAIR(BlendBlt, VELMIRA_PLATFORM(BltOp::kBlendKey, false, ratio),
                       VELMIRA_PLATFORM(BltOp::kBlendKey, true, ratio))
VELMIRA_BLT_RATIO_PAIR(BlendBltFast, VELMIRA_PLATFORM(BltOp::kBlendFast, false, ratio),
                       VELMIRA_PLATFORM(BltOp::kBlendFast, true, ratio))
VELMIRA_BLT_PAIR(BltOp2, VELMIRA_PLATFORM(BltOp::kColorKeyAlpha, false, 255),
                 VELMIRA_PLATFORM(BltOp::kColorKeyAlpha, true, 255))
VELMIRA_BLT_PAIR(BlendBltHalf, VELMIRA_PLATFORM(BltOp::kBlendKey, false, 127),
                 VELMIRA_OWN(Loop::kHalfBlendKeyed, true))
VELMIRA_BLT_PAIR(BlendBltFastHalf, VELMIRA_PLATFORM(BltOp::kBlendFast, false, 127),
                 VELMIRA_OWN(Loop::kHalfBlendOpaque, true))
VELMIRA_BLT_PAIR(BltHalfBright, VELMIRA_OWN(Loop::kHalfBrightKeyed, false), VELMIRA_OWN(Loop::kHalfBrightKeyed, true))
VELMIRA_BLT_PAIR(BltFastHalfBright, VELMIRA_OWN(Loop::kHalfBrightOpaque, false),
                 VELMIRA_OWN(Loop::kHalfBrightOpaque, true))

#undef VELMIRA_BLT_PAIR
#undef VELMIRA_BLT_RATIO_PAIR
#undef VELMIRA_PLATFORM
#undef VELMIRA_OWN

int CBltSupport::BltHalfBright1x(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect) {
  // Bypasses the double-size test: position and rectangle are taken as actual pixels even while
  // the game draws doubled.
  return OwnLoop(Loop::kHalfBrightKeyed, dst, src, x, y, rect, false);
}

// The same fixed-size form without the key test, so source pixels of the key colour are drawn too.
int CBltSupport::BltFastHalfBright1x(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect) {
  return OwnLoop(Loop::kHalfBrightOpaque, dst, src, x, y, rect, false);
}

namespace {

// Works in place on the target, so the source parameter is unused and DarkenRect passes null for
// it. Half also clears the top byte of every pixel it touches.
VELMIRA_PIXEL_LOOP void RunDarkenRect(platform::CPlane& dst, const platform::CPlane*, const platform::SArea& area) {
  const platform::Rect& r = area.area;
  for (int j = r.top; j < r.bottom; ++j) {
    uint32_t* d = dst.Row(j) + r.left;
    for (int i = 0; i < r.Width(); ++i) d[i] = Half(d[i]);
  }
}

}  // namespace

// Takes undoubled coordinates. They are doubled before clipping because the plane's width and
// height count actual pixels.
void CBltSupport::DarkenRect(CPlane& dst, int x, int y, int width, int height) {
  if (IsDoubleSize()) {
    x *= 2;
    y *= 2;
    width *= 2;
    height *= 2;
  }
  // The part left of the plane comes off the width: x = -5 with width 20 becomes x = 0 with width
  // 15.
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  if (x + width > dst.Width()) width = dst.Width() - x;
  if (y + height > dst.Height()) height = dst.Height() - y;
  // Covers areas wholly outside the plane as well as empty or negative sizes; nothing is drawn for
  // them.
  if (width <= 0 || height <= 0) return;
  platform::DrawOp<platform::SArea, &RunDarkenRect>(dst, nullptr, platform::SArea{{x, y, x + width, y + height}});
}

// Blends by the source's alpha and builds a new alpha for the target. This happens just when both
// planes carry alpha; any other pair goes to the platform's fast blend at ratio 255. The
// double-size state is not consulted.
int CBltSupport::BltAlphaChannel(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect) {
  if (!dst.HasAlpha() || !src.HasAlpha()) return platform::Blt(dst, src, BltOp::kBlendFast, x, y, 255, rect);
  if (dst.IsEmpty() || src.IsEmpty()) return 1;
  SClip c;
  if (ClipBlt(dst, src, x, y, rect, false, c) != 0) return 1;
  for (int j = 0; j < c.h; ++j) {
    const uint32_t* s = src.Row(c.sy + j) + c.sx;
    uint32_t* d = dst.Row(c.y + j) + c.x;
    for (int i = 0; i < c.w; ++i) {
      const uint32_t sp = s[i];
      const uint32_t tp = d[i];
      const uint32_t v = sp >> 24;
      // Source alpha 128 over target alpha 255 gives 128 + (255 * 127 >> 8) = 254. The sum cannot
      // exceed 255, so nothing is lost in the shift to the top byte.
      uint32_t out = (v + (((tp >> 24) * (255 - v)) >> 8)) << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t sc = (sp >> shift) & 0xFF;
        const uint32_t tc = (tp >> shift) & 0xFF;
        // The two weights add up to 255, which keeps each channel within its eight bits.
        out |= (((sc * v + tc * (255 - v)) >> 8) & 0xFF) << shift;
      }
      d[i] = out;
    }
  }
  return 0;
}

// Gives a picture without alpha a fixed alpha of 0x7F in an alpha target. If the target has no
// alpha, or the source has its own, the platform's plain copy is used instead.
int CBltSupport::BltToAlphaPlane(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect) {
  if (!dst.HasAlpha() || src.HasAlpha()) return platform::Blt(dst, src, BltOp::kCopy, x, y, 255, rect);
  if (dst.IsEmpty() || src.IsEmpty()) return 1;
  SClip c;
  if (ClipBlt(dst, src, x, y, rect, false, c) != 0) return 1;
  for (int j = 0; j < c.h; ++j) {
    const uint32_t* s = src.Row(c.sy + j) + c.sx;
    uint32_t* d = dst.Row(c.y + j) + c.x;
    // The source's top byte means nothing, so it is replaced rather than OR-ed, or a
    // picture decoded with an opaque top byte would stay fully opaque.
    for (int i = 0; i < c.w; ++i) d[i] = (s[i] & kRgbMask) | 0x7F000000u;
  }
  return 0;
}

// Edges are exclusive on the right and bottom, so rectangles that merely touch, such as 0 to 10
// and 10 to 20, do not overlap.
bool CBltSupport::RectsOverlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace OrlendGameBase
