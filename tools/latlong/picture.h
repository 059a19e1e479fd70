// Lat-long pictures in memory, RGB floats with rows from the top, and their
// shrinking by boxes: the one way the tools make an image smaller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace latlong {

// Pixels someone else holds: `width` x `height` RGB floats, rows from the top.
struct ImageView {
  int32_t width = 0;
  int32_t height = 0;
  const float* rgb = nullptr;
  const float* At(int x, int y) const { return rgb + (static_cast<size_t>(y) * width + x) * 3; }
};

struct Picture {
  int w = 0, h = 0;
  std::vector<float> rgb;
  float* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  const float* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  ImageView View() const { return {w, h, rgb.data()}; }
};

// The region x0, y0, cw x ch of `src` averaged down (or up) to w x h. Every
// source pixel's light counts in proportion to the part of it an output
// pixel covers, so no filter rings around a sun; by whole boxes when the
// sizes divide.
Picture Shrink(const ImageView& src, int x0, int y0, int cw, int ch, int w, int h);

// The whole picture at most `width` pixels across (and half as high), shrunk
// by a whole factor when one fits: a copy even when it is narrow enough.
Picture AtMostWide(const Picture& src, int width);

// The whole picture at most `width` pixels across, each pixel given the
// light of the pixels it covers, each weighted by its solid angle, over its
// own solid angle: a renderer that integrates it finds the light of the
// original. By whole boxes when the width divides (else as AtMostWide).
Picture LightAtMostWide(const Picture& src, int width);

// The picture shrunk by whole boxes of `factor` x `factor` pixels; the
// columns and rows that do not fill a box are left out.
Picture ShrinkBy(const ImageView& src, int factor);

}  // namespace latlong
