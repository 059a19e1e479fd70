// The light a set gives a diffuse surface facing each of a few directions,
// and the light an image of radiance gives it: what ibl-inspect's lighting
// check compares. An environment image is radiance, integrated with the
// cosine; a light of brightness m and colour c (brightest component 1) adds
// pi m c cos(angle).
#pragma once

#include <array>
#include <vector>

#include "picture.h"
#include "sphere.h"

namespace latlong {

using Rgb = std::array<double, 3>;

// 64 directions spread evenly over the sphere.
std::vector<Direction> SpreadDirections(int count = 64);

// The cosine irradiance `radiance` (times `multi`) gives each direction.
std::vector<Rgb> Irradiance(const ImageView& radiance, double multi,
                            const std::vector<Direction>& normals);

// A light of the set, far away at image point u, v.
struct FarLight {
  Rgb colour{1.0, 1.0, 1.0};
  double multi = 0.0;
  double u = 0.0, v = 0.0;
};

// Adds the lights' irradiance to `e`, one value per normal.
void AddLights(const std::vector<FarLight>& lights, const std::vector<Direction>& normals,
               std::vector<Rgb>& e);

}  // namespace latlong
