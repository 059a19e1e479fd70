// The image codec on OpenImageIO. Nothing here throws out: every failure is
// an answer of the table.
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "images/codecs/image_codec.h"

namespace {

std::unique_ptr<OIIO::ImageInput> Open(const char* path) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) (void)OIIO::geterror();  // clear the library's pending error text
  return in;
}

bool SameSize(const OIIO::ImageSpec& spec, int32_t width, int32_t height) {
  return spec.width == width && spec.height == height && spec.nchannels > 0;
}

// One pixel's RGB from `channels` values: grey spreads, RGB(A) take the first three.
template <class Out>
void Rgb(const float* p, int channels, Out* out) {
  out[0] = p[0];
  out[1] = channels >= 3 ? p[1] : p[0];
  out[2] = channels >= 3 ? p[2] : p[0];
}

int32_t ReadHeader(const char* path, int32_t* width, int32_t* height, int32_t* channels) {
  auto in = Open(path);
  if (!in) return kC4dImageCannotOpen;
  const OIIO::ImageSpec& spec = in->spec();
  if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0) return kC4dImageCannotOpen;
  *width = spec.width;
  *height = spec.height;
  *channels = spec.nchannels;
  return kC4dImageOk;
}

int32_t ReadRgbFloat(const char* path, int32_t width, int32_t height, float* rgb) try {
  auto in = Open(path);
  if (!in) return kC4dImageCannotOpen;
  const OIIO::ImageSpec& spec = in->spec();
  if (!SameSize(spec, width, height)) return kC4dImageChanged;
  const int channels = spec.nchannels;
  std::vector<float> row(static_cast<size_t>(width) * channels);
  // Scanline files a row at a time; tiled ones through the whole-image read.
  if (spec.tile_width == 0) {
    for (int32_t y = 0; y < height; ++y) {
      if (!in->read_scanline(y + spec.y, 0, OIIO::TypeDesc::FLOAT, row.data())) {
        (void)in->geterror();
        return kC4dImageReadFailed;
      }
      for (int32_t x = 0; x < width; ++x)
        Rgb(&row[static_cast<size_t>(x) * channels], channels,
            &rgb[(static_cast<size_t>(y) * width + x) * 3]);
    }
    return kC4dImageOk;
  }
  std::vector<float> all(static_cast<size_t>(width) * height * channels);
  if (!in->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, all.data())) {
    (void)in->geterror();
    return kC4dImageReadFailed;
  }
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
    Rgb(&all[i * channels], channels, &rgb[i * 3]);
  return kC4dImageOk;
} catch (const std::bad_alloc&) {
  return kC4dImageReadFailed;
}

uint8_t Byte(double v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

int32_t ReadRgb8Scaled(const char* path, int32_t width, int32_t height, int32_t outWidth,
                       int32_t outHeight, uint8_t* rgb) try {
  auto in = Open(path);
  if (!in) return kC4dImageCannotOpen;
  const OIIO::ImageSpec& spec = in->spec();
  if (!SameSize(spec, width, height) || outWidth <= 0 || outHeight <= 0) return kC4dImageChanged;
  const int channels = spec.nchannels;
  std::vector<float> whole;
  if (spec.tile_width != 0) {  // tiled files are read whole
    whole.resize(static_cast<size_t>(width) * height * channels);
    if (!in->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, whole.data())) {
      (void)in->geterror();
      return kC4dImageReadFailed;
    }
  }
  std::vector<float> row(static_cast<size_t>(width) * channels);
  std::vector<double> sum(static_cast<size_t>(outWidth) * 3);
  std::vector<int32_t> count(static_cast<size_t>(outWidth));
  // Each source pixel adds to the output pixel it falls in; a row of sums is
  // written out when the source moves on to the next output row.
  int32_t outY = 0;
  auto flush = [&] {
    for (int32_t x = 0; x < outWidth; ++x) {
      uint8_t* o = &rgb[(static_cast<size_t>(outY) * outWidth + x) * 3];
      for (int c = 0; c < 3; ++c) o[c] = count[x] ? Byte(sum[x * 3 + c] / count[x]) : 0;
    }
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(count.begin(), count.end(), 0);
  };
  for (int32_t y = 0; y < height; ++y) {
    const float* line = nullptr;
    if (whole.empty()) {
      if (!in->read_scanline(y + spec.y, 0, OIIO::TypeDesc::FLOAT, row.data())) {
        (void)in->geterror();
        return kC4dImageReadFailed;
      }
      line = row.data();
    } else {
      line = &whole[static_cast<size_t>(y) * width * channels];
    }
    const int32_t targetY = static_cast<int32_t>(static_cast<int64_t>(y) * outHeight / height);
    if (targetY != outY) {
      flush();
      outY = targetY;
    }
    for (int32_t x = 0; x < width; ++x) {
      const int32_t targetX = static_cast<int32_t>(static_cast<int64_t>(x) * outWidth / width);
      float p[3];
      Rgb(&line[static_cast<size_t>(x) * channels], channels, p);
      for (int c = 0; c < 3; ++c) sum[targetX * 3 + c] += p[c];
      ++count[targetX];
    }
  }
  flush();
  return kC4dImageOk;
} catch (const std::bad_alloc&) {
  return kC4dImageReadFailed;
}

int32_t WriteRgb8(const char* path, int32_t width, int32_t height, const uint8_t* rgb) {
  auto out = OIIO::ImageOutput::create(path);
  OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
  if (!out || !out->open(path, spec) || !out->write_image(OIIO::TypeDesc::UINT8, rgb) ||
      !out->close()) {
    (void)OIIO::geterror();
    return kC4dImageCannotOpen;
  }
  return kC4dImageOk;
}

const C4dImageCodec kCodec{&ReadHeader, &ReadRgbFloat, &ReadRgb8Scaled, &WriteRgb8};

}  // namespace

extern "C" __attribute__((visibility("default"))) const C4dImageCodec* c4dimage_codec(void) {
  return &kCodec;
}
