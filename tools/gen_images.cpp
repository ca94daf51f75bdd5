// Writes the game's numbered images as 24-bit BMP files and their list file
// "image/main/list.txt" under the data folder given as argv[1]. Every picture is drawn by
// code: pictograms, frames and digits here, the floors, monsters, traps, weapons and scenes
// by the painters of tools/art/, so every sheet the code reads from has something clear at
// the coordinates it uses. Magenta (FF00FF) is the colour key everywhere.
//
// Numbers written:
//   10     main icon sheet (item icons by category, stairs, category icons, marks, sprites)
//   11     trap pictures and trap effects (tools/art/trap_art.cpp), 12 spell-circle sprites,
//          13 box sprites
//   11010  system sheet (window frames, digits, status labels, gauges, cursors), 11011 doubled
//   12000  title picture, 12001 doubled
//   12002  camp picture, 12003 its double-size painting (tools/art/scene_art.cpp)
//   12010  pad picture of the first-run walkthrough, 12011 doubled
//   14000, 14020, 14040, 14060, 14080  talk portraits, each with its twin at N + 1
//   299, 300-319, 330-334  terrain tiles; 400-404 lamps, room shadows, shadow ellipses
//   480 + t  sprite sheets of every monster type of the monster table (monsters drawn from
//            models, tools/art/monster_art.cpp); 11000, 11002 automap
//   110-155  weapon swing sheets; 156  the shields held in the drawing
//   410, 420-425, 450, 451, 460; 11100-11106, 11110-11118, 11124, 11200 with their twins:
//            the effect pictures (tools/art/effect_art.cpp); the shell pieces a hatching egg
//            throws up beside the frames of the sheets 640-642
// Images from 10000 on always come with their double-size twin at N + 1.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/effect_art.h"
#include "platform/game_window.h"
#include "platform/plane.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"

using platform::CPlane;
using platform::Rect;

namespace {

constexpr uint32_t kKey = 0xFF00FF;

int WriteBmp(const CPlane& p, const std::filesystem::path& path) {
  const int w = p.Width(), h = p.Height();
  const int rowBytes = (w * 3 + 3) & ~3;
  const uint32_t dataSize = static_cast<uint32_t>(rowBytes) * h;
  std::vector<uint8_t> out(54 + dataSize, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    out[at] = v & 0xFF;
    out[at + 1] = (v >> 8) & 0xFF;
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  put16(26, 1);
  put16(28, 24);
  put32(34, dataSize);
  put32(38, 2835);
  put32(42, 2835);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = out.data() + 54 + static_cast<size_t>(h - 1 - y) * rowBytes;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = p.GetPixel(x, y);
      row[x * 3] = c & 0xFF;
      row[x * 3 + 1] = (c >> 8) & 0xFF;
      row[x * 3 + 2] = (c >> 16) & 0xFF;
    }
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return f.good() ? 0 : 1;
}

// --- drawing helpers --------------------------------------------------------------------

void Box(CPlane& p, int x, int y, int w, int h, uint32_t c) {
  const Rect r{x, y, x + w, y + h};
  platform::Fill(p, c, &r);
}

void Frame(CPlane& p, int x, int y, int w, int h, uint32_t c) {
  Box(p, x, y, w, 1, c);
  Box(p, x, y + h - 1, w, 1, c);
  Box(p, x, y, 1, h, c);
  Box(p, x + w - 1, y, 1, h, c);
}

uint32_t Darker(uint32_t c) { return (c >> 1) & 0x7F7F7F; }
uint32_t Lighter(uint32_t c) {
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) out |= ((((c >> s) & 0xFF) + 255) / 2) << s;
  return out;
}

// A rounded tile with a bevel: the base of icons and sprites.
void Tile(CPlane& p, int x, int y, int w, int h, uint32_t c) {
  Box(p, x + 1, y + 1, w - 2, h - 2, c);
  Box(p, x + 1, y, w - 2, 1, Lighter(c));
  Box(p, x, y + 1, 1, h - 2, Lighter(c));
  Box(p, x + 1, y + h - 1, w - 2, 1, Darker(c));
  Box(p, x + w - 1, y + 1, 1, h - 2, Darker(c));
}

// Text centred in a box, with a dark outline so it reads on any tile.
void Label(CPlane& p, int x, int y, int w, int h, const char* utf8, int height,
           uint32_t color = 0xFFFFFF, bool outline = true, int weight = 700) {
  const std::string text = sjis::FromUtf8(utf8);
  platform::FontSpec font{SJ("ＭＳ ゴシック"), height, weight};
  CPlane glyphs;
  platform::TextStyle style;
  style.color = color;
  if (platform::RenderText(glyphs, text, font, style) != 0 || glyphs.IsEmpty()) return;
  const int gx = x + (w - glyphs.Width()) / 2, gy = y + (h - glyphs.Height()) / 2;
  if (outline) {
    CPlane dark;
    platform::TextStyle ds;
    ds.color = 0x101010;
    platform::RenderText(dark, text, font, ds);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) platform::BltKeyed(p, dark, gx + dx, gy + dy);
  }
  platform::BltKeyed(p, glyphs, gx, gy);
}

// A label drawn from a pixel pattern ('#' is ink), centred in a box with the same dark
// outline as Label: for letters the small bold font cannot draw apart (its 12-pixel "M" has
// no middle and reads as the "H" of "HP").
void PatternLabel(CPlane& p, int x, int y, int w, int h, const std::vector<std::string>& rows,
                  uint32_t color) {
  const int pw = static_cast<int>(rows.front().size()), ph = static_cast<int>(rows.size());
  const int gx = x + (w - pw) / 2, gy = y + (h - ph) / 2;
  auto ink = [&](int i, int j) {
    return i >= 0 && j >= 0 && i < pw && j < ph && rows[static_cast<size_t>(j)][static_cast<size_t>(i)] == '#';
  };
  for (int j = -1; j <= ph; ++j)
    for (int i = -1; i <= pw; ++i) {
      if (ink(i, j)) {
        p.SetPixel(gx + i, gy + j, color);
        continue;
      }
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) edge = ink(i + dx, j + dy);
      if (edge) p.SetPixel(gx + i, gy + j, 0x101010);
    }
}

// An arrow in direction d (0 down, then clockwise: 1 down-left ... 7 down-right) in a
// square of side s: a shaft and a triangular head, tested pixel by pixel.
void Arrow(CPlane& p, int x, int y, int s, int d, uint32_t c) {
  static const double dx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  static const double dy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  const double len = std::sqrt(dx[d] * dx[d] + dy[d] * dy[d]);
  const double ux = dx[d] / len, uy = dy[d] / len;
  const double r = s / 2.0 - 1.5, head = r * 0.7;
  for (int j = 0; j < s; ++j)
    for (int i = 0; i < s; ++i) {
      const double px = i + 0.5 - s / 2.0, py = j + 0.5 - s / 2.0;
      const double u = px * ux + py * uy, v = -px * uy + py * ux;
      const bool shaft = u >= -r && u <= r - head && std::abs(v) <= s / 12.0;
      const bool tip = u > r - head && u <= r && std::abs(v) <= (r - u) * 0.8;
      if (shaft || tip) p.SetPixel(x + i, y + j, c);
    }
}

void Circle(CPlane& p, int cx, int cy, int r, uint32_t c, bool filled) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      const int d = x * x + y * y;
      if (filled ? d <= r * r : (d <= r * r && d >= (r - 1) * (r - 1))) p.SetPixel(cx + x, cy + y, c);
    }
}

CPlane Doubled(const CPlane& src) {
  CPlane out(src.Width() * 2, src.Height() * 2, kKey);
  platform::BltScaled(out, src, platform::BltOp::kCopy, 0, 0, out.Width(), out.Height());
  return out;
}

// --- the sheets ---------------------------------------------------------------------------

// Category colours and one-character marks, by category 1-19.
struct SCategoryLook {
  uint32_t color;
  const char* mark;
};
const SCategoryLook kCategories[20] = {
    {0x808080, "?"},  {0xB04030, "武"}, {0x4060B0, "盾"}, {0x907040, "矢"},
    {0xC09030, "食"}, {0x30A0A0, "薬"}, {0xD0C090, "巻"}, {0x806030, "杖"},
    {0x5050C0, "筆"}, {0x9040C0, "石"}, {0x607040, "壺"}, {0xC04080, "守"},
    {0xE05070, "心"}, {0x404080, "魂"}, {0x70B0E0, "翼"}, {0xD0B000, "メ"},
    {0xE0C020, "金"}, {0xA02020, "罠"}, {0x4080C0, "陣"}, {0x606060, "他"},
};

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

