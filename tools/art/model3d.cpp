/*
 * Turns a list of balls, ellipsoids and triangles into shaded, outlined pixels in one frame of a
 * plane. The building methods only append primitives in model space, a limb becoming a row of
 * balls and a box twelve triangles. Measuring and drawing share ViewOf, so bounds taken at one
 * pixel per unit can be multiplied by the drawing unit. Drawing plots every primitive into depth,
 * material and light buffers first, because colouring and outlining compare neighbouring pixels
 * and need the finished buffers.
 */
#include "art/model3d.h"

#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace art {

namespace {

// Identity by default, so the rotations below fill in only the four entries they change. In a
// product a * b the right-hand matrix acts on a vector first.
struct M3 {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  V3 operator*(V3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  M3 operator*(const M3& o) const {
    M3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
  }
};

M3 RotX(double a) {  // tips +z toward -y for positive a (a forward pitch)
  M3 r;
  const double c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c, r.m[1][2] = s, r.m[2][1] = -s, r.m[2][2] = c;
  return r;
}
M3 RotY(double a) {
  M3 r;
  const double c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c, r.m[0][2] = s, r.m[2][0] = -s, r.m[2][2] = c;
  return r;
}
M3 RotZ(double a) {
  M3 r;
  const double c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c, r.m[0][1] = -s, r.m[1][0] = s, r.m[1][1] = c;
  return r;
}

double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Norm(V3 a) {
  const double l = std::sqrt(Dot(a, a));
  return l > 1e-9 ? a * (1 / l) : V3{0, 0, 1};
}

bool Inverse(const M3& a, M3& out) {
  const auto& m = a.m;
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (std::fabs(det) < 1e-12) return false;
  const double i = 1 / det;
  out.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * i;
  out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * i;
  out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * i;
  out.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * i;
  out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * i;
  out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * i;
  out.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * i;
  out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * i;
  out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * i;
  return true;
}

// Light from the upper left, a little toward the viewer (view space: x right, y down, z
// toward the viewer).
const V3 kLight = Norm({-0.55, -0.75, 0.6});
// The view's angle above the horizontal, in radians. One unit of height moves a point up the
// screen by cos 0.68, about 0.78; one unit toward the viewer moves it down by sin 0.68, about
// 0.63.
constexpr double kElevation = 0.68;
constexpr double kDepthScale = 0.8;
constexpr uint32_t kInk = 0x181420;

}  // namespace

CModel::CModel() {
  for (SMaterial& m : mats_) m = {0x808080, 0};
}

// Primitives keep only the slot number and the colour is looked up while rendering, so setting a
// slot again recolours parts already added. The index wraps: 32 is slot 0.
void CModel::Mat(int k, uint32_t colour, int flags) { mats_[k & 31] = {colour, flags}; }

void CModel::Ball(V3 c, double r, int mat) {
  SPrim p;
  p.kind = 0;
  p.c = c;
  p.r = r;
  p.mat = mat;
  prims_.push_back(p);
}

// Stores the half-axes already scaled and rotated, so the renderer needs no angles. Roll acts
// first, then pitch, then yaw; pitch is negated so that a positive value turns the front down.
void CModel::Ellip(V3 c, V3 r, int mat, double yaw, double pitch, double roll) {
  const M3 rot = RotY(yaw) * RotX(-pitch) * RotZ(roll);
  SPrim p;
  p.kind = 1;
  p.c = c;
  p.a[0] = rot * V3{r.x, 0, 0};
  p.a[1] = rot * V3{0, r.y, 0};
  p.a[2] = rot * V3{0, 0, r.z};
  p.mat = mat;
  prims_.push_back(p);
}

void CModel::Limb(V3 a, V3 b, double ra, double rb, int mat) {
  const V3 d = b - a;
  const double len = std::sqrt(Dot(d, d));
  // Spacing follows the thinner end to keep the balls overlapping there, and the 0.35 floor limits
  // their number on very thin limbs. Length 6 with radii 1 and 2 gives step 0.45, n = 14 and 15
  // balls.
  const double step = std::max(0.35, std::min(ra, rb) * 0.45);
  const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    Ball(a + d * t, ra + (rb - ra) * t, mat);
  }
}

// Measures the whole path first, so the radius tapers with distance and not with the number of
// joints: segments of 3 and 6 going from radius 3 to 0 meet at radius 2. Fewer than two points add
// nothing.
void CModel::Chain(const std::vector<V3>& pts, double ra, double rb, int mat) {
  double total = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    const V3 d = pts[i] - pts[i - 1];
    total += std::sqrt(Dot(d, d));
  }
  double at = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    const V3 d = pts[i] - pts[i - 1];
    const double len = std::sqrt(Dot(d, d));
    const double r0 = ra + (rb - ra) * (total > 0 ? at / total : 0);
    const double r1 = ra + (rb - ra) * (total > 0 ? (at + len) / total : 1);
    Limb(pts[i - 1], pts[i], r0, r1, mat);
    at += len;
  }
}

