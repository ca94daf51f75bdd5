#include "platform/plane.h"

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

VELMIRA_ROW_CLONES
void AddRow(uint32_t* dp, const uint32_t* sp, int w, uint32_t key, uint32_t ratio) {
  for (int i = 0; i < w; ++i) {
    const uint32_t p = sp[i], d = dp[i];
    dp[i] = IsKey(p, key) ? d : AddSat(p, d, ratio);
  }
}

VELMIRA_ROW_CLONES
void SubRow(uint32_t* dp, const uint32_t* sp, int w, uint32_t key, uint32_t ratio) {
  for (int i = 0; i < w; ++i) {
    const uint32_t p = sp[i], d = dp[i];
    dp[i] = IsKey(p, key) ? d : SubSat(p, d, ratio);
  }
}

// Keyed blending by the source's own alpha (scaled by ratio / 255) over one row, without
// branches: a key pixel or one whose weight comes to 0 writes the target pixel back, a
// fully opaque one keeps the target's top byte.
VELMIRA_ROW_CLONES
void KeyAlphaRow(uint32_t* dp, const uint32_t* sp, int w, uint32_t key, uint32_t ratio) {
  for (int i = 0; i < w; ++i) {
    const uint32_t p = sp[i], d = dp[i];
    const uint32_t a = (p >> 24) * ratio / 255;
    const uint32_t v = a >= 255 ? (d & 0xFF000000u) | (p & kRgbMask) : Mix(p, d, a);
    dp[i] = IsKey(p, key) || a == 0 ? d : v;
  }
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
      for (int i = 0; i < s.w; ++i) {
        const uint32_t p = sp[i], d = dp[i];
        if constexpr (HasSkip<Op>)
          dp[i] = op.Skip(p) ? d : op(p, d);
        else
          dp[i] = op(p, d);
      }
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

}  // namespace

int CPlane::Create(int width, int height, uint32_t fill) {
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
  width_ = height_ = 0;
  pixels_.clear();
  pixels_.shrink_to_fit();
}

uint32_t CPlane::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void CPlane::SetPixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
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
    Dispatch(op, src, ratio, [&](const auto& f) { RunUnscaled(dst, src, s, f); });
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
  Dispatch(op, src, ratio, [&](const auto& f) {
    RunScaled(dst, src, dr.left, dr.top, dr.Width(), dr.Height(), sx, sy, stepX, stepY, f);
  });
  return 0;
}

void Fill(CPlane& dst, uint32_t argb, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  for (int y = a.top; y < a.bottom; ++y) std::fill(dst.Row(y) + a.left, dst.Row(y) + a.right, argb);
}

void Darken(CPlane& dst, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  for (int y = a.top; y < a.bottom; ++y) {
    uint32_t* p = dst.Row(y);
    for (int x = a.left; x < a.right; ++x) p[x] = (p[x] >> 1) & 0x7F7F7Fu;
  }
}

void Tint(CPlane& dst, uint32_t mul, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  const uint32_t mr = (mul >> 16) & 0xFF, mg = (mul >> 8) & 0xFF, mb = mul & 0xFF;
  for (int y = a.top; y < a.bottom; ++y) {
    uint32_t* p = dst.Row(y);
    for (int x = a.left; x < a.right; ++x) {
      const uint32_t c = p[x];
      p[x] = (c & 0xFF000000u) | ((((c >> 16) & 0xFF) * mr / 255) << 16) |
             ((((c >> 8) & 0xFF) * mg / 255) << 8) | ((c & 0xFF) * mb / 255);
    }
  }
}

}  // namespace platform