// A pixel's place along and across the line from (ax, ay) to (bx, by): how far along it from
// a (u) and how far to its side (v, signed).
void AlongAcross(double x, double y, double ax, double ay, double bx, double by, double& u, double& v) {
  const double len = std::hypot(bx - ax, by - ay), dx = (bx - ax) / len, dy = (by - ay) / len;
  u = (x - ax) * dx + (y - ay) * dy;
  v = -(x - ax) * dy + (y - ay) * dx;
}

// An arrow from its nock (ax, ay) to its point (bx, by): a wooden shaft, a broad steel head
// and red fletching that fans out at the nock.
int ArrowPart(double x, double y, double ax, double ay, double bx, double by) {
  double u, v;
  AlongAcross(x, y, ax, ay, bx, by, u, v);
  const double len = std::hypot(bx - ax, by - ay), head = 8.5;
  if (u > len - head && u <= len && std::abs(v) <= (len - u) * 0.48 + 0.3) return 4;
  if (u >= 0 && u <= 7.5 && std::abs(v) <= std::min(1.0 + u * 0.9, 3.8 - (u > 3.5 ? (u - 3.5) * 0.7 : 0)) && std::abs(v) > 0.6)
    return 5;
  if (u >= -0.5 && u <= len - head + 0.5 && std::abs(v) <= 0.95) return 1;
  return 0;
}

// The pictogram of an item category in a 32 x 32 cell: which part of the picture a pixel
// belongs to (0 none, 1 body, 2 second colour, 3 highlight, 4 steel, 5 the category's
// accent).
int ItemPart(int cat, double x, double y) {
  const auto in = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
  const auto disc = [](double x, double y, double cx, double cy, double r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  switch (cat) {
    case 1:  // a sword: blade, guard and grip
      if (SegmentDistance(x, y, 12, 20, 26, 6) <= 1.8) return x + y < 31 ? 3 : 1;
      if (SegmentDistance(x, y, 8, 17, 15, 24) <= 1.5) return 2;
      if (SegmentDistance(x, y, 6, 26, 11, 21) <= 1.6) return 2;
      return 0;
    case 2: {  // a heater shield with a cross
      const double half = y < 17 ? 10 : 10 - (y - 17) * 0.9;
      if (!in(y, 5, 28) || std::abs(x - 16) > half) return 0;
      if (std::abs(x - 16) <= 1.5 || std::abs(y - 14) <= 1.5) return 2;
      return x < 16 && y < 14 ? 3 : 1;
    }
    case 3:  // two arrows side by side, the one behind a little shorter
      if (const int front = ArrowPart(x, y, 4, 24, 25, 3)) return front;
      return ArrowPart(x, y, 9, 28, 28, 9);
    case 4:  // a rice ball with its seaweed band
      if (!in(y, 6, 27) || std::abs(x - 16) > (y - 4) * 0.55 + 1 || !disc(x, y, 16, 19, 11)) return 0;
      return y > 21 && std::abs(x - 16) <= 5 ? 2 : (x < 14 && y < 16 ? 3 : 1);
    case 5:  // a tall bottle with shoulders, neck and cork
      if (in(x, 11, 21) && in(y, 15, 29)) return x < 14 ? 3 : (in(y, 19, 24) ? 2 : 1);
      if (in(y, 11, 15) && std::abs(x - 16) <= 5 - (15 - y) * 0.8) return 1;
      if (in(x, 14, 18) && in(y, 5, 11)) return 3;
      if (in(x, 13, 19) && in(y, 1, 5)) return 2;
      return 0;
    case 6:  // an open scroll with rolled ends
      if (in(x, 6, 26) && (in(y, 5, 8) || in(y, 24, 27))) return 2;
      if (in(x, 8, 24) && in(y, 8, 24)) return (in(y, 12, 13) || in(y, 16, 17) || in(y, 20, 21)) && in(x, 11, 21) ? 2 : 1;
      return 0;
    case 7:  // a staff with an orb
      if (disc(x, y, 22, 9, 4.5)) return x < 22 && y < 9 ? 3 : 2;
      if (SegmentDistance(x, y, 6, 27, 20, 12) <= 1.6) return 1;
      return 0;
    case 8:  // a pen: body and nib
      if (SegmentDistance(x, y, 11, 21, 26, 6) <= 2.4) return 1;
      if (SegmentDistance(x, y, 6, 26, 11, 21) <= 2.4 - SegmentDistance(x, y, 11, 21, 11, 21) * 0.3) return 3;
      return 0;
    case 9: {  // a cut gem
      const double dx = std::abs(x - 16), dy = y - 16;
      if (dy < -7 || dy > 10 || dx > 10 - std::max(0.0, dy) || dx > 6 + (dy + 7)) return 0;
      return dy < -3 ? 3 : (dx < 3 ? 2 : 1);
    }
    case 10:  // a pot with a rim
      if (in(x, 10, 22) && in(y, 5, 8)) return 2;
      if (in(x, 12, 20) && in(y, 8, 11)) return 1;
      if (disc(x, y, 16, 19, 10)) return x < 13 && y < 17 ? 3 : 1;
      return 0;
    case 11:  // a charm bag on a cord
      if (SegmentDistance(x, y, 12, 9, 16, 4) <= 1.0 || SegmentDistance(x, y, 20, 9, 16, 4) <= 1.0) return 2;
      if (in(x, 9, 23) && in(y, 9, 27) && disc(x, y, 16, 18, 11)) return in(y, 12, 13) ? 2 : (x < 14 ? 3 : 1);
      return 0;
    case 12:  // a heart
      if (disc(x, y, 11.5, 12, 5.5) || disc(x, y, 20.5, 12, 5.5) ||
          (in(y, 12, 27) && std::abs(x - 16) <= (27 - y) * 0.75))
        return disc(x, y, 10, 10, 2.5) ? 3 : 1;
      return 0;
    case 13:  // a soul pot with a wisp above it
      if (disc(x, y, 16, 21, 8)) return 1;
      if (in(x, 11, 21) && in(y, 11, 14)) return 1;
      if (disc(x, y, 16, 7, 3.5) || SegmentDistance(x, y, 16, 7, 19, 3) <= 1.5) return 3;
      return 0;
    case 14: {  // a bird's wing: rounded coverts at the shoulder over a fan of long feathers
      const double ex = (x - 21.5) / 6.2, ey = (y - 10.5) / 4.4;
      if (ex * ex + ey * ey <= 1) return 3;
      // Five flight feathers fanning down and out from under the coverts, each narrowing to
      // a round tip, the outer ones longest; a dark line where two meet.
      static const double kTips[5][2] = {{3, 8.5}, {3.8, 14}, {6, 19.2}, {10, 23.4}, {15.2, 25.8}};
      double nearest = 1e9, second = 1e9;
      for (int k = 0; k < 5; ++k) {
        const double ax = 21, ay = 9 + 2.2 * k, bx = kTips[k][0], by = kTips[k][1];
        const double vx = bx - ax, vy = by - ay;
        const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        const double d = std::hypot(x - ax - t * vx, y - ay - t * vy) - (2.6 - 1.0 * t);
        if (d < nearest) second = nearest, nearest = d;
        else if (d < second) second = d;
      }
      if (nearest > 0) return 0;
      return second - nearest < 0.8 ? 2 : 1;
    }
    case 15: {  // a star-shaped medal hanging from a wide V of ribbon
      if (SegmentDistance(x, y, 6, 2, 14, 14) <= 2.6 || SegmentDistance(x, y, 26, 2, 18, 14) <= 2.6) return 2;
      const double r = std::sqrt((x - 16) * (x - 16) + (y - 20) * (y - 20)), a = std::atan2(y - 20, x - 16);
      if (r <= 9.5 * (0.62 + 0.38 * std::cos(5 * (a + 1.5708)))) return r < 4 ? 3 : 1;
      return 0;
    }
    case 16: {  // three stacks of gold coins, each coin's edge and the top one's face
      struct SStack {
        double cx;
        int coins;
      };
      static const SStack kStacks[3] = {{16.5, 6}, {8.5, 4}, {24, 3}};
      for (const SStack& st : kStacks) {
        const double rx = 5.2, ry = 2.2, base = 27.5, thick = 2.6;
        const double faceY = base - st.coins * thick;
        const double ex = (x - st.cx) / rx;
        if (std::abs(ex) > 1) continue;
        const double half = ry * std::sqrt(1 - ex * ex);
        if (y >= faceY - half && y <= faceY + half) return ex * ex + std::pow((y - faceY) / ry, 2) > 0.45 ? 1 : 3;
        if (y > faceY && y <= base + half) {
          // The milled edges of the coins, one band each, a dark line between them.
          const double k = std::fmod(y - faceY - half + thick * 8, thick);
          return k < 0.9 ? 2 : 1;
        }
      }
      return 0;
    }
    case 17:  // a spiked jaw trap
      if (in(y, 20, 24) && in(x, 4, 28)) return 1;
      if (in(y, 10, 20) && std::fmod(x, 6) < 6 - (20 - y) * 0.6 && in(x, 4, 28)) return 2;
      return 0;
    case 18: {  // a circle with a star
      const double r = std::sqrt((x - 16) * (x - 16) + (y - 16) * (y - 16));
      if (r <= 12 && r >= 10) return 1;
      const double a = std::atan2(y - 16, x - 16);
      if (r <= 9 * (0.55 + 0.45 * std::abs(std::cos(2.5 * a)))) return 3;
      return 0;
    }
    case 19:  // a wooden crate
      if (!in(x, 4, 28) || !in(y, 8, 27)) return 0;
      if (in(y, 8, 11)) return 3;
      if (std::abs((x - 4) - (y - 11) * 1.5) < 2 || in(x, 4, 6) || in(x, 26, 28) || in(y, 25, 27)) return 2;
      return 1;
    default:  // something unknown
      if (in(x, 6, 26) && in(y, 6, 26)) return 1;
      return 0;
  }
}

// The colours of a pictogram's parts over its body colour: the body, its shade and its
// highlight; steel; and the category's accent (the red of an arrow's fletching).
std::array<uint32_t, 6> PartColours(int cat, uint32_t body) {
  return {0, body, Darker(body) | 0x202020, Lighter(body), 0xD0D4DC, cat == 3 ? 0xD83C30 : Lighter(body)};
}

// A pictogram at half size in a 16 x 16 cell: a pixel takes the part most of its four
// samples fall in, so thin parts (a shaft, a cord) still show; then a dark outline. The
// looks: 0 plain; 1 the look one column left, which the lists show for a plated weapon,
// shield or charm (gilded, with a sparkle), for a cracked pot (a dark crack) and for the
// ice kind of category 19 (frosted blue with a glint). Nothing moves an icon further left,
// so the column at x 80 stays free for the wet item icons.
void SmallIcon(CPlane& p, int left, int top, int cat, int look) {
  enum { kPlain, kPlated, kCracked, kIce } kind = kPlain;
  if (look == 1) kind = cat == 10 ? kCracked : cat == 19 ? kIce : kPlated;
  uint32_t body = kCategories[cat].color;
  if (kind == kPlated) body = art::Mix(body, 0xE8C040, 150);
  if (kind == kIce) body = art::Mix(body, 0xA8E0FF, 170);
  const std::array<uint32_t, 6> colours = PartColours(cat, body);
  int part[16][16] = {};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int count[6] = {};
      for (int s = 0; s < 4; ++s) ++count[ItemPart(cat, x * 2 + 0.5 + (s & 1), y * 2 + 0.5 + (s >> 1))];
      int best = 0;
      for (int k = 1; k < 6; ++k)
        if (count[k] > 0 && (best == 0 || count[k] > count[best])) best = k;
      part[y][x] = best;
    }
  Box(p, left, top, 16, 16, kKey);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (part[y][x]) {
        p.SetPixel(left + x, top + y, colours[part[y][x]]);
        continue;
      }
      bool edge = false;
      for (int d = 0; d < 4 && !edge; ++d) {
        const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
        edge = nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && part[ny][nx] != 0;
      }
      if (edge) p.SetPixel(left + x, top + y, kind == kPlated ? 0x503808 : 0x181818);
    }
  if (kind == kPlated) {  // a four-pointed sparkle in the top right corner
    Box(p, left + 13, top, 1, 5, 0xFFFFE0);
    Box(p, left + 11, top + 2, 5, 1, 0xFFFFE0);
    p.SetPixel(left + 13, top + 2, 0xFFFFFF);
  }
  if (kind == kCracked)  // a jagged crack down the belly, where the pot is solid
    for (int k = 0; k < 7; ++k) {
      const int x = 8 + (k % 2 ? 1 : 0) - (k / 3), y = 7 + k;
      if (part[y][x]) p.SetPixel(left + x, top + y, 0x201008);
    }
  if (kind == kIce)  // white glints on the frosted face
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (part[y][x] && (x + 2 * y) % 7 == 0) p.SetPixel(left + x, top + y, 0xF0FFFF);
}

