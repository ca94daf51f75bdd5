#include "platform/plane.h"
#include "platform/pixel_loop.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int kMaxSide = 16384;
constexpr uint32_t kRgbMask = 0xFFFFFF;

inline bool IsKey(uint32_t p, uint32_t key) { return ((p ^ key) & kRgbMask) == 0; }

// Exact x / 255 for two 16-bit lanes at once (each lane at most 255 * 255).
inline uint32_t Div255x2(uint32_t x) {
  return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// (a * w + b * (255 - w)) / 255 for each colour channel, rounded down; the top byte comes
// from b. Red and blue are worked in one word, green in another.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t iw = 255 - w;
  const uint32_t rb = Div255x2((a & 0x00FF00FFu) * w + (b & 0x00FF00FFu) * iw);
  const uint32_t g = Div255x2(((a >> 8) & 0xFFu) * w + ((b >> 8) & 0xFFu) * iw);
  return (b & 0xFF000000u) | rb | (g << 8);
}

// Each colour channel of s times ratio / 255, rounded down; the top byte becomes 0.
inline uint32_t ScaleRgb(uint32_t s, uint32_t ratio) {
  return Div255x2((s & 0x00FF00FFu) * ratio) | (Div255x2(((s >> 8) & 0xFFu) * ratio) << 8);
}

