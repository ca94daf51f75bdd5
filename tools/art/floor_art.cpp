// Terrain tile sheets. Every sheet is 160 pixels wide: five 32-pixel autotile variants per
// row (0 no side joined, 1 the first side, 2 the second, 3 both without the corner, 4 all
// joined), read in quarters (the top quarters 8 pixels high, the bottom ones 24), so a
// wall shows a thin top and a tall face toward open ground. Row 0 of a floor sheet holds
// the plain floors (columns 0, 32, 64 and 128); rows 8-23 are the 16 frames of water or
// lava.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace art {

using platform::CPlane;

void FillRect(CPlane& p, int x, int y, int w, int h, uint32_t c) {
  const platform::Rect r{x, y, x + w, y + h};
  platform::Fill(p, c, &r);
}

uint32_t Mix(uint32_t a, uint32_t b, int wb) {
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) {
    const int ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
    out |= static_cast<uint32_t>((ca * (256 - wb) + cb * wb) >> 8) << s;
  }
  return out;
}

uint32_t Scale(uint32_t c, int num, int den) {
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) out |= static_cast<uint32_t>(std::min(255, static_cast<int>((c >> s) & 0xFF) * num / den)) << s;
  return out;
}

uint32_t Hash(int a, int b, int c) {
  uint32_t h = 2166136261u;
  for (int v : {a, b, c}) {
    h ^= static_cast<uint32_t>(v);
    h *= 16777619u;
    h ^= h >> 13;
  }
  return h;
}

CPlane Doubled(const CPlane& src) {
  CPlane out(src.Width() * 2, src.Height() * 2, kKey);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.SetPixel(x, y, src.GetPixel(x / 2, y / 2));
  return out;
}

