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
#include <cstdint>
#include <cstring>
#include <memory>

namespace latlong {

void LogAverage::Add(const float* rgb, size_t pixels) {
  for (size_t i = 0; i < pixels * 3; i += 3) sum_ += std::log(1e-4 + Luminance(&rgb[i]));
  pixels_ += pixels;
}

double LogAverage::Exposure() const {
  return 0.18 / std::exp(sum_ / static_cast<double>(pixels_));
}

double AutoExposure(const Picture& p) {
  LogAverage average;
  average.Add(p.rgb.data(), p.rgb.size() / 3);
  return average.Exposure();
}

void RoundForRgbe(Picture& p) {
  for (size_t i = 0; i < p.rgb.size(); i += 3) {
    float* px = &p.rgb[i];
    const float top = std::max({px[0], px[1], px[2]});
    if (!(top > 0.0f) || !std::isfinite(top)) continue;
    // Half a step of an 8-bit mantissa under top's exponent: 2^(e - 9) for
    // top = m 2^e with m in [0.5, 1), built from top's bits where it is a
    // normal number well above the smallest.
    uint32_t bits;
    std::memcpy(&bits, &top, sizeof bits);
    const uint32_t biased = bits >> 23;
    float halfStep;
    if (biased > 8) {
      const uint32_t stepBits = (biased - 8) << 23;
      std::memcpy(&halfStep, &stepBits, sizeof halfStep);
    } else {
      int exponent = 0;
      std::frexp(top, &exponent);
      halfStep = std::ldexp(0.5f, exponent - 8);
    }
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
  const DisplayBytes shown(exposure);
  const auto row = [&](int y, uint8_t* rgb) {
    const float* src = p.At(0, y);
    for (size_t i = 0; i < static_cast<size_t>(p.w) * 3; ++i) rgb[i] = shown(src[i]);
  };
  return WriteJpeg(p.w, p.h, kQuality, row, path, error);
}

}  // namespace latlong
