// Neighbouring columns of a real image differ by little; the pair that
// wraps around (the last column and the first) differs as little in a
// panorama, and by as much as any two views of a room in a photo. Measured
// on the source as it is: shrinking it first would make neighbouring
// columns differ more while the edges stay as they are.
#include "panorama_edges.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sphere.h"

namespace ibl_make {
namespace {

// Rows enough for a sure median; a large image is sampled.
constexpr int kMostRows = 256;

float Median(std::vector<float>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

bool EdgesMeet(const latlong::ImageView& image) {
  const int w = image.width, h = image.height;
  // Near the poles every column sees nearly the same point.
  const int top = h / 8, bottom = h - h / 8;
  if (w < 4 || bottom <= top) return true;
  const int rows = std::min(bottom - top, kMostRows);
  // Each sampled row in stops, dark pixels lifted to a floor so that noise
  // in the black does not count as stops.
  std::vector<float> stops(static_cast<size_t>(rows) * w);
  double sum = 0.0;
  for (int r = 0; r < rows; ++r) {
    const int y = top + static_cast<int>(int64_t{r} * (bottom - top) / rows);
    for (int x = 0; x < w; ++x) {
      const double l = latlong::Luminance(image.At(x, y));
      stops[static_cast<size_t>(r) * w + x] = static_cast<float>(l);
      sum += std::isfinite(l) && l > 0.0 ? l : 0.0;
    }
  }
  const double floor = std::max(1e-3 * sum / static_cast<double>(stops.size()), 1e-12);
  for (float& s : stops)
    s = static_cast<float>(std::log2(std::isfinite(s) ? std::max<double>(s, floor) : floor));

  std::vector<float> across(static_cast<size_t>(rows));
  const auto difference = [&](int a, int b) {
    for (int r = 0; r < rows; ++r)
      across[static_cast<size_t>(r)] =
          std::fabs(stops[static_cast<size_t>(r) * w + a] - stops[static_cast<size_t>(r) * w + b]);
    return Median(across);
  };
  std::vector<float> inside(static_cast<size_t>(w - 1));
  for (int x = 0; x + 1 < w; ++x) inside[static_cast<size_t>(x)] = difference(x, x + 1);
  const float edges = difference(w - 1, 0);
  const auto nineInTen = inside.begin() + static_cast<std::ptrdiff_t>(inside.size() * 9 / 10);
  std::nth_element(inside.begin(), nineInTen, inside.end());
  return !(edges > kEdgeStops && edges > kEdgeFactor * *nineInTen);
}

}  // namespace ibl_make
