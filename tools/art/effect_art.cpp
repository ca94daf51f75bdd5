// The effect pictures. Each sheet is a row (or grid) of equal frames that the effect steps
// through; every frame is painted from shapes in the units of the picture's normal size, so a
// double-size twin is the same picture painted at twice the resolution. Light and fire are
// drawn in bands of a few colours with a dark rim, as the rest of the art is; what should let
// the floor show through (thin smoke, a fading cloud, a halo) is dithered rather than
// blended, since most effects are drawn with the colour key alone.
#include "art/effect_art.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace art {

namespace {

using platform::CPlane;

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kInk = 0x181420;

// A 4 x 4 ordered dither: the threshold of a pixel in (0, 1). A pixel of density d is drawn
// where d is above its threshold, so density 0.5 draws every second pixel.
double Dither(int x, int y) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

// Smooth value noise in [0, 1], one random value per lattice point.
double Noise(double x, double y, int seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  double fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto at = [&](int a, int b) { return (Hash(a, b, seed) & 0xFFFF) / 65535.0; };
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

// A band of a ramp of colours, the first for t near 0 and the last for t near 1.
uint32_t Band(const std::vector<uint32_t>& ramp, double t) {
  const int n = static_cast<int>(ramp.size());
  const int i = std::clamp(static_cast<int>(t * n), 0, n - 1);
  return ramp[static_cast<size_t>(i)];
}

double Frac(double v) { return v - std::floor(v); }

// One frame of a sheet: a w x h rectangle at (x0, y0) of the plane, `s` pixels to a unit of
// the picture's normal size.
struct SCanvas {
  CPlane& p;
  int x0, y0, w, h;
  double s;

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  void Put(int x, int y, uint32_t c) {
    if (Inside(x, y)) p.SetPixel(x0 + x, y0 + y, c);
  }
  bool Solid(int x, int y) const { return Inside(x, y) && (p.GetPixel(x0 + x, y0 + y) & 0xFFFFFF) != kKey; }
  // Calls f(x, y, u, v) for every pixel, u and v its centre in units.
  void Each(const std::function<void(int, int, double, double)>& f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f(x, y, (x + 0.5) / s, (y + 0.5) / s);
  }
  // A rim of `ink` round everything drawn, as thick as a unit.
  void Outline(uint32_t ink) {
    const int passes = std::max(1, static_cast<int>(std::lround(s)));
    for (int pass = 0; pass < passes; ++pass) OutlineFrame(p, x0, y0, w, h, ink);
  }
  // A four-pointed star of arm length r units at (cx, cy): a white heart and arms of `c`.
  void Star(double cx, double cy, double r, uint32_t c) {
    Each([&](int x, int y, double u, double v) {
      const double dx = std::abs(u - cx), dy = std::abs(v - cy);
      if (dx <= 0.5 && dy <= 0.5) Put(x, y, 0xFFFFFF);
      else if ((dx <= 0.5 && dy <= r) || (dy <= 0.5 && dx <= r)) Put(x, y, c);
    });
  }
};

// A sheet of `count` frames of w x h units in one row, painted at scale s by frame(canvas, i).
CPlane FrameRow(int count, int w, int h, int s, const std::function<void(SCanvas&, int)>& frame) {
  CPlane p(count * w * s, h * s, kKey);
  for (int i = 0; i < count; ++i) {
    SCanvas c{p, i * w * s, 0, w * s, h * s, static_cast<double>(s)};
    frame(c, i);
  }
  return p;
}

// --- flames ------------------------------------------------------------------------------

// The heat of a flame at (u, v) of its frame, u across from -1 to 1 and v up from the base
// (0) to the tip (1); 0 outside. `phase` runs once round over the animation: the body sways
// and flickers, and a tongue breaks off over the tip and rises.
double FlameHeat(double u, double v, double phase) {
  double heat = 0;
  if (v > 0 && v < 1) {
    const double sway = 0.18 * std::sin(2 * kPi * (1.3 * v - phase)) * v;
    const double flicker = 1 + 0.12 * std::sin(2 * kPi * (2.5 * v + 2 * phase));
    double half = v < 0.28 ? std::sqrt(std::max(0.0, 1 - std::pow((0.28 - v) / 0.28, 2))) : std::pow(1 - (v - 0.28) / 0.72, 1.3);
    half *= 0.95 * flicker;
    const double d = std::abs(u - sway);
    if (d < half) heat = std::pow(1 - d / half, 0.8) * (1.0 - 0.75 * v);
  }
  // The tongue: a teardrop, point up, that leaves the tip and rises as it shrinks.
  const double rise = Frac(phase * 2);
  const double size = 1 - 0.6 * rise;
  const double tx = 0.2 * std::sin(2 * kPi * phase), ty = 0.8 + 0.14 * rise;
  const double dv = (v - ty) / (0.09 * size);
  const double du = (u - tx) / (0.24 * size * (dv > 0 ? std::max(0.0, 1 - dv * 0.7) : 1));
  if (du * du + (dv < 0 ? dv * dv : 0) < 1 && dv < 1.4) heat = std::max(heat, 0.2 * size);
  return heat;
}

void PaintFlame(SCanvas& c, int frame, int frames) {
  const double phase = static_cast<double>(frame) / frames;
  c.Each([&](int x, int y, double, double) {
    const double u = (x + 0.5 - c.w / 2.0) / (c.w / 2.0), v = (c.h - y - 0.5) / c.h;
    const double heat = FlameHeat(u, v, phase);
    if (heat <= 0) return;
    c.Put(x, y, Band({0xD03010, 0xF07820, 0xFFC838, 0xFFF6C8}, std::min(heat * 1.2, 0.999)));
  });
  // The small flames are too narrow for a rim; the larger ones get a dark red one.
  if (c.w >= 12) c.Outline(0x701408);
}

// The four sizes (frames of 6 x 16 to 24 x 64 units) and the two larger pictures only the
// double-size display reads (36 x 96 and 48 x 128), eight frames each.
void AddFlames(std::vector<SSheet>& out) {
  const int widths[6] = {6, 12, 18, 24, 36, 48};
  for (int k = 0; k < 6; ++k) {
    const int w = widths[k], h = w * 8 / 3;
    out.push_back({420 + k, "fx_flame" + std::to_string(k) + ".bmp",
                   FrameRow(8, w, h, 1, [](SCanvas& c, int i) { PaintFlame(c, i, 8); })});
  }
}

// --- the frost beam ----------------------------------------------------------------------

// A spike of ice from (bx, by) at `angle` radians from the upright, `len` long and `half`
// wide at its shoulder: a long diamond, its left face lit, a bright ridge down its middle.
void IceSpike(SCanvas& c, double bx, double by, double angle, double len, double half) {
  const double ax = std::sin(angle), ay = -std::cos(angle);
  c.Each([&](int x, int y, double u, double v) {
    const double du = u - bx, dv = v - by;
    const double a = du * ax + dv * ay, b = du * ay * -1 + dv * ax;  // along, across
    if (a < 0 || a > len) return;
    const double shoulder = 0.2 * len;
    const double limit = a < shoulder ? half * (0.5 + 0.5 * a / shoulder) : half * (1 - (a - shoulder) / (len - shoulder));
    if (std::abs(b) > limit) return;
    uint32_t col = b < 0 ? 0xC8EEFF : 0x70B4E8;
    if (std::abs(b) < 0.28 * limit + 0.3 && a > shoulder * 0.5) col = 0xF4FCFF;
    c.Put(x, y, col);
  });
}

// Frame 0 is the fullest cluster of spikes; each later frame is smaller, down to a few
// shards and glints (frame 4), as the trail of the beam thins.
void PaintFrost(SCanvas& c, int frame) {
  const double g = 1 - 0.17 * frame;
  const double bx = 16, by = 58;
  struct SSpike {
    double angle, len, half;
  };
  const SSpike spikes[] = {{-0.95, 18, 3}, {0.9, 20, 3}, {-0.45, 32, 4.2}, {0.4, 35, 4.2}, {0.05, 50, 5.5}};
  for (const SSpike& k : spikes) IceSpike(c, bx + std::sin(k.angle) * 2, by, k.angle, k.len * g, k.half * g);
  c.Outline(0x1C3C70);
  // Cold mist round the foot and glints about the spikes.
  c.Each([&](int x, int y, double u, double v) {
    const double d = std::hypot((u - bx) / (14 * g + 2), (v - by - 1) / (4.5 * g + 1));
    if (d < 1 && !c.Solid(x, y) && 1 - d > Dither(x, y)) c.Put(x, y, 0xE0F4FF);
  });
  for (int k = 0; k < 5; ++k) {
    const double gx = 4 + (Hash(frame, k, 46) % 24), gy = 58 - (Hash(frame, k, 47) % 50) * g;
    c.Star(gx, gy, k % 2 ? 2 : 1.2, 0xA8E0FF);
  }
}

// --- clouds ------------------------------------------------------------------------------

struct SCloudLook {
  uint32_t rim, shadow, body, light;
};

// The puffs of a cloud in frame f of 16: they swell in the first eight frames and rise, then
// drift up and thin out in the last eight (which the cloud trail also plays on its own). The
// cloud is a soft field of round puffs with a ragged, wavering edge: lit along the tops of
// the puffs, shaded under the cloud, with a darker rim round it.
void PaintCloud(SCanvas& c, int f, const std::function<SCloudLook(int puff)>& look) {
  struct SPuff {
    double x, y, r;
  };
  const SPuff puffs[5] = {{12, 14, 6}, {20, 13, 6.5}, {9, 21, 6.5}, {23, 21, 6.5}, {16, 20, 8.5}};
  const double grow = f < 8 ? 0.35 + 0.65 * f / 7.0 : 1 + 0.02 * (f - 8);
  const double rise = f < 8 ? 3.0 * f / 7 : 3 + 0.6 * (f - 8);
  const double thin = f < 9 ? 0 : (f - 8) / 8.5;
  c.Each([&](int x, int y, double u, double v) {
    int front = -1;
    double density = 0, top = 0;
    for (int k = 0; k < 5; ++k) {
      const double r = puffs[k].r * grow * (1 + 0.06 * std::sin(f * 0.9 + k * 1.7));
      const double px = 16 + (puffs[k].x - 16) * (0.7 + 0.3 * grow), py = 20 + (puffs[k].y - 20) * grow - rise;
      const double ex = (u - px) / r, ey = (v - py) / r, d = 1 - (ex * ex + ey * ey);
      if (d > density) {
        density = d;
        front = k;
        top = -ey;
      }
    }
    density += 0.3 * (Noise(u / 4 + f * 0.35, v / 4 - f * 0.2, 33) - 0.5);
    if (front < 0 || density <= 0 || Dither(x, y) < thin) return;
    const SCloudLook l = look(front);
    uint32_t col = l.body;
    if (density < 0.12) col = l.rim;
    else if (top > 0.35 && density > 0.22) col = l.light;
    else if (top < -0.45) col = l.shadow;
    c.Put(x, y, col);
  });
}

// A small mark drawn from a pattern ('#' ink) at unit position (x, y), one unit a cell.
void Mark(SCanvas& c, double x, double y, const std::vector<const char*>& rows, uint32_t col) {
  c.Each([&](int px, int py, double u, double v) {
    const int i = static_cast<int>(std::floor(u - x)), j = static_cast<int>(std::floor(v - y));
    if (j < 0 || j >= static_cast<int>(rows.size()) || i < 0 || i >= static_cast<int>(std::strlen(rows[static_cast<size_t>(j)])))
      return;
    if (rows[static_cast<size_t>(j)][i] == '#') c.Put(px, py, col);
  });
}

// The mark with a one-unit edge of `edge` round it.
void OutlinedMark(SCanvas& c, double x, double y, const std::vector<const char*>& rows, uint32_t col, uint32_t edge) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) Mark(c, x + dx, y + dy, rows, edge);
  Mark(c, x, y, rows, col);
}

