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

// The drawing operations as they are held back and run (see DrawOp): each reads only its
// planes and its arguments.
struct SUnscaledBlt {
  int op;
  int ratio;
  Span span;
};

void RunUnscaledBlt(CPlane& dst, const CPlane* src, const SUnscaledBlt& p) {
  Dispatch(static_cast<BltOp>(p.op), *src, p.ratio, [&](const auto& f) { RunUnscaled(dst, *src, p.span, f); });
}

struct SScaledBlt {
  int64_t op, ratio, dx, dy, w, h, sx, sy, stepX, stepY;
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
};

void RunFill(CPlane& dst, const CPlane*, const SFill& p) {
  const Rect& a = p.area;
  for (int y = a.top; y < a.bottom; ++y) std::fill(dst.Row(y) + a.left, dst.Row(y) + a.right, p.argb);
}

void RunDarken(CPlane& dst, const CPlane*, const Rect& a) {
  for (int y = a.top; y < a.bottom; ++y) {
    uint32_t* p = dst.Row(y);
    for (int x = a.left; x < a.right; ++x) p[x] = (p[x] >> 1) & 0x7F7F7Fu;
  }
}

void RunTint(CPlane& dst, const CPlane*, const SFill& p) {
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
    DrawOp<SUnscaledBlt, &RunUnscaledBlt>(
        dst, &src, params, opaque && s.dx == 0 && s.dy == 0 && s.w == dst.Width() && s.h == dst.Height());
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
  DrawOp<SScaledBlt, &RunScaledBlt>(dst, &src, params,
                                    opaque && dr.left == 0 && dr.top == 0 && dr.right == dst.Width() &&
                                        dr.bottom == dst.Height());
  return 0;
}

void Fill(CPlane& dst, uint32_t argb, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  const SFill params{argb, a};
  DrawOp<SFill, &RunFill>(dst, nullptr, params,
                          a.left == 0 && a.top == 0 && a.right == dst.Width() && a.bottom == dst.Height());
}

void Darken(CPlane& dst, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  DrawOp<Rect, &RunDarken>(dst, nullptr, a);
}

void Tint(CPlane& dst, uint32_t mul, const Rect* r) {
  Rect a = r ? *r : Rect{0, 0, dst.Width(), dst.Height()};
  if (!ClipRect(a, dst.Width(), dst.Height())) return;
  const SFill params{mul, a};
  DrawOp<SFill, &RunTint>(dst, nullptr, params);
}

// ---------------------------------------------------------------- deferred frames

namespace detail {

namespace {
// The frame whose drawing is being held back; one at a time.
SDeferredFrame* g_heldFrame = nullptr;
uint64_t g_lastSerial = 0;
}  // namespace

struct SDeferredFrame {
  struct SHeld {
    DrawThunk thunk;
    const CPlane* src;
    size_t offset;  // of the arguments in `heldParams`
    size_t size;
  };

  explicit SDeferredFrame(CPlane& plane) : owner(plane) {}
  ~SDeferredFrame() {
    if (g_heldFrame == this) StopHolding();
  }

  void StopHolding() {
    holding = false;
    held.clear();
    heldParams.clear();
    if (g_heldFrame == this) {
      g_heldFrame = nullptr;
      g_heldSerial = 0;
    }
  }

  // Draws what was held back; from here on the frame draws as it goes.
  void Flush() {
    if (!holding) return;
    std::vector<SHeld> ops = std::move(held);
    std::vector<uint8_t> params = std::move(heldParams);
    StopHolding();
    executing = true;
    for (const SHeld& op : ops) op.thunk(owner, op.src, params.data() + op.offset, op.size);
    executing = false;
  }

  CPlane& owner;
  bool inFrame = false;
  bool holding = false;
  bool executing = false;
  // This frame: a direct access that no record describes; an operation covered the plane.
  bool unrecorded = false;
  bool covered = false;
  // The last frame's operations describe the picture the plane holds.
  bool lastComparable = false;
  // The operations as compared: per operation its thunk, source stamp, argument size and
  // cover flag, then the arguments.
  std::vector<uint8_t> records;
  std::vector<uint8_t> lastRecords;
  size_t cursor = 0;  // how far this frame's records matched the last frame's
  std::vector<SHeld> held;
  std::vector<uint8_t> heldParams;
};

void SDeferredFrameDeleter::operator()(SDeferredFrame* frame) const { delete frame; }

}  // namespace detail

namespace {

template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

}  // namespace