namespace {

// What a pixel of an autotile variant knows about its surroundings: the distance to the
// nearest open side (99 when none) and whether it lies in the face below an open bottom.
struct SEdge {
  int dist = 99;
  bool openDown = false;
  bool openUp = false;
  int px = 0, py = 0;
};

SEdge EdgeAt(int v, int px, int py) {
  const bool top = py < 8, left = px < 16;
  // Sides of the quarter: first and second orthogonal neighbour.
  enum Side { kUp, kDown, kLeft, kRight };
  Side first, second;
  if (top && left) first = kUp, second = kLeft;
  else if (!top && left) first = kLeft, second = kDown;
  else if (!top && !left) first = kDown, second = kRight;
  else first = kRight, second = kUp;
  const bool firstJoined = v == 1 || v == 3 || v == 4;
  const bool secondJoined = v == 2 || v == 3 || v == 4;
  auto distTo = [&](Side s) {
    switch (s) {
      case kUp: return py;
      case kDown: return 31 - py;
      case kLeft: return px;
      default: return 31 - px;
    }
  };
  SEdge e;
  e.px = px, e.py = py;
  if (!firstJoined) e.dist = std::min(e.dist, distTo(first));
  if (!secondJoined) e.dist = std::min(e.dist, distTo(second));
  if (v == 3) e.dist = std::min(e.dist, std::max(distTo(first), distTo(second)));
  e.openDown = (first == kDown && !firstJoined) || (second == kDown && !secondJoined);
  e.openUp = (first == kUp && !firstJoined) || (second == kUp && !secondJoined);
  return e;
}

struct SPalette {
  uint32_t floor, floorDark, wall, wallFace, water, accent;
};

// The twenty named backgrounds: storage, caves, ruins, limestone, desert, metal, temples,
// wrecks and mines.
const SPalette kBackgrounds[20] = {
    {0x8A6A48, 0x6E5236, 0x5A4028, 0x3E2C1A, 0x3868B0, 0xC0A070},  // storage
    {0xB8B8B0, 0x989890, 0x707070, 0x505050, 0x4070C0, 0xE0E0D8},  // cave white
    {0x6A80A8, 0x50688E, 0x34466A, 0x24304C, 0x3060C8, 0x98B0D8},  // cave blue
    {0x9C7A58, 0x806040, 0x5C4228, 0x402C18, 0x3A6AB0, 0xC8A880},  // cave brown
    {0x6E9060, 0x587A4A, 0x3A5A30, 0x28401E, 0x3878A0, 0x9CC088},  // ruins green
    {0x585860, 0x44444C, 0x2A2A30, 0x18181E, 0x305890, 0x8888A0},  // ruins black
    {0xA8B0B8, 0x8A949E, 0x687480, 0x4A5460, 0x3C78C0, 0xD8E0E8},  // limestone
    {0xD8B878, 0xC0A060, 0xA07840, 0x7A5A2C, 0x4080B8, 0xF0D8A0},  // desert
    {0xA8ACB4, 0x8C9098, 0x606670, 0x40464E, 0x3868B8, 0xE0E4EC},  // metal white
    {0xB0A060, 0x948648, 0x6C6030, 0x4C4220, 0x3868B0, 0xE0D080},  // metal yellow
    {0x8C6CA8, 0x74568E, 0x523A6A, 0x38264C, 0x3860B8, 0xC0A0E0},  // metal purple
    {0xD0CCC0, 0xB4B0A4, 0x908C80, 0x6C685E, 0x4078C8, 0xF4F0E4},  // temple white
    {0x7090B8, 0x5A789E, 0x3E5678, 0x2A3C58, 0x3068C8, 0xA8C4E8},  // temple blue
    {0xA88A68, 0x8E7252, 0x6A5238, 0x4C3A26, 0x3868B0, 0xD4B894},  // temple brown
    {0xB4B0A8, 0x9A968E, 0x76726C, 0x55524E, 0x4070B0, 0xDCD8D0},  // wreck white
    {0x7C9470, 0x667E5A, 0x485E3E, 0x32442A, 0x387898, 0xA8C098},  // wreck green
    {0x947C62, 0x7C664E, 0x5A4A36, 0x403424, 0x3868A8, 0xC0A888},  // wreck brown
    {0xA4A29C, 0x8A8882, 0x64625E, 0x46443F, 0x3C6CB0, 0xD0CEC8},  // mine white
    {0x6C8868, 0x587254, 0x3E523A, 0x2A3A28, 0x387A98, 0x98B494},  // mine green
    {0x8A705A, 0x735C48, 0x544232, 0x3A2E22, 0x3868A8, 0xB89C84},  // mine brown
};

// Plain floor: flagstones with grain; `kind` varies the joints (0 flags, 1 small tiles,
// 2 cracked, 3 dotted).
void PlainFloor(CPlane& p, int x0, int y0, const SPalette& pal, int kind, int seed) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint32_t c = pal.floor;
      const uint32_t h = Hash(x + seed, y, kind);
      if ((h & 7) == 0) c = Mix(c, pal.floorDark, 96);
      if ((h & 31) == 1) c = Mix(c, pal.accent, 80);
      bool joint = false;
      if (kind == 0) joint = y % 16 == 15 || (x + (y / 16) * 8) % 16 == 15;
      if (kind == 1) joint = y % 8 == 7 || x % 8 == 7;
      if (kind == 2) joint = (x == y && x > 4 && x < 20) || (x + y == 40 && x > 18);
      if (kind == 3) joint = (x % 8 == 3 && y % 8 == 3);
      if (joint) c = pal.floorDark;
      p.SetPixel(x0 + x, y0 + y, c);
    }
}

// A ground autotile (puddles, ice, shop floor, water, lava): surface colour with a rim.
void GroundRow(CPlane& p, int row, uint32_t base, uint32_t rim, uint32_t fleck, int frame, bool waves) {
  for (int v = 0; v < 5; ++v)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const SEdge e = EdgeAt(v, x, y);
        uint32_t c = base;
        if (waves) {
          const double w = std::sin((x + frame * 2) * 0.39 + y * 0.7) + std::sin((y - frame) * 0.5);
          if (w > 1.3) c = fleck;
          else if (w < -1.4) c = Scale(base, 7, 8);
        } else if ((Hash(x, y, row) & 15) == 0) {
          c = fleck;
        }
        if (e.dist < 2) c = rim;
        else if (e.dist < 4) c = Mix(c, rim, 128);
        p.SetPixel(v * 32 + x, row * 32 + y, c);
      }
}