// Target channels plus the scaled source channels, each at most 255; the top byte comes
// from d. Red and blue are added in one word, green in another: a lane that passes 255
// sets its bit 8, which is spread into the lane's mask.
inline uint32_t AddSat(uint32_t s, uint32_t d, uint32_t ratio) {
  const uint32_t a = ScaleRgb(s, ratio);
  uint32_t rb = (d & 0x00FF00FFu) + (a & 0x00FF00FFu);
  uint32_t g = (d & 0x0000FF00u) + (a & 0x0000FF00u);
  rb |= ((rb & 0x01000100u) >> 8) * 0xFFu;
  g |= ((g & 0x00010000u) >> 8) * 0xFFu;
  return (d & 0xFF000000u) | (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

// Target channels minus the scaled source channels, each at least 0; the top byte comes
// from d. Each lane borrows from a bit 8 set beforehand: the bit survives exactly when the
// difference is not negative, and masks the lane otherwise.
inline uint32_t SubSat(uint32_t s, uint32_t d, uint32_t ratio) {
  const uint32_t a = ScaleRgb(s, ratio);
  uint32_t rb = ((d & 0x00FF00FFu) | 0x01000100u) - (a & 0x00FF00FFu);
  uint32_t g = ((d & 0x0000FF00u) | 0x00010000u) - (a & 0x0000FF00u);
  rb &= ((rb & 0x01000100u) >> 8) * 0xFFu;
  g &= ((g & 0x00010000u) >> 8) * 0xFFu;
  return (d & 0xFF000000u) | (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

// Keyed add and subtract over one row. They run without branches (a key pixel writes the
// target pixel back), so the compiler works several pixels at a time; a second build for
// processors with AVX2 multiplies eight pixels at once where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define VELMIRA_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELMIRA_ROW_CLONES
#endif

// dp[i] = pixel(sp[i], dp[i]) along a row. The processor-specific builds above cannot carry
// the sanitizer attribute themselves; this loop, inlined into each of them, does.
template <class Pixel>
[[gnu::always_inline]] VELMIRA_PIXEL_LOOP inline void CombineRow(uint32_t* dp, const uint32_t* sp, int w, Pixel pixel) {
  for (int i = 0; i < w; ++i) dp[i] = pixel(sp[i], dp[i]);
}

VELMIRA_ROW_CLONES
void AddRow(uint32_t* dp, const uint32_t* sp, int w, uint32_t key, uint32_t ratio) {
  CombineRow(dp, sp, w, [=](uint32_t p, uint32_t d) { return IsKey(p, key) ? d : AddSat(p, d, ratio); });
}

VELMIRA_ROW_CLONES
void SubRow(uint32_t* dp, const uint32_t* sp, int w, uint32_t key, uint32_t ratio) {
  CombineRow(dp, sp, w, [=](uint32_t p, uint32_t d) { return IsKey(p, key) ? d : SubSat(p, d, ratio); });
}

// Keyed blending by the source's own alpha (scaled by ratio / 255) over one row, without
// branches: a key pixel or one whose weight comes to 0 writes the target pixel back, a
// fully opaque one keeps the target's top byte.
VELMIRA_ROW_CLONES
void KeyAlphaRow(uint32_t* dp, const uint32_t* sp, int w, uint32_t key, uint32_t ratio) {
  CombineRow(dp, sp, w, [=](uint32_t p, uint32_t d) {
    const uint32_t a = (p >> 24) * ratio / 255;
    const uint32_t v = a >= 255 ? (d & 0xFF000000u) | (p & kRgbMask) : Mix(p, d, a);
    return IsKey(p, key) || a == 0 ? d : v;
  });
}

// The per-pixel work of each operation. Each returns the new target pixel.
struct OpCopy {
  uint32_t operator()(uint32_t s, uint32_t) const { return s; }
};

struct OpKey {
  uint32_t key;
  bool Skip(uint32_t s) const { return IsKey(s, key); }
  uint32_t operator()(uint32_t s, uint32_t) const { return s; }
};

// A source with alpha: its alpha scaled by ratio / 255 (255 for operation 2) weighs it.
struct OpKeyAlpha {
  uint32_t key;
  uint32_t ratio;
  void Row(uint32_t* dp, const uint32_t* sp, int w) const { KeyAlphaRow(dp, sp, w, key, ratio); }
};

struct OpAdd {
  uint32_t key;
  uint32_t ratio;
  void Row(uint32_t* dp, const uint32_t* sp, int w) const { AddRow(dp, sp, w, key, ratio); }
};

struct OpSub {
  uint32_t key;
  uint32_t ratio;
  void Row(uint32_t* dp, const uint32_t* sp, int w) const { SubRow(dp, sp, w, key, ratio); }
};

struct OpBlend {
  uint32_t ratio;
  uint32_t operator()(uint32_t s, uint32_t d) const { return Mix(s, d, ratio); }
};

struct OpBlendKey {
  uint32_t key;
  uint32_t ratio;
  bool Skip(uint32_t s) const { return IsKey(s, key); }
  uint32_t operator()(uint32_t s, uint32_t d) const { return Mix(s, d, ratio); }
};

template <class Op>
concept HasSkip = requires(const Op& op, uint32_t p) { op.Skip(p); };
// Operations that combine a whole row at once.
template <class Op>
concept RowOp = requires(const Op& op, uint32_t* d, const uint32_t* s) { op.Row(d, s, 0); };

// The area to draw after clipping: w x h pixels from (sx, sy) of the source to (dx, dy).
struct Span {
  int sx, sy, dx, dy, w, h;
};

template <class Op>
void RunUnscaled(CPlane& dst, const CPlane& src, const Span& s, const Op& op) {
  for (int j = 0; j < s.h; ++j) {
    const uint32_t* sp = src.Row(s.sy + j) + s.sx;
    uint32_t* dp = dst.Row(s.dy + j) + s.dx;
    if constexpr (std::is_same_v<Op, OpCopy>) {
      std::memcpy(dp, sp, static_cast<size_t>(s.w) * sizeof(uint32_t));
    } else if constexpr (RowOp<Op>) {
      op.Row(dp, sp, s.w);
    } else {
      // A skipped pixel writes the target back: no branch in the loop.
      CombineRow(dp, sp, s.w, [&op](uint32_t p, uint32_t d) {
        if constexpr (HasSkip<Op>)
          return op.Skip(p) ? d : op(p, d);
        else
          return op(p, d);
      });
    }
  }
}

// Scaled: the target rectangle (dx, dy, w, h) is already clipped to the target; source
// coordinates advance in 16.16 fixed point from (fx0, fy0) by (stepX, stepY).
template <class Op>
void RunScaled(CPlane& dst, const CPlane& src, int dx, int dy, int w, int h, int64_t fx0,
               int64_t fy0, int64_t stepX, int64_t stepY, const Op& op) {
  int64_t fy = fy0;
  if constexpr (RowOp<Op>) {
    // Sample each target row's source pixels first, then combine the row in one pass.
    std::vector<uint32_t> samples(static_cast<size_t>(w));
    for (int j = 0; j < h; ++j, fy += stepY) {
      const uint32_t* sp = src.Row(static_cast<int>(fy >> 16));
      int64_t fx = fx0;
      for (int i = 0; i < w; ++i, fx += stepX) samples[i] = sp[fx >> 16];
      op.Row(dst.Row(dy + j) + dx, samples.data(), w);
    }
  } else {
    for (int j = 0; j < h; ++j, fy += stepY) {
      const uint32_t* sp = src.Row(static_cast<int>(fy >> 16));
      uint32_t* dp = dst.Row(dy + j) + dx;
      int64_t fx = fx0;
      for (int i = 0; i < w; ++i, fx += stepX) {
        const uint32_t p = sp[fx >> 16];
        if constexpr (HasSkip<Op>) {
          if (op.Skip(p)) continue;
        }
        dp[i] = op(p, dp[i]);
      }
    }
  }
}

template <class F>
void Dispatch(BltOp op, const CPlane& src, int ratio, F&& run) {
  const uint32_t key = src.GetColorKey();
  const uint32_t r = static_cast<uint32_t>(std::clamp(ratio, 0, 255));
  switch (op) {
    case BltOp::kCopy: run(OpCopy{}); break;
    case BltOp::kColorKey: run(OpKey{key}); break;
    // Without alpha a source is drawn keyed, at the ratio's blend.
    case BltOp::kColorKeyAlpha:
      if (src.HasAlpha()) run(OpKeyAlpha{key, 255});
      else run(OpKey{key});
      break;
    case BltOp::kAlpha:
      if (src.HasAlpha()) run(OpKeyAlpha{key, r});
      else if (r >= 255) run(OpKey{key});
      else run(OpBlendKey{key, r});
      break;
    case BltOp::kAdd: run(OpAdd{key, r}); break;
    case BltOp::kSubtract: run(OpSub{key, r}); break;
    case BltOp::kBlendFast:
      if (r >= 255) run(OpCopy{});
      else run(OpBlend{r});
      break;
    case BltOp::kBlendKey: run(OpBlendKey{key, r}); break;
  }
}

// Clips a rectangle to (0, 0, w, h). Returns false when nothing is left.
bool ClipRect(Rect& r, int w, int h) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, w);
  r.bottom = std::min(r.bottom, h);
  return r.left < r.right && r.top < r.bottom;
}

// The part of `r` inside `clip`; false when nothing is left.
bool Intersect(Rect& r, const Rect& clip) {
  r.left = std::max(r.left, clip.left);
  r.top = std::max(r.top, clip.top);
  r.right = std::min(r.right, clip.right);
  r.bottom = std::min(r.bottom, clip.bottom);
  return r.left < r.right && r.top < r.bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The drawing operations as they are held back and run (see DrawOp): each reads only its
// planes and its arguments.
struct SUnscaledBlt {
  int op;
  int ratio;
  Span span;
  Rect Bounds() const { return Rect{span.dx, span.dy, span.dx + span.w, span.dy + span.h}; }
  bool ClipTo(const Rect& clip) {
    Rect r = Bounds();
    if (!Intersect(r, clip)) return false;
    span = Span{span.sx + r.left - span.dx, span.sy + r.top - span.dy, r.left, r.top, r.Width(), r.Height()};
    return true;
  }
  SSourceMap SourceMap() const { return SSourceMap{1, span.dx - span.sx, span.dy - span.sy}; }
};

void RunUnscaledBlt(CPlane& dst, const CPlane* src, const SUnscaledBlt& p) {
  Dispatch(static_cast<BltOp>(p.op), *src, p.ratio, [&](const auto& f) { RunUnscaled(dst, *src, p.span, f); });
}

// Each target pixel samples the source at (sx + i * stepX, sy + j * stepY) in 16.16 fixed
// point, so a part of the target starts further along by whole steps.
struct SScaledBlt {
  int64_t op, ratio, dx, dy, w, h, sx, sy, stepX, stepY;
  Rect Bounds() const {
    return Rect{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dx + w), static_cast<int>(dy + h)};
  }
  bool ClipTo(const Rect& clip) {
    Rect r = Bounds();
    if (!Intersect(r, clip)) return false;
    sx += stepX * (r.left - dx);
    sy += stepY * (r.top - dy);
    dx = r.left;
    dy = r.top;
    w = r.Width();
    h = r.Height();
    return true;
  }
};

void RunScaledBlt(CPlane& dst, const CPlane* src, const SScaledBlt& p) {
  Dispatch(static_cast<BltOp>(p.op), *src, static_cast<int>(p.ratio), [&](const auto& f) {
    RunScaled(dst, *src, static_cast<int>(p.dx), static_cast<int>(p.dy), static_cast<int>(p.w),
              static_cast<int>(p.h), p.sx, p.sy, p.stepX, p.stepY, f);
  });
}

struct SFill {
  uint32_t argb;
  Rect area;
  Rect Bounds() const { return area; }
  bool ClipTo(const Rect& clip) { return Intersect(area, clip); }
};

VELMIRA_PIXEL_LOOP void FillRow(uint32_t* dp, int w, uint32_t argb) {
  for (int i = 0; i < w; ++i) dp[i] = argb;
}

void RunFill(CPlane& dst, const CPlane*, const SFill& p) {
  const Rect& a = p.area;
  for (int y = a.top; y < a.bottom; ++y) FillRow(dst.Row(y) + a.left, a.right - a.left, p.argb);
}

VELMIRA_PIXEL_LOOP void RunDarken(CPlane& dst, const CPlane*, const SArea& p) {
  const Rect& a = p.area;
  for (int y = a.top; y < a.bottom; ++y) {
    uint32_t* row = dst.Row(y);
    for (int x = a.left; x < a.right; ++x) row[x] = (row[x] >> 1) & 0x7F7F7Fu;
  }
}

VELMIRA_PIXEL_LOOP void RunTint(CPlane& dst, const CPlane*, const SFill& p) {
  const Rect& a = p.area;
  const uint32_t mul = p.argb;
  const uint32_t mr = (mul >> 16) & 0xFF, mg = (mul >> 8) & 0xFF, mb = mul & 0xFF;
  for (int y = a.top; y < a.bottom; ++y) {
    uint32_t* row = dst.Row(y);
    for (int x = a.left; x < a.right; ++x) {
      const uint32_t c = row[x];
      row[x] = (c & 0xFF000000u) | ((((c >> 16) & 0xFF) * mr / 255) << 16) |
               ((((c >> 8) & 0xFF) * mg / 255) << 8) | ((c & 0xFF) * mb / 255);
    }
  }
}

}  // namespace

int CPlane::Create(int width, int height, uint32_t fill) {
  Touch();
  if (width > kMaxSide || height > kMaxSide) {
    Release();
    return 1;
  }
  if (width <= 0 || height <= 0) {
    Release();
    return 0;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, fill);
  return 0;
}

int CPlane::Assign(int width, int height, std::vector<uint32_t> pixels) {
  Touch();
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pixels.size() != static_cast<size_t>(width) * height) {
    Release();
    return 1;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  return 0;
}

void CPlane::Release() {
  Touch();
  width_ = height_ = 0;
  pixels_.clear();
  pixels_.shrink_to_fit();
}

uint32_t CPlane::GetPixel(int x, int y) const {
  Look();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void CPlane::SetPixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Touch();
  pixels_[static_cast<size_t>(y) * width_ + x] = argb;
}

int Blt(CPlane& dst, const CPlane& src, BltOp op, int x, int y, int ratio,
        const Rect* src_rect, const Size* dstSize) {
  if (dst.IsEmpty() || src.IsEmpty()) return 1;
  Rect sr = src_rect ? *src_rect : Rect{0, 0, src.Width(), src.Height()};
  // Positions and sizes this far out can only miss the target; refusing them keeps the
  // arithmetic below from overflowing.
  constexpr int kFar = 1 << 24;
  auto far = [](int v) { return v <= -kFar || v >= kFar; };
  if (far(x) || far(y) || far(sr.left) || far(sr.top) || far(sr.right) || far(sr.bottom) ||
      (dstSize && (far(dstSize->width) || far(dstSize->height))))
    return 1;
  const bool requestedEmpty = sr.Width() <= 0 || sr.Height() <= 0 ||
                              (dstSize && (dstSize->width <= 0 || dstSize->height <= 0));
  if (requestedEmpty) return 0;

  if (!dstSize) {
    // A negative source start is cut off: the size shrinks, the position stays.
    sr.left = std::max(sr.left, 0);
    sr.top = std::max(sr.top, 0);
    sr.right = std::min(sr.right, src.Width());
    sr.bottom = std::min(sr.bottom, src.Height());
    Span s{sr.left, sr.top, x, y, sr.Width(), sr.Height()};
    if (s.dx < 0) { s.sx -= s.dx; s.w += s.dx; s.dx = 0; }
    if (s.dy < 0) { s.sy -= s.dy; s.h += s.dy; s.dy = 0; }
    s.w = std::min(s.w, dst.Width() - s.dx);
    s.h = std::min(s.h, dst.Height() - s.dy);
    if (s.w <= 0 || s.h <= 0) return 1;
    const SUnscaledBlt params{static_cast<int>(op), ratio, s};
    const bool opaque = op == BltOp::kCopy || (op == BltOp::kBlendFast && ratio >= 255);
    DrawOp<SUnscaledBlt, &RunUnscaledBlt>(dst, &src, params, opaque);
    return 0;
  }

  // Scaled: the whole source rectangle maps onto the target rectangle; parts of the
  // source rectangle outside the source plane are not sampled.
  const int dw = dstSize->width, dh = dstSize->height;
  const int64_t stepX = (static_cast<int64_t>(sr.Width()) << 16) / dw;
  const int64_t stepY = (static_cast<int64_t>(sr.Height()) << 16) / dh;
  Rect dr{x, y, x + dw, y + dh};
  // Keep only target pixels whose source sample lies inside the source plane.
  auto firstInside = [](int64_t start, int64_t step, int limitLo, int n) {
    int i = 0;
    while (i < n && ((start + step * i) >> 16) < limitLo) ++i;
    return i;
  };
  auto lastInside = [](int64_t start, int64_t step, int limitHi, int n) {
    int i = n;
    while (i > 0 && ((start + step * (i - 1)) >> 16) >= limitHi) --i;
    return i;
  };
  const int64_t fx0 = static_cast<int64_t>(sr.left) << 16;
  const int64_t fy0 = static_cast<int64_t>(sr.top) << 16;
  int i0 = 0, i1 = dw, j0 = 0, j1 = dh;
  if (sr.left < 0) i0 = firstInside(fx0, stepX, 0, dw);
  if (sr.right > src.Width()) i1 = lastInside(fx0, stepX, src.Width(), dw);
  if (sr.top < 0) j0 = firstInside(fy0, stepY, 0, dh);
  if (sr.bottom > src.Height()) j1 = lastInside(fy0, stepY, src.Height(), dh);
  dr = Rect{x + i0, y + j0, x + i1, y + j1};
  if (!ClipRect(dr, dst.Width(), dst.Height())) return 1;
  const int64_t sx = fx0 + stepX * (dr.left - x);
  const int64_t sy = fy0 + stepY * (dr.top - y);
  const SScaledBlt params{static_cast<int64_t>(op), ratio, dr.left, dr.top, dr.Width(), dr.Height(),
                          sx, sy, stepX, stepY};
  const bool opaque = op == BltOp::kCopy || (op == BltOp::kBlendFast && ratio >= 255);
  DrawOp<SScaledBlt, &RunScaledBlt>(dst, &src, params, opaque);
  return 0;
}

void Fill(CPlane& dst, uint32_t argb, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  const SFill params{argb, a};
  DrawOp<SFill, &RunFill>(dst, nullptr, params, true);
}

void Darken(CPlane& dst, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  DrawOp<SArea, &RunDarken>(dst, nullptr, SArea{a});
}

void Tint(CPlane& dst, uint32_t mul, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  const SFill params{mul, a};
  DrawOp<SFill, &RunTint>(dst, nullptr, params);
}

// ---------------------------------------------------------------- changed areas

bool SArea::ClipTo(const Rect& clip) { return Intersect(area, clip); }

namespace {

constexpr size_t kMaxDirtyRects = 32;
// Changed areas a plane remembers; beyond that the oldest half is forgotten.
constexpr size_t kMaxChanges = 1024;

int FloorToGrain(int v) {
  constexpr int g = CDirtyRegion::kGrain;
  return v >= 0 ? v / g * g : -((-v + g - 1) / g) * g;
}

int CeilToGrain(int v) { return -FloorToGrain(-v); }

bool Contains(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

Rect BoundingBox(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Two rectangles side by side whose union is their bounding box.
bool FormOneRect(const Rect& a, const Rect& b) {
  if (a.top == b.top && a.bottom == b.bottom) return a.right == b.left || b.right == a.left;
  if (a.left == b.left && a.right == b.right) return a.bottom == b.top || b.bottom == a.top;
  return false;
}

}  // namespace

void CDirtyRegion::Add(const Rect& in) {
  Rect r{FloorToGrain(in.left), FloorToGrain(in.top), CeilToGrain(in.right), CeilToGrain(in.bottom)};
  if (in.left >= in.right || in.top >= in.bottom || !ClipRect(r, width_, height_)) return;
  for (size_t i = 0; i < rects_.size();) {
    const Rect& e = rects_[i];
    if (Contains(e, r)) return;
    if (Overlap(e, r) || FormOneRect(e, r)) {
      // The merged box may now overlap rectangles already passed: look at all of them again.
      r = BoundingBox(e, r);
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
      continue;
    }
    ++i;
  }
  rects_.push_back(r);
  if (rects_.size() > kMaxDirtyRects) {
    Rect all = rects_.front();
    for (const Rect& e : rects_) all = BoundingBox(all, e);
    rects_.assign(1, all);
  }
}

int64_t CDirtyRegion::Area() const {
  int64_t area = 0;
  for (const Rect& r : rects_) area += static_cast<int64_t>(r.Width()) * r.Height();
  return area;
}

void CPlane::NoteChange(const Rect& area) {
  stamp_ = ++detail::g_lastStamp;
  if (changes_.size() >= kMaxChanges) {
    changesBase_ = changes_[kMaxChanges / 2 - 1].stamp;
    changes_.erase(changes_.begin(), changes_.begin() + kMaxChanges / 2);
  }
  changes_.push_back({stamp_, area});
}

bool CPlane::ChangedSince(uint64_t since, CDirtyRegion& out) const {
  if (since == stamp_) return true;
  size_t start = 0;
  if (since != changesBase_) {
    const auto it = std::lower_bound(changes_.begin(), changes_.end(), since,
                                     [](const SChange& c, uint64_t s) { return c.stamp < s; });
    if (it == changes_.end() || it->stamp != since) return false;
    start = static_cast<size_t>(it - changes_.begin()) + 1;
  }
  for (size_t i = start; i < changes_.size(); ++i) out.Add(changes_[i].area);
  return true;
}

// ---------------------------------------------------------------- deferred frames

namespace detail {

namespace {
// The frame whose drawing is being held back; one at a time.
SDeferredFrame* g_heldFrame = nullptr;
uint64_t g_lastSerial = 0;

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))) * 0xFF51AFD7ED558CCDull; }

uint64_t HashBytes(const uint8_t* p, size_t n) {
  uint64_t h = n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    h = Mix(h, v);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p + i, n - i);
  return Mix(h, tail);
}

