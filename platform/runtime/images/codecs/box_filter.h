// The box filter both codec libraries shrink a picture with, so a thumbnail
// is the same picture whichever library decodes it: each source pixel adds
// its RGB floats to the output pixel it falls in, and a row of sums is
// written out as bytes when the source moves on to the next output row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace codec {

// One pixel's RGB from `channels` values: grey spreads, RGB(A) take the first three.
template <class In, class Out>
void Rgb(const In* p, int channels, Out* out) {
  out[0] = p[0];
  out[1] = channels >= 3 ? p[1] : p[0];
  out[2] = channels >= 3 ? p[2] : p[0];
}

inline uint8_t Byte(double v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

class BoxFilter {
 public:
  // Shrinks width x height to outWidth x outHeight RGB bytes at `rgb`.
  // Throws std::bad_alloc when its row of sums cannot be had.
  BoxFilter(int32_t width, int32_t height, int32_t outWidth, int32_t outHeight, uint8_t* rgb)
      : width_(width),
        height_(height),
        outWidth_(outWidth),
        outHeight_(outHeight),
        rgb_(rgb),
        sum_(static_cast<size_t>(outWidth) * 3),
        count_(static_cast<size_t>(outWidth)) {}

  // Source row y (rows come top to bottom), `channels` floats a pixel.
  void AddRow(int32_t y, const float* line, int channels) {
    const int32_t targetY = static_cast<int32_t>(static_cast<int64_t>(y) * outHeight_ / height_);
    if (targetY != outY_) {
      Flush();
      outY_ = targetY;
    }
    for (int32_t x = 0; x < width_; ++x) {
      const int32_t targetX = static_cast<int32_t>(static_cast<int64_t>(x) * outWidth_ / width_);
      float p[3];
      Rgb(&line[static_cast<size_t>(x) * channels], channels, p);
      for (int c = 0; c < 3; ++c) sum_[targetX * 3 + c] += p[c];
      ++count_[targetX];
    }
  }

  // Writes the last output row; call once after the last source row.
  void Finish() { Flush(); }

 private:
  void Flush() {
    for (int32_t x = 0; x < outWidth_; ++x) {
      uint8_t* o = &rgb_[(static_cast<size_t>(outY_) * outWidth_ + x) * 3];
      for (int c = 0; c < 3; ++c) o[c] = count_[x] ? Byte(sum_[x * 3 + c] / count_[x]) : 0;
    }
    std::fill(sum_.begin(), sum_.end(), 0.0);
    std::fill(count_.begin(), count_.end(), 0);
  }

  int32_t width_, height_, outWidth_, outHeight_;
  uint8_t* rgb_;
  std::vector<double> sum_;
  std::vector<int32_t> count_;
  int32_t outY_ = 0;
};

}  // namespace codec
