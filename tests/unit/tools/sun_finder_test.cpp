// The sun finder on synthetic lat-long images.
#include "sun_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// A 360 x 180 image: one pixel per degree.
struct Image {
  int w = 360, h = 180;
  std::vector<float> rgb = std::vector<float>(static_cast<size_t>(360) * 180 * 3, 0.0f);
  void Fill(float value) { std::fill(rgb.begin(), rgb.end(), value); }
  void Pixel(int x, int y, float r, float g, float b) {
    float* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  // Every pixel whose centre lies within `degrees` of (u, v).
  void Disc(double u, double v, double degrees, float value) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (sun_finder::DegreesBetween((x + 0.5) / w, (y + 0.5) / h, u, v) <= degrees)
          Pixel(x, y, value, value, value);
  }
  sun_finder::BrightRegion Find() const { return sun_finder::FindBrightRegion({w, h, rgb.data()}); }
};

TEST(SunFinder, FindsABrightDiscWhereverItStands) {
  struct Case {
    double u, v;
  };
  // Middle of the image, across the seam at u = 0, near the top pole, low.
  const Case cases[] = {{0.3, 0.4}, {0.002, 0.5}, {0.75, 0.04}, {0.6, 0.85}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
    Image image;
    image.Fill(0.1f);
    image.Disc(c.u, c.v, 2.0, 500.0f);
    const sun_finder::BrightRegion found = image.Find();
    EXPECT_TRUE(found.clearSun);
    EXPECT_LT(sun_finder::DegreesBetween(found.u, found.v, c.u, c.v), 1.0);
    EXPECT_GT(found.share, 0.5);
  }
}

TEST(SunFinder, AUniformOrDarkImageHasNoClearSun) {
  Image uniform;
  uniform.Fill(1.0f);
  const sun_finder::BrightRegion flat = uniform.Find();
  EXPECT_FALSE(flat.clearSun);
  // A cap of 5 degrees is (1 - cos 5 degrees) / 2 of the sphere.
  EXPECT_NEAR(flat.share, (1 - std::cos(5 * kPi / 180)) / 2, 0.0005);

  Image dark;
  EXPECT_FALSE(dark.Find().found);
}

TEST(SunFinder, PixelsNearThePolesCountByTheirSolidAngle) {
  // The top row holds far more pixel values than the disc on the horizon,
  // but covers far less of the sphere.
  Image image;
  for (int x = 0; x < image.w; ++x) image.Pixel(x, 0, 10.0f, 10.0f, 10.0f);
  image.Disc(0.5, 0.5, 2.0, 10.0f);
  const sun_finder::BrightRegion found = image.Find();
  EXPECT_LT(sun_finder::DegreesBetween(found.u, found.v, 0.5, 0.5), 1.0);
}

TEST(SunFinder, TheColourIsTheRegionsWithItsBrightestComponentAtOne) {
  Image image;
  image.Fill(0.01f);
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x)
      if (sun_finder::DegreesBetween((x + 0.5) / image.w, (y + 0.5) / image.h, 0.25, 0.3) <= 2.0)
        image.Pixel(x, y, 400.0f, 300.0f, 100.0f);
  const sun_finder::BrightRegion found = image.Find();
  EXPECT_NEAR(found.red, 1.0, 1e-9);
  EXPECT_NEAR(found.green, 0.75, 0.01);
  EXPECT_NEAR(found.blue, 0.25, 0.01);
}

TEST(SunFinder, AWideImageIsSearchedAveragedDown) {
  // 4096 x 2048, searched at a quarter of its width: the disc is still found
  // within a pixel of the original.
  const int w = 4096, h = 2048;
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3, 0.05f);
  for (int y = static_cast<int>(0.28 * h); y < 0.32 * h; ++y)
    for (int x = static_cast<int>(0.68 * w); x < 0.72 * w; ++x)
      if (sun_finder::DegreesBetween((x + 0.5) / w, (y + 0.5) / h, 0.7, 0.3) <= 1.0)
        std::fill_n(&rgb[(static_cast<size_t>(y) * w + x) * 3], 3, 1000.0f);
  const sun_finder::BrightRegion found = sun_finder::FindBrightRegion({w, h, rgb.data()});
  EXPECT_TRUE(found.clearSun);
  EXPECT_LT(sun_finder::DegreesBetween(found.u, found.v, 0.7, 0.3), 0.35);
}

TEST(SunFinder, DegreesBetweenImagePoints) {
  struct Case {
    double u1, v1, u2, v2, degrees;
  };
  const Case cases[] = {
      {0.0, 0.5, 0.5, 0.5, 180.0},  // opposite on the horizon
      {0.25, 0.5, 0.5, 0.5, 90.0},  // a quarter turn
      {0.0, 0.0, 0.7, 0.0, 0.0},    // u means nothing at the pole
      {0.0, 0.5, 0.3, 0.0, 90.0},   // horizon to zenith
      {0.99, 0.5, 0.01, 0.5, 7.2},  // across the seam
  };
  for (const Case& c : cases)
    EXPECT_NEAR(sun_finder::DegreesBetween(c.u1, c.v1, c.u2, c.v2), c.degrees, 1e-6)
        << c.u1 << "," << c.v1 << " to " << c.u2 << "," << c.v2;
}

}  // namespace
