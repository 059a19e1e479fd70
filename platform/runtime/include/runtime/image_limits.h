// The largest images the host decodes, and the words it uses for one beyond
// them. The tools include this too, so the library check refuses exactly
// what the host refuses, in the same words.
#pragma once

#include <cstdint>
#include <string>

namespace host::image {

// A button shows a picture a few hundred pixels wide, so its limit is low;
// textures for the renderer may be big.
struct Limits {
  int64_t maxSide;
  int64_t maxPixels;
};
inline constexpr Limits kButtonLimits{16384, int64_t{1} << 25};   // 33.5 megapixels
inline constexpr Limits kTextureLimits{65536, int64_t{1} << 27};  // 134 megapixels

inline bool WithinLimits(int64_t width, int64_t height, const Limits& limits) {
  return width <= limits.maxSide && height <= limits.maxSide && width * height <= limits.maxPixels;
}

// "is W x H pixels, more than the host reads (S a side, M megapixels)": what
// follows the image's name when it is refused for its size.
inline std::string BeyondLimits(int64_t width, int64_t height, const Limits& limits) {
  return "is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than the host reads (" + std::to_string(limits.maxSide) + " a side, " +
         std::to_string(limits.maxPixels / 1000000) + " megapixels)";
}

}  // namespace host::image
