#include "test_images.h"

#include <OpenImageIO/imageio.h>

namespace testing_support {

bool WriteTestImage(const std::string& path, int width, int height, const std::vector<float>& rgb) {
  auto out = OIIO::ImageOutput::create(path);
  if (!out) return false;
  bool floating = path.ends_with(".hdr") || path.ends_with(".exr");
  OIIO::ImageSpec spec(width, height, 3, floating ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8);
  if (!out->open(path, spec)) return false;
  bool ok = out->write_image(OIIO::TypeDesc::FLOAT, rgb.data());
  return out->close() && ok;
}

}  // namespace testing_support
