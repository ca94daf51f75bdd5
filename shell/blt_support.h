// Base of everything that draws. All game code draws in the logical 320x240 coordinate
// system; when the double-size display is on the back surface is 640x480 and every draw
// through here doubles the position and the picture. Images numbered 10000 and above come
// in pairs, N and N+1, where N+1 already holds the picture at double size.
#pragma once

#include "platform/plane.h"

namespace OrlendGameBase {

class CBltSupport {
 public:
  using CPlane = platform::CPlane;
  using Rect = platform::Rect;

  static constexpr int kDoubleImageBase = 10000;

  virtual ~CBltSupport() = default;

  // By number (image list) and by plane. Return 0 when drawn, 1 when clipping left
  // nothing or the source is empty.
  int BltByIndex(CPlane& dst, int index, int x, int y, const Rect* rect = nullptr);
  int Blt(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  int BltFastByIndex(CPlane& dst, int index, int x, int y, const Rect* rect = nullptr);
  int BltFast(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  int BlendBltByIndex(CPlane& dst, int index, int x, int y, int ratio, const Rect* rect = nullptr);
  int BlendBlt(CPlane& dst, const CPlane& src, int x, int y, int ratio, const Rect* rect = nullptr);
  int BlendBltFastByIndex(CPlane& dst, int index, int x, int y, int ratio, const Rect* rect = nullptr);
  int BlendBltFast(CPlane& dst, const CPlane& src, int x, int y, int ratio, const Rect* rect = nullptr);
  int BltOp2ByIndex(CPlane& dst, int index, int x, int y, const Rect* rect = nullptr);
  int BltOp2(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  int BlendBltHalfByIndex(CPlane& dst, int index, int x, int y, const Rect* rect = nullptr);
  int BlendBltHalf(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  int BlendBltFastHalfByIndex(CPlane& dst, int index, int x, int y, const Rect* rect = nullptr);
  int BlendBltFastHalf(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  int BltHalfBrightByIndex(CPlane& dst, int index, int x, int y, const Rect* rect = nullptr);
  int BltHalfBright(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  int BltFastHalfBrightByIndex(CPlane& dst, int index, int x, int y, const Rect* rect = nullptr);
  int BltFastHalfBright(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);

  // Half intensity at normal size, never doubled.
  static int BltHalfBright1x(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  static int BltFastHalfBright1x(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);

  // Halves the brightness of a rectangle (given in logical coordinates) in place.
  static void DarkenRect(CPlane& dst, int x, int y, int width, int height);
  // Blends a plane with an alpha channel onto a plane with an alpha channel; never doubled.
  static int BltAlphaChannel(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  // Copies an opaque plane into a plane with an alpha channel at half opacity; never doubled.
  static int BltToAlphaPlane(CPlane& dst, const CPlane& src, int x, int y, const Rect* rect = nullptr);
  // Strict overlap: rectangles that only touch do not overlap.
  static bool RectsOverlap(const Rect& a, const Rect& b);

  static bool IsDoubleSize();

  // The clipped area of one draw: source start (sx, sy), size (w, h), target (x, y).
  struct SClip {
    int sx = 0, sy = 0, w = 0, h = 0, x = 0, y = 0;
  };
  // 0: something to draw; 1: nothing left (a size went negative); a zero size gives 0
  // with w or h 0. `doubled`: the target area is twice the clipped source size.
  static int ClipBlt(const CPlane& dst, const CPlane& src, int x, int y, const Rect* rect, bool doubled,
                     SClip& clip);

 private:
  enum class Loop { kKeyed, kOpaque, kHalfBlendKeyed, kHalfBlendOpaque, kHalfBrightKeyed, kHalfBrightOpaque };
  // One own-loop blit as it is drawn (or held back: platform::DrawOp). Each source pixel
  // becomes a block of 1 x 1 or (doubled) 2 x 2 target pixels.
  struct SOwnLoopArgs {
    int loop;
    int doubled;
    SClip clip;
    platform::Rect Bounds() const;
    // Cuts to whole blocks; the areas a frame is redrawn in start and end on even pixels,
    // as doubled blocks do, so no block is cut in two.
    bool ClipTo(const platform::Rect& part);
    platform::SSourceMap SourceMap() const;
  };
  static void RunOwnLoopOp(CPlane& dst, const CPlane* src, const SOwnLoopArgs& args);
  // Own pixel loops at normal size (doubled = false) or writing 2x2 blocks.
  static int OwnLoop(Loop loop, CPlane& dst, const CPlane& src, int x, int y, const Rect* rect, bool doubled);
  // The platform's blit, scaled to twice the size when doubled.
  static int PlatformBlt(platform::BltOp op, CPlane& dst, const CPlane& src, int x, int y, int ratio,
                         const Rect* rect, bool doubled);

  // Applies the double-size rule for numbered images.
  template <typename F1x, typename F2x>
  static int ByIndex(CPlane& dst, int index, int x, int y, const Rect* rect, F1x normal, F2x doubled);
};

}  // namespace OrlendGameBase
