// The monsters of families 6-41, each a model of its own (art/model3d.h): what the family
// is shows in its shape (a bat has wings, a rat a tail, a golem blocks, a ghost floats), and
// its four ranks add visible detail of their own (size, horns, armour, crowns, markings) as
// well as a colour. Sheet columns: 0 standing, 1 and 2 walking, 3 hurt, 4 winding up, 5 the
// blow, 6 the family's special move.
#include "art/monster_art.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "art/art.h"
#include "art/model3d.h"

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SPose {
  int col = 0;
  int rank = 0;
  double walk = 0;  // -1, 0 or 1: which foot is forward
  double bob = 0;   // lift of a walking step
  bool hurt = false, wind = false, strike = false, special = false;
  double flap = 0;  // wing angle: 1 up, -1 down
};

SPose PoseOf(int col, int rank) {
  SPose p;
  p.col = col;
  p.rank = rank;
  p.walk = col == 1 ? 1 : col == 2 ? -1 : 0;
  p.bob = col == 1 || col == 2 ? 1 : 0;
  p.hurt = col == 3;
  p.wind = col == 4;
  p.strike = col == 5;
  p.special = col == 6;
  static const double kFlap[7] = {0.2, 1, -0.8, 0.6, 1, -1, 0.5};
  p.flap = kFlap[col];
  return p;
}

// Material slots shared by the builders.
enum : int { kBody = 0, kBody2, kDark, kEye, kWhite, kAccent, kMetal, kGlow, kWood, kRed, kGold, kExtra, kExtra2 };

void Common(CModel& m) {
  m.Mat(kEye, 0x101018, kFlat);
  m.Mat(kWhite, 0xF4F4F0);
  m.Mat(kRed, 0xC02828);
  m.Mat(kGold, 0xE8C040);
  m.Mat(kMetal, 0xA8B0C0);
  m.Mat(kWood, 0x8A5A30);
  m.Mat(kGlow, 0xFFE070, kFlat);
}

// Two eyes on the front of a head: dark dots, white-rimmed on larger heads; shut lines when
// hurt.
void Eyes(CModel& m, const SPose& ps, V3 head, double hr, double spread, double up = 0.2, double size = 0) {
  const double r = size > 0 ? size : std::max(0.8, hr * 0.24);
  for (int s = -1; s <= 1; s += 2) {
    const V3 at = head + V3{s * spread, up * hr, std::sqrt(std::max(0.0, hr * hr - spread * spread - up * up * hr * hr)) * 0.96};
    if (ps.hurt) {
      m.Ellip(at + V3{0, 0, 0.3}, {r * 1.1, 0.35, 0.4}, kEye, 0, 0, s * 0.4);
    } else {
      if (r > 1.1) m.Ball(at, r * 1.15, kWhite);
      m.Ball(at + V3{0, 0, r > 1.1 ? 0.45 : 0}, r > 1.1 ? r * 0.7 : r, kEye);
    }
  }
}

void Crown(CModel& m, V3 at, double s) {
  m.Ellip(at, {2.6 * s, 0.9 * s, 2.6 * s}, kGold);
  for (int k = 0; k < 5; ++k) {
    const double a = k * 2 * kPi / 5;
    const V3 base = at + V3{std::sin(a) * 2.2 * s, 0.5 * s, std::cos(a) * 2.2 * s};
    m.Limb(base, base + V3{0, 1.8 * s, 0}, 0.7 * s, 0.3 * s, kGold);
  }
  m.Ball(at + V3{0, 0.3 * s, 2.5 * s}, 0.6 * s, kRed);
}

void Horns(CModel& m, V3 head, double hr, double len, int mat, double spread = 0.55) {
  for (int s = -1; s <= 1; s += 2) {
    const V3 base = head + V3{s * hr * spread, hr * 0.75, 0};
    m.Chain({base, base + V3{s * len * 0.45, len * 0.6, -len * 0.1}, base + V3{s * len * 0.5, len, -len * 0.45}}, hr * 0.22,
            0.25, mat);
  }
}

// --- a biped rig -----------------------------------------------------------------------

struct SBipedLook {
  double legLen = 7, legR = 1.4, hipW = 2.2;
  double torsoH = 6, torsoW = 3.8, torsoD = 2.6;
  double headR = 3.6, neck = 0.6;
  double armLen = 6, armR = 1.1;
  int skin = kBody, cloth = kBody2, legs = kBody2, head = kBody, hands = kBody;
  bool robe = false;  // a long robe down to the ground in place of legs
  double robeW = 5;
  double crouch = 0;  // lean of the upper body
};

struct SBiped {
  V3 head, handR, handL, chest, hips;
  V3 weaponDir;  // where a held weapon points from the right hand
};

SBiped Biped(CModel& m, const SPose& ps, const SBipedLook& b) {
  SBiped out;
  const double step = ps.walk * 2.2;
  const double lift = ps.bob * 0.6;
  const double hipY = b.legLen + lift;
  // Legs or robe.
  if (b.robe) {
    for (int k = 0; k <= 4; ++k) {
      const double t = k / 4.0;
      const double y = hipY + 1 - t * (hipY + 0.5);
      const double r = b.torsoW * 0.9 + (b.robeW - b.torsoW * 0.9) * t;
      m.Ellip({0, std::max(y, r * 0.35), ps.walk * t * 0.6}, {r, std::max(1.6, (hipY + 1) / 4.5), r * 0.8}, b.cloth);
    }
  } else {
    for (int s = -1; s <= 1; s += 2) {
      const double fz = s * step;
      const V3 hip{s * b.hipW, hipY, 0};
      const V3 foot{s * (b.hipW + 0.3), 0.9, fz};
      const V3 knee = Lerp(hip, foot, 0.5) + V3{0, 0, 0.9 + std::fabs(fz) * 0.2};
      m.Chain({hip, knee, foot}, b.legR, b.legR * 0.9, b.legs);
      m.Ellip(foot + V3{0, -0.2, 0.8}, {b.legR * 1.05, b.legR * 0.7, b.legR * 1.6}, kDark);
    }
  }
  // Torso.
  const double lean = b.crouch + (ps.wind ? -0.12 : ps.strike ? 0.22 : ps.hurt ? -0.25 : 0);
  const V3 up{0, std::cos(lean), std::sin(lean)};
  const V3 hips{0, hipY, 0};
  const V3 chest = hips + up * (b.torsoH * 0.6);
  m.Ellip(hips + up * (b.torsoH * 0.45), {b.torsoW, b.torsoH * 0.55, b.torsoD}, b.cloth, 0, lean);
  const V3 neckTop = hips + up * (b.torsoH + b.neck);
  out.head = neckTop + V3{0, b.headR * 0.85, 0} + V3{0, 0, ps.strike ? 0.8 : ps.hurt ? -0.6 : 0};
  m.Ball(out.head, b.headR, b.head);
  // Arms: hanging and swinging with the walk; raised in the wind-up, thrust in the blow,
  // both up in the special move.
  const V3 shoulderR = hips + up * (b.torsoH * 0.92) + V3{b.torsoW + b.armR * 0.5, 0, 0};
  const V3 shoulderL = hips + up * (b.torsoH * 0.92) + V3{-(b.torsoW + b.armR * 0.5), 0, 0};
  V3 handR, handL;
  if (ps.wind) {
    handR = shoulderR + V3{0.8, b.armLen * 0.35, -b.armLen * 0.5};
    out.weaponDir = {0.1, 0.5, -0.85};
  } else if (ps.strike) {
    handR = shoulderR + V3{-0.5, -b.armLen * 0.3, b.armLen * 0.7};
    out.weaponDir = {-0.1, -0.8, 0.55};
  } else if (ps.special) {
    handR = shoulderR + V3{0.4, b.armLen * 0.7, b.armLen * 0.4};
    out.weaponDir = {0.3, 0.8, 0.5};
  } else {
    handR = shoulderR + V3{0.6, -b.armLen * 0.78, b.armLen * 0.35 - ps.walk * 1.5};
    out.weaponDir = {0.05, 0.75, 0.65};
  }
  if (ps.special) handL = shoulderL + V3{-0.4, b.armLen * 0.85, b.armLen * 0.3};
  else if (ps.strike) handL = shoulderL + V3{-0.4, -b.armLen * 0.6, -b.armLen * 0.4};
  else handL = shoulderL + V3{-0.6, -b.armLen * 0.8, b.armLen * 0.25 + ps.walk * 1.5};
  for (const auto& [sh, hd] : {std::pair{shoulderR, handR}, std::pair{shoulderL, handL}}) {
    const V3 elbow = Lerp(sh, hd, 0.5) + V3{0, 0, -0.6};
    m.Chain({sh, elbow, hd}, b.armR, b.armR * 0.85, b.skin == b.cloth ? b.skin : b.cloth);
    m.Ball(hd, b.armR * 1.05, b.hands);
  }
  out.handR = handR;
  out.handL = handL;
  out.chest = chest;
  out.hips = hips;
  return out;
}

// --- wings -------------------------------------------------------------------------------

// A membrane wing from the shoulder: `span` long, scalloped between `fingers` bones, flapping
// by angle `flap`; side s = +1 right, -1 left.
void BatWing(CModel& m, V3 shoulder, int s, double span, double flap, int bone, int skin, int fingers = 3) {
  // The wing sweeps back as well as out, so a bat seen from the side still shows it.
  const double a = flap * 0.7;
  const V3 out{s * std::cos(a) * 0.85, std::sin(a), -0.45};
  const V3 tip = shoulder + out * span;
  const V3 elbow = shoulder + out * (span * 0.45) + V3{0, span * 0.12, 0};
  m.Limb(shoulder, elbow, 0.6, 0.5, bone);
  m.Limb(elbow, tip, 0.5, 0.3, bone);
  V3 prev = shoulder + V3{0, -span * 0.15, -0.5};
  for (int f = 0; f <= fingers; ++f) {
    const double t = static_cast<double>(f) / fingers;
    const V3 fingerTip = Lerp(tip, shoulder + V3{s * span * 0.15, -span * 0.55, -0.5}, t) + V3{0, -span * 0.1 * (f % 2), 0};
    if (f > 0 && f < fingers) m.Limb(elbow, fingerTip, 0.35, 0.25, bone);
    m.Tri(elbow, prev, fingerTip, skin);
    m.Tri(elbow, shoulder, prev, skin);
    // the scallop between finger tips
    prev = fingerTip;
  }
  m.Tri(elbow, tip, Lerp(tip, shoulder, 0.3) + V3{0, -span * 0.25, 0}, skin);
}

// A feathered bird wing: a row of long feathers behind the arm.
void BirdWing(CModel& m, V3 shoulder, int s, double span, double flap, int mat, int tipMat) {
  const double a = flap * 0.8;
  const V3 out{s * std::cos(a), std::sin(a), -0.25};
  const V3 tip = shoulder + out * span;
  m.Limb(shoulder, tip, 1.4, 0.5, mat);
  for (int f = 0; f < 5; ++f) {
    const double t = 0.25 + f * 0.19;
    const V3 root = Lerp(shoulder, tip, t);
    const V3 end = root + V3{s * 1.2, -span * (0.28 - f * 0.02), -2.2 - f * 0.3};
    m.Tri(root + V3{0, 0.6, 0}, root + V3{s * 1.6, 0.4, -0.5}, end, f >= 3 ? tipMat : mat);
  }
  m.Tri(shoulder, tip, Lerp(shoulder, tip, 0.5) + V3{0, -span * 0.3, -1.5}, mat);
}

// --- the families ------------------------------------------------------------------------

using Builder = std::function<void(CModel&, const SPose&)>;

void Mochi(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0xF2EEE4, 0xF4E6B8, 0xE8C898, 0xFFFFFF};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0xF8B8B8, kFlat);
  const double squash = ps.col == 1 ? 1.15 : ps.col == 2 ? 0.82 : ps.wind ? 0.7 : ps.strike ? 1.2 : 1;
  // The big one is a fifth larger; the grilled one as big again, with a puffed bubble.
  const double s = ps.rank == 0 ? 1 : 1.2;
  const double rx = 9.5 * s / std::sqrt(squash), ry = 6.5 * s * squash;
  V3 c{0, ry * 0.9, ps.strike ? 2.5 : 0};
  if (ps.rank == 3) {  // the two tiers of a new-year cake, an orange on top
    m.Ellip({0, 4.4, 0}, {11, 4.8, 10.5}, kBody);
    c = {0, 10.5, ps.strike ? 1.5 : 0};
    m.Ellip(c, {7.8, 4.8 * squash, 7.4}, kBody);
    m.Mat(kAccent, 0xF08820);
    m.Ball(c + V3{0, 6, 0}, 3.2, kAccent);
    m.Mat(kExtra, 0x40A040);
    m.Ellip(c + V3{1.6, 9, 0}, {2.2, 0.5, 1.2}, kExtra, 0, 0, -0.5);
    Eyes(m, ps, c, 7.4, 2.4, 0, 1.0);
    return;
  }
  m.Ellip(c, {rx, ry, rx * 0.95}, kBody);
  if (ps.rank == 1) m.Ellip(c + V3{0, ry * 0.95, 0}, {2.6, 1.6, 2.6}, kBody);  // a knob of dough on top
  if (ps.rank == 2) {
    m.Mat(kAccent, 0x8A5020);
    for (int k = 0; k < 5; ++k) {
      const double a = k * 1.3;
      m.Ellip(c + V3{std::sin(a) * rx * 0.55, ry * 0.8, std::cos(a) * rx * 0.45}, {1.8, 0.6, 1.4}, kAccent);
    }
    // Puffed bubbles burst from the top.
    m.Ball(c + V3{1, ry * 1.2, -0.5}, 5, kBody);
    m.Ball(c + V3{-3, ry * 0.95, 3}, 3.4, kBody);
  }
  // Face on the front surface of the blob.
  auto front = [&](double x, double y) {
    const double q = 1 - (x / rx) * (x / rx) - (y / ry) * (y / ry);
    return c + V3{x, y, rx * 0.95 * std::sqrt(std::max(q, 0.0)) + 0.2};
  };
  for (int sd = -1; sd <= 1; sd += 2) {
    if (ps.hurt) m.Ellip(front(sd * 2.8, ry * 0.45), {1.2, 0.35, 0.3}, kEye);
    else m.Ellip(front(sd * 2.8, ry * 0.45), {0.9, 1.3, 0.4}, kEye);
    m.Ellip(front(sd * 4.8, ry * 0.12), {1.2, 0.7, 0.3}, kBody2);
  }
  if (ps.strike || ps.special) m.Ellip(front(0, ry * 0.1), {1.4, 1.1, 0.4}, kRed);
}

void Bat(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x6A5A8A, 0x8A3040, 0x30386A, 0x282028};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, Scale(body[ps.rank], 3, 4));
  m.Mat(kAccent, ps.rank >= 1 ? 0xE02020 : 0x101018, kFlat);
  const double hover = 11 + ps.flap * 1.2;
  // Each rank spreads wider wings held higher and has taller ears; the night bat grows a
  // barbed tail, the dark one long horns.
  const double span = 11 + ps.rank * 0.6, ear = 5.6 + ps.rank * 1.7, lift = ps.rank * 0.1;
  const V3 body0{0, hover, ps.strike ? 3 : 0};
  const double girth = 1 + ps.rank * 0.25;
  m.Ellip(body0, V3{3.2, 4, 3} * girth, kBody);
  const V3 head = body0 + V3{0, 4.4, 0.8};
  m.Ball(head, 3.1, kBody);
  if (ps.rank >= 2) {
    const V3 tip = body0 + V3{0, -8, -6};
    m.Chain({body0 + V3{0, -2.5, -2}, body0 + V3{0, -5.5, -4.5}, tip}, 0.8, 0.5, kBody);
    m.Tri(tip + V3{-2, 0.8, 0.4}, tip + V3{2, 0.8, 0.4}, tip + V3{0, -2.8, -1.6}, kBody);
  }
  for (int s = -1; s <= 1; s += 2) {
    m.Tri(head + V3{s * 1.2, 2, 0}, head + V3{s * (3.2 + ps.rank * 0.4), 1.2, 0}, head + V3{s * (2.8 + ps.rank * 0.3), ear, -0.5}, kBody);
    BatWing(m, body0 + V3{s * 2, 1.5, -0.5}, s, span, ps.flap + lift, kBody, kBody2, 3);
    m.Limb(body0 + V3{s * 1.2, -3.5, 0}, body0 + V3{s * 1.4, -5.5, 0.3}, 0.5, 0.4, kDark);
  }
  m.Mat(kDark, 0x302030);
  if (ps.hurt) Eyes(m, ps, head, 3.1, 1.2, 0.1, 0.7);
  else
    for (int s = -1; s <= 1; s += 2) m.Ball(head + V3{s * 1.2, 0.4, 2.8}, 0.75, kAccent);
  if (ps.strike || ps.rank >= 1)
    for (int s = -1; s <= 1; s += 2) m.Limb(head + V3{s * 0.7, -1.2, 2.6}, head + V3{s * 0.7, -2.6, 2.7}, 0.4, 0.2, kWhite);
  if (ps.rank >= 2)  // hooked thumb claws stand up from the wings' leading edges
    for (int s = -1; s <= 1; s += 2) {
      const double a = (ps.flap + lift) * 0.7;
      const V3 elbow = body0 + V3{s * 2, 1.5, -0.5} + V3{s * std::cos(a) * 0.85, std::sin(a), -0.45} * (span * 0.45) + V3{0, span * 0.12, 0};
      m.Chain({elbow, elbow + V3{s * 0.4, 2.4, 0.3}, elbow + V3{s * 1.4, 3.2, 0.8}}, 0.7, 0.25, kWhite);
    }
  if (ps.rank == 3) Horns(m, head + V3{0, 0, 0.8}, 3.1, 5.2, kWhite, 0.75);
}

void Rat(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x9A8A7A, 0x7A6450, 0x6A7080, 0x5A4A40};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0xF0A8B0);
  // The big rat is a fifth larger than the gnawing one; the iron-toothed one wears a
  // spiked iron collar and a row of iron spikes down its back; the king a crown and a cape.
  const double s = ps.rank == 0 ? 1 : ps.rank == 3 ? 1.3 : 1.2;
  const double z = ps.strike ? 2.5 : ps.wind ? -1 : 0;
  const V3 c{0, 4.4 * s + ps.bob * 0.5, z};
  m.Ellip(c, {4 * s, 3.8 * s, 5.2 * s}, kBody, 0, ps.wind ? -0.2 : 0.05);
  const V3 head = c + V3{0, 0.8 + (ps.wind ? 1.5 : 0), 5 * s};
  m.Ellip(head, {3 * s, 2.8 * s, 3.4 * s}, kBody);
  m.Ellip(head + V3{0, -0.6, 3 * s}, {1.4, 1.3, 1.8}, kBody);
  m.Ball(head + V3{0, -0.4, 4.6 * s}, 0.8, kBody2);
  for (int sd = -1; sd <= 1; sd += 2) {
    m.Ellip(head + V3{sd * 2.6 * s, 2.6 * s, -0.8}, {1.9 * s, 2 * s, 0.5}, kBody2, sd * 0.3);
    for (int fb = -1; fb <= 1; fb += 2) {
      const V3 hip = c + V3{sd * 2.6 * s, -1.5, fb * 3.6 * s};
      m.Limb(hip, V3{hip.x, 0.6, hip.z + ps.walk * sd * fb * 1.3}, 1, 0.7, kBody);
    }
  }
  m.Chain({c + V3{0, -0.5, -5.5 * s}, c + V3{1.5, -2.5, -8.5 * s}, c + V3{3.5, -1, -10 * s}, c + V3{4, 1.5, -10 * s}}, 0.8, 0.35,
          kBody2);
  Eyes(m, ps, head + V3{0, 0.4, 0}, 3 * s, 1.4, 0.2, 0.75);
  if (ps.strike || ps.rank == 2) {
    m.Mat(kMetal, ps.rank == 2 ? 0xC8D0E0 : 0xF8F8F0);
    m.Box(head + V3{0, -1.9, 4.2 * s}, {0.9, 0.9, 0.35}, kMetal);
  }
  if (ps.rank == 2) {
    m.Ellip(head + V3{0, -1.2, -2.6}, {3.6 * s, 1.1, 3.2 * s}, kMetal);
    for (int k = 0; k < 6; ++k) {
      const double a = -kPi / 2 + k * kPi / 5;
      const V3 dir{std::sin(a), 0, std::cos(a)};
      m.Limb(head + V3{0, -1.2, -2.6} + dir * (3.2 * s), head + V3{0, -1.2, -2.6} + dir * (5.6 * s), 0.8, 0.15, kMetal);
    }
    for (int k = 0; k < 4; ++k)
      m.Limb(c + V3{0, 3.2 * s, 2.5 - k * 2.6}, c + V3{0, 6.2 * s, 1.8 - k * 2.6}, 0.9, 0.15, kMetal);
  }
  if (ps.rank == 3) {
    Crown(m, head + V3{0, 2.8 * s, -0.5}, 1.1);
    m.Mat(kAccent, 0xB02030);
    m.Ellip(c + V3{0, 2.5, -2}, {5.4 * s, 1.6, 6.8 * s}, kAccent);
  }
  if (ps.rank == 1) m.Ellip(c + V3{0, 3.4 * s, -1}, {1.2, 0.8, 4}, kDark);
  m.Mat(kDark, Scale(body[ps.rank], 1, 2));
}