void PaintSleepGas(SCanvas& c, int f) {
  PaintCloud(c, f, [](int) { return SCloudLook{0x8050A8, 0xC090D8, 0xE8BCF4, 0xFFE8FF}; });
  // Sleep's "z" drifting up out of the cloud.
  if (f >= 3 && f <= 13) {
    Mark(c, 20, 7 - (f - 3) * 0.45, {"#####", "...#.", "..#..", ".#...", "#####"}, 0x302868);
    if (f >= 6) Mark(c, 7, 11 - (f - 6) * 0.5, {"###", ".#.", "###"}, 0x302868);
  }
}

void PaintPoisonGas(SCanvas& c, int f) {
  PaintCloud(c, f, [](int) { return SCloudLook{0x34480C, 0x6E8A24, 0xA0BC40, 0xD8EC88}; });
  // Bubbles of poison in it.
  for (int k = 0; k < 3; ++k) {
    if ((f + k * 3) % 9 > 6 || f < 2) continue;
    const double bx = 10 + k * 6 + (k == 1 ? 1 : 0), by = 22 - k * 3 - (f % 9) * 0.8 - (f > 8 ? 3 : 0);
    c.Each([&](int x, int y, double u, double v) {
      const double d = std::hypot(u - bx, v - by);
      if (d < 1.3) c.Put(x, y, d < 0.6 && u < bx ? 0xFFE8FF : 0x9038C0);
    });
  }
}

