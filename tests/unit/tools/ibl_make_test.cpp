// ibl-make's parts in-process: the diffuse light against answers worked by
// hand, the sun's light, and the names a set gets from its file.
#include <gtest/gtest.h>

#include <cmath>

#include "irradiance.h"
#include "naming.h"
#include "sun_finder.h"
#include "sun_light.h"

namespace {

using ibl_make::DirectionOf;
using ibl_make::IrradianceOver;
using ibl_make::Project;
using latlong::Picture;

constexpr double kPi = 3.141592653589793;

Picture Constant(int w, float r, float g, float b) {
  Picture p{w, w / 2, {}};
  for (int i = 0; i < w * (w / 2); ++i) p.rgb.insert(p.rgb.end(), {r, g, b});
  return p;
}

double PixelSolidAngle(const Picture& p, int y) {
  return (2.0 * kPi / p.w) * (kPi / p.h) * std::sin(kPi * (y + 0.5) / p.h);
}

TEST(Irradiance, AConstantSkyGivesItsOwnRadianceEverywhere) {
  const Picture sky = Constant(64, 0.5f, 1.0f, 2.0f);
  const Picture map = ibl_make::IrradianceMap(Project(sky), 32);
  ASSERT_EQ(map.w, 32);
  ASSERT_EQ(map.h, 16);
  for (int y = 0; y < map.h; ++y)
    for (int x = 0; x < map.w; ++x) {
      EXPECT_NEAR(map.At(x, y)[0], 0.5, 0.005);
      EXPECT_NEAR(map.At(x, y)[1], 1.0, 0.01);
      EXPECT_NEAR(map.At(x, y)[2], 2.0, 0.02);
    }
}

// One bright pixel of light P on the horizon. The nine harmonics give, at an
// angle g from it, E = P (1/4 + cos(g) / 2 + 5/16 (3 cos^2(g) - 1) / 2), the
// clamped cosine's band-limited lobe (exactly P cos(g) would be 1, 0.5, 0, 0
// at the angles below); the map stores E / pi.
TEST(Irradiance, ASmallBrightSpotGivesTheClampedCosineLobe) {
  Picture sky = Constant(512, 0.0f, 0.0f, 0.0f);
  const int sx = 128, sy = 128;
  sky.At(sx, sy)[0] = sky.At(sx, sy)[1] = sky.At(sx, sy)[2] = 1000.0f;
  const double power = 1000.0 * PixelSolidAngle(sky, sy);
  const double u = (sx + 0.5) / sky.w, v = (sy + 0.5) / sky.h;
  const ibl_make::Harmonics h = Project(sky);
  struct Case {
    const char* direction;
    ibl_make::Direction n;
    double lobe;  // E / P, worked by hand
  };
  const ibl_make::Direction spot = DirectionOf(u, v);
  // A direction at right angles to the spot, along the horizon.
  const double across = std::hypot(spot.x, spot.z);
  const ibl_make::Direction side{-spot.z / across, 0.0, spot.x / across};
  const double half = std::sqrt(0.5);
  const Case cases[] = {
      {"facing the spot", spot, 1.0625},
      {"at 45 degrees",
       {half * (spot.x + side.x), half * spot.y, half * (spot.z + side.z)},
       0.25 + 0.5 * half + 5.0 / 16.0 * (3.0 * 0.5 - 1.0) / 2.0},
      {"at 90 degrees", side, 0.25 - 5.0 / 32.0},
      {"facing away", {-spot.x, -spot.y, -spot.z}, 0.25 - 0.5 + 5.0 / 16.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    const auto e = IrradianceOver(h, c.n);
    EXPECT_NEAR(e[1] * kPi / power, c.lobe, 0.01 * c.lobe);
  }
}

TEST(SunLight, ASunIsFoundWhereItStandsAndItsLightMovesOutOfTheSky) {
  Picture sky = Constant(512, 0.2f, 0.3f, 0.5f);
  const double sunU = 0.3, sunV = 0.35;
  const ibl_make::Direction centre = DirectionOf(sunU, sunV);
  double expected = 0.0, before = 0.0;
  for (int y = 0; y < sky.h; ++y)
    for (int x = 0; x < sky.w; ++x) {
      const ibl_make::Direction d = DirectionOf((x + 0.5) / sky.w, (y + 0.5) / sky.h);
      float* p = sky.At(x, y);
      if (d.x * centre.x + d.y * centre.y + d.z * centre.z > std::cos(1.5 * kPi / 180.0)) {
        p[0] = 3000.0f;
        p[1] = 2800.0f;
        p[2] = 2000.0f;
        expected += (3000.0 - 0.2) * PixelSolidAngle(sky, y);
      }
      before += p[0] * PixelSolidAngle(sky, y);
    }
  const check::BrightRegion region = check::FindBrightRegion({sky.w, sky.h, sky.rgb.data()});
  ASSERT_TRUE(region.clearSun);
  EXPECT_LT(check::DegreesBetween(region.u, region.v, sunU, sunV), 1.0);

  const ibl_make::SunLight sun = ibl_make::MeasureSun(sky, region.u, region.v, true);
  EXPECT_NEAR(sun.energy[0], expected, 0.02 * expected);
  EXPECT_NEAR(sun.energy[2] / sun.energy[0], 1999.5 / 2999.8, 0.01);
  double after = 0.0;
  for (int y = 0; y < sky.h; ++y)
    for (int x = 0; x < sky.w; ++x) after += sky.At(x, y)[0] * PixelSolidAngle(sky, y);
  EXPECT_NEAR(after + sun.energy[0], before, 0.02 * before);
  // Only sky is left.
  EXPECT_FALSE(check::FindBrightRegion({sky.w, sky.h, sky.rgb.data()}).clearSun);
}

TEST(SetNames, TheFileNameGivesTheSetName) {
  struct Case {
    const char* file;
    const char* name;
    const char* setFile;
  };
  const Case cases[] = {
      {"/skies/harbour_dusk.exr", "Harbour Dusk", "harbour_dusk.ibl"},
      {"my--sky__01.hdr", "My Sky 01", "my--sky__01.ibl"},
      {"HDR_sky-NOON.exr", "HDR Sky NOON", "HDR_sky-NOON.ibl"},
      {"caf\xe9_noon.exr", "Caf\xe9 Noon", "caf\xe9_noon.ibl"},
      {"__.exr", "Set", "__.ibl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ibl_make::SetNameFromFile(c.file), c.name);
    EXPECT_EQ(ibl_make::SetFileNameFor(c.file), c.setFile);
  }
}

}  // namespace