void Boar(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x7A5030, 0x8A4A28, 0x787068, 0x4A3020};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, Scale(body[ps.rank], 2, 3));
  m.Mat(kAccent, 0xE0A090);
  const double z = ps.strike ? 4 : ps.wind ? -2 : 0;
  const V3 c{0, 8.5 + ps.bob * 0.7, z};
  const double s = 1 + ps.rank * 0.07;
  m.Ellip(c, {6.5 * s, 6.2 * s, 8.2 * s}, kBody, 0, ps.wind ? -0.15 : ps.strike ? 0.15 : 0);
  const V3 head = c + V3{0, -0.8 - (ps.wind ? 1.5 : 0), 7.8 * s};
  m.Ellip(head, {4.6, 4.4, 4.6}, kBody, 0, 0.4);
  m.Ellip(head + V3{0, -1.6, 4.2}, {2.4, 2, 1.2}, kAccent);
  for (int sd = -1; sd <= 1; sd += 2) {
    m.Ball(head + V3{sd * 0.9, -1.4, 5.3}, 0.5, kEye);
    m.Tri(head + V3{sd * 2.5, 2.8, -1}, head + V3{sd * 4.2, 4.5, -2.2}, head + V3{sd * 3.8, 2, -2.4}, kBody2);
    // The great-tusked boar's tusks sweep out past its cheeks and up over its eyes.
    const double tusk = ps.rank == 3 ? 6.5 : 2.4 + ps.rank * 0.9, flare = ps.rank == 3 ? 3.2 : 0;
    m.Chain({head + V3{sd * 2.1, -2.4, 3.6}, head + V3{sd * (3 + flare), -1.6, 4.6}, head + V3{sd * (3.2 + flare * 1.2), -1.6 + tusk, 4.8}},
            ps.rank == 3 ? 1.0 : 0.7, 0.3, kWhite);
    for (int fb = -1; fb <= 1; fb += 2) {
      const V3 hip = c + V3{sd * 3.6, -3, fb * 5.5};
      m.Limb(hip, V3{hip.x, 0.8, hip.z + ps.walk * sd * fb * 1.8}, 1.8, 1.3, kBody2);
    }
  }
  Eyes(m, ps, head + V3{0, 1.5, -0.5}, 4, 2.2, 0.25, 0.8);
  // The bristly ridge along the back.
  for (int k = 0; k < 6; ++k) {
    const V3 at = c + V3{0, 6 * s - std::fabs(k - 2.5) * 0.5, 6 - k * 2.4};
    m.Tri(at + V3{-0.8, -0.5, 0.6}, at + V3{0.8, -0.5, 0.6}, at + V3{0, 2 + ps.rank * 0.4, -1.2}, kBody2);
  }
  if (ps.rank == 2) {
    m.Mat(kMetal, 0x909088);
    for (int k = 0; k < 3; ++k) m.Box(c + V3{0, 5.6, 3 - k * 4}, {4.8, 1.2, 1.6}, kMetal, 0, 0.1 * k);
  }
  if (ps.rank == 3) {
    m.Mat(kAccent, 0x302018);
    m.Ellip(c + V3{0, 4.5, 5}, {5.5, 4, 4}, kBody2);
    Horns(m, head, 4.5, 3, kWhite, 0.4);
    // A shaggy mane standing up over the shoulders.
    for (int k = 0; k < 5; ++k) {
      const double a = (k - 2) * 0.45;
      const V3 at = c + V3{std::sin(a) * 4, 7 * s, 4 - std::fabs(k - 2.0)};
      m.Limb(at, at + V3{std::sin(a) * 3, 3.6, -1.5}, 1.3, 0.2, kBody2);
    }
  }
}

void Plant(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x4AA040, 0x3A9070, 0x6A9030, 0x604080};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0x2E7A30);
  m.Mat(kAccent, 0xD03850);
  const double sway = ps.walk * 0.18 + (ps.hurt ? -0.2 : 0);
  // Leaves round the foot.
  for (int k = 0; k < 5; ++k) {
    const double a = k * 2 * kPi / 5 + 0.3;
    m.Ellip({std::sin(a) * 5, 1, std::cos(a) * 5}, {2.4, 0.6, 5}, kBody2, a, -0.2);
  }
  const V3 top{std::sin(sway) * 8 + (ps.strike ? 0 : 0), 12 - (ps.strike ? 2 : 0) - (ps.rank == 3 ? 5 : 0), ps.strike ? 6 : ps.wind ? -2 : 1};
  m.Chain({{0, 0.5, 0}, {0.5, 5, 0.5}, Lerp({0, 6, 0}, top, 0.6), top}, 1.6, 1.2, kBody2);
  // The trap head: two jaws with teeth, open in the blow.
  const double open = ps.strike || ps.special ? 0.75 : ps.wind ? 0.15 : 0.35;
  const double size = 1 + ps.rank * 0.12;
  const V3 head = top + V3{0, 3.2, 1};
  for (int j = -1; j <= 1; j += 2) {
    const double ang = j * open;
    m.Ellip(head + V3{0, j * 1.2, 0}, {5 * size, 2.2 * size, 4.2 * size}, kBody, 0, -ang);
    for (int t = -2; t <= 2; ++t)
      m.Tri(head + V3{t * 1.8 * size, j * 0.6, 3.6 * size * std::cos(ang)} + V3{0, -j * 0.2 + 4 * std::sin(ang) * j, 0},
            head + V3{t * 1.8 * size + 0.8, j * 0.6, 3.5 * size * std::cos(ang)} + V3{0, 4 * std::sin(ang) * j, 0},
            head + V3{t * 1.8 * size + 0.4, -j * 1.4, 3.8 * size * std::cos(ang)} + V3{0, 4 * std::sin(ang) * j, 0}, kWhite);
  }
  m.Ellip(head + V3{0, 0, 0.8}, {4.2 * size, 0.8 + open * 2, 3 * size}, kAccent);
  // Vines that reach for a target.
  const double reach = ps.special ? 9 : ps.strike ? 5 : 2;
  for (int s = -1; s <= 1; s += 2)
    m.Chain({{s * 1.5, 6, 0}, {s * 5, 8, reach * 0.4}, {s * (6 + reach * 0.2), 6 + ps.walk * s, reach}, {s * 7, 8.5, reach + 1.5}},
            0.7, 0.4, kBody2);
  if (ps.rank >= 2)
    for (int k = 0; k < 4; ++k)
      m.Tri(head + V3{0, 1.5 * size, -1}, head + V3{(k - 1.5) * 2.4, 5.5 * size, -2}, head + V3{(k - 1.5) * 2.4 + 1.4, 4.5 * size, -2},
            kBody2);
  if (ps.rank == 3) {
    // The witch's weed wears a witch's hat: a wide brim and a bent point.
    m.Mat(kExtra, 0xE080E0);
    for (int k = 0; k < 5; ++k) {
      const double a = k * 2 * kPi / 5;
      m.Ellip(head + V3{std::sin(a) * 3, 2.5, std::cos(a) * 3 - 2}, {1.8, 0.6, 2.6}, kExtra, a, 0.4);
    }
    m.Mat(kExtra2, 0x302040);
    const V3 brim = head + V3{0, 2.4 * size + 0.5, -1};
    m.Ellip(brim, {7, 0.8, 6.5}, kExtra2);
    // Purple blooms open at the ends of its vines.
    for (int sd = -1; sd <= 1; sd += 2) {
      const V3 bloom{sd * 7.5, 9.5, (ps.special ? 9 : ps.strike ? 5 : 2) + 1.5};
      for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * kPi / 5;
        m.Ball(bloom + V3{std::sin(a) * 1.5, std::cos(a) * 1.5, 0}, 1.3, kExtra);
      }
      m.Ball(bloom + V3{0, 0, 0.6}, 0.9, kGold);
    }
    m.Chain({brim, brim + V3{0, 4.5, -0.5}, brim + V3{1, 7.5, -2}, brim + V3{2.8, 9, -4.2}}, 4, 0.5, kExtra2);
  }
  if (ps.rank == 1)  // the luring weed: bright bulbs on its vines and two tall leaves
    for (int s = -1; s <= 1; s += 2) {
      m.Ball({s * 7, 9, reach + 1.5}, 1.8, kAccent);
      m.Ellip(head + V3{s * 3.5, 2, -2.5}, {1.3, 4.5, 0.6}, kBody2, 0, 0, -s * 0.45);
    }
}

void Goblin(CModel& m, const SPose& ps) {
  static const uint32_t skin[4] = {0x78A850, 0x6A9A58, 0x8A8048, 0x5A7A40};
  m.Mat(kBody, skin[ps.rank]);
  m.Mat(kBody2, 0x7A5430);
  m.Mat(kDark, 0x3A2A1A);
  SBipedLook b;
  b.legLen = 5, b.legR = 1.3, b.hipW = 1.8, b.torsoH = 5.5, b.torsoW = 3.6, b.headR = 4.2, b.armLen = 6, b.armR = 1.1;
  b.skin = kBody, b.cloth = kBody2, b.legs = kBody, b.head = kBody, b.crouch = 0.15;
  if (ps.rank >= 2) b.torsoW = 4.6, b.torsoD = 3.4;
  const SBiped r = Biped(m, ps, b);
  for (int s = -1; s <= 1; s += 2)
    m.Tri(r.head + V3{s * 3, 0.8, 0}, r.head + V3{s * 7.5, 2.6, -1}, r.head + V3{s * 3.2, -1, -0.5}, kBody);
  Eyes(m, ps, r.head, 4.2, 1.6, 0.1, 1.0);
  m.Ellip(r.head + V3{0, -1.2, 3.8}, {1, 1.1, 1}, kBody);  // nose
  if (ps.strike) m.Ellip(r.head + V3{0, -2.4, 3.4}, {1.6, 0.7, 0.5}, kRed);
  // The club, thick at its end.
  m.Limb(r.handR - r.weaponDir * 1, r.handR + r.weaponDir * 6.5, 0.8, 1.9, kWood);
  if (ps.rank == 0) Horns(m, r.head, 4.2, 2, kWhite, 0.0);
  if (ps.rank == 1) {
    m.Ellip(r.head + V3{0, 2, -0.3}, {4.5, 2.6, 4.5}, kMetal);
    m.Ellip(r.handL + V3{-1, 0, 1}, {0.8, 3.4, 3.4}, kWood, 0.2);
  }
  if (ps.rank == 2) Horns(m, r.head, 4.2, 3.5, kWhite);
  if (ps.rank == 3) {
    Crown(m, r.head + V3{0, 3.6, 0}, 1.2);
    m.Mat(kAccent, 0xA02030);
    m.Quad(r.chest + V3{-3.6, 2.2, -2.4}, r.chest + V3{3.6, 2.2, -2.4}, V3{5, 1, -4}, V3{-5, 1, -4}, kAccent);
  }
}

void Skeleton(CModel& m, const SPose& ps) {
  static const uint32_t bone[4] = {0xE8E0C8, 0xD8D8D0, 0xD8C8A0, 0xF0E8D0};
  m.Mat(kBody, bone[ps.rank]);
  m.Mat(kDark, 0x303038);
  SBipedLook b;
  b.legLen = 8, b.legR = 0.75, b.hipW = 2, b.torsoH = 7, b.torsoW = 0.9, b.torsoD = 0.9, b.headR = 3.5, b.armLen = 6.5,
  b.armR = 0.7, b.neck = 1;
  b.skin = kBody, b.cloth = kBody, b.legs = kBody, b.head = kBody;
  const SBiped r = Biped(m, ps, b);
  // Ribs and pelvis.
  for (int k = 0; k < 3; ++k) m.Ellip(r.hips + V3{0, 3 + k * 1.6, 0}, {3.4 - k * 0.2, 0.55, 2}, kBody);
  m.Ellip(r.hips + V3{0, 0.4, 0}, {2.6, 1, 1.4}, kBody);
  if (!ps.hurt)
    for (int s = -1; s <= 1; s += 2) m.Ball(r.head + V3{s * 1.3, 0.1, 2.8}, 0.95, kDark);
  else
    Eyes(m, ps, r.head, 3.5, 1.3, 0, 0.8);
  m.Ellip(r.head + V3{0, -2.2, 1.4}, {2, 0.9, 1.6}, kBody);
  // A sword and a round shield.
  m.Limb(r.handR, r.handR + r.weaponDir * 9, 0.55, 0.4, kMetal);
  m.Limb(r.handR + V3{-1.4, 0, 0}, r.handR + V3{1.4, 0, 0}, 0.5, 0.5, kWood);
  m.Mat(kAccent, ps.rank >= 2 ? 0x8A2020 : 0x6A5A40);
  m.Ellip(r.handL + V3{-0.8, 0.5, 1}, {0.6, 3 + ps.rank * 0.9, 3 + ps.rank * 0.9}, kAccent, 0.25);
  if (ps.rank >= 1) m.Ellip(r.head + V3{0, 1.2, -0.3}, {3.8, 2.6, 3.8}, kMetal);
  if (ps.rank == 1)  // the bone knight's helmet carries a crest
    m.Ellip(r.head + V3{0, 4.2, -0.6}, {0.8, 2.2, 3.2}, kRed);
  if (ps.rank == 2) Horns(m, r.head, 3.6, 3.2, kWhite, 0.8);
  if (ps.rank >= 2) {
    m.Mat(kExtra, ps.rank == 3 ? 0xA02030 : 0x304080);
    m.Quad(r.hips + V3{-3, 6.5, -1.6}, r.hips + V3{3, 6.5, -1.6}, V3{4.5, 1.5, -3.5}, V3{-4.5, 1.5, -3.5}, kExtra);
  }
  if (ps.rank == 3) {
    // The bone king: a tall crown and spiked bone pauldrons.
    Crown(m, r.head + V3{0, 3.4, 0}, 1.25);
    for (int sd = -1; sd <= 1; sd += 2) {
      const V3 sh = r.chest + V3{sd * 2.6, 2.6, 0};
      m.Ellip(sh, {2.2, 1.5, 2.2}, kBody);
      for (int k = 0; k < 2; ++k) m.Limb(sh + V3{sd * (0.6 + k * 1.1), 1, 0}, sh + V3{sd * (1.6 + k * 1.6), 3.4 - k * 0.8, 0}, 0.7, 0.15, kBody);
    }
  }
}

void Snake(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x60A040, 0x508A70, 0x7A5AA0, 0x3A3A30};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0xE0D070);
  // The big snake and the great poison snake are larger than the others.
  static const double kSize[4] = {1, 1.15, 1.15, 1.3};
  const double s = kSize[ps.rank];
  // The coil on the ground.
  std::vector<V3> coil;
  for (int k = 0; k <= 22; ++k) {
    const double a = k * 0.55 + ps.walk * 0.4;
    const double rr = (6 - k * 0.12) * s;
    coil.push_back({std::sin(a) * rr, 1.8 + k * 0.12, std::cos(a) * rr * 0.9 - 1});
  }
  m.Chain(coil, 1.3 * s, 2.4 * s, kBody);
  // The raised neck and head.
  const double z = ps.strike ? 7 : ps.wind ? -1 : 2;
  const double hy = ps.strike ? 8 : ps.wind ? 15 : 13;
  const V3 head{0, hy * s, z + 2};
  m.Chain({coil.back(), {0, 6 * s, z - 2}, {0, (hy - 3) * s, z - 0.5}, head - V3{0, 0, 1.5}}, 2.4 * s, 1.8 * s, kBody);
  m.Ellip(head, {2.8 * s, 2 * s, 3.8 * s}, kBody, 0, 0.15);
  m.Ellip(head + V3{0, -1, 0.5}, {2.1 * s, 0.8, 3 * s}, kBody2, 0, 0.15);
  Eyes(m, ps, head + V3{0, 0.6, 0.2}, 2.8 * s, 1.7, 0.3, 0.75);
  if (ps.strike || ps.special) {
    m.Limb(head + V3{0, -0.8, 3.4 * s}, head + V3{0, -1.2, 6 * s}, 0.3, 0.3, kRed);
    for (int sd = -1; sd <= 1; sd += 2) m.Limb(head + V3{0, -1.2, 6 * s}, head + V3{sd * 0.8, -1.2, 7 * s}, 0.25, 0.2, kRed);
  }
  // Markings: stripes on the coil.
  for (int k = 2; k < 22; k += 4) m.Ellip(coil[static_cast<size_t>(k)] + V3{0, 1.2, 0}, {1.2, 0.8, 1.2}, kBody2);
  if (ps.rank == 3) {
    m.Mat(kAccent, 0xC0A040);
    m.Ellip(head + V3{0, 0, -2.4}, {5.5, 4.2, 0.6}, kAccent, 0, -0.3);
  }
  if (ps.rank == 2)
    for (int k = 0; k < 3; ++k) m.Ball(head + V3{0, 2.2 + k * 1.4, -2 - k}, 0.8, kBody2);
  if (ps.rank == 1) Horns(m, head, 2.4, 2.2, kWhite, 0.5);
}

void Frog(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x58B058, 0x4A80C0, 0x9A3A6A, 0x60A030};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0xE8E8A0);
  const double hop = ps.col == 1 ? 2.2 : ps.strike ? 1 : 0;
  const double s = 1 + ps.rank * 0.08;
  const V3 c{0, 5 * s + hop, ps.strike ? 2 : 0};
  m.Ellip(c, {7 * s, 4.8 * s, 6.5 * s}, kBody, 0, -0.25);
  m.Ellip(c + V3{0, -1.5, 2.5 * s}, {5.5 * s, 3 * s, 4 * s}, kBody2, 0, -0.25);
  const V3 head = c + V3{0, 2.6 * s, 3.5 * s};
  for (int sd = -1; sd <= 1; sd += 2) {
    const V3 eye = head + V3{sd * 3.2 * s, 2.2 * s, -0.5};
    m.Ball(eye, 2.2 * s, kBody);
    if (ps.hurt) m.Ellip(eye + V3{0, 0, 2}, {1.4, 0.35, 0.3}, kEye);
    else {
      m.Ball(eye + V3{0, 0.2, 1}, 1.5 * s, kWhite);
      m.Ball(eye + V3{0, 0.2, 2.1 * s}, 0.8 * s, kEye);
    }
    // folded hind legs and small front legs
    m.Ellip(c + V3{sd * 6.2 * s, -2.5 * s + hop * 0.3, -2}, {2.4, 2.8, 4.2}, kBody, 0, -0.3);
    m.Ellip(V3{sd * 6.5 * s, 0.6, 1.5 - hop * 1.5}, {2, 0.6, 3}, kBody);
    m.Limb(c + V3{sd * 3.5, -2, 4}, V3{sd * 4.6, 0.6, 6.5}, 1, 0.9, kBody);
  }
  m.Ellip(head + V3{0, -0.6, 3.4 * s}, {4 * s, 0.35, 0.5}, kEye);
  if (ps.strike) m.Limb(head + V3{0, -0.8, 4 * s}, head + V3{0, -1.5, 8.5}, 1, 1.2, kRed);
  if (ps.special) m.Ellip(head + V3{0, -2.2, 3.4 * s}, {3.6, 2.6, 2}, kBody2);  // a throat full of water
  if (ps.rank == 2)  // the poison frog is covered in yellow warts
    for (int k = 0; k < 7; ++k) m.Ball(c + V3{(k - 3) * 2.1, 4.4 * s - std::fabs(k - 3.0) * 0.5, -1 + (k % 2) * 2}, 1.2, kGold);
  if (ps.rank == 3) Crown(m, head + V3{0, 2.6 * s, -1.5}, 1);
  if (ps.rank == 1)  // the gun frog's puffed cheeks
    for (int sd = -1; sd <= 1; sd += 2) m.Ball(c + V3{sd * 6.2, 1.4, 3.6}, 2.9, kBody2);
}

void Thief(CModel& m, const SPose& ps) {
  static const uint32_t cloth[4] = {0x4A5A3A, 0x5A4A3A, 0x3A3A50, 0x202028};
  m.Mat(kBody2, cloth[ps.rank]);
  m.Mat(kBody, 0xE8C8A0);
  m.Mat(kDark, 0x2A2018);
  m.Mat(kAccent, ps.rank == 1 ? 0xC03030 : 0x202020);
  SBipedLook b;
  b.legLen = 6, b.legR = 1.2, b.hipW = 2, b.torsoH = 6, b.torsoW = 3.4, b.headR = 3.4, b.armLen = 6, b.armR = 1;
  b.skin = kBody, b.cloth = kBody2, b.legs = kBody2, b.head = kBody2, b.hands = kBody, b.crouch = 0.35;
  const SBiped r = Biped(m, ps, b);
  // The hood's point and the face opening with a mask band.
  m.Limb(r.head + V3{0, 2, -1.6}, r.head + V3{0, 1, -5}, 1.6, 0.5, kBody2);
  m.Ellip(r.head + V3{0, -0.3, 2.2}, {2.3, 2, 1.3}, kBody);
  m.Ellip(r.head + V3{0, 0.4, 2.6}, {2.5, 0.7, 1.1}, kAccent);
  if (ps.hurt) Eyes(m, ps, r.head, 3.4, 1.1, 0.1, 0.6);
  else
    for (int s = -1; s <= 1; s += 2) m.Ball(r.head + V3{s * 1.1, 0.45, 3.6}, 0.55, kWhite);
  // The sack of loot over the back.
  const double sack = 4.6 + ps.rank * 0.6;
  m.Mat(kExtra, ps.rank >= 2 ? 0xC8A860 : 0xD0C0A0);
  m.Ball(r.chest + V3{1.5, 3, -4.6}, sack, kExtra);
  m.Ellip(r.chest + V3{1.2, 3 + sack, -3.8}, {1.4, 1, 1.4}, kWood);
  if (ps.rank >= 2) m.Ball(r.chest + V3{2.5, 3.5 + sack, -4}, 1.2, kGold);
  // A dagger, or the bandits' broad curved sword.
  if (ps.rank == 0) {
    m.Limb(r.handR, r.handR + r.weaponDir * 4.5, 0.5, 0.25, kMetal);
  } else {
    const V3 bend = r.handR + r.weaponDir * 4 + V3{1, 0, 0};
    m.Chain({r.handR, bend, r.handR + r.weaponDir * 7.5 + V3{2.4, 0, 0}}, 1.0, 0.3, kMetal);
  }
  if (ps.rank == 1)  // the bandana's knot and its two tails
    for (int sd = -1; sd <= 1; sd += 2)
      m.Chain({r.head + V3{0, 0.4, -3}, r.head + V3{sd * 1.6, -0.6, -4.6}, r.head + V3{sd * 3.4, -1.2, -5.2}}, 0.7, 0.4, kAccent);
  if (ps.rank == 3) {
    m.Mat(kEye, 0x101018, kFlat);
    m.Ellip(r.head + V3{0, 2.6, 0}, {4.2, 0.5, 4.2}, kDark);
    m.Limb(r.head + V3{0, 2.8, 0}, r.head + V3{0, 6.2, 0}, 2.6, 2.6, kDark);
    m.Mat(kExtra2, 0xA01828);
    m.Quad(r.chest + V3{-3.5, 2, -2.4}, r.chest + V3{3.5, 2, -2.4}, V3{5.5, 1, -5}, V3{-5.5, 1, -5}, kExtra2);
  }
}