void CModel::Tri(V3 a, V3 b, V3 c, int mat) {
  SPrim p;
  p.kind = 2;
  p.c = a;
  p.a[0] = b;
  p.a[1] = c;
  p.mat = mat;
  prims_.push_back(p);
}

void CModel::Quad(V3 a, V3 b, V3 c, V3 d, int mat) {
  Tri(a, b, c, mat);
  Tri(a, c, d, mat);
}

void CModel::Box(V3 c, V3 h, int mat, double yaw, double pitch, double roll) {
  const M3 rot = RotY(yaw) * RotX(-pitch) * RotZ(roll);
  V3 v[8];
  // The bits of i pick the corner: 1 for +x, 2 for +y, 4 for +z, so corner 5 is (+x, -y, +z). The
  // faces list their corners in order round the edge, because Quad splits along the diagonal from
  // first to third.
  for (int i = 0; i < 8; ++i) v[i] = c + rot * V3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) Quad(v[f[0]], v[f[1]], v[f[2]], v[f[3]], mat);
}

namespace {

// The turn of a model to facing d and the view from above, with `unit` pixels per model unit.
struct SView {
  M3 toView, body;
  // Added after body and before the turn, so it moves along the model's own axes. It is in pixels
  // and ignores the model's scale.
  V3 shift;
  double cx = 0, cy = 0;
  V3 Point(V3 v) const {
    const V3 q = toView * (body * v + shift);
    return {q.x + cx, q.y + cy, q.z};
  }
  V3 Vec(V3 v) const { return toView * (body * v); }
};

SView ViewOf(const CModel& m, int d, double unit, double cx, double cy) {
  // Facing: the model's +z turns toward the direction, its +x to the screen right when it
  // faces the viewer.
  static const double kx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  static const double kz[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  // Diagonals have length 1.41 and are brought back to 1, or the figure would grow at those
  // facings. For d = 2, fx is -1 and fz 0, so the front (0, 0, 1) goes to (-1, 0, 0), screen left.
  const double fl = std::hypot(kx[d & 7], kz[d & 7]);
  const double fx = kx[d & 7] / fl, fz = kz[d & 7] / fl;
  M3 facing;
  facing.m[0][0] = fz, facing.m[0][1] = 0, facing.m[0][2] = fx;
  facing.m[1][0] = 0, facing.m[1][1] = 1, facing.m[1][2] = 0;
  facing.m[2][0] = -fx, facing.m[2][1] = 0, facing.m[2][2] = fz;
  // View: screen y grows downward, depth toward the viewer.
  M3 view;
  const double ce = std::cos(kElevation), se = std::sin(kElevation);
  view.m[0][0] = 1, view.m[0][1] = 0, view.m[0][2] = 0;
  view.m[1][0] = 0, view.m[1][1] = -ce, view.m[1][2] = se;
  view.m[2][0] = 0, view.m[2][1] = se, view.m[2][2] = ce;
  const M3 lean = RotX(-m.lean);  // a positive lean tips the top forward
  SView sv;
  sv.toView = view * facing;
  // Bodies are drawn a little shorter front to back than built (a sprite's proportions):
  // long animals then fit their frames at a larger size.
  M3 squat;
  squat.m[2][2] = kDepthScale;
  sv.body = lean * squat;
  for (auto& row : sv.body.m)
    for (double& v : row) v *= m.scale * unit;
  sv.shift = m.shift * unit;
  sv.cx = cx;
  sv.cy = cy;
  return sv;
}

}  // namespace

void ModelBounds(const CModel& m, int d, double& left, double& top, double& right, double& bottom) {
  const SView sv = ViewOf(m, d, 1, 0, 0);
  // Start inside out so the first primitive sets all four edges. A model without primitives leaves
  // them so, with left greater than right.
  left = top = 1e9;
  right = bottom = -1e9;
  auto take = [&](double x0, double y0, double x1, double y1) {
    left = std::min(left, x0), top = std::min(top, y0), right = std::max(right, x1), bottom = std::max(bottom, y1);
  };
  for (const CModel::SPrim& pr : m.Prims()) {
    if (pr.kind == 0) {
      const V3 c = sv.Point(pr.c);
      const double r = pr.r * m.scale;
      take(c.x - r, c.y - r, c.x + r, c.y + r);
    } else if (pr.kind == 1) {
      const V3 c = sv.Point(pr.c);
      const V3 a0 = sv.Vec(pr.a[0]), a1 = sv.Vec(pr.a[1]), a2 = sv.Vec(pr.a[2]);
      // A turned ellipsoid's half-width is the root of the summed squares of its axes' x parts:
      // parts 3, 4 and 0 reach 5 units either side. Height works the same with y.
      const double ex = std::sqrt(a0.x * a0.x + a1.x * a1.x + a2.x * a2.x);
      const double ey = std::sqrt(a0.y * a0.y + a1.y * a1.y + a2.y * a2.y);
      take(c.x - ex, c.y - ey, c.x + ex, c.y + ey);
    } else {
      for (V3 v : {pr.c, pr.a[0], pr.a[1]}) {
        const V3 q = sv.Point(v);
        take(q.x, q.y, q.x, q.y);
      }
    }
  }
}

void RenderModel(const CModel& m, platform::CPlane& p, int x0, int y0, int w, int h, int d, double unit,
                 double groundY) {
  const SView sv = ViewOf(m, d, unit, x0 + w / 2.0, y0 + groundY);
  auto point = [&](V3 v) { return sv.Point(v); };
  auto vec = [&](V3 v) { return sv.Vec(v); };

  const int n = w * h;
  std::vector<double> depth(static_cast<size_t>(n), -1e9);
  std::vector<int> mat(static_cast<size_t>(n), -1);
  std::vector<double> light(static_cast<size_t>(n), 0);
  auto plot = [&](int x, int y, double z, int material, V3 normal) {
    const int lx = x - x0, ly = y - y0;
    if (lx < 0 || ly < 0 || lx >= w || ly >= h) return;
    const size_t i = static_cast<size_t>(ly * w + lx);
    if (z <= depth[i]) return;
    depth[i] = z;
    mat[i] = material;
    light[i] = Dot(Norm(normal), kLight);
  };

  for (const CModel::SPrim& pr : m.Prims()) {
    if (pr.kind == 0) {
      const V3 c = point(pr.c);
      const double r = pr.r * m.scale * unit;
      // A point can lie about 0.707 from the nearest pixel centre, so a smaller ball might cover
      // none and vanish. It gets the one pixel it falls in instead.
      if (r < 0.7) {
        plot(static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), c.z + r, pr.mat, {0, 0, 1});
        continue;
      }
      const int xa = static_cast<int>(std::floor(c.x - r)), xb = static_cast<int>(std::ceil(c.x + r));
      const int ya = static_cast<int>(std::floor(c.y - r)), yb = static_cast<int>(std::ceil(c.y + r));
      for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
          const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y;
          const double q = r * r - dx * dx - dy * dy;
          if (q < 0) continue;
          const double dz = std::sqrt(q);
          plot(x, y, c.z + dz, pr.mat, {dx, dy, dz});
        }
    } else if (pr.kind == 1) {
      const V3 c = point(pr.c);
      const V3 a0 = vec(pr.a[0]), a1 = vec(pr.a[1]), a2 = vec(pr.a[2]);
      M3 a;
      a.m[0][0] = a0.x, a.m[0][1] = a1.x, a.m[0][2] = a2.x;
      a.m[1][0] = a0.y, a.m[1][1] = a1.y, a.m[1][2] = a2.y;
      a.m[2][0] = a0.z, a.m[2][1] = a1.z, a.m[2][2] = a2.z;
      M3 inv;
      if (!Inverse(a, inv)) continue;
      const double ex = std::sqrt(a0.x * a0.x + a1.x * a1.x + a2.x * a2.x);
      const double ey = std::sqrt(a0.y * a0.y + a1.y * a1.y + a2.y * a2.y);
      // inv maps offsets from the centre back to the unit sphere, and b is what one step of depth
      // adds there. A column of an invertible matrix is not zero, so bb can divide.
      const V3 b{inv.m[0][2], inv.m[1][2], inv.m[2][2]};
      const double bb = Dot(b, b);
      if (ex < 0.6 && ey < 0.6) {
        plot(static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), c.z, pr.mat, {0, 0, 1});
        continue;
      }
      for (int y = static_cast<int>(std::floor(c.y - ey)); y <= static_cast<int>(std::ceil(c.y + ey)); ++y)
        for (int x = static_cast<int>(std::floor(c.x - ex)); x <= static_cast<int>(std::ceil(c.x + ex)); ++x) {
          const V3 av = inv * V3{x + 0.5 - c.x, y + 0.5 - c.y, 0};
          const double ab = Dot(av, b), aa = Dot(av, av) - 1;
          // The line of sight meets the surface where av + b * z has length 1, a quadratic in z. A
          // negative discriminant is a miss; the larger root is the side toward the viewer.
          const double disc = ab * ab - bb * aa;
          if (disc < 0) continue;
          const double z = (-ab + std::sqrt(disc)) / bb;
          const V3 u = av + b * z;
          // Normals of a stretched sphere need the transposed inverse; the axes themselves would
          // tilt the light on flattened shapes.
          const V3 nrm{inv.m[0][0] * u.x + inv.m[1][0] * u.y + inv.m[2][0] * u.z,
                       inv.m[0][1] * u.x + inv.m[1][1] * u.y + inv.m[2][1] * u.z,
                       inv.m[0][2] * u.x + inv.m[1][2] * u.y + inv.m[2][2] * u.z};
          plot(x, y, c.z + z, pr.mat, nrm);
        }
    } else {
      const V3 v0 = point(pr.c), v1 = point(pr.a[0]), v2 = point(pr.a[1]);
      V3 nrm = Cross(v1 - v0, v2 - v0);
      // Corner order carries no meaning, so the normal is turned toward the viewer and either
      // winding is lit alike.
      if (nrm.z < 0) nrm = nrm * -1;
      const double area = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
      if (std::fabs(area) < 1e-6) continue;
      const int xa = static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x})));
      const int xb = static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x})));
      const int ya = static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y})));
      const int yb = static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y})));
      for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
          const double px = x + 0.5, py = y + 0.5;
          const double w0 = ((v1.x - px) * (v2.y - py) - (v2.x - px) * (v1.y - py)) / area;
          const double w1 = ((v2.x - px) * (v0.y - py) - (v0.x - px) * (v2.y - py)) / area;
          const double w2 = 1 - w0 - w1;
          // The slack takes in pixel centres just outside an edge, so rounding leaves no gap
          // between triangles that share one.
          if (w0 < -0.02 || w1 < -0.02 || w2 < -0.02) continue;
          plot(x, y, w0 * v0.z + w1 * v1.z + w2 * v2.z, pr.mat, nrm);
        }
    }
  }

  // Colours: three shades per material, a darker line where a nearer part overlaps a
  // farther one, then the outline round the whole figure.
  std::vector<uint32_t> out(static_cast<size_t>(n), kKey);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y * w + x);
      if (mat[i] < 0) continue;
      const SMaterial& mt = m.Material(mat[i]);
      uint32_t c = mt.colour;
      if (!(mt.flags & kFlat)) {
        const double l = light[i];
        if (l > 0.62) c = Mix(c, 0xFFFFF0, 88);
        else if (l < 0.1) c = Mix(Scale(c, 5, 8), 0x281040, 40);
        bool edge = false;
        const int nx[4] = {1, -1, 0, 0}, ny[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4 && !edge; ++k) {
          const int ax = x + nx[k], ay = y + ny[k];
          if (ax < 0 || ay < 0 || ax >= w || ay >= h) continue;
          const size_t j = static_cast<size_t>(ay * w + ax);
          // The dark line falls on the farther pixel. Depth is in pixels, so the threshold grows
          // with unit: at 1.5 the neighbour must be more than 3.9 nearer.
          edge = mat[j] >= 0 && depth[j] - depth[i] > 2.6 * unit;
        }
        if (edge) c = Mix(Scale(c, 1, 2), kInk, 60);
      }
      if (m.hurt) c = Mix(c, 0xFFD8D0, 110);
      // A figure colour equal to the key would be taken for an empty pixel in the final copy, so
      // its lowest red bit is flipped.
      if ((c & 0xFFFFFF) == kKey) c ^= 0x010000;
      out[i] = c;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y * w + x);
      if (mat[i] >= 0) continue;
      bool near = false;
      const int nx[4] = {1, -1, 0, 0}, ny[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4 && !near; ++k) {
        const int ax = x + nx[k], ay = y + ny[k];
        // Tests mat and not out, so ink already placed does not spread. A figure touching the
        // frame's border gets no outline there, hence the callers' margins.
        near = ax >= 0 && ay >= 0 && ax < w && ay < h && mat[static_cast<size_t>(ay * w + ax)] >= 0;
      }
      if (near) out[i] = kInk;
    }
  for (int y = 0; y < h; ++y) {
    // Key pixels are skipped and leave the plane as it was; the rest overwrite what was there.
    // Nothing here clips to the plane, so the whole frame must lie inside it.
    uint32_t* row = p.Row(y0 + y) + x0;
    for (int x = 0; x < w; ++x)
      if (out[static_cast<size_t>(y * w + x)] != kKey) row[x] = out[static_cast<size_t>(y * w + x)];
  }
}

}  // namespace art