// The pictogram of a category drawn into a 32 x 32 cell at (left, top), shrunk by `scale`
// about the cell's centre and moved down by `drop`: its part index per pixel (0 none).
void PictogramParts(int cat, double scale, double drop, int (&part)[32][32]) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      part[y][x] = ItemPart(cat, 16 + (x + 0.5 - 16) / scale, 16 + (y + 0.5 - 16 - drop) / scale);
}

// The item icons by category, one 32 x 32 row per category and three looks: the item held
// up or in flight (column 0), the item lying on the floor (column 32: a little smaller and
// lower, on its own shadow, in its own colours) and the item lying in water (column 64: its
// lower part under the surface, tinted and ringed by ripples). The floor look of the pot row
// also stands for a character hiding in a pot. Each pictogram has a dark outline.
void DrawItemIcons(CPlane& p) {
  for (int cat = 1; cat <= 19; ++cat) {
    const SCategoryLook& look = kCategories[cat];
    const int top = (cat - 1) * 32;
    const std::array<uint32_t, 6> colours = PartColours(cat, look.color);
    for (int col = 0; col < 3; ++col) {
      const int left = col * 32;
      int part[32][32];
      PictogramParts(cat, col == 0 ? 1.0 : 0.88, col == 0 ? 0.0 : col == 1 ? 1.0 : 3.0, part);
      auto solid = [&](int x, int y) { return x >= 0 && y >= 0 && x < 32 && y < 32 && part[y][x] != 0; };
      // The waterline of the wet look, and the ripples on it: an ellipse about the item's
      // foot, its far half behind the item and its near half in front.
      constexpr int kWater = 22;
      auto ripple = [](int x, int y, double rx, double ry) {
        const double d = std::hypot((x + 0.5 - 16) / rx, (y + 0.5 - 24.5) / ry);
        return d >= 0.82 && d <= 1.0;
      };
      if (col == 1)  // the shadow the item casts where it lies: dithered, so the floor shows
        for (int y = 22; y < 32; ++y)
          for (int x = 0; x < 32; ++x) {
            const double d = std::hypot((x + 0.5 - 16) / 12.5, (y + 0.5 - 27.5) / 3.6);
            if (d <= 1.0 && (d <= 0.6 || (x + y) % 2 == 0)) p.SetPixel(left + x, top + y, 0x141414);
          }
      if (col == 2)
        for (int y = 0; y < 32; ++y)
          for (int x = 0; x < 32; ++x) {
            if (ripple(x, y, 14.5, 5.0) && y < 25) p.SetPixel(left + x, top + y, 0xB0E0FF);
            else if (ripple(x, y, 10.0, 3.4) && y < 25) p.SetPixel(left + x, top + y, 0x70B0E8);
          }
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const bool under = col == 2 && y >= kWater;
          if (solid(x, y)) {
            uint32_t c = colours[part[y][x]];
            if (under) c = art::Mix(c, (y % 2) ? 0x2060B0 : 0x3878C8, 170);
            p.SetPixel(left + x, top + y, c);
            continue;
          }
          bool edge = false;
          for (int d = 0; d < 4 && !edge; ++d) edge = solid(x + (d == 0) - (d == 1), y + (d == 2) - (d == 3));
          if (edge) p.SetPixel(left + x, top + y, under ? 0x183868 : 0x181818);
        }
      if (col == 2) {
        // The near half of the ripples passes in front of the item; the surface line
        // glints across the submerged part.
        for (int y = 24; y < 32; ++y)
          for (int x = 0; x < 32; ++x) {
            if (ripple(x, y, 14.5, 5.0)) p.SetPixel(left + x, top + y, 0xB0E0FF);
            else if (ripple(x, y, 10.0, 3.4)) p.SetPixel(left + x, top + y, 0x70B0E8);
          }
        for (int x = 0; x < 32; ++x)
          if (solid(x, kWater) && x % 3 != 1) p.SetPixel(left + x, top + kWater, 0xD0F0FF);
      }
    }
  }
}

