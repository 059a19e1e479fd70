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

bool ReadImageSpec(const std::string& path, ImageSpec* spec) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) {
    (void)OIIO::geterror();
    return false;
  }
  spec->width = in->spec().width;
  spec->height = in->spec().height;
  spec->channels = in->spec().nchannels;
  return true;
}

bool ReadRgb8(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgb) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) return false;
  *width = in->spec().width;
  *height = in->spec().height;
  rgb->assign(static_cast<size_t>(*width) * *height * 3, 0);
  const bool ok = in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, rgb->data());
  in->close();
  return ok;
}

bool WriteGradient(const std::string& path, int width, int height) {
  std::vector<float> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<float>(x) / width;
      p[1] = static_cast<float>(y) / height;
      p[2] = 0.5f;
    }
  return WriteTestImage(path, width, height, rgb);
}

}  // namespace testing_support