void PaintSealGas(SCanvas& c, int f) {
  PaintCloud(c, f, [](int) { return SCloudLook{0x2C3050, 0x6068A0, 0x9AA2CC, 0xD4DAF4}; });
  // Gold seal crosses turning in the smoke.
  if (f >= 2 && f <= 13) {
    const std::vector<const char*> cross = f % 2 ? std::vector<const char*>{"#.#", ".#.", "#.#"}
                                                 : std::vector<const char*>{".#.", "###", ".#."};
    OutlinedMark(c, 9, 15 - f * 0.3, cross, 0xFFD040, 0x403010);
    OutlinedMark(c, 20, 11 - f * 0.3, cross, 0xFFD040, 0x403010);
  }
}

void PaintHallucinationGas(SCanvas& c, int f) {
  static const SCloudLook kHues[5] = {{0x903070, 0xE070B0, 0xFFA8D8, 0xFFE0F4},
                                      {0x806010, 0xE0B030, 0xFFE070, 0xFFF8C8},
                                      {0x106870, 0x30B8C8, 0x78E8F0, 0xD8FCFF},
                                      {0x307010, 0x70C030, 0xB0F060, 0xE8FFC8},
                                      {0x502090, 0x9060E0, 0xC0A0FF, 0xF0E4FF}};
  PaintCloud(c, f, [f](int puff) { return kHues[(puff + f / 2) % 5]; });
  if (f >= 2 && f <= 14) {
    c.Star(8 + (f * 5) % 17, 8 + (f * 3) % 9, 1.5, 0xFFFFFF);
    c.Star(24 - (f * 7) % 15, 12 + (f * 2) % 7, 1, 0xFFFF80);
  }
}

// Flames on a cell: three tongues grow in the first eight frames, burn, then sink to embers
// under a wisp of smoke.
void PaintCellFire(SCanvas& c, int f) {
  const double size = f < 8 ? 0.3 + 0.7 * f / 7 : f < 12 ? 1.0 : 1.0 - (f - 11) * 0.2;
  struct STongue {
    double x, height, width;
  };
  const STongue tongues[3] = {{9, 17, 6}, {23, 18, 6}, {16, 27, 8}};
  c.Each([&](int x, int y, double u, double v) {
    double heat = 0;
    for (int k = 0; k < 3; ++k) {
      const STongue& t = tongues[k];
      const double hgt = t.height * size;
      const double fu = (u - t.x) / t.width, fv = (30.5 - v) / hgt;
      heat = std::max(heat, FlameHeat(fu, fv, (f + 3 * k) / 8.0));
    }
    if (heat > 0) c.Put(x, y, Band({0xD03010, 0xF07820, 0xFFC838, 0xFFF6C8}, std::min(heat * 1.35, 0.999)));
  });
  c.Outline(0x701408);
  if (f >= 10)  // smoke over the dying fire
    c.Each([&](int x, int y, double u, double v) {
      const double sy = 26 - (f - 10) * 3.5;
      const double d = std::hypot((u - 16 - std::sin(v * 0.5) * 2) / 5, (v - sy + 8) / 7);
      if (d < 1 && !c.Solid(x, y) && (1 - d) * 0.9 > Dither(x, y)) c.Put(x, y, d < 0.5 ? 0x807878 : 0x585050);
    });
}

// --- explosions --------------------------------------------------------------------------

// Frame f of 8 of an explosion in a square frame: a white flash with rays, a fireball that
// swells with a ragged edge and throws sparks, then a ring of smoke puffs that billows out
// round it while the fire dies inside, rises and thins away. `lumps` is how ragged the
// fire's edge is and `puffs` how many billows the smoke has (more for the large one).
void PaintExplosion(SCanvas& c, int f, double lumps, int rays, int puffs) {
  static const double kFire[8] = {0.26, 0.5, 0.66, 0.74, 0.62, 0.44, 0.22, 0};
  static const double kHeat[8] = {1.2, 1.1, 1.0, 0.9, 0.78, 0.62, 0.48, 0};
  static const double kPuffAt[8] = {0, 0, 0, 0.52, 0.58, 0.62, 0.64, 0.66};
  static const double kPuffSize[8] = {0, 0, 0, 0.2, 0.26, 0.29, 0.31, 0.32};
  static const double kThin[8] = {0, 0, 0, 0, 0, 0.12, 0.38, 0.62};
  const double half = c.w / c.s / 2;  // units from the centre to the edge
  const double lift = 0.06 * std::max(0, f - 3);
  // The smoke: billows round the fire (and over its middle once it dies), each lit from
  // the upper left; the one nearest the viewer at a pixel is the one seen.
  if (f >= 3)
    c.Each([&](int x, int y, double u, double v) {
      if (Dither(x, y) < kThin[f]) return;
      const double px = (u - half) / half, py = (v - half) / half + lift;
      double best = 0, lit = 0;
      for (int k = 0; k < puffs + 3; ++k) {
        const bool middle = k >= puffs;
        if (middle && f < 5) continue;
        const double a = 2 * kPi * k / puffs + (Hash(k, 1, 91) % 100) / 160.0;
        const double at = middle ? 0.18 : kPuffAt[f] * (0.85 + (Hash(k, 2, 91) % 30) / 100.0);
        const double r = kPuffSize[f] * (middle ? 1.1 : 0.8 + (Hash(k, 3, 91) % 40) / 100.0);
        const double cx = middle ? std::cos(a * 2.1) * at : std::cos(a) * at;
        const double cy = (middle ? std::sin(a * 2.1) * at : std::sin(a) * at * 0.9) - (middle ? 0 : 0.04 * (k % 3));
        const double ex = (px - cx) / r, ey = (py - cy) / r, d = 1 - ex * ex - ey * ey;
        if (d > best) {
          best = d;
          lit = -ex * 0.6 - ey * 0.8;
        }
      }
      if (best <= 0) return;
      uint32_t col = lit > 0.35 ? 0x8C847C : lit < -0.3 ? 0x3E3838 : 0x5E5852;
      if (best < 0.14) col = 0x262020;
      if (f == 3 && col != 0x262020) col = Mix(col, 0xC04818, 90);  // still lit by the fire
      c.Put(x, y, col);
    });
  // The fire.
  if (kFire[f] > 0)
    c.Each([&](int x, int y, double u, double v) {
      const double dx = (u - half) / half, dy = (v - half) / half + lift * 0.5;
      const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      const double edge = kFire[f] * (1 + 0.16 * (Noise(std::cos(a) * lumps + f * 0.7, std::sin(a) * lumps, 11) - 0.5) * 2);
      if (r >= edge) return;
      const double t = 1 - r / edge;
      const double heat = kHeat[f] * (0.3 + 0.7 * t) + 0.25 * (Noise(u / 6 + f, v / 6, 12) - 0.5);
      uint32_t col = Band({0x902010, 0xD84818, 0xFF9428, 0xFFE060, 0xFFFBE0}, std::clamp(heat * 0.95, 0.0, 0.999));
      if (t < 0.07) col = 0x601808;
      c.Put(x, y, col);
    });
  if (f <= 1)  // the flash's rays
    c.Each([&](int x, int y, double u, double v) {
      const double dx = (u - half) / half, dy = (v - half) / half;
      const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      const double ray = std::abs(std::sin(rays / 2.0 * (a + 0.3)));
      if (r < (f == 0 ? 0.62 : 0.8) && r > kFire[f] * 0.8 && ray > 0.985 - 0.02 * (1 - r)) c.Put(x, y, f == 0 ? 0xFFFFFF : 0xFFF0A0);
    });
  if (f >= 1 && f <= 5)  // sparks flying out and falling
    for (int k = 0; k < 14; ++k) {
      const double a = 2 * kPi * k / 14 + (Hash(k, 3, 21) % 100) / 200.0;
      const double r = half * (0.55 + 0.09 * f + (Hash(k, 4, 21) % 10) / 100.0);
      const double sx = half + std::cos(a) * r, sy = half + std::sin(a) * r + 0.02 * f * f * half;
      c.Each([&](int x, int y, double u, double v) {
        if (std::abs(u - sx) < 1 && std::abs(v - sy) < 1) c.Put(x, y, f < 4 ? 0xFFF0A0 : 0xF08030);
      });
    }
}

