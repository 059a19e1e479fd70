/*
 * Allocates pictures and shrinks them row by row. A Shrinking owns a black output picture and a
 * count of rows made. Each Advance makes, in order, the output rows whose source rows RowsNeeded
 * says are in, and MakeRow fills a row by its kind: a copy, whole-box means, fractional span
 * weights, or boxes weighted by each row's solid angle. The factories choose the kind from how the
 * sizes divide, and the free functions at the end pass the whole source in one Advance.
 */
#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "sphere.h"

namespace latlong {

Picture BlackPicture(int w, int h) {
  Picture p{w, h, {}};
  const size_t count = static_cast<size_t>(w) * h * 3;
  p.rgb.reserve(count);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Huge pages for the part that spans whole ones, asked before any pixel is
  // touched: the zeroing below then takes a fault per 2 MiB, not per 4 KiB.
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<uintptr_t>(p.rgb.data());
  // Only the whole 2 MiB pages inside the buffer are advised: a buffer starting at 0x100000 is
  // advised from 0x200000. The call is only a hint, so its result is ignored.
  const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (begin + count * sizeof(float)) & ~(kHuge - 1);
  if (end > first) (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
  p.rgb.assign(count, 0.0f);
  return p;
}

Shrinking::Shrinking(Kind kind, int x0, int y0, int cw, int ch, int w, int h, int sourceHeight)
    : kind_(kind),
      x0_(x0),
      y0_(y0),
      cw_(cw),
      ch_(ch),
      sourceHeight_(sourceHeight),
      out_(BlackPicture(w, h)) {
  if (kind_ == Kind::kSpans) {
    across_ = Spans(cw, w);
    down_ = Spans(ch, h);
  }
}

// Output pixel i covers [i step, (i + 1) step) of the source. For 5 source pixels into 2, step is
// 2.5: pixel 0 takes pixels 0 to 2 with weights 1, 1, 0.5, and pixel 1 takes pixels 2 to 4 with
// 0.5, 1, 1.
std::vector<Shrinking::Span> Shrinking::Spans(int sourceLength, int outLength) {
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

Shrinking Shrinking::Region(int x0, int y0, int cw, int ch, int w, int h) {
  const Kind kind = cw % w == 0 && ch % h == 0 ? Kind::kBox : Kind::kSpans;
  return Shrinking(kind, x0, y0, cw, ch, w, h, 0);
}

Shrinking Shrinking::AtMostWide(int sourceWidth, int sourceHeight, int width) {
  if (sourceWidth <= width)
    return Shrinking(Kind::kCopy, 0, 0, sourceWidth, sourceHeight, sourceWidth, sourceHeight, 0);
  // factor is the width ratio rounded up. 6000 into 4096 gives 2, which divides 6000, so the
  // result is 3000 across; 8192 into 3000 gives 3, which does not divide, so it is 3000 across.
  // Region uses whole boxes only if the heights divide too.
  const int factor = (sourceWidth + width - 1) / width;
  const int w = sourceWidth % factor == 0 ? sourceWidth / factor : width;
  return Region(0, 0, sourceWidth, sourceHeight, w, std::max(1, w / 2));
}

Shrinking Shrinking::LightAtMostWide(int sourceWidth, int sourceHeight, int width) {
  const int factor = (sourceWidth + width - 1) / width;
  if (sourceWidth <= width || sourceWidth % factor != 0 || sourceHeight % factor != 0)
    return AtMostWide(sourceWidth, sourceHeight, width);
  return Shrinking(Kind::kLight, 0, 0, sourceWidth, sourceHeight, sourceWidth / factor,
                   sourceHeight / factor, sourceHeight);
}

// With kBox and ch 1024 into 256 rows, output row 3 needs the source rows up to 16.
int Shrinking::RowsNeeded(int y) const {
  switch (kind_) {
    case Kind::kCopy:
      return y + 1;
    case Kind::kBox:
    case Kind::kLight:
      return y0_ + (y + 1) * (ch_ / out_.h);
    case Kind::kSpans: {
      const Span& down = down_[static_cast<size_t>(y)];
      return y0_ + down.first + static_cast<int>(down.weights.size());
    }
  }
  return 0;
}

void Shrinking::Advance(const ImageView& src, int rows) {
  // made_ persists, so repeated calls with a growing count resume where the last one stopped. Rows
  // are made strictly in order, halting at the first row whose source rows are not yet in.
  for (; made_ < out_.h && RowsNeeded(made_) <= rows; ++made_) MakeRow(src, made_);
}

void Shrinking::MakeRow(const ImageView& src, int y) {
  const int w = out_.w;
  switch (kind_) {
    case Kind::kCopy:
      std::memcpy(out_.At(0, y), src.At(0, y), static_cast<size_t>(w) * 3 * sizeof(float));
      return;
    case Kind::kBox: {
      // Whole boxes: every pixel of a box counts once.
      const int fx = cw_ / w, fy = ch_ / out_.h;
      for (int x = 0; x < w; ++x) {
        float* d = out_.At(x, y);
        for (int sy = 0; sy < fy; ++sy)
          for (int sx = 0; sx < fx; ++sx) {
            const float* s = src.At(x0_ + x * fx + sx, y0_ + y * fy + sy);
            for (int c = 0; c < 3; ++c) d[c] += s[c];
          }
        for (int c = 0; c < 3; ++c) d[c] /= static_cast<float>(fx * fy);
      }
      return;
    }
    case Kind::kSpans: {
      const Span& sy = down_[static_cast<size_t>(y)];
      for (int x = 0; x < w; ++x) {
        const Span& sx = across_[static_cast<size_t>(x)];
        double sum[3] = {0, 0, 0}, weight = 0.0;
        for (size_t j = 0; j < sy.weights.size(); ++j)
          for (size_t i = 0; i < sx.weights.size(); ++i) {
            const double wgt = static_cast<double>(sy.weights[j]) * sx.weights[i];
            const float* s =
                src.At(x0_ + sx.first + static_cast<int>(i), y0_ + sy.first + static_cast<int>(j));
            for (int c = 0; c < 3; ++c) sum[c] += wgt * s[c];
            weight += wgt;
          }
        float* d = out_.At(x, y);
        // Dividing by the summed weight keeps the result a true mean when a span was clipped at
        // the source's edge.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<float>(sum[c] / weight);
      }
      return;
    }
    case Kind::kLight: {
      // Each source row weighted by its solid angle, over the output row's.
      const int factor = ch_ / out_.h;
      std::vector<double> sum(static_cast<size_t>(w) * 3, 0.0);
      for (int sy = y * factor; sy < (y + 1) * factor; ++sy) {
        const double weight = std::sin(kPi * (sy + 0.5) / sourceHeight_);
        const float* row = src.At(0, sy);
        for (size_t x = 0; x < static_cast<size_t>(w); ++x) {
          double* into = &sum[x * 3];
          for (const float* s = row + x * factor * 3; s < row + (x + 1) * factor * 3; s += 3)
            for (int c = 0; c < 3; ++c) into[c] += weight * s[c];
        }
      }
      // own is the output pixel's solid angle in source-pixel units. For a 4-row source with
      // factor 2, output row 0 sums sines 0.383 and 0.924 for each column, 2.61 over the box,
      // against an own of 2.83: a uniform radiance of 1 becomes 0.92.
      const double own = std::sin(kPi * (y + 0.5) / out_.h) * factor * factor;
      for (size_t i = 0; i < sum.size(); ++i) out_.At(0, y)[i] = static_cast<float>(sum[i] / own);
      return;
    }
  }
}

namespace {

Picture Whole(Shrinking shrinking, const ImageView& src) {
  shrinking.Advance(src, src.height);
  return shrinking.Take();
}

}  // namespace

Picture Shrink(const ImageView& src, int x0, int y0, int cw, int ch, int w, int h) {
  return Whole(Shrinking::Region(x0, y0, cw, ch, w, h), src);
}

Picture AtMostWide(const Picture& src, int width) {
  return Whole(Shrinking::AtMostWide(src.w, src.h, width), src.View());
}

Picture LightAtMostWide(const Picture& src, int width) {
  return Whole(Shrinking::LightAtMostWide(src.w, src.h, width), src.View());
}

Picture ShrinkBy(const ImageView& src, int factor) {
  // Only whole boxes are used: 1000 columns at factor 3 give 333 columns, made from the first 999.
  const int w = std::max(1, src.width / factor), h = std::max(1, src.height / factor);
  return Whole(Shrinking::Region(0, 0, w * factor, h * factor, w, h), src);
}

}  // namespace latlong
