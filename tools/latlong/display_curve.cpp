#include "display_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace latlong {
namespace {

constexpr double kWhite = 4.0;

int Step(float value, double exposure) {
  return static_cast<int>(std::lround(Display(value, exposure) * 255.0f));
}

float FromBits(uint32_t b) {
  float v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

}  // namespace

float Display(float value, double exposure) {
  const double c = value * exposure;
  const double tone = c * (1.0 + c / (kWhite * kWhite)) / (1.0 + c);
  return static_cast<float>(std::pow(std::clamp(tone, 0.0, 1.0), 1.0 / 2.2));
}

uint32_t DisplayBytes::Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Each step's least value is found on the curve itself: positive floats
// order as their bits do, so halving the run of bits finds it exactly. The
// curve is white from 4 / exposure on, so infinity (and above) is white too.
DisplayBytes::DisplayBytes(double exposure) : start_((kInfinity >> kBucketShift) + 1) {
  const uint32_t white = kInfinity;
  const auto step = [&](uint32_t bits) {
    return bits >= white ? 255 : Step(FromBits(bits), exposure);
  };
  first_[0] = 0.0f;
  for (int k = 1; k <= 255; ++k) {
    uint32_t below = 0, at = white;  // step(below) < k <= step(at)
    if (step(below) >= k) at = below;
    while (at - below > 1) {
      const uint32_t middle = below + (at - below) / 2;
      (step(middle) >= k ? at : below) = middle;
    }
    first_[static_cast<size_t>(k)] = FromBits(at);
  }
  first_[256] = FromBits(white + 1);  // NaN: no value reaches past white
  int k = 0;
  for (size_t bucket = 0; bucket < start_.size(); ++bucket) {
    const float bottom = FromBits(static_cast<uint32_t>(bucket << kBucketShift));
    while (k < 255 && bottom >= first_[static_cast<size_t>(k) + 1]) ++k;
    start_[bucket] = static_cast<uint8_t>(k);
  }
}

}  // namespace latlong
