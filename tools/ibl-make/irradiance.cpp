// The projection is separable: a pixel's direction is (sin t cos p, cos t,
// sin t sin p), so each row needs only its sums of L, L cos p, L sin p,
// L cos^2 p, L sin^2 p and L cos p sin p, and the polar factors are applied
// once per row.
#include "irradiance.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ibl_make {
namespace {

constexpr double kPi = 3.141592653589793;

// The real spherical harmonics of bands 0 to 2 in the direction (x, y, z).
std::array<double, 9> Basis(const Direction& d) {
  return {0.282095,
          0.488603 * d.y,
          0.488603 * d.z,
          0.488603 * d.x,
          1.092548 * d.x * d.y,
          1.092548 * d.y * d.z,
          0.315392 * (3.0 * d.z * d.z - 1.0),
          1.092548 * d.x * d.z,
          0.546274 * (d.x * d.x - d.y * d.y)};
}

// The clamped cosine's factors per band, divided by pi.
constexpr double kBandFactor[9] = {1.0,  2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.25,
                                   0.25, 0.25,      0.25,      0.25};

}  // namespace

Direction DirectionOf(double u, double v) {
  const double phi = 2.0 * kPi * u, theta = kPi * v;
  return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

Harmonics Project(const latlong::Picture& p) {
  Harmonics h{};
  std::vector<double> cosPhi(static_cast<size_t>(p.w)), sinPhi(static_cast<size_t>(p.w));
  for (int x = 0; x < p.w; ++x) {
    const double phi = 2.0 * kPi * (x + 0.5) / p.w;
    cosPhi[static_cast<size_t>(x)] = std::cos(phi);
    sinPhi[static_cast<size_t>(x)] = std::sin(phi);
  }
  for (int y = 0; y < p.h; ++y) {
    const double theta = kPi * (y + 0.5) / p.h;
    const double s = std::sin(theta), c = std::cos(theta);
    const double solidAngle = (2.0 * kPi / p.w) * (kPi / p.h) * s;
    for (int ch = 0; ch < 3; ++ch) {
      double sum = 0, sumCos = 0, sumSin = 0, sumCos2 = 0, sumSin2 = 0, sumCosSin = 0;
      const float* row = p.At(0, y) + ch;
      for (int x = 0; x < p.w; ++x) {
        const double l = row[static_cast<size_t>(x) * 3];
        const double lc = l * cosPhi[static_cast<size_t>(x)];
        const double ls = l * sinPhi[static_cast<size_t>(x)];
        sum += l;
        sumCos += lc;
        sumSin += ls;
        sumCos2 += lc * cosPhi[static_cast<size_t>(x)];
        sumSin2 += ls * sinPhi[static_cast<size_t>(x)];
        sumCosSin += lc * sinPhi[static_cast<size_t>(x)];
      }
      const double terms[9] = {0.282095 * sum,
                               0.488603 * c * sum,
                               0.488603 * s * sumSin,
                               0.488603 * s * sumCos,
                               1.092548 * s * c * sumCos,
                               1.092548 * s * c * sumSin,
                               0.315392 * (3.0 * s * s * sumSin2 - sum),
                               1.092548 * s * s * sumCosSin,
                               0.546274 * (s * s * sumCos2 - c * c * sum)};
      for (int k = 0; k < 9; ++k)
        h[static_cast<size_t>(k)][static_cast<size_t>(ch)] += terms[k] * solidAngle;
    }
  }
  return h;
}

std::array<double, 3> IrradianceOver(const Harmonics& h, const Direction& n) {
  const std::array<double, 9> y = Basis(n);
  std::array<double, 3> e{0, 0, 0};
  for (size_t k = 0; k < 9; ++k)
    for (size_t ch = 0; ch < 3; ++ch) e[ch] += kBandFactor[k] * h[k][ch] * y[k];
  for (double& v : e) v = std::max(0.0, v);
  return e;
}

latlong::Picture IrradianceMap(const Harmonics& h, int width) {
  const int height = std::max(1, width / 2);
  latlong::Picture map{width, height, std::vector<float>(static_cast<size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto e = IrradianceOver(h, DirectionOf((x + 0.5) / width, (y + 0.5) / height));
      float* d = map.At(x, y);
      for (size_t c = 0; c < 3; ++c) d[c] = static_cast<float>(e[c]);
    }
  return map;
}

}  // namespace ibl_make
