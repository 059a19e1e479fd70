// The pictures' 8-bit steps come from a table; they must be the steps the
// display curve itself gives, to the last value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "display_curve.h"

namespace {

int CurveStep(float value, double exposure) {
  return static_cast<int>(std::lround(latlong::Display(value, exposure) * 255.0f));
}

TEST(DisplayCurve, TheTableGivesTheCurvesStepForEveryValue) {
  // Values a millionth of a step apart somewhere in each decade land on
  // both sides of many step boundaries; the exposures cover a night, a
  // plain and a blazing image.
  for (const double exposure : {0.003, 0.18, 1.0, 7.5}) {
    const latlong::DisplayBytes bytes(exposure);
    int differ = 0;
    for (float v = 1e-7f; v < 1e5f; v = std::nextafter(v * 1.0001f, 1e9f)) {
      differ += bytes(v) != CurveStep(v, exposure);
      const float near = std::nextafter(v, 0.0f);
      differ += bytes(near) != CurveStep(near, exposure);
    }
    EXPECT_EQ(differ, 0) << "exposure " << exposure;
  }
}

TEST(DisplayCurve, TheEndsAreBlackAndWhite) {
  const latlong::DisplayBytes bytes(1.0);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int step;
  };
  const Case cases[] = {{0.0f, 0},    {-1.0f, 0}, {4.0f, 255},
                        {1e30f, 255}, {inf, 255}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(bytes(c.value), c.step) << c.value;
}

}  // namespace
