// The sky around the sun is the solid-angle weighted mean of the ring between
// the sun's cap and kSkyRingDegrees. A pixel of the cap brighter than that
// sky (by luminance) is the sun's: its light above the sky is the sun's
// light. Only the rows the ring reaches are visited, so a huge image costs
// no more than its sun.
#include "sun_light.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "irradiance.h"

namespace ibl_make {
namespace {

constexpr double kPi = 3.141592653589793;

double Luminance(const float* p) {
  return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

// Visits every pixel within `degrees` of `centre` with its cosine to it and
// its solid angle.
template <typename Visit>
void ForCap(latlong::Picture& p, const Direction& centre, double centreV, double degrees,
            Visit visit) {
  const double radius = degrees * kPi / 180.0, cosRadius = std::cos(radius);
  const double thetaCentre = kPi * centreV;
  const int first = std::max(0, static_cast<int>(std::floor((thetaCentre - radius) / kPi * p.h)));
  const int last =
      std::min(p.h - 1, static_cast<int>(std::ceil((thetaCentre + radius) / kPi * p.h)));
  for (int y = first; y <= last; ++y) {
    const double theta = kPi * (y + 0.5) / p.h;
    const double s = std::sin(theta), c = std::cos(theta);
    const double solidAngle = (2.0 * kPi / p.w) * (kPi / p.h) * s;
    for (int x = 0; x < p.w; ++x) {
      const double phi = 2.0 * kPi * (x + 0.5) / p.w;
      const double dot = s * std::cos(phi) * centre.x + c * centre.y + s * std::sin(phi) * centre.z;
      if (dot >= cosRadius) visit(p.At(x, y), dot, solidAngle);
    }
  }
}

}  // namespace

SunLight MeasureSun(latlong::Picture& picture, double u, double v, bool extract) {
  const Direction centre = DirectionOf(u, v);
  const double cosDisc = std::cos(kSunDiscDegrees * kPi / 180.0);
  std::array<double, 3> sky{0, 0, 0};
  double ringAngle = 0.0;
  ForCap(picture, centre, v, kSkyRingDegrees, [&](float* p, double dot, double solidAngle) {
    if (dot >= cosDisc) return;
    for (size_t c = 0; c < 3; ++c) sky[c] += p[c] * solidAngle;
    ringAngle += solidAngle;
  });
  if (ringAngle > 0.0)
    for (double& c : sky) c /= ringAngle;
  const float skyPixel[3] = {static_cast<float>(sky[0]), static_cast<float>(sky[1]),
                             static_cast<float>(sky[2])};
  const double skyLuminance = Luminance(skyPixel);

  SunLight sun;
  ForCap(picture, centre, v, kSunDiscDegrees, [&](float* p, double, double solidAngle) {
    if (Luminance(p) <= skyLuminance) return;
    ++sun.pixels;
    for (size_t c = 0; c < 3; ++c) {
      sun.energy[c] += (p[c] - static_cast<double>(skyPixel[c])) * solidAngle;
      if (extract) p[c] = skyPixel[c];
    }
  });
  return sun;
}

}  // namespace ibl_make