void Bread(CModel& m, const SPose& ps) {
  static const uint32_t dough[4] = {0xD8A060, 0xB87838, 0x5A3A28, 0xE0B070};
  m.Mat(kBody, dough[ps.rank]);
  m.Mat(kBody2, 0xFFF8F0);
  m.Mat(kAccent, 0xD03040);
  // A thick-baked figure (it keeps its body seen from the side), larger by rank.
  const double s = 1 + 0.07 * ps.rank;
  const double thick = 4.4 * s;
  const double tilt = ps.walk * 0.15 + (ps.hurt ? -0.2 : 0);
  const V3 c{0, 8 * s + ps.bob * 0.5, ps.strike ? 2 : 0};
  // A cut-out figure: round head, a body, stubby limbs spread like a star.
  m.Ellip(c, {4.2 * s, 4.4 * s, thick}, kBody, 0, 0, tilt);
  const V3 head = c + V3{-std::sin(tilt) * 7, 7 * s, 0};
  m.Ellip(head, {4.4 * s, 4.2 * s, thick}, kBody, 0, 0, tilt);
  const double armUp = ps.wind || ps.special ? 0.9 : ps.strike ? -0.2 : 0.35;
  V3 handR;
  for (int sd = -1; sd <= 1; sd += 2) {
    // The limbs spread forward and back as well as out, so the star shows from the side.
    const V3 hand = c + V3{sd * 7.2 * s, 2.5 + armUp * 4, (ps.strike ? 3 : 0) + sd * 4.2 * s};
    if (sd == 1) handR = hand;
    m.Limb(c + V3{sd * 3, 2.5, 0}, hand, 2.3, 2.0, kBody);
    m.Limb(c + V3{sd * 2, -3, 0}, V3{sd * 4.2 + ps.walk * sd, 1.6, -sd * 2.6 + ps.walk * sd * 1.5}, 2.4, 2.1, kBody);
  }
  // Icing: eyes, smile, buttons, on the front face; a rim of icing round the edge.
  const double face = thick * 0.97;
  if (ps.hurt) Eyes(m, ps, head, 2.1, 1.4, 0.1, 0.7);
  else
    for (int sd = -1; sd <= 1; sd += 2) m.Ball(head + V3{sd * 1.5, 0.8, face}, 0.75, kEye);
  for (int k = -1; k <= 1; ++k) m.Ball(head + V3{k * 1.2, -1.6 - (k == 0 ? 0.5 : 0), face}, 0.45, kBody2);
  for (int k = 0; k < 3; ++k) m.Ball(c + V3{0, 2 - k * 2.2, face}, 0.7, ps.rank >= 2 ? kAccent : kBody2);
  for (int sd = -1; sd <= 1; sd += 2) m.Limb(c + V3{sd * 6, 4.5, 1.8}, c + V3{sd * 6.8, 3.4, 1.8}, 0.4, 0.4, kBody2);
  if (ps.rank >= 1) m.Limb(c + V3{-3.8, 0, face}, c + V3{3.8, 0, face}, 0.5, 0.5, kBody2);
  if (ps.rank >= 2) {
    // A candy-cane club in the right hand.
    const V3 top = handR + V3{0.4, 6.5, 1.2};
    m.Limb(handR + V3{0, -1.5, 0.2}, top, 0.9, 0.9, kBody2);
    for (int k = 0; k < 4; ++k) m.Ellip(Lerp(handR, top, 0.2 + k * 0.22), {1.0, 0.35, 1.0}, kAccent);
    m.Chain({top, top + V3{-1.2, 1.4, 0}, top + V3{-2.6, 0.6, 0}}, 0.9, 0.8, kAccent);
  }
  if (ps.rank == 2)
    for (int k = 0; k < 4; ++k) m.Ball(head + V3{(k - 1.5) * 2, 3.4, 0}, 1.2, kBody2);
  if (ps.rank == 3) {
    Crown(m, head + V3{0, 4.2 * s + 0.6, 0}, 1.45);
    m.Ellip(c + V3{0, 4, face + 0.2}, {1.6, 1, 0.6}, kAccent);
    // A cape of icing-red behind the shoulders.
    m.Quad(c + V3{-3.5, 4, -thick}, c + V3{3.5, 4, -thick}, c + V3{5.5, -5, -thick - 2.5}, c + V3{-5.5, -5, -thick - 2.5}, kAccent);
  }
}

void Ghost(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0xD8E8FF, 0xB0D0F0, 0xC8A8E0, 0xE8E0F8};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, Mix(body[ps.rank], 0x6080C0, 80));
  m.Mat(kAccent, 0x5AA0FF, kFlat);
  const double hover = 7 + ps.flap * 1.2;
  const V3 head{0, hover + 8, ps.strike ? 3 : 0};
  m.Ball(head, 6 + ps.rank * 0.4, kBody);
  // The tail trails behind and below, waving.
  const double wave = ps.walk * 1.6;
  m.Chain({head + V3{0, -3, -0.5}, head + V3{wave, -7, -3}, head + V3{-wave, -9.5, -6}, head + V3{wave * 1.2, -10.5, -9}}, 4.8, 1,
          kBody);
  // Little arms.
  const double armUp = ps.wind || ps.special ? 3.5 : ps.strike ? 0 : -1;
  for (int s = -1; s <= 1; s += 2)
    m.Limb(head + V3{s * 4.5, -2.5, 0.5}, head + V3{s * 7.5, -2 + armUp, ps.strike ? 4 : 1.5}, 1.6, 1, kBody);
  if (ps.hurt) Eyes(m, ps, head, 6, 2.2, 0.1, 1);
  else
    for (int s = -1; s <= 1; s += 2) m.Ellip(head + V3{s * 2.2, 0.6, 5.4}, {1, 1.6, 0.6}, kEye);
  m.Ellip(head + V3{0, -2.2, 5.5}, {1.3, ps.strike || ps.special ? 1.5 : 0.8, 0.6}, kEye);
  if (ps.rank >= 1)
    for (int k = 0; k < 2 + ps.rank; ++k) {
      const double a = k * 2 * kPi / (2 + ps.rank) + ps.col * 0.5;
      const V3 wisp = head + V3{std::sin(a) * 9, -3 + std::cos(a) * 2, std::cos(a) * 5};
      m.Ball(wisp, 1.7, kAccent);
      m.Limb(wisp, wisp + V3{0, 2.8, 0}, 1.2, 0.2, kAccent);
    }
  if (ps.rank == 2) {
    m.Mat(kDark, 0x302848);
    m.Chain({head + V3{0, 4, -2}, head + V3{-2, 1, -6}, head + V3{-1, -5, -7}}, 3.5, 1.2, kDark);
    m.Chain({head + V3{0, 4, -2}, head + V3{2, 1, -6}, head + V3{1, -5, -7}}, 3.5, 1.2, kDark);
  }
  if (ps.rank == 3) {
    Crown(m, head + V3{0, 5.5, 0}, 1.1);
    m.Mat(kDark, 0x503070);
    m.Quad(head + V3{-5, 2, -3}, head + V3{5, 2, -3}, head + V3{7, -10, -6}, head + V3{-7, -10, -6}, kDark);
  }
}

void Mushroom(CModel& m, const SPose& ps) {
  static const uint32_t cap[4] = {0xC83030, 0x4060C0, 0x9040A0, 0xD08020};
  m.Mat(kBody, cap[ps.rank]);
  m.Mat(kBody2, 0xF0E8D0);
  m.Mat(kDark, Scale(0xF0E8D0, 3, 4));
  const double s = 1 + (ps.rank == 3 ? 0.18 : 0);
  const double squash = ps.wind ? 0.85 : ps.special ? 1.15 : 1;
  const double tilt = ps.walk * 0.12 + (ps.hurt ? -0.2 : 0);
  m.Limb({0, 0.5, 0}, {std::sin(tilt) * 6, 7.5 * s * squash, 0}, 4 * s, 3.2 * s, kBody2);
  const V3 capC{std::sin(tilt) * 8.5, 9.5 * s * squash, 0};
  m.Ellip(capC, {10 * s, 6 * s, 9.5 * s}, kBody, 0, 0, tilt);
  m.Ellip(capC + V3{0, -0.8, 0}, {9.2 * s, 1.2, 8.8 * s}, kDark, 0, 0, tilt);
  for (int k = 0; k < 6; ++k) {
    const double a = k * 2 * kPi / 6 + 0.4;
    m.Ellip(capC + V3{std::sin(a) * 5.5 * s, 4 * s, std::cos(a) * 5.5 * s}, {1.6, 0.9, 1.6}, kBody2, a, std::cos(a) * 0.5);
  }
  m.Ball(capC + V3{0, 6 * s, 0}, 1.5, kBody2);
  // A face on the stem.
  if (ps.hurt) Eyes(m, ps, {0, 4.5, 0}, 3.6, 1.3, 0, 0.6);
  else
    for (int sd = -1; sd <= 1; sd += 2) m.Ball({sd * 1.3, 4.8 * s, 3.2 * s}, 0.6, kEye);
  if (ps.strike || ps.special) {
    m.Mat(kGlow, Mix(cap[ps.rank], 0xFFFFFF, 150), kFlat);
    for (int k = 0; k < 6; ++k) m.Ball(capC + V3{(k - 2.5) * 3, 5 + (k % 2) * 3, 3 + (k % 3)}, 0.9, kGlow);
  }
  if (ps.rank >= 2)
    for (int sd = -1; sd <= 1; sd += 2) {
      m.Limb({sd * 7, 0, 3}, {sd * 7, 3, 3}, 1.2, 1, kBody2);
      m.Ellip({sd * 7, 3.6, 3}, {2.6, 1.6, 2.6}, kBody);
    }
  if (ps.rank == 1) {
    // The sleep mushroom wears a nightcap that flops over, with a bobble at its tip.
    for (int k = 0; k < 3; ++k) m.Ellip(capC + V3{0, 2 + k * 1.2, 9 * s - k * 0.6}, {6 - k, 0.4, 0.3}, kBody2);
    m.Mat(kExtra, 0x7080D0);
    const V3 cap = capC + V3{0, 5.5, 0};
    m.Chain({cap, cap + V3{0.5, 3.5, -0.5}, cap + V3{3, 5, -1}, cap + V3{6, 3.5, -1}}, 3.2, 0.6, kExtra);
    m.Ball(cap + V3{6.4, 2.8, -1}, 1.5, kWhite);
  }
}

void Mage(CModel& m, const SPose& ps) {
  static const uint32_t robe[4] = {0x4050A0, 0x6040A0, 0xA03030, 0x2E6A5A};
  m.Mat(kBody2, robe[ps.rank]);
  m.Mat(kBody, 0xF0C8A0);
  m.Mat(kAccent, Scale(robe[ps.rank], 3, 4));
  SBipedLook b;
  b.legLen = 6, b.torsoH = 6, b.torsoW = 3.2, b.headR = 3.2, b.armLen = 6, b.armR = 1.2;
  // The robe flares wider and the hat's brim spreads with every rank.
  b.skin = kBody, b.cloth = kBody2, b.head = kBody, b.robe = true, b.robeW = 5.5 + ps.rank * 0.7;
  const SBiped r = Biped(m, ps, b);
  Eyes(m, ps, r.head, 3.2, 1.2, 0, 0.6);
  // The pointed hat with its brim.
  const V3 hat = r.head + V3{0, 2.5, -0.3};
  m.Ellip(hat, {4.8 + ps.rank * 0.5, 0.7, 4.8 + ps.rank * 0.5}, kAccent);
  m.Chain({hat, hat + V3{0, 4.5, -0.5}, hat + V3{0.5, 8, -2}, hat + V3{2, 9.5, -3.5}}, 3.6, 0.5, kAccent);
  // The sorcerer wears a mantle over the shoulders; the great one a high collar behind the
  // head as well.
  if (ps.rank >= 1) {
    m.Mat(kExtra2, Scale(robe[ps.rank], 2, 3));
    m.Ellip(r.chest + V3{0, 2.4, -0.3}, {b.torsoW + 2.6, 1.6, b.torsoD + 1.4}, kExtra2);
    for (int sd = -1; sd <= 1; sd += 2) m.Ellip(r.chest + V3{sd * (b.torsoW + 1.6), 1.4, -0.3}, {1.8, 2.2, 2.2}, kExtra2);
  }
  if (ps.rank >= 2)
    for (int sd = -1; sd <= 1; sd += 2)
      m.Tri(r.chest + V3{sd * 1.5, 3, -1.8}, r.chest + V3{sd * 10, 5, -2.2}, r.chest + V3{sd * 5, 1.5, -1.6}, kExtra2);
  // The staff with its orb.
  const V3 staffDir = ps.special ? V3{0.1, 1, 0.2} : ps.strike ? V3{0, 0.6, 0.8} : V3{0, 1, 0.05};
  m.Limb(r.handR - staffDir * 7, r.handR + staffDir * 7, 0.55, 0.55, kWood);
  m.Mat(kGlow, ps.rank == 3 ? 0xFFF0A0 : 0x80E0FF, kFlat);
  m.Ball(r.handR + staffDir * 8, 1.6, kGlow);
  if (ps.special || ps.strike)
    for (int k = 0; k < 4; ++k) m.Ball(r.handR + staffDir * 8 + V3{std::sin(k * 1.6) * 3, std::cos(k * 1.6) * 3, 0}, 0.6, kGlow);
  if (ps.rank == 3) {  // the sage: a long white beard and a golden ring round the staff's orb
    m.Chain({r.head + V3{0, -1.2, 2.2}, r.head + V3{0, -4, 2.8}, r.head + V3{0, -7.5, 2.4}}, 2.8, 1, kWhite);
    m.Ball(r.handR + staffDir * 7, 1.2, kGold);
    const V3 orb = r.handR + staffDir * 8;
    for (int k = 0; k < 12; ++k) {
      const double a = k * 2 * kPi / 12;
      m.Ball(orb + V3{std::cos(a) * 3.4, std::sin(a) * 3.4, 0}, 0.75, kGold);
    }
  }
  if (ps.rank >= 1)
    for (int k = 0; k < 3; ++k) m.Ball(hat + V3{std::sin(k * 2.1) * 2.8, 2 + k * 1.8, std::cos(k * 2.1) * 2 - k * 0.6}, 0.6, kGold);
  if (ps.rank >= 2) {
    m.Mat(kExtra, ps.rank == 3 ? 0xC8A030 : 0x301820);
    m.Quad(r.chest + V3{-3.3, 2.4, -2.2}, r.chest + V3{3.3, 2.4, -2.2}, V3{6, 0.5, -4}, V3{-6, 0.5, -4}, kExtra);
  }
}

void Lizard(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0xD05020, 0xE07010, 0x5A3028, 0xC03020};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0xF0C050);
  m.Mat(kGlow, ps.rank == 2 ? 0xFF6010 : 0xFFB030, kFlat);
  m.Mat(kExtra, 0xFFF080, kFlat);
  const double z = ps.strike ? 3 : ps.wind ? -1 : 0;
  const V3 c{0, 3.6 + ps.bob * 0.3, z};
  m.Ellip(c, {3.6, 2.8, 7}, kBody);
  m.Ellip(c + V3{0, -1, 0.5}, {2.6, 1.8, 5.6}, kBody2);
  const V3 head = c + V3{0, 1 + (ps.wind ? 1.6 : 0) + (ps.special ? 1 : 0), 7.5};
  m.Ellip(head, {2.8, 2.3, 3.6}, kBody, 0, ps.special ? -0.3 : 0);
  Eyes(m, ps, head + V3{0, 0.8, -0.5}, 2.5, 1.7, 0.2, 0.6);
  // Splayed legs.
  for (int sd = -1; sd <= 1; sd += 2)
    for (int fb = -1; fb <= 1; fb += 2) {
      const V3 hip = c + V3{sd * 3, -0.3, fb * 4};
      const V3 knee = hip + V3{sd * 3, 0.8, fb * 0.5 + ps.walk * sd * fb * 1.4};
      m.Chain({hip, knee, V3{knee.x + sd * 0.6, 0.5, knee.z + fb * 0.6}}, 1.1, 0.8, kBody);
    }
  // The long tail with a flame at its tip.
  const double swing = ps.walk * 2.5;
  const V3 tip = c + V3{swing + 4, 2, -10};
  m.Chain({c + V3{0, 0, -6}, c + V3{swing * 0.5 + 1, -1.5, -9}, tip}, 2.2, 0.6, kBody);
  m.Ball(tip + V3{0, 1.6, 0}, 1.8, kGlow);
  m.Limb(tip + V3{0, 2, 0}, tip + V3{0, 4.5, -0.5}, 1.1, 0.3, kGlow);
  m.Ball(tip + V3{0, 1.4, 0.4}, 0.8, kExtra);
  if (ps.strike || ps.special) {
    m.Ellip(head + V3{0, -0.6, 3.4}, {1.6, 0.9, 0.8}, kRed);
    if (ps.special)
      for (int k = 0; k < 3; ++k) m.Ball(head + V3{0, -0.5 + (k % 2), 4.5 + k * 1.8}, 1 + k * 0.45, k % 2 ? kGlow : kExtra);
  }
  if (ps.rank >= 1)
    for (int k = 0; k < 4; ++k) m.Limb(c + V3{0, 2.4, 4 - k * 3}, c + V3{0, 4.6 + (ps.rank == 1 ? 0.8 : 0), 3 - k * 3}, 0.9, 0.3, kGlow);
  if (ps.rank == 2)
    for (int k = 0; k < 4; ++k) m.Ellip(c + V3{(k % 2 ? 1.5 : -1.5), 2.6, 4 - k * 2.8}, {0.9, 0.35, 0.5}, kGlow);
  if (ps.rank == 3) {
    Horns(m, head, 2.6, 2.6, kWhite, 0.5);
    m.Mat(kAccent, 0x902020);
    for (int sd = -1; sd <= 1; sd += 2) BatWing(m, c + V3{sd * 2, 2.2, 2}, sd, 8, 0.6 + ps.flap * 0.3, kBody, kAccent, 2);
  }
}

void Golem(CModel& m, const SPose& ps) {
  static const uint32_t stone[4] = {0xA8A294, 0x9A8868, 0x8A9AB0, 0xD8B050};
  m.Mat(kBody, stone[ps.rank]);
  m.Mat(kBody2, Scale(stone[ps.rank], 4, 5));
  m.Mat(kGlow, ps.rank == 3 ? 0x80F0FF : 0xFFA030, kFlat);
  // Blocks as deep as they are wide, so the golem is as heavy seen from the side; each rank
  // is broader in the shoulders and fists.
  const double bulk = 1 + 0.14 * ps.rank;
  const double z = ps.strike ? 2 : ps.wind ? -1 : 0;
  const double step = ps.walk * 1.8;
  for (int sd = -1; sd <= 1; sd += 2) m.Box({sd * 3.4, 3.6 + (ps.walk * sd > 0 ? 0.6 : 0), sd * step * 0.5}, {2.3, 3.6, 3.0}, kBody2);
  const double lean = ps.strike ? 0.2 : ps.wind ? -0.12 : ps.hurt ? -0.15 : 0;
  const V3 torso{0, 13, z};
  const double depth = 6.2;
  m.Box(torso, {5.6, 5.6, depth}, kBody, 0, lean);
  m.Box(torso + V3{0, -5.8, 0}, {4, 1.4, depth * 0.85}, kBody2);
  // A hump of stone on the back.
  m.Box(torso + V3{0, 2.2, -depth - 1.0}, {4.2, 3.4, 1.8}, kBody2, 0, lean);
  const V3 head = torso + V3{0, 8.2, 2.0 + lean * 4};
  m.Box(head, {3, 2.6, 3.4}, kBody2, 0, lean);
  for (int sd = -1; sd <= 1; sd += 2) m.Box(head + V3{sd * 1.3, 0.2, 3.45}, {0.7, 0.5, 0.1}, ps.hurt ? kEye : kGlow);
  // Heavy arms: hanging, raised, smashing down.
  for (int sd = -1; sd <= 1; sd += 2) {
    V3 hand;
    if (ps.wind) hand = torso + V3{sd * 8, 8, -1};
    else if (ps.strike) hand = torso + V3{sd * 5, -3, 8};
    else if (ps.special) hand = torso + V3{sd * 10, 2, 2};
    else hand = torso + V3{sd * 9.0, -5.0, 5.0 - ps.walk * sd};
    const V3 shoulder = torso + V3{sd * 7.6, 3.6, 0};
    m.Box(shoulder, V3{2.4, 2.2, 3.0} * bulk, kBody2);
    m.Box(Lerp(shoulder, hand, 0.5), {2.1, 3.4, 2.6}, kBody, 0, 0, sd * 0.1);
    m.Box(hand, V3{2.8, 2.6, 3.2} * (1 + 0.1 * ps.rank), kBody2);
    if (ps.rank >= 2)  // stone spikes on the shoulders
      for (int k = -1; k <= 1; ++k) m.Limb(shoulder + V3{0, 2.0 * bulk, k * 1.6}, shoulder + V3{sd * 0.8, 4.6 * bulk, k * 1.9}, 0.9, 0.15, kBody2);
  }
  // Cracks and runes.
  m.Box(torso + V3{-2.5, 1.5, depth + 0.05}, {0.4, 2.2, 0.05}, kDark);
  m.Mat(kDark, Scale(stone[ps.rank], 1, 2));
  m.Box(torso + V3{0, 0.5, depth + 0.1}, {1.2, 1.2, 0.1}, kGlow);
  if (ps.rank == 1) {
    m.Mat(kAccent, 0x4A8A3A);
    m.Box(torso + V3{0, 5.6, 0}, {6.6, 0.6, depth + 0.6}, kAccent);
    m.Box(head + V3{0, 2.8, 0}, {2.8, 0.5, 3.0}, kAccent);
  }
  if (ps.rank == 2)
    for (int k = 0; k < 6; ++k) m.Ball(torso + V3{(k % 3 - 1) * 4.5, 3 - (k / 3) * 6, depth + 1.0}, 0.7, kMetal);
  if (ps.rank == 3) {
    m.Mat(kAccent, 0x60E0FF);
    m.Tri(torso + V3{-2, 3, depth + 1.0}, torso + V3{2, 3, depth + 1.0}, torso + V3{0, -2, depth + 1.2}, kAccent);
    // Crystals breaking out of the back and clusters of them on the shoulders.
    for (int k = 0; k < 3; ++k)
      m.Limb(torso + V3{(k - 1) * 2.6, 3 + (k % 2), -depth - 1}, torso + V3{(k - 1) * 3.6, 10 + (k % 2) * 2, -depth - 6}, 1.6, 0.2, kAccent);
    for (int sd = -1; sd <= 1; sd += 2)
      for (int k = 0; k < 3; ++k) {
        const V3 root = torso + V3{sd * (6.4 + k * 0.9), 5, (k - 1) * 2.2};
        m.Limb(root, root + V3{sd * (1.2 + k * 1.1), 5.5 - std::fabs(k - 1.0) * 1.6, (k - 1) * 1.4}, 1.3, 0.2, kAccent);
      }
    Horns(m, head, 2.8, 3, kGold, 0.9);
  }
}

