// The look every window shares: a dark blue gradient panel inside a frame of 16-pixel
// tiles from the system sheet, drawn into an off-screen window plane that the owning
// window composites onto the screen. The frame turns to another tile set at low HP.
//
// Window planes are of two kinds, by the transparent-windows option: alpha-capable (the
// top byte of each pixel is its alpha) or plain (opaque, composited keyed on black).
// All coordinates here are plane pixels: callers pass doubled values in the double-size
// display. Every fill and blit clips to the plane and ignores empty rectangles.
#pragma once

#include <cstdint>

#include "platform/plane.h"
#include "shell/blt_support.h"

struct SGameResource;

// The system sheet with the frame tiles, cursors and the key prompt (11011 doubled).

// Plane pixels per screen pixel: 2 in the double-size display.
inline int WindowScale() { return OrlendGameBase::CBltSupport::IsDoubleSize() ? 2 : 1; }

// Base of the three window classes.
class IWindowDraw : public OrlendGameBase::CBltSupport {
 public:
  ~IWindowDraw() override = default;
};

// Name entry uses the kana grid of the select window stack; this window draws nothing.
class CNamingWindow : public IWindowDraw {
 public:
  int Draw(platform::CPlane& /*screen*/) { return 0; }
};

// 0 normal, 1 low HP (below 20 %), 2 no HP or no max HP; 0 while no run is loaded.
int GetFrameTintRow(const SGameResource& game);
// The same rule on plain values.
int FrameTintRowFor(bool runLoaded, int hp, int maxHp);

// Makes `plane` a window plane of the size and kind asked for (cleared).
void CreateWindowPlane(platform::CPlane& plane, int width, int height, bool alpha);

void FillWindowGradient(platform::CPlane& plane, int x, int y, int width, int height, bool unfocused);
void FillWindowGradientAlpha(platform::CPlane& plane, int x, int y, int width, int height,
                             bool unfocused);
void ClearPlaneRect(platform::CPlane& plane, int x, int y, int width, int height);
void DrawFrameTiles(platform::CPlane& plane, int x, int y, int width, int height, int tintRow,
                    bool unfocused);

// Draws a rendered text piece onto a window plane. On an alpha-capable plane the glyphs
// are mixed in by their coverage and make the pixel as opaque as they are, so text stays
// readable on the translucent panel. `ratio` (0-255) scales the glyphs' weight.
void DrawTextOnWindowPlane(platform::CPlane& plane, const platform::CPlane& text, int x, int y,
                           int ratio = 255, const platform::Rect* source = nullptr);
