// Terrain tile sheets. Every sheet is 160 pixels wide: five 32-pixel autotile variants per
// row (0 no side joined, 1 the first side, 2 the second, 3 both without the corner, 4 all
// joined), read in quarters (the top quarters 8 pixels high, the bottom ones 24), so a
// wall shows a thin top and a tall face toward open ground. Row 0 of a floor sheet holds
// the plain floors (columns 0, 32, 64 and 128); rows 8-23 are the 16 frames of water or
// lava. Each named background has a theme of its own (planks, cave rock, ruins, dripstone,
// sand, metal, temple, wreck, mine; ice, lava and the mosaic of the special floors) that
// shapes its floors and walls; the palette colours them.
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

void OutlineFrame(CPlane& p, int x0, int y0, int w, int h, uint32_t ink) {
  std::vector<uint8_t> solid(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) solid[static_cast<size_t>(y * w + x)] = (p.GetPixel(x0 + x, y0 + y) & 0xFFFFFF) != kKey;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (solid[static_cast<size_t>(y * w + x)]) continue;
      bool near = false;
      for (int d = 0; d < 4 && !near; ++d) {
        const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
        near = nx >= 0 && ny >= 0 && nx < w && ny < h && solid[static_cast<size_t>(ny * w + nx)];
      }
      if (near) p.SetPixel(x0 + x, y0 + y, ink);
    }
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

// The themes of the floor sheets: each draws its floors and its walls in a pattern of its
// own, the palette giving the colours.
enum Theme {
  kStorage, kCave, kCrystalCave, kEarthCave, kMossRuins, kDarkRuins, kLimestone, kDesert, kMetal, kHazardMetal,
  kCircuitMetal, kTemple, kMarbleTemple, kWoodTemple, kBrickWreck, kIvyWreck, kRubbleWreck, kMine, kMossMine,
  kTimberMine, kIce, kLava, kPattern
};

// Distance to the nearest and second-nearest jittered point of a grid of `cell` pixels,
// wrapping every 32 pixels so the tiles join: stones, cobbles and rock faces.
void Cells(int x, int y, int cell, int seed, double& d1, double& d2, int& id) {
  d1 = d2 = 1e9;
  id = 0;
  const int n = 32 / cell;
  const int cx = x / cell, cy = y / cell;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      const int wx = ((gx % n) + n) % n, wy = ((gy % n) + n) % n;
      const uint32_t h = Hash(wx, wy, seed);
      const double px = gx * cell + 1 + (h & 0xFF) / 255.0 * (cell - 2), py = gy * cell + 1 + ((h >> 8) & 0xFF) / 255.0 * (cell - 2);
      const double d = std::hypot(x + 0.5 - px, y + 0.5 - py);
      if (d < d1) {
        d2 = d1;
        d1 = d;
        id = static_cast<int>(h >> 16);
      } else if (d < d2) {
        d2 = d;
      }
    }
}

uint32_t Grain(uint32_t c, int x, int y, int seed, int amount) {
  const uint32_t h = Hash(x, y, seed);
  if ((h & 7) == 0) return Scale(c, 256 - amount, 256);
  if ((h & 7) == 1) return Mix(c, 0xFFFFFF, amount / 2);
  return c;
}

