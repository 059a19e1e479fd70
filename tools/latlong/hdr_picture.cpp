// The HDR images keep the world's light, only made smaller; the pictures for
// people are exposed so the image's log-average luminance sits at middle grey
// (0.18), then go through the extended Reinhard curve with white at 4, then
// gamma 2.2.
#include "hdr_picture.h"

#include "jpeg_file.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <memory>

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
Picture BoxShrink(const Picture& src, int x0, int y0, int cw, int ch, int w, int h) {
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

Picture Shrink(const Picture& src, int x0, int y0, int cw, int ch, int w, int h) {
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
  return Shrink(src, 0, 0, src.w, src.h, w, std::max(1, w / 2));
}

float Display(float value, double exposure) {
  constexpr double kWhite = 4.0;
  const double c = value * exposure;
  const double mapped = c * (1.0 + c / (kWhite * kWhite)) / (1.0 + c);
  return static_cast<float>(std::pow(std::clamp(mapped, 0.0, 1.0), 1.0 / 2.2));
}

double AutoExposure(const Picture& p) {
  double sum = 0.0;
  for (size_t i = 0; i < p.rgb.size(); i += 3) {
    const double l = 0.2126 * p.rgb[i] + 0.7152 * p.rgb[i + 1] + 0.0722 * p.rgb[i + 2];
    sum += std::log(1e-4 + l);
  }
  return 0.18 / std::exp(sum / static_cast<double>(p.rgb.size() / 3));
}

Picture Displayed(Picture p, double exposure) {
  for (float& v : p.rgb) v = Display(v, exposure);
  return p;
}

namespace {

bool EightBit(const std::string& format) {
  return format == "jpeg";
}

std::string LastError(OIIO::ImageOutput* out) {
  std::string text = out ? out->geterror() : OIIO::geterror();
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text.empty() ? "the image library cannot write it" : text;
}

std::unique_ptr<OIIO::ImageOutput> Open(int w, int h, const std::string& path,
                                        const std::string& format, std::string* error) {
  auto out = OIIO::ImageOutput::create(format);
  const bool eightBit = EightBit(format);
  OIIO::ImageSpec spec(w, h, 3, eightBit ? OIIO::TypeDesc::UINT8 : OIIO::TypeDesc::FLOAT);
  if (eightBit) spec.attribute("CompressionQuality", 90);
  if (out && !out->open(path, spec)) {
    *error = LastError(out.get());
    out.reset();
  } else if (!out) {
    *error = LastError(nullptr);
  }
  return out;
}

}  // namespace

bool WritePicture(const Picture& p, const std::string& path, const std::string& format,
                  std::string* error) {
  auto out = Open(p.w, p.h, path, format, error);
  if (!out) return false;
  bool ok = out->write_image(OIIO::TypeDesc::FLOAT, p.rgb.data());
  ok = out->close() && ok;
  if (!ok) *error = LastError(out.get());
  return ok;
}

bool WriteDisplayedJpeg(const Picture& p, double exposure, const std::string& path,
                        std::string* error) {
  constexpr int kQuality = 90;
  const auto row = [&](int y, uint8_t* rgb) {
    const float* src = p.At(0, y);
    for (size_t i = 0; i < static_cast<size_t>(p.w) * 3; ++i)
      rgb[i] = static_cast<uint8_t>(std::lround(Display(src[i], exposure) * 255.0f));
  };
  return WriteJpeg(p.w, p.h, kQuality, row, path, error);
}

}  // namespace latlong