// The stairs, the 16 x 16 category icons and the state marks of list rows.
void DrawStairsAndSmallIcons(CPlane& p) {
  // Stairs, rows 0, 32, 64, 96 (normal, down-and-bonus variants): a stairwell seen from
  // above, its stone rim in the variant's colour, steps going down away from the viewer,
  // each narrower and darker than the one before, into the dark.
  const uint32_t stairColors[4] = {0xC0C0C0, 0xE0C060, 0x60C0E0, 0xE06060};
  for (int i = 0; i < 4; ++i) {
    const int x0 = 96, y0 = i * 32;
    const uint32_t rim = art::Mix(0x8A847C, stairColors[i], 120);
    Box(p, x0 + 2, y0 + 2, 28, 28, Darker(rim));
    Box(p, x0 + 2, y0 + 2, 28, 2, Lighter(rim));
    Box(p, x0 + 2, y0 + 2, 2, 28, Lighter(rim));
    Box(p, x0 + 4, y0 + 4, 24, 24, rim);
    // The well: its side walls in shadow, the dark at its far end.
    Box(p, x0 + 6, y0 + 6, 20, 21, 0x2A2624);
    Box(p, x0 + 10, y0 + 6, 12, 3, 0x060606);
    for (int k = 0; k < 5; ++k) {
      const int inset = 1 + k, top = y0 + 23 - k * 4, w = 20 - 2 * inset;
      const uint32_t tread = art::Mix(0xC8C0B4, 0x181614, k * 48);
      Box(p, x0 + 6 + inset, top, w, 4, tread);
      Box(p, x0 + 6 + inset, top, w, 1, Lighter(tread));  // the step's worn nosing
      Box(p, x0 + 6 + inset, top + 3, w, 1, Darker(tread));
    }
    Frame(p, x0 + 1, y0 + 1, 30, 30, 0x141010);
  }
  // 16 x 16 category icons at x 112, y 128 + 16 * category: the category's pictogram at half
  // size; one column left (x 96) the look the lists move to for a plated item, a cracked pot
  // or the ice kind.
  for (int cat = 1; cat <= 19; ++cat)
    for (int look = 0; look < 2; ++look) SmallIcon(p, 112 - 16 * look, 128 + 16 * cat, cat, look);
  // The 8 x 8 state marks of list rows over the unused category-0 row (96-128, 128-144):
  // equipped (112, 128), trigger (96, 128), registered (120, 128), protected (96, 136),
  // sealed (104, 136), plated (112, 136), cursed (120, 136). Each a framed square with a
  // one-pixel glyph so they read apart at their small size. The seal is a padlock: a letter
  // there, over the icon's corner, reads as a count.
  Box(p, 96, 128, 32, 16, kKey);
  struct SMark {
    int x, y;
    uint32_t color;
    const char* glyph;  // 6 rows of 6 pixels inside the frame, '#' set
  };
  const SMark marks[] = {
      {112, 128, 0x20A040, "#####.#.....####..#.....#####."},
      {96, 128, 0xE08020, "######..##....##....##....##.."},
      {120, 128, 0x3060E0, "####..#..#..####..#.#...#..#.."},
      {96, 136, 0xD0B020, "######.##.#..##.#..##.#...##.."},
      {104, 136, 0x707070, "..##...#..#.########..########"},
      {112, 136, 0xC0C0D0, ".#..#..####.######.####..#..#."},
      {120, 136, 0x9020A0, "#....#.#..#...##....##...#..#."},
  };
  for (const SMark& m : marks) {
    Box(p, m.x, m.y, 8, 8, Darker(m.color));
    Frame(p, m.x, m.y, 8, 8, 0x101010);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 6; ++i)
        if (m.glyph[j * 6 + i] == '#') p.SetPixel(m.x + 1 + i, m.y + 1 + j, 0xFFFFFF);
    Box(p, m.x + 1, m.y + 6, 6, 1, m.color);
  }
}

// Action arrows, the heroine's corner marks, labels, the pot icon, the cursors and the boss and
// shop marks.
void DrawMarkers(CPlane& p) {
  // Action markers: 24 x 24 arrows by direction at (192 + 24 d, 512), in a strip of their
  // own (at y 152 they crossed the magic bolts, the spinning pieces and the ice pillar).
  for (int d = 0; d < 8; ++d) Arrow(p, 192 + 24 * d, 512, 24, d, 0xFFE040);
  // Corner marks around the heroine, 24 x 24 at x 128.
  const int cornerY[4] = {184, 232, 280, 328};
  for (int i = 0; i < 4; ++i) {
    const int y = cornerY[i];
    const bool left = i < 2, bottom = i == 0 || i == 3;
    const int hx = left ? 128 + 4 : 128 + 8, hy = bottom ? y + 18 : y + 4;
    Box(p, hx, hy, 12, 3, 0x80FF80);
    Box(p, left ? hx : hx + 9, bottom ? y + 9 : y + 4, 3, 12, 0x80FF80);
  }
  // Label icons (two kinds) and the marked tick at x 128.
  Tile(p, 128, 352, 16, 16, 0x4080FF);
  Tile(p, 128, 368, 16, 16, 0xFF8040);
  Tile(p, 128, 432, 16, 16, 0x208020);
  Label(p, 128, 432, 16, 16, "○", 12, 0xFFFFFF, false);
  // Aim cursor (192, 288) 32 x 32; target mark (176, 384); boss mark (208, 256);
  // shop tag (208, 240). The trap icon (112, 400) is the trap category's icon.
  Frame(p, 192, 288, 32, 32, 0xFF4040);
  Frame(p, 193, 289, 30, 30, 0xFF4040);
  Box(p, 207, 292, 2, 24, 0xFF4040);
  Box(p, 196, 303, 24, 2, 0xFF4040);
  Circle(p, 184, 392, 7, 0xFF2020, false);
  Circle(p, 184, 392, 3, 0xFF2020, true);
  // The boss mark: a gold crown on a red disc; the shop tag: a price tag with a coin.
  Box(p, 208, 256, 16, 16, kKey);
  Circle(p, 215, 263, 7, 0x181818, true);
  Circle(p, 215, 263, 6, 0xC02020, true);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 9; ++i) {
      const int x = 211 + i, y = 260 + j;
      const bool spike = j < 3 && (i == 0 || i == 4 || i == 8 || (j == 2 && (i == 1 || i == 7 || i == 3 || i == 5)));
      if (spike || j >= 3) p.SetPixel(x, y, j == 5 ? 0xA07010 : 0xF0C030);
    }
  Box(p, 208, 240, 16, 16, kKey);
  for (int j = 0; j < 14; ++j) {
    const int inset = j < 4 ? 4 - j : 0;
    Box(p, 209 + inset, 241 + j, 13 - inset, 1, 0x181818);
    if (j > 0 && j < 13) Box(p, 210 + inset, 241 + j, 11 - inset, 1, 0xF0E0B0);
  }
  Circle(p, 212, 245, 1, 0x181818, true);
  Circle(p, 216, 250, 3, 0xC09020, true);
  Circle(p, 216, 250, 2, 0xF0C840, true);
}