constexpr size_t kNone = SIZE_MAX;
}  // namespace

struct SDeferredFrame {
  // One drawing operation of a frame as it is compared and run.
  struct SOp {
    DrawThunk thunk;
    const CPlane* src;
    uint64_t srcStamp;
    uint64_t hash;       // of the kind, the source's stamp, the cover flag and the arguments
    uint64_t shapeHash;  // of the kind, the source plane, the cover flag and the arguments
    size_t offset;       // of the arguments in the list's `params`
    size_t size;
    Rect bounds;
    SSourceMap map;
    bool opaque;  // writes every pixel of its area
  };
  struct SOpList {
    std::vector<SOp> ops;
    std::vector<uint8_t> params;
    void Clear() {
      ops.clear();
      params.clear();
    }
    const uint8_t* Params(const SOp& op) const { return params.data() + op.offset; }
  };

  explicit SDeferredFrame(CPlane& plane) : owner(plane) {}
  ~SDeferredFrame() { StopHolding(); }

  void StopHolding() {
    holding = false;
    if (g_heldFrame == this) {
      g_heldFrame = nullptr;
      g_heldSerial = 0;
    }
  }

  void Record(const CPlane* src, const void* params, size_t size, DrawThunk thunk, bool opaque,
              const Rect& bounds, const SSourceMap& map) {
    const auto* bytes = static_cast<const uint8_t*>(params);
    SOp op{thunk, src, src ? src->stamp_ : 0, 0, 0, cur.params.size(), size, bounds, map, opaque};
    cur.params.insert(cur.params.end(), bytes, bytes + size);
    // Arguments are read back in place: keep each set aligned for any plain type.
    cur.params.resize((cur.params.size() + 15) / 16 * 16);
    const uint64_t kind = Mix(Mix(reinterpret_cast<uintptr_t>(thunk), size), opaque ? 1 : 0);
    const uint64_t args = HashBytes(bytes, size);
    op.hash = Mix(Mix(kind, op.srcStamp), args);
    op.shapeHash = Mix(Mix(kind, reinterpret_cast<uintptr_t>(src)), args);
    cur.ops.push_back(op);
  }