// One pixel of a plain floor of the theme; `kind` varies it between the floor columns.
uint32_t FloorPixel(int theme, const SPalette& pal, int kind, int x, int y, int seed) {
  const uint32_t f = pal.floor, d = pal.floorDark, a = pal.accent;
  double d1, d2;
  int id;
  switch (theme) {
    case kStorage: {  // wooden planks
      const int plank = (y + kind * 3) / 8;
      const bool seam = (y + kind * 3) % 8 == 7 || (x + plank * 11) % 32 == 0;
      uint32_t c = (plank % 2) ? Scale(f, 15, 16) : f;
      if ((Hash(x / 3, plank, seed) & 7) == 0) c = Mix(c, d, 80);
      if ((x + plank * 5) % 13 == 4 && ((y + kind * 3) % 8) == 3) c = d;  // knots
      return seam ? d : Grain(c, x, y, seed, 20);
    }
    case kCave: case kCrystalCave: case kEarthCave: case kMine: case kMossMine: case kTimberMine: {
      // Packed ground with pebbles.
      Cells(x, y, 8, seed + kind, d1, d2, id);
      uint32_t c = Mix(f, d, (Hash(x / 4, y / 4, seed) & 3) * 24);
      if (d1 < 1.8 && (id & 3) == 0) c = Mix(a, 0xFFFFFF, 40);
      else if (d1 < 2.4 && (id & 3) == 0) c = d;
      if (theme == kEarthCave && (Hash(x, y / 2, seed) & 31) == 0) c = Scale(d, 3, 4);
      if (theme == kCrystalCave && d1 < 1.2 && (id & 7) == 1) c = Mix(a, 0xFFFFFF, 140);
      if (theme == kMossMine && (Hash(x / 3, y / 3, seed + 1) & 7) == 0) c = Mix(c, 0x50A040, 90);
      if ((theme == kMine || theme == kTimberMine) && kind == 1) {  // a track of sleepers and rails
        if (x % 8 < 4 && y > 6 && y < 26) c = Mix(0x7A5A38, c, 60);
        if (y == 9 || y == 22) c = 0x9098A0;
      }
      return Grain(c, x, y, seed, 24);
    }
    case kMossRuins: case kDarkRuins: {  // big worn flagstones, moss or soot in the joints
      Cells(x, y, 16, seed + kind, d1, d2, id);
      uint32_t c = Mix(f, d, (id & 3) * 20);
      if (d2 - d1 < 1.3) c = theme == kMossRuins ? Mix(0x406A30, d, 80) : Scale(d, 2, 3);
      if (theme == kMossRuins && d2 - d1 < 3 && (Hash(x, y, seed) & 3) == 0) c = 0x5A8A40;
      if (kind == 2 && std::abs(x - y) < 1 && x > 6 && x < 26) c = d;
      return Grain(c, x, y, seed, 20);
    }
    case kLimestone: {  // smooth wet rock with rippled rims of old pools
      const double r = std::hypot(x - 16 + kind * 3, y - 16);
      uint32_t c = f;
      if (std::fmod(r, 7) < 1) c = Mix(f, a, 120);
      if ((Hash(x, y, seed) & 15) == 0) c = Mix(f, 0xFFFFFF, 80);
      return c;
    }
    case kDesert: {  // sand in wind ripples
      const double w = std::sin((x + std::sin(y * 0.3 + kind) * 3) * 0.45 + y * 0.9);
      uint32_t c = w > 0.7 ? Mix(f, a, 120) : w < -0.75 ? d : f;
      return Grain(c, x, y, seed, 18);
    }
    case kHazardMetal: {  // diamond tread plate with striped edges
      uint32_t c = ((x + 2 * y) % 8 < 2 && (2 * x - y + 64) % 8 < 3) ? Mix(f, 0xFFFFFF, 80) : f;
      if ((kind == 0 || kind == 3) && (y < 3 || y > 28) && ((x + y) / 3) % 2) c = 0x282018;
      if ((kind == 0 || kind == 3) && (y < 3 || y > 28) && !(((x + y) / 3) % 2)) c = 0xD8B020;
      return c;
    }
    case kCircuitMetal: {  // an open grating over glowing lines
      const bool bar = x % 4 == 0 || y % 4 == 0;
      uint32_t c = bar ? Mix(f, 0xFFFFFF, 50) : d;
      if (!bar && ((y / 4 == 3 && x > 4) || (x / 4 == 5 && y > 12) || (kind == 1 && x / 4 == 2))) c = Mix(a, 0xFFFFFF, 90);
      return c;
    }
    case kMetal: {  // riveted plates
      const int px = x % 16, py = y % 16;
      uint32_t c = f;
      if (px == 15 || py == 15) c = d;
      else if (px == 0 || py == 0) c = Mix(f, 0xFFFFFF, 70);
      if ((px == 2 || px == 13) && (py == 2 || py == 13)) c = a;
      if (kind == 1 && (x + y) % 4 == 0 && px > 1 && py > 1) c = Scale(f, 7, 8);  // tread plate
      return c;
    }
    case kTemple: case kMarbleTemple: case kWoodTemple: {  // polished tiles: diamonds, checks, parquet
      uint32_t c = f;
      if (theme == kTemple) {
        const int u = (x + y) % 16, v = (x - y + 32) % 16;
        c = (u == 0 || v == 0) ? d : (((x + y) / 16 + (x - y + 32) / 16) % 2 ? f : Mix(f, a, 80));
      } else if (theme == kMarbleTemple) {
        c = ((x / 8 + y / 8) % 2) ? f : Scale(f, 7, 8);
        if (std::fabs(std::sin(x * 0.3 + y * 0.17 + std::sin(y * 0.2) * 2)) < 0.08) c = Mix(c, a, 120);
      } else {
        const int blk = ((x / 8) + (y / 8)) % 2;
        c = (blk ? (x % 8 == 0) : (y % 8 == 0)) ? d : Grain(f, blk ? x : y, blk ? y / 4 : x / 4, seed, 20);
      }
      if (x % 32 == 0 || y % 32 == 0) c = Mix(c, 0xFFFFFF, 40);
      return c;
    }
    case kBrickWreck: case kIvyWreck: case kRubbleWreck: {  // broken paving and rubble
      const int row = y / 6;
      const bool joint = y % 6 == 5 || (x + row * 5) % 12 == 11;
      uint32_t c = joint ? d : Mix(f, d, (Hash(x / 12 + row, row, seed) & 3) * 22);
      if ((Hash((x + row * 5) / 12, row, seed + kind) & 3) == 0) {  // a missing brick
        c = Scale(d, 3, 4);
        if ((Hash(x, y, seed) & 7) < 2) c = Mix(f, 0xFFFFFF, 40);
      }
      if (theme == kIvyWreck && (Hash(x / 2, y / 2, seed + 9) & 15) < 2) c = 0x4A8A38;
      if (theme == kRubbleWreck && (Hash(x / 3, y / 3, seed + 5) & 15) == 0) c = a;
      return c;
    }
    case kIce: {  // clear ice with cracks and a shine
      uint32_t c = f;
      Cells(x, y, 16, seed + kind, d1, d2, id);
      if (d2 - d1 < 0.9) c = d;
      if ((x - y + 40) % 23 < 2 && (x + y) % 32 < 12) c = Mix(f, 0xFFFFFF, 170);
      return c;
    }
    case kLava: {  // basalt slabs with glowing cracks
      Cells(x, y, 11, seed + kind, d1, d2, id);
      uint32_t c = Mix(f, d, (id & 3) * 30);
      if (d2 - d1 < 0.9) c = 0xE05010;
      else if (d2 - d1 < 1.8) c = Mix(f, 0xA03010, 120);
      return Grain(c, x, y, seed, 18);
    }
    default: {  // the pattern floor: a mosaic of stars and diamonds
      const int u = std::abs((x % 16) - 8), v = std::abs((y % 16) - 8);
      uint32_t c = f;
      if (u + v < 4) c = a;
      else if (u + v == 4 || u + v == 8) c = d;
      if (((x / 16) + (y / 16)) % 2 && u < 2 && v < 2) c = 0xFFFFFF;
      return c;
    }
  }
}

