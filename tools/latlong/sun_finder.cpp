// The brightest cap of a lat-long image. Every pixel stands for a patch of the
// sphere whose solid angle shrinks towards the poles with the sine of its
// polar angle, so a pixel's light is its luminance times that sine. Each
// pixel is tried as a cap centre; the cap's light is summed row by row from
// prefix sums, each row contributing the columns within the cap's radius.
#include "sun_finder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace sun_finder {
namespace {

using latlong::Direction;
using latlong::DirectionOf;
using latlong::kPi;

// Light that can be summed: none where a pixel holds no number.
double Luminance(const float* p) {
  const double l = latlong::Luminance(p);
  return std::isfinite(l) && l > 0.0 ? l : 0.0;
}

// The image's light per pixel, solid-angle weighted, with each row's prefix sums.
class WeightedLight {
 public:
  explicit WeightedLight(const LatLongImage& image) : w_(image.width), h_(image.height) {
    light_.resize(static_cast<size_t>(w_) * h_);
    prefix_.resize(static_cast<size_t>(w_ + 1) * h_);
    for (int32_t y = 0; y < h_; ++y) {
      const double weight = std::sin(Theta(y));
      double sum = 0.0;
      for (int32_t x = 0; x < w_; ++x) {
        const double l = Luminance(image.rgb + (static_cast<size_t>(y) * w_ + x) * 3) * weight;
        light_[static_cast<size_t>(y) * w_ + x] = l;
        prefix_[static_cast<size_t>(y) * (w_ + 1) + x] = sum;
        sum += l;
      }
      prefix_[static_cast<size_t>(y) * (w_ + 1) + w_] = sum;
      total_ += sum;
    }
  }

  double Total() const { return total_; }
  double Theta(int32_t y) const { return kPi * (y + 0.5) / h_; }
  double At(int32_t x, int32_t y) const { return light_[static_cast<size_t>(y) * w_ + x]; }

  // The columns of row `row` that lie within `radius` of the point at
  // polar angle `theta`, as a half width in columns (w_ or more: the whole row).
  int32_t HalfWidth(double theta, int32_t row, double radius) const {
    const double t2 = Theta(row);
    const double s = std::sin(theta) * std::sin(t2);
    if (s < 1e-12) return w_;
    const double c = (std::cos(radius) - std::cos(theta) * std::cos(t2)) / s;
    if (c <= -1.0) return w_;
    if (c > 1.0) return -1;
    return static_cast<int32_t>(std::floor(std::acos(c) / (2.0 * kPi / w_)));
  }

  // The sum of columns x - half .. x + half of a row, wrapping around.
  double RowSum(int32_t row, int32_t x, int32_t half) const {
    const double* p = &prefix_[static_cast<size_t>(row) * (w_ + 1)];
    if (half < 0) return 0.0;
    if (2 * half + 1 >= w_) return p[w_];
    const int32_t a = x - half, b = x + half + 1;
    if (a < 0) return p[w_] - p[a + w_] + p[b];
    if (b > w_) return p[w_] - p[a] + p[b - w_];
    return p[b] - p[a];
  }

  // Rows whose polar angle lies within `radius` of `theta`.
  void RowRange(double theta, double radius, int32_t* first, int32_t* last) const {
    *first = std::max(0, static_cast<int32_t>(std::floor((theta - radius) / kPi * h_ - 0.5)));
    *last = std::min(h_ - 1, static_cast<int32_t>(std::ceil((theta + radius) / kPi * h_ - 0.5)));
  }

  // The rows a cap centred on row `y` touches, each with its half width.
  std::vector<std::pair<int32_t, int32_t>> CapRows(int32_t y, double radius) const {
    const double theta = Theta(y);
    int32_t first = 0, last = 0;
    RowRange(theta, radius, &first, &last);
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (int32_t row = first; row <= last; ++row)
      rows.emplace_back(row, HalfWidth(theta, row, radius));
    return rows;
  }

  int32_t Width() const { return w_; }
  int32_t Height() const { return h_; }

 private:
  int32_t w_, h_;
  std::vector<double> light_;
  std::vector<double> prefix_;
  double total_ = 0.0;
};

// Images wider than this are averaged down first: a pixel of it spans a
// third of a degree, far below the cap's size.
constexpr int32_t kSearchWidth = 1024;

// The image averaged down by a whole factor to at most `width` pixels across
// (into `storage`), or the image itself when it is narrow enough.
LatLongImage AtMost(const LatLongImage& image, int32_t width, latlong::Picture* storage) {
  if (image.width <= width) return image;
  *storage = latlong::ShrinkBy(image, (image.width + width - 1) / width);
  return storage->View();
}

}  // namespace

BrightRegion FindBrightRegion(const LatLongImage& original) {
  BrightRegion region;
  if (original.width <= 0 || original.height <= 0 || !original.rgb) return region;
  latlong::Picture shrunk;
  const LatLongImage image = AtMost(original, kSearchWidth, &shrunk);
  const WeightedLight light(image);
  if (!(light.Total() > 0.0)) return region;
  const double radius = kSunCapDegrees * kPi / 180.0;

  double best = -1.0;
  int32_t bestX = 0, bestY = 0;
  for (int32_t y = 0; y < light.Height(); ++y) {
    const auto rows = light.CapRows(y, radius);
    for (int32_t x = 0; x < light.Width(); ++x) {
      double cap = 0.0;
      for (const auto& [row, half] : rows) cap += light.RowSum(row, x, half);
      if (cap > best) {
        best = cap;
        bestX = x;
        bestY = y;
      }
    }
  }

  // The cap's centre of light: the light-weighted mean direction of its pixels,
  // and its colour from the same pixels.
  const double bestU = (bestX + 0.5) / light.Width(), bestV = (bestY + 0.5) / light.Height();
  const Direction centre = DirectionOf(bestU, bestV);
  const double cosRadius = std::cos(radius);
  Direction sum{0, 0, 0};
  double r = 0, g = 0, b = 0;
  for (int32_t y = 0; y < light.Height(); ++y) {
    const double weight = std::sin(light.Theta(y));
    for (int32_t x = 0; x < light.Width(); ++x) {
      const double l = light.At(x, y);
      if (l <= 0.0) continue;
      const Direction d = DirectionOf((x + 0.5) / light.Width(), (y + 0.5) / light.Height());
      if (d.x * centre.x + d.y * centre.y + d.z * centre.z < cosRadius) continue;
      sum = {sum.x + d.x * l, sum.y + d.y * l, sum.z + d.z * l};
      const float* p = image.rgb + (static_cast<size_t>(y) * light.Width() + x) * 3;
      r += std::max(0.0f, p[0]) * weight;
      g += std::max(0.0f, p[1]) * weight;
      b += std::max(0.0f, p[2]) * weight;
    }
  }
  const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
  region.found = true;
  region.u = bestU;
  region.v = bestV;
  if (length > 0.0) latlong::PlaceOf(sum, &region.u, &region.v);
  region.share = best / light.Total();
  region.clearSun = region.share >= kClearSunShare;
  const double top = std::max({r, g, b});
  if (top > 0.0) {
    region.red = r / top;
    region.green = g / top;
    region.blue = b / top;
  }
  return region;
}

}  // namespace sun_finder
