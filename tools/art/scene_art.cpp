// The camp picture and the talk portraits. Both are painted by a colour function of the
// picture's own coordinates (320 x 240 for the camp, 80 x 160 for a portrait), sampled
// four times per pixel, so the normal and the double-size twin are the same painting at two
// resolutions rather than a pixel-doubled copy.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace art {

namespace {

using platform::CPlane;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb FromHex(uint32_t c) { return {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0}; }

uint32_t ToHex(Rgb c) {
  auto q = [](double u) { return static_cast<uint32_t>(std::clamp(static_cast<int>(std::lround(u * 255)), 0, 255)); };
  uint32_t out = (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
  if (out == kKey) out ^= 0x010000;  // never the colour key
  return out;
}

Rgb Lerp(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Mul(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Value noise in 0..1 over a lattice of the given cell size.
double Noise(double x, double y, double cell, int seed) {
  const double fx = x / cell, fy = y / cell;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const double tx = Smooth(0, 1, fx - ix), ty = Smooth(0, 1, fy - iy);
  auto at = [&](int a, int b) { return (Hash(a, b, seed) & 0xFFFF) / 65535.0; };
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
  return top + (bottom - top) * ty;
}

// Inside-ness of an ellipse: below 1 inside.
double Ellipse(double x, double y, double cx, double cy, double rx, double ry) {
  return ((x - cx) * (x - cx)) / (rx * rx) + ((y - cy) * (y - cy)) / (ry * ry);
}

template <class F>
CPlane Paint(int width, int height, int scale, F colourAt) {
  CPlane p(width * scale, height * scale, 0);
  const double step = 1.0 / scale;
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x) {
      Rgb sum;
      for (int sy = 0; sy < 2; ++sy)
        for (int sx = 0; sx < 2; ++sx)
          sum = Add(sum, colourAt((x + 0.25 + 0.5 * sx) * step, (y + 0.25 + 0.5 * sy) * step));
      p.SetPixel(x, y, ToHex(Mul(sum, 0.25)));
    }
  return p;
}

// --- the camp ---------------------------------------------------------------------------
// Dusk in a clearing: the dungeon's arched gate in a cliff on the left with two torches, the
// heroine's tent on the right, a camp fire in the middle lighting the ground, pines and
// mountains under a starry sky and a moon.

constexpr double kFireX = 168, kFireY = 196;

double Ridge(double u) { return 118 + 10 * std::sin(u * 0.031 + 1.2) + 6 * std::sin(u * 0.093) + 3 * std::sin(u * 0.27); }
// The cliff's top: it falls away to the right and rounds off into the ground by x 150, so
// the rock ends in a slope and not in a cut.
double CliffTop(double u) {
  const double shoulder = std::max(0.0, u - 126);
  return 52 + 0.55 * u + 6 * std::sin(u * 0.21) + 4 * Noise(u, 0, 9, 31) + shoulder * shoulder * 0.07;
}

// Light of the fire and the torches at a point (0 none).
double Glow(double u, double v) {
  const double fire = std::exp(-((u - kFireX) * (u - kFireX) + (v - kFireY) * (v - kFireY) * 2.2) / 2600.0);
  const double torch1 = std::exp(-((u - 44) * (u - 44) + (v - 128) * (v - 128)) / 500.0);
  const double torch2 = std::exp(-((u - 112) * (u - 112) + (v - 128) * (v - 128)) / 500.0);
  return std::min(1.0, fire + 0.55 * (torch1 + torch2));
}

Rgb Lit(Rgb base, double u, double v) {
  const double g = Glow(u, v);
  const Rgb warm{1.0, 0.62, 0.28};
  return {base.r * (1 + 1.6 * g) + warm.r * 0.25 * g, base.g * (1 + 1.1 * g) + warm.g * 0.25 * g,
          base.b * (1 + 0.4 * g) + warm.b * 0.25 * g};
}

// A flame of height h standing on (x, y): 1 at its heart, 0 outside.
double Flame(double u, double v, double x, double y, double w, double h) {
  if (v > y || v < y - h) return 0;
  const double t = (y - v) / h;  // 0 at the base, 1 at the tip
  const double half = w * std::sin(3.14159 * std::pow(1 - t, 0.7)) * (1 - t * 0.3);
  const double d = std::fabs(u - x - 2 * std::sin(t * 5 + x)) / std::max(half, 0.01);
  return d < 1 ? 1 - d : 0;
}

Rgb CampAt(double u, double v) {
  // Sky.
  Rgb c = Lerp(FromHex(0x0B1030), FromHex(0x5A3A5A), Smooth(10, 125, v));
  c = Lerp(c, FromHex(0xC07050), Smooth(95, 130, v) * 0.6);
  if (v < 110) {
    const int sx = static_cast<int>(u * 0.5), sy = static_cast<int>(v * 0.5);
    const uint32_t h = Hash(sx, sy, 77);
    if (h % 61 == 0) {
      const double tw = 0.5 + 0.5 * ((h >> 8) & 0xFF) / 255.0;
      c = Lerp(c, FromHex(0xFFF6E0), tw * (1 - v / 110));
    }
  }
  const double moon = Ellipse(u, v, 262, 36, 13, 13);
  c = Lerp(c, FromHex(0xF8F0D0), std::exp(-moon * 0.9) * 0.35);
  if (moon < 1) {
    c = Lerp(FromHex(0xF4ECC8), FromHex(0xD8CCA0), Noise(u, v, 4, 5) * 0.7);
  }
  // Mountains and the line of pines before them.
  if (v > Ridge(u)) c = Lerp(FromHex(0x2A2444), FromHex(0x1C1A30), Smooth(110, 150, v));
  const double pineBase = 150;
  for (int k = 0; k < 9; ++k) {
    const double px = 150 + k * 19 + 7 * std::sin(k * 2.3), ph = 26 + 10 * ((Hash(k, 3) % 100) / 100.0);
    if (v < pineBase && v > pineBase - ph) {
      const double t = (pineBase - v) / ph;
      const double half = 9 * (1 - t) * (0.75 + 0.25 * std::fabs(std::sin(t * 14)));
      if (std::fabs(u - px) < half) c = Lerp(FromHex(0x12261E), FromHex(0x1C3428), Noise(u, v, 3, k));
    }
  }
  // Ground.
  if (v > 146) {
    const double n = Noise(u, v, 6, 11), fine = Noise(u, v, 1.5, 12);
    Rgb ground = Lerp(FromHex(0x243A20), FromHex(0x34502A), n);
    ground = Lerp(ground, FromHex(0x1A2A18), fine * 0.4);
    // The worn path from the gate to the fire.
    const double pathCentre = 78 + (v - 150) * 1.7;
    const double onPath = 1 - Smooth(10, 22, std::fabs(u - pathCentre));
    ground = Lerp(ground, Lerp(FromHex(0x4A3C2C), FromHex(0x5C4A36), fine), onPath * 0.85);
    c = Lit(ground, u, v);
  }
  // The cliff and the dungeon gate.
  if (v > CliffTop(u) && v < 158 + 4 * std::sin(u * 0.2)) {
    const double n = Noise(u, v, 7, 21), cracks = Noise(u * 0.6, v * 2.2, 3, 22);
    Rgb rock = Lerp(FromHex(0x4A4652), FromHex(0x6A6470), n);
    if (cracks < 0.18) rock = Mul(rock, 0.6);
    rock = Mul(rock, 0.65 + 0.35 * Smooth(150, 40, u));
    // The arch: stone blocks around a dark opening.
    const double archX = 78, archBase = 156, archW = 22, archH = 50;
    const double inOpening = (u - archX) * (u - archX) / (archW * archW) +
                             (v < archBase - archH + archW ? (v - (archBase - archH + archW)) * (v - (archBase - archH + archW)) / (archW * archW) : 0);
    const bool opening = inOpening < 1 && v < archBase;
    const double ring = (u - archX) * (u - archX) / ((archW + 8) * (archW + 8)) +
                        (v < archBase - archH + archW ? (v - (archBase - archH + archW)) * (v - (archBase - archH + archW)) / ((archW + 8) * (archW + 8)) : 0);
    if (opening) {
      const double depth = Smooth(0, 1, 1 - inOpening);
      rock = Lerp(FromHex(0x141018), FromHex(0x050308), depth);
      // Steps going down into the dark.
      const double stepRow = std::fmod(archBase - v, 7.0);
      if (v > archBase - 20 && stepRow < 1.2) rock = FromHex(0x2A2630);
    } else if (ring < 1) {
      const double angle = std::atan2(v - (archBase - archH + archW), u - archX);
      const int block = static_cast<int>(std::floor(angle * 5)) + (v > archBase - archH + archW ? static_cast<int>(v / 9) * 7 : 0);
      rock = Lerp(FromHex(0x8A8070), FromHex(0x6E665A), (Hash(block, 9) % 100) / 100.0);
      if (std::fabs(std::fmod(angle * 5 + 100, 1.0)) < 0.06 || ring > 0.93 || inOpening < 1.08) rock = FromHex(0x3A342E);
    }
    c = Lit(rock, u, v);
    // Torches on both sides of the gate.
    for (double tx : {44.0, 112.0}) {
      if (std::fabs(u - tx) < 1.6 && v > 126 && v < 142) c = FromHex(0x5A3A20);
      const double f = Flame(u, v, tx, 127, 3.2, 11);
      if (f > 0) c = Lerp(FromHex(0xE04010), FromHex(0xFFE8A0), f);
    }
  }
  // The tent.
  {
    const double apexX = 262, apexY = 122, baseY = 190, halfW = 46;
    if (v > apexY && v < baseY) {
      const double t = (v - apexY) / (baseY - apexY);
      const double dx = u - apexX;
      if (std::fabs(dx) < halfW * t) {
        const double side = dx / (halfW * t);  // -1 left .. 1 right
        Rgb cloth = Lerp(FromHex(0xB89060), FromHex(0x7A5A38), (side + 1) / 2);
        if (std::fabs(std::fmod(dx + 100, 12.0)) < 0.8) cloth = Mul(cloth, 0.8);  // seams
        // The open flap: a dark triangle with a warm lamp inside.
        if (dx > -4 && dx < 14 * t && t > 0.35) {
          cloth = Lerp(FromHex(0x2A1A10), FromHex(0x8A5020), std::exp(-Ellipse(u, v, 266, 178, 8, 6)));
        }
        c = Lit(cloth, u, v);
      }
      if (std::fabs(u - apexX) < 1.2 && v < apexY + 4) c = FromHex(0x4A3020);
    }
    if (v >= baseY && v < baseY + 4 && std::fabs(u - apexX) < halfW + 6)
      c = Lerp(c, FromHex(0x101810), 0.5 * (1 - (v - baseY) / 4));  // its shadow
  }
  // The fire: stones, logs and flames.
  {
    const double ring = Ellipse(u, v, kFireX, kFireY + 3, 17, 6);
    if (ring < 1 && ring > 0.55) {
      const int stone = static_cast<int>(std::atan2(v - kFireY - 3, u - kFireX) * 3);
      c = Lerp(FromHex(0x3A3630), FromHex(0x6A5A4C), (Hash(stone, 4) % 100) / 100.0);
    }
    for (int k = -1; k <= 1; k += 2) {
      const double along = (u - kFireX) * 0.9 + k * (v - kFireY) * 1.6;
      const double across = -(u - kFireX) * k * 0.4 + (v - kFireY) * 0.9;
      if (std::fabs(along) < 14 && std::fabs(across) < 2.2) c = Lerp(FromHex(0x5A3418), FromHex(0x2A180C), std::fabs(across) / 2.2);
    }
    const double outer = Flame(u, v, kFireX, kFireY, 9, 30);
    const double mid = Flame(u, v, kFireX + 1, kFireY, 6, 22);
    const double core = Flame(u, v, kFireX - 1, kFireY, 3.5, 13);
    if (outer > 0) c = Lerp(c, FromHex(0xD83010), std::min(1.0, outer * 2.5));
    if (mid > 0) c = Lerp(c, FromHex(0xFF9020), std::min(1.0, mid * 2.5));
    if (core > 0) c = Lerp(c, FromHex(0xFFF0B0), std::min(1.0, core * 2.5));
    // Sparks rising above it.
    for (int k = 0; k < 6; ++k) {
      const double sx = kFireX + 10 * std::sin(k * 1.9), sy = kFireY - 36 - k * 7;
      if (Ellipse(u, v, sx, sy, 0.9, 0.9) < 1) c = FromHex(0xFFD060);
    }
  }
  return c;
}


// --- the title ----------------------------------------------------------------------------
// A ruined tower over a misty gorge at night. The middle of the picture, where the title
// menu, the save list and the kana grid open, is kept dark and quiet; the name of the game
// is lettered in the narrow band along the bottom that those windows leave free.

Rgb TitleAt(double u, double v) {
  Rgb c = Lerp(FromHex(0x070A1C), FromHex(0x1E2446), Smooth(0, 200, v));
  if (v < 150) {
    const uint32_t h = Hash(static_cast<int>(u * 0.5), static_cast<int>(v * 0.5), 91);
    if (h % 73 == 0) c = Lerp(c, FromHex(0xE8E8FF), 0.35 + 0.4 * ((h >> 8) & 0xFF) / 255.0);
  }
  const double moon = Ellipse(u, v, 286, 30, 11, 11);
  c = Lerp(c, FromHex(0xC8D0F0), std::exp(-moon * 0.7) * 0.25);
  if (moon < 1 && Ellipse(u, v, 281, 27, 10, 10) >= 1) c = FromHex(0xE8ECF8);  // a crescent
  // Far cliffs on both sides of the gorge: their tops fall away in a curve toward it, so each
  // ends in a slope and not a cut.
  const double left = 95 + 30 * std::sin(u * 0.02) + 8 * Noise(u, 0, 7, 3) + 0.045 * std::pow(std::max(0.0, u - 70), 2);
  const double right = 110 - 0.25 * (u - 200) + 8 * Noise(u, 1, 7, 4) + 0.05 * std::pow(std::max(0.0, 236 - u), 2);
  if (v > std::min(left, right)) c = Lerp(FromHex(0x141628), FromHex(0x0C0E1A), Noise(u, v, 5, 8) * 0.6);
  // The rock the tower stands on: a mound across the gorge's floor, rising to its foot.
  const double mound = 196 - 14 * std::exp(-std::pow((u - 160) / 42, 2)) + 3 * Noise(u, 2, 6, 12);
  if (v > mound) c = Lerp(FromHex(0x1A1A2A), FromHex(0x0E0E18), Smooth(mound, mound + 24, v) * 0.8 + Noise(u, v, 4, 13) * 0.2);
  // The tower: a tapering shaft with a broken crown and a few lit windows, its foot flaring
  // into the rock.
  const double towerX = 160, topY = 38, baseY = 186 + 3 * Noise(u, 3, 5, 14);
  if (v > topY && v < baseY) {
    const double t = (v - topY) / (baseY - topY);
    const double half = 14 + 16 * t + 7 * std::pow(Smooth(0.82, 1.0, t), 2);
    const double crown = topY + 6 * std::fabs(std::sin((u - towerX) * 0.45)) + 4 * Noise(u, 0, 3, 17);
    if (std::fabs(u - towerX) < half && v > crown) {
      const double side = (u - towerX) / half;
      Rgb stone = Lerp(FromHex(0x2C2A3A), FromHex(0x16141E), (side + 1) / 2);
      if (std::fmod(v, 9.0) < 0.7 || std::fabs(std::fmod(u + (static_cast<int>(v / 9) % 2) * 6, 12.0)) < 0.5) stone = Mul(stone, 0.75);
      stone = Lerp(stone, FromHex(0x8090C0), 0.12 * Smooth(0.2, -1, side));  // moonlit edge
      for (int w = 0; w < 5; ++w) {
        const double wy = 62 + w * 27, wx = towerX + ((w % 2) ? 6 : -7);
        if (std::fabs(u - wx) < 2.2 && v > wy && v < wy + 7) stone = Lerp(FromHex(0xFFB040), FromHex(0xE07020), (v - wy) / 7);
      }
      // The foot darkens where it meets the rock.
      stone = Lerp(stone, FromHex(0x0E0E18), 0.6 * Smooth(baseY - 14, baseY, v));
      c = stone;
    }
  }
  // Mist in the gorge and the dark ground of the band below.
  c = Lerp(c, FromHex(0x6070A0), 0.28 * Smooth(150, 200, v) * Noise(u, v * 2, 24, 5) * (1 - Smooth(212, 224, v)));
  if (v >= 224) c = Lerp(FromHex(0x141220), FromHex(0x080710), Smooth(224, 240, v));
  return c;
}

// --- the portraits ----------------------------------------------------------------------

// A talk scene shows up to three portraits side by side, their centres 80 pixels apart
// (left, centre and right thirds of the screen). A portrait is a card of that width, so
// three of them stand edge to edge and no face covers another.
constexpr int kPortraitWidth = 80, kPortraitHeight = 160;

struct SFace {
  uint32_t hair, eyes, cloth, accent, backdrop;
  int hairStyle;  // 0 long, 1 short spiky, 2 ponytail, 3 bob with glasses, 4 long under a hood
  // The face's own build: half width, height to the chin, the eyes' half width and height and
  // their distance from the middle, how far the upper lids come down (calm or sleepy eyes),
  // the brows' slant (positive: lower toward the nose), the mouth's half width and its curve
  // (positive: a smile; a wide one opens).
  double faceW = 24, faceH = 31, eyeW = 5.6, eyeH = 4.6, eyeX = 10.5, lid = 0, brow = 0.08, mouthW = 4.5, smile = 0.05;
};

// The heroine, the three companions and the guide, in the order of their image numbers.
const SFace kFaces[5] = {
    // Velmira: large bright eyes, a small smile.
    {0xB82828, 0x3A6ED0, 0x2E3C9A, 0xE8C050, 0x3A2A48, 0, 24, 31, 5.6, 4.6, 10.5, 0, 0.08, 4.5, 0.05},
    // vaz: a longer face, narrow eyes under straight heavy brows, a firm mouth.
    {0x262630, 0x40A060, 0x3C6A3C, 0xB0B0A0, 0x203428, 1, 25, 35, 5.0, 3.3, 11, 0.8, 0.16, 5, 0.0},
    // zid: a round face, big round eyes, a wide grin.
    {0xE2BC58, 0x7A4A20, 0x8A5020, 0xC03020, 0x48301C, 2, 26.5, 28, 6.0, 5.4, 11.5, 0, -0.04, 6.5, 0.12},
    // voz: a narrow face, small eyes behind the glasses, a small mouth.
    {0x5064C0, 0x6A6AA8, 0x5C5C6A, 0xD0D0E0, 0x24283C, 3, 21.5, 32, 4.6, 3.8, 9.5, 0.4, 0.02, 3, 0.03},
    // zav: calm half-closed eyes and a gentle smile.
    {0xE8E4F0, 0xA040A0, 0x6A2A6A, 0xE0C060, 0x30203A, 4, 23, 31, 5.4, 4.2, 10.5, 1.8, -0.02, 4, 0.06},
};

Rgb PortraitAt(const SFace& f, double u, double v) {
  const Rgb skin = FromHex(0xF6D2B4), skinShade = FromHex(0xD8A488), ink = FromHex(0x2A1A1A);
  const Rgb hair = FromHex(f.hair), hairDark = Mul(FromHex(f.hair), 0.55), hairLight = Lerp(FromHex(f.hair), FromHex(0xFFFFFF), 0.45);
  const double cx = kPortraitWidth / 2.0, headY = 70;
  // Backdrop: a soft radial light behind the head.
  Rgb c = Lerp(Lerp(FromHex(f.backdrop), FromHex(0xFFFFFF), 0.25), FromHex(f.backdrop), Smooth(10, 90, std::hypot(u - cx, v - 60)));
  c = Lerp(c, Mul(FromHex(f.backdrop), 0.6), Smooth(120, 160, v));

  auto hairShade = [&](double x, double y) {
    const double strands = 0.5 + 0.5 * std::sin(x * 0.9 + 3 * std::sin(y * 0.05));
    Rgb h = Lerp(hairDark, hair, 0.55 + 0.45 * strands);
    const double ring = std::exp(-std::pow((y - (headY - 20 + 0.02 * (x - cx) * (x - cx))) / 3.0, 2));
    return Lerp(h, hairLight, ring * 0.7);
  };

  // Hair behind the head and shoulders.
  bool backHair = false;
  switch (f.hairStyle) {
    case 0:
      backHair = Ellipse(u, v, cx, headY + 22, 36, 58) < 1 && v > headY - 20;
      break;
    case 2:
      backHair = Ellipse(u, v, cx + 30 + 0.12 * (v - headY), headY + 18, 9, 34) < 1;
      break;
    case 4:
      backHair = Ellipse(u, v, cx, headY + 20, 34, 50) < 1;
      break;
    default:
      break;
  }
  if (f.hairStyle == 4 && Ellipse(u, v, cx, headY - 4, 40, 46) < 1 && v < headY + 50) {
    // The guide's hood.
    c = Lerp(FromHex(f.cloth), Mul(FromHex(f.cloth), 0.5), Smooth(-40, 40, u - cx) * 0.6 + Smooth(20, 80, v) * 0.3);
  }
  if (backHair) c = Mul(hairShade(u, v), 0.8);

  // Shoulders and clothes.
  const double shoulders = Ellipse(u, v, cx, 176, 58, 60);
  if (shoulders < 1) {
    Rgb cloth = Lerp(FromHex(f.cloth), Mul(FromHex(f.cloth), 0.55), Smooth(-50, 50, u - cx) * 0.7);
    cloth = Lerp(cloth, Lerp(FromHex(f.cloth), FromHex(0xFFFFFF), 0.3), std::exp(-Ellipse(u, v, cx - 24, 128, 16, 10)) * 0.5);
    // A collar opening in a V with a trim of the accent colour.
    const double vDepth = 128 + 16 - std::fabs(u - cx) * 1.3;
    if (v < vDepth && std::fabs(u - cx) < 13) cloth = Lerp(skin, skinShade, 0.35);
    else if (v < vDepth + 3 && std::fabs(u - cx) < 15) cloth = FromHex(f.accent);
    if (f.hairStyle == 4 && std::fabs(u - cx) < 2.5 && v > 146 && v < 152) cloth = FromHex(f.accent);  // a clasp
    c = cloth;
    if (shoulders > 0.97) c = Mul(c, 0.6);
  }
  // Neck.
  if (std::fabs(u - cx) < 10 && v > headY + 14 && v < 132 && shoulders >= 1 - 0.0) {
    if (!(shoulders < 1) || v < 128 + 16 - std::fabs(u - cx) * 1.3)
      c = Lerp(skinShade, skin, Smooth(headY + 22, headY + 40, v));
  }
  // Face: an egg shape narrowing to the chin.
  const double fy = v - headY;
  const double rx = fy > 0 ? f.faceW * (1 - 0.3 * (fy / f.faceH) * (fy / f.faceH)) : f.faceW;
  const double face = ((u - cx) * (u - cx)) / (rx * rx) + (fy * fy) / (f.faceH * f.faceH);
  if (face < 1 && rx > 0) {
    Rgb s = Lerp(skin, skinShade, Smooth(0.35, 1.0, face) * 0.8 + Smooth(-10, 24, u - cx) * 0.15);
    // Cheeks.
    s = Lerp(s, FromHex(0xF0A0A0), std::exp(-Ellipse(u, v, cx - 14, headY + 12, 6, 3.5)) * 0.5 +
                                    std::exp(-Ellipse(u, v, cx + 14, headY + 12, 6, 3.5)) * 0.5);
    c = s;
    // Eyes.
    for (int side = -1; side <= 1; side += 2) {
      const double ex = cx + side * f.eyeX, ey = headY + 3;
      const double white = Ellipse(u, v, ex, ey, f.eyeW, f.eyeH);
      if (white < 1 && v > ey - f.eyeH + f.lid * 1.6) {
        c = FromHex(0xFAFAFF);
        const double iris = Ellipse(u, v, ex + side * 0.3, ey + 0.4, f.eyeW * 0.6, f.eyeH * 0.92);
        if (iris < 1) {
          c = Lerp(Mul(FromHex(f.eyes), 0.55), FromHex(f.eyes), Smooth(ey - 4, ey + 3, v));
          if (Ellipse(u, v, ex + side * 0.3, ey + 0.6, 1.6, 2.2) < 1) c = FromHex(0x181020);
          if (Ellipse(u, v, ex - 1.3, ey - 1.6, 1.1, 1.1) < 1) c = FromHex(0xFFFFFF);
        }
      }
      // Upper lid and lashes, a thin lower lid.
      const double lid = ey - f.eyeH + f.lid * 1.6 + 0.09 * (u - ex) * (u - ex) * (4.6 / f.eyeH);
      if (std::fabs(u - ex) < f.eyeW + 0.9 && v > lid - 1.3 && v < lid + 0.6) c = ink;
      if (std::fabs(u - ex) < 4.5 && std::fabs(v - (ey + 4.8 - 0.06 * (u - ex) * (u - ex))) < 0.35) c = Lerp(c, ink, 0.6);
      // Brows in a darker shade of the hair.
      const double brow = ey - f.eyeH - 5.4 + 0.04 * (u - ex) * (u - ex) - side * f.brow * (u - ex);
      if (std::fabs(u - ex) < 6 && std::fabs(v - brow) < (f.brow > 0.12 ? 1.4 : 0.9)) c = hairDark;
      if (f.hairStyle == 3) {  // round glasses
        const double rim = Ellipse(u, v, ex, ey, 7.4, 6.6);
        if (rim > 0.82 && rim < 1.05) c = FromHex(0x302830);
        else if (rim <= 0.82) c = Lerp(c, FromHex(0xFFFFFF), 0.12);
        if (side == -1 && std::fabs(v - ey) < 0.6 && u > ex + 7 && u < cx + 10.5 - 7) c = FromHex(0x302830);
      }
    }
    // Nose and mouth.
    if (std::fabs(u - cx - 1) < 1.0 && v > headY + 11 && v < headY + 13) c = Lerp(c, skinShade, 0.9);
    const double mouthY = headY + 20 * (f.faceH / 31.0) * 0.95 + 1;
    const double mouth = mouthY - f.smile * (u - cx) * (u - cx);
    if (std::fabs(u - cx) < f.mouthW && std::fabs(v - mouth) < 0.6) c = FromHex(0xA04850);
    // A wide smile opens a little.
    if (f.smile > 0.1 && std::fabs(u - cx) < f.mouthW - 1.5 && v > mouth && v < mouthY + 1.2) c = FromHex(0xC06070);
  }
  // Hair over the head: a cap with a fringe, and side locks.
  const double cap = Ellipse(u, v, cx, headY - 6, 28, 30);
  const double fringe = headY - 12 + 6 * std::fabs(std::sin((u - cx) * 0.26)) + 0.01 * (u - cx) * (u - cx);
  bool front = cap < 1 && v < fringe;
  if (f.hairStyle != 1) {
    const double lock = std::min(Ellipse(u, v, cx - 25, headY + 10, 6, 26), Ellipse(u, v, cx + 25, headY + 10, 6, 26));
    if (lock < 1 && f.hairStyle != 3) front = true;
    if (f.hairStyle == 3 && std::min(Ellipse(u, v, cx - 24, headY + 4, 7, 18), Ellipse(u, v, cx + 24, headY + 4, 7, 18)) < 1) front = true;
  } else {
    // Spikes over the forehead and the crown.
    const double spikes = headY - 36 - 6 * std::fabs(std::sin((u - cx) * 0.35));
    if (cap < 1.15 && v > spikes && v < fringe) front = true;
  }
  if (f.hairStyle == 4) front = front && cap < 0.92;  // the hood frames the face
  if (front) c = hairShade(u, v);
  // Accessories over the hair.
  switch (f.hairStyle) {
    case 0: {  // a bow tied on the right of the crown, resting on the hair
      const double kx = cx + 15, ky = headY - 31;
      const double loopL = Ellipse(u, v, kx - 6, ky - 1.5, 6.5, 4.2), loopR = Ellipse(u, v, kx + 6, ky - 0.5, 6.5, 4.2);
      const double knot = Ellipse(u, v, kx, ky, 2.6, 2.6);
      if (loopL < 1.25 || loopR < 1.25 || knot < 1.3) c = Mul(FromHex(f.accent), 0.45);  // its outline
      if (loopL < 1 || loopR < 1) c = Lerp(FromHex(f.accent), Mul(FromHex(f.accent), 0.65), Smooth(ky - 4, ky + 4, v));
      if (knot < 1) c = Mul(FromHex(f.accent), 0.8);
      break;
    }
    case 2:  // a band holding the tail
      if (Ellipse(u, v, cx + 28, headY - 6, 4, 3) < 1) c = FromHex(f.accent);
      break;
    case 4:  // a circlet with a stone
      if (cap < 1 && std::fabs(v - (headY - 22 + 0.012 * (u - cx) * (u - cx))) < 1.1) c = FromHex(f.accent);
      if (Ellipse(u, v, cx, headY - 22, 2.6, 2.6) < 1) c = FromHex(0x60C0E0);
      break;
    default:
      break;
  }
  // A thin frame.
  const double right = kPortraitWidth, bottom = kPortraitHeight;
  if (u < 1.5 || v < 1.5 || u > right - 1.5 || v > bottom - 1.5) c = FromHex(0x1A1620);
  else if (u < 2.5 || v < 2.5 || u > right - 2.5 || v > bottom - 2.5) c = Lerp(FromHex(f.backdrop), FromHex(0xFFFFFF), 0.5);
  return c;
}

}  // namespace

platform::CPlane PaintTitle(int scale) { return Paint(320, 240, scale, TitleAt); }

void AddScenePictures(std::vector<SSheet>& out) {
  out.push_back({12002, "camp.bmp", Paint(320, 240, 1, CampAt)});
  out.push_back({12003, "camp2x.bmp", Paint(320, 240, 2, CampAt)});
  static const char* const files[5] = {"face_velmira", "face_vaz", "face_zid", "face_voz", "face_zav"};
  for (int i = 0; i < 5; ++i) {
    const SFace& f = kFaces[i];
    auto at = [&f](double u, double v) { return PortraitAt(f, u, v); };
    out.push_back({14000 + 20 * i, std::string(files[i]) + ".bmp", Paint(kPortraitWidth, kPortraitHeight, 1, at)});
    out.push_back({14001 + 20 * i, std::string(files[i]) + "2x.bmp", Paint(kPortraitWidth, kPortraitHeight, 2, at)});
  }
}

}  // namespace art
