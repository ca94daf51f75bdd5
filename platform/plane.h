// Software drawing surfaces: 32-bit ARGB pixels in memory with the blit operations the
// game's drawing code asks for. Everything the game draws ends up in one of these; only the
// finished back surface is handed to the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform {

// Left, top, right, bottom; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// A destination size for the scaled forms of the blits (nearest-neighbour).
struct Size {
  int width = 0;
  int height = 0;
};

// Colour key of every image the game loads (magenta). Keyed operations compare the low
// 24 bits only, so a key pixel matches whatever its top byte holds.
inline constexpr uint32_t kDefaultColorKey = 0xFF00FF;

class CPlane;

namespace detail {
// The operation that draws one held-back drawing: runs it onto `dst` with its arguments.
using DrawThunk = void (*)(CPlane& dst, const CPlane* src, const void* params, size_t size);
// Content stamps: every change of any plane's picture gives it the next one, so two
// looks at planes with one stamp saw the same pixels.
inline uint64_t g_lastStamp = 0;
// The serial of the frame being held back (see CPlane::BeginDeferredFrame); 0 when none.
inline uint64_t g_heldSerial = 0;
struct SDeferredFrame;
struct SDeferredFrameDeleter {
  void operator()(SDeferredFrame* frame) const;
};
}  // namespace detail

class CPlane {
 public:
  CPlane() = default;
  CPlane(int width, int height, uint32_t fill = 0) { Create(width, height, fill); }
  CPlane(const CPlane& other);
  CPlane(CPlane&& other) noexcept;
  CPlane& operator=(const CPlane& other);
  CPlane& operator=(CPlane&& other) noexcept;
  ~CPlane();

  // Gives the plane a new size, every pixel set to `fill`. A non-positive size empties
  // it. Returns 0, or 1 when the size is absurd (more than 16384 on a side).
  int Create(int width, int height, uint32_t fill = 0);
  // Takes over ready pixels (top row first, width * height of them). Returns 0, or 1 when
  // the sizes do not agree (the plane is then left empty).
  int Assign(int width, int height, std::vector<uint32_t> pixels);
  // Drops the picture; an empty plane draws nothing.
  void Release();

  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row pitch in pixels (rows are packed: pitch == width).
  int Pitch() const { return width_; }
  // Taking a writable pointer counts as changing the picture.
  uint32_t* Pixels() {
    Touch();
    return pixels_.data();
  }
  const uint32_t* Pixels() const {
    Look();
    return pixels_.data();
  }
  uint32_t* Row(int y) {
    Touch();
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  const uint32_t* Row(int y) const {
    Look();
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  // Bounds-checked single pixel access: reads outside give 0, writes outside are dropped.
  uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);

  uint32_t GetColorKey() const { return colorKey_; }
  void SetColorKey(uint32_t key) {
    Touch();
    colorKey_ = key;
  }
  // True when the top byte of each pixel is an alpha value (0 transparent, 255 opaque);
  // false for plain pictures, whose top byte means nothing.
  bool HasAlpha() const { return hasAlpha_; }
  void SetHasAlpha(bool on) {
    Touch();
    hasAlpha_ = on;
  }

  // Identifies the picture (pixels, size, colour key, alpha flag): it changes with every
  // change, and a copy of a plane has the stamp of its original.
  uint64_t Stamp() const { return stamp_; }

  // Frames drawn whole every time (the back surface) are often the same picture as the one
  // before: a menu waiting for a key. Between BeginDeferredFrame and EndDeferredFrame the
  // drawing operations onto this plane are held back as long as each repeats the previous
  // frame's operation at its place (the same kind, the same arguments, sources with the same
  // stamps); the first that differs draws the ones held back and everything after it, and
  // so does anything that reads this plane, changes a source held for it, or writes this
  // plane's pixels directly. A frame is still when every operation repeated, no direct
  // access came between, and one operation (or an earlier one) covered the whole plane, so
  // that nothing left over from the frame before shows through; a still frame leaves the
  // picture as it was, which is the picture it would have drawn.
  void BeginDeferredFrame();
  // Ends the frame: draws what is still held back unless the frame was still. Returns true
  // when the picture may have changed (it must be shown again), false for a still frame.
  bool EndDeferredFrame();

  // Drawing operations onto a plane go through here (see DrawOp below).
  void RunDrawing(const CPlane* src, const void* params, size_t size, detail::DrawThunk thunk,
                  bool coversAll);

 private:
  friend struct detail::SDeferredFrame;
  // Before the picture changes: a held-back frame that reads this plane is drawn first.
  void Touch() {
    if (heldBy_ == detail::g_heldSerial || frame_) Changing();
    stamp_ = ++detail::g_lastStamp;
  }
  // Before the pixels are read directly: this plane's held-back drawing is done first.
  void Look() const {
    if (frame_) Looking();
  }
  void Changing();
  void Looking() const;

  int width_ = 0;
  int height_ = 0;
  uint32_t colorKey_ = kDefaultColorKey;
  bool hasAlpha_ = false;
  std::vector<uint32_t> pixels_;
  uint64_t stamp_ = ++detail::g_lastStamp;
  // The serial of the held-back frame that reads this plane as a source.
  mutable uint64_t heldBy_ = UINT64_MAX;
  // Set on a plane whose frames are deferred.
  std::unique_ptr<detail::SDeferredFrame, detail::SDeferredFrameDeleter> frame_;
};

// One drawing operation: `Run(dst, src, params)` draws, reading nothing but the two planes
// and `params` (plain values, no pointers, no padding: they are compared byte for byte).
// `coversAll`: the operation writes every pixel of `dst` regardless of what was there.
template <class Params, void (*Run)(CPlane&, const CPlane*, const Params&)>
void DrawOp(CPlane& dst, const CPlane* src, const Params& params, bool coversAll = false) {
  static_assert(std::is_trivially_copyable_v<Params> && std::has_unique_object_representations_v<Params>,
                "drawing arguments are compared byte for byte");
  dst.RunDrawing(src, &params, sizeof(Params),
                 [](CPlane& d, const CPlane* s, const void* p, size_t) { Run(d, s, *static_cast<const Params*>(p)); },
                 coversAll);
}

// Single pixels that drawing code of its own writes (the automap's cells and marks),
// gathered in order and drawn as one operation, so that a still frame holds them back too.
class CPixelBatch {
 public:
  enum class Mode : uint32_t {
    kSet = 0,       // the pixel becomes `argb`
    kHalveAdd = 1,  // the pixel becomes 0xFF000000 | (its colour halved + `argb`)
  };
  // Pixels outside the plane are dropped when drawn.
  void Add(int x, int y, uint32_t argb, Mode mode) {
    pixels_.push_back({x, y, argb, static_cast<uint32_t>(mode)});
  }
  // Draws the pixels in the order they were added and empties the batch.
  void DrawTo(CPlane& dst);