// The glow, condition icons, stat arrows and the ally mark.
void DrawConditionIcons(CPlane& p) {
  // Glow under transforming characters, state marks and sparkles (x 320, 24 x 24 frames).
  for (int f = 0; f < 4; ++f) {
    Circle(p, 332, 268 + 24 * f, 4 + f * 2, 0xFFFF80, false);
    Circle(p, 332, 268 + 24 * f, 2, 0xFFFFFF, true);
  }
  // Condition icons (16 x 16, x 144-192, y 352-448): sleep "Z" in three sizes, the
  // hallucination, seal and blindness marks, the reckless mark, confusion stars in three
  // turns, the two halves of the paralysis bolt and the anger vein.
  for (int f = 0; f < 3; ++f) Label(p, 144 + 16 * f, 352, 16, 16, "Z", 8 + 2 * f, 0xC0E0FF);
  Label(p, 144, 368, 16, 16, "？", 12, 0xFF80FF);
  // The seal mark is a kanji: in the bold font at this size its strokes run together into
  // a blot, so it is drawn in the regular weight.
  Label(p, 160, 368, 16, 16, "封", 13, 0xFFC040, true, 400);
  Circle(p, 184, 376, 6, 0x202020, true);
  Box(p, 178, 375, 13, 2, 0xFFFFFF);
  Label(p, 176, 400, 16, 16, "！", 12, 0xFF4040);
  for (int f = 0; f < 3; ++f) {
    const int cx = 152 + 16 * f, cy = 424;
    Box(p, cx - 1, cy - 5 + f, 3, 11 - 2 * f, 0xFFFF60);
    Box(p, cx - 5 + f, cy - 1, 11 - 2 * f, 3, 0xFFFF60);
  }
  for (int f = 0; f < 2; ++f) {
    const int x = 144 + 16 * f;
    for (int k = 0; k < 6; ++k) Box(p, x + 4 + (k % 2) * 4 - f * 2, 434 + 2 * k, 6, 2, 0xFFFF40);
  }
  Box(p, 180, 436, 3, 8, 0xFF3030);
  Box(p, 185, 436, 3, 8, 0xFF3030);
  Box(p, 178, 438, 12, 3, 0xFF3030);
  // Stat arrows 8 x 8: up (level, attack, defence) at y 456, down at y 464.
  const uint32_t statColors[3] = {0xFFE040, 0xFF6040, 0x40A0FF};
  for (int k = 0; k < 3; ++k) {
    Arrow(p, 192 + 8 * k, 456, 8, 4, statColors[k]);
    Arrow(p, 192 + 8 * k, 464, 8, 0, Darker(statColors[k]));
  }
  // The ally mark over allies of ordinary types, 16 x 16 at (192, 336 + 16 f) in three
  // bob positions; the registered variant beside it.
  for (int f = 0; f < 3; ++f) {
    for (int v = 0; v < 2; ++v) {
      const int x = 192 + 16 * v, y = 336 + 16 * f;
      Circle(p, x + 8, y + 6 + f, 4, v == 0 ? 0x60FF60 : 0xFFD040, true);
      Box(p, x + 7, y + 10 + f, 3, 4, v == 0 ? 0x60FF60 : 0xFFD040);
    }
  }
}

// Ice marks, the frozen block, floor markers, pieces and the goal mark.
void DrawIceAndPieces(CPlane& p) {
  // Ice marks 16 x 16 at (320, 352..400).
  for (int f = 0; f < 3; ++f) {
    Tile(p, 320, 352 + 16 * f, 16, 16, 0x80D0FF);
    Label(p, 320, 352 + 16 * f, 16, 16, "*", 12, 0xFFFFFF, false);
  }
  // The frozen block (320, 96); the ice pillar is among the effect pieces (art/effect_art).
  Tile(p, 322, 98, 28, 28, 0xB0E8FF);
  // Floor markers (224, 432)-(272, 480): a ring of 48 x 48.
  Circle(p, 248, 456, 22, 0x40FFFF, false);
  Circle(p, 248, 456, 21, 0x40FFFF, false);
  Circle(p, 248, 456, 4, 0x40FFFF, true);
  // Shatter pieces (16 x 32 at y 448) and spinning pieces (208, 160..224).
  for (int c = 0; c < 8; ++c) {
    const int x = 128 + c * 16;
    if (x + 16 > 224) break;
    Box(p, x + 4 + c % 3, 452 + c % 5, 6, 4, 0xC0E0FF);
    Box(p, x + 8, 464 - c % 4, 4, 6, 0xA0C0E0);
  }
  for (int c = 0; c < 4; ++c) Tile(p, 210, 162 + c * 16, 12, 12, 0xC0A060);
  // The goal mark of the save lists (208, 224): a gold star on a dark tile.
  Tile(p, 208, 224, 16, 16, 0x604010);
  Label(p, 208, 224, 16, 16, "★", 12, 0xFFD040, false);
}

CPlane MakeIconSheet() {
  CPlane p(384, 640, kKey);
  DrawItemIcons(p);
  DrawStairsAndSmallIcons(p);
  DrawMarkers(p);
  DrawConditionIcons(p);
  DrawIceAndPieces(p);
  art::DrawIconSheetEffects(p);
  return p;
}

CPlane MakeCircleSheet() {
  // Spell circles: row = range - 1 (ranges 1-4), column = animation frame (8). Each range
  // has its own colour and its own figure inside a double ring (a triangle, a square, a
  // pentagram, a hexagram) that turns, and a band of glyphs between the rings along which a
  // light runs. The floor plays the first four frames in a loop (the last four repeat them):
  // in four frames the figure turns to where its next point was and the light goes round.
  CPlane p(256, 128, kKey);
  const uint32_t ink[4] = {0x50A0FF, 0x50E090, 0xC070FF, 0xFF7050};
  constexpr double kTau = 6.283185307179586;
  for (int row = 0; row < 4; ++row)
    for (int f = 0; f < 8; ++f) {
      const int left = f * 32, top = row * 32;
      const double cx = 16, cy = 16;
      const uint32_t bright = Lighter(ink[row]), glow = f % 2 == 0 ? 0xFFFFFF : bright;
      const int points = row + 3;
      // The figure: `points` corners joined every `jump`-th (a star for five and six).
      const int jump = points >= 5 ? 2 : 1;
      const double turn = -kTau / 4 + (f % 4) * kTau / 4 / points;
      std::vector<std::pair<double, double>> corner;
      for (int k = 0; k < points; ++k) {
        const double a = turn + k * kTau / points;
        corner.push_back({cx + 9.5 * std::cos(a), cy + 9.5 * std::sin(a)});
      }
      auto onFigure = [&](double x, double y) {
        for (int k = 0; k < points; ++k) {
          const auto& a = corner[static_cast<size_t>(k)];
          const auto& b = corner[static_cast<size_t>((k + jump) % points)];
          if (SegmentDistance(x, y, a.first, a.second, b.first, b.second) <= 0.62) return true;
        }
        return false;
      };
      // The glyph band: 12 (or 16) little signs, each a pattern of a 3 x 3 grid read from
      // a hash, standing along the ring.
      const int glyphs = row < 2 ? 12 : 16;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
          uint32_t c = kKey;
          if (r >= 14.0 && r <= 15.0) c = ink[row];
          else if (r >= 10.6 && r <= 11.4) c = ink[row];
          else if (r > 11.4 && r < 14.0) {
            // Which glyph and where in it: angle and radius map to a 2 x 3 cell with a
            // column of space between glyphs; the glyphs in the running light are white.
            const double a = std::fmod(std::atan2(dy, dx) + 2 * kTau, kTau);
            const double slot = a / kTau * glyphs;
            const int g = static_cast<int>(slot) % glyphs;
            const int gx = static_cast<int>((slot - std::floor(slot)) * 4), gy = static_cast<int>((r - 11.4) / 2.6 * 3);
            const uint32_t bits = art::Hash(row * 31 + g, 7);
            const int lit = (g - (f % 4) * glyphs / 4 + glyphs) % glyphs;
            if (gx >= 1 && gx <= 2 && gy >= 0 && gy <= 2 && ((bits >> ((gx - 1) * 3 + gy)) & 1))
              c = lit < glyphs / 4 ? 0xFFFFFF : bright;
          } else if (r < 10.6 && onFigure(x + 0.5, y + 0.5)) {
            c = glow;
          } else if (r <= 2.0) {
            c = f % 2 ? bright : 0xFFFFFF;
          }
          if (c != kKey) p.SetPixel(left + x, top + y, c);
        }
    }
  return p;
}

