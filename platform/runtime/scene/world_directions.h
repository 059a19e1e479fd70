// Directions in the world, for pictures of what surrounds a scene.
//
// +Y is up and +Z is north. An object's rotation (heading, pitch, bank)
// turns it by bank about Z, then pitch about X, then heading about Y, and a
// parent's turn applies after its child's; a light shines along its +Z axis,
// which points at (-sin H cos P, sin P, cos H cos P). A sky maps the
// direction (x, y, z) to u = atan2(z, x) / 2pi (wrapped into 0..1) and
// v = acos(y) / pi. A picture of the world is laid out so that an unturned
// sky whose texture mirrors u shows its image as it is: the picture's u is
// 1 - the sky's u, so north lies three quarters across.
// Internal to the runtime.
#pragma once

#include <cmath>

#include "angles.h"
#include "scene.h"

namespace host::world {

using angle::kPi;
inline constexpr double kNorthPictureU = 0.75;

struct Mat3 {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 operator*(const Vec3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Mat3 operator*(const Mat3& o) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
  }
  Mat3 Transposed() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    return r;
  }
};

inline Mat3 AboutY(double a) {
  Mat3 r;
  r.m[0][0] = std::cos(a), r.m[0][2] = -std::sin(a);
  r.m[2][0] = std::sin(a), r.m[2][2] = std::cos(a);
  return r;
}
inline Mat3 AboutX(double a) {
  Mat3 r;
  r.m[1][1] = std::cos(a), r.m[1][2] = std::sin(a);
  r.m[2][1] = -std::sin(a), r.m[2][2] = std::cos(a);
  return r;
}
inline Mat3 AboutZ(double a) {
  Mat3 r;
  r.m[0][0] = std::cos(a), r.m[0][1] = -std::sin(a);
  r.m[1][0] = std::sin(a), r.m[1][1] = std::cos(a);
  return r;
}
inline Mat3 Rotation(const Vec3& hpb) {
  return AboutY(hpb.x) * AboutX(hpb.y) * AboutZ(hpb.z);
}

struct Placement {
  Mat3 rotation;
  Vec3 position;
};

// Where an object stands in the world: its parents' turns and moves first.
inline Placement WorldPlacement(const SceneObject* o) {
  if (!o) return {};
  Placement parent = WorldPlacement(o->GetUp());
  const Vec3 p = parent.rotation * o->GetRelPos();
  return {parent.rotation * Rotation(o->GetRelRot()),
          {parent.position.x + p.x, parent.position.y + p.y, parent.position.z + p.z}};
}

// An object renders unless it, or the nearest parent that decides, is off.
inline bool Rendered(const SceneObject* o) {
  for (; o; o = o->GetUp()) {
    if (o->GetRenderMode() == kModeOff) return false;
    if (o->GetRenderMode() == kModeOn) return true;
  }
  return true;
}

inline double Wrap(double t) {
  return t - std::floor(t);
}

// The direction a picture of the world shows at (u, v).
inline Vec3 DirectionOfPicture(double u, double v) {
  const double theta = 2.0 * kPi * (1.0 - u), phi = kPi * v;
  return {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
}
// The sky's own coordinate of a direction (before its texture's mirroring).
inline void SkyCoordinate(const Vec3& d, double* u, double* v) {
  const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  *u = Wrap(std::atan2(d.z, d.x) / (2.0 * kPi));
  *v = std::acos(std::fmax(-1.0, std::fmin(1.0, d.y / length))) / kPi;
}

// Where a picture of the world shows a direction.
inline void PictureCoordinate(const Vec3& d, double* u, double* v) {
  SkyCoordinate(d, u, v);
  *u = Wrap(1.0 - *u);
}

}  // namespace host::world