// A wall autotile: the top surface, a dark outline along open sides and a brick face
// under an open bottom.
void WallRow(CPlane& p, int row, uint32_t top, uint32_t face, uint32_t line, bool studs) {
  for (int v = 0; v < 5; ++v)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const SEdge e = EdgeAt(v, x, y);
        uint32_t c = top;
        if ((Hash(x, y, row + 77) & 7) == 0) c = Scale(top, 9, 10);
        if (studs && x % 8 == 4 && y % 8 == 4) c = Mix(top, 0xFFFFFF, 80);
        if (e.openDown && y >= 14) {
          // The face: courses of bricks, lit at the top edge.
          const int fy = y - 14;
          const bool mortar = fy % 6 == 5 || (x + (fy / 6 % 2) * 8) % 16 == 15;
          c = mortar ? Scale(face, 2, 3) : face;
          if (fy == 0) c = Mix(face, 0xFFFFFF, 90);
        } else if (e.dist < 2) {
          c = line;
        } else if (e.dist < 3) {
          c = Mix(top, 0xFFFFFF, 70);
        }
        p.SetPixel(v * 32 + x, row * 32 + y, c);
      }
}

CPlane FloorSheet(const SPalette& pal, int liquid, int seed) {
  // liquid: 0 water, 1 lava.
  CPlane p(160, 24 * 32, kKey);
  PlainFloor(p, 0, 0, pal, 0, seed);
  PlainFloor(p, 32, 0, pal, 1, seed);
  PlainFloor(p, 64, 0, pal, 2, seed);
  PlainFloor(p, 96, 0, pal, 0, seed + 5);
  PlainFloor(p, 128, 0, pal, 3, seed);
  WallRow(p, 1, pal.wall, pal.wallFace, Scale(pal.wallFace, 1, 2), false);
  const uint32_t puddle = Mix(pal.floor, pal.water, 150);
  for (int row = 2; row <= 6; ++row) GroundRow(p, row, Mix(puddle, pal.accent, (row - 2) * 20), pal.floorDark, Mix(puddle, 0xFFFFFF, 100), 0, false);
  GroundRow(p, 7, 0xC8E4F0, 0x88A8C0, 0xFFFFFF, 0, false);  // ice
  for (int f = 0; f < 16; ++f) {
    if (liquid == 1)
      GroundRow(p, 8 + f, 0xD84010, 0x502010, 0xFFC040, f, true);
    else
      GroundRow(p, 8 + f, pal.water, Mix(pal.floorDark, pal.water, 60), Mix(pal.water, 0xFFFFFF, 140), f, true);
  }
  return p;
}

CPlane CommonSheet() {
  CPlane p(160, 160, kKey);
  WallRow(p, 0, 0x505468, 0x34384A, 0x181820, true);   // unbreakable wall: studded steel
  WallRow(p, 1, 0x7A6248, 0x56442E, 0x2A2016, false);  // soft wall: packed earth
  GroundRow(p, 2, 0xA03030, 0xE0C060, 0xB84040, 0, false);  // shop carpet with a gold rim
  GroundRow(p, 3, 0x3C8C84, 0x205048, 0x60B0A8, 0, false);  // special floor
  // Never-seen cells: plain darkness with a faint grid.
  for (int v = 0; v < 5; ++v)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) p.SetPixel(v * 32 + x, 128 + y, (x % 16 == 0 || y % 16 == 0) ? 0x101018 : 0x000000);
  return p;
}

// The corridor lamp: clear (colour key) inside, black outside, a dithered ring between.
CPlane Lamp(int size) {
  CPlane p(size, size, 0);
  const double c = (size - 1) / 2.0, inner = size * 0.36, outer = size * 0.48;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      bool clear = d < inner;
      if (!clear && d < outer) {
        const double t = (d - inner) / (outer - inner);  // 0 .. 1
        const int bayer[4] = {0, 2, 3, 1};
        const double threshold = (bayer[(x & 1) * 2 + (y & 1)] + 0.5) / 4.0;
        clear = t < threshold;
      }
      p.SetPixel(x, y, clear ? kKey : 0x000000);
    }
  return p;
}