  // Draws what was held back in full; from here on the frame draws as it goes.
  void Flush() {
    if (!holding) return;
    StopHolding();
    for (const SOp& op : cur.ops) owner.RunThunk(op.thunk, op.src, cur.Params(op), op.size, nullptr);
    owner.stamp_ = ++g_lastStamp;
    owner.ForgetChanges();
  }

  static bool SameArgs(const SOp& a, const SOpList& la, const SOp& b, const SOpList& lb) {
    return a.thunk == b.thunk && a.size == b.size && a.opaque == b.opaque &&
           std::memcmp(la.Params(a), lb.Params(b), a.size) == 0;
  }
  // The same drawing of the same picture.
  bool Same(size_t k, const SOp& op) const {
    const SOp& a = last.ops[k];
    return a.hash == op.hash && a.srcStamp == op.srcStamp && SameArgs(a, last, op, cur);
  }
  // The same drawing from the same plane, whose picture may have changed since.
  bool SameShape(size_t k, const SOp& op) const {
    const SOp& a = last.ops[k];
    return op.src != nullptr && a.shapeHash == op.shapeHash && a.src == op.src && SameArgs(a, last, op, cur);
  }

  // The first of the last frame's operations from `from` on with the hash `hash` that `same`
  // accepts, or kNone.
  template <class Same>
  static size_t Find(const std::vector<std::pair<uint64_t, size_t>>& index, uint64_t hash, size_t from,
                     Same&& same) {
    auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(hash, from));
    for (; it != index.end() && it->first == hash; ++it)
      if (same(it->second)) return it->second;
    return kNone;
  }

  // Where this frame's picture can differ from the last one's. The operations both frames
  // share in the same order leave a pixel as they did when every other operation of either
  // frame misses it; so the areas of all others, and the changed parts of the sources of
  // shared ones, hold every pixel that can differ.
  void Diff(CDirtyRegion& region) {
    const std::vector<SOp>& a = last.ops;
    const std::vector<SOp>& b = cur.ops;
    size_t first = 0;
    while (first < a.size() && first < b.size() && Same(first, b[first])) ++first;
    if (first == a.size() && first == b.size()) return;
    byHash.clear();
    byShape.clear();
    for (size_t k = first; k < a.size(); ++k) {
      byHash.emplace_back(a[k].hash, k);
      byShape.emplace_back(a[k].shapeHash, k);
    }
    std::sort(byHash.begin(), byHash.end());
    std::sort(byShape.begin(), byShape.end());
    size_t next = first;  // the last frame's first operation not yet passed
    for (size_t j = first; j < b.size(); ++j) {
      const SOp& op = b[j];
      const size_t exact = Find(byHash, op.hash, next, [&](size_t k) { return Same(k, op); });
      const size_t shape =
          exact == next ? kNone : Find(byShape, op.shapeHash, next, [&](size_t k) { return SameShape(k, op); });
      const size_t k = std::min(exact, shape);
      if (k == kNone) {
        region.Add(op.bounds);
        continue;
      }
      for (size_t m = next; m < k; ++m) region.Add(a[m].bounds);
      if (k != exact) AddSourceChange(a[k], op, region);
      next = k + 1;
    }
    for (size_t m = next; m < a.size(); ++m) region.Add(a[m].bounds);
  }

  // The target area of the part of `op`'s source that changed since `before` drew from it.
  static void AddSourceChange(const SOp& before, const SOp& op, CDirtyRegion& region) {
    const SSourceMap& m = op.map;
    if (m.scale > 0) {
      CDirtyRegion changed(op.src->Width(), op.src->Height());
      if (op.src->ChangedSince(before.srcStamp, changed)) {
        for (const Rect& r : changed.Rects()) {
          Rect t{r.left * m.scale + m.offsetX, r.top * m.scale + m.offsetY, r.right * m.scale + m.offsetX,
                 r.bottom * m.scale + m.offsetY};
          if (Intersect(t, op.bounds)) region.Add(t);
        }
        return;
      }
    }
    region.Add(op.bounds);
  }

  // Draws every operation of the frame again inside the changed areas, which do not overlap.
  void Replay(const CDirtyRegion& region) {
    for (const Rect& r : region.Rects())
      for (const SOp& op : cur.ops)
        if (Overlap(op.bounds, r)) owner.RunThunk(op.thunk, op.src, cur.Params(op), op.size, &r);
    for (const Rect& r : region.Rects()) owner.NoteChange(r);
  }

  CPlane& owner;
  bool inFrame = false;
  bool holding = false;
  // This frame: a direct access that no record describes; the areas of its opaque operations.
  bool unrecorded = false;
  std::vector<Rect> opaqueAreas;
  // The last frame's operations describe the picture the plane holds.
  bool lastComparable = false;
  int64_t drawnArea = 0;
  SOpList cur;
  SOpList last;
  // The last frame's operations by hash (kept to reuse their memory).
  std::vector<std::pair<uint64_t, size_t>> byHash;
  std::vector<std::pair<uint64_t, size_t>> byShape;
};

