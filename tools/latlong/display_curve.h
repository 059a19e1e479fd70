// The display curve of the pictures made for people: each component times
// the exposure, then the extended Reinhard curve with white at 4, then gamma
// 2.2.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace latlong {

float Display(float value, double exposure);

// The display curve at one exposure to an 8-bit step, exactly as
// round(Display(v) * 255) gives it, without a power or a division per value:
// a background 16k pixels across has half a billion components.
class DisplayBytes final {
 public:
  explicit DisplayBytes(double exposure);
  uint8_t operator()(float value) const {
    const uint32_t bits = Bits(value);
    if (bits > kInfinity) return 0;  // below black, and NaN
    int k = start_[bits >> kBucketShift];
    while (value >= first_[static_cast<size_t>(k) + 1]) ++k;
    return static_cast<uint8_t>(k);
  }

 private:
  static constexpr uint32_t kInfinity = 0x7f800000u;  // and above it NaN, then the negatives
  static constexpr int kBucketShift = 16;  // buckets by sign, exponent and 7 bits of mantissa
  static uint32_t Bits(float v);

  std::array<float, 257> first_{};  // the least value of each step; infinite past 255
  std::vector<uint8_t> start_;      // the step at the bottom of each bucket
};

}  // namespace latlong