void IceBall(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0xA8E0FF, 0xF0F8FF, 0x90B8E8, 0x5080D0};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, Mix(body[ps.rank], 0xFFFFFF, 140));
  const double hover = 2 + ps.bob * 1.2 + (ps.strike ? 1 : 0);
  const V3 c{0, 7 + hover, ps.strike ? 2.5 : 0};
  const double r = 5.4 + ps.rank * 0.4;
  m.Ball(c, r, kBody);
  // Crystal spikes all round.
  const int spikes = 8 + ps.rank * 2;
  const double turn = ps.col * 0.15;
  for (int k = 0; k < spikes; ++k) {
    const double a = k * 2 * kPi / spikes + turn;
    const double tiltY = (k % 2 ? 0.45 : -0.25);
    const V3 dir{std::cos(a) * std::cos(tiltY), std::sin(tiltY) + (k % 3 == 0 ? 0.3 : 0), std::sin(a) * std::cos(tiltY)};
    const double len = (k % 2 ? 4.6 : 3.4) + (ps.wind ? 1.2 : 0);
    m.Limb(c + dir * (r - 1), c + dir * (r + len), 1.5, 0.15, kBody2);
  }
  m.Limb(c + V3{0, r - 1, 0}, c + V3{0, r + 4.5, 0}, 1.5, 0.15, kBody2);
  Eyes(m, ps, c, r, 1.8, 0.15, 0.9);
  m.Ellip(c + V3{0, -1.8, r * 0.92}, {1.5, ps.strike || ps.special ? 1.1 : 0.4, 0.4}, kEye);
  if (ps.rank == 1) m.Ellip(c + V3{0, r * 0.7, 0}, {r * 0.85, 1.8, r * 0.85}, kWhite);
  if (ps.rank == 2)
    for (int k = 0; k < 3; ++k) m.Ellip(c + V3{0, -3 + k * 3, 0}, {r + 3, 0.35, r + 3}, kBody2, k * 0.4, 0.2);
  if (ps.rank == 3)
    for (int k = 0; k < 5; ++k) {
      const double a = k * 2 * kPi / 5;
      m.Limb(c + V3{std::sin(a) * 2, r - 0.5, std::cos(a) * 2}, c + V3{std::sin(a) * 2.6, r + 6, std::cos(a) * 2.6}, 1, 0.2, kWhite);
    }
}

void Crow(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x303040, 0x202028, 0x506078, 0xD0B030};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, Mix(body[ps.rank], 0x4060A0, 60));
  m.Mat(kAccent, 0xD8A030);
  const double hover = 9 + ps.flap * 1.2;
  const V3 c{0, hover, ps.strike ? 3 : 0};
  static const double kSize[4] = {1, 1.15, 1.17, 1.2};  // the big crow and its betters
  const double s = kSize[ps.rank];
  m.Ellip(c, {3.4 * s, 3.6 * s, 6 * s}, kBody, 0, ps.strike ? 0.5 : 0.15);
  const V3 head = c + V3{0, 3.6, 4.8 * s} + (ps.strike ? V3{0, -2.5, 1.5} : V3{});
  m.Ball(head, 2.9 * s, kBody);
  m.Limb(head + V3{0, -0.4, 2.2}, head + V3{0, -1.2, 6 * s}, 1.1, 0.2, kAccent);
  Eyes(m, ps, head, 2.9 * s, 1.6, 0.3, 0.6);
  // Fanned tail and the wings.
  for (int k = -2; k <= 2; ++k)
    m.Tri(c + V3{0, 0.5, -4.5}, c + V3{k * 1.4 - 0.6, -0.8 - ps.rank * 0.6, -11 - ps.rank * 1.2}, c + V3{k * 1.4 + 0.6, -0.8 - ps.rank * 0.6, -11 - ps.rank * 1.2}, kBody2);
  for (int sd = -1; sd <= 1; sd += 2) {
    BirdWing(m, c + V3{sd * 2.6, 1.6, 0.5}, sd, 11 * s, ps.flap, kBody, kBody2);
    m.Limb(c + V3{sd * 1, -3, 0.5}, c + V3{sd * 1.2, -5.2, 1.6}, 0.5, 0.4, kAccent);
  }
  if (ps.rank == 2) {
    // The storm crow: white streaks, and wind-torn plumes swept back from its head.
    for (int k = 0; k < 3; ++k) m.Ellip(c + V3{0, 3.5 - k, -2 - k * 2}, {2.6, 0.35, 1}, kWhite);
    for (int sd = -1; sd <= 1; sd += 2)
      m.Chain({head + V3{sd * 1.2, 1.6, -1}, head + V3{sd * 2.6, 3.8, -3}, head + V3{sd * 4.6, 4.6, -5}}, 0.9, 0.3, kWhite);
  }
  if (ps.rank == 3) {
    m.Mat(kGlow, 0xFFF8A0, kFlat);
    for (int k = 0; k < 3; ++k) m.Tri(head + V3{0, 2, -1}, head + V3{(k - 1) * 2.5, 7.5, -3.5}, head + V3{(k - 1) * 2.5 + 1, 5.5, -3}, kAccent);
    // The thunderbird trails two long plumes.
    for (int sd = -1; sd <= 1; sd += 2)
      m.Chain({c + V3{sd * 0.8, 0.5, -8}, c + V3{sd * 2, 2.5, -13}, c + V3{sd * 3.5, 5.5, -16}}, 0.9, 0.5, kAccent);
    m.Chain({c + V3{5, 6, -2}, c + V3{7, 3, -2}, c + V3{5.5, 2.5, -2}, c + V3{8, -1, -2}}, 0.6, 0.4, kGlow);
  }
  if (ps.rank == 1) m.Limb(head + V3{0, 2.4, -0.5}, head + V3{0, 4.5, -3}, 0.8, 0.3, kBody);
}

void Mole(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x5A4A40, 0x6A5038, 0x707070, 0x4A3A30};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0xF0A0A0);
  m.Mat(kAccent, 0xF0E8D8);
  const double s = 1 + ps.rank * 0.07;
  const V3 c{0, 6 * s + ps.bob * 0.4, ps.strike ? 2 : 0};
  m.Ellip(c, {6.4 * s, 5.8 * s, 6.4 * s}, kBody);
  const V3 snout = c + V3{0, -0.6, 6 * s};
  m.Ellip(snout, {2, 1.8, 2.6}, kBody);
  m.Ball(snout + V3{0, -0.2, 2.4}, 1.2, kBody2);
  for (int sd = -1; sd <= 1; sd += 2) m.Ball(c + V3{sd * 2.2, 1.8, 5.5 * s}, 0.55, ps.hurt ? kBody : kEye);
  // The big digging paws with their claws.
  for (int sd = -1; sd <= 1; sd += 2) {
    const double dig = ps.wind ? 3 : ps.strike ? -2 : ps.walk * sd * 1.5;
    const V3 paw = c + V3{sd * 6.6 * s, -1 + (ps.wind ? 3 : 0), 3.4 + dig * 0.6};
    m.Ellip(paw, {1.4, 3, 2.6}, kBody2, 0, 0.3, -sd * 0.5);
    for (int k = -1; k <= 1; ++k) m.Limb(paw + V3{sd * 0.5, k * 1.2, 2}, paw + V3{sd * 0.9, k * 1.5 - 0.5, 4.2}, 0.55, 0.25, kAccent);
    m.Ellip(V3{sd * 3.5, 0.6, -3}, {1.6, 0.8, 2}, kBody2);
  }
  if (ps.rank == 1) {  // a miner's helmet and lamp
    m.Mat(kExtra, 0xE0C020);
    m.Ellip(c + V3{0, 4.6 * s, 1}, {4.4, 2.4, 4.4}, kExtra);
    m.Ball(c + V3{0, 5.4 * s, 5}, 1.2, kGlow);
  }
  if (ps.rank == 2)
    for (int k = 0; k < 5; ++k) m.Box(c + V3{(k - 2) * 2.6, 5 - std::fabs(k - 2) * 1.2, -1.5}, {1.3, 1, 2.2}, kMetal, 0, 0, (k - 2) * 0.3);
  if (ps.rank == 3) {
    Crown(m, c + V3{0, 5.6 * s, 0}, 1);
    m.Mat(kExtra, 0x906040);
    for (int k = 0; k < 3; ++k) m.Ball(c + V3{(k - 1) * 5, -4.5, -4}, 2, kExtra);
  }
}

void Lantern(CModel& m, const SPose& ps) {
  static const uint32_t paper[4] = {0xF0E0B0, 0xF8F0D0, 0xE0F0E8, 0xF8D0A0};
  static const uint32_t flame[4] = {0xFFA030, 0x70C0FF, 0x80FFB0, 0xFF4020};
  m.Mat(kBody, paper[ps.rank]);
  m.Mat(kDark, 0x403028);
  m.Mat(kGlow, flame[ps.rank], kFlat);
  m.Mat(kExtra, Mix(flame[ps.rank], 0xFFFFFF, 150), kFlat);
  const double hover = 5 + ps.bob * 1.2 + ps.flap * 0.5;
  const V3 c{0, hover + 7, ps.strike ? 2.5 : 0};
  const double sway = ps.walk * 0.15 + (ps.hurt ? -0.25 : 0);
  m.Ellip(c, {5.4, 7, 5.4}, kBody, 0, 0, sway);
  for (int k = -2; k <= 2; ++k) m.Ellip(c + V3{-std::sin(sway) * k * 2.6, k * 2.6, 0}, {5.6 - std::fabs(k) * 0.6, 0.35, 5.6 - std::fabs(k) * 0.6}, kDark, 0, 0, sway);
  m.Ellip(c + V3{std::sin(sway) * 7, 7, 0}, {3.4, 1, 3.4}, kDark, 0, 0, sway);
  m.Ellip(c + V3{-std::sin(sway) * 7, -7, 0}, {3.4, 1, 3.4}, kDark, 0, 0, sway);
  m.Limb(c + V3{std::sin(sway) * 7, 7.5, 0}, c + V3{std::sin(sway) * 9, 10.5, 0}, 0.35, 0.35, kDark);
  // One big eye and a lolling tongue.
  if (ps.hurt) m.Ellip(c + V3{0, 2, 5.3}, {1.8, 0.4, 0.4}, kEye);
  else {
    m.Ball(c + V3{0, 2, 4.6}, 1.9, kWhite);
    m.Ball(c + V3{0, 2, 6.2}, 0.9, kEye);
  }
  m.Ellip(c + V3{0, -2.2, 5.2}, {2.6, ps.strike || ps.special ? 1.6 : 0.9, 0.6}, kDark);
  m.Chain({c + V3{0, -2.6, 5.4}, c + V3{0.5, -5, 6.4}, c + V3{1, -7.5 - (ps.strike ? 1.5 : 0), 6.4}}, 1.1, 0.7, kRed);
  // Flames around it.
  const int n = 2 + ps.rank;
  for (int k = 0; k < n; ++k) {
    const double a = k * 2 * kPi / n + ps.col * 0.6;
    const V3 f = c + V3{std::sin(a) * 8.5, std::cos(a * 2) * 2, std::cos(a) * 4};
    m.Ball(f, 1.4, kGlow);
    m.Limb(f, f + V3{0, 2.6, 0}, 0.9, 0.2, kGlow);
    m.Ball(f + V3{0, -0.2, 0.6}, 0.6, kExtra);
  }
  if (ps.rank == 1)
    for (int sd = -1; sd <= 1; sd += 2)
      m.Tri(c + V3{sd * 1.5, 7, 0}, c + V3{sd * 4.5, 7, 0}, c + V3{sd * 3.4, 11, -0.5}, kBody);
  if (ps.special)
    for (int k = 0; k < 3; ++k) m.Ball(c + V3{0, 0, 7 + k * 2.6}, 1.4 - k * 0.3, kGlow);
  if (ps.rank == 3) Horns(m, c + V3{0, 2, 0}, 5.4, 3.5, kWhite, 0.7);
}

void Crab(CModel& m, const SPose& ps) {
  static const uint32_t shell[4] = {0xD8A070, 0xC09060, 0x8890A0, 0xB0A890};
  m.Mat(kBody, 0xD04030);
  m.Mat(kBody2, shell[ps.rank]);
  m.Mat(kDark, Scale(shell[ps.rank], 2, 3));
  // The big hermit crab carries a much bigger shell.
  static const double kShell[4] = {1, 1.2, 1.22, 1.25};
  const double s = kShell[ps.rank];
  const V3 c{0, 4 + ps.bob * 0.4, ps.strike ? 2 : 0};
  // The spiral shell on its back.
  for (int k = 0; k < 5; ++k) {
    const double a = k * 1.1;
    const double r = (6 - k * 0.9) * s;
    m.Ball(c + V3{std::sin(a) * (6 - k) * 0.5, 4 + k * 1.6, -2.5 - std::cos(a) * (6 - k) * 0.5}, r, k % 2 ? kDark : kBody2);
  }
  // Body, eye stalks, legs and two claws (the right one larger).
  m.Ellip(c + V3{0, 0.5, 3}, {4.4, 2.6, 3}, kBody);
  for (int sd = -1; sd <= 1; sd += 2) {
    m.Limb(c + V3{sd * 1.2, 2, 4.4}, c + V3{sd * 1.6, 5, 5}, 0.4, 0.4, kBody);
    m.Ball(c + V3{sd * 1.6, 5.2, 5}, ps.hurt ? 0.5 : 0.8, kEye);
    for (int k = 0; k < 3; ++k) {
      const V3 hip = c + V3{sd * 3.6, 0, 3 - k * 2.2};
      m.Chain({hip, hip + V3{sd * 2.5, 1.5, ps.walk * sd * (k % 2 ? 1 : -1)}, V3{hip.x + sd * 4, 0.3, hip.z}}, 0.6, 0.4, kBody);
    }
    const double cs = sd > 0 ? 1.3 : 0.9;
    const double open = ps.strike ? 0.6 : ps.wind ? 0.3 : 0.1;
    const V3 claw = c + V3{sd * 5, 1.5 + (ps.wind ? 3 : 0), 6 + (ps.strike ? 2.5 : 0)};
    m.Limb(c + V3{sd * 3, 0.8, 4.5}, claw, 0.9, 1.2, kBody);
    m.Ellip(claw + V3{0, 0, 1.8 * cs}, {1.8 * cs, 1.5 * cs, 2.4 * cs}, kBody, 0, open);
    m.Ellip(claw + V3{0, -1.2 * cs, 1.8 * cs}, {1.2 * cs, 0.8 * cs, 2 * cs}, kBody, 0, -open);
  }
  if (ps.rank == 2)
    for (int k = 0; k < 5; ++k) m.Ball(c + V3{(k - 2) * 2.2, 6 + (k % 2), -2 + 4.5}, 0.55, kMetal);
  if (ps.rank == 3) {  // a little castle on the shell
    m.Mat(kExtra, 0xE8E0D0);
    m.Box(c + V3{0, 12, -3}, {3, 2.4, 2.6}, kExtra);
    for (int sd = -1; sd <= 1; sd += 2) {
      m.Box(c + V3{sd * 3, 13.5, -3}, {1.2, 3.6, 1.2}, kExtra);
      m.Tri(c + V3{sd * 3 - 1.4, 17, -3}, c + V3{sd * 3 + 1.4, 17, -3}, c + V3{sd * 3, 19.5, -3}, kRed);
    }
  }
  if (ps.rank == 1)
    for (int k = 0; k < 4; ++k) m.Ball(c + V3{std::sin(k * 1.6) * 4, 6 + k, -2 + std::cos(k * 1.6) * 3}, 0.9, kWhite);
}

void Monkey(CModel& m, const SPose& ps) {
  static const uint32_t fur[4] = {0x8A5A30, 0x7A4A28, 0x6A5A48, 0x4A3A30};
  m.Mat(kBody, fur[ps.rank]);
  m.Mat(kBody2, 0xF0C8A0);
  SBipedLook b;
  b.legLen = 4.5, b.legR = 1.3, b.hipW = 2, b.torsoH = 6, b.torsoW = 3.4, b.torsoD = 3, b.headR = 3.6, b.armLen = 9, b.armR = 1.1;
  b.skin = kBody, b.cloth = kBody, b.legs = kBody, b.head = kBody, b.hands = kBody2, b.crouch = 0.25;
  const SBiped r = Biped(m, ps, b);
  m.Ellip(r.head + V3{0, -0.4, 2.2}, {3, 2.6, 1.6}, kBody2);
  for (int sd = -1; sd <= 1; sd += 2) {
    m.Ellip(r.head + V3{sd * 4.2, 0.6, 0}, {1.6, 2, 0.9}, kBody2);
    m.Ball(r.head + V3{sd * 1.1, 0.6, 3.4}, ps.hurt ? 0.4 : 0.6, kEye);
  }
  // The curled tail.
  const double wag = ps.walk * 1.5;
  m.Chain({r.hips + V3{0, 0, -2.6}, r.hips + V3{wag, -1, -6}, r.hips + V3{wag, 4, -8.5}, r.hips + V3{wag * 0.5 + 1.5, 7, -7},
           r.hips + V3{2.5, 6, -5.5}},
          0.8, 0.6, kBody);
  if (ps.rank >= 1) {
    m.Mat(kAccent, ps.rank == 1 ? 0x3060C0 : 0xC03030);
    m.Ellip(r.chest + V3{0, 2.6, 0.2}, {3.8, 0.9, 3}, kAccent);
    if (ps.rank >= 2) m.Ellip(r.head + V3{0, 2, -0.2}, {3.8, 1.2, 3.8}, kAccent);
  }
  if (ps.rank == 1) {  // the thieving monkey's loot sack over its shoulder
    m.Mat(kExtra, 0xC8B080);
    m.Ball(r.chest + V3{2.8, 3.2, -3.4}, 3, kExtra);
    m.Ellip(r.chest + V3{2.8, 6.2, -3.4}, {1, 0.8, 1}, kWood);
  }
  if (ps.rank >= 2) {
    m.Mat(kExtra, 0xC8B080);
    m.Ball(r.handL + V3{-1, -0.5, 0}, 2.6 + ps.rank * 0.4, kExtra);
  }
  if (ps.rank == 3) Crown(m, r.head + V3{0, 3.4, 0}, 0.9);
}

