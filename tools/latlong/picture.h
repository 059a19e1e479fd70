// Lat-long pictures in memory, RGB floats with rows from the top, and their
// shrinking by boxes: the one way the tools make an image smaller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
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

// A picture of w x h black pixels. A large one is asked of the system in
// huge pages where it has them: a 16k image holds 1.5 GB of floats, and
// faulting them in 4 KiB at a time costs as much as decoding a good part.
Picture BlackPicture(int w, int h);

// A smaller picture made a row at a time from a source whose rows may
// still be arriving from the top (an image being read): each output row is
// made as soon as the source rows it covers are in. Made at once, the same
// arithmetic gives the same picture to the last bit.
class Shrinking final {
 public:
  // As Shrink, AtMostWide and LightAtMostWide below, for a source of
  // sourceWidth x sourceHeight.
  static Shrinking Region(int x0, int y0, int cw, int ch, int w, int h);
  static Shrinking AtMostWide(int sourceWidth, int sourceHeight, int width);
  static Shrinking LightAtMostWide(int sourceWidth, int sourceHeight, int width);

  // Makes the output rows whose source rows are all among the first `rows`
  // of `src`.
  void Advance(const ImageView& src, int rows);
  bool Done() const { return made_ == out_.h; }
  // The picture, once Done; the Shrinking is empty after.
  Picture Take() { return std::move(out_); }

 private:
  enum class Kind { kCopy, kBox, kSpans, kLight };
  // The source pixels an output pixel covers along one axis, with the part
  // of each it covers.
  struct Span {
    int first = 0;
    std::vector<float> weights;
  };

  Shrinking(Kind kind, int x0, int y0, int cw, int ch, int w, int h, int sourceHeight);
  static std::vector<Span> Spans(int sourceLength, int outLength);
  int RowsNeeded(int y) const;  // the source rows output row y covers end before this
  void MakeRow(const ImageView& src, int y);

  Kind kind_;
  int x0_, y0_, cw_, ch_, sourceHeight_;
  std::vector<Span> across_, down_;
  Picture out_;
  int made_ = 0;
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
