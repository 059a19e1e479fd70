// The image codec on OpenImageIO. Nothing here throws out: every failure is
// an answer of the table.
#include <OpenImageIO/imageio.h>

#include <memory>
#include <new>
#include <vector>

#include "images/codecs/box_filter.h"
#include "images/codecs/image_codec.h"

namespace {

std::unique_ptr<OIIO::ImageInput> Open(const char* path) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) (void)OIIO::geterror();  // clear the library's pending error text
  return in;
}

// Checks the file still has the size the caller took from its header; a zero channel count also
// counts as changed.
bool SameSize(const OIIO::ImageSpec& spec, int32_t width, int32_t height) {
  return spec.width == width && spec.height == height && spec.nchannels > 0;
}

using codec::Rgb;

int32_t ReadHeader(const char* path, int32_t* width, int32_t* height, int32_t* channels) {
  auto in = Open(path);
  if (!in) return kC4dImageCannotOpen;
  const OIIO::ImageSpec& spec = in->spec();
  // An image with no pixels or no channels is refused like one that cannot be opened.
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
  // `rgb` must hold width * height * 3 floats; one reused row holds a scanline in the file's own
  // channel count.
  std::vector<float> row(static_cast<size_t>(width) * channels);
  // Scanline files a row at a time; tiled ones through the whole-image read.
  if (spec.tile_width == 0) {
    for (int32_t y = 0; y < height; ++y) {
      // Rows are addressed from spec.y, the first row of the data window, so a window not starting
      // at zero is still read from its top.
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
  // A tiled file costs width * height * channels floats at once, on top of the caller's buffer.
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

int32_t ReadRgb8Scaled(const char* path, int32_t width, int32_t height, int32_t outWidth,
                       int32_t outHeight, uint8_t* rgb) try {
  auto in = Open(path);
  if (!in) return kC4dImageCannotOpen;
  const OIIO::ImageSpec& spec = in->spec();
  // A zero or negative output size is answered kC4dImageChanged, like a size mismatch.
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
  // `rgb` must hold outWidth * outHeight * 3 bytes. Example: width 4 to outWidth 2 sends x 0 and 1
  // to column 0 and x 2 and 3 to column 1, each column averaging its pixels.
  codec::BoxFilter filter(width, height, outWidth, outHeight, rgb);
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
    filter.AddRow(y, line, channels);
  }
  // Writes the last output row, which no later source row would flush.
  filter.Finish();
  return kC4dImageOk;
} catch (const std::bad_alloc&) {
  return kC4dImageReadFailed;
}

int32_t WriteRgb8(const char* path, int32_t width, int32_t height, const uint8_t* rgb) {
  auto out = OIIO::ImageOutput::create(path);
  OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
  // Any failure, from no writer for the suffix to a failed close, is answered kC4dImageCannotOpen.
  if (!out || !out->open(path, spec) || !out->write_image(OIIO::TypeDesc::UINT8, rgb) ||
      !out->close()) {
    (void)OIIO::geterror();
    return kC4dImageCannotOpen;
  }
  return kC4dImageOk;
}

// No PNG encoder: this codec writes files itself through writeRgb8.
const C4dImageCodec kCodec{&ReadHeader, &ReadRgbFloat, &ReadRgb8Scaled, &WriteRgb8, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const C4dImageCodec* c4dimage_codec(void) {
  return &kCodec;
}