// The box sprites: 32 x 32, row = box type, x 32 when opened or broken. Each type is a box of
// its own build (a chest with a round lid, an iron-bound strongbox, a crate, a jewel case, a
// barrel, an ice chest, a cursed coffer, a gilded chest), drawn as seen from a little above;
// an opened box has its lid thrown back behind it and shows the dark inside.
void PaintBox(CPlane& p, int left, int top, int type, bool open) {
  struct SLook {
    int w, h;           // the body's front face
    uint32_t wood, band, lock;
    int lid;            // 0 round lid, 1 flat lid, 2 barrel hoop top
    bool rivets, gem, frost, runes;
  };
  static const SLook kLooks[8] = {
      {22, 11, 0x9A6030, 0xD8B040, 0xE8D060, 0, false, false, false, false},  // the plain chest
      {24, 12, 0x687078, 0x383C44, 0xC0C8D0, 1, true, false, false, false},   // the strongbox
      {24, 13, 0xB89058, 0x7A5A30, 0x7A5A30, 1, false, false, false, false},  // the crate
      {18, 9, 0x7A3090, 0xE8C850, 0x60E0F0, 0, false, true, false, false},    // the jewel case
      {18, 14, 0x8A5A2A, 0x505058, 0x505058, 2, false, false, false, false},  // the barrel
      {22, 11, 0x80C8F0, 0xE8F8FF, 0xFFFFFF, 0, false, false, true, false},   // the ice chest
      {22, 11, 0x302838, 0x8040C0, 0xC060FF, 1, true, false, false, true},    // the cursed coffer
      {24, 12, 0xB02828, 0xF0C840, 0xFFF0A0, 0, true, true, false, false},    // the gilded chest
  };
  const SLook& k = kLooks[type & 7];
  const int x0 = left + (32 - k.w) / 2, bottom = top + 30, y0 = bottom - k.h;
  const int lidH = k.lid == 2 ? 3 : 6;
  const uint32_t dark = Darker(k.wood), light = Lighter(k.wood);
  auto px = [&](int x, int y, uint32_t c) { p.SetPixel(x, y, c); };
  // The body: front face with planks, the bands and the lock.
  for (int y = y0; y < bottom; ++y)
    for (int x = x0; x < x0 + k.w; ++x) {
      uint32_t c = k.wood;
      if (k.lid == 2) {  // a barrel bulges: shade toward its sides
        const double t = std::fabs((x - x0 + 0.5) / k.w - 0.5) * 2;
        c = t > 0.7 ? dark : t < 0.25 ? light : k.wood;
      } else if ((y - y0) % 4 == 3) {
        c = dark;
      }
      if (k.frost && art::Hash(x, y, type) % 5 == 0) c = 0xFFFFFF;
      px(x, y, c);
    }
  for (int x = x0; x < x0 + k.w; ++x) px(x, bottom - 1, dark);
  // Bands: two upright ones on chests, hoops on the barrel, a cross on the crate.
  if (k.lid == 2) {
    for (int y : {y0 + 2, bottom - 3})
      for (int x = x0; x < x0 + k.w; ++x) px(x, y, k.band);
  } else if (type == 2) {
    for (int j = 0; j < k.h; ++j) {
      px(x0 + j * k.w / k.h, y0 + j, k.band);
      px(x0 + k.w - 1 - j * k.w / k.h, y0 + j, k.band);
    }
  } else {
    for (int y = y0; y < bottom; ++y)
      for (int x : {x0 + 3, x0 + k.w - 4}) px(x, y, k.band), px(x + 1, y, Darker(k.band) | 0x101010);
  }
  if (k.rivets)
    for (int y = y0 + 1; y < bottom - 1; y += 3) px(x0 + 1, y, k.lock), px(x0 + k.w - 2, y, k.lock);
  if (k.runes)
    for (int i = 0; i < 5; ++i) px(x0 + 6 + i * 2 + (i % 2), y0 + 3 + (i * 3) % 5, k.lock);
  // The lid.
  if (!open) {
    for (int j = 0; j < lidH; ++j) {
      // A round lid narrows toward its top line; a flat one is a slab seen from above.
      const int inset = k.lid == 0 ? (j < 2 ? 2 - j : 0) : 0;
      for (int x = x0 + inset; x < x0 + k.w - inset; ++x) {
        uint32_t c = j == 0 ? light : j == lidH - 1 ? dark : k.wood;
        if (k.lid == 2) c = j == 1 ? dark : light;
        if (k.frost && art::Hash(x, j, type + 8) % 4 == 0) c = 0xFFFFFF;
        px(x, y0 - lidH + j, c);
      }
    }
    if (k.lid != 2)
      for (int x : {x0 + 3, x0 + k.w - 4})
        for (int j = 0; j < lidH; ++j) px(x, y0 - lidH + j, k.band);
    // The lock on the seam.
    if (k.lid != 2) {
      Box(p, left + 14, y0 - 2, 4, 4, k.lock);
      px(left + 15, y0, 0x181818);
      px(left + 15, y0 + 1, 0x181818);
    }
    if (k.gem) Box(p, left + 15, y0 - lidH + 1, 2, 2, type == 7 ? 0x40E0FF : 0xFF4060);
  } else {
    // The open mouth: the dark inside seen over the front edge, the lid standing up behind
    // it (its inner face toward us), and a glint of what was inside for the chests.
    for (int j = 0; j < 4; ++j)
      for (int x = x0 + 1; x < x0 + k.w - 1; ++x) px(x, y0 - 3 + j, j == 3 ? dark : 0x181018);
    for (int x = x0; x < x0 + k.w; ++x) px(x, y0 - 4, light), px(x, y0, light);
    if (k.lid != 2) {
      const int lidTop = y0 - 4 - 10;
      for (int j = 0; j < 10; ++j) {
        const int lean = (10 - j) / 4;  // thrown back: the top leans away
        for (int x = x0 + 1 + lean; x < x0 + k.w - 1 - lean; ++x)
          px(x, lidTop + j, j == 0 ? dark : (x - x0) % 5 == 0 ? dark : Darker(light) | 0x202020);
      }
      for (int j = 0; j < 10; ++j)
        for (int x : {x0 + 3 + (10 - j) / 4, x0 + k.w - 4 - (10 - j) / 4}) px(x, lidTop + j, k.band);
    } else {
      // The barrel's head leans against its side: a round lid of upright boards with an iron
      // hoop round its rim, its lower edge on the ground.
      const double cx = x0 + k.w + 0.5, cy = bottom - 7.5, rx = 4.6, ry = 7.2;
      for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y)
        for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) && x < left + 31; ++x) {
          const double d = std::pow((x + 0.5 - cx) / rx, 2) + std::pow((y + 0.5 - cy) / ry, 2);
          if (d > 1) continue;
          const int board = static_cast<int>(std::floor(x + 0.5 - (cx - rx))) % 3;
          px(x, y, d > 0.62 ? (y < cy ? Lighter(k.band) : k.band) : board == 0 ? dark : x < cx ? light : k.wood);
        }
    }
  }
  // A dark outline round the whole box.
  std::vector<uint8_t> solid(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) solid[static_cast<size_t>(y * 32 + x)] = p.GetPixel(left + x, top + y) != kKey;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (solid[static_cast<size_t>(y * 32 + x)]) continue;
      bool near = false;
      for (int d = 0; d < 4 && !near; ++d) {
        const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
        near = nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && solid[static_cast<size_t>(ny * 32 + nx)];
      }
      if (near) p.SetPixel(left + x, top + y, 0x141014);
    }
}

CPlane MakeBoxSheet() {
  CPlane p(64, 256, kKey);
  for (int t = 0; t < 8; ++t) {
    PaintBox(p, 0, t * 32, t, false);
    PaintBox(p, 32, t * 32, t, true);
  }
  return p;
}

