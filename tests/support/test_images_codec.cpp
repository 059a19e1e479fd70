// The image library's side of the tests' image files (test_images_codec.h).
#include "test_images_codec.h"

#include <OpenImageIO/imageio.h>

namespace testing_support {
namespace {

bool WriteImage(const std::string& path, int width, int height, const std::vector<float>& rgb) {
  auto out = OIIO::ImageOutput::create(path);
  if (!out) return false;
  // The suffix check is case-sensitive: ".hdr" and ".exr" are stored as floats, and any other
  // suffix, ".EXR" included, as 8 bits.
  bool floating = path.ends_with(".hdr") || path.ends_with(".exr");
  OIIO::ImageSpec spec(width, height, 3, floating ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8);
  if (!out->open(path, spec)) return false;
  // The pixels are always handed over as floats, and the library converts them to the format
  // chosen in the spec.
  bool ok = out->write_image(OIIO::TypeDesc::FLOAT, rgb.data());
  // close runs even after a failed write so the file is finished; either failure answers false.
  return out->close() && ok;
}

bool ReadSpec(const std::string& path, ImageSpec* spec) {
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

bool ReadPixels(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgb) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) return false;
  *width = in->spec().width;
  *height = in->spec().height;
  // The buffer holds exactly three channels per pixel, and read_image is asked for channels 0 to 3
  // only.
  rgb->assign(static_cast<size_t>(*width) * *height * 3, 0);
  const bool ok = in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, rgb->data());
  in->close();
  return ok;
}

FloatImage ReadFloat(const std::string& path) {
  FloatImage image;
  auto in = OIIO::ImageInput::open(path);
  if (!in) {
    (void)OIIO::geterror();
    return image;
  }
  image.w = in->spec().width;
  image.h = in->spec().height;
  image.rgb.resize(static_cast<size_t>(image.w) * image.h * 3);
  // On a failed read, only w is set to 0 as the failure mark; h and the sized buffer stay as they
  // were.
  if (!in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, image.rgb.data())) image.w = 0;
  return image;
}

}  // namespace
}  // namespace testing_support

extern "C" const testing_support::TestImageCodec* ElvoraTestImageCodec() {
  // The table is built once and returned by address, so the pointer lives as long as the module.
  static const testing_support::TestImageCodec codec = {
      testing_support::WriteImage, testing_support::ReadSpec, testing_support::ReadPixels,
      testing_support::ReadFloat};
  return &codec;
}