void Soldier(CModel& m, const SPose& ps) {
  static const uint32_t armour[4] = {0xA0A8B8, 0x8890A0, 0xC8B060, 0x404050};
  m.Mat(kBody, 0xF0C8A0);
  m.Mat(kBody2, armour[ps.rank]);
  m.Mat(kAccent, ps.rank == 2 ? 0xC02030 : 0x3050A0);
  SBipedLook b;
  // A breastplate as deep as it is wide and a pack on the back: seen from the side he is a
  // soldier, not a board. Each rank is broader.
  b.legLen = 7, b.legR = 1.4, b.hipW = 2, b.torsoH = 6.5, b.torsoW = 3.8 + ps.rank * 0.4, b.torsoD = 3.6 + ps.rank * 0.2,
  b.headR = 3.3, b.armLen = 6, b.armR = 1.3 + ps.rank * 0.1;
  b.skin = kBody2, b.cloth = kBody2, b.legs = kAccent, b.head = ps.rank == 3 ? kBody2 : kBody, b.hands = kBody2;
  const SBiped r = Biped(m, ps, b);
  // The pack on the back: the heavy infantry carry a bedroll on top of it.
  m.Box(r.chest + V3{0, -0.5, -b.torsoD - 0.9 - ps.rank * 0.3}, {2.6, 2.8, 1.3 + ps.rank * 0.3}, kWood);
  if (ps.rank >= 1) m.Limb(r.chest + V3{-3, 2.8, -b.torsoD - 1.4}, r.chest + V3{3, 2.8, -b.torsoD - 1.4}, 1.4, 1.4, kAccent);
  // Helmet and face.
  m.Ellip(r.head + V3{0, 1, -0.2}, {3.7, 2.8, 3.7}, kBody2);
  if (ps.rank == 3) m.Box(r.head + V3{0, 0.3, 3.3}, {2, 0.35, 0.2}, kEye);
  else Eyes(m, ps, r.head + V3{0, -0.4, 0}, 3.3, 1.2, 0, 0.6);
  // The spear, the big shield: held turned half forward, so it shows from the side too.
  const V3 spear = ps.strike ? V3{0, -0.1, 1} : ps.wind ? V3{0, 0.25, -0.95} : V3{0, 1, 0.08};
  m.Limb(r.handR - spear * 4, r.handR + spear * 7.5, 0.45, 0.45, kWood);
  m.Tri(r.handR + spear * 7.5 + V3{-1, 0, 0}, r.handR + spear * 7.5 + V3{1, 0, 0}, r.handR + spear * 10.5, kMetal);
  m.Tri(r.handR + spear * 7.5 + V3{0, 0, -1}, r.handR + spear * 7.5 + V3{0, 0, 1}, r.handR + spear * 10.5, kMetal);
  const double sh = 1 + ps.rank * 0.15;
  m.Box(r.handL + V3{-0.6, 0.5, 1.8}, {0.9, 4.5 * sh, 3.4 * sh}, kAccent, 0.7);
  m.Box(r.handL + V3{-1.35, 0.5, 2.2}, {0.1, 3.4 * sh, 0.7}, kGold, 0.7);
  if (ps.rank >= 1)
    for (int sd = -1; sd <= 1; sd += 2) m.Ellip(r.chest + V3{sd * (4.4 + ps.rank * 0.4), 2.8, 0}, V3{2.2, 1.6, 2.6} * (1 + 0.12 * ps.rank), kBody2);
  if (ps.rank == 2) m.Chain({r.head + V3{0, 3.4, 0}, r.head + V3{0, 6, -1.5}, r.head + V3{0, 5, -4}}, 1.1, 0.6, kRed);
  if (ps.rank >= 2) {
    // A cape from the shoulders.
    const V3 a = r.chest + V3{-3.6, 2.6, -b.torsoD}, c = r.chest + V3{3.6, 2.6, -b.torsoD};
    m.Quad(a, c, c + V3{1.5, -8.5, -2.2}, a + V3{-1.5, -8.5, -2.2}, ps.rank == 3 ? kRed : kAccent);
  }
  if (ps.rank == 3) Horns(m, r.head, 3.6, 3.6, kWhite);
}

void Dancer(CModel& m, const SPose& ps) {
  static const uint32_t cloth[4] = {0xE070A0, 0xE0A030, 0x8040C0, 0xE8E8FF};
  m.Mat(kBody, 0xF4D0B0);
  m.Mat(kBody2, cloth[ps.rank]);
  m.Mat(kAccent, Mix(cloth[ps.rank], 0xFFFFFF, 110));
  m.Mat(kDark, ps.rank == 3 ? 0xF0F0F0 : 0x302020);
  SBipedLook b;
  b.legLen = 8, b.legR = 0.9, b.hipW = 1.2, b.torsoH = 6, b.torsoW = 2.4, b.torsoD = 1.8, b.headR = 3, b.armLen = 6.5, b.armR = 0.8;
  b.skin = kBody, b.cloth = kBody2, b.legs = kBody, b.head = kBody, b.hands = kBody;
  SPose p2 = ps;
  if (!ps.hurt && !ps.strike) p2.special = true;  // dancing with her arms up
  const SBiped r = Biped(m, p2, b);
  // A wide flowing skirt.
  const double twirl = ps.col * 0.5;
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4 + twirl;
    m.Tri(r.hips + V3{0, 1, 0}, r.hips + V3{std::sin(a) * 7, -4.5 + (k % 2) * 1.2, std::cos(a) * 6},
          r.hips + V3{std::sin(a + kPi / 4) * 7, -4.5 + ((k + 1) % 2) * 1.2, std::cos(a + kPi / 4) * 6}, k % 2 ? kBody2 : kAccent);
  }
  // Hair with a long tail, and the scarves that trail from her hands.
  m.Ellip(r.head + V3{0, 0.8, -0.6}, {3.3, 3.1, 3.2}, kDark);
  m.Chain({r.head + V3{0, 2.2, -2.4}, r.head + V3{1.2, -1, -4.5}, r.head + V3{2, -5, -4.5}}, 1.4, 0.6, kDark);
  Eyes(m, ps, r.head, 3, 1.1, 0, 0.55);
  for (int sd = -1; sd <= 1; sd += 2) {
    const V3 hand = sd > 0 ? r.handR : r.handL;
    m.Chain({hand, hand + V3{sd * 4, -2, -1}, hand + V3{sd * 6, -6 + std::sin(twirl + sd) * 2, 0}, hand + V3{sd * 5, -10, 1}}, 0.7,
            0.7, kAccent);
  }
  if (ps.rank >= 1) {
    // The court dancer's hair is pinned up high with a gold comb and a fan of plumes.
    for (int k = 0; k < 3; ++k) m.Ball(r.chest + V3{(k - 1) * 1.6, 2.6, 1.8}, 0.55, kGold);
    m.Ball(r.head + V3{2.4, 2.4, 0}, 1.1, kGold);
    m.Ellip(r.head + V3{0, 3.6, -1}, {2.2, 2, 2.2}, kDark);
    for (int k = 0; k < 3; ++k) m.Limb(r.head + V3{0, 4.5, -1.2}, r.head + V3{(k - 1) * 2.4, 8.5 - std::fabs(k - 1.0), -1 - k * 1.6}, 0.6, 0.5, kAccent);
  }
  if (ps.rank == 2) {
    // The bewitching one: little curled horns and a devil's tail.
    Horns(m, r.head, 3, 3.2, kRed, 0.7);
    const V3 root = r.hips + V3{0, 0, -2};
    m.Chain({root, root + V3{2, -2, -3.5}, root + V3{4.5, -1, -7}, root + V3{5.5, 2, -8.5}}, 0.6, 0.4, kRed);
    m.Tri(root + V3{4.5, 2.4, -8.5}, root + V3{6.5, 2.4, -8.5}, root + V3{5.6, 4.6, -9}, kRed);
    // And a folding fan, held turned half toward the front.
    for (int k = 0; k < 4; ++k)
      m.Tri(r.handR, r.handR + V3{(-3 + k * 1.6) * 0.8, 5.5, (-3 + k * 1.6) * 0.8}, r.handR + V3{(-1.5 + k * 1.6) * 0.8, 5.9, (-1.5 + k * 1.6) * 0.8}, kAccent);
  }
  if (ps.rank == 3) {
    // The phantom dancer: pale wings and a long veil trailing from her head.
    m.Mat(kExtra, 0xD0E0FF);
    for (int sd = -1; sd <= 1; sd += 2) BatWing(m, r.chest + V3{sd * 1.5, 2, -1.8}, sd, 8, 0.8, kExtra, kExtra, 2);
    m.Chain({r.head + V3{0, 2, -2}, r.head + V3{0, -1, -5.5}, r.head + V3{0.5, -6, -7.5}, r.head + V3{1, -11, -8}}, 1.4, 2.2, kExtra);
  }
}

void Spider(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x503040, 0x3A5030, 0x202028, 0x602838};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, Scale(body[ps.rank], 3, 2));
  m.Mat(kAccent, ps.rank == 1 ? 0x80E040 : ps.rank == 3 ? 0xE0C040 : 0xC04050);
  m.Mat(kGlow, 0xFF3030, kFlat);
  const double s = 1 + ps.rank * 0.06;
  const V3 c{0, 5.5 + ps.bob * 0.5, ps.strike ? 2.5 : 0};
  const V3 abd = c + V3{0, 1.5, -5.2 * s};
  m.Ellip(abd, {5.2 * s, 4.6 * s, 5.6 * s}, kBody);
  m.Ellip(abd + V3{0, 3.6 * s, 0}, {1.8, 0.5, 3}, kAccent);
  const V3 head = c + V3{0, 0, 2};
  m.Ellip(head, {3.2, 2.6, 3.2}, kBody);
  for (int k = 0; k < 4; ++k) m.Ball(head + V3{(k - 1.5) * 0.9, 1 + (k % 2) * 0.5, 2.8}, 0.45, ps.hurt ? kEye : kGlow);
  for (int sd = -1; sd <= 1; sd += 2) {
    m.Limb(head + V3{sd * 0.8, -1.2, 2.6}, head + V3{sd * 0.6, -2.8 - (ps.strike ? 1 : 0), 3.4}, 0.5, 0.3, kBody2);
    for (int k = 0; k < 4; ++k) {
      const double a = (k - 1.5) * 0.5;
      const double lift = (ps.walk * ((k + (sd > 0)) % 2 ? 1 : -1)) * 0.8 + (ps.wind && k == 0 ? 4 : 0);
      const V3 hip = head + V3{sd * 2.6, 0, -k * 1.2 + 1};
      const V3 knee = hip + V3{sd * 5 * std::cos(a), 4 + lift, 5 * std::sin(-a)};
      const V3 foot = hip + V3{sd * 9 * std::cos(a), -hip.y + 0.5 + (ps.wind && k == 0 ? 5 : 0), 9 * std::sin(-a) * 1.2};
      m.Chain({hip, knee, foot}, 0.8, 0.45, kBody);
    }
  }
  if (ps.special) {
    m.Mat(kExtra, 0xF0F0F0);
    for (int k = 0; k < 4; ++k) m.Limb(abd + V3{0, -2, -4}, abd + V3{(k - 1.5) * 3, -4, -9}, 0.25, 0.25, kExtra);
  }
  if (ps.rank == 3) Crown(m, head + V3{0, 2.6, -0.4}, 1.1);
  if (ps.rank >= 2)
    for (int k = 0; k < 3; ++k) m.Ellip(abd + V3{0, 2.8 - k * 2.4, 4.4 - k * 0.6}, {2.4, 0.5, 0.5}, kAccent);
  if (ps.rank == 1)  // the poison spider's big curved fangs, dripping
    for (int sd = -1; sd <= 1; sd += 2) {
      m.Chain({head + V3{sd * 1.1, -0.6, 2.6}, head + V3{sd * 1.8, -2.6, 4}, head + V3{sd * 1, -4.2, 4.2}}, 0.9, 0.3, kBody2);
      m.Ball(head + V3{sd * 1, -5, 4.2}, 0.6, kAccent);
    }
  if (ps.rank == 2)  // the shadow spider bristles with spines along its abdomen
    for (int k = 0; k < 5; ++k) {
      const double a = (k - 2) * 0.5;
      m.Limb(abd + V3{std::sin(a) * 3.5, 3.6 * s, std::cos(a) * 1.5 - 1}, abd + V3{std::sin(a) * 5.5, 7 * s, std::cos(a) * 2 - 2}, 0.9, 0.15, kBody2);
    }
}

void Clockwork(CModel& m, const SPose& ps) {
  static const uint32_t wood[4] = {0xC09060, 0xB08040, 0x7A8090, 0x4A5060};
  m.Mat(kBody, wood[ps.rank]);
  m.Mat(kBody2, Scale(wood[ps.rank], 4, 5));
  m.Mat(kAccent, 0xD8B040);
  const double z = ps.strike ? 1 : 0;
  const double step = ps.walk * 1.6;
  for (int sd = -1; sd <= 1; sd += 2) {
    m.Box({sd * 2, 3.3, sd * step * 0.5}, {1.2, 3, 1.2}, kBody2);
    m.Ball({sd * 2, 6.5, 0}, 1.2, kAccent);
  }
  // A barrel chest as deep as it is wide and the clockwork's housing on the back: seen from
  // the side the toy is a body, not a board. Each rank is broader.
  const double depth = 3.8 + 0.25 * ps.rank;
  const V3 torso{0, 11, z};
  m.Box(torso, {4 + 0.35 * ps.rank, 4.2, depth}, kBody, 0, ps.hurt ? -0.2 : 0);
  m.Box(torso + V3{0, 0.6, -depth - 1.1}, {3, 3.2, 1.2}, kBody2);
  const V3 head = torso + V3{0, 7.5, 0};
  m.Box(head, {3, 3, 3.1}, kBody2);
  m.Ball(head + V3{0, -3.6, 0}, 1, kAccent);
  for (int sd = -1; sd <= 1; sd += 2) {
    m.Ball(head + V3{sd * 1.3, 0.3, 3.2}, 0.8, ps.hurt ? kEye : kWhite);
    m.Ball(head + V3{sd * 1.3, 0.3, 3.7}, 0.4, kEye);
  }
  // The wind-up key out of the housing: a stem and two round lobes, turning with the frames.
  const double turn = ps.col * 0.7;
  const double key = 1 + ps.rank * 0.3;  // the wind-up soldiers carry ever larger keys
  const double back = -depth - 2.3;
  m.Limb(torso + V3{0, 1, back}, torso + V3{0, 1, back - 2.4}, 0.6, 0.6, kAccent);
  for (int sd = -1; sd <= 1; sd += 2)
    m.Ellip(torso + V3{std::cos(turn) * sd * key * 2.2, 1 + std::sin(turn) * sd * key * 2.2, back - 2.7}, V3{1.8, 1.3, 1.0} * key, kAccent, 0, 0, turn);
  // Arms holding a bow.
  const V3 shoulderR = torso + V3{5, 3, 0}, shoulderL = torso + V3{-5, 3, 0};
  const V3 bow = ps.wind || ps.strike || ps.special ? torso + V3{0, 3, 7} : torso + V3{-6, 0, 2.5};
  const V3 handR = ps.wind ? bow + V3{1, 0, -6} : torso + V3{5.5, -3, 1};
  m.Limb(shoulderR, handR, 1, 1, kBody2);
  m.Limb(shoulderL, bow, 1, 1, kBody2);
  for (int sd = -1; sd <= 1; sd += 2) {
    m.Ball(sd > 0 ? shoulderR : shoulderL, 1.3, kAccent);
  }
  const V3 bowAxis = ps.wind || ps.strike || ps.special ? V3{1, 0, 0} : V3{0, 1, 0};
  m.Chain({bow - bowAxis * 6 + V3{0, 0, -1.5}, bow + V3{0, 0, 0.5}, bow + bowAxis * 6 + V3{0, 0, -1.5}}, 0.55, 0.55, kWood);
  m.Limb(bow - bowAxis * 6 + V3{0, 0, -1.5}, bow + bowAxis * 6 + V3{0, 0, -1.5}, 0.15, 0.15, kWhite);
  if (ps.wind) m.Limb(bow + V3{0, 0, -5}, bow + V3{0, 0, 2.5}, 0.3, 0.3, kWood);
  // A toy soldier's tall hat with a plume, and a gear on the chest.
  m.Box(head + V3{0, 5, 0}, {2.2, 2.4, 2.2}, kRed);
  m.Ellip(head + V3{0, 2.8, 0.4}, {3, 0.5, 3.2}, kDark);
  m.Ball(head + V3{0, 8.2, 0.6}, 1.2, kWhite);
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4 + ps.col * 0.4;
    m.Ball(torso + V3{std::cos(a) * 2.2, 0.5 + std::sin(a) * 2.2, depth + 0.1}, 0.7, kAccent);
  }
  m.Ellip(torso + V3{0, 0.5, depth + 0.1}, {1.7, 1.7, 0.3}, kAccent);
  if (ps.rank >= 1) {
    m.Mat(kExtra, 0xE0C050);
    m.Ellip(torso + V3{2, 1, depth + 0.1}, {1.8, 1.8, 0.3}, kExtra);
    m.Ellip(torso + V3{-1.5, -1.5, depth + 0.1}, {1.3, 1.3, 0.3}, kExtra);
  }
  if (ps.rank >= 2)  // gold epaulettes with a fringe
    for (int sd = -1; sd <= 1; sd += 2) {
      m.Ellip(torso + V3{sd * (4.6 + 0.35 * ps.rank), 4.2, 0}, {2.2, 0.9, 2.6}, kGold);
      for (int k = -1; k <= 1; ++k) m.Limb(torso + V3{sd * (5.6 + 0.35 * ps.rank), 3.6, k * 1.4}, torso + V3{sd * (5.9 + 0.35 * ps.rank), 1.8, k * 1.5}, 0.35, 0.3, kGold);
    }
  if (ps.rank == 3) {
    m.Box(torso + V3{0, 4.6, 0}, {5.4, 1.2, 3.2}, kMetal);
    Horns(m, head, 3, 2.8, kMetal, 0.9);
  }
}

void Leech(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x4A5A3A, 0x5A6A3A, 0x8A2A2A, 0x3A2A40};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, Mix(body[ps.rank], 0xFF8070, 90));
  m.Mat(kDark, 0x401820);
  // The big leech is a quarter larger; the blood-sucker rears its head up, its mouth ringed
  // with hooks; the queen wears a crown.
  static const double kSize[4] = {1, 1.25, 1.25, 1.3};
  const double s = kSize[ps.rank];
  const double arch = ps.col == 1 ? 5 : ps.col == 2 ? 1 : ps.wind ? 6 : 2.5;
  const double stretch = ps.col == 2 ? 1.15 : ps.strike ? 1.25 : 1;
  std::vector<V3> pts;
  for (int k = 0; k <= 8; ++k) {
    const double t = k / 8.0;
    const double rear = ps.rank >= 2 ? std::max(0.0, t - 0.55) / 0.45 * 6 : 0;
    pts.push_back({std::sin(t * kPi * 2) * 1.2, 2.4 * s + std::sin(t * kPi) * arch + rear, (-8 + t * 16) * stretch});
  }
  for (size_t k = 0; k < pts.size(); ++k) m.Ball(pts[k], (2.4 + std::sin(k / 8.0 * kPi) * 1.2) * s, k % 2 ? kBody : kBody2);
  m.Chain(pts, 2.2 * s, 2.2 * s, kBody);
  const V3 mouth = pts.back() + V3{0, 0.5, 1.4};
  m.Ellip(mouth, {2.4 * s, 2.4 * s, 0.8}, kBody2);
  m.Ellip(mouth + V3{0, 0, 0.5}, {1.6 * s, 1.6 * s, 0.5}, kDark);
  for (int k = 0; k < 5; ++k) {
    const double a = k * 2 * kPi / 5;
    m.Ball(mouth + V3{std::sin(a) * 1.1, std::cos(a) * 1.1, 0.8}, 0.35, kWhite);
  }
  if (ps.hurt) Eyes(m, ps, pts.back(), 2.4, 1.2, 0.6, 0.5);
  if (ps.rank >= 2)  // hooks round the sucker
    for (int k = 0; k < 8; ++k) {
      const double a = k * 2 * kPi / 8;
      const V3 at = mouth + V3{std::sin(a) * 2.2 * s, std::cos(a) * 2.2 * s, 0.2};
      m.Limb(at, at + V3{std::sin(a) * 1.6, std::cos(a) * 1.6, 0.8}, 0.5, 0.1, kWhite);
    }
  if (ps.rank == 3) {
    // The queen: a crown, and frilled fins down both flanks.
    Crown(m, pts.back() + V3{0, 3.2 * s, -1}, 1.1);
    m.Mat(kExtra, 0xC05080);
    for (size_t k = 1; k + 2 < pts.size(); ++k)
      for (int sd = -1; sd <= 1; sd += 2) m.Ellip(pts[k] + V3{sd * 3.4 * s, 0.4, 0}, {1.8, 0.5, 1.4}, kExtra, 0, 0, sd * 0.5);
  }
  if (ps.rank >= 1)
    for (size_t k = 1; k + 1 < pts.size(); k += 2) m.Ellip(pts[k] + V3{0, 2.4 * s, 0}, {1, 0.5, 1}, ps.rank == 2 ? kRed : kGold);
}

void Ogre(CModel& m, const SPose& ps) {
  static const uint32_t skin[4] = {0x90A060, 0xC84838, 0x4878C0, 0x6A4A7A};
  m.Mat(kBody, skin[ps.rank]);
  m.Mat(kBody2, 0xE0B030);
  m.Mat(kDark, 0x282020);
  SBipedLook b;
  b.legLen = 7, b.legR = 2.1, b.hipW = 3, b.torsoH = 8, b.torsoW = 5.6, b.torsoD = 4, b.headR = 4, b.armLen = 8, b.armR = 1.9, b.neck = 0;
  b.skin = kBody, b.cloth = kBody, b.legs = kBody, b.head = kBody, b.hands = kBody;
  const SBiped r = Biped(m, ps, b);
  // The tiger-striped loincloth.
  m.Ellip(r.hips + V3{0, 0.2, 0}, {5.4, 2.4, 4}, kBody2);
  for (int k = -2; k <= 2; ++k) m.Ellip(r.hips + V3{k * 2, 0.2, 3.9}, {0.35, 1.8, 0.3}, kDark);
  Horns(m, r.head, 4, 3.6, kWhite, 0.5);
  Eyes(m, ps, r.head, 4, 1.6, 0.2, 0.85);
  m.Ellip(r.head + V3{0, -1.8, 3.6}, {1.9, 0.7, 0.6}, kWhite);
  // Wild hair and the spiked iron club.
  m.Mat(kAccent, 0x302028);
  m.Ellip(r.head + V3{0, 1.4, -1.4}, {4.4, 3.2, 3.6}, kAccent);
  m.Limb(r.handR - r.weaponDir * 1, r.handR + r.weaponDir * 9.5, 1, 2.3, kMetal);
  for (int k = 0; k < 4; ++k) m.Ball(r.handR + r.weaponDir * (5 + k * 1.5) + V3{k % 2 ? 2 : -2, 0, 0}, 0.7, kWhite);
  if (ps.rank == 3) {
    Crown(m, r.head + V3{0, 3.8, 0}, 1.1);
    m.Box(r.chest + V3{0, 0.5, 0}, {5.8, 3, 4.2}, kMetal);
  }
  if (ps.rank >= 1)
    for (int sd = -1; sd <= 1; sd += 2) m.Ball(r.chest + V3{sd * 6.5, 3, 0}, 2.2, kBody2);
}

