// The trap sheet (image 11): a 32 x 32 picture of each trap kind, drawn as the thing itself
// lying on the floor (jaws, a pit, a bell, a swirl...), then the falling stone, icicle and
// rock with their fragments, the snapping bear trap, the puff after a blow and the eight
// frames of the gust that blows a character away.
#include <algorithm>
#include <cmath>
#include <functional>

#include "art/art.h"

namespace art {

namespace {

using platform::CPlane;

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kInk = 0x181420;

// A small 2D painter over one cell.
struct SCell {
  CPlane& p;
  int x0, y0, w, h;
  void Px(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) p.SetPixel(x0 + x, y0 + y, c);
  }
  // A filled ellipse; `shade` darkens its lower right and lights its upper left.
  void Ellipse(double cx, double cy, double rx, double ry, uint32_t c, bool shade = true) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        const double d = dx * dx + dy * dy;
        if (d > 1) continue;
        uint32_t col = c;
        if (shade) {
          const double l = -dx * 0.6 - dy * 0.8;
          if (l > 0.45) col = Mix(c, 0xFFFFF0, 90);
          else if (l < -0.35) col = Scale(c, 5, 8);
        }
        Px(x, y, col);
      }
  }
  void Ring(double cx, double cy, double rx, double ry, double t, uint32_t c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d <= 1 && d >= 1 - t / std::min(rx, ry)) Px(x, y, c);
      }
  }
  void Line(double ax, double ay, double bx, double by, double r, uint32_t c) {
    const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = px - ax - t * vx, dy = py - ay - t * vy;
        if (dx * dx + dy * dy <= r * r) Px(x, y, c);
      }
  }
  void Poly(std::initializer_list<std::pair<double, double>> pts, uint32_t c) {
    const std::vector<std::pair<double, double>> v(pts);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        bool in = false;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
          if ((v[i].second > py) != (v[j].second > py) &&
              px < (v[j].first - v[i].first) * (py - v[i].second) / (v[j].second - v[i].second) + v[i].first)
            in = !in;
        if (in) Px(x, y, c);
      }
  }
  void Rect(int x, int y, int rw, int rh, uint32_t c) {
    for (int j = 0; j < rh; ++j)
      for (int i = 0; i < rw; ++i) Px(x + i, y + j, c);
  }
  // A dark outline round everything drawn in the cell.
  void Outline() { OutlineFrame(p, x0, y0, w, h, kInk); }

};

// A puff of gas: overlapping round clouds.
void Cloud(SCell& c, double cx, double cy, double s, uint32_t col) {
  c.Ellipse(cx - 4 * s, cy + 1 * s, 4 * s, 3.2 * s, col);
  c.Ellipse(cx + 4 * s, cy + 1 * s, 4 * s, 3.2 * s, col);
  c.Ellipse(cx, cy - 1.5 * s, 5 * s, 4 * s, col);
}

// The vent that gas traps blow from.
void Vent(SCell& c, uint32_t col) {
  c.Ellipse(16, 25, 10, 4.5, 0x505860);
  c.Ellipse(16, 25, 8, 3.2, 0x202428, false);
  for (int k = -2; k <= 2; ++k) c.Line(16 + k * 3, 22.5, 16 + k * 3, 27.5, 0.6, 0x707880);
  (void)col;
}

void Spiral(SCell& c, double cx, double cy, double r, uint32_t a, uint32_t b, double turns, double phase) {
  for (int k = 0; k < 240; ++k) {
    const double t = k / 240.0;
    const double ang = phase + t * turns * 2 * kPi;
    const double rr = r * t;
    c.Line(cx + std::cos(ang) * rr, cy + std::sin(ang) * rr * 0.62, cx + std::cos(ang) * rr, cy + std::sin(ang) * rr * 0.62,
           0.9 + t * 0.8, k % 40 < 20 ? a : b);
  }
}