// --- splashes ----------------------------------------------------------------------------

struct SLiquid {
  uint32_t rim, body, light, glint;
};

// A splash poured over a cell, in a 32 x 128 frame whose top is 40 units over the cell: a
// gush falls onto the one standing there (frames 0-2), bursts into a crown at the feet
// (3-4), and its drops fall back into a puddle that fades (5-7).
void PaintSplash(SCanvas& c, int f, const SLiquid& l) {
  constexpr double kGround = 70;
  // The falling stream: from `top` down to `bottom`, widest at its foot.
  static const double kTop[8] = {0, 0, 6, 26, 0, 0, 0, 0};
  static const double kBottom[8] = {24, 48, 70, 70, 0, 0, 0, 0};
  c.Each([&](int x, int y, double u, double v) {
    if (kBottom[f] <= 0 || v < kTop[f] || v > kBottom[f]) return;
    const double t = (v - kTop[f]) / std::max(1.0, kBottom[f] - kTop[f]);
    // The first gush is a drop, round below and drawn out above; then a stream.
    const double half = f == 0 ? 7 * std::sqrt(std::max(0.0, std::sin(kPi * std::pow(t, 1.6)))) : 3 + 4 * t + (f == 3 ? -1.5 : 0);
    const double wob = std::sin(v * 0.35 + f) * 0.8;
    const double d = u - 16 - wob;
    if (std::abs(d) > half) return;
    c.Put(x, y, d < -half * 0.45 ? l.light : (std::abs(d + half * 0.2) < 0.7 ? l.glint : l.body));
  });
  // The crown where it hits, then the puddle.
  if (f >= 2) {
    const double spread = f == 2 ? 6 : f == 3 ? 11 : f == 4 ? 14 : 15;
    c.Each([&](int x, int y, double u, double v) {
      const double dx = (u - 16) / spread, dy = (v - kGround) / (f <= 4 ? 3.0 : 2.5);
      const double d = dx * dx + dy * dy;
      if (d > 1) return;
      if (f >= 6 && Dither(x, y) < (f - 5) * 0.3) return;
      c.Put(x, y, dy < -0.2 ? l.light : l.body);
    });
    if (f >= 2 && f <= 4)  // the crown's points
      for (int k = -2; k <= 2; ++k) {
        const double px = 16 + k * spread * 0.42, hgt = (f == 4 ? 9 : 6) - std::abs(k);
        c.Each([&](int x, int y, double u, double v) {
          const double t = (kGround - 1 - v) / hgt;
          if (t < 0 || t > 1) return;
          if (std::abs(u - px - k * t * 1.5) < 1.4 * (1 - t) + 0.4) c.Put(x, y, t > 0.6 ? l.glint : l.light);
        });
      }
  }
  // Drops thrown up and out that fall back beside the puddle.
  if (f >= 3) {
    for (int k = 0; k < 8; ++k) {
      if (f >= 6 && k % 3 == 0) continue;
      const double side = (k % 2 ? 1 : -1) * (3 + Hash(k, 1, 31) % 7);
      const double height = 14 + Hash(k, 2, 31) % 14;
      const double t = (f - 2.5) / 5.0;
      const double dxp = 16 + side * (1 + 1.6 * t), dyp = kGround - 5 - height * 4 * t * (1 - t);
      c.Each([&](int x, int y, double u, double v) {
        const double d = std::hypot((u - dxp) / 1.7, (v - dyp) / 2.3);
        if (d < 1) c.Put(x, y, d < 0.5 && u < dxp ? l.glint : l.body);
      });
    }
  }
  c.Outline(l.rim);
}

// --- bursts ------------------------------------------------------------------------------

// A burst of golden light on a character who changes (style 0), frame i of 16: a flash at
// the heart, a thin ring that spreads, eight spikes of light standing across the ring that
// grow and shrink as they turn, and sparkles that fly outward and wink out.
void PaintGoldBurst(SCanvas& c, int i) {
  const double t = i / 15.0;
  const double ring = 5 + 31 * t, thick = 1.8 * (1 - t) + 0.9;
  const double spike = 6 + 12 * std::sin(kPi * std::min(1.0, t * 1.15));
  const double fade = std::max(0.0, (t - 0.65) / 0.35);
  c.Each([&](int x, int y, double u, double v) {
    if (Dither(x, y) < fade * 0.6) return;
    const double dx = u - 40, dy = v - 40;
    const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    const double glow = t < 0.4 ? 11 * (1 - t / 0.4) : 0;
    if (r < glow) {
      c.Put(x, y, r < glow * 0.55 ? 0xFFFFFF : 0xFFF0A0);
      return;
    }
    // The spikes: long thin diamonds centred on the ring, pointing out from the heart.
    const double turn = a + t * 0.8;
    const double k = std::round(turn / (kPi / 4));
    const double across = std::abs(turn - k * kPi / 4) * r;
    const double along = std::abs(r - ring) / spike;
    const double width = (static_cast<int>(k) % 2 ? 0.9 : 1.6) * (1 - along);
    if (along < 1 && across < width) {
      c.Put(x, y, across < width * 0.45 ? 0xFFFFF0 : 0xFFC838);
      return;
    }
    if (std::abs(r - ring) < thick) c.Put(x, y, std::abs(r - ring) < thick * 0.45 ? 0xFFFFFF : 0xFFD850);
  });
  for (int k = 0; k < 10; ++k) {
    if ((i + k) % 5 == 0 || t > 0.9) continue;
    const double a = 2 * kPi * k / 10 + 0.3;
    const double r = 8 + (24 + Hash(k, 0, 52) % 8) * t;
    c.Star(40 + std::cos(a) * r, 40 + std::sin(a) * r, (i + k) % 3 == 0 ? 2.5 : 1.5, 0xFFE060);
  }
}

