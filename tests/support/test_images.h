// The tests' image files: small images written on the fly for the tests and
// the benchmarks, and images the programs wrote read back. A build without the
// image library answers false to every call; the tests that need one carry
// the label `images` (tests/image_tests.cmake).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Writes an RGB image (rows from the top, values 0..1) in the format the
// file's suffix names; 8-bit formats are quantised. Answers success.
bool WriteTestImage(const std::string& path, int width, int height, const std::vector<float>& rgb);

// An image whose content does not matter but whose pixels all differ: red
// rises across, green downwards, blue stays at one half.
bool WriteGradient(const std::string& path, int width, int height);

// An image file's size and channels as the image library reads its header;
// false when it reads none.
struct ImageSpec {
  int width = 0, height = 0, channels = 0;
};
bool ReadImageSpec(const std::string& path, ImageSpec* spec);

// Reads an image file as 8-bit RGB, rows from the top; false when it cannot.
bool ReadRgb8(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgb);

// An image's first three channels as linear floats, rows from the top; w is
// 0 when the file cannot be read as an image.
struct FloatImage {
  int w = 0, h = 0;
  std::vector<float> rgb;
};
FloatImage ReadFloatImage(const std::string& path);

}  // namespace testing_support
