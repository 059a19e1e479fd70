// The display curve and the marks of the lat-long pictures.
#include <gtest/gtest.h>

#include <limits>

#include "runtime/latlong_picture.h"

namespace {

using host::picture::LatLongPicture;
using host::picture::ToneMap;

TEST(LatLongPicture, TheDisplayCurveHalvesOneAndNeverCutsOff) {
  struct Case {
    double c, exposure, display;  // worked by hand: sRGB of c * exposure / (1 + c * exposure)
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1.0, 1.0, 0.735357},     // half, encoded
      {2.0, 0.5, 0.735357},     // one stop down
      {1.0, 0.5, 0.612501},     // a third
      {0.001, 1.0, 0.0129071},  // the linear foot of sRGB
      {0.0, 1.0, 0.0},          //
      {-3.0, 1.0, 0.0},         // nothing below black
      {inf, 1.0, 1.0},          //
      {1000.0, 1.0, 0.999561},  // a sun still short of white
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ToneMap(c.c, c.exposure), c.display, 1e-6) << c.c << " x " << c.exposure;
}

bool IsAt(const LatLongPicture& p, int x, int y, const uint8_t* colour) {
  const uint8_t* px = &p.Rgb()[(static_cast<size_t>(y) * p.Width() + x) * 3];
  return px[0] == colour[0] && px[1] == colour[1] && px[2] == colour[2];
}

// Columns holding at least one pixel of `colour`.
std::vector<int> Columns(const LatLongPicture& p, const uint8_t* colour) {
  std::vector<int> columns;
  for (int x = 0; x < p.Width(); ++x)
    for (int y = 0; y < p.Height(); ++y)
      if (IsAt(p, x, y, colour)) {
        columns.push_back(x);
        break;
      }
  return columns;
}

TEST(LatLongPicture, AMarkAtTheSeamWrapsAndItsLabelStaysInside) {
  LatLongPicture p(64);  // rings of radius 3
  ASSERT_EQ(p.Height(), 32);
  p.MarkSun(0.995, 0.5, "Sun");  // 63.7 across
  const std::vector<int> ring = Columns(p, LatLongPicture::kSunColour);
  EXPECT_EQ(ring.front(), 0);  // the ring goes on past the right edge at the left
  EXPECT_EQ(ring.back(), 63);
  for (int x : ring) EXPECT_TRUE(x <= 3 || x >= 59) << "column " << x << " is far from the seam";
  const std::vector<int> label = Columns(p, LatLongPicture::kSunLabelColour);
  ASSERT_FALSE(label.empty());
  EXPECT_GE(label.front(), 30);  // just left of the ring, as the right has no room
  EXPECT_LT(label.back(), 60);
}

// A direction that is no finite number has no place on the picture: it draws
// nothing, and the rest of the picture stays as it was.
TEST(LatLongPicture, NonFiniteDirectionsDrawNoMark) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [u, v] : std::vector<std::pair<double, double>>{
           {nan, 0.5}, {inf, 0.5}, {-inf, 0.5}, {0.5, nan}, {0.5, inf}, {nan, nan}}) {
    LatLongPicture p(64);
    p.MarkSun(u, v, "Sun");
    p.MarkLight(u, v, "Light");
    EXPECT_TRUE(Columns(p, LatLongPicture::kSunColour).empty()) << u << " " << v;
    EXPECT_TRUE(Columns(p, LatLongPicture::kLightColour).empty()) << u << " " << v;
  }
  LatLongPicture p(64);
  p.MarkNorth(0.25);
  const std::vector<int> north = Columns(p, LatLongPicture::kNorthColour);
  for (double u : {nan, inf, -inf}) p.MarkNorth(u);
  EXPECT_EQ(Columns(p, LatLongPicture::kNorthColour), north);
}

}  // namespace