// The burst of a possession begun or given up (style 1): violet wisps that wind in a spiral
// round the heart, ghostly orbs drawn into it, and a dark core that opens and closes.
void PaintSpiritBurst(SCanvas& c, int i) {
  const double t = i / 15.0;
  const double reach = 12 + 24 * std::sin(kPi * t * 0.85);
  const double fade = std::max(0.0, (t - 0.7) / 0.3);
  c.Each([&](int x, int y, double u, double v) {
    if (Dither(x, y) < fade * 0.6) return;
    const double dx = u - 40, dy = v - 40;
    const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    if (r > reach) return;
    const double arm = std::cos(3 * (a - r / 9 + t * 5));
    const double core = 6 * std::sin(kPi * t);
    if (r < core) {
      c.Put(x, y, r < core * 0.6 ? 0x301050 : 0x7030B0);
      return;
    }
    if (arm > 0.55) c.Put(x, y, arm > 0.88 ? 0xF4D8FF : r > reach * 0.8 ? 0x6030A0 : 0xB070F0);
  });
  for (int k = 0; k < 6; ++k) {
    const double a = 2 * kPi * k / 6 - t * 3;
    const double r = 30 * (1 - t) + 6;
    const double ox = 40 + std::cos(a) * r, oy = 40 + std::sin(a) * r;
    c.Each([&](int x, int y, double u, double v) {
      const double d = std::hypot(u - ox, v - oy);
      if (d < 2.4) c.Put(x, y, d < 1.1 ? 0xFFFFFF : 0xC890FF);
    });
  }
}

// The 4 x 4 grid of 80 x 80 frames, read row by row.
CPlane BurstSheet(const std::function<void(SCanvas&, int)>& paint) {
  CPlane p(320, 320, kKey);
  for (int i = 0; i < 16; ++i) {
    SCanvas c{p, (i % 4) * 80, (i / 4) * 80, 80, 80, 1.0};
    paint(c, i);
  }
  return p;
}

// --- the expanding glow and the screen sweep ---------------------------------------------

// The ring of light a read scroll spreads over the floor (drawn stretched flat and fading):
// a bright rim, a ring of signs inside it and a halo that thins toward the middle.
CPlane ScrollGlow() {
  CPlane p(160, 160, kKey);
  SCanvas c{p, 0, 0, 160, 160, 1.0};
  c.Each([&](int x, int y, double u, double v) {
    const double dx = u - 80, dy = v - 80;
    const double r = std::hypot(dx, dy) / 80, a = std::atan2(dy, dx);
    if (r > 0.98) return;
    if (r > 0.95) c.Put(x, y, 0xFFE8A0);
    else if (r > 0.89) c.Put(x, y, 0xFFFFFF);
    else if (r > 0.86) c.Put(x, y, 0xFFD060);
    else if (std::abs(r - 0.76) < 0.035 && std::abs(std::sin(8 * a)) > 0.75) c.Put(x, y, 0xFFE070);
    else if (r > 0.5 && (r - 0.5) / 0.36 * 0.7 > Dither(x, y)) c.Put(x, y, 0xFFE8A8);
  });
  return p;
}

// The band of wind swept across the screen, blended half over everything (so it holds no
// key colour): light in the middle, bluer at its sides, with white streaks that curl.
CPlane SweepBand(int s) {
  const int w = 48 * s, h = 264 * s;
  CPlane p(w, h, kKey);
  SCanvas c{p, 0, 0, w, h, static_cast<double>(s)};
  c.Each([&](int x, int y, double u, double v) {
    const double across = std::sin(kPi * u / 48);
    uint32_t col = Mix(0x3060B0, 0xC8ECFF, static_cast<int>(256 * across));
    for (int k = 0; k < 6; ++k) {
      const double sx = 48 * (0.18 + 0.64 * Frac(k * 0.37)) + 6 * std::sin(2 * kPi * v / 60 + k);
      if (std::abs(u - sx) < 1.2 && std::fmod(v + 13 * k, 50) < 34) col = 0xFFFFFF;
    }
    c.Put(x, y, col);
  });
  return p;
}

// --- the icon sheet's pieces -------------------------------------------------------------

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double Segment(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
  const double t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0, 1.0) : 0;
  return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// A bolt along the polyline: a white core, a yellow body and a dithered halo.
void Bolt(SCanvas& c, const std::vector<std::pair<double, double>>& path, double width) {
  c.Each([&](int x, int y, double u, double v) {
    double d = 1e9;
    for (size_t k = 1; k < path.size(); ++k)
      d = std::min(d, Segment(u, v, path[k - 1].first, path[k - 1].second, path[k].first, path[k].second));
    if (d <= 0.7 * width) c.Put(x, y, 0xFFFFFF);
    else if (d <= 1.6 * width) c.Put(x, y, 0xFFF070);
    else if (d <= 3.2 * width && Dither(x, y) < 0.5 && !c.Solid(x, y)) c.Put(x, y, 0xFFD850);
  });
}

// Lightning, three frames at x 256, 288 and 320: a 32 x 64 piece of the column (the pieces
// stack, so each starts and ends at the middle) and below it the 32 x 32 foot where the bolt
// strikes the ground in a flash.
void DrawLightning(CPlane& p) {
  for (int i = 0; i < 3; ++i) {
    SCanvas piece{p, 256 + 32 * i, 0, 32, 64, 1.0};
    std::vector<std::pair<double, double>> path{{16, 0}};
    for (int k = 1; k < 6; ++k) path.push_back({16 + static_cast<double>(Hash(i, k, 61) % 15) - 7, k * 64 / 6.0});
    path.push_back({16, 64});
    Bolt(piece, path, 1.0);
    const auto& from = path[2];
    Bolt(piece, {from, {from.first + (i == 1 ? -9 : 9), from.second + 9}, {from.first + (i == 1 ? -12 : 13), from.second + 17}}, 0.55);
    SCanvas foot{p, 256 + 32 * i, 64, 32, 32, 1.0};
    foot.Each([&](int x, int y, double u, double v) {
      const double d = std::hypot((u - 16) / 14, (v - 25) / 5);
      if (d < 1 && (1 - d) * 1.2 > Dither(x, y)) foot.Put(x, y, d < 0.45 ? 0xFFF8C0 : 0xFFD850);
    });
    Bolt(foot, {{16, 0}, {16 + (i - 1) * 3.0, 10}, {16, 22}}, 1.0);
    foot.Each([&](int x, int y, double u, double v) {
      const double dx = u - 16, dy = v - 23, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      if (r < 11 && std::abs(std::sin(4 * a + i)) > 0.93) foot.Put(x, y, r < 6 ? 0xFFFFFF : 0xFFF070);
    });
  }
}

