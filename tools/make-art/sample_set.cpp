// A sample set's images from a real world image. The HDR images keep the
// world's light, only made smaller; the pictures for people are tone-mapped:
// exposed so the image's log-average luminance sits at middle grey (0.18),
// then the extended Reinhard curve with white at 4, then gamma 2.2.
#include "sample_set.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace make_art {
namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<float> rgb;
  float* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  const float* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

bool Read(const std::string& path, Picture* p, std::string* error) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) {
    *error = path + " cannot be read";
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  p->w = spec.width;
  p->h = spec.height;
  std::vector<float> all(static_cast<size_t>(p->w) * p->h * spec.nchannels);
  if (spec.nchannels < 3 ||
      !in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, all.data())) {
    *error = path + " is not an RGB image";
    return false;
  }
  p->rgb.resize(static_cast<size_t>(p->w) * p->h * 3);
  for (size_t i = 0; i < static_cast<size_t>(p->w) * p->h; ++i)
    for (int c = 0; c < 3; ++c) {
      const float v = all[i * spec.nchannels + c];
      // Compression leaves tiny negative values; light is never below 0.
      p->rgb[i * 3 + c] = std::isfinite(v) && v > 0.0f ? v : 0.0f;
    }
  return true;
}

// The region x0, y0, cw x ch, averaged down by whole boxes to w x h: every
// pixel's light counts once, so no filter rings around the sun.
Picture Shrink(const Picture& src, int x0, int y0, int cw, int ch, int w, int h) {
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

double Exposure(const Picture& p) {
  double sum = 0.0;
  for (size_t i = 0; i < p.rgb.size(); i += 3) {
    const double l = 0.2126 * p.rgb[i] + 0.7152 * p.rgb[i + 1] + 0.0722 * p.rgb[i + 2];
    sum += std::log(1e-4 + l);
  }
  return 0.18 / std::exp(sum / static_cast<double>(p.rgb.size() / 3));
}

Picture ToneMapped(Picture p, double exposure) {
  constexpr double kWhite = 4.0;
  for (float& v : p.rgb) {
    const double c = v * exposure;
    const double mapped = c * (1.0 + c / (kWhite * kWhite)) / (1.0 + c);
    v = static_cast<float>(std::pow(std::clamp(mapped, 0.0, 1.0), 1.0 / 2.2));
  }
  return p;
}

bool Write(const Picture& p, const std::string& path, std::string* error) {
  auto out = OIIO::ImageOutput::create(path);
  const bool hdr = path.size() > 4 && path.substr(path.size() - 4) == ".hdr";
  OIIO::ImageSpec spec(p.w, p.h, 3, hdr ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8);
  if (!hdr) spec.attribute("CompressionQuality", 90);
  bool ok = out && out->open(path, spec) && out->write_image(OIIO::TypeDesc::FLOAT, p.rgb.data());
  ok = out && out->close() && ok;
  if (!ok) *error = path + " cannot be written";
  return ok;
}

}  // namespace

bool WriteSampleSet(const std::string& folder, const std::string& world, std::string* error) {
  Picture src;
  if (!Read(world, &src, error)) return false;
  if (src.w != 2 * src.h || src.w % 16 != 0) {
    *error = world + " is not a lat-long image of 2:1 whose width divides by 16";
    return false;
  }
  const int w = src.w, h = src.h;
  const double exposure = Exposure(src);
  // The thumbnail: the middle half of the view around the horizon, 4:3.
  const int tw = w / 2, th = tw * 3 / 4;
  return Write(Shrink(src, 0, 0, w, h, w / 2, h / 2), folder + "/environment.hdr", error) &&
         Write(Shrink(src, 0, 0, w, h, w / 4, h / 4), folder + "/reflection.hdr", error) &&
         Write(ToneMapped(src, exposure), folder + "/background.jpg", error) &&
         Write(ToneMapped(Shrink(src, 0, 0, w, h, w / 2, h / 2), exposure), folder + "/preview.jpg",
               error) &&
         Write(ToneMapped(Shrink(src, w / 4, (h - th) / 2, tw, th, 128, 96), exposure),
               folder + "/thumb.jpg", error);
}

}  // namespace make_art