void Stone(SCell& c, double cx, double cy, double r, uint32_t col) {
  c.Poly({{cx - r, cy + r * 0.2}, {cx - r * 0.6, cy - r * 0.8}, {cx + r * 0.3, cy - r}, {cx + r, cy - r * 0.2}, {cx + r * 0.8, cy + r * 0.7},
          {cx - r * 0.2, cy + r}},
         col);
  c.Poly({{cx - r * 0.5, cy - r * 0.6}, {cx + r * 0.2, cy - r * 0.8}, {cx, cy - r * 0.2}}, Mix(col, 0xFFFFFF, 90));
  c.Poly({{cx + r * 0.3, cy + r * 0.3}, {cx + r * 0.85, cy}, {cx + r * 0.7, cy + r * 0.65}, {cx - r * 0.1, cy + r * 0.9}}, Scale(col, 5, 8));
}

void Icicle(SCell& c, double x, double top, double wdt, double len, uint32_t col) {
  c.Poly({{x - wdt, top}, {x + wdt, top}, {x, top + len}}, col);
  c.Poly({{x - wdt, top}, {x - wdt * 0.2, top}, {x - wdt * 0.1, top + len * 0.8}}, Mix(col, 0xFFFFFF, 150));
}

void Flame(SCell& c, double cx, double base, double s) {
  c.Poly({{cx - 6 * s, base}, {cx - 7 * s, base - 8 * s}, {cx - 3 * s, base - 6 * s}, {cx - 2 * s, base - 14 * s}, {cx + 1 * s, base - 8 * s},
          {cx + 4 * s, base - 16 * s}, {cx + 5 * s, base - 7 * s}, {cx + 7 * s, base - 10 * s}, {cx + 6 * s, base}},
         0xE84010);
  c.Poly({{cx - 4 * s, base}, {cx - 3 * s, base - 5 * s}, {cx, base - 9 * s}, {cx + 2 * s, base - 5 * s}, {cx + 4 * s, base}}, 0xFFB020);
  c.Ellipse(cx, base - 2 * s, 2 * s, 2.2 * s, 0xFFF0A0, false);
}

using Painter = std::function<void(SCell&)>;

