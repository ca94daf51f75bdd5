// Software drawing surfaces: 32-bit ARGB pixels in memory with the blit operations the
// game's drawing code asks for. Everything the game draws ends up in one of these; only the
// finished back surface is handed to the window.
#pragma once

#include <concepts>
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

// Rectangles of a plane whose pixels may have changed: pairwise without overlap, each
// widened to the grain below and kept inside the plane. Overlapping rectangles merge into
// their bounding box, so a pixel never lies in two of them.
class CDirtyRegion {
 public:
  // Pixels of a grain x grain block change together: doubled drawings write 2 x 2 blocks at
  // even places, and a rectangle cut on the grain never splits one of them.
  static constexpr int kGrain = 8;
  CDirtyRegion(int width, int height) : width_(width), height_(height) {}
  void Add(const Rect& r);
  // The whole plane.
  void AddAll() { Add(Rect{0, 0, width_, height_}); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }
  // Pixels covered, for figures.
  int64_t Area() const;

 private:
  int width_, height_;
  std::vector<Rect> rects_;
};

// How a drawing's target pixels follow its source pixels, where they do:
// target = source * scale + offset. Scale 0: no such rule (scaled or mixed drawings).
struct SSourceMap {
  int scale = 0;
  int offsetX = 0;
  int offsetY = 0;
};

// The arguments of a drawing that touches one rectangle of its target (Darken).
struct SArea {
  Rect area;
  Rect Bounds() const { return area; }
  bool ClipTo(const Rect& clip);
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
// The operation that draws one held-back drawing: runs it onto `dst` with its arguments,
// writing only inside `clip` when one is given (the rest of the target stays as it is).
using DrawThunk = void (*)(CPlane& dst, const CPlane* src, const void* params, size_t size, const Rect* clip);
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
  // Adds to `out` the areas changed since the picture had the stamp `since` (nothing when it
  // still has it). Returns false when that is not known: the stamp is not one this plane
  // had lately, or the pixels were written directly, resized or recoloured since; the
  // drawing operations record their areas.
  bool ChangedSince(uint64_t since, CDirtyRegion& out) const;

  // Frames drawn whole every time (the back surface) mostly repeat the picture before, or
  // change a small part of it: a menu waiting for a key, a floor where one sprite moves.
  // Between BeginDeferredFrame and EndDeferredFrame the drawing operations onto this plane
  // are held back and compared with the last frame's (the same kind, the same arguments,
  // sources with the same stamps). At the end only the areas where the two frames differ
  // are drawn: the areas of operations that either frame has and the other has not, and
  // the changed parts of a source drawn by both. Every operation of the frame is run again
  // inside those areas, so each pixel ends as drawing the whole frame would leave it. The
  // frame is drawn in full as it goes when the last one cannot be compared, and from the
  // point where something reads this plane, changes a source held for it, or writes this
  // plane's pixels directly. A frame is compared only when its opaque operations together
  // covered the whole plane, so that nothing left over from the frame before shows through; a frame without
  // differences leaves the picture as it was, which is the picture it would have drawn.
  void BeginDeferredFrame();
  // Ends the frame: draws what is still held back where it differs. Returns true when the
  // picture may have changed (it must be shown again), false for a still frame.
  bool EndDeferredFrame();
  // The pixels the last deferred frame drew, for figures: the whole plane when it was drawn
  // in full, 0 for a still frame.
  int64_t LastFrameDrawnArea() const;

  // Drawing operations onto a plane go through here (see DrawOp below). `bounds`: the area
  // the operation may write, inside the plane; `map`: how its target follows its source.
  void RunDrawing(const CPlane* src, const void* params, size_t size, detail::DrawThunk thunk,
                  bool opaque, const Rect& bounds, const SSourceMap& map = {});

 private:
  friend struct detail::SDeferredFrame;
  // One change of the picture and the area it touched.
  struct SChange {
    uint64_t stamp;
    Rect area;
  };
  // Before the picture changes in a way no area describes: a held-back frame that reads
  // this plane is drawn first, and the record of changed areas starts anew.
  void Touch() {
    if (drawing_) return;
    if (heldBy_ == detail::g_heldSerial || frame_) Changing();
    stamp_ = ++detail::g_lastStamp;
    ForgetChanges();
  }
  // A change limited to `area`.
  void Changed(const Rect& area) {
    if (heldBy_ == detail::g_heldSerial || frame_) Changing();
    NoteChange(area);
  }
  void NoteChange(const Rect& area);
  void ForgetChanges() {
    changes_.clear();
    changesBase_ = stamp_;
  }
  // Runs a drawing's own pixel loop: its writes are the change already noted.
  void RunThunk(detail::DrawThunk thunk, const CPlane* src, const void* params, size_t size, const Rect* clip) {
    drawing_ = true;
    thunk(*this, src, params, size, clip);
    drawing_ = false;
  }
  // Takes the size, colour key and alpha flag of `other` (not its pixels).
  void TakeShape(const CPlane& other);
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
  // The areas changed since the picture whose stamp is changesBase_, oldest first.
  std::vector<SChange> changes_;
  uint64_t changesBase_ = stamp_;
  // Set while a drawing operation runs its pixel loop on this plane.
  bool drawing_ = false;
  // The serial of the held-back frame that reads this plane as a source.
  mutable uint64_t heldBy_ = UINT64_MAX;
  // Set on a plane whose frames are deferred.
  std::unique_ptr<detail::SDeferredFrame, detail::SDeferredFrameDeleter> frame_;
};

// Arguments of a drawing operation: plain values (no pointers, no padding: they are
// compared byte for byte) that name the area the operation writes and can be cut down to a
// part of it. A cut drawing writes, inside the part, exactly what the whole one writes there.
template <class Params>
concept DrawParams = std::is_trivially_copyable_v<Params> && std::has_unique_object_representations_v<Params> &&
                     requires(const Params& p, Params& q, const Rect& r) {
                       { p.Bounds() } -> std::same_as<Rect>;
                       { q.ClipTo(r) } -> std::same_as<bool>;  // false: nothing left
                     };

// One drawing operation: `Run(dst, src, params)` draws, reading nothing but the two planes
// and `params`, and writing each target pixel from the source pixels and the target pixel
// at that place alone. `opaque`: the operation writes every pixel of its area regardless of
// what was there. Arguments with `SourceMap()` say how the target follows the source, so
// that a change of part of the source redraws only that part.
template <DrawParams Params, void (*Run)(CPlane&, const CPlane*, const Params&)>
void DrawOp(CPlane& dst, const CPlane* src, const Params& params, bool opaque = false) {
  SSourceMap map;
  if constexpr (requires { { params.SourceMap() } -> std::same_as<SSourceMap>; }) map = params.SourceMap();
  dst.RunDrawing(
      src, &params, sizeof(Params),
      [](CPlane& d, const CPlane* s, const void* p, size_t, const Rect* clip) {
        const Params& whole = *static_cast<const Params*>(p);
        if (clip == nullptr) return Run(d, s, whole);
        Params part = whole;
        if (part.ClipTo(*clip)) Run(d, s, part);
      },
      opaque, params.Bounds(), map);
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