// Room shadows, drawn over the cells round a lit room. Row 0 holds, per 32-pixel cell k,
// the piece for the room on one side (k even: up, left, down, right) or on two sides (k
// odd); row 1 holds at k = 1, 3, 5, 7 the pieces for a room touching one corner only. The
// two-sided pieces of the fading set are blended without the colour key, so those quarters
// are solid black: a key pixel there would be blended in as magenta. Every other piece
// keeps the key where the light reaches and thins out in an ordered dither toward it.
CPlane RoomShadows(bool hard) {
  CPlane p(256, 64, kKey);
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The room's sides per piece: up, left, down, right as (dx, dy) toward the room.
  auto fadeDark = [](double dist) { return std::clamp(dist / 16.0, 0.0, 1.0); };
  for (int cell = 0; cell < 16; ++cell) {
    const int k = cell % 8, row = cell / 8;
    if (row == 1 && k % 2 == 0) continue;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Distances from the room's sides that light this piece (open sides lie 32 away).
        const int up = y, left = x, down = 31 - y, right = 31 - x;
        int near = 99;
        if (row == 0) {
          const int sides[8][2] = {{0, -1}, {1, 0}, {1, -1}, {1, 2}, {2, -1}, {2, 3}, {3, -1}, {3, 0}};
          const int dists[4] = {up, left, down, right};
          for (int s : sides[k])
            if (s >= 0) near = std::min(near, dists[s]);
        } else {
          // One corner: up-left (k 1), down-left (3), down-right (5), up-right (7).
          const int cx = k == 1 || k == 3 ? left : right, cy = k == 1 || k == 7 ? up : down;
          near = hard ? std::max(cx, cy) : static_cast<int>(std::hypot(cx, cy));
        }
        bool dark;
        if (hard) {
          dark = near >= 24;
        } else if (row == 0 && k % 2 == 1) {
          dark = true;  // the quarters drawn without the key
        } else {
          dark = fadeDark(near - 15.5) * 16 > kBayer[y & 3][x & 3];
        }
        if (dark) p.SetPixel(32 * k + x, 32 * row + y, 0x000000);
      }
  }
  return p;
}

CPlane ShadowEllipses() {
  CPlane p(32, 66, kKey);
  const int rects[6][4] = {{0, 0, 12, 6}, {0, 6, 16, 14}, {0, 14, 20, 24}, {0, 24, 24, 36}, {0, 36, 28, 50}, {0, 50, 32, 66}};
  for (const auto& r : rects) {
    const double cx = (r[0] + r[2] - 1) / 2.0, cy = (r[1] + r[3] - 1) / 2.0;
    const double rx = (r[2] - r[0]) / 2.0, ry = (r[3] - r[1]) / 2.0;
    for (int y = r[1]; y < r[3]; ++y)
      for (int x = r[0]; x < r[2]; ++x) {
        const double d = std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2);
        if (d <= 1.0) p.SetPixel(x, y, d < 0.5 ? 0x101010 : 0x282828);
      }
  }
  return p;
}

}  // namespace

void AddFloorSheets(std::vector<SSheet>& out) {
  out.push_back({299, "tiles_common.bmp", CommonSheet()});
  for (int b = 0; b < 20; ++b)
    out.push_back({300 + b, "tiles_" + std::to_string(b) + ".bmp", FloorSheet(kBackgrounds[b], 0, b * 31)});
  const SPalette ice[2] = {{0xD0E8F4, 0xA8C8DC, 0x8CB4D0, 0x6890B0, 0x3C78C8, 0xFFFFFF},
                           {0xB8D4EC, 0x94B4D0, 0x7094B8, 0x507494, 0x3468C0, 0xE8F4FF}};
  const SPalette lava[2] = {{0x5A4A44, 0x443630, 0x3A2A24, 0x241814, 0xD84010, 0xA06040},
                            {0x4A3C3C, 0x362A2A, 0x2C1E1E, 0x1A1010, 0xD84010, 0x905050}};
  const SPalette pattern = {0xC8C0D8, 0xA49CB8, 0x6A5E8A, 0x4A4068, 0x4878D0, 0xF0E8FF};
  out.push_back({330, "tiles_ice0.bmp", FloorSheet(ice[0], 0, 700)});
  out.push_back({331, "tiles_ice1.bmp", FloorSheet(ice[1], 0, 710)});
  out.push_back({332, "tiles_lava0.bmp", FloorSheet(lava[0], 1, 720)});
  out.push_back({333, "tiles_lava1.bmp", FloorSheet(lava[1], 1, 730)});
  out.push_back({334, "tiles_pattern.bmp", FloorSheet(pattern, 0, 740)});
  out.push_back({400, "lamp128.bmp", Lamp(128)});
  out.push_back({401, "room_shadow_fade.bmp", RoomShadows(false)});
  out.push_back({402, "lamp96.bmp", Lamp(96)});
  out.push_back({403, "room_shadow_hard.bmp", RoomShadows(true)});
  out.push_back({404, "shadows.bmp", ShadowEllipses()});
}

}  // namespace art