const Painter kTraps[25] = {
    // 325 hallucination gas: a vent with pink and violet clouds rising.
    [](SCell& c) {
      Vent(c, 0);
      Cloud(c, 12, 15, 1.0, 0xE080D0);
      Cloud(c, 20, 8, 0.8, 0xB070E0);
      c.Ellipse(10, 14, 1.2, 1.2, 0xFFF080, false);
      c.Ellipse(21, 7, 1, 1, 0x80FFF0, false);
    },
    // 326 warp: a glowing blue swirl on the floor.
    [](SCell& c) {
      Spiral(c, 16, 21, 12, 0x60C0FF, 0xD0F0FF, 2.2, 0);
      c.Ellipse(16, 21, 2.2, 1.6, 0xFFFFFF, false);
      for (int k = 0; k < 4; ++k) c.Ellipse(8 + k * 5.5, 10 - (k % 2) * 5, 1.2, 1.6, k % 2 ? 0xD0F0FF : 0x80D0FF, false);
    },
    // 327 bear trap: open toothed jaws round a plate, a chain to a ring.
    [](SCell& c) {
      c.Ellipse(16, 19, 13, 8, 0x707880);
      c.Ellipse(16, 19, 10, 5.6, 0x3A3028, false);
      for (int k = 0; k < 9; ++k) {
        const double a = k * 2 * kPi / 9;
        const double x = 16 + std::cos(a) * 10.5, y = 19 + std::sin(a) * 6;
        c.Poly({{x - 1.4, y}, {x + 1.4, y}, {16 + std::cos(a) * 7, 19 + std::sin(a) * 3.6}}, 0xE8E8F0);
      }
      c.Ellipse(16, 19, 3, 2, 0xC0A040);
      c.Line(27, 22, 30, 27, 0.9, 0x909098);
      c.Ring(29, 28, 2.2, 2.2, 1, 0xA0A0A8);
    },
    // 328 tripping stone: a round stone half sunk in the floor, a pebble beside it.
    [](SCell& c) {
      c.Ellipse(16, 24, 11, 4, 0x50483C, false);
      Stone(c, 15, 19, 8.5, 0x9A9080);
      Stone(c, 26, 25, 3, 0x8A8070);
      c.Line(5, 12, 9, 10, 0.6, 0xF0F0F0);
      c.Line(4, 16, 8, 15, 0.6, 0xF0F0F0);
    },
    // 329 blow-away: a spring under a plate, with wind lines.
    [](SCell& c) {
      c.Ellipse(16, 27, 9, 3, 0x606060);
      for (int k = 0; k < 4; ++k) c.Ellipse(16, 24 - k * 3, 6, 1.6, k % 2 ? 0xC0C0C8 : 0xA0A0A8);
      c.Ellipse(16, 11, 10, 3.4, 0xC05030);
      c.Line(3, 6, 13, 3, 0.8, 0xE0F0FF);
      c.Line(19, 3, 29, 6, 0.8, 0xE0F0FF);
      c.Line(8, 1, 24, 1, 0.6, 0xE0F0FF);
    },
    // 330 alarm: a golden bell with sound arcs.
    [](SCell& c) {
      c.Poly({{8, 24}, {10, 12}, {13, 7}, {19, 7}, {22, 12}, {24, 24}}, 0xE0B030);
      c.Ellipse(16, 24, 9, 2.4, 0xC09020);
      c.Ellipse(16, 26.5, 2.2, 2.2, 0x806010);
      c.Ellipse(16, 5.5, 2, 1.6, 0xC09020);
      c.Poly({{11, 12}, {13, 9}, {14, 20}, {12, 20}}, 0xFFF0A0);
      for (int s = -1; s <= 1; s += 2) {
        c.Line(16 + s * 11, 8, 16 + s * 13, 13, 0.7, 0xFFFFFF);
        c.Line(16 + s * 13, 17, 16 + s * 14, 22, 0.7, 0xFFFFFF);
      }
    },
    // 331 dizziness: a spinning pinwheel of four colours on a stick.
    [](SCell& c) {
      c.Line(16, 16, 16, 30, 1, 0x8A5A30);
      const uint32_t cols[4] = {0xE04040, 0x40A0E0, 0xE0C030, 0x50C050};
      for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 2 + 0.3;
        const double bx = 16 + std::cos(a) * 11, by = 13 + std::sin(a) * 11;
        const double sx = 16 + std::cos(a + kPi / 2) * 7, sy = 13 + std::sin(a + kPi / 2) * 7;
        c.Poly({{16, 13}, {bx, by}, {sx, sy}}, cols[k]);
      }
      c.Ellipse(16, 13, 1.6, 1.6, 0xFFFFFF, false);
    },
    // 332 poison needles: a plate bristling with needles, green drops.
    [](SCell& c) {
      c.Ellipse(16, 24, 12, 5, 0x5A5040);
      for (int k = 0; k < 7; ++k) {
        const double x = 7 + k * 3, top = 8 + (k % 3) * 3;
        c.Line(x, 24 - (k % 2), x + (k - 3) * 0.4, top, 0.6, 0xD8E0E8);
        c.Ellipse(x + (k - 3) * 0.4, top, 0.9, 0.9, 0x60E040, false);
      }
      c.Ellipse(25, 12, 1.5, 2.2, 0x60E040);
    },
    // 333 rust: a pipe spout dripping brown, rusty water onto a stained patch.
    [](SCell& c) {
      c.Ellipse(18, 26, 11, 4, 0x8A4A20);
      c.Ellipse(15, 26, 5, 2, 0xB06A30, false);
      c.Rect(3, 4, 14, 6, 0x8A6040);
      c.Rect(14, 4, 6, 10, 0x8A6040);
      c.Rect(3, 4, 14, 2, 0xB08060);
      c.Ellipse(17, 17, 1.6, 2.2, 0xC07030);
      c.Ellipse(18, 21, 1.2, 1.8, 0xC07030);
      c.Ellipse(7, 7, 1.2, 1.2, 0xC05020, false);
    },
    // 334 water: a bucket tipping, water splashing out.
    [](SCell& c) {
      c.Poly({{4, 6}, {16, 2}, {19, 13}, {8, 17}}, 0x8A6A40);
      c.Line(4, 6, 16, 2, 1, 0x505058);
      c.Line(8, 17, 19, 13, 1, 0x505058);
      c.Poly({{17, 8}, {26, 12}, {29, 22}, {24, 28}, {14, 27}, {18, 20}}, 0x4090E0);
      c.Ellipse(22, 25, 6, 3, 0x60B0F0);
      c.Ellipse(27, 9, 1.2, 1.6, 0x80C8FF);
      c.Ellipse(12, 24, 1.2, 1.2, 0x80C8FF);
    },
    // 335 falling stone: stones dropping with speed lines above a shadow.
    [](SCell& c) {
      c.Ellipse(16, 28, 8, 2.5, 0x383030, false);
      Stone(c, 16, 15, 7, 0x8A8478);
      Stone(c, 7, 6, 3.5, 0x7A7468);
      for (int k = -1; k <= 1; ++k) c.Line(16 + k * 4, 1, 16 + k * 4, 6, 0.6, 0xF0F0F0);
    },
    // 336 lowering protection: a cracked shield with a falling arrow.
    [](SCell& c) {
      c.Poly({{6, 5}, {26, 5}, {26, 15}, {16, 28}, {6, 15}}, 0x5070C0);
      c.Poly({{8, 7}, {15, 7}, {15, 14}, {8, 14}}, 0x7090E0);
      c.Line(17, 4, 14, 13, 0.8, kInk);
      c.Line(14, 13, 19, 18, 0.8, kInk);
      c.Line(19, 18, 16, 27, 0.8, kInk);
      c.Poly({{25, 17}, {31, 17}, {28, 23}}, 0xE04040);
      c.Rect(27, 10, 2, 7, 0xE04040);
    },
    // 337 fire: a nozzle in the floor blowing flames.
    [](SCell& c) {
      c.Ellipse(16, 27, 8, 3, 0x484040);
      c.Ellipse(16, 27, 5, 1.8, 0x201818, false);
      Flame(c, 16, 26, 1.3);
    },
    // 338 icicles: a row of icicles hanging over an icy patch.
    [](SCell& c) {
      c.Ellipse(16, 27, 12, 3.5, 0xC0E8FF);
      c.Rect(2, 1, 28, 3, 0x90C8F0);
      Icicle(c, 7, 3, 2.6, 14, 0xA0D8FF);
      Icicle(c, 14, 3, 3.2, 20, 0xB0E0FF);
      Icicle(c, 21, 3, 2.4, 12, 0xA0D8FF);
      Icicle(c, 27, 3, 2, 9, 0xB0E0FF);
    },
    // 339 land mine: a flat disc with a red button.
    [](SCell& c) {
      c.Ellipse(16, 21, 12, 6, 0x5A6040);
      c.Ring(16, 21, 12, 6, 1.2, 0x3A4028);
      c.Ellipse(16, 18.5, 4, 2.4, 0xD02020);
      for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3;
        c.Ellipse(16 + std::cos(a) * 8.5, 21 + std::sin(a) * 4, 0.8, 0.8, 0x909070, false);
      }
    },
    // 340 sleeping gas: a vent with blue clouds and a crescent moon.
    [](SCell& c) {
      Vent(c, 0);
      Cloud(c, 16, 14, 1.0, 0x80A0E8);
      c.Ellipse(24, 6, 4, 4, 0xFFF0A0, false);
      c.Ellipse(26, 4.5, 3.4, 3.4, kKey, false);
    },
    // 341 seal: a padlock on crossed chains.
    [](SCell& c) {
      c.Line(3, 8, 29, 26, 1.2, 0x9090A0);
      c.Line(3, 26, 29, 8, 1.2, 0x9090A0);
      c.Ring(16, 11, 5, 6, 1.8, 0xB0B0C0);
      c.Rect(9, 13, 14, 12, 0xD0A030);
      c.Rect(9, 13, 14, 2, 0xF0D070);
      c.Ellipse(16, 18, 1.6, 1.6, 0x302010, false);
      c.Rect(15, 19, 2, 3, 0x302010);
    },
    // 342 summoning: a red magic circle with a star.
    [](SCell& c) {
      for (int k = 0; k < 5; ++k) c.Line(6 + k * 5, 22, 6 + k * 5, 3 + (k % 2) * 5, 1, 0xFF90A0);
      c.Ellipse(16, 23, 12, 7, 0x401020, false);
      c.Ring(16, 23, 12, 7, 1.2, 0xE03040);
      for (int k = 0; k < 5; ++k) {
        const double a0 = -kPi / 2 + k * 4 * kPi / 5, a1 = a0 + 4 * kPi / 5;
        c.Line(16 + std::cos(a0) * 9.5, 23 + std::sin(a0) * 5.4, 16 + std::cos(a1) * 9.5, 23 + std::sin(a1) * 5.4, 0.6, 0xFF8090);
      }
    },
    // 343 hunger: an empty, cracked rice bowl with chopsticks.
    [](SCell& c) {
      c.Poly({{4, 14}, {28, 14}, {24, 25}, {8, 25}}, 0xE0E0E8);
      c.Ellipse(16, 14, 12, 3, 0x403830, false);
      c.Rect(12, 25, 8, 3, 0xC0C0C8);
      c.Poly({{6, 16}, {26, 16}, {25, 18}, {7, 18}}, 0x3060C0);
      c.Line(18, 15, 15, 21, 0.6, kInk);
      c.Line(15, 21, 17, 25, 0.6, kInk);
      c.Line(20, 12, 30, 2, 0.8, 0x8A5A30);
      c.Line(22, 13, 31, 5, 0.8, 0x8A5A30);
    },
    // 344 slowness: a snail on a sticky patch.
    [](SCell& c) {
      c.Ellipse(16, 27, 13, 3, 0x70A060, false);
      c.Poly({{4, 27}, {6, 22}, {26, 22}, {29, 27}}, 0xC0B080);
      c.Line(24, 23, 27, 14, 1.4, 0xC0B080);
      c.Line(26, 15, 24, 10, 0.5, 0xC0B080);
      c.Line(27, 15, 30, 11, 0.5, 0xC0B080);
      c.Ellipse(13, 16, 8, 7.5, 0xB06030);
      Spiral(c, 13, 16, 7, 0x6A3010, 0x6A3010, 1.6, 0.5);
    },
    // 345 large mine: a bigger disc with warning stripes and a skull-like mark of spikes.
    [](SCell& c) {
      c.Ellipse(16, 19, 15, 10, 0x404038);
      for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        c.Line(16 + std::cos(a) * 9, 19 + std::sin(a) * 6, 16 + std::cos(a) * 14, 19 + std::sin(a) * 9.4, 1.2, k % 2 ? 0xE0C020 : 0x202020);
      }
      c.Ellipse(16, 17, 6, 4, 0xD02020);
      c.Ellipse(16, 15.5, 2.5, 1.4, 0xFF8080, false);
    },
    // 346 giant rock: a huge boulder.
    [](SCell& c) {
      c.Ellipse(16, 28, 14, 3.5, 0x383030, false);
      Stone(c, 16, 16, 14, 0x8A7A68);
      c.Line(9, 11, 14, 16, 0.6, 0x504438);
      c.Line(20, 20, 25, 17, 0.6, 0x504438);
    },
    // 347 fright: a horn blaring sound.
    [](SCell& c) {
      c.Poly({{3, 14}, {12, 14}, {24, 6}, {24, 26}, {12, 18}, {3, 18}}, 0xE0B040);
      c.Ellipse(24, 16, 3, 10, 0xC09020);
      c.Ellipse(24, 16, 1.6, 7, 0x604010, false);
      c.Rect(3, 14, 4, 4, 0xA07010);
      for (int k = 0; k < 3; ++k) c.Ring(24, 16, 4.5 + k * 2, 11 + k * 2, 0.7, 0xFFFFFF);
    },
    // 348 pitfall (covered): a square of loose boards with cracks.
    [](SCell& c) {
      c.Rect(4, 7, 24, 20, 0x8A6A48);
      for (int k = 0; k < 4; ++k) c.Rect(4, 7 + k * 5, 24, 1, 0x5A4028);
      c.Rect(4, 7, 24, 1, 0xB08A60);
      c.Line(9, 10, 16, 17, 0.6, 0x302010);
      c.Line(16, 17, 14, 24, 0.6, 0x302010);
      c.Line(16, 17, 24, 15, 0.6, 0x302010);
    },
    // 349 pitfall (open): a black hole with a broken rim.
    [](SCell& c) {
      c.Poly({{2, 14}, {8, 6}, {17, 8}, {24, 4}, {30, 12}, {28, 24}, {19, 29}, {9, 27}, {3, 22}}, 0x6A5038);
      c.Poly({{5, 14}, {9, 9}, {17, 11}, {23, 7}, {27, 13}, {25, 22}, {18, 26}, {10, 24}, {6, 20}}, 0x000000);
      c.Poly({{6, 14}, {10, 10}, {17, 12}, {23, 8}, {26, 13}, {24, 15}, {8, 15}}, 0x100808);
      c.Poly({{4, 14}, {9, 11}, {8, 16}}, 0x8A6A48);
      c.Poly({{27, 20}, {29, 16}, {24, 22}}, 0x8A6A48);
    },
};

}  // namespace

