// The tests' image files, through the image library's module
// (test_images_codec.h), loaded on the first call.
#include "test_images.h"

#include <cstdio>
#ifndef TEST_IMAGES_LINKED
#include <dlfcn.h>
#endif

#include "test_images_codec.h"
#include "test_paths.h"

namespace testing_support {
namespace {

#ifdef TEST_IMAGES_LINKED
// Linked in (the sanitizer builds).
const TestImageCodec* Codec() {
  return ElvoraTestImageCodec();
}
#else
// The module's table, or null (said once on stderr) when it cannot be loaded.
const TestImageCodec* Codec() {
  // The static is initialised once; a failed load stays null for the rest of the run. The message
  // is therefore printed once, and later calls answer false without trying again.
  static const TestImageCodec* const codec = []() -> const TestImageCodec* {
    // RTLD_NOW resolves all of the module's symbols at load, so a missing one fails here rather
    // than at a later call. RTLD_LOCAL keeps the library's symbols out of global lookup.
    void* module = dlopen(test_paths::kTestImagesCodec, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      std::fprintf(stderr, "test images: cannot load %s: %s\n", test_paths::kTestImagesCodec,
                   dlerror());
      return nullptr;
    }
    // The handle is never closed, so the table the entry returns stays valid.
    auto entry =
        reinterpret_cast<const TestImageCodec* (*)()>(dlsym(module, "ElvoraTestImageCodec"));
    return entry ? entry() : nullptr;
  }();
  return codec;
}
#endif

}  // namespace

bool WriteTestImage(const std::string& path, int width, int height, const std::vector<float>& rgb) {
  // The second Codec() call only reads the cached pointer.
  return Codec() && Codec()->writeTestImage(path, width, height, rgb);
}

bool ReadImageSpec(const std::string& path, ImageSpec* spec) {
  return Codec() && Codec()->readImageSpec(path, spec);
}

bool ReadRgb8(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgb) {
  return Codec() && Codec()->readRgb8(path, width, height, rgb);
}

FloatImage ReadFloatImage(const std::string& path) {
  // An empty FloatImage has w 0, the documented mark of failure.
  return Codec() ? Codec()->readFloatImage(path) : FloatImage{};
}

bool WriteGradient(const std::string& path, int width, int height) {
  // For width 4 and height 2, pixel (2,1) gets red 0.5, green 0.5 and blue 0.5. Red and green stop
  // one step short of 1, at (width-1)/width and (height-1)/height.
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
