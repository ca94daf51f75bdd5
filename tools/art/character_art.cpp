// Character sprite sheets (image 480 + type): one row per facing direction (0 down, then
// clockwise on the screen), one column per frame. Ordinary monsters have seven columns (0
// standing, 1 and 2 walking, 3 hurt, 4-6 attacking) in the frame size of their size class;
// the heroine, the companions, the storage keeper and the shopkeepers have fifteen 32 x 40
// columns of poses. The ordinary monster families are drawn from models of their own
// (monster_art.cpp), found by the name of the family's first rank; a family the painters
// do not know gets a plain body shape with the first letter of its name.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "art/art.h"
#include "art/monster_art.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"

namespace art {

namespace {

using platform::CPlane;

struct SType {
  int type = 0;
  std::string name;  // UTF-8
  int sizeClass = 0;
};

// Types of the monster table text: "##" lines and the version line are skipped, every other
// line is one type, "//" closes a family of four.
std::vector<SType> ReadTypes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<SType> out;
  std::string line;
  int next = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("##", 0) == 0 || line == "QRPX2") continue;
    if (line.rfind("//", 0) == 0) {
      next = (next + 3) / 4 * 4;
      continue;
    }
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    SType t;
    t.type = next++;
    t.name = cells.empty() ? "" : cells[0];
    const std::string size = cells.size() > 20 ? cells[20] : "";
    t.sizeClass = size.empty() ? 0 : size[0] == 'l' ? 2 : size[0] == 'p' ? 4 : size[0] == 's' ? 1 : 0;
    out.push_back(t);
  }
  return out;
}

uint32_t Hsv(int hue, int sat, int val) {
  const double h = (hue % 360) / 60.0, s = sat / 255.0, v = val / 255.0;
  const double c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  if (h < 1) r = c, g = x;
  else if (h < 2) r = x, g = c;
  else if (h < 3) g = c, b = x;
  else if (h < 4) g = x, b = c;
  else if (h < 5) r = x, b = c;
  else r = c, b = x;
  auto q = [m](double u) { return static_cast<uint32_t>(std::lround((u + m) * 255)); };
  uint32_t out = (q(r) << 16) | (q(g) << 8) | q(b);
  if (out == kKey) out ^= 0x010000;
  return out;
}

void Disc(CPlane& p, double cx, double cy, double rx, double ry, uint32_t c) {
  for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; ++y)
    for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; ++x) {
      const double d = std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2);
      if (d <= 1.0) p.SetPixel(x, y, c);
    }
}