void AddTrapSheet(std::vector<SSheet>& out) {
  CPlane p(256, 192, kKey);
  for (int k = 0; k < 25; ++k) {
    const int x = k < 23 ? (k % 8) * 32 : (k - 23) * 32, y = k < 23 ? (k / 8) * 32 : 96;
    SCell c{p, x, y, 32, 32};
    kTraps[k](c);
    c.Outline();
  }
  // Row 128: the falling icicle (0, 16 x 32), its fragment (16), the giant rock (32, 32 x
  // 32), the stone (64) and its fragment below it (64, 144), the snapped bear trap (80) and
  // the puff after a blow (112).
  {
    SCell c{p, 0, 128, 16, 32};
    Icicle(c, 8, 0, 5, 31, 0xA8DCFF);
    c.Outline();
    SCell f{p, 16, 128, 16, 16};
    f.Poly({{3, 5}, {11, 2}, {13, 9}, {6, 13}}, 0xB8E4FF);
    f.Outline();
    SCell r{p, 32, 128, 32, 32};
    Stone(r, 16, 16, 14, 0x8A7A68);
    r.Outline();
    SCell s{p, 64, 128, 16, 16};
    Stone(s, 8, 8, 6.5, 0x9A9080);
    s.Outline();
    SCell sf{p, 64, 144, 16, 16};
    Stone(sf, 8, 8, 3.5, 0x8A8070);
    sf.Outline();
    SCell b{p, 80, 128, 32, 32};
    b.Ellipse(16, 22, 12, 5, 0x707880);
    b.Poly({{5, 22}, {27, 22}, {25, 10}, {7, 10}}, 0x8A92A0);
    for (int k = 0; k < 6; ++k) b.Poly({{7 + k * 3.4, 16}, {10 + k * 3.4, 16}, {8.5 + k * 3.4, 20}}, 0xE8E8F0);
    b.Rect(5, 15, 22, 1, 0x303038);
    b.Outline();
    SCell pf{p, 112, 128, 32, 32};
    Cloud(pf, 16, 18, 1.2, 0xE8E8E0);
    pf.Ellipse(8, 10, 3, 3, 0xF0F0E8);
    pf.Ellipse(25, 11, 2.4, 2.4, 0xF0F0E8);
    pf.Outline();
  }
  // Row 160: the gust, one 32 x 32 frame per direction it travels (0 down, then clockwise).
  for (int g = 0; g < 8; ++g) {
    static const double dx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    static const double dy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    const double l = std::hypot(dx[g], dy[g]);
    const double ux = dx[g] / l, uy = dy[g] / l;
    SCell c{p, 32 * g, 160, 32, 32};
    for (int k = -1; k <= 1; ++k) {
      const double ox = -uy * k * 6, oy = ux * k * 6;
      const double len = 11 - std::abs(k) * 3;
      c.Line(16 + ox - ux * len, 16 + oy - uy * len, 16 + ox + ux * len, 16 + oy + uy * len, 1.2, 0xE8F4FF);
      c.Ellipse(16 + ox + ux * len - uy * 1.5, 16 + oy + uy * len + ux * 1.5, 2, 2, 0xE8F4FF, false);
    }
    c.Outline();
  }
  out.push_back({11, "traps.bmp", std::move(p)});
}

}  // namespace art