void PlainFloor(CPlane& p, int x0, int y0, const SPalette& pal, int theme, int kind, int seed) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) p.SetPixel(x0 + x, y0 + y, FloorPixel(theme, pal, kind, x, y, seed));
}

// The top of a wall (seen from above) and its face under an open side, by theme.
uint32_t WallTopPixel(int theme, uint32_t top, int x, int y, int seed) {
  double d1, d2;
  int id;
  switch (theme) {
    case kStorage:
      return (x % 8 == 0) ? Scale(top, 3, 4) : Grain(top, x, y / 3, seed, 24);
    case kMetal: case kHazardMetal: case kCircuitMetal:
      return (x % 16 == 15 || y % 16 == 15) ? Scale(top, 3, 4) : ((x % 16 == 3 && y % 16 == 3) ? Mix(top, 0xFFFFFF, 90) : top);
    case kTemple: case kMarbleTemple: case kWoodTemple: case kPattern:
      return ((x / 4 + y / 4) % 2) ? top : Scale(top, 15, 16);
    case kIce:
      return (x + y) % 9 == 0 ? Mix(top, 0xFFFFFF, 120) : top;
    default:
      Cells(x, y, 10, seed + 50, d1, d2, id);
      return d2 - d1 < 1 ? Scale(top, 3, 4) : Mix(top, Scale(top, 7, 8), (id & 1) * 255);
  }
}

