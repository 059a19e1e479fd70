// ibl-make's parts in-process: the diffuse light against answers worked by
// hand, the sun's light, the names a set gets from its file, and the set
// file's text as the loader will read it.
#include <gtest/gtest.h>

#include <cmath>

#include "irradiance.h"
#include "naming.h"
#include "options.h"
#include "set_file.h"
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

TEST(SetNames, ANameThatWouldReadOtherwiseIsMadeSafe) {
  EXPECT_EQ(ibl_make::SafeSetName("[Lightroom] Export"), "(Lightroom) Export");
  EXPECT_EQ(ibl_make::SafeSetName("\"Best\" Sky\""), "'Best\" Sky'");
  EXPECT_EQ(ibl_make::SafeSetName("[Dawn] Sky"), "[Dawn] Sky");  // no section, left alone
}

TEST(SetFile, NumbersArePlainDecimals) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {{5e-05, "0.00005"}, {0.000123456789, "0.000123457"},
                        {12.5, "12.5"},     {1234567.0, "1234567"},
                        {1.0, "1"},         {0.0, "0"}};
  for (const Case& c : cases) EXPECT_EQ(ibl_make::PlainDecimal(c.v, 6), c.text) << c.v;
  ibl_make::SetFileContents set;
  set.sun = ibl_make::SunEntry{255, 240, 200, 4.2e-5, 0.25, 0.3};
  EXPECT_NE(ibl_make::SetFileText(set).find("SUNmulti = 0.000042\n"), std::string::npos);
}

TEST(SetFile, TextsAreLatin1WhenTheyFitAndComeAfterEveryKey) {
  ibl_make::SetFileContents set;
  set.name = "Caf\xc3\xa9 Noon";   // UTF-8
  set.author = "Ren\xe9";          // a file name's Latin-1 bytes
  set.location = "Z\xc3\xbcrich";  // UTF-8
  set.comment = std::string(3000, 'c');
  std::string text = ibl_make::SetFileText(set);
  EXPECT_NE(text.find("Name = \"Caf\xe9 Noon\"\n"), std::string::npos);
  EXPECT_NE(text.find("Author = \"Ren\xe9\"\n"), std::string::npos);
  EXPECT_NE(text.find("Location = \"Z\xfcrich\"\n"), std::string::npos);
  // Every key stands before the first text.
  const size_t firstText = text.find("Name = ");
  for (const char* key : {"BGfile", "EVfile", "REFfile", "ICOfile", "PREVIEWfile", "North"})
    EXPECT_LT(text.find(key), firstText) << key;

  // A character beyond Latin-1 makes the whole file UTF-8.
  set.location =
      "\xc5\x81\xc3\xb3"
      "d\xc5\xba";  // Lodz with its accents
  text = ibl_make::SetFileText(set);
  EXPECT_NE(text.find("Name = \"Caf\xc3\xa9 Noon\"\n"), std::string::npos);
  EXPECT_NE(text.find("Author = \"Ren\xc3\xa9\"\n"), std::string::npos);
  // Latin-1 bytes that happen to form UTF-8 would read as UTF-8: UTF-8 then.
  ibl_make::SetFileContents tricky;
  tricky.name = "\xc3\x83\xc2\xa9";  // A-tilde and the copyright sign
  EXPECT_NE(ibl_make::SetFileText(tricky).find("Name = \"\xc3\x83\xc2\xa9\"\n"), std::string::npos);
}

TEST(SetFile, ItsOwnUnchangedFileIsToldFromAnEditedOne) {
  ibl_make::SetFileContents set;
  set.name = "Sky";
  const std::string text = ibl_make::SetFileText(set);
  EXPECT_TRUE(ibl_make::IsUnchangedSetFile(text));
  EXPECT_FALSE(ibl_make::IsUnchangedSetFile(text + "Author = \"me\"\n"));
  std::string edited = text;
  edited[edited.find("Sky")] = 's';
  EXPECT_FALSE(ibl_make::IsUnchangedSetFile(edited));
  EXPECT_FALSE(ibl_make::IsUnchangedSetFile("Name = \"Sky\"\n"));
}

TEST(Options, TextsTheLoaderWouldReadOtherwiseAreRefused) {
  struct Case {
    std::string text;
    const char* problem;  // empty: accepted
  };
  const Case cases[] = {{"Low sun over the harbour", ""},
                        {"  spaces kept  ", ""},
                        {"a \"quoted\" word", ""},
                        {"see [Light2]", "cannot hold \"[Light\""},
                        {"[Lightsmith1]", "cannot hold \"[Light\""},
                        {"\"quoted\"", "cannot start or end with a double quote"},
                        {"ends in a quote\"", "cannot start or end with a double quote"},
                        {"two\nlines", "must be one line"},
                        {std::string(101, 'x'), "is 101 bytes long; at most 100 fit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string problem = ibl_make::TextProblem("--comment", c.text, 100);
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

}  // namespace