struct SWater {
  uint32_t rim = 0x183868, body = 0x4890E8, light = 0x90D0FF, glint = 0xF0FAFF;
};

// True when (u, v) lies inside the polygon.
bool InPolygon(double u, double v, const std::vector<std::pair<double, double>>& pts) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    if ((pts[i].second > v) != (pts[j].second > v) &&
        u < (pts[j].first - pts[i].first) * (v - pts[i].second) / (pts[j].second - pts[i].second) + pts[i].first)
      in = !in;
  return in;
}

// The water spout, four frames at x 128-256: a 32 x 64 column piece drawn 32 pixels over the
// cell and a 32 x 32 foot at the cell. The jet bulges up out of the water, shoots up tall
// with a crown of foam, throws its spray out to the sides, and falls back as drops; at its
// foot a skirt of water and rings spreading on the surface.
void DrawWaterSpout(CPlane& p) {
  const SWater w;
  static const double kTop[4] = {38, 8, 6, 30};
  constexpr double kBase = 58;
  for (int j = 0; j < 4; ++j) {
    SCanvas piece{p, 128 + 32 * j, 0, 32, 64, 1.0};
    piece.Each([&](int x, int y, double u, double v) {
      if (v < kTop[j] || v > kBase + 2) return;
      const double t = (v - kTop[j]) / (kBase - kTop[j]);  // 0 at the head, 1 at the foot
      // A narrow jet that flares into a skirt near the water; the first frame a low dome.
      double half = j == 0 ? 8 * std::sqrt(std::max(0.0, t)) : 2.6 + 1.2 * t + 6 * std::pow(t, 6);
      if (j == 3) half *= 0.8;
      half += 0.6 * std::sin(v * 0.7 + j * 2);
      const double d = u - 16;
      if (std::abs(d) > half) return;
      uint32_t col = w.body;
      if (d < -half * 0.35) col = w.light;
      if (std::abs(d + half * 0.15) < 0.6 && std::fmod(v + j * 5, 9) < 6) col = w.glint;  // streaks down the jet
      piece.Put(x, y, col);
    });
    if (j == 1 || j == 2) {  // the crown of foam on the jet's head
      const double cy = kTop[j] + 2, cr = j == 1 ? 4.5 : 6;
      piece.Each([&](int x, int y, double u, double v) {
        const double a = std::atan2(v - cy, u - 16), r = std::hypot(u - 16, (v - cy) * 1.3);
        if (r < cr * (0.8 + 0.25 * std::abs(std::sin(3 * a + j)))) piece.Put(x, y, r < cr * 0.5 ? w.glint : 0xD8F0FF);
      });
    }
    // Spray and drops: thrown out from the head, and falling back in the last frame.
    const int drops = j == 0 ? 3 : j == 1 ? 4 : 8;
    for (int k = 0; k < drops; ++k) {
      const double side = (k % 2 ? 1 : -1) * (j == 2 ? 5 + Hash(j, k, 71) % 9 : 3 + Hash(j, k, 71) % 6);
      const double dy = j == 3 ? 14 + Hash(j, k, 72) % 36 : kTop[j] + (j == 2 ? 2 + Hash(j, k, 72) % 14 : -3 - Hash(j, k, 72) % 6);
      piece.Each([&](int x, int y, double u, double v) {
        const double d = std::hypot((u - 16 - side) / 1.2, (v - dy) / 1.6);
        if (d < 1) piece.Put(x, y, d < 0.5 && u < 16 + side ? w.glint : w.body);
      });
    }
    piece.Outline(w.rim);
    SCanvas foot{p, 128 + 32 * j, 64, 32, 32, 1.0};
    const double spread = 0.7 + 0.12 * j;
    foot.Each([&](int x, int y, double u, double v) {
      const double outer = std::hypot((u - 16) / (14 * spread + 1), (v - 25) / (4.5 * spread + 0.5));
      const double inner = std::hypot((u - 16) / (8 * spread), (v - 25) / (2.6 * spread));
      if (outer < 1 && outer > 0.78) foot.Put(x, y, w.light);
      else if (inner < 1 && inner > 0.66) foot.Put(x, y, w.glint);
    });
    if (j < 3)  // splashes at the jet's foot
      for (int k = -1; k <= 1; k += 2) {
        const double sx = 16 + k * (7 + 2 * j);
        foot.Each([&](int x, int y, double u, double v) {
          const double t = (23 - v) / (4 + j);
          if (t >= 0 && t <= 1 && std::abs(u - sx - k * t * 2) < 1.2 * (1 - t) + 0.3) foot.Put(x, y, t > 0.5 ? w.glint : w.light);
        });
      }
    foot.Outline(w.rim);
  }
}