 private:
  struct SPixel {
    int32_t x, y;
    uint32_t argb, mode;
  };
  std::vector<SPixel> pixels_;
};

// Blit operations. The numbers of the copy, keyed copy, keyed-with-alpha copy and the two
// fixed-ratio blends are the operation numbers the drawing code passes through.
enum class BltOp : int {
  kCopy = 0,           // opaque copy
  kColorKey = 1,       // copy skipping colour-key pixels
  kColorKeyAlpha = 2,  // keyed copy that also honours the source's per-pixel alpha
  kAdd = 3,            // keyed, channels added with saturation
  kSubtract = 4,       // keyed, source channels subtracted from the target, floored at 0
  kAlpha = 5,          // per-pixel alpha of the source (keyed as well)
  kBlendFast = 14,     // opaque blend at a fixed ratio
  kBlendKey = 15,      // keyed blend at a fixed ratio
};

// One blit. `ratio` (0-255) is the weight of the source for the blends and scales the
// source for add and subtract; 255 means the source alone. `src` (optional) is the source
// rectangle, `dstSize` (optional) scales the source rectangle to that size with
// nearest-neighbour sampling. Everything is clipped to both planes.
// Returns 0 when drawn (a zero-sized area counts), 1 when clipping left nothing or a plane
// is empty.
int Blt(CPlane& dst, const CPlane& src, BltOp op, int x, int y, int ratio = 255,
        const Rect* src_rect = nullptr, const Size* dstSize = nullptr);

// Convenience forms of Blt.
inline int BltFast(CPlane& dst, const CPlane& src, int x, int y, const Rect* r = nullptr) {
  return Blt(dst, src, BltOp::kCopy, x, y, 255, r);
}
inline int BltKeyed(CPlane& dst, const CPlane& src, int x, int y, const Rect* r = nullptr) {
  return Blt(dst, src, BltOp::kColorKey, x, y, 255, r);
}
inline int BlendBlt(CPlane& dst, const CPlane& src, int x, int y, int ratio,
                    const Rect* r = nullptr) {
  return Blt(dst, src, BltOp::kBlendKey, x, y, ratio, r);
}
inline int BlendBltFast(CPlane& dst, const CPlane& src, int x, int y, int ratio,
                        const Rect* r = nullptr) {
  return Blt(dst, src, BltOp::kBlendFast, x, y, ratio, r);
}
// Scales the whole source (or `r`) to w x h at (x, y).
inline int BltScaled(CPlane& dst, const CPlane& src, BltOp op, int x, int y, int w, int h,
                     const Rect* r = nullptr, int ratio = 255) {
  Size s{w, h};
  return Blt(dst, src, op, x, y, ratio, r, &s);
}

// Fills a rectangle (the whole plane when none) with one colour. Clipped.
void Fill(CPlane& dst, uint32_t argb, const Rect* r = nullptr);
// Halves the brightness of a rectangle in place: each pixel := (p >> 1) & 0x7F7F7F.
void Darken(CPlane& dst, const Rect* r = nullptr);
// Multiplies each colour channel of a rectangle by the matching channel of `mul`
// (0x000000 black ... 0xFFFFFF unchanged): red-tinted or dimmed windows.
void Tint(CPlane& dst, uint32_t mul, const Rect* r = nullptr);

}  // namespace platform