void Fish(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x5080A0, 0xA04040, 0x406080, 0x3050A0};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0xE8E8D8);
  m.Mat(kAccent, Mix(body[ps.rank], 0xFFFFFF, 60));
  const double s = 1 + ps.rank * 0.12;
  const double swim = ps.walk * 0.25;
  const V3 c{0, 8 + ps.bob, ps.strike ? 3 : 0};
  m.Ellip(c, {3 * s, 5 * s, 8 * s}, kBody, swim);
  m.Ellip(c + V3{0, -2.4 * s, 0.6}, {2.4 * s, 2.6 * s, 6.5 * s}, kBody2, swim);
  const V3 tail = c + V3{-std::sin(swim) * 8 * s, 0, -8 * s};
  m.Tri(tail, tail + V3{-std::sin(swim * 2) * 3, 5 * s, -4.5 * s}, tail + V3{-std::sin(swim * 2) * 3, -4.5 * s, -4.5 * s}, kAccent);
  m.Tri(c + V3{0, 4 * s, 3}, c + V3{0, (8.5 + ps.rank * 1.2) * s, -3 - ps.rank * 0.8}, c + V3{0, 4 * s, -5}, kAccent);
  for (int sd = -1; sd <= 1; sd += 2) m.Tri(c + V3{sd * 2.8, -1, 2}, c + V3{sd * 6, -3, -1}, c + V3{sd * 3, -2.5, -2}, kAccent);
  // The fanged mouth, gaping in the blow.
  const double open = ps.strike || ps.special ? 2.4 : ps.wind ? 0.6 : 1.2;
  const V3 mouth = c + V3{std::sin(swim) * 7.5 * s, -0.8, 7.4 * s};
  m.Ellip(mouth, {2.2 * s, open, 0.8}, kDark);
  m.Mat(kDark, 0x301018);
  for (int k = -1; k <= 1; ++k) {
    m.Tri(mouth + V3{k * 1.2 - 0.5, open, 0.3}, mouth + V3{k * 1.2 + 0.5, open, 0.3}, mouth + V3{k * 1.2, open - 1.6, 0.6}, kWhite);
    m.Tri(mouth + V3{k * 1.2 - 0.4, -open, 0.3}, mouth + V3{k * 1.2 + 0.4, -open, 0.3}, mouth + V3{k * 1.2, -open + 1.3, 0.6}, kWhite);
  }
  for (int sd = -1; sd <= 1; sd += 2) m.Ball(c + V3{sd * 2.6 * s, 2, 5 * s}, ps.hurt ? 0.5 : 0.9, kEye);
  if (ps.rank == 1 || ps.rank == 2) Horns(m, c + V3{0, 2, 5}, 2.6, 3, kWhite, 0.2);
  if (ps.rank >= 2)  // the great fang fish's long fangs jut out below its jaw
    for (int sd = -1; sd <= 1; sd += 2)
      m.Limb(mouth + V3{sd * 1.2, 0, 0.8}, mouth + V3{sd * 1.6, -open - 3.6, 2.2}, 0.75, 0.15, kWhite);
  if (ps.rank == 3) {
    for (int sd = -1; sd <= 1; sd += 2) m.Chain({mouth + V3{sd * 2, 0, 0}, mouth + V3{sd * 5, -2, -1}, mouth + V3{sd * 6, -5, -2}}, 0.5, 0.3, kGold);
    for (int k = 0; k < 3; ++k) m.Tri(c + V3{0, 5 * s, 4 - k * 3}, c + V3{0, 10 * s, 2 - k * 3}, c + V3{0, 5 * s, 1 - k * 3}, kGold);
  }
}

void Curser(CModel& m, const SPose& ps) {
  static const uint32_t cloak[4] = {0x503060, 0x402858, 0x602040, 0x201830};
  m.Mat(kBody2, cloak[ps.rank]);
  m.Mat(kBody, 0xA08070);
  m.Mat(kAccent, 0xF0ECE0);
  SBipedLook b;
  b.legLen = 5, b.torsoH = 5.5, b.torsoW = 3.8, b.torsoD = 3.2, b.headR = 3.4, b.armLen = 6, b.armR = 1.3, b.neck = 0;
  b.skin = kBody2, b.cloth = kBody2, b.head = kBody2, b.hands = kBody, b.robe = true, b.robeW = 6, b.crouch = 0.3;
  const SBiped r = Biped(m, ps, b);
  // The hood's tall peak and the big round mask with its marks.
  m.Chain({r.head + V3{0, 2.5, -0.6}, r.head + V3{0, 5.5, -2}, r.head + V3{0, 7, -4.5}}, 2.6, 0.5, kBody2);
  const V3 mask = r.head + V3{0, 0, 3.4};
  m.Ellip(mask, {4.4, 4.6, 0.9}, kAccent);
  m.Ellip(mask + V3{0, -2.4, 0.8}, {2.2, 0.45, 0.2}, kRed);
  for (int sd = -1; sd <= 1; sd += 2) {
    if (ps.hurt) m.Ellip(mask + V3{sd * 1.6, 0.8, 0.85}, {0.9, 0.3, 0.2}, kEye);
    else m.Ellip(mask + V3{sd * 1.6, 0.8, 0.85}, {0.8, 1.2, 0.2}, kEye);
    m.Ellip(mask + V3{sd * 3, 2.4, 0.7}, {0.4, 1.1, 0.2}, kRed, 0, 0, sd * 0.5);
  }
  // Paper charms hanging from the sleeves and a wand with zigzag streamers.
  for (int k = 0; k < 3; ++k) m.Box(r.hips + V3{(k - 1) * 3.4, 1, 3.6}, {1, 1.8, 0.1}, kAccent, 0, 0, (k - 1) * 0.2);
  const V3 wand = r.handR + r.weaponDir * 6;
  m.Limb(r.handR - r.weaponDir * 1.5, wand, 0.4, 0.4, kWood);
  for (int k = 0; k < 4; ++k)
    m.Tri(wand + V3{k % 2 ? 0.8 : -0.8, -k * 1.4, 0}, wand + V3{k % 2 ? -0.8 : 0.8, -k * 1.4 - 1.4, 0}, wand + V3{0, -k * 1.4 - 0.6, 0.3},
          kAccent);
  if (ps.special || ps.strike) {
    m.Mat(kGlow, 0xC060FF, kFlat);
    for (int k = 0; k < 3; ++k) m.Box(wand + V3{(k - 1) * 3, 3 + (k % 2) * 2, 2}, {0.9, 1.5, 0.1}, kGlow, 0, 0, k * 0.3);
  }
  if (ps.rank >= 1) {
    // The sorcerer of curses wears a string of big prayer beads over the shoulders.
    for (int k = 0; k < 2 + ps.rank; ++k) m.Box(r.chest + V3{(k - 1.5) * 2, 1.5 - (k % 2), 3.2}, {0.7, 1.4, 0.1}, kAccent);
    m.Mat(kExtra2, 0x6A3A20);
    for (int k = 0; k < 11; ++k) {
      const double a = -kPi * 0.55 + k * kPi * 1.1 / 10;
      m.Ball(r.chest + V3{std::sin(a) * 5.6, 2.6 - std::cos(a) * 3.2, std::cos(a) * 3.4 + 0.4}, 1.05, kExtra2);
    }
  }
  if (ps.rank >= 2) Horns(m, mask + V3{0, 0, -2}, 4, 3.2, kRed, 0.8);
  if (ps.rank == 3) {
    Crown(m, r.head + V3{0, 3.6, 0}, 1);
    m.Mat(kExtra, 0x8A2020);
    m.Box(r.handL + V3{0, 3, 1}, {2.4, 0.6, 1.8}, kExtra, 0.3);
  }
}

void Wyvern(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x409060, 0x4060A0, 0xB03828, 0x282838};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, 0xE0D090);
  m.Mat(kAccent, Mix(body[ps.rank], 0x000000, 70));
  m.Mat(kGlow, 0xFF9020, kFlat);
  const double hover = 9 + ps.flap * 1.5;
  const V3 c{0, hover, ps.strike ? 2 : 0};
  const double s = 1 + ps.rank * 0.06;
  m.Ellip(c, {4.6 * s, 4.6 * s, 7.5 * s}, kBody, 0, 0.15);
  m.Ellip(c + V3{0, -2, 1}, {3.4 * s, 3, 5.8 * s}, kBody2, 0, 0.15);
  // Neck and head, reaching out in the blow.
  const V3 head = c + (ps.strike ? V3{0, 4, 9.5} : ps.special ? V3{0, 6, 8.5} : V3{0, 9, 7});
  m.Chain({c + V3{0, 2, 5}, Lerp(c + V3{0, 2, 5}, head, 0.5) + V3{0, 1.5, -1}, head}, 2.6 * s, 1.8, kBody);
  m.Ellip(head, {2.6, 2.4, 3.6}, kBody);
  m.Ellip(head + V3{0, -0.8, 3}, {1.8, 1.4, 2.4}, kBody);
  Eyes(m, ps, head + V3{0, 0.6, -0.5}, 2.5, 1.8, 0.3, 0.65);
  Horns(m, head + V3{0, 0, -1.5}, 2.4, 2.6 + ps.rank * 1.2, kBody2, 0.6);
  if (ps.special)
    for (int k = 0; k < 3; ++k) m.Ball(head + V3{0, -0.6, 4.5 + k * 1.8}, 0.9 + k * 0.5, kGlow);
  // Wings, tail and the legs tucked under.
  for (int sd = -1; sd <= 1; sd += 2) {
    BatWing(m, c + V3{sd * 3, 3, 1.5}, sd, 12.5 * s, ps.flap, kBody, kAccent, 3);
    m.Limb(c + V3{sd * 2.5, -2.5, -1}, c + V3{sd * 3, -6, 0.5}, 1.2, 0.8, kBody);
  }
  const double swing = ps.walk * 2;
  m.Chain({c + V3{0, 0, -6}, c + V3{swing, -2.5, -10}, c + V3{-swing + 2, -4, -13}}, 2.2, 0.5, kBody);
  m.Tri(c + V3{-swing + 0.4, -4, -13}, c + V3{-swing + 3.6, -4, -13}, c + V3{-swing + 2.5, -4.5, -15.5}, kAccent);
  if (ps.rank == 3) {
    // The dragon king: a crown and a frill of spines down the neck and back.
    Crown(m, head + V3{0, 2.6, -1}, 1.25);
    for (int k = 0; k < 5; ++k) {
      const V3 at = Lerp(head + V3{0, 0, -2}, c + V3{0, 3, -4}, k / 4.0);
      m.Tri(at + V3{0, 1.5, 1.5}, at + V3{0, 1.5, -1.5}, at + V3{0, 8 - k * 0.6, -3}, kGold);
    }
  }
}

void BoneDog(CModel& m, const SPose& ps) {
  static const uint32_t bone[4] = {0xE0D8C0, 0xB8B8B0, 0xE0C8A8, 0xD8D0D8};
  m.Mat(kBody, bone[ps.rank]);
  m.Mat(kDark, 0x302830);
  m.Mat(kGlow, ps.rank >= 2 ? 0xFF5020 : 0x80F0FF, kFlat);
  const double s = 1 + ps.rank * 0.08;
  const V3 c{0, 8 * s + ps.bob * 0.5, ps.strike ? 3 : 0};
  // Spine, ribs and hips.
  m.Chain({c + V3{0, 0.5, 5}, c + V3{0, 1.2, 0}, c + V3{0, 0.6, -5}}, 0.9, 0.8, kBody);
  for (int k = 0; k < 4; ++k) m.Ellip(c + V3{0, -1.5, 3.6 - k * 1.6}, {3.2 - k * 0.3, 2.6 - k * 0.3, 0.45}, kBody);
  m.Ellip(c + V3{0, 0, -5}, {2.2, 1.3, 1.6}, kBody);
  for (int sd = -1; sd <= 1; sd += 2)
    for (int fb = -1; fb <= 1; fb += 2) {
      const V3 hip = c + V3{sd * 2, 0, fb * 4.8};
      const double sw = ps.walk * sd * fb * 1.8;
      m.Chain({hip, hip + V3{0, -hip.y * 0.5, -fb * 0.6 + sw * 0.5}, V3{hip.x, 0.6, hip.z + sw}}, 0.7, 0.6, kBody);
      m.Ball(V3{hip.x, 0.6, hip.z + sw + 0.6}, 0.9, kBody);
    }
  m.Chain({c + V3{0, 0.6, -5.5}, c + V3{0, 2.8, -8}, c + V3{0, 5, -9}}, 0.6, 0.4, kBody);
  // Skulls: one, or three for the gatekeeper of the underworld.
  const int heads = ps.rank == 3 ? 3 : 1;
  for (int hd = 0; hd < heads; ++hd) {
    const double off = heads == 1 ? 0 : (hd - 1) * 3.6;
    const V3 head = c + V3{off, 3 + (ps.wind ? 1.5 : 0) - std::fabs(off) * 0.3, 7.5 + (ps.strike ? 1.5 : 0) - std::fabs(off) * 0.4};
    m.Chain({c + V3{0, 0.5, 5}, head - V3{0, 0, 2}}, 0.8, 0.8, kBody);
    m.Ellip(head, {3, 2.8, 2.8}, kBody);
    const double open = ps.strike || ps.special ? 0.6 : 0.1;
    m.Ellip(head + V3{0, -0.2, 3}, {1.3, 1, 2.4}, kBody, 0, -open * 0.4);
    m.Ellip(head + V3{0, -1.6, 2.8}, {1.1, 0.5, 2}, kBody, 0, open);
    for (int sd = -1; sd <= 1; sd += 2) {
      m.Ball(head + V3{sd * 1, 0.6, 2.1}, 0.7, ps.hurt ? kDark : kGlow);
      m.Tri(head + V3{sd * 1.2, 1.6, -0.5}, head + V3{sd * 2.4, 1.2, -1}, head + V3{sd * 2, 4, -1.5}, kBody);
    }
  }
  if (ps.rank >= 2)  // the hellhound burns along its spine
    for (int k = 0; k < 5; ++k)
      m.Limb(c + V3{0, 1.6, 4 - k * 2.2}, c + V3{(k % 2 ? 1.2 : -1.2), 6.5 - std::fabs(k - 2.0) * 0.8, 3 - k * 2.4}, 1.3, 0.2, kGlow);
  if (ps.rank == 1) {
    // The bone wolf: a ridge of bone spikes down its neck and back.
    m.Chain({c + V3{0, 1, 4}, c + V3{0, 2.2, 0}, c + V3{0, 1.6, -4}}, 0.5, 0.5, kDark);
    for (int k = 0; k < 5; ++k)
      m.Limb(c + V3{0, 1.4, 5 - k * 2.2}, c + V3{(k % 2 ? 0.8 : -0.8), 4.6 - std::fabs(k - 1.0) * 0.5, 4 - k * 2.4}, 0.8, 0.15, kBody);
  }
}

void Bomb(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0x383848, 0x3A3050, 0xA02828, 0x482820};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kAccent, 0xB0A080);
  m.Mat(kGlow, 0xFFD040, kFlat);
  m.Mat(kExtra, 0xFF6020, kFlat);
  // The big powder ball is a quarter larger than the small one.
  const double s = (ps.rank == 0 ? 1 : 1.25) + ps.rank * 0.03 + (ps.special ? 0.12 : 0);
  const double hop = ps.col == 1 ? 1.8 : ps.strike ? 1 : 0;
  const V3 c{0, 6.4 * s + hop, ps.strike ? 2 : 0};
  m.Ball(c, 6.2 * s, kBody);
  m.Ellip(c + V3{0, 5.8 * s, 0}, {2, 1.2, 2}, kMetal);
  const double sway = ps.walk * 1.2;
  const V3 fuseTip = c + V3{2.5 + sway, 10 * s, -0.5};
  m.Chain({c + V3{0, 6.6 * s, 0}, c + V3{1 + sway * 0.5, 8.6 * s, 0}, fuseTip}, 0.5, 0.4, kAccent);
  // The spark: a star of flat rays.
  const double spark = ps.special || ps.wind ? 2.8 : 1.8;
  for (int k = 0; k < 4; ++k) {
    const double a = k * kPi / 4 + ps.col * 0.4;
    m.Limb(fuseTip + V3{std::cos(a) * spark, std::sin(a) * spark, 0}, fuseTip - V3{std::cos(a) * spark, std::sin(a) * spark, 0}, 0.35,
           0.35, k % 2 ? kGlow : kExtra);
  }
  m.Ball(fuseTip, 1, kGlow);
  // An angry face and stubby feet.
  if (ps.hurt) Eyes(m, ps, c, 6.2 * s, 2, 0.1, 0.8);
  else
    for (int sd = -1; sd <= 1; sd += 2) {
      m.Ball(c + V3{sd * 2, 0.6, 5.6 * s}, 1, kWhite);
      m.Ball(c + V3{sd * 1.8, 0.4, 6.3 * s}, 0.55, kEye);
      m.Limb(c + V3{sd * 3.2, 2.6, 5.2 * s}, c + V3{sd * 0.8, 1.8, 5.9 * s}, 0.35, 0.35, kEye);
    }
  for (int sd = -1; sd <= 1; sd += 2) m.Ellip(V3{sd * 3, 0.7 + hop * 0.5, 1.5 + ps.walk * sd}, {1.6, 0.8, 2.2}, kDark);
  m.Mat(kDark, 0x282020);
  if (ps.rank == 2)
    for (int k = 0; k < 8; ++k) {
      const double a = k * kPi / 4;
      const V3 dir{std::cos(a), std::sin(a) * 0.8, std::sin(a) * 0.6};
      m.Limb(c + dir * 5.5, c + dir * 9, 1, 0.15, kMetal);
    }
  if (ps.rank == 3)  // the blazing one is wrapped in tongues of flame
    for (int k = 0; k < 7; ++k) {
      const double a = k * 2 * kPi / 7;
      const V3 f = c + V3{std::sin(a) * 6.2 * s, 2 + std::cos(a) * 2, std::cos(a) * 5.5 * s};
      m.Limb(f, f + V3{std::sin(a) * 1.5, 6, std::cos(a) * 1.2}, 1.6, 0.2, k % 2 ? kGlow : kExtra);
    }
  if (ps.rank == 1) m.Ellip(c + V3{0, 0, 0}, {6.4 * s, 1, 6.4 * s}, kGold);
}

void Bug(CModel& m, const SPose& ps) {
  static const uint32_t body[4] = {0xA0C040, 0x80B060, 0x6A8A30, 0xC08030};
  m.Mat(kBody, body[ps.rank]);
  m.Mat(kBody2, Scale(body[ps.rank], 2, 3));
  m.Mat(kAccent, 0xF0E060);
  const double s = 1 + ps.rank * 0.06;
  const double squirm = ps.walk * 0.8;
  std::vector<V3> seg;
  for (int k = 0; k < 5; ++k) seg.push_back({std::sin(k * 1.2 + squirm) * 0.8, 3.2 * s, (5 - k * 2.6) * s + (ps.strike ? 2 : 0)});
  for (int k = 0; k < 5; ++k) {
    const double r = (k == 0 ? 3 : 3.6 - k * 0.35) * s;
    m.Ball(seg[static_cast<size_t>(k)] + V3{0, r - 3, 0}, r, k % 2 ? kBody2 : kBody);
    for (int sd = -1; sd <= 1; sd += 2)
      if (k > 0 && k < 4)
        m.Limb(seg[static_cast<size_t>(k)] + V3{sd * 2.5, -1, 0}, V3{sd * 5, 0.4, seg[static_cast<size_t>(k)].z + ps.walk * sd * (k % 2 ? 1 : -1)}, 0.5, 0.35,
               kBody2);
  }
  const V3 head = seg[0];
  Eyes(m, ps, head, 3 * s, 1.3, 0.2, 0.65);
  for (int sd = -1; sd <= 1; sd += 2)
    m.Chain({head + V3{sd * 1, 2.4, 1.6}, head + V3{sd * 2.2, 4.6, 2.6}, head + V3{sd * 3.2, 5.2, 3.6}}, 0.35, 0.3, kBody2);
  if (ps.strike || ps.special)
    for (int sd = -1; sd <= 1; sd += 2) m.Limb(head + V3{sd * 1, -1.2, 2.6}, head + V3{sd * 0.3, -1.6, 4.4}, 0.5, 0.2, kAccent);
  if (ps.rank >= 1)
    for (int k = 1; k < 5; ++k) m.Ball(seg[static_cast<size_t>(k)] + V3{0, 3.4 * s - 0.2 * k, 0}, 0.8, kAccent);
  if (ps.rank == 1) {
    // The multiplying bug: a young one buds from its back.
    const V3 bud = seg[2] + V3{0, 4.6 * s, 0};
    m.Ball(bud, 2, kBody);
    m.Ball(bud + V3{0, 0.8, 1.8}, 1.5, kBody2);
    for (int sd = -1; sd <= 1; sd += 2) m.Ball(bud + V3{sd * 0.6, 1.2, 3.1}, 0.4, kEye);
  }
  if (ps.rank >= 2) {
    m.Mat(kExtra, 0xE0F0FF);
    for (int sd = -1; sd <= 1; sd += 2)
      m.Ellip(seg[2] + V3{sd * 2.6, 4.6, -1}, {1.6, 0.3, 4.2}, kExtra, sd * 0.3, 0, -sd * (0.4 + ps.flap * 0.4));
  }
  if (ps.rank == 3) {
    // The queen: a crown, and a second pair of wings held high.
    Crown(m, head + V3{0, 3, -0.5}, 1.1);
    for (int sd = -1; sd <= 1; sd += 2)
      m.Ellip(seg[1] + V3{sd * 2.4, 7, -0.5}, {1.3, 4, 0.3}, kExtra, 0, -0.3, -sd * (0.35 + ps.flap * 0.2));
  }
}