void SDeferredFrameDeleter::operator()(SDeferredFrame* frame) const { delete frame; }

}  // namespace detail

void CPlane::TakeShape(const CPlane& other) {
  width_ = other.width_;
  height_ = other.height_;
  colorKey_ = other.colorKey_;
  hasAlpha_ = other.hasAlpha_;
}

CPlane::CPlane(const CPlane& other)
    : pixels_((other.Look(), other.pixels_)), stamp_(other.stamp_), changesBase_(other.stamp_) {
  TakeShape(other);
}

CPlane::CPlane(CPlane&& other) noexcept {
  other.Touch();
  TakeShape(other);
  pixels_ = std::move(other.pixels_);
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
}

CPlane& CPlane::operator=(const CPlane& other) {
  if (this == &other) return *this;
  Touch();
  other.Look();
  TakeShape(other);
  pixels_ = other.pixels_;
  stamp_ = other.stamp_;
  ForgetChanges();
  return *this;
}

CPlane& CPlane::operator=(CPlane&& other) noexcept {
  if (this == &other) return *this;
  Touch();
  other.Touch();
  TakeShape(other);
  pixels_ = std::move(other.pixels_);
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  return *this;
}

CPlane::~CPlane() {
  // A source of held-back drawing is drawn from before it goes.
  if (heldBy_ == detail::g_heldSerial && detail::g_heldFrame) detail::g_heldFrame->Flush();
}

