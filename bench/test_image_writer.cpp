/*
 * Fills a float RGB gradient, red rising with x and green with y over blue of 0.5, and has
 * OpenImageIO pick the writer from the path's suffix.
 */
#include "test_image_writer.h"

#include <OpenImageIO/imageio.h>

#include <vector>

namespace bench_support {

bool WriteGradient(const std::string& path, int width, int height) {
  std::vector<float> px(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float* p = &px[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<float>(x) / width;
      p[1] = static_cast<float>(y) / height;
      p[2] = 0.5f;
    }
  auto out = OIIO::ImageOutput::create(path);
  if (!out) return false;
  OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
  if (!out->open(path, spec)) return false;
  // The float pixels are converted to the file's 8-bit channels as they are written.
  bool ok = out->write_image(OIIO::TypeDesc::FLOAT, px.data());
  return out->close() && ok;
}

}  // namespace bench_support