// The ice pillar standing on a cell, at x 288, rows 3-5 (whole, cracked, breaking): a
// six-sided column of ice with a faceted point, seen from a little above. Its facets and
// faces each take their own shade of the light from the upper left (the left face light,
// the front face mid, the right face in shade), so it reads as a solid thing; glints run
// down it and frost lies round its foot. Cracks spread over the damaged ones, and the last
// has lost its point and a corner and dropped shards beside it.
void DrawIcePillar(CPlane& p) {
  using Poly = std::vector<std::pair<double, double>>;
  for (int damage = 0; damage < 3; ++damage) {
    SCanvas c{p, 288, 96 + 32 * damage, 32, 32, 1.0};
    const double apexY = damage == 2 ? 7 : 1;
    struct SFace {
      Poly shape;
      uint32_t colour;
    };
    const SFace faces[] = {
        {{{6, 9}, {15, apexY}, {26, 9}, {21, 11}, {11, 11}}, 0xF0FCFF},  // the far facets
        {{{6, 9}, {11, 11}, {15, apexY}}, 0xDCF4FF},                     // left facet
        {{{11, 11}, {21, 11}, {15, apexY}}, 0xC0E8FF},                   // front facet
        {{{21, 11}, {26, 9}, {15, apexY}}, 0x98D0F0},                    // right facet
        {{{6, 9}, {11, 11}, {11, 31}, {6, 29}}, 0xB0E2FF},              // left face
        {{{11, 11}, {21, 11}, {21, 31}, {11, 31}}, 0x84C6F0},           // front face
        {{{21, 11}, {26, 9}, {26, 29}, {21, 31}}, 0x4C8CC4},            // right face
    };
    c.Each([&](int x, int y, double u, double v) {
      for (const SFace& f : faces)
        if (InPolygon(u, v, f.shape)) c.Put(x, y, f.colour);
      if (!c.Solid(x, y) || v < 11.5) return;
      if (std::abs(u - 11) < 0.5) c.Put(x, y, 0xE4F8FF);                                 // the lit edge
      else if (u > 7.3 && u < 8.7 && v > 13 && v < 25) c.Put(x, y, 0xFFFFFF);             // a glint
      else if (u > 13 && u < 14.2 && v > 14 && v < 20) c.Put(x, y, 0xE8F8FF);
      else if (u > 17 && u < 20 && v > 23 && v < 29 && (x + y) % 3 == 0) c.Put(x, y, 0x6CACE0);  // depth in the ice
    });
    if (damage == 2)  // a corner of the point broken off, the break showing white
      c.Each([&](int x, int y, double u, double v) {
        if (u > 17 && v < 16 && v < 4 + (u - 17) * 1.1) c.Put(x, y, kKey);
        else if (u > 17 && v < 17.2 && v < 5.2 + (u - 17) * 1.1 && c.Solid(x, y)) c.Put(x, y, 0xFFFFFF);
      });
    // Cracks: dark lines with a white edge beside them, more with more damage.
    struct SCrack {
      double ax, ay, bx, by;
    };
    const SCrack cracks[] = {{14, 12, 12, 19}, {12, 19, 14, 25}, {12, 19, 8, 21}, {19, 16, 23, 21},
                             {23, 21, 22, 28}, {16, 22, 19, 27}, {8, 12, 10, 16}, {14, 25, 13, 30}};
    const int count = damage == 0 ? 0 : damage == 1 ? 3 : 8;
    for (int k = 0; k < count; ++k) {
      const SCrack& k2 = cracks[k];
      c.Each([&](int x, int y, double u, double v) {
        if (!c.Solid(x, y)) return;
        const double d = Segment(u, v, k2.ax, k2.ay, k2.bx, k2.by);
        if (d < 0.55) c.Put(x, y, 0x1E4E78);
        else if (d < 1.2 && u < std::min(k2.ax, k2.bx) + 0.2) c.Put(x, y, 0xFFFFFF);
      });
    }
    if (damage == 2)  // shards on the ground
      for (const auto& s : {std::pair<double, double>{3.5, 29}, {29, 28}, {26.5, 31}})
        c.Each([&](int x, int y, double u, double v) {
          if (std::abs(u - s.first) + std::abs(v - s.second) * 1.4 < 2) c.Put(x, y, 0xC8EEFF);
        });
    c.Outline(0x183850);
  }
}

// The sparks of a charm and the sparkle particles, 8 x 8 at x 192-224: one colour row of 24
// pixels each (gold, blue, green) from y 384, big, middle and small stars in its three
// rows, and four twinkle phases across.
void DrawSparks(CPlane& p) {
  const uint32_t colours[3] = {0xFFD040, 0x70C0FF, 0x70F070};
  for (int row = 0; row < 3; ++row)
    for (int size = 0; size < 3; ++size)
      for (int phase = 0; phase < 4; ++phase) {
        SCanvas c{p, 192 + 8 * phase, 384 + 24 * row + 8 * size, 8, 8, 1.0};
        const double arm = (3 - size) * (phase % 2 ? 0.75 : 1.0);
        if (phase == 3 && size == 2) {  // the last glint of a small one: a dot with four points
          c.Put(4, 4, 0xFFFFFF);
          for (int d = 0; d < 4; ++d) c.Put(4 + (d == 0) - (d == 1), 4 + (d == 2) - (d == 3), colours[row]);
          continue;
        }
        if (phase == 2) {  // the diagonal twinkle
          c.Each([&](int x, int y, double u, double v) {
            const double dx = std::abs(u - 4), dy = std::abs(v - 4);
            if (std::abs(dx - dy) < 0.6 && dx <= arm) c.Put(x, y, dx < 0.6 ? 0xFFFFFF : colours[row]);
          });
          continue;
        }
        c.Star(4, 4, arm, colours[row]);
      }
}

// The magic bolts of the staves, 16 x 16 at (176, 160 + 16 x colour): an orb of light with a
// white heart, a ring of its colour and a dithered glow with four glints round it.
void DrawMagicBolts(CPlane& p) {
  const uint32_t inner[4] = {0xB8E8FF, 0xFFA080, 0xA8FF90, 0xE0B0FF};
  const uint32_t outer[4] = {0x4890F0, 0xE04020, 0x30C040, 0x9040E0};
  for (int colour = 0; colour < 4; ++colour) {
    SCanvas c{p, 176, 160 + 16 * colour, 16, 16, 1.0};
    c.Each([&](int x, int y, double u, double v) {
      const double r = std::hypot(u - 8, v - 8), a = std::atan2(v - 8, u - 8);
      if (r < 2.4) c.Put(x, y, 0xFFFFFF);
      else if (r < 4.2) c.Put(x, y, inner[colour]);
      else if (r < 5.4) c.Put(x, y, outer[colour]);
      else if (r < 7.6 && (std::abs(std::sin(2 * a)) < 0.2 || (7.6 - r) / 2.2 * 0.6 > Dither(x, y))) c.Put(x, y, inner[colour]);
    });
  }
}

// The poison a spray throws, sinking onto its target (144, 480): a glob of violet drops
// with green bubbles.
void DrawPoisonDrops(CPlane& p) {
  SCanvas c{p, 144, 480, 32, 32, 1.0};
  struct SDrop {
    double x, y, r;
  };
  const SDrop drops[] = {{16, 15, 7}, {8, 21, 3.2}, {24, 20, 3.6}, {21, 6, 2.4}, {11, 8, 2}, {16, 26, 2.6}};
  for (const SDrop& d : drops)
    c.Each([&](int x, int y, double u, double v) {
      const double dx = (u - d.x) / d.r, dy = (v - d.y) / (d.r * 1.15);
      // A drop: round below, drawn out to a point above.
      const double pinch = dy < 0 ? 1 + dy * 0.55 : 1;
      if (dx * dx / (pinch * pinch + 1e-9) + dy * dy > 1 || pinch <= 0) return;
      const double lit = -dx * 0.6 - dy * 0.8;
      c.Put(x, y, lit > 0.5 ? 0xE0A8FF : lit < -0.3 ? 0x602090 : 0x9840C8);
    });
  for (const auto& b : {std::pair<double, double>{13, 13}, {19, 17}, {15, 19}})
    c.Each([&](int x, int y, double u, double v) {
      const double d = std::hypot(u - b.first, v - b.second);
      if (d < 1.4) c.Put(x, y, d < 0.6 ? 0xF0FFE0 : 0x80E040);
    });
  c.Outline(kInk);
}

// --- pieces thrown up by a skill -----------------------------------------------------------

