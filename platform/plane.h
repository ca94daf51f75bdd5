// Software drawing surfaces: 32-bit ARGB pixels in memory with the blit operations the
// game's drawing code asks for. Everything the game draws ends up in one of these; only the
// finished back surface is handed to the window.
#pragma once

#include <cstddef>
#include <cstdint>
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

class CPlane {
 public:
  CPlane() = default;
  CPlane(int width, int height, uint32_t fill = 0) { Create(width, height, fill); }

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
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  // Bounds-checked single pixel access: reads outside give 0, writes outside are dropped.
  uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);

  uint32_t GetColorKey() const { return colorKey_; }
  void SetColorKey(uint32_t key) { colorKey_ = key; }
  // True when the top byte of each pixel is an alpha value (0 transparent, 255 opaque);
  // false for plain pictures, whose top byte means nothing.
  bool HasAlpha() const { return hasAlpha_; }
  void SetHasAlpha(bool on) { hasAlpha_ = on; }

 private:
  int width_ = 0;
  int height_ = 0;
  uint32_t colorKey_ = kDefaultColorKey;
  bool hasAlpha_ = false;
  std::vector<uint32_t> pixels_;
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