void Egg(CModel& m, const SPose& ps) {
  static const uint32_t shell[4] = {0xF0E8D0, 0xE8E0C0, 0xF0C840, 0xC83828};
  m.Mat(kBody, shell[ps.rank]);
  m.Mat(kBody2, ps.rank == 3 ? 0x601818 : 0x5080C0);
  m.Mat(kDark, 0x281818);
  const double wobble = ps.walk * 0.2 + (ps.hurt ? 0.25 : 0) + (ps.strike ? -0.2 : 0) + (ps.wind ? 0.15 : 0);
  const V3 c{std::sin(wobble) * 7.5, 7.5, 0};
  if (ps.special) {  // hatched: the lower shell with a jagged rim and eyes in the dark
    m.Ellip({0, 4.2, 0}, {5.4, 4.4, 5.4}, kBody);
    m.Ellip({0, 7.6, 0}, {4.4, 0.8, 4.4}, kDark);
    for (int k = 0; k < 8; ++k) {
      const double a = k * kPi / 4;
      m.Tri({std::sin(a) * 5.2, 7.2, std::cos(a) * 5.2}, {std::sin(a + 0.4) * 5.2, 7.2, std::cos(a + 0.4) * 5.2},
            {std::sin(a + 0.2) * 5.2, 9.6, std::cos(a + 0.2) * 5.2}, kBody);
    }
    for (int sd = -1; sd <= 1; sd += 2) m.Ball({sd * 1.4, 8.6, 2.4}, 0.7, kGlow);
    m.Ellip({3, 12, -2}, {2.6, 1.6, 1.4}, kBody, 0.4, 0, 0.8);
    return;
  }
  m.Ellip(c, V3{5.4, 7.5, 5.4} * (ps.rank == 3 ? 1.1 : 1.0), kBody, 0, 0, wobble);
  // Spots, or scales for the dragon's egg.
  for (int k = 0; k < 7; ++k) {
    const double a = k * 2.3, h = -4 + (k % 4) * 2.6;
    const V3 n{std::sin(a), h / 7.5, std::cos(a)};
    m.Ellip(c + V3{n.x * 4.9, h, n.z * 4.9}, {1.4, 1.1, 1.4}, kBody2, a);
  }
  if (ps.rank == 1) {
    // The cracked egg: a piece of the top has come loose and sits askew, a dark gap under it.
    m.Ellip(c + V3{0, 6.6, 0}, {2.6, 0.6, 2.6}, kDark, 0, 0, wobble);
    m.Ellip(c + V3{1.4, 9, 0}, {3, 1.6, 3}, kBody, 0, 0, wobble - 0.5);
  }
  if (ps.rank >= 1 || ps.hurt) {
    const double x = 1.5;
    m.Chain({c + V3{-2, 3, 5}, c + V3{-x, 1.5, 5.3}, c + V3{0, 2.6, 5.4}, c + V3{x, 0.8, 5.2}, c + V3{2.5, 2, 5}}, 0.35, 0.35, kDark);
  }
  if (ps.rank == 2) {
    // The golden egg sits in a nest of straw and glints.
    m.Mat(kGlow, 0xFFFFC0, kFlat);
    m.Ball(c + V3{-2, 4, 4}, 0.8, kGlow);
    for (int k = 0; k < 4; ++k) m.Limb(c + V3{-2, 4, 4}, c + V3{-2, 4, 4} + V3{std::cos(k * kPi / 2) * 2.4, std::sin(k * kPi / 2) * 2.4, 0.4}, 0.4, 0.1, kGlow);
    m.Mat(kExtra, 0x8A6030);
    for (int k = 0; k < 9; ++k) {
      const double a = k * 2 * kPi / 9;
      m.Ellip({std::sin(a) * 6.2, 1.6, std::cos(a) * 6.2}, {2.6, 1.2, 1.2}, kExtra, a + kPi / 2, 0, 0.3 * (k % 2 ? 1 : -1));
    }
  }
  if (ps.rank == 3) {
    // The dragon's egg: a ridge of spines, and a ring of scorched stones round its foot.
    for (int k = 0; k < 4; ++k) m.Limb(c + V3{0, 6 - k * 3, -4.6}, c + V3{0, 6.5 - k * 3, -8}, 1.2, 0.15, kBody2);
    m.Mat(kExtra, 0x4A4040);
    for (int k = 0; k < 8; ++k) {
      const double a = k * 2 * kPi / 8 + 0.2;
      m.Ball({std::sin(a) * 6.3, 1.3, std::cos(a) * 6.3}, 1.6 + (k % 3) * 0.3, kExtra);
    }
  }
  if (ps.strike) m.Ball(c + V3{0, 1, 5.6}, 0.8, kDark);
}

void Reaper(CModel& m, const SPose& ps) {
  static const uint32_t robe[4] = {0x302838, 0x282030, 0x482858, 0x181018};
  m.Mat(kBody, robe[ps.rank]);
  m.Mat(kBody2, Mix(robe[ps.rank], 0x8080A0, 50));
  m.Mat(kDark, 0x080408, kFlat);
  m.Mat(kGlow, ps.rank == 3 ? 0xFF3030 : 0x80FFE0, kFlat);
  m.Mat(kAccent, 0xE8E0D0);
  const double hover = 4 + ps.flap * 1.2;
  const V3 c{0, hover + 9, ps.strike ? 2 : 0};
  // The hooded robe: a cone ending in ragged strips.
  m.Ellip(c, {4.6, 6, 4}, kBody);
  for (int k = 0; k < 7; ++k) {
    const double a = k * 2 * kPi / 7 + ps.col * 0.3;
    m.Tri(c + V3{std::sin(a) * 4.2, -2, std::cos(a) * 3.6}, c + V3{std::sin(a + 0.9) * 4.2, -2, std::cos(a + 0.9) * 3.6},
          c + V3{std::sin(a + 0.45) * 5.6, -9 - (k % 2) * 2, std::cos(a + 0.45) * 4.6}, k % 2 ? kBody : kBody2);
  }
  const V3 head = c + V3{0, 7.4, 0.6};
  m.Ball(head, 3.8, kBody);
  m.Limb(head + V3{0, 1, -1.5}, head + V3{0, 0, -5.5}, 2.6, 0.6, kBody);
  m.Ellip(head + V3{0, -0.3, 2.6}, {2.4, 2.6, 1.4}, kDark);
  if (!ps.hurt)
    for (int sd = -1; sd <= 1; sd += 2) m.Ball(head + V3{sd * 1, 0, 3.9}, 0.55, kGlow);
  // Bony hands and the scythe.
  const V3 handR = c + (ps.wind ? V3{5, 6, -1} : ps.strike ? V3{4, 0, 6} : V3{5.5, 1.5, 2.5});
  const V3 handL = c + V3{-4.6, 1, 3};
  m.Limb(c + V3{4, 3.5, 0}, handR, 1.6, 1.2, kBody);
  m.Limb(c + V3{-4, 3.5, 0}, handL, 1.6, 1.2, kBody);
  m.Ball(handR, 0.9, kAccent);
  m.Ball(handL, 0.9, kAccent);
  const V3 up = ps.wind ? V3{0.3, 0.6, -0.75} : ps.strike ? V3{0, -0.2, 1} : V3{0, 1, 0.1};
  // The apprentice's scythe has a small blade; each rank's blade is wider, the great
  // reaper's is doubled.
  const double len = 12.5, blade = 8 + ps.rank * 0.9;
  const V3 top = handR + up * (len * 0.6);
  m.Limb(handR - up * (len * 0.4), top, 0.5, 0.5, kWood);
  const V3 side = ps.strike ? V3{-1, 0, 0} : V3{0.7, 0, 0.7};
  const V3 down = ps.strike ? V3{0, -1, 0} : V3{0, -1, 0};
  // The blade: a curved piece of steel, broad at the shaft and hooked at its point.
  auto bladeOf = [&](V3 dir, double length) {
    m.Chain({top, top + dir * (length * 0.35) - down * 0.6, top + dir * (length * 0.7) - down * 0.2, top + dir * length + down * 2.2}, 1.4, 0.25,
            kMetal);
  };
  bladeOf(side, blade);
  if (ps.rank >= 2) {
    bladeOf(side * -1, blade * 0.6);
    for (int k = 0; k < 3; ++k) m.Ball(c + V3{(k - 1) * 2.4, 2 - (k % 2), 3.9}, 0.9, kAccent);
  }
  if (ps.rank >= 2)  // the great reaper's robe trails behind it in rags
    for (int k = 0; k < 3; ++k)
      m.Tri(c + V3{(k - 1) * 2.2 - 1, -1, -3}, c + V3{(k - 1) * 2.2 + 1, -1, -3}, c + V3{(k - 1) * 2.6, -7 - ps.rank * 1.5 + k % 2, -8 - ps.rank}, kBody2);
  if (ps.rank >= 1) {
    // Bone pauldrons and the hood drawn up to a point.
    for (int sd = -1; sd <= 1; sd += 2) m.Ellip(c + V3{sd * 4.8, 4.5, 0}, {2.2, 1.5, 2.2}, kAccent);
    m.Limb(head + V3{0, 2.6, -0.6}, head + V3{0, 5.2 + ps.rank * 0.4, -2.2}, 2, 0.4, kBody);
  }
  if (ps.rank == 3) {
    // The lord of the dead: a crown and a high collar of spikes round the hood.
    Crown(m, head + V3{0, 3.9, 0}, 1.35);
    for (int k = 0; k < 7; ++k) {
      const double a = -kPi / 2 - 1.3 + k * 2.6 / 6;
      m.Tri(c + V3{std::cos(a) * 3, 4.5, -std::sin(a) * 2.5 - 1}, c + V3{std::cos(a + 0.3) * 3, 4.5, -std::sin(a + 0.3) * 2.5 - 1},
            c + V3{std::cos(a + 0.15) * 7.5, 11, -std::sin(a + 0.15) * 4 - 1.5}, kBody2);
    }
  }
}

// The models in the order of the families in the shipped table (6-41).
const Builder kBuilders[36] = {Mochi,     Bat,     Rat,     Boar,   Plant,    Goblin, Skeleton, Snake,   Frog,
                               Thief,     Bread,   Ghost,   Mushroom, Mage,   Lizard,   Golem,  IceBall, Crow,
                               Mole,      Lantern, Crab,    Monkey, Soldier,  Dancer, Spider,   Clockwork, Leech,
                               Ogre,      Fish,    Curser,  Wyvern, BoneDog,  Bomb,   Bug,      Egg,     Reaper};

// The families by the name of their first rank, so a picture follows its monster wherever
// the table places the family.
const char* const kFamilyNames[36] = {
    "モチ玉",     "ちびコウモリ", "かじりネズミ", "うり坊",   "からみ草",     "小鬼",   "骨兵",     "毒ヘビ",   "ぬまガエル",
    "コソ泥",     "パン人形",     "ゆらめき",     "毒キノコ", "見習い術師",   "火トカゲ", "石人形",   "氷玉",     "カラス",
    "モグラ",     "化け提灯",     "ヤドカリ",     "いたずら猿", "見回り兵",   "踊り子", "糸グモ",   "からくり人形", "ヒル",
    "大鬼",       "牙魚",         "呪い師",       "飛竜の子", "骨犬",         "火薬玉", "ぶんれつ虫", "謎の卵", "死神見習い"};

}  // namespace

int MonsterModelOf(int family, const std::string& firstRankName) {
  for (int k = 0; k < 36; ++k)
    if (firstRankName == kFamilyNames[k]) return k;
  return family >= 6 && family < 6 + 36 ? family - 6 : -1;
}

namespace {

CModel BuildModel(int model, int rank, int column) {
  CModel m;
  Common(m);
  m.Mat(kDark, 0x302830);
  const SPose ps = PoseOf(column, rank & 3);
  kBuilders[model](m, ps);
  // Sizes: the small ones fill their 24-pixel frames, the winged large ones keep within theirs.
  static const double kScale[36] = {1.2, 1.2, 1.5, 1.1, 1.1, 1.15, 1.1,  1.15, 1.15, 1.1,  1.1,  1.1,
                                    1.1, 1.1, 1.2, 1.0, 1.2, 1.05, 1.25, 1.1,  1.1,  1.15, 1.05, 1.05,
                                    1.1, 1.1, 1.2, 1.0, 1.15, 1.1, 0.95, 1.2,  1.25, 1.6,  1.35, 1.1};
  // Higher ranks stand a little larger; the body sways from foot to foot in the steps,
  // draws back before the blow, lunges in it and rises in the special move.
  m.scale = kScale[model] * (1 + 0.06 * ps.rank);
  m.hurt = ps.hurt;
  if (ps.col == 1) m.shift = {-0.8, 1.4, 0};
  if (ps.col == 2) m.shift = {0.8, 1.4, 0};
  if (ps.hurt) {
    m.lean = -0.12;
    m.shift = {0, 0, -0.8};
  }
  if (ps.wind) {
    m.lean = -0.1;
    m.shift = {0, 0.6, -1.2};
  }
  // The game itself lunges the sprite toward its target in the blow.
  if (ps.special) {
    m.shift = {0, 1.8, 0};
    m.scale *= 1.06;
  }
  return m;
}

}  // namespace

namespace {

// The extent of rank `rank` of a model over its seven poses and eight facings, in model units
// about its ground point.
struct SExtent {
  double left = 0, top = 0, right = 0, bottom = 0;
};

SExtent ExtentOf(const std::vector<CModel>& poses) {
  SExtent e;
  for (const CModel& m : poses)
    for (int d = 0; d < 8; ++d) {
      double l, t, r, b;
      ModelBounds(m, d, l, t, r, b);
      e.left = std::min(e.left, l), e.top = std::min(e.top, t), e.right = std::max(e.right, r), e.bottom = std::max(e.bottom, b);
    }
  return e;
}

constexpr double kMargin = 2.0;  // the outline and a pixel of rounding

// Pixels per model unit that keep every pose of an extent inside a w x h frame, at most the
// frame's own scale.
double FitUnit(const SExtent& e, int w, int h) {
  double unit = w / 32.0;
  unit = std::min(unit, (w / 2.0 - kMargin) / std::max({-e.left, e.right, 1.0}));
  return std::min(unit, (h - 2 * kMargin) / std::max(e.bottom - e.top, 1.0));
}

// How much of its own size the first rank keeps when the family is fitted to its frame: the
// families whose second rank is "the big one" keep less, so that it shows.
double FirstRankShare(int model) {
  switch (model) {
    case 0:   // the mochi ball and the big one
    case 2:   // the gnawing rat and the big one
    case 32:  // the powder ball and the big one
      return 0.75;
    default:
      return 0.85;
  }
}

}  // namespace

void PaintMonsterSheet(platform::CPlane& p, int w, int h, int model, int rank) {
  if (model < 0 || model >= 36) return;
  rank &= 3;
  // The frames a figure stays in or passes through at every blow (standing, the steps, the
  // hurt look, the wind-up and the blow) set its size.
  auto settled = [model](int r) {
    std::vector<CModel> out;
    for (int c = 0; c < 6; ++c) out.push_back(BuildModel(model, r, c));
    return out;
  };
  // One size and ground line for the sheet, so the figure keeps its place from frame to
  // frame. The size is the family's: the scale at which every rank fits its frame, so a
  // higher rank stands as much larger as it is built. The first rank gives up no more than
  // FirstRankShare allows of its own size for that (it is the one met most); a rank that
  // would then leave the frame is drawn at the size that fits it, and so is a special move
  // that reaches further than the frame allows.
  double fits[4];
  for (int r = 0; r < 4; ++r) fits[r] = FitUnit(ExtentOf(settled(r)), w, h);
  const double family = std::max(*std::min_element(fits, fits + 4), fits[0] * FirstRankShare(model));
  const SExtent own = ExtentOf(settled(rank));
  const double unit = std::min(fits[rank], family);
  const double ground = std::clamp(h * 0.8, kMargin - own.top * unit, h - kMargin - own.bottom * unit);
  for (int c = 0; c < 7; ++c) {
    const CModel m = BuildModel(model, rank, c);
    const SExtent e = ExtentOf({m});
    const double u = std::min(unit, FitUnit(e, w, h));
    const double g = std::max(std::min(ground, h - kMargin - e.bottom * u), kMargin - e.top * u);
    for (int d = 0; d < 8; ++d) RenderModel(m, p, c * w, d * h, w, h, d, u, g);
  }
}

}  // namespace art

// --- people ------------------------------------------------------------------------------

