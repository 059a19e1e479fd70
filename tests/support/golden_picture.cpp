/*
 * Compares a picture file with a golden one. Both are read through ReadRgb8, the sizes must match,
 * and the pixels whose largest channel gap exceeds the tolerance are counted. The comparison
 * passes when that count is at most allowedShare of all pixels. CheckGoldenPicture only prefixes
 * GOLDEN_DIR; with UPDATE_GOLDEN=1, CheckPictureFile copies the actual file over the golden one
 * without reading either. An empty answer means a pass.
 */
#include "golden_picture.h"

#include <cstdlib>
#include <filesystem>

#include "test_images.h"
#include "test_paths.h"

namespace testing_support {

bool ReadPicture(const std::string& path, Picture* picture) {
  return ReadRgb8(path, &picture->width, &picture->height, &picture->rgb);
}

std::string CheckGoldenPicture(const std::string& name, const std::string& actualPath,
                               int tolerance, double allowedShare) {
  return CheckPictureFile(std::string(GOLDEN_DIR) + "/" + name, actualPath, tolerance,
                          allowedShare);
}

std::string CheckPictureFile(const std::string& golden, const std::string& actualPath,
                             int tolerance, double allowedShare) {
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::filesystem::copy_file(actualPath, golden,
                               std::filesystem::copy_options::overwrite_existing);
    return {};
  }
  Picture expected, actual;
  // Any read failure is reported as missing. That includes a golden file that exists but cannot be
  // decoded, and every call in a build without the image library, whose ReadRgb8 answers false.
  if (!ReadPicture(golden, &expected))
    return "golden picture " + golden + " is missing (run with UPDATE_GOLDEN=1)";
  if (!ReadPicture(actualPath, &actual)) return "the picture " + actualPath + " cannot be read";
  if (expected.width != actual.width || expected.height != actual.height)
    return "the picture is " + std::to_string(actual.width) + " x " +
           std::to_string(actual.height) + ", " + golden + " is " + std::to_string(expected.width) +
           " x " + std::to_string(expected.height);
  int off = 0, worst = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      int d = 0;
      for (int k = 0; k < 3; ++k)
        d = std::max(d, std::abs(int{actual.At(x, y)[k]} - int{expected.At(x, y)[k]}));
      worst = std::max(worst, d);
      // The first pixel over the tolerance in row order (top row first) sets firstX and firstY.
      // The variable worst tracks the largest gap of all pixels, including those within the
      // tolerance.
      if (d > tolerance && off++ == 0) firstX = x, firstY = y;
    }
  // The comparison is done in double, so nothing is rounded. With the defaults at 200 x 100
  // pixels, 100 pixels may differ and 101 fail.
  if (off <= allowedShare * actual.width * actual.height) return {};
  return std::to_string(off) + " pixels differ from " + golden + " by more than " +
         std::to_string(tolerance) + " (the first at " + std::to_string(firstX) + ", " +
         std::to_string(firstY) + "; at most " + std::to_string(worst) + "); the picture is " +
         actualPath + " (run with UPDATE_GOLDEN=1 to accept it)";
}

}  // namespace testing_support
