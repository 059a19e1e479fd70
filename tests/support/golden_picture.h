// Pictures in tests: reading a PNG back, comparing it with a golden picture
// in tests/fixtures/golden within a tolerance, and finding a colour in it.
// Run a test with UPDATE_GOLDEN=1 to keep the current picture as the new
// golden one, then look at it before committing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from the top
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Reads an image file as 8-bit RGB; false when it cannot.
bool ReadPicture(const std::string& path, Picture* picture);

// Compares the picture file `actualPath` with the golden picture `name`:
// same size, and at most `allowedShare` of the pixels with a component more
// than `tolerance` off. Answers a failure message or "".
std::string CheckGoldenPicture(const std::string& name, const std::string& actualPath,
                               int tolerance = 8, double allowedShare = 0.005);
// The same for a picture kept anywhere, such as the documents' pictures.
std::string CheckPictureFile(const std::string& expectedPath, const std::string& actualPath,
                             int tolerance = 8, double allowedShare = 0.005);

struct Point {
  double x = -1, y = -1;
  int count = 0;  // pixels found
};
// The centre of the pixels that `match` picks.
template <class Match>
Point Centroid(const Picture& p, const Match& match) {
  Point c{0, 0, 0};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (match(p.At(x, y))) c.x += x + 0.5, c.y += y + 0.5, ++c.count;
  if (c.count) c.x /= c.count, c.y /= c.count;
  return c;
}

}  // namespace testing_support