uint32_t WallFacePixel(int theme, const SPalette& pal, int x, int fy, int seed) {
  const uint32_t face = pal.wallFace, acc = pal.accent;
  double d1, d2;
  int id;
  switch (theme) {
    case kStorage: {  // shelves of boards with crates
      const bool board = fy % 6 == 0;
      uint32_t c = board ? Mix(face, 0xFFFFFF, 60) : Scale(face, 3, 4);
      if (!board && (Hash(x / 7, fy / 6, seed) & 1) && x % 7 != 0) c = Mix(face, acc, 90);
      return c;
    }
    case kCave: case kCrystalCave: case kEarthCave: case kLava: {  // rough rock
      Cells(x, fy + 3, 8, seed + 70, d1, d2, id);
      uint32_t c = d2 - d1 < 1.2 ? Scale(face, 1, 2) : Mix(face, pal.wall, (id & 3) * 40);
      if (d1 < 2.5 && fy > 1) c = Mix(c, 0xFFFFFF, 40);
      if (theme == kCrystalCave && (id & 7) == 2 && d1 < 3) c = Mix(acc, 0xFFFFFF, 100);
      if (theme == kEarthCave && (Hash(x, fy / 3, seed) & 15) == 0) c = 0x4A3018;
      if (theme == kLava && d2 - d1 < 0.8) c = 0xF06010;
      return c;
    }
    case kLimestone: {  // dripstone: hanging columns
      const double col = std::sin(x * 0.8 + std::sin(x * 0.37) * 2);
      uint32_t c = col > 0.3 ? Mix(face, 0xFFFFFF, 80) : col < -0.5 ? Scale(face, 3, 4) : face;
      if (fy > 10 + static_cast<int>(Hash(x / 3, 0, seed) % 8)) c = Scale(face, 2, 3);
      return c;
    }
    case kDesert: {  // sandstone in layers
      const int band = (fy + static_cast<int>(std::sin(x * 0.25) * 1.5)) / 4;
      return Grain(band % 2 ? face : Mix(face, acc, 70), x, fy, seed, 20);
    }
    case kMetal: case kHazardMetal: case kCircuitMetal: {  // panels and a pipe
      uint32_t c = (x % 16 == 0) ? Scale(face, 2, 3) : face;
      if (fy >= 5 && fy <= 8) c = fy == 5 ? Mix(acc, 0xFFFFFF, 90) : Mix(acc, face, 120);
      if (x % 16 == 8 && fy % 6 == 2) c = Mix(face, 0xFFFFFF, 100);
      if (theme == kHazardMetal && fy >= 14 && ((x + fy) / 3) % 2) c = 0x202020;
      if (theme == kHazardMetal && fy >= 14 && !(((x + fy) / 3) % 2)) c = 0xD8B020;
      if (theme == kCircuitMetal && fy > 10 && (x % 8 == 3 || fy == 13)) c = Mix(acc, 0xFFFFFF, 60);
      return c;
    }
    case kTemple: case kMarbleTemple: case kWoodTemple: case kPattern: {  // pillars with capitals
      const int px = x % 16;
      uint32_t c = Scale(face, 3, 4);
      if (px >= 3 && px <= 12) c = px < 6 ? Mix(face, 0xFFFFFF, 80) : px > 10 ? Scale(face, 5, 6) : face;
      if (fy < 3) c = fy == 0 ? Mix(acc, 0xFFFFFF, 60) : acc;
      if (theme == kWoodTemple && px >= 3 && px <= 12 && fy > 2) c = Mix(c, 0x8A4A20, 100);
      return c;
    }
    case kBrickWreck: case kIvyWreck: case kRubbleWreck: {  // broken brickwork
      const bool mortar = fy % 5 == 4 || (x + (fy / 5 % 2) * 6) % 12 == 11;
      uint32_t c = mortar ? Scale(face, 2, 3) : face;
      if ((Hash((x + (fy / 5 % 2) * 6) / 12, fy / 5, seed) & 7) == 0) c = Scale(face, 1, 2);
      if (theme == kIvyWreck && (std::sin(x * 0.7) + std::sin(fy * 0.9 + x * 0.2)) > 1.1) c = 0x3A7A30;
      return c;
    }
    case kMine: case kMossMine: case kTimberMine: {  // rock behind timber props
      Cells(x, fy, 8, seed + 90, d1, d2, id);
      uint32_t c = d2 - d1 < 1 ? Scale(face, 1, 2) : face;
      if (theme == kMossMine && (Hash(x / 2, fy / 2, seed) & 7) == 0) c = 0x4A7A38;
      const int px = x % 16;
      if (px < 3 || (fy < 3 && theme != kMossMine)) c = (px == 0 || fy == 0) ? 0x9A7048 : 0x6A4828;
      return c;
    }
    case kMossRuins: case kDarkRuins: {  // big cut blocks, moss hanging from the joints
      const bool seam = fy % 9 == 8 || (x + (fy / 9 % 2) * 10) % 20 == 19;
      uint32_t c = seam ? Scale(face, 1, 2) : Mix(face, pal.wall, static_cast<int>(Hash((x + (fy / 9 % 2) * 10) / 20, fy / 9, seed) & 3) * 40);
      if (theme == kMossRuins && fy % 9 < 3 + static_cast<int>(Hash(x, fy / 9, seed) % 3)) c = Mix(0x4A8A38, c, 60);
      if (theme == kDarkRuins && !seam && (Hash(x, fy, seed) & 31) == 0) c = Mix(acc, face, 100);
      return c;
    }
    case kIce: {  // ice blocks
      const bool seam = fy % 8 == 7 || (x + (fy / 8 % 2) * 8) % 16 == 15;
      uint32_t c = seam ? Scale(face, 4, 5) : face;
      if ((x + fy) % 11 == 0) c = Mix(face, 0xFFFFFF, 140);
      return c;
    }
    default:
      return face;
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

// A wall autotile: the top surface, a dark outline along open sides and the theme's face
// under an open bottom.
void WallRow(CPlane& p, int row, int theme, const SPalette& pal, uint32_t line, bool studs, int seed) {
  for (int v = 0; v < 5; ++v)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const SEdge e = EdgeAt(v, x, y);
        uint32_t c = WallTopPixel(theme, pal.wall, x, y, seed);
        if (studs && x % 8 == 4 && y % 8 == 4) c = Mix(pal.wall, 0xFFFFFF, 80);
        if (e.openDown && y >= 14) {
          const int fy = y - 14;
          c = WallFacePixel(theme, pal, x, fy, seed);
          if (fy == 0) c = Mix(c, 0xFFFFFF, 90);
          if (fy == 17) c = Scale(c, 1, 2);
        } else if (e.dist < 2) {
          c = line;
        } else if (e.dist < 3) {
          c = Mix(c, 0xFFFFFF, 70);
        }
        p.SetPixel(v * 32 + x, row * 32 + y, c);
      }
}

CPlane FloorSheet(const SPalette& pal, int theme, int liquid, int seed) {
  // liquid: 0 water, 1 lava.
  CPlane p(160, 24 * 32, kKey);
  for (int k = 0; k < 5; ++k) PlainFloor(p, 32 * k, 0, pal, theme, k == 3 ? 0 : k == 4 ? 3 : k, seed + (k == 3 ? 5 : 0));
  WallRow(p, 1, theme, pal, Scale(pal.wallFace, 1, 2), false, seed);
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
  const SPalette steel{0, 0, 0x505468, 0x34384A, 0, 0x707890};
  const SPalette earth{0, 0, 0x7A6248, 0x56442E, 0, 0x9A8060};
  WallRow(p, 0, kMetal, steel, 0x181820, true, 0);    // unbreakable wall: studded steel
  WallRow(p, 1, kEarthCave, earth, 0x2A2016, false, 3);  // soft wall: packed earth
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
    out.push_back({300 + b, "tiles_" + std::to_string(b) + ".bmp", FloorSheet(kBackgrounds[b], b, 0, b * 31)});
  const SPalette ice[2] = {{0xD0E8F4, 0xA8C8DC, 0x8CB4D0, 0x6890B0, 0x3C78C8, 0xFFFFFF},
                           {0xB8D4EC, 0x94B4D0, 0x7094B8, 0x507494, 0x3468C0, 0xE8F4FF}};
  const SPalette lava[2] = {{0x5A4A44, 0x443630, 0x3A2A24, 0x241814, 0xD84010, 0xA06040},
                            {0x4A3C3C, 0x362A2A, 0x2C1E1E, 0x1A1010, 0xD84010, 0x905050}};
  const SPalette pattern = {0xC8C0D8, 0xA49CB8, 0x6A5E8A, 0x4A4068, 0x4878D0, 0xF0E8FF};
  out.push_back({330, "tiles_ice0.bmp", FloorSheet(ice[0], kIce, 0, 700)});
  out.push_back({331, "tiles_ice1.bmp", FloorSheet(ice[1], kIce, 0, 710)});
  out.push_back({332, "tiles_lava0.bmp", FloorSheet(lava[0], kLava, 1, 720)});
  out.push_back({333, "tiles_lava1.bmp", FloorSheet(lava[1], kLava, 1, 730)});
  out.push_back({334, "tiles_pattern.bmp", FloorSheet(pattern, kPattern, 0, 740)});
  out.push_back({400, "lamp128.bmp", Lamp(128)});
  out.push_back({401, "room_shadow_fade.bmp", RoomShadows(false)});
  out.push_back({402, "lamp96.bmp", Lamp(96)});
  out.push_back({403, "room_shadow_hard.bmp", RoomShadows(true)});
  out.push_back({404, "shadows.bmp", ShadowEllipses()});
}

}  // namespace art
