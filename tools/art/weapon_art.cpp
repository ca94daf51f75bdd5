// Weapon swing sheets (images 110-155): for each weapon overlay a sheet of eight rows, one per
// facing direction (0 down, then clockwise on the screen), and four 64 x 64 columns from the
// weapon raised beside the hand to the end of the blow. The hand sits at the frame centre.
// Each overlay is the weapon of its kind (overlay = weapon kind - 3, in the order of the item
// table): a sword, a dagger, a curved blade, a great sword, a club, an axe, a spear, a
// trident, a hammer, a pick, a scythe, claws, a gauntlet or a book, in the metal of its name.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art/art.h"

namespace art {

namespace {

using platform::CPlane;

constexpr int kFrame = 64;
constexpr int kColumns = 4;
constexpr int kOverlays = 46;
constexpr double kPi = 3.14159265358979323846;

// The screen angle (radians, 0 pointing right, growing clockwise) of a facing direction.
double FacingAngle(int d) {
  static const double dx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  static const double dy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  return std::atan2(dy[d], dx[d]);
}

enum EShape {
  kSword, kDagger, kKatana, kGreatSword, kRapier, kMachete, kWoodSword, kClub, kAxe, kDoubleAxe, kSpear,
  kTrident, kHarpoon, kHammer, kPick, kScythe, kClaw, kGauntlet, kBook, kBowBlade
};

struct SWeaponLook {
  EShape shape;
  double length;     // from the hand to the tip, in pixels
  uint32_t metal;    // blade or head
  uint32_t accent;   // guard, binding or cover trim
};

// By overlay, in the order of the weapons of the item table.
const SWeaponLook kWeapons[kOverlays] = {
    {kClub, 17, 0x8A5A30, 0x5A3A20},       {kDagger, 12, 0xD08850, 0x6A4A2A},    // 木の棍棒 銅の短剣
    {kSword, 20, 0xA8ACB8, 0x505060},      {kAxe, 19, 0xA8ACB8, 0x6A4A2A},       // 鉄の剣 鉄の斧
    {kSword, 21, 0x7098D8, 0x304070},      {kKatana, 15, 0xD8DCE8, 0xB03030},    // 蒼鋼の剣 守り刀
    {kBowBlade, 21, 0xC8CCD8, 0x8A5A30},   {kSword, 20, 0xD8A0A0, 0x802020},     // 鳥落としの弓刀 血止めの剣
    {kMachete, 18, 0xB8B8C8, 0x403040},    {kMachete, 16, 0xA0A4AC, 0x6A4A2A},   // 人形断ち 獣狩りの鉈
    {kSword, 21, 0xF4F4FF, 0xE0C040},      {kHarpoon, 25, 0xA8B0B8, 0x8A6A40},   // 清めの剣 漁師の銛
    {kHammer, 18, 0x8A8E98, 0x6A4A2A},     {kSword, 20, 0x707890, 0x282830},     // 鎧割りの槌 逆境の剣
    {kWoodSword, 20, 0xC8A060, 0x5A3A20},  {kKatana, 22, 0xE8F0FF, 0x303040},    // 修練の木刀 冴えの刀
    {kSpear, 24, 0xD0D4E0, 0x8A5A30},      {kTrident, 25, 0xB0B8C8, 0x6A4A2A},   // 必中の槍 三又の矛
    {kSpear, 29, 0xB0B4C0, 0x7A5A30},      {kSword, 21, 0xF0C840, 0xA07010},     // 長柄の槍 金の剣
    {kPick, 18, 0x909098, 0x8A5A30},       {kGreatSword, 26, 0xC0C4D0, 0x505060},// つるはし 諸刃の大剣
    {kSword, 19, 0x98B890, 0x405030},      {kDoubleAxe, 19, 0x80C8C8, 0x306060}, // 弱り目の剣 旋風の斧
    {kHammer, 20, 0x787470, 0x5A4A3A},     {kSword, 21, 0xE8E8F4, 0x9098B0},     // 岩砕きの槌 銀の剣
    {kRapier, 21, 0xC8C0A8, 0x8A6A30},     {kSword, 21, 0xB8E0FF, 0x4080C0},     // 鷹の剣 聖水の剣
    {kRapier, 22, 0xE0E4F0, 0x404050},     {kMachete, 17, 0xB0B4A8, 0x4A6A30},   // 見切りの剣 狩人の剣
    {kSword, 21, 0xD4CCF4, 0x6050A0},      {kSpear, 25, 0x60A8D0, 0x205070},     // 鎮魂の剣 潮騒の槍
    {kKatana, 21, 0xF0F4FF, 0x202028},     {kSword, 21, 0xA8E8FF, 0xE0F8FF},     // 鋭刃の刀 氷柱の剣
    {kSword, 21, 0xF08030, 0xC02010},      {kSword, 21, 0xF0E060, 0x8060C0},     // 炎の剣 雷鳴の剣
    {kScythe, 25, 0x7050A0, 0x302038},     {kClaw, 12, 0xD0D0E0, 0x602030},      // 死神の鎌 心抜きの爪
    {kDagger, 13, 0x606878, 0x282028},     {kGreatSword, 25, 0xF8F8FF, 0xE8C040},// 盗賊の短刀 破邪の剣
    {kSword, 21, 0xE0A8F0, 0x40C080},      {kKatana, 28, 0xD8DCE8, 0x402020},    // 三元の剣 大太刀
    {kDoubleAxe, 21, 0xA0A4B0, 0x5A3A20},  {kSpear, 25, 0xC0C8D8, 0x505060},     // 戦斧 鋼の槍
    {kGauntlet, 7, 0xB0B4C0, 0x803020},    {kBook, 10, 0x6A2A6A, 0xE0C060},      // 拳闘の手甲 魔導書
};

// Which part of the weapon a point (u along the weapon from the hand, v across it) is:
// 0 nothing, 1 blade or head, 2 grip or shaft, 3 the light edge, 4 guard or trim.
int WeaponPart(const SWeaponLook& w, double u, double v) {
  const double L = w.length, av = std::fabs(v);
  auto grip = [&](double from, double to, double half) { return u >= from && u <= to && av <= half; };
  auto bladeOf = [&](double from, double half) -> int {
    if (u < from || u > L) return 0;
    const double tip = std::min(1.0, (L - u) / 3.5);
    if (av > half * tip + 0.35) return 0;
    return v < -0.3 ? 3 : 1;
  };
  switch (w.shape) {
    case kSword:
    case kGreatSword:
    case kRapier: {
      const double half = w.shape == kGreatSword ? 2.6 : w.shape == kRapier ? 0.8 : 1.5;
      if (grip(-3, 3, 1.1)) return 2;
      if (u > 3 && u <= 5 && av <= (w.shape == kRapier ? 3.5 : half + 2.8)) return 4;
      return bladeOf(5, half);
    }
    case kDagger:
      if (grip(-3, 2.5, 1.1)) return 2;
      if (u > 2.5 && u <= 4 && av <= 2.8) return 4;
      return bladeOf(4, 1.6);
    case kKatana:
    case kWoodSword:
    case kBowBlade: {
      // A curved single edge: the blade's middle line bends away as it runs out.
      const double bend = (w.shape == kBowBlade ? 9.0 : 3.2) * std::pow(std::max(0.0, u - 4) / L, 2);
      const double vb = v + bend;
      if (grip(-4, 3, 1.0)) return w.shape == kWoodSword ? 1 : (static_cast<int>(u + 10) % 2 ? 2 : 4);
      if (u > 3 && u <= 4.5 && av <= 2.4 && w.shape != kWoodSword) return 4;
      if (u > 4.5 && u <= L && vb >= -1.2 * std::min(1.0, (L - u) / 3) - 0.2 && vb <= 0.9) return vb < -0.4 ? 3 : 1;
      if (w.shape == kBowBlade && u > -4 && u < L && std::fabs(v - 1.6 - (u - 4) * 0.0) < 0.4 && u > 4) return 4;  // the string
      return 0;
    }
    case kMachete:
      if (grip(-3, 3, 1.1)) return 2;
      if (u > 3 && u <= L && v >= -1.4 && v <= 1.0 + (u - 3) / (L - 3) * 2.2 - (u > L - 2.5 ? (u - (L - 2.5)) * 1.6 : 0))
        return v < -0.6 ? 3 : 1;
      return 0;
    case kClub: {
      const double r = 0.9 + std::max(0.0, u) / L * 2.8;
      if (u >= -3 && u <= L && av <= r) return u > L - 4 ? 1 : 2;
      if (std::hypot(u - L + 2, v) <= 3.6) return 1;
      return 0;
    }
    case kAxe:
    case kDoubleAxe: {
      if (grip(-3, L, 0.9)) return 2;
      const double c = L - 3.5, r = w.shape == kDoubleAxe ? 5.5 : 6.0;
      const double d = std::hypot(u - c, v - (w.shape == kDoubleAxe ? 0 : 1.0));
      if (d <= r && (w.shape == kDoubleAxe ? av >= 0.9 : v >= 0.9) && std::fabs(u - c) <= 3.6 + av * 0.3) return d > r - 1.2 ? 3 : 1;
      return 0;
    }
    case kSpear:
    case kHarpoon:
    case kTrident:
      if (grip(-8, L - 5, 0.8)) return 2;
      if (w.shape == kSpear) {
        if (u > L - 5.5 && u <= L - 4.5 && av <= 1.8) return 4;
        if (u > L - 5 && u <= L + 3 && av <= 2.2 * (1 - std::fabs(u - (L - 1.5)) / 4.5)) return v < 0 ? 3 : 1;
        return 0;
      }
      if (w.shape == kHarpoon) {
        if (u > L - 5 && u <= L + 3 && av <= 1.4 * std::min(1.0, (L + 3 - u) / 3)) return 1;
        if (u > L - 4 && u <= L - 1 && v >= 0 && v <= (u - (L - 4)) * 1.1 + 0.5 && v >= (u - (L - 4)) * 1.1 - 0.8) return 1;  // barb
        return 0;
      }
      if (u >= L - 5.5 && u <= L - 4 && av <= 4.2) return 4;
      for (double pv : {-3.4, 0.0, 3.4})
        if (u > L - 4 && u <= L + (pv == 0 ? 3 : 1) && std::fabs(v - pv) <= 0.75 * std::min(1.0, (L + 3 - u) / 2 + 0.3)) return 1;
      return 0;
    case kHammer:
      if (grip(-3, L - 2, 1.0)) return 2;
      if (u >= L - 4.5 && u <= L + 1.5 && av <= 4.6) return u > L ? 3 : (av > 3.8 ? 4 : 1);
      return 0;
    case kPick: {
      if (grip(-3, L, 0.9)) return 2;
      // A crescent across the end, pointed both ways.
      const double cu = L - 1;
      if (av <= 7 && std::fabs(u - (cu + 2.4 - v * v * 0.06)) <= 1.3 * (1 - av / 8)) return 1;
      return 0;
    }
    case kScythe: {
      if (grip(-6, L, 0.8)) return 2;
      // The blade sweeps from the end of the shaft, curving back toward the hand.
      const double t = v / 11;
      if (v >= 0 && v <= 11 && std::fabs(u - (L - 0.5 - 5.5 * t * t)) <= 1.6 * (1 - t) + 0.3) return v > 6 ? 3 : 1;
      return 0;
    }
    case kClaw:
      if (u >= -2 && u <= 1.5 && av <= 3.2) return 4;
      for (double pv : {-2.2, 0.0, 2.2}) {
        const double bend = (u - 1.5) * (u - 1.5) * 0.04;
        if (u > 1.5 && u <= L && std::fabs(v - pv - bend) <= 0.6 * (1 - (u - 1.5) / (L - 1.5)) + 0.35) return 1;
      }
      return 0;
    case kGauntlet:
      if (u >= -3 && u <= L && av <= 3.6) return u > L - 2.5 ? (static_cast<int>(std::floor(v + 10)) % 2 ? 3 : 1) : (u < -1 ? 4 : 1);
      return 0;
    case kBook:
      if (u >= -1 && u <= L && av <= 5.5) return av > 4.6 || u > L - 1 ? 4 : (u < 0.5 ? 3 : 1);
      return 0;
  }
  return 0;
}

void DrawWeapon(CPlane& p, int left, int top, int overlay, double angle) {
  const SWeaponLook& w = kWeapons[overlay % kOverlays];
  // Blade, grip (a shade darker than the trim), the light edge, the guard or trim.
  const uint32_t colours[5] = {0, w.metal, Scale(w.accent, 7, 8), Mix(w.metal, 0xFFFFFF, 150), w.accent};
  const double ux = std::cos(angle), uy = std::sin(angle);
  std::vector<int> part(kFrame * kFrame, 0);
  for (int y = 0; y < kFrame; ++y)
    for (int x = 0; x < kFrame; ++x) {
      const double dx = x + 0.5 - kFrame / 2.0, dy = y + 0.5 - kFrame / 2.0;
      part[static_cast<size_t>(y * kFrame + x)] = WeaponPart(w, dx * ux + dy * uy, -dx * uy + dy * ux);
    }
  for (int y = 0; y < kFrame; ++y)
    for (int x = 0; x < kFrame; ++x) {
      const int k = part[static_cast<size_t>(y * kFrame + x)];
      if (k) {
        p.SetPixel(left + x, top + y, colours[k]);
        continue;
      }
      bool edge = false;
      for (int d = 0; d < 4 && !edge; ++d) {
        const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
        edge = nx >= 0 && ny >= 0 && nx < kFrame && ny < kFrame && part[static_cast<size_t>(ny * kFrame + nx)] != 0;
      }
      if (edge) p.SetPixel(left + x, top + y, 0x181420);
    }
}

}  // namespace

void AddWeaponSheets(std::vector<SSheet>& out) {
  for (int overlay = 0; overlay < kOverlays; ++overlay) {
    CPlane sheet(kFrame * kColumns, kFrame * 8, kKey);
    for (int d = 0; d < 8; ++d) {
      const double facing = FacingAngle(d);
      for (int col = 0; col < kColumns; ++col) {
        // From raised (a quarter turn back from the facing) through the facing and a little
        // beyond it at the end of the blow.
        const double angle = facing - kPi / 2 + (kPi * 0.7) * col / (kColumns - 1);
        DrawWeapon(sheet, col * kFrame, d * kFrame, overlay, angle);
      }
    }
    out.push_back({110 + overlay, "weapon" + std::to_string(overlay) + ".bmp", std::move(sheet)});
  }
}

}  // namespace art