// The window parts of the system sheet: the frame tiles, the menu cursors, the pointer
// and the key prompt. Frame blocks are 32 x 32 at (32 * tint row, 48 + 32 if unfocused):
// a three-line bevelled border in the outer pixels with a keyed (magenta) inside, so the
// 16 x 16 tiles taken at 8-pixel steps carry only border and the panel's gradient shows
// through. Tint rows: normal (blue), low HP (amber), no HP (red); unfocused is darker.
void DrawWindowParts(CPlane& p) {
  const uint32_t tints[3] = {0x7090FF, 0xFFB040, 0xFF4040};
  for (int focus = 0; focus < 2; ++focus)
    for (int tint = 0; tint < 3; ++tint) {
      const int x = tint * 32, y = 48 + focus * 32;
      const uint32_t edge = focus ? Darker(tints[tint]) : tints[tint];
      Box(p, x, y, 32, 32, kKey);
      Frame(p, x, y, 32, 32, Darker(edge));
      Frame(p, x + 1, y + 1, 30, 30, Lighter(edge));
      Frame(p, x + 2, y + 2, 28, 28, edge);
      Frame(p, x + 3, y + 3, 26, 26, Darker(Darker(edge)));
      // Corner studs make the four corners read as corners at any size.
      for (int cy : {y + 1, y + 28})
        for (int cx : {x + 1, x + 28}) Box(p, cx, cy, 3, 3, 0xFFFFFF);
    }
  // Menu cursors (96, 120 + 12 * style), 8 x 12, pointing right: a filled triangle with a
  // dark outline, one colour per style.
  const uint32_t cursorColors[4] = {0xFFFFFF, 0xFFE060, 0x80E0FF, 0xFF9090};
  auto triangle = [&](int x, int y, int w, int h, uint32_t c) {
    // Rows from the top: the right edge runs out to the tip at the middle row and back.
    for (int j = 0; j < h; ++j) {
      const int half = h / 2;
      const int reach = j <= half ? j * (w - 1) / std::max(half, 1) : (h - 1 - j) * (w - 1) / std::max(h - 1 - half, 1);
      Box(p, x, y + j, reach + 1, 1, c);
    }
  };
  for (int s = 0; s < 4; ++s) {
    const int y = 120 + 12 * s;
    Box(p, 96, y, 8, 12, kKey);
    triangle(96, y, 8, 12, 0x202020);
    triangle(96, y + 1, 7, 10, cursorColors[s]);
  }
  // The pointer (104, 24) 8 x 12: the same shape in white.
  Box(p, 104, 24, 8, 12, kKey);
  triangle(104, 24, 8, 12, 0x202020);
  triangle(104, 25, 7, 10, 0xFFFFFF);
  // The key prompt (113, 22) 12 x 10: a downward triangle with an outline.
  Box(p, 113, 22, 12, 10, kKey);
  for (int j = 0; j < 9; ++j) {
    const int inset = j * 6 / 9;
    Box(p, 113 + inset, 22 + j, 12 - 2 * inset, 1, 0x202020);
    if (j >= 1 && j <= 7) Box(p, 114 + inset, 22 + j, 10 - 2 * inset, 1, 0xFFF0A0);
  }
  // The scrolled text's marks: more lines above (128, 22) 14 x 10, an upward triangle in
  // the prompt's colours; the scroll bar's track (128, 48) and its thumb (136, 48), each
  // 8 x 180 (the thumb is cut to its length from the top).
  for (int j = 0; j < 9; ++j) {
    const int inset = (8 - j) * 7 / 9;
    Box(p, 128 + inset, 23 + j, 14 - 2 * inset, 1, 0x202020);
    if (j >= 1 && j <= 7) Box(p, 129 + inset, 23 + j, 12 - 2 * inset, 1, 0xFFF0A0);
  }
  Box(p, 128, 48, 8, 180, 0x303848);
  Frame(p, 128, 48, 8, 180, 0x8090B0);
  Box(p, 136, 48, 8, 180, 0xC0D0F0);
  Frame(p, 136, 48, 8, 180, 0x5060A0);
}

