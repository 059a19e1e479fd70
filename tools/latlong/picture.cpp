#include "picture.h"

#include <algorithm>
#include <cmath>

#include "sphere.h"

namespace latlong {
namespace {

// The source pixels an output pixel covers along one axis, with the part of
// each it covers.
struct Span {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Span> Spans(int sourceLength, int outLength) {
  std::vector<Span> spans(static_cast<size_t>(outLength));
  const double step = static_cast<double>(sourceLength) / outLength;
  for (int i = 0; i < outLength; ++i) {
    const double a = i * step, b = (i + 1) * step;
    Span& s = spans[static_cast<size_t>(i)];
    s.first = static_cast<int>(std::floor(a));
    const int last = std::min(sourceLength - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int k = s.first; k <= last; ++k)
      s.weights.push_back(static_cast<float>(std::min<double>(b, k + 1) - std::max<double>(a, k)));
  }
  return spans;
}

// Whole boxes: every pixel of a box counts once.
Picture BoxShrink(const ImageView& src, int x0, int y0, int cw, int ch, int w, int h) {
  Picture out{w, h, std::vector<float>(static_cast<size_t>(w) * h * 3, 0.0f)};
  const int fx = cw / w, fy = ch / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float* d = out.At(x, y);
      for (int sy = 0; sy < fy; ++sy)
        for (int sx = 0; sx < fx; ++sx) {
          const float* s = src.At(x0 + x * fx + sx, y0 + y * fy + sy);
          for (int c = 0; c < 3; ++c) d[c] += s[c];
        }
      for (int c = 0; c < 3; ++c) d[c] /= static_cast<float>(fx * fy);
    }
  return out;
}

}  // namespace

Picture Shrink(const ImageView& src, int x0, int y0, int cw, int ch, int w, int h) {
  if (cw % w == 0 && ch % h == 0) return BoxShrink(src, x0, y0, cw, ch, w, h);
  Picture out{w, h, std::vector<float>(static_cast<size_t>(w) * h * 3, 0.0f)};
  const std::vector<Span> across = Spans(cw, w), down = Spans(ch, h);
  for (int y = 0; y < h; ++y) {
    const Span& sy = down[static_cast<size_t>(y)];
    for (int x = 0; x < w; ++x) {
      const Span& sx = across[static_cast<size_t>(x)];
      double sum[3] = {0, 0, 0}, weight = 0.0;
      for (size_t j = 0; j < sy.weights.size(); ++j)
        for (size_t i = 0; i < sx.weights.size(); ++i) {
          const double wgt = static_cast<double>(sy.weights[j]) * sx.weights[i];
          const float* s =
              src.At(x0 + sx.first + static_cast<int>(i), y0 + sy.first + static_cast<int>(j));
          for (int c = 0; c < 3; ++c) sum[c] += wgt * s[c];
          weight += wgt;
        }
      float* d = out.At(x, y);
      for (int c = 0; c < 3; ++c) d[c] = static_cast<float>(sum[c] / weight);
    }
  }
  return out;
}

Picture AtMostWide(const Picture& src, int width) {
  if (src.w <= width) return src;
  const int factor = (src.w + width - 1) / width;
  const int w = src.w % factor == 0 ? src.w / factor : width;
  return Shrink(src.View(), 0, 0, src.w, src.h, w, std::max(1, w / 2));
}

Picture LightAtMostWide(const Picture& src, int width) {
  const int factor = (src.w + width - 1) / width;
  if (src.w <= width || src.w % factor != 0 || src.h % factor != 0) return AtMostWide(src, width);
  const int w = src.w / factor, h = src.h / factor;
  Picture out{w, h, std::vector<float>(static_cast<size_t>(w) * h * 3, 0.0f)};
  std::vector<double> sum(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0);
    for (int sy = y * factor; sy < (y + 1) * factor; ++sy) {
      const double weight = std::sin(kPi * (sy + 0.5) / src.h);
      const float* row = src.At(0, sy);
      for (int x = 0; x < src.w; ++x)
        for (int c = 0; c < 3; ++c)
          sum[static_cast<size_t>(x / factor) * 3 + c] += weight * row[x * 3 + c];
    }
    const double own = std::sin(kPi * (y + 0.5) / h) * factor * factor;
    for (size_t i = 0; i < sum.size(); ++i) out.At(0, y)[i] = static_cast<float>(sum[i] / own);
  }
  return out;
}

Picture ShrinkBy(const ImageView& src, int factor) {
  const int w = std::max(1, src.width / factor), h = std::max(1, src.height / factor);
  return BoxShrink(src, 0, 0, w * factor, h * factor, w, h);
}

}  // namespace latlong
