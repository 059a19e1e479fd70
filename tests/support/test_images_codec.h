#pragma once

#include <string>
#include <vector>

#include "test_images.h"

namespace testing_support {

// The image library's side of test_images.h, in a module of its own that a
// test program loads the first time it writes or reads an image: the image
// library brings a few hundred shared libraries, and a program that loads
// them all at start takes a third of a second before its first test, which
// every test process of the suite would pay.
struct TestImageCodec {
  bool (*writeTestImage)(const std::string& path, int width, int height,
                         const std::vector<float>& rgb);
  bool (*readImageSpec)(const std::string& path, ImageSpec* spec);
  bool (*readRgb8)(const std::string& path, int* width, int* height,
                   std::vector<unsigned char>* rgb);
  FloatImage (*readFloatImage)(const std::string& path);
};

}  // namespace testing_support

// The module's one entry; the table lives as long as the module.
extern "C" const testing_support::TestImageCodec* ElvoraTestImageCodec();