// Unit facing vector of a direction (x right, y down).
void Facing(int d, int& ux, int& uy) {
  constexpr int kx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  constexpr int ky[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  ux = kx[d & 7];
  uy = ky[d & 7];
}

CPlane Initial(const std::string& utf8Name, int height, uint32_t colour) {
  CPlane glyph;
  if (utf8Name.empty()) return glyph;
  const std::string cp = sjis::FromUtf8(utf8Name);
  const size_t n = cp.empty() ? 0 : (sjis::IsLeadByte(static_cast<uint8_t>(cp[0])) && cp.size() > 1 ? 2 : 1);
  platform::FontSpec font{SJ("ＭＳ ゴシック"), height, 700};
  platform::TextStyle style;
  style.color = colour;
  platform::RenderText(glyph, cp.substr(0, n), font, style);
  return glyph;
}

// One monster frame at (x0, y0) of size w x h.
void MonsterFrame(CPlane& p, int x0, int y0, int w, int h, int family, int rank, int d, int column, const CPlane& initial) {
  const int shape = family % 6;
  const uint32_t body = Hsv(static_cast<int>(Hash(family, 7) % 360), 150 + rank * 20, 230 - rank * 25);
  const uint32_t belly = Mix(body, 0xFFFFFF, 110);
  int ux, uy;
  Facing(d, ux, uy);
  const double s = w / 32.0;
  double cx = x0 + w / 2.0, cy = y0 + h * 0.58;
  const int bob = column == 1 || column == 2 ? -1 : 0;
  cy += bob * s;
  if (column >= 4) {
    const double reach = (column == 4 ? 2 : column == 5 ? 4 : 3) * s;
    cx += ux * reach;
    cy += uy * reach;
  }
  const bool back = d >= 3 && d <= 5;
  const uint32_t ink = 0x141018;
  switch (shape) {
    case 0:  // slime
      Disc(p, cx, cy + 3 * s, 11 * s, 8 * s, body);
      Disc(p, cx, cy - 2 * s, 7 * s, 6 * s, body);
      break;
    case 1:  // beast
      Disc(p, cx, cy + 2 * s, 11 * s, 7 * s, body);
      for (int leg = -1; leg <= 1; leg += 2) {
        const int step = column == 1 ? leg : column == 2 ? -leg : 0;
        FillRect(p, static_cast<int>(cx + leg * 7 * s - s), static_cast<int>(cy + 6 * s + step), static_cast<int>(3 * s), static_cast<int>(5 * s), Scale(body, 3, 4));
      }
      Disc(p, cx + ux * 7 * s, cy - 4 * s + uy * 2 * s, 6 * s, 5 * s, body);
      break;
    case 2:  // bird
      Disc(p, cx, cy, 7 * s, 8 * s, body);
      Disc(p, cx - 9 * s, cy - (column == 1 ? 4 : 1) * s, 5 * s, 3 * s, Scale(body, 4, 5));
      Disc(p, cx + 9 * s, cy - (column == 2 ? 4 : 1) * s, 5 * s, 3 * s, Scale(body, 4, 5));
      break;
    case 3:  // ghost
      Disc(p, cx, cy - 2 * s, 9 * s, 9 * s, Mix(body, 0xFFFFFF, 60));
      for (int k = -2; k <= 2; ++k) Disc(p, cx + k * 4 * s, cy + 7 * s + ((k + column) & 1) * s, 2.5 * s, 3 * s, Mix(body, 0xFFFFFF, 60));
      break;
    case 4:  // humanoid
      Disc(p, cx, cy + 3 * s, 7 * s, 8 * s, body);
      Disc(p, cx, cy - 8 * s, 6 * s, 6 * s, Mix(body, 0xF0C8A0, 100));
      FillRect(p, static_cast<int>(cx - 5 * s), static_cast<int>(cy + 10 * s + (column == 1)), static_cast<int>(3 * s), static_cast<int>(4 * s), Scale(body, 2, 3));
      FillRect(p, static_cast<int>(cx + 2 * s), static_cast<int>(cy + 10 * s + (column == 2)), static_cast<int>(3 * s), static_cast<int>(4 * s), Scale(body, 2, 3));
      break;
    default:  // golem
      FillRect(p, static_cast<int>(cx - 10 * s), static_cast<int>(cy - 8 * s), static_cast<int>(20 * s), static_cast<int>(18 * s), body);
      FillRect(p, static_cast<int>(cx - 7 * s), static_cast<int>(cy - 14 * s), static_cast<int>(14 * s), static_cast<int>(7 * s), Scale(body, 5, 6));
      break;
  }
  // Horns: one pair more per rank.
  for (int r = 0; r < rank; ++r) {
    const double hx = 3 * s + r * 2 * s;
    FillRect(p, static_cast<int>(cx - hx), static_cast<int>(cy - 14 * s - r * s), std::max(1, static_cast<int>(s * 1.5)), static_cast<int>(4 * s), 0xF0E8C0);
    FillRect(p, static_cast<int>(cx + hx - s), static_cast<int>(cy - 14 * s - r * s), std::max(1, static_cast<int>(s * 1.5)), static_cast<int>(4 * s), 0xF0E8C0);
  }
  const double ey = cy - (shape == 4 ? 8 : shape == 5 ? 11 : 3) * s + uy * s;
  if (!back) {
    Disc(p, cx - 3 * s + ux * 3 * s, ey, 1.6 * s, 2 * s, 0xFFFFFF);
    if (ux == 0 || uy >= 0) Disc(p, cx + 3 * s + ux * 3 * s, ey, 1.6 * s, 2 * s, 0xFFFFFF);
    const uint32_t pupil = column == 3 ? 0xE02020 : ink;
    p.SetPixel(static_cast<int>(cx - 3 * s + ux * 4 * s), static_cast<int>(ey + uy), pupil);
    p.SetPixel(static_cast<int>(cx + 3 * s + ux * 4 * s), static_cast<int>(ey + uy), pupil);
    if (column >= 4) FillRect(p, static_cast<int>(cx - 2 * s + ux * 3 * s), static_cast<int>(ey + 4 * s), static_cast<int>(4 * s), static_cast<int>(2 * s), 0x600010);
    if ((d == 0 || d == 1 || d == 7) && !initial.IsEmpty())
      platform::BltKeyed(p, initial, static_cast<int>(cx - initial.Width() / 2.0), static_cast<int>(cy + (shape == 4 ? 0 : 2) * s));
  } else {
    FillRect(p, static_cast<int>(cx - s), static_cast<int>(cy - 6 * s), std::max(1, static_cast<int>(2 * s)), static_cast<int>(10 * s), belly);
  }
  if (column == 3) {  // hurt: a pale flash
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if ((p.GetPixel(x, y) & 0xFFFFFF) != kKey && ((x + y) & 1)) p.SetPixel(x, y, Mix(p.GetPixel(x, y), 0xFFFFFF, 140));
  }
  OutlineFrame(p, x0, y0, w, h, ink);
}

CPlane MonsterSheet(const SType& t, int model, const CPlane& initial) {
  const int sizes[6][2] = {{32, 32}, {24, 24}, {40, 40}, {48, 48}, {32, 40}, {32, 64}};
  const int w = sizes[t.sizeClass][0], h = sizes[t.sizeClass][1];
  CPlane p(w * 7, h * 8, kKey);
  if (model >= 0) {
    PaintMonsterSheet(p, w, h, model, t.type % 4);
    return p;
  }
  for (int d = 0; d < 8; ++d)
    for (int c = 0; c < 7; ++c) MonsterFrame(p, c * w, d * h, w, h, t.type / 4, t.type % 4, d, c, initial);
  return p;
}

}  // namespace

void AddCharacterSheets(std::vector<SSheet>& out, const std::filesystem::path& monsterTable) {
  const std::vector<SType> types = ReadTypes(monsterTable);
  std::map<int, std::string> firstRank;  // family -> name of its first rank
  for (const SType& t : types)
    if (t.type % 4 == 0) firstRank[t.type / 4] = t.name;
  for (const SType& t : types) {
    CPlane sheet;
    if (t.type < 24) {
      const int who = t.type < 16 ? t.type / 4 : t.type < 20 ? 4 : 5;
      // Each person has a body and clothes of their own; a higher rank wears more gear.
      sheet = CPlane(32 * 15, 40 * 8, kKey);
      PaintPersonSheet(sheet, who, t.type == 16 ? 0 : t.type % 4);
    } else {
      sheet = MonsterSheet(t, MonsterModelOf(t.type / 4, firstRank[t.type / 4]), Initial(t.name, t.sizeClass == 1 ? 8 : 10, 0xFFFFFF));
    }
    out.push_back({480 + t.type, "chara_" + std::to_string(t.type) + ".bmp", std::move(sheet)});
  }
}

}  // namespace art
