// The diffuse light a lat-long environment gives each direction: its
// radiance projected onto the nine spherical harmonics of bands 0 to 2, each
// pixel weighted by the solid angle it covers, then convolved with the
// clamped cosine (Ramamoorthi and Hanrahan's factors pi, 2pi/3, pi/4).
// Values are the irradiance E divided by pi, so a constant sky of radiance L
// gives L everywhere.
#pragma once

#include <array>

#include "hdr_picture.h"

namespace ibl_make {

struct Direction {
  double x, y, z;  // y up, as the sun finder turns u and v into directions
};

// u across from the left edge, v down from the zenith.
Direction DirectionOf(double u, double v);

// Nine coefficients per colour component.
using Harmonics = std::array<std::array<double, 3>, 9>;

Harmonics Project(const latlong::Picture& radiance);

// E / pi towards the normal `n` (a unit vector).
std::array<double, 3> IrradianceOver(const Harmonics& h, const Direction& n);

// The irradiance map, `width` x `width / 2`, each pixel at its centre's direction.
latlong::Picture IrradianceMap(const Harmonics& h, int width);

}  // namespace ibl_make