CPlane MakeSystemSheet() {
  CPlane p(256, 416, kKey);
  // Gauges: filled band rows 22-28 (HP) and 32-36 (fullness) with the empty band directly
  // above each (16-22 and 28-32), 200 pixels of source from x 0 (two pieces of 100);
  // caps: left (100, t), right (102-104, t).
  struct Band {
    int t, b;
    uint32_t fill;
  };
  const Band bands[2] = {{22, 28, 0x30D030}, {32, 36, 0xE0A020}};
  for (const Band& band : bands) {
    const int h = band.b - band.t;
    Box(p, 0, band.t, 100, h, band.fill);
    Box(p, 0, band.t, 100, 1, Lighter(band.fill));
    Box(p, 0, 2 * band.t - band.b, 100, h, 0x402020);
    Box(p, 100, band.t, 1, h, 0xFFFFFF);
    Box(p, 100, 2 * band.t - band.b, 1, h, 0xFFFFFF);
    Box(p, 102, band.t, 2, h, 0xFFFFFF);
    Box(p, 102, 2 * band.t - band.b, 2, h, 0xFFFFFF);
  }
  DrawWindowParts(p);
  // Ally HP gauge: frame (96, 112)-(118, 116), fill (96, 116)-(116, 120).
  Frame(p, 96, 112, 22, 4, 0xFFFFFF);
  Box(p, 96, 116, 21, 4, 0x40E040);
  // Digits 8 x 16 in rows r = 0..2 at y 16 (r + 7): white, yellow, cyan. They are drawn
  // from patterns, not the font: the bold font's "3" has a flat top at this size and reads
  // as a "2" ("HP 30/30" was read as "20/20"). Each 6 x 11 figure with 2-pixel stems: the
  // 3 and the 2 share a round top, and part at the foot (a round one, a flat one).
  static const std::vector<std::string> kDigits[10] = {
      {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."},
      {"..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"},
      {".####.", "##..##", "....##", "....##", "...##.", "..##..", ".##...", "##....", "##....", "##....", "######"},
      {".####.", "##..##", "....##", "....##", "..###.", "....##", "....##", "....##", "....##", "##..##", ".####."},
      {"...##.", "..###.", ".####.", "##.##.", "##.##.", "##.##.", "######", "...##.", "...##.", "...##.", "...##."},
      {"######", "##....", "##....", "##....", "#####.", "....##", "....##", "....##", "....##", "##..##", ".####."},
      {".####.", "##..##", "##....", "##....", "#####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."},
      {"######", "##..##", "....##", "...##.", "...##.", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."},
      {".####.", "##..##", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."},
      {".####.", "##..##", "##..##", "##..##", "##..##", ".#####", "....##", "....##", "....##", "##..##", ".####."}};
  // The pop-ups' small figures, 4 x 8 with 1-pixel stems, drawn the same way.
  static const std::vector<std::string> kSmallDigits[10] = {
      {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
      {".#..", "##..", ".#..", ".#..", ".#..", ".#..", ".#..", "###."},
      {".##.", "#..#", "...#", "..#.", ".#..", "#...", "#...", "####"},
      {".##.", "#..#", "...#", ".##.", "...#", "...#", "#..#", ".##."},
      {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#.", "..#."},
      {"####", "#...", "#...", "###.", "...#", "...#", "#..#", ".##."},
      {".##.", "#...", "#...", "###.", "#..#", "#..#", "#..#", ".##."},
      {"####", "...#", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
      {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", "#..#", ".##."},
      {".##.", "#..#", "#..#", "#..#", ".###", "...#", "...#", ".##."}};
  const uint32_t digitColors[3] = {0xFFFFFF, 0xFFE060, 0x80E0FF};
  for (int r = 0; r < 3; ++r)
    for (int d = 0; d < 10; ++d) PatternLabel(p, 8 * d, 16 * (r + 7), 8, 16, kDigits[d], digitColors[r]);
  // Damage and recovery numbers of the pop-ups, in colour rows 0 (others), 1 (the heroine
  // and her allies) and 2 (recovery): 6 x 12 digits at (6 d, 208 + 12 r) and large 8 x 16
  // digits at (8 d, 256 + 16 r).
  const uint32_t popupColors[3] = {0xFFFFFF, 0xFF7050, 0x60FF60};
  for (int r = 0; r < 3; ++r)
    for (int d = 0; d < 10; ++d) {
      Box(p, 6 * d, 208 + 12 * r, 6, 12, kKey);
      PatternLabel(p, 6 * d, 208 + 12 * r, 6, 12, kSmallDigits[d], popupColors[r]);
      Box(p, 8 * d, 256 + 16 * r, 8, 16, kKey);
      PatternLabel(p, 8 * d, 256 + 16 * r, 8, 16, kDigits[d], popupColors[r]);
    }
  // Status labels, y 160-176 (normal) and 176-192 (blinking while starving):
  // floor "F" 0-8, "HP" 8-24, gold "G" 24-32, level "Lv" 32-48, "/" 48-56, magic "MP"
  // 56-80, sub-floor "B" 80-88.
  struct Lbl {
    int x0, x1;
    const char* text;
  };
  const Lbl labels[] = {{0, 8, "F"},   {8, 24, "HP"},  {24, 32, "G"}, {32, 48, "Lv"},
                        {48, 56, "/"}, {80, 88, "B"}};
  // "MP" from a pattern, the height of the font's capitals (rows 3 to 11 of the band).
  const std::vector<std::string> magic = {
      "##...##.#####.", "###.###.##..##", "#######.##..##", "##.#.##.##..##", "##.#.##.#####.",
      "##...##.##....", "##...##.##....", "##...##.##....", "##...##.##...."};
  for (int band = 0; band < 2; ++band) {
    const uint32_t color = band == 0 ? 0xC0FFC0 : 0xFF6060;
    for (const Lbl& l : labels) Label(p, l.x0, 160 + 16 * band, l.x1 - l.x0, 16, l.text, 12, color);
    PatternLabel(p, 56, 160 + 16 * band, 24, 15, magic, color);
  }
  // Small digits 5 x 9 at (5 d, 36): white from x 0, red from x 72, the slash at x 58
  // (and 130). A 3 x 7 pixel font with a dark outline.
  static const char* const kSmall[11] = {
      "####.##.##.##.##.####", "..#..#..#..#..#..#..#", "###..#..#####..#..###", "###..#..####..#..####",
      "#.##.##.####..#..#..#", "####..#..###..#..####", "####..#..####.##.####", "###..#..#..#..#..#..#",
      "####.##.#####.##.####", "####.##.####..#..####", "..#..#.#..#.#..#..#.."};
  for (int set = 0; set < 2; ++set) {
    const uint32_t ink = set == 0 ? 0xFFFFFF : 0xFF4040;
    for (int g = 0; g < 11; ++g) {
      const int left = 72 * set + (g < 10 ? 5 * g : 58);
      Box(p, left, 36, 5, 9, kKey);
      std::vector<std::string> rows;
      for (int j = 0; j < 7; ++j) rows.emplace_back(kSmall[g] + 3 * j, 3);
      PatternLabel(p, left, 36, 5, 9, rows, ink);
    }
  }
  // Page boxes: a strip of 6-pixel boxes (112, 16)-(144, 20), each an outlined square,
  // and the current-page marker (104, 16)-(112, 24).
  for (int b = 0; b < 5; ++b) {
    Box(p, 112 + 6 * b, 16, 6, 4, 0x202040);
    Frame(p, 112 + 6 * b, 16, 6, 4, 0xC0C0E0);
  }
  Box(p, 104, 16, 8, 8, kKey);
  Box(p, 105, 17, 5, 3, 0xFFE040);
  Frame(p, 104, 16, 7, 5, 0x403000);
  // The digit marker of the number entry and the text entry's underline (128, 45) 12 x 3:
  // a bright bar over a dark edge, so it reads on any panel.
  Box(p, 128, 45, 12, 2, 0xFFE060);
  Box(p, 128, 47, 12, 1, 0x403000);
  // The skill, ability and trap icons of the skill lists, 16 x 16: a spell star (96, 176),
  // a sword's slash (96, 192), a glowing gem (112, 320) and toothed jaws (112, 400).
  auto icon = [&](int left, int top, auto part, const uint32_t (&colours)[4]) {
    int parts[16][16] = {};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) parts[y][x] = part(x + 0.5, y + 0.5);
    Box(p, left, top, 16, 16, kKey);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        bool edge = false;
        for (int d = 0; d < 4 && !edge && !parts[y][x]; ++d) {
          const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
          edge = nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && parts[ny][nx] != 0;
        }
        if (parts[y][x]) p.SetPixel(left + x, top + y, colours[parts[y][x]]);
        else if (edge) p.SetPixel(left + x, top + y, 0x181818);
      }
  };
  icon(96, 176, [](double x, double y) {
    const double r = std::hypot(x - 8, y - 8), a = std::atan2(y - 8, x - 8);
    if (r <= 2) return 3;
    return r <= 7 * (0.45 + 0.55 * std::pow(std::fabs(std::cos(2 * a)), 3)) ? (r < 4 ? 2 : 1) : 0;
  }, {0, 0x60A0FF, 0xA0D0FF, 0xFFFFFF});
  icon(96, 192, [](double x, double y) {
    if (SegmentDistance(x, y, 4, 12, 12, 4) <= 1.1) return 3;
    if (SegmentDistance(x, y, 2, 14, 5, 11) <= 1.3) return 2;
    const double r = std::hypot(x - 3, y - 3);
    return r >= 10.5 && r <= 12.5 && x > 3 && y > 3 ? 1 : 0;
  }, {0, 0xFFD040, 0x8A5A30, 0xE8E8F0});
  icon(112, 320, [](double x, double y) {
    const double dx = std::fabs(x - 8), dy = y - 8;
    if (dx + std::fabs(dy) <= 5) return dy < -1 && x < 8 ? 3 : 2;
    const double r = std::hypot(x - 8, y - 8);
    return r >= 6 && r <= 7.2 ? 1 : 0;
  }, {0, 0xFFE060, 0x40C080, 0xC0FFE0});
  icon(112, 400, [](double x, double y) {
    if (y >= 10 && y <= 13 && x >= 2 && x <= 14) return 2;
    if (y >= 4 && y < 10 && x >= 2 && x <= 14 && std::fmod(x - 2, 3) < 3 - (10 - y) * 0.45) return 1;
    return 0;
  }, {0, 0xE8E8F0, 0x808890, 0});
  return p;
}

// The title picture: the painting with the name of the game lettered in the bottom band.
CPlane MakeTitle(int scale) {
  CPlane p = art::PaintTitle(scale);
  // The save list ends at row 207 and the kana grid's last window at row 224: the name
  // sits below both.
  Label(p, 0, 225 * scale, 320 * scale, 15 * scale, "ヴェルミラ", 14 * scale, 0xF0D890);
  return p;
}

// The first-run walkthrough's pad picture: a pad outline with its buttons named.
CPlane MakePadPicture(int scale) {
  CPlane p(240 * scale, 120 * scale, kKey);
  Tile(p, 10 * scale, 20 * scale, 220 * scale, 90 * scale, 0x505868);
  Box(p, 40 * scale, 55 * scale, 40 * scale, 12 * scale, 0xE0E0E0);  // cross
  Box(p, 54 * scale, 41 * scale, 12 * scale, 40 * scale, 0xE0E0E0);
  const char* names[4] = {"A", "B", "X", "Y"};
  const int bx[4] = {180, 200, 160, 180}, by[4] = {80, 60, 60, 40};
  for (int i = 0; i < 4; ++i) {
    Circle(p, bx[i] * scale, by[i] * scale, 9 * scale, 0xC04040 + i * 0x002020, true);
    Label(p, (bx[i] - 9) * scale, (by[i] - 9) * scale, 18 * scale, 18 * scale, names[i], 12 * scale);
  }
  return p;
}

struct SOut {
  int number;
  std::string file;  // under image/main
  CPlane plane;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_images <data folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::EnsureGuiApplication();
  const std::filesystem::path data = argv[1];
  const std::filesystem::path main = data / "image" / "main";
  std::error_code ec;
  std::filesystem::create_directories(main, ec);
  std::filesystem::create_directories(data / "image2", ec);

  std::vector<SOut> outs;
  outs.push_back({10, "icons.bmp", MakeIconSheet()});
  outs.push_back({12, "circles.bmp", MakeCircleSheet()});
  outs.push_back({13, "boxes.bmp", MakeBoxSheet()});
  CPlane system = MakeSystemSheet();
  outs.push_back({11011, "system2x.bmp", Doubled(system)});
  outs.push_back({11010, "system.bmp", std::move(system)});
  // No key prompt on the title picture: the title scene draws its own menu over it.
  outs.push_back({12000, "title.bmp", MakeTitle(1)});
  outs.push_back({12001, "title2x.bmp", MakeTitle(2)});

  outs.push_back({12010, "pad.bmp", MakePadPicture(1)});
  outs.push_back({12011, "pad2x.bmp", MakePadPicture(2)});
  std::vector<art::SSheet> sheets;
  art::AddTrapSheet(sheets);
  art::AddFloorSheets(sheets);
  art::AddScenePictures(sheets);
  art::AddCharacterSheets(sheets, VELMIRA_MONSTER_TABLE);
  art::AddAutomapSheets(sheets);
  art::AddWeaponSheets(sheets);
  art::AddShieldSheet(sheets);
  art::AddEffectSheets(sheets);
  art::AddThrownPieces(sheets);
  for (art::SSheet& s : sheets) outs.push_back({s.number, s.file, std::move(s.plane)});

  std::string list = "// numbered images: file under data\\image\\, number\r\n";
  int rc = 0;
  for (const SOut& o : outs) {
    if (WriteBmp(o.plane, main / o.file) != 0) {
      std::fprintf(stderr, "gen_images: cannot write %s\n", o.file.c_str());
      rc = 1;
    }
    list += "main\\" + o.file + "," + std::to_string(o.number) + "\r\n";
  }
  std::ofstream(main / "list.txt", std::ios::binary | std::ios::trunc) << list;
  // The second image list is opened at start-up but nothing draws from it.
  std::ofstream(data / "image2" / "list2.txt", std::ios::binary | std::ios::trunc)
      << "// no images\r\n";
  return rc;
}
