// A large image is first averaged down by whole boxes, each pixel weighted
// by its solid angle, to at most kIntegrationWidth pixels across: a cosine
// lobe is far smoother than a pixel of that size.
#include "set_lighting.h"

#include <algorithm>
#include <cmath>

namespace latlong {
namespace {

// Sources wider than this are box-shrunk by the smallest whole factor that brings them to this
// width or less.
constexpr int kIntegrationWidth = 256;

}  // namespace

std::vector<Direction> SpreadDirections(int count) {
  std::vector<Direction> out;
  // The golden angle, about 2.4 radians. Heights step evenly from top to bottom, so each point
  // stands for an equal area, and the turn keeps neighbouring points from lining up in columns.
  const double golden = kPi * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < count; ++i) {
    const double y = 1.0 - 2.0 * (i + 0.5) / count, r = std::sqrt(1.0 - y * y);
    out.push_back({r * std::cos(golden * i), y, r * std::sin(golden * i)});
  }
  return out;
}

std::vector<Rgb> Irradiance(const ImageView& image, double multi,
                            const std::vector<Direction>& normals) {
  Picture smaller;
  ImageView radiance = image;
  if (image.width > kIntegrationWidth) {
    // 8192 across gives a factor of 32 and 256 columns; 1000 across gives a factor of 4 and 250
    // columns.
    const int factor = (image.width + kIntegrationWidth - 1) / kIntegrationWidth;
    smaller = ShrinkBy(image, factor);
    radiance = smaller.View();
  }
  std::vector<Rgb> e(normals.size(), Rgb{0.0, 0.0, 0.0});
  for (int y = 0; y < radiance.height; ++y) {
    const double omega = PixelSolidAngle(y, radiance.width, radiance.height) * multi;
    for (int x = 0; x < radiance.width; ++x) {
      const float* p = radiance.At(x, y);
      // The sum is not finite when any component is NaN or infinite, and then the whole pixel is
      // skipped.
      if (!std::isfinite(p[0] + p[1] + p[2])) continue;
      const Direction d = PixelDirection(x, y, radiance.width, radiance.height);
      for (size_t n = 0; n < normals.size(); ++n) {
        const double c = normals[n].Dot(d);
        if (c <= 0.0) continue;
        for (size_t k = 0; k < 3; ++k) e[n][k] += p[k] * omega * c;
      }
    }
  }
  return e;
}

void AddLights(const std::vector<FarLight>& lights, const std::vector<Direction>& normals,
               std::vector<Rgb>& e) {
  for (const FarLight& l : lights) {
    const Direction d = DirectionOf(l.u, l.v);
    for (size_t n = 0; n < normals.size(); ++n) {
      // Lights behind the surface add nothing, because the cosine is clamped at zero.
      const double c = std::max(0.0, normals[n].Dot(d));
      for (size_t k = 0; k < 3; ++k) e[n][k] += kPi * l.multi * l.colour[k] * c;
    }
  }
}

}  // namespace latlong