namespace art {

namespace {

// What tells the heroine, the companions, the keeper and the shopkeepers apart: build, hair,
// clothes and the things they wear, the same as on their portraits.
struct SPersonLook {
  uint32_t hair, cloth, accent, legs;
  double torsoW, torsoD, legLen;
  enum EHair { kLong, kSpiky, kSidePonytail, kBob, kHooded, kShort } hairStyle;
  bool robe, skirt, glasses, apron;
};

const SPersonLook kPeople[6] = {
    // Velmira: slim, long red hair with a gold bow, a blue dress.
    {0xB82828, 0x2E3C9A, 0xE8C050, 0x3A3050, 3.5, 2.4, 7.0, SPersonLook::kLong, false, true, false, false},
    // vaz: tall and broad, short spiky black hair, a green tunic over dark trousers.
    {0x262630, 0x3C6A3C, 0xB0B0A0, 0x383838, 4.3, 2.9, 7.8, SPersonLook::kSpiky, false, false, false, false},
    // zid: short and sturdy, a blonde ponytail at the side tied with a red band, brown clothes.
    {0xE2BC58, 0x8A5020, 0xC03020, 0x5A3A20, 4.0, 3.0, 6.2, SPersonLook::kSidePonytail, false, false, false, false},
    // voz: thin, a blue bob and round glasses, a long grey robe.
    {0x5064C0, 0x5C5C6A, 0xD0D0E0, 0x404048, 2.9, 2.2, 7.6, SPersonLook::kBob, true, false, true, false},
    // zav: white hair under a purple hood, a gold circlet with a blue stone, a robe.
    {0xE8E4F0, 0x6A2A6A, 0xE0C060, 0x402040, 4.0, 2.8, 6.8, SPersonLook::kHooded, true, false, false, false},
    // The shopkeepers: round, short brown hair, a white apron over a brown shirt.
    {0x704020, 0x8A6A40, 0xF0F0F0, 0x504030, 4.6, 3.4, 6.6, SPersonLook::kShort, false, false, false, true},
};

enum : int { kSkin = kExtra, kHair = kExtra2, kCloth = 13, kLegs = 14, kHairDark = 17, kLens = 18 };

// Where the gear of a person goes, from the body as BuildPerson built it.
struct SGearFrame {
  V3 hips, up;
  double lean, torsoH;
  V3 shoulderR, shoulderL, handR, handL, head;
  double hr, hipY, walk;
  bool strike;
};

// A cape from the shoulders to `length` of the way to the ground, swinging with the steps.
void Cape(CModel& m, const SPersonLook& lk, const SGearFrame& g, double length, double flare, int mat) {
  const V3 a = g.shoulderL + V3{0.6, 0.6, -lk.torsoD * 0.7}, b = g.shoulderR + V3{-0.6, 0.6, -lk.torsoD * 0.7};
  const double sway = -1.6 - std::fabs(g.walk) * 0.8 - (g.strike ? 1.5 : 0);
  const V3 c = b + V3{flare, -g.hipY * length, sway}, d = a + V3{-flare, -g.hipY * length, sway};
  m.Quad(a, b, c, d, mat);
}

// The gear each rank adds, person by person. The heroine: a belt and bracers, a white
// capelet, then a silver circlet with little wings and a long white cape. vaz, the fighter:
// steel shoulder guards, a breastplate, then a horned helmet and a fur mantle. zid: a
// bandolier, a green hooded cloak, then a wide hat with a long feather. voz, the scholar: a
// satchel, a high-collared blue mantle, then a tall pointed hat with stars. The
// shopkeepers' anger: a knotted headband and a scowl, steam from the head and thicker arms,
// then the horns and fangs of an ogre with an iron club.
void PersonGear(CModel& m, int who, int rank, const SPersonLook& lk, const SGearFrame& g) {
  if (rank <= 0) return;
  const V3 waist = g.hips + g.up * 0.6, chest = g.hips + g.up * (g.torsoH * 0.6);
  enum : int { kGear = 19, kGear2 = 20, kGear3 = 21 };
  switch (who) {
    case 0:
      m.Mat(kGear, 0x7A4A28);
      m.Mat(kGear2, 0xF4F2EC);
      m.Mat(kGear3, 0xC8D0DC);
      m.Ellip(waist, {lk.torsoW * 1.05, 0.55, lk.torsoD * 1.05}, kGear, 0, g.lean);
      m.Ellip(waist + V3{lk.torsoW * 0.8, -0.8, 1}, {0.9, 1.1, 0.8}, kGear);
      if (rank == 2) m.Ellip(g.hips + g.up * (g.torsoH * 0.88), {lk.torsoW * 1.3, 1.3, lk.torsoD * 1.3}, kGear2, 0, g.lean);
      if (rank >= 3) {
        Cape(m, lk, g, 1.0, 2.2, kGear2);
        m.Ellip(g.hips + g.up * (g.torsoH * 0.9), {lk.torsoW * 1.15, 0.9, lk.torsoD * 1.15}, kGear2, 0, g.lean);
        // The circlet round the brow, and a little silver wing on each side of the head.
        m.Ellip(g.head + V3{0, g.hr * 0.45, 0}, {g.hr * 1.04, 0.4, g.hr * 1.04}, kGear3);
        for (int sd = -1; sd <= 1; sd += 2) {
          const V3 root = g.head + V3{sd * g.hr * 0.95, g.hr * 0.5, -0.4};
          for (int f = 0; f < 3; ++f)
            m.Limb(root, root + V3{sd * (1.2 + f * 0.5), 2.6 - f * 0.8, -0.6 - f * 0.5}, 0.6, 0.25, kGear3);
        }
      }
      break;
    case 1:
      m.Mat(kGear, 0xB0B8C4);
      m.Mat(kGear2, 0x6A4A30);
      m.Mat(kGear3, 0xF0ECE0);
      m.Ellip(waist, {lk.torsoW * 1.04, 0.5, lk.torsoD * 1.04}, kGear2, 0, g.lean);
      for (const V3& sh : {g.shoulderR, g.shoulderL}) m.Ellip(sh + V3{0, 0.7, 0}, {1.9, 1.2, 1.9}, kGear);
      if (rank >= 2) m.Ellip(chest + g.up * 0.4, {lk.torsoW * 1.06, g.torsoH * 0.38, lk.torsoD * 1.08}, kGear, 0, g.lean);
      if (rank >= 3) {
        // A fur mantle over the shoulders and a horned helmet.
        m.Ellip(g.hips + g.up * (g.torsoH * 0.92), {lk.torsoW * 1.35, 1.5, lk.torsoD * 1.35}, kGear2, 0, g.lean);
        m.Ellip(g.head + V3{0, g.hr * 0.45, -0.3}, {g.hr * 1.1, g.hr * 0.75, g.hr * 1.08}, kGear);
        for (int sd = -1; sd <= 1; sd += 2) {
          const V3 base = g.head + V3{sd * g.hr * 0.95, g.hr * 0.6, 0};
          m.Chain({base, base + V3{sd * 1.8, 0.9, 0}, base + V3{sd * 2.4, 3.2, -0.4}}, 0.8, 0.2, kGear3);
        }
      }
      break;
    case 2:
      m.Mat(kGear, 0x5A3A20);
      m.Mat(kGear2, 0x3E7A3A);
      m.Mat(kGear3, 0xC03020);
      // The bandolier from the right shoulder to the left hip, with its pouches.
      m.Limb(g.shoulderR + V3{-0.6, 0, lk.torsoD * 0.7}, waist + V3{-lk.torsoW * 0.8, 0, lk.torsoD * 0.85}, 0.5, 0.5, kGear);
      for (int k = 0; k < 2; ++k) m.Ellip(Lerp(g.shoulderR, waist + V3{-lk.torsoW, 0, 0}, 0.35 + k * 0.3) + V3{0, 0, lk.torsoD * 0.95}, {0.8, 0.8, 0.5}, kGear);
      if (rank >= 2) {
        Cape(m, lk, g, 0.65, 1.2, kGear2);
        m.Ellip(g.head + V3{0, -g.hr * 0.55, -g.hr * 0.8}, {g.hr * 0.9, g.hr * 0.55, g.hr * 0.5}, kGear2);  // the hood, down
      }
      if (rank >= 3) {
        // A wide-brimmed hat with a long red feather.
        const V3 hat = g.head + V3{0, g.hr * 0.7, -0.2};
        m.Ellip(hat, {g.hr * 1.55, 0.5, g.hr * 1.45}, kGear);
        m.Ellip(hat + V3{0, 1.1, -0.2}, {g.hr * 0.85, 1.5, g.hr * 0.85}, kGear);
        m.Chain({hat + V3{-1.8, 1.2, -0.8}, hat + V3{-3.4, 3.6, -2.2}, hat + V3{-4.2, 5.2, -4.2}}, 0.7, 0.3, kGear3);
      }
      break;
    case 3:
      m.Mat(kGear, 0x7A5A34);
      m.Mat(kGear2, 0x304A9A);
      m.Mat(kGear3, 0xF0D050);
      // The satchel strap and the satchel at the hip.
      m.Limb(g.shoulderL + V3{0.6, 0, lk.torsoD * 0.7}, waist + V3{lk.torsoW * 0.8, 0, lk.torsoD * 0.85}, 0.4, 0.4, kGear);
      m.Box(waist + V3{lk.torsoW + 0.6, -0.8, 0.4}, {0.8, 1.6, 1.8}, kGear);
      if (rank >= 2) {
        // A mantle with a collar standing up round the neck.
        Cape(m, lk, g, 0.75, 1.0, kGear2);
        for (int sd = -1; sd <= 1; sd += 2)
          m.Tri(g.hips + g.up * g.torsoH + V3{sd * 0.8, 0, -lk.torsoD * 0.5}, g.hips + g.up * g.torsoH + V3{sd * (lk.torsoW + 1.6), -0.6, -0.6},
                g.hips + g.up * (g.torsoH + 3.6) + V3{sd * (lk.torsoW + 1.4), 0, -1.2}, kGear2);
      }
      if (rank >= 3) {
        // A tall pointed hat with a turned-up brim and gold stars.
        const V3 hat = g.head + V3{0, g.hr * 0.75, -0.4};
        m.Ellip(hat, {g.hr * 1.3, 0.5, g.hr * 1.3}, kGear2);
        m.Chain({hat, hat + V3{0, 3, -0.4}, hat + V3{0.6, 5.4, -1.2}, hat + V3{2.2, 6.4, -2}}, g.hr * 0.9, 0.35, kGear2);
        for (int k = 0; k < 2; ++k) m.Ball(hat + V3{(k ? -1 : 1) * 1.2, 1.4 + k * 1.8, g.hr * 0.6 - k * 0.8}, 0.55, kGear3);
      }
      break;
    case 5: {
      m.Mat(kGear, 0xF4F4F0);
      m.Mat(kGear2, 0x2A1A14);
      m.Mat(kGear3, 0x505058);
      // A knotted headband round the brow with its tails flying, and a scowl.
      m.Ellip(g.head + V3{0, g.hr * 0.62, -0.1}, {g.hr * 1.05, 0.6, g.hr * 1.05}, kGear);
      for (int sd = -1; sd <= 1; sd += 2) {
        m.Chain({g.head + V3{0.8, g.hr * 0.62, -g.hr}, g.head + V3{0.8 + sd * 1.6, g.hr * 0.4, -g.hr - 1.4}, g.head + V3{0.8 + sd * 2.8, 0, -g.hr - 1.8}}, 0.55, 0.4, kGear);
        m.Ellip(g.head + V3{sd * 1.5, 0.45, g.hr * 0.92}, {1.1, 0.35, 0.4}, kGear2, 0, 0, sd * 0.45);
      }
      if (rank >= 2) {  // arms swollen with rage, bare to the shoulder, and big fists
        for (const V3& sh : {g.shoulderR, g.shoulderL}) m.Ellip(sh + V3{0, -1.2, 0.2}, {1.8, 2.4, 1.8}, kSkin);
        for (const V3& hand : {g.handR, g.handL}) m.Ball(hand, 1.7, kSkin);
      }
      if (rank >= 3) {
        // The ogre of a shopkeeper: horns through the headband, fangs, an iron club.
        for (int sd = -1; sd <= 1; sd += 2) {
          const V3 base = g.head + V3{sd * 1.6, g.hr * 0.7, 0.4};
          m.Chain({base, base + V3{sd * 1.2, 2.2, -0.2}, base + V3{sd * 1.0, 4.2, -0.8}}, 1.1, 0.25, kGear);
          m.Limb(g.head + V3{sd * 0.8, -1.6, g.hr * 0.85}, g.head + V3{sd * 0.8, -2.6, g.hr * 0.9}, 0.35, 0.15, kGear);
        }
        m.Limb(g.handR + V3{0, -0.5, 0}, g.handR + V3{0.4, 6.5, 0.6}, 0.7, 1.6, kGear3);
        for (int k = 0; k < 3; ++k) m.Ball(g.handR + V3{0.3 + (k % 2 ? 1.4 : -1.4), 3.5 + k * 1.2, 0.5}, 0.45, kGear);
      }
      break;
    }
    default:
      break;
  }
}

// The person's pose by sheet column: 0 standing, 1 and 2 steps, 3 hurt, 4 the raised
// weapon, 5 the blow, 6 the two-handed thrust, 7 and 8 a guard and a bow, 9 arms spread,
// 10 to 12 cheering with both hands up, 13 a throw, 14 holding something up; row 2 of
// columns 10 and 11 is the sleeping figure lying down.
CModel BuildPerson(int who, int rank, int column, int row) {
  const SPersonLook& lk = kPeople[who];
  CModel m;
  Common(m);
  m.Mat(kDark, 0x302830);
  // An angry shopkeeper goes red in the face, the demon one redder still.
  static const uint32_t kShopSkin[4] = {0xF6D2B4, 0xF0A890, 0xE88070, 0xD05840};
  m.Mat(kSkin, who == 5 ? kShopSkin[rank] : 0xF6D2B4);
  m.Mat(kHair, lk.hair);
  m.Mat(kHairDark, Scale(lk.hair, 3, 4));
  // Higher ranks of the heroine and her companions wear deeper colours and gear of their own
  // (PersonGear).
  m.Mat(kCloth, who == 5 ? lk.cloth : Scale(lk.cloth, 10 - rank, 10));
  m.Mat(kLegs, lk.legs);
  m.Mat(kAccent, lk.accent);
  m.Mat(kLens, 0xD8F0FF, kFlat);
  const bool sleep = row == 2 && (column == 10 || column == 11);
  SPose ps = PoseOf(std::min(column, 6), rank);
  if (column >= 7) ps = PoseOf(0, rank);
  const bool armsUp = !sleep && column >= 9 && column <= 12;
  const double walk = ps.walk, lift = ps.bob * 0.6;
  const double hipY = lk.legLen + lift;
  const double hr = 3.7;  // a large head reads at 32 pixels
  // Legs, or a robe to the ground.
  if (lk.robe) {
    for (int k = 0; k <= 4; ++k) {
      const double t = k / 4.0, y = hipY + 1 - t * (hipY + 0.4);
      const double r = lk.torsoW * 0.95 + (lk.hairStyle == SPersonLook::kHooded ? 2.8 : 1.0) * t;
      m.Ellip({0, std::max(y, r * 0.35), walk * t * 0.6}, {r, std::max(1.6, (hipY + 1) / 4.5), r * 0.8}, kCloth);
    }
    for (int s = -1; s <= 1; s += 2) m.Ellip({s * 1.3, 0.7, 1.6 + s * walk * 0.8}, {1.1, 0.7, 1.5}, kDark);
  } else {
    for (int s = -1; s <= 1; s += 2) {
      const double fz = s * walk * 2.2;
      const V3 hip{s * lk.torsoW * 0.45, hipY, 0}, foot{s * lk.torsoW * 0.5, 0.9, fz};
      const V3 knee = Lerp(hip, foot, 0.5) + V3{0, 0, 0.8 + std::fabs(fz) * 0.2};
      m.Chain({hip, knee, foot}, 1.3, 1.15, lk.skirt ? kSkin : kLegs);
      m.Ellip(foot + V3{0, -0.2, 0.8}, {1.35, 0.8, 1.9}, kDark);
    }
    if (lk.skirt)  // the dress flares from the waist to the knee
      for (int k = 0; k <= 2; ++k)
        m.Ellip({0, hipY + 0.6 - k * 1.6, walk * k * 0.2}, {lk.torsoW * (1.0 + 0.22 * k), 1.5, lk.torsoD * (1.05 + 0.2 * k)}, kCloth);
  }
  // The body, leaning with the pose.
  const double lean = ps.wind ? -0.12 : ps.strike ? 0.24 : ps.hurt ? -0.28 : column == 8 ? 0.35 : column == 6 ? 0.2 : 0;
  const V3 up{0, std::cos(lean), std::sin(lean)};
  const V3 hips{0, hipY, 0};
  const double torsoH = 5.6;
  m.Ellip(hips + up * (torsoH * 0.45), {lk.torsoW, torsoH * 0.58, lk.torsoD}, kCloth, 0, lean);
  if (lk.apron) m.Ellip(hips + up * (torsoH * 0.25) + V3{0, -1, lk.torsoD * 0.8}, {lk.torsoW * 0.8, torsoH * 0.6, 0.6}, kAccent, 0, lean);
  const V3 head = hips + up * (torsoH + 1.3 + hr * 0.85) + V3{0, 0, ps.strike ? 0.6 : ps.hurt ? -0.6 : 0};
  // The head is an ellipsoid like the hair and the face's features on it, so that they sit on
  // its surface as built (a ball keeps its depth when the figure is drawn shallower).
  m.Ellip(head, {hr, hr, hr}, kSkin);
  // Arms from the shoulders, always joined to the body: an upper arm to the elbow, a
  // forearm to the hand.
  const V3 shoulderR = hips + up * (torsoH * 0.88) + V3{lk.torsoW + 0.4, 0, 0};
  const V3 shoulderL = hips + up * (torsoH * 0.88) + V3{-(lk.torsoW + 0.4), 0, 0};
  const double arm = 5.6;
  V3 handR = shoulderR + V3{0.5, -arm * 0.8, arm * 0.25 - walk * 1.4};
  V3 handL = shoulderL + V3{-0.5, -arm * 0.8, arm * 0.25 + walk * 1.4};
  if (ps.hurt) handR = shoulderR + V3{1.8, -arm * 0.5, -1.2}, handL = shoulderL + V3{-1.8, -arm * 0.5, -1.2};
  if (ps.wind) handR = shoulderR + V3{0.6, arm * 0.55, -arm * 0.45};
  if (ps.strike) handR = shoulderR + V3{-1.4, -arm * 0.05, arm * 0.95}, handL = shoulderL + V3{-0.4, -arm * 0.6, -arm * 0.3};
  if (ps.special || column == 6) handR = shoulderR + V3{-2.2, -arm * 0.2, arm * 0.9}, handL = shoulderL + V3{2.2, -arm * 0.2, arm * 0.9};
  if (column == 7) handR = shoulderR + V3{-1.6, -arm * 0.3, arm * 0.7}, handL = shoulderL + V3{1.0, -arm * 0.1, arm * 0.75};
  if (column == 9) handR = shoulderR + V3{arm * 0.7, -arm * 0.45, 0.5}, handL = shoulderL + V3{-arm * 0.7, -arm * 0.45, 0.5};
  if (armsUp && column != 9) handR = shoulderR + V3{0.8, arm * 0.92, 0.4}, handL = shoulderL + V3{-0.8, arm * 0.92, 0.4};
  if (column == 13) handR = shoulderR + V3{-0.5, arm * 0.45, arm * 0.8};
  if (column == 14) handR = shoulderR + V3{-0.6, arm * 0.95, 0.6}, handL = shoulderL + V3{0.6, arm * 0.95, 0.6};
  for (const auto& [sh, hd, side] : {std::tuple{shoulderR, handR, 1}, std::tuple{shoulderL, handL, -1}}) {
    const V3 elbow = Lerp(sh, hd, 0.5) + V3{side * 0.5, 0, -0.5};
    m.Chain({sh, elbow}, 1.15, 1.05, kCloth);
    m.Chain({elbow, hd}, 1.0, 0.9, lk.robe || who == 0 ? kCloth : kSkin);
    m.Ball(hd, 1.05, kSkin);
  }
  if (column == 13 || column == 14) m.Ball(handR + V3{0, 1.4, 0.4}, 1.4, kWhite);  // the thing thrown or held up
  if (column == 10 || column == 11) m.Ball(head + V3{0, hr + 1.8, 0.6}, 0.9, kGlow);  // a sparkle over the head
  // Face.
  for (int s = -1; s <= 1; s += 2) {
    const V3 eye = head + V3{s * 1.5, -0.35, hr * 0.9};
    if (lk.glasses) m.Ellip(eye + V3{0, 0, 0.3}, {1.05, 0.85, 0.4}, kLens);
    if (ps.hurt || sleep) m.Ellip(eye + V3{0, 0, 0.5}, {0.8, 0.3, 0.6}, kEye);
    else m.Ellip(eye + V3{0, 0, 0.5}, {0.4, 0.8, 0.6}, kEye);
  }
  // Hair: a cap over the crown and the back of the head, then the style's own shape.
  const V3 cap = head + V3{0, 0.75, -0.55};
  if (lk.hairStyle != SPersonLook::kHooded) m.Ellip(cap, {hr * 1.07, hr * 0.92, hr * 1.02}, kHair);
  switch (lk.hairStyle) {
    case SPersonLook::kLong:
      // Long hair down the back, side locks framing the face, a gold bow resting on the
      // right of the crown.
      m.Ellip(head + V3{0, -2.6, -2.2}, {hr * 1.0, hr * 1.45, hr * 0.55}, kHair);
      for (int s = -1; s <= 1; s += 2) m.Ellip(head + V3{s * hr * 0.86, -1.4, 0.4}, {0.8, 2.4, 1.0}, kHair);
      for (int s = -1; s <= 1; s += 2)
        m.Ellip(head + V3{hr * 0.62 + s * 1.0, hr * 0.86, -0.6}, {1.1, 0.75, 0.5}, kAccent, 0, 0, s * 0.5);
      m.Ball(head + V3{hr * 0.62, hr * 0.84, -0.5}, 0.55, kAccent);
      break;
    case SPersonLook::kSpiky:
      for (int k = 0; k < 7; ++k) {
        const double a = -1.2 + k * 0.4;
        const V3 base = head + V3{std::sin(a) * hr * 0.7, hr * 0.6, -0.4 + std::cos(a) * 0.6 - (k % 2) * 1.2};
        m.Limb(base, base + V3{std::sin(a) * 1.6, 2.2, -0.8 + std::cos(a) * 0.8}, 1.1, 0.25, kHair);
      }
      break;
    case SPersonLook::kSidePonytail: {
      // The tail springs from the left of the head, held by a red band, and falls to the
      // shoulder.
      const V3 root = head + V3{-hr * 0.9, 0.9, -0.9};
      m.Ball(root, 1.0, kAccent);
      m.Chain({root + V3{-0.5, -0.1, 0}, root + V3{-1.8, -1.4, -0.4}, root + V3{-2.0, -4.2, -0.6}, root + V3{-1.5, -6.2, -0.3}}, 1.5,
              0.6, kHair);
      break;
    }
    case SPersonLook::kBob:
      m.Ellip(head + V3{0, 0.0, -0.6}, {hr * 1.12, hr * 0.95, hr * 0.98}, kHair);
      break;
    case SPersonLook::kHooded: {
      // A hood over the head and shoulders, white hair falling from under it beside the face,
      // and the gold circlet with its blue stone across the forehead.
      m.Ellip(head + V3{0, 0.9, -1.3}, {hr * 1.3, hr * 1.18, hr * 1.12}, kCloth);
      m.Ellip(head + V3{0, -hr * 0.95, -1.6}, {hr * 1.15, hr * 0.45, hr * 0.8}, kCloth);
      for (int s = -1; s <= 1; s += 2) m.Ellip(head + V3{s * hr * 0.78, -1.0, 0.9}, {0.85, 2.4, 0.9}, kHair);
      m.Ellip(head + V3{0, hr * 0.5, 0.2}, {hr * 0.96, 0.4, hr * 0.9}, kGold);
      m.Ball(head + V3{0, hr * 0.5, hr * 0.93}, 0.75, kLens);
      m.Mat(kLens, 0x50B8E8, kFlat);
      break;
    }
    case SPersonLook::kShort:
      m.Ellip(head + V3{0, 1.4, -0.8}, {hr * 0.95, hr * 0.6, hr * 0.9}, kHairDark);
      break;
  }
  // The rank's gear: each person's own, so that the ranks of one read apart and the same
  // rank of two people does not look alike.
  SGearFrame g{hips, up, lean, torsoH, shoulderR, shoulderL, handR, handL, head, hr, hipY, walk, ps.strike};
  PersonGear(m, who, rank, lk, g);
  // The pose of the whole body.
  if (column == 1) m.shift = {-0.4, 0.6, 0};
  if (column == 2) m.shift = {0.4, 0.6, 0};
  if (ps.strike) m.shift = {0, 0, 1.2};
  if (ps.hurt) m.shift = {0, 0, -0.8};
  if (sleep) {
    // Lying on the ground, face up, with the body's middle over the cell's centre; the
    // breath lifts the chest a little in the second frame.
    m.lean = 1.5;
    m.shift = {0, 1.6 + (column == 11 ? 0.4 : 0), -(hipY + 7)};
  }
  return m;
}

}  // namespace

void PaintPersonSheet(platform::CPlane& p, int who, int rank) {
  constexpr int kW = 32, kH = 40, kColumns = 15;
  who = std::clamp(who, 0, 5);
  // One size and ground line for the sheet, fitted to the standing, walking and fighting
  // poses with a margin for the outline; a pose that would leave its frame at that size
  // (arms spread or raised, lying asleep) is drawn a little smaller.
  const double margin = 2.0;
  double left = 0, top = 0, right = 0, bottom = 0;
  for (int c = 0; c <= 8; ++c)
    for (int d = 0; d < 8; ++d) {
      double l, t, r, b;
      ModelBounds(BuildPerson(who, rank, c, d), d, l, t, r, b);
      left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
    }
  const double unit = std::min((kW / 2.0 - margin) / std::max({-left, right, 1.0}), (kH - 2 * margin) / std::max(bottom - top, 1.0));
  const double ground = kH - margin - bottom * unit;
  for (int d = 0; d < 8; ++d)
    for (int c = 0; c < kColumns; ++c) {
      const CModel m = BuildPerson(who, rank, c, d);
      double l, t, r, b;
      ModelBounds(m, d, l, t, r, b);
      double u = std::min(unit, (kW / 2.0 - margin) / std::max({-l, r, 1.0}));
      u = std::min(u, (kH - 2 * margin) / std::max(b - t, 1.0));
      double g = std::min(ground, kH - margin - b * u);
      g = std::max(g, margin - t * u);
      RenderModel(m, p, c * kW, d * kH, kW, kH, d, u, g);
    }
}

}  // namespace art