CPlane::CPlane(const CPlane& other)
    : width_(other.width_),
      height_(other.height_),
      colorKey_(other.colorKey_),
      hasAlpha_(other.hasAlpha_),
      pixels_((other.Look(), other.pixels_)),
      stamp_(other.stamp_) {}

CPlane::CPlane(CPlane&& other) noexcept {
  other.Touch();
  width_ = other.width_;
  height_ = other.height_;
  colorKey_ = other.colorKey_;
  hasAlpha_ = other.hasAlpha_;
  pixels_ = std::move(other.pixels_);
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
}

CPlane& CPlane::operator=(const CPlane& other) {
  if (this == &other) return *this;
  Touch();
  other.Look();
  width_ = other.width_;
  height_ = other.height_;
  colorKey_ = other.colorKey_;
  hasAlpha_ = other.hasAlpha_;
  pixels_ = other.pixels_;
  stamp_ = other.stamp_;
  return *this;
}

CPlane& CPlane::operator=(CPlane&& other) noexcept {
  if (this == &other) return *this;
  Touch();
  other.Touch();
  width_ = other.width_;
  height_ = other.height_;
  colorKey_ = other.colorKey_;
  hasAlpha_ = other.hasAlpha_;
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
  if (f.executing) return;
  if (f.inFrame) {
    // Written directly: what is held back is drawn first, and the frame is not still.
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
  f.covered = false;
  f.records.clear();
  f.cursor = 0;
  f.StopHolding();
  if (f.lastComparable) {
    f.holding = true;
    detail::g_heldFrame = &f;
    detail::g_heldSerial = ++detail::g_lastSerial;
  }
}

bool CPlane::EndDeferredFrame() {
  if (!frame_ || !frame_->inFrame) return true;
  detail::SDeferredFrame& f = *frame_;
  const bool still = f.holding && !f.unrecorded && f.covered && f.cursor == f.lastRecords.size();
  if (still) f.StopHolding();
  else f.Flush();
  f.inFrame = false;
  f.lastComparable = !f.unrecorded && f.covered;
  f.lastRecords.swap(f.records);
  return !still;
}

void CPixelBatch::DrawTo(CPlane& dst) {
  if (pixels_.empty()) return;
  dst.RunDrawing(
      nullptr, pixels_.data(), pixels_.size() * sizeof(SPixel),
      [](CPlane& d, const CPlane*, const void* data, size_t size) {
        const auto* p = static_cast<const SPixel*>(data);
        for (size_t i = 0, n = size / sizeof(SPixel); i < n; ++i) {
          const SPixel& px = p[i];
          if (px.x < 0 || px.y < 0 || px.x >= d.Width() || px.y >= d.Height()) continue;
          uint32_t& t = d.Row(px.y)[px.x];
          t = px.mode == static_cast<uint32_t>(Mode::kSet) ? px.argb : 0xFF000000u | (((t >> 1) & 0x7F7F7Fu) + px.argb);
        }
      },
      false);
  pixels_.clear();
}

void CPlane::RunDrawing(const CPlane* src, const void* params, size_t size, detail::DrawThunk thunk,
                        bool coversAll) {
  if (!frame_ || !frame_->inFrame) {
    Touch();
    thunk(*this, src, params, size);
    return;
  }
  detail::SDeferredFrame& f = *frame_;
  if (src == this) {
    // Drawing from itself reads the picture drawn so far.
    f.Flush();
    f.unrecorded = true;
  }
  const size_t start = f.records.size();
  Append(f.records, thunk);
  Append(f.records, src ? src->stamp_ : uint64_t{0});
  Append(f.records, size);
  Append(f.records, static_cast<uint8_t>(coversAll));
  const auto* bytes = static_cast<const uint8_t*>(params);
  f.records.insert(f.records.end(), bytes, bytes + size);
  if (coversAll) f.covered = true;
  if (f.holding) {
    const size_t length = f.records.size() - start;
    if (f.cursor + length <= f.lastRecords.size() &&
        std::memcmp(f.lastRecords.data() + f.cursor, f.records.data() + start, length) == 0) {
      f.cursor += length;
      f.held.push_back({thunk, src, f.heldParams.size(), size});
      f.heldParams.insert(f.heldParams.end(), bytes, bytes + size);
      // Arguments are read back in place: keep each set aligned for any plain type.
      f.heldParams.resize((f.heldParams.size() + 15) / 16 * 16);
      if (src) src->heldBy_ = detail::g_heldSerial;
      return;
    }
    f.Flush();
  }
  stamp_ = ++detail::g_lastStamp;
  f.executing = true;
  thunk(*this, src, params, size);
  f.executing = false;
}

}  // namespace platform
