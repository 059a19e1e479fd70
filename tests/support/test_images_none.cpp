// The tests' image files in a build without the image library: nothing is
// written or read, and the tests that need images are left out by their label.
#include "test_images.h"

namespace testing_support {

bool WriteTestImage(const std::string&, int, int, const std::vector<float>&) {
  return false;
}

bool WriteGradient(const std::string&, int, int) {
  return false;
}

bool ReadImageSpec(const std::string&, ImageSpec*) {
  return false;
}

bool ReadRgb8(const std::string&, int*, int*, std::vector<unsigned char>*) {
  return false;
}

FloatImage ReadFloatImage(const std::string&) {
  return {};
}

}  // namespace testing_support
