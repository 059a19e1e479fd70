/*
 * Maps image points (u across, v down from the zenith) to directions with y up and back, and
 * measures degrees between two image points.
 */
#include "sphere.h"

#include <algorithm>

namespace latlong {

Direction DirectionOf(double u, double v) {
  const double phi = 2.0 * kPi * u, theta = kPi * v;
  return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

void PlaceOf(const Direction& d, double* u, double* v) {
  const double length = std::sqrt(d.Dot(d));
  *v = std::acos(std::clamp(d.y / length, -1.0, 1.0)) / kPi;
  const double turn = std::atan2(d.z, d.x) / (2.0 * kPi);
  *u = turn < 0.0 ? turn + 1.0 : turn;
  // A tiny negative turn plus 1.0 can round to exactly 1.0; this keeps u below 1.
  if (*u >= 1.0) *u = 0.0;
}

double DegreesBetween(double u1, double v1, double u2, double v2) {
  const double dot = std::clamp(DirectionOf(u1, v1).Dot(DirectionOf(u2, v2)), -1.0, 1.0);
  return std::acos(dot) * 180.0 / kPi;
}

}  // namespace latlong
