// The HDR images keep the world's light, only made smaller; the pictures for
// people are exposed so the image's log-average luminance sits at middle grey
// (0.18), then go through the extended Reinhard curve with white at 4, then
// gamma 2.2.
#include "hdr_picture.h"

#include "jpeg_file.h"
#include "sphere.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace latlong {

float Display(float value, double exposure) {
  constexpr double kWhite = 4.0;
  const double c = value * exposure;
  const double mapped = c * (1.0 + c / (kWhite * kWhite)) / (1.0 + c);
  return static_cast<float>(std::pow(std::clamp(mapped, 0.0, 1.0), 1.0 / 2.2));
}

double AutoExposure(const Picture& p) {
  double sum = 0.0;
  for (size_t i = 0; i < p.rgb.size(); i += 3) {
    sum += std::log(1e-4 + Luminance(&p.rgb[i]));
  }
  return 0.18 / std::exp(sum / static_cast<double>(p.rgb.size() / 3));
}

void RoundForRgbe(Picture& p) {
  for (size_t i = 0; i < p.rgb.size(); i += 3) {
    float* px = &p.rgb[i];
    const float top = std::max({px[0], px[1], px[2]});
    if (!(top > 0.0f) || !std::isfinite(top)) continue;
    int exponent = 0;
    std::frexp(top, &exponent);
    const float halfStep = std::ldexp(0.5f, exponent - 8);
    for (int c = 0; c < 3; ++c)
      if (px[c] > 0.0f) px[c] += halfStep;
  }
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
