// A tiny renderer for the monster sprites: each creature is built from balls, ellipsoids,
// flat triangles and boxes in its own space (x to the side, y up, z the way it faces, one
// unit a pixel of a 32-pixel frame, the ground at y 0), turned to one of the eight facings,
// seen from a little above and drawn with a depth buffer, three shades per material and a
// dark outline. Everything is plain arithmetic on doubles, so the same model gives the same
// pixels on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/plane.h"

namespace art {

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 Lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }

// Material flags: flat (no shading: eyes, glows) and no interior line.
constexpr int kFlat = 1;

struct SMaterial {
  uint32_t colour = 0x808080;
  int flags = 0;
};

class CModel {
 public:
  CModel();
  // Material slot k (0-31); slot 0 is the default body.
  void Mat(int k, uint32_t colour, int flags = 0);

  void Ball(V3 c, double r, int mat);
  // An ellipsoid with radii r along its own axes, turned by yaw (about y, its front toward
  // +x), pitch (about x, its front down) and roll (about z, its top toward -x).
  void Ellip(V3 c, V3 r, int mat, double yaw = 0, double pitch = 0, double roll = 0);
  // A tapering limb from a to b: balls close enough to read as one round piece.
  void Limb(V3 a, V3 b, double ra, double rb, int mat);
  // A limb through several joints.
  void Chain(const std::vector<V3>& points, double ra, double rb, int mat);
  void Tri(V3 a, V3 b, V3 c, int mat);
  void Quad(V3 a, V3 b, V3 c, V3 d, int mat);
  void Box(V3 c, V3 half, int mat, double yaw = 0, double pitch = 0, double roll = 0);

  // The whole body: leaning forward by `lean` radians about the ground point, moved by
  // `shift` and scaled about the ground point.
  double lean = 0;
  V3 shift;
  double scale = 1;
  // Hurt look: the picture is washed toward a pale red.
  bool hurt = false;

  struct SPrim {
    int kind = 0;  // 0 ball, 1 ellipsoid, 2 triangle
    V3 c;          // centre, or the first corner
    V3 a[3];       // ellipsoid axes (scaled), or the other corners in a[0], a[1]
    double r = 0;
    int mat = 0;
  };
  const std::vector<SPrim>& Prims() const { return prims_; }
  const SMaterial& Material(int k) const { return mats_[k & 31]; }

 private:
  std::vector<SPrim> prims_;
  SMaterial mats_[32];
};

// The extent of the model turned to facing d, in model units about its ground point (x to
// the right, y downward on the screen).
void ModelBounds(const CModel& m, int d, double& left, double& top, double& right, double& bottom);

// Draws the model into the w x h frame at (x0, y0) of the plane, turned to facing d (0 down,
// then clockwise: 1 down-left ... 7 down-right), with `unit` pixels per model unit and the
// ground point at (x0 + w / 2, y0 + groundY). Only colour-key pixels of the frame are
// painted; the outline goes round everything the model covers.
void RenderModel(const CModel& m, platform::CPlane& p, int x0, int y0, int w, int h, int d, double unit,
                 double groundY);

}  // namespace art
