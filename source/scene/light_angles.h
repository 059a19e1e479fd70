// Where a light stands for an image coordinate: u across, v down from the
// top edge. Computed in this order, in double precision.
#pragma once

#include <cmath>

#include "angles.h"

struct LightPlacement {
  double heading;
  double pitch;
  double height;
};

inline LightPlacement PlaceFromImage(double u, double v) {
  LightPlacement p;
  p.heading = (u + 0.25) * (2.0 * angle::kPi) * -1.0 + angle::kPi;
  p.pitch = (angle::kPi / 2.0 - v * angle::kPi) * -1.0;
  p.height = std::sin(p.pitch) * 500.0 * -1.0;
  return p;
}

// The heading that turns a set to north.
inline double NorthHeading(double north) {
  return (north - 0.25) * (2.0 * angle::kPi) - angle::kPi;
}