// A piece of egg shell in a 32 x 32 cell, in the colours of row n: the white shell with a
// blue spot, a speckled cream shard, and a gold piece. The curved outer face takes the
// light from the upper left; along the broken, jagged edge the shell's pale inside shows.
void PaintShellPiece(SCanvas& c, int row) {
  using Poly = std::vector<std::pair<double, double>>;
  struct SLook {
    uint32_t shell, inside, light, mark;
    Poly outer, broken;  // the whole piece, and the inside seen along its broken edge
  };
  static const SLook kLooks[3] = {
      {0xF0E8D0, 0xB8AC90, 0xFFFFF8, 0x5080C0,
       {{8, 13}, {10, 10}, {13, 12}, {15, 8}, {18, 11}, {21, 8}, {24, 12}, {23, 17}, {19, 20}, {13, 20}, {9, 17}},
       {{8, 13}, {10, 10}, {13, 12}, {15, 8}, {18, 11}, {21, 8}, {24, 12}, {21, 14}, {15, 14}, {10, 15}}},
      {0xE8D8A8, 0xA89868, 0xFFF8E0, 0x8A6A40,
       {{11, 10}, {15, 12}, {18, 9}, {21, 14}, {19, 20}, {13, 19}},
       {{11, 10}, {15, 12}, {18, 9}, {19, 12}, {14, 14}, {12, 13}}},
      {0xF0C840, 0xA87818, 0xFFF0A0, 0xC85820,
       {{9, 16}, {11, 11}, {14, 13}, {16, 9}, {20, 12}, {23, 10}, {23, 16}, {20, 21}, {13, 21}},
       {{9, 16}, {11, 11}, {14, 13}, {16, 9}, {20, 12}, {23, 10}, {22, 13}, {17, 15}, {12, 16}}},
  };
  const SLook& l = kLooks[std::clamp(row, 0, 2)];
  // The shapes are laid out a third larger than they are drawn: a piece is a good deal
  // smaller than the egg it came from.
  auto each = [&](const std::function<void(int, int, double, double)>& f) {
    c.Each([&](int x, int y, double u, double v) { f(x, y, 16 + (u - 16) * 4 / 3, 16 + (v - 16) * 4 / 3); });
  };
  each([&](int x, int y, double u, double v) {
    if (!InPolygon(u, v, l.outer)) return;
    uint32_t col = InPolygon(u, v, l.broken) ? l.inside : l.shell;
    if (col == l.shell && std::hypot((u - 12) / 3.2, (v - 17) / 1.5) < 1) col = l.light;
    c.Put(x, y, col);
  });
  // The marks of the shell: a spot on the white one, specks on the cream one, a band on
  // the gold one.
  each([&](int x, int y, double u, double v) {
    if (!InPolygon(u, v, l.outer) || InPolygon(u, v, l.broken)) return;
    const bool mark = row == 0   ? std::hypot((u - 19) / 1.8, (v - 17) / 1.3) < 1
                      : row == 1 ? Hash(x, y, 91) % 5 == 0
                                 : std::abs(v - 18.5 + 0.3 * (u - 16)) < 0.8;
    if (mark) c.Put(x, y, l.mark);
  });
  c.Outline(kInk);
}

}  // namespace

void AddThrownPieces(std::vector<SSheet>& sheets) {
  for (int row = 0; row < 3; ++row) {
    const int number = 640 + row, x0 = 192, y0 = (row + 3) * 32;
    auto it = std::find_if(sheets.begin(), sheets.end(), [&](const SSheet& s) { return s.number == number; });
    if (it == sheets.end()) {
      sheets.push_back({number, "thrown" + std::to_string(row) + ".bmp", CPlane(x0 + 32, y0 + 32, kKey)});
      it = sheets.end() - 1;
    }
    CPlane& sheet = it->plane;
    if (sheet.Width() < x0 + 32 || sheet.Height() < y0 + 32) {
      // The egg family's frames end left of the piece: the sheet grows to hold it.
      CPlane grown(std::max(sheet.Width(), x0 + 32), std::max(sheet.Height(), y0 + 32), kKey);
      platform::BltFast(grown, sheet, 0, 0);
      sheet = std::move(grown);
    }
    SCanvas c{sheet, x0, y0, 32, 32, 1.0};
    PaintShellPiece(c, row);
  }
}

void AddEffectSheets(std::vector<SSheet>& out) {
  out.push_back({410, "fx_scroll_glow.bmp", ScrollGlow()});
  AddFlames(out);
  out.push_back({450, "fx_burst0.bmp", BurstSheet(PaintGoldBurst)});
  out.push_back({451, "fx_burst1.bmp", BurstSheet(PaintSpiritBurst)});
  out.push_back({460, "fx_frost_beam.bmp", FrameRow(5, 32, 64, 1, PaintFrost)});
  // The sheets from 10000 on with their twins, painted again at twice the resolution.
  struct SPair {
    int number;
    const char* name;
    std::function<CPlane(int scale)> paint;
  };
  const SWater water;
  const SLiquid waterLook{water.rim, water.body, water.light, water.glint};
  const SLiquid rustLook{0x3A1808, 0xA8501C, 0xD88840, 0xF8D0A0};
  const SPair pairs[] = {
      {11100, "fx_splash", [&](int s) { return FrameRow(8, 32, 128, s, [&](SCanvas& c, int f) { PaintSplash(c, f, waterLook); }); }},
      {11102, "fx_rust", [&](int s) { return FrameRow(8, 32, 128, s, [&](SCanvas& c, int f) { PaintSplash(c, f, rustLook); }); }},
      {11104, "fx_explosion", [](int s) { return FrameRow(8, 96, 96, s, [](SCanvas& c, int f) { PaintExplosion(c, f, 2.5, 8, 9); }); }},
      {11106, "fx_big_explosion",
       [](int s) { return FrameRow(8, 192, 192, s, [](SCanvas& c, int f) { PaintExplosion(c, f, 4.0, 12, 14); }); }},
      {11110, "fx_sleep_gas", [](int s) { return FrameRow(16, 32, 32, s, PaintSleepGas); }},
      {11112, "fx_poison_gas", [](int s) { return FrameRow(16, 32, 32, s, PaintPoisonGas); }},
      {11116, "fx_seal_gas", [](int s) { return FrameRow(16, 32, 32, s, PaintSealGas); }},
      {11118, "fx_hallucination_gas", [](int s) { return FrameRow(16, 32, 32, s, PaintHallucinationGas); }},
      {11124, "fx_fire", [](int s) { return FrameRow(16, 32, 32, s, PaintCellFire); }},
      {11200, "fx_sweep", [](int s) { return SweepBand(s); }},
  };
  for (const SPair& pair : pairs) {
    out.push_back({pair.number, std::string(pair.name) + ".bmp", pair.paint(1)});
    out.push_back({pair.number + 1, std::string(pair.name) + "2x.bmp", pair.paint(2)});
  }
}

void DrawIconSheetEffects(platform::CPlane& p) {
  DrawWaterSpout(p);
  DrawLightning(p);
  DrawIcePillar(p);
  DrawSparks(p);
  DrawMagicBolts(p);
  DrawPoisonDrops(p);
}

}  // namespace art
