// The light of a clear sun: what its pixels give above the sky around them.
#pragma once

#include <array>

#include "hdr_picture.h"

namespace ibl_make {

// The sun's pixels lie within this angle of its centre; the sky around it is
// the ring out to kSkyRingDegrees.
inline constexpr double kSunDiscDegrees = 5.0;
inline constexpr double kSkyRingDegrees = 7.0;

struct SunLight {
  // The light the sun gives a surface facing it, per colour component: the
  // sum over its pixels of their radiance above the sky's, times the solid
  // angle each covers.
  std::array<double, 3> energy{0, 0, 0};
  int pixels = 0;  // how many pixels are brighter than the sky around them
};

// Measures the sun centred at u, v; with `extract`, its pixels take the sky's
// colour, so the light it held is gone from `picture`.
SunLight MeasureSun(latlong::Picture& picture, double u, double v, bool extract);

}  // namespace ibl_make