void CPlane::Changing() {
  if (heldBy_ == detail::g_heldSerial && detail::g_heldFrame) detail::g_heldFrame->Flush();
  if (!frame_) return;
  detail::SDeferredFrame& f = *frame_;
  if (f.inFrame) {
    // Written directly: what is held back is drawn first, and the frame is not compared.
    f.Flush();
    f.unrecorded = true;
  } else {
    // Changed between frames: the picture is no longer the last frame's.
    f.lastComparable = false;
  }
}

void CPlane::Looking() const {
  if (frame_->inFrame) frame_->Flush();
}

void CPlane::BeginDeferredFrame() {
  if (!frame_) frame_.reset(new detail::SDeferredFrame(*this));
  detail::SDeferredFrame& f = *frame_;
  if (detail::g_heldFrame && detail::g_heldFrame != &f) detail::g_heldFrame->Flush();
  f.inFrame = true;
  f.unrecorded = false;
  f.opaqueAreas.clear();
  f.cur.Clear();
  f.StopHolding();
  f.drawnArea = static_cast<int64_t>(width_) * height_;
  if (f.lastComparable) {
    f.holding = true;
    detail::g_heldFrame = &f;
    detail::g_heldSerial = ++detail::g_lastSerial;
  }
}

namespace {

// Whether the rectangles together cover the plane: on the grid their edges cut the plane
// into, every cell lies in one of them. Beyond the largest 64 the rest are not looked at
// (the answer may then be no where it is yes, which only costs a full redraw).
bool CoversPlane(std::vector<Rect> areas, int width, int height) {
  if (width <= 0 || height <= 0 || areas.empty()) return false;
  for (const Rect& r : areas)
    if (r.left <= 0 && r.top <= 0 && r.right >= width && r.bottom >= height) return true;
  constexpr size_t kMaxAreas = 64;
  if (areas.size() > kMaxAreas) {
    std::partial_sort(areas.begin(), areas.begin() + kMaxAreas, areas.end(), [](const Rect& a, const Rect& b) {
      return int64_t{a.Width()} * a.Height() > int64_t{b.Width()} * b.Height();
    });
    areas.resize(kMaxAreas);
  }
  std::vector<int> xs{0, width}, ys{0, height};
  for (const Rect& r : areas) {
    xs.insert(xs.end(), {std::clamp(r.left, 0, width), std::clamp(r.right, 0, width)});
    ys.insert(ys.end(), {std::clamp(r.top, 0, height), std::clamp(r.bottom, 0, height)});
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  const size_t columns = xs.size() - 1, rows = ys.size() - 1;
  std::vector<uint8_t> cell(columns * rows, 0);
  for (const Rect& r : areas) {
    const size_t c0 = static_cast<size_t>(std::lower_bound(xs.begin(), xs.end(), r.left) - xs.begin());
    const size_t c1 = static_cast<size_t>(std::lower_bound(xs.begin(), xs.end(), r.right) - xs.begin());
    const size_t r0 = static_cast<size_t>(std::lower_bound(ys.begin(), ys.end(), r.top) - ys.begin());
    const size_t r1 = static_cast<size_t>(std::lower_bound(ys.begin(), ys.end(), r.bottom) - ys.begin());
    for (size_t y = r0; y < r1 && y < rows; ++y)
      for (size_t x = c0; x < c1 && x < columns; ++x) cell[y * columns + x] = 1;
  }
  return std::all_of(cell.begin(), cell.end(), [](uint8_t c) { return c != 0; });
}

}  // namespace

bool CPlane::EndDeferredFrame() {
  if (!frame_ || !frame_->inFrame) return true;
  detail::SDeferredFrame& f = *frame_;
  bool still = false;
  // Unless opaque operations covered the whole plane, the last frame's leftovers show through.
  const bool covered = CoversPlane(f.opaqueAreas, width_, height_);
  if (f.holding && !covered) f.Flush();
  if (f.holding) {
    CDirtyRegion changed(width_, height_);
    f.Diff(changed);
    f.StopHolding();
    still = changed.Empty();
    f.drawnArea = changed.Area();
    if (!still) f.Replay(changed);
  }
  f.inFrame = false;
  f.lastComparable = !f.unrecorded && covered;
  std::swap(f.last, f.cur);
  return !still;
}

int64_t CPlane::LastFrameDrawnArea() const { return frame_ ? frame_->drawnArea : 0; }

void CPixelBatch::DrawTo(CPlane& dst) {
  // The area the pixels inside the plane cover.
  Rect bounds{dst.Width(), dst.Height(), 0, 0};
  for (const SPixel& px : pixels_) {
    if (px.x < 0 || px.y < 0 || px.x >= dst.Width() || px.y >= dst.Height()) continue;
    bounds = Rect{std::min(bounds.left, px.x), std::min(bounds.top, px.y), std::max(bounds.right, px.x + 1),
                  std::max(bounds.bottom, px.y + 1)};
  }
  if (bounds.left < bounds.right) {
    dst.RunDrawing(
        nullptr, pixels_.data(), pixels_.size() * sizeof(SPixel),
        [](CPlane& d, const CPlane*, const void* data, size_t size, const Rect* clip) {
          const Rect area = clip ? *clip : Rect{0, 0, d.Width(), d.Height()};
          const auto* p = static_cast<const SPixel*>(data);
          for (size_t i = 0, n = size / sizeof(SPixel); i < n; ++i) {
            const SPixel& px = p[i];
            if (px.x < area.left || px.y < area.top || px.x >= area.right || px.y >= area.bottom) continue;
            if (px.x >= d.Width() || px.y >= d.Height()) continue;
            uint32_t& t = d.Row(px.y)[px.x];
            t = px.mode == static_cast<uint32_t>(Mode::kSet) ? px.argb
                                                              : 0xFF000000u | (((t >> 1) & 0x7F7F7Fu) + px.argb);
          }
        },
        false, bounds);
  }
  pixels_.clear();
}

void CPlane::RunDrawing(const CPlane* src, const void* params, size_t size, detail::DrawThunk thunk,
                        bool opaque, const Rect& bounds, const SSourceMap& map) {
  if (!frame_ || !frame_->inFrame) {
    Changed(bounds);
    RunThunk(thunk, src, params, size, nullptr);
    return;
  }
  detail::SDeferredFrame& f = *frame_;
  if (src == this) {
    // Drawing from itself reads the picture drawn so far.
    f.Flush();
    f.unrecorded = true;
  }
  f.Record(src, params, size, thunk, opaque, bounds, map);
  if (opaque) f.opaqueAreas.push_back(bounds);
  if (f.holding) {
    if (src) src->heldBy_ = detail::g_heldSerial;
    return;
  }
  // Drawn as it goes: the frame's areas are not told apart.
  stamp_ = ++detail::g_lastStamp;
  ForgetChanges();
  RunThunk(thunk, src, params, size, nullptr);
}

}  // namespace platform
