// Pictures of where the light is: the host's environment picture after a
// real apply, through the whole shader chain of either render engine, and
// ibl-inspect's preview of a set file. The fixture set's image is dim but
// for two bright 3 x 3 pixel spots, its sun and its light.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "golden_picture.h"
#include "host_fixture.h"
#include "run_host.h"
#include "runtime/latlong_picture.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using host::picture::LatLongPicture;
using testing_support::Centroid;
using testing_support::CheckGoldenPicture;
using testing_support::Picture;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::RunHost;
using testing_support::ScratchDir;

const std::string kSets = PICTURE_SETS;
const std::string kSetFile = kSets + "/Two Spots/two_spots.ibl";
// Both are fractions of the picture's width and height, so at width 128 (128 x 64 pixels) the
// sun's ring is expected near pixel 0.3046875 * 128 = 39.0 across and 0.296875 * 64 = 19.0 down.
constexpr double kSunU = 0.3046875, kSunV = 0.296875;  // the sun's spot, as the set file says

// `p` and `colour` point at three bytes each, red, green and blue, as in Picture's rgb, which is
// stepped through three bytes a pixel; the match is exact, so a pixel one step off in any channel
// does not count.
bool Is(const uint8_t* p, const uint8_t* colour) {
  return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
}
// The sun's spot: near white once tone-mapped; the sky stays far below.
bool Blazing(const uint8_t* p) {
  // All three channels must reach 240, so a pixel bright in only one or two channels is not taken
  // for the sun.
  return p[0] >= 240 && p[1] >= 240 && p[2] >= 240;
}

// Choosing Vray unticks the sun; these tick it again.
const std::string kVrayGI = "set 10040 1\nset 10034 true\nset 10044 true\n";
// Differs from kVrayGI only in its last line, which sets that gadget false instead of true; the
// cases below name this the background slot.
const std::string kVrayBackground = "set 10040 1\nset 10034 true\nset 10044 false\n";

// Opens the manager on the fixture sets, picks the one there is, sets the
// options given, applies and draws the environment.
std::string ApplyAndDraw(const std::string& options, const std::string& png) {
  // The modal lines fill the dialog that adds a collection, naming it Pictures and quoting kSets
  // because the folder may hold spaces. The options go after the set is selected and before Apply.
  // The host state is dumped just before and just after drawing so the test can compare the live
  // counts, and the picture is drawn 128 pixels wide.
  return "execute 1025128\nmodal set 10088 Pictures\nmodal set 10089 \"" + kSets +
         "\"\nmodal press 1\npress 10064\nselect 10010 0\n" + options + "press 10026\ndump host " +
         png + ".before\npng environment " + png + " 128\ndump host " + png + ".after\n";
}

TEST(EnvironmentPicture, EachRendererShowsItsChainWithTheSunRingOnTheBrightSpot) {
  struct Case {
    const char* name;
    std::string options;  // script lines before Apply
    const char* golden;   // "" when only the sun is checked
  };
  // Only the cases with a golden file are compared pixel by pixel; the others check only that the
  // sun's ring lies on the bright spot.
  const Case cases[] = {
      {"inbuilt sky, turned to north", "", "pictures/environment_inbuilt.png"},
      {"inbuilt spheres, not turned", "set 10068 true\nset 10038 false\n", ""},
      {"vray GI slot with its multiplier", kVrayGI, "pictures/environment_vray_gi.png"},
      {"vray background slot", kVrayBackground, ""},
  };
  // Each case gets its own scratch folder, so no picture or dump from an earlier case can be read
  // by a later one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string png = dir.str() + "/environment.png";
    // The whole plugin folder is loaded in every case, so Vray is available even when the inbuilt
    // renderer is chosen.
    auto r = RunHost("--plugins " + std::string(PLUGINS) + " --script " +
                     dir.Write("run.script", ApplyAndDraw(c.options, png)));
    ASSERT_EQ(r.status, 0) << r.out;
    Picture p;
    ASSERT_TRUE(testing_support::ReadPicture(png, &p));
    // A width of 128 gives a height of 64: the picture is twice as wide as it is high.
    EXPECT_EQ(p.width, 128);
    EXPECT_EQ(p.height, 64);
    const auto ring =
        Centroid(p, [](const uint8_t* px) { return Is(px, LatLongPicture::kSunColour); });
    const auto spot = Centroid(p, Blazing);
    // Both counts are checked before the positions, so a colour that matched nothing stops the
    // case instead of comparing positions taken from no pixels.
    ASSERT_GT(ring.count, 0);
    ASSERT_GT(spot.count, 0);
    // The ring's centre and the bright spot's centre may differ by up to 1.5 pixels in each
    // direction.
    EXPECT_NEAR(ring.x, spot.x, 1.5);
    EXPECT_NEAR(ring.y, spot.y, 1.5);
    // Drawing prepared and released the shaders and left nothing behind.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(png + ".after"))["live"],
              nlohmann::json::parse(ReadFile(png + ".before"))["live"]);
    // An empty golden name has a zero first character, which skips the comparison.
    if (*c.golden) {
      // CheckGoldenPicture answers an empty string on a match, and otherwise a message that the
      // expectation prints.
      EXPECT_EQ(CheckGoldenPicture(c.golden, png), "");
    }
  }
}

// Pixels that belong to a mark, a label or the caption.
bool Drawn(const uint8_t* p) {
  // Every overlay colour the picture uses is listed here; any pixel in none of them is taken to
  // come from the image itself.
  for (const uint8_t* c : {LatLongPicture::kSunColour, LatLongPicture::kSunLabelColour,
                           LatLongPicture::kLightColour, LatLongPicture::kLightLabelColour,
                           LatLongPicture::kNorthColour, LatLongPicture::kCaptionColour,
                           LatLongPicture::kFindingColour, LatLongPicture::kFindingLabelColour})
    if (Is(p, c)) return true;
  return false;
}

TEST(EnvironmentPicture, AnApplyWithoutShadersLeavesAnEmptyEnvironmentWithItsLightsMarked) {
  // The empty string selects the inbuilt renderer by adding no option lines; kVrayGI selects Vray.
  for (const std::string& engine : {std::string(), kVrayGI}) {
    SCOPED_TRACE(engine.empty() ? "inbuilt" : "vray");
    ScratchDir dir;
    const std::string png = dir.str() + "/environment.png";
    // The host is started with `--fail shader:1000`, so this apply runs without shaders, as the
    // test's name says; the script itself is the same as in the test above.
    auto r = RunHost("--plugins " + std::string(PLUGINS) + " --fail shader:1000 --script " +
                     dir.Write("run.script", ApplyAndDraw(engine, png)));
    ASSERT_EQ(r.status, 0) << r.out;
    Picture p;
    ASSERT_TRUE(testing_support::ReadPicture(png, &p));
    // A pixel that is neither pure black nor an overlay colour would be image content, so a count
    // of zero means the environment drew nothing but its marks.
    const uint8_t black[3] = {0, 0, 0};
    EXPECT_EQ(Centroid(p, [&](const uint8_t* px) { return !Is(px, black) && !Drawn(px); }).count,
              0);
    // The sun's and the light's marks must still be there, drawn over the empty environment.
    EXPECT_GT(
        Centroid(p, [](const uint8_t* px) { return Is(px, LatLongPicture::kSunColour); }).count, 0);
    EXPECT_GT(
        Centroid(p, [](const uint8_t* px) { return Is(px, LatLongPicture::kLightColour); }).count,
        0);
  }
}

TEST(EnvironmentPicture, AWrongLineStopsTheScriptAndSaysWhy) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The widths 15 and 8193 lie just outside the accepted range of 16 to 8192 pixels. The line with
  // no file shows the usage text instead of a numbered error.
  const Case cases[] = {
      {"png environment",
       "usage: png dialog FILE | png area ID FILE | png environment FILE [WIDTH]"},
      {"png environment OUT 15", "run.script:1: the width must be from 16 to 8192 pixels"},
      {"png environment OUT 8193", "run.script:1: the width must be from 16 to 8192 pixels"},
      {"png environment OUT wide", "run.script:1: \"wide\" is not a number"},
      {"png environment /no/such/folder/environment.png",
       "run.script:1: cannot write /no/such/folder/environment.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScratchDir dir;
    // OUT becomes a file in the scratch folder, so a line that is wrongly accepted would write
    // there; the last check of the loop looks for that file.
    std::string line = c.line;
    if (size_t at = line.find("OUT"); at != std::string::npos)
      line.replace(at, 3, dir.str() + "/e.png");
    auto r = RunHost("--plugins " + std::string(PLUGINS) + " --script " +
                     dir.Write("run.script", line + "\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.str() + "/e.png"));
  }
}

// The arguments are appended as they are, so callers quote any path that may hold spaces, as
// kSetFile's "Two Spots" does.
std::string Preview(const std::string& args) {
  return std::string(IBL_INSPECT) + " --preview " + args;
}

TEST(SetPreview, TheImageWithItsSunLightsAndNorthAsTheSetFileSays) {
  ScratchDir dir;
  const std::string png = dir.str() + "/preview.png";
  auto r = RunCommand(Preview("\"" + kSetFile + "\" " + png + " --width 128"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(CheckGoldenPicture("pictures/preview.png", png), "");
  Picture p;
  ASSERT_TRUE(testing_support::ReadPicture(png, &p));
  const auto ring =
      Centroid(p, [](const uint8_t* px) { return Is(px, LatLongPicture::kSunColour); });
  const auto spot = Centroid(p, Blazing);
  // The ring must land within a pixel of where the set file puts the sun, 39.0 across and 19.0
  // down, and the brightest spot must lie under it.
  EXPECT_NEAR(ring.x, kSunU * 128, 1.0);
  EXPECT_NEAR(ring.y, kSunV * 64, 1.0);
  EXPECT_NEAR(spot.x, ring.x, 1.0);
  EXPECT_NEAR(spot.y, ring.y, 1.0);
  // The north line stands at the set's north, 0.6 across.
  const auto north =
      Centroid(p, [](const uint8_t* px) { return Is(px, LatLongPicture::kNorthColour); });
  // Expected at 0.6 * 128 + 0.5 = 77.3 pixels across, give or take one pixel.
  EXPECT_NEAR(north.x, 0.6 * 128 + 0.5, 1.0);

  // Three stops darker, the sun no longer reaches white.
  r = RunCommand(Preview("\"" + kSetFile + "\" " + png + " --width 128 --exposure -3"));
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(testing_support::ReadPicture(png, &p));
  // At three stops down, no pixel left in the picture reaches 240 in all three channels.
  EXPECT_EQ(Centroid(p, Blazing).count, 0);
}

TEST(SetPreview, ABackgroundImageStandsInForAMissingEnvironmentImage) {
  ScratchDir dir;
  // The copy keeps the Two Spots image unchanged, so its sun spot stays at kSunU, kSunV.
  std::filesystem::copy_file(kSets + "/Two Spots/environment.hdr", dir.str() + "/sky.hdr");
  // The set names only a background image, by a path relative to the set file's folder, where the
  // copy lies.
  const std::string set = dir.Write("bg.ibl", "BGfile = \"sky.hdr\"\n");
  auto r = RunCommand(Preview(set + " " + dir.str() + "/p.png --width 64"));
  ASSERT_EQ(r.status, 0) << r.out;
  Picture p;
  ASSERT_TRUE(testing_support::ReadPicture(dir.str() + "/p.png", &p));
  const auto spot = Centroid(p, Blazing);
  // At width 64 the picture is 64 x 32, so the spot is expected near 19.5 across and 9.5 down.
  EXPECT_NEAR(spot.x, kSunU * 64, 1.0);
  EXPECT_NEAR(spot.y, kSunV * 32, 1.0);
}

// A dim sky, with a bright 3 x 3 spot at u, v when `spot` is above 0.
std::vector<float> SkyWithSpot(int w, int h, double u, double v, float spot) {
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = 0.02f;
    rgb[i + 1] = 0.03f;
    rgb[i + 2] = 0.05f;
  }
  // For example u = 0.2 and w = 64 give cx = 12, so the spot covers columns 11 to 13.
  const int cx = static_cast<int>(u * w), cy = static_cast<int>(v * h);
  // Testing `spot` in the loop condition skips the spot entirely when it is zero, leaving only the
  // dim sky.
  for (int y = cy - 1; spot > 0.0f && y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = spot;
  return rgb;
}

// Where across the picture (0 to 1) its brightest pixels are, marks and
// labels left aside.
double BrightestU(const Picture& p) {
  // `most` is the largest sum of the three channels among pixels that are not overlay.
  int most = 0;
  for (size_t i = 0; i < p.rgb.size(); i += 3)
    if (!Drawn(&p.rgb[i])) most = std::max(most, p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2]);
  const auto bright = Centroid(
      p, [&](const uint8_t* px) { return !Drawn(px) && px[0] + px[1] + px[2] >= most - 10; });
  return bright.x / p.width;
}

TEST(SetPreview, TheSetsLargestHdrImageIsDrawn) {
  ScratchDir dir;
  // Each image has its spot at its own place, so the picture tells which it is.
  struct Image {
    const char* file;
    int width;
    double u;
  };
  // Only "large.jpg" has 'j' at index 6, so its spot is plain white (1), while the HDR spots are
  // 500, far above white.
  for (const Image& image : {Image{"small.hdr", 64, 0.2}, Image{"mid.hdr", 128, 0.4},
                             Image{"large.hdr", 256, 0.6}, Image{"large.jpg", 256, 0.8}})
    ASSERT_TRUE(testing_support::WriteTestImage(
        dir.str() + "/" + image.file, image.width, image.width / 2,
        SkyWithSpot(image.width, image.width / 2, image.u, 0.4, image.file[6] == 'j' ? 1 : 500)));
  struct Case {
    const char* keys;
    double u;  // of the image drawn
  };
  // Each case gives the u of the image the preview should draw, which tells which file was picked.
  const Case cases[] = {
      // A made set: the environment image is small, the reflection image sharp.
      {"EVfile = \"small.hdr\"\nREFfile = \"large.hdr\"\n", 0.6},
      // A reflection image that holds no light above white is passed over.
      {"EVfile = \"small.hdr\"\nREFfile = \"large.jpg\"\nBGfile = \"mid.hdr\"\n", 0.4},
      {"EVfile = \"mid.hdr\"\nREFfile = \"small.hdr\"\n", 0.4},
      {"EVfile = \"small.hdr\"\nBGfile = \"large.jpg\"\n", 0.2},
      {"BGfile = \"large.jpg\"\n", 0.8},
  };
  // Every case rewrites the same set.ibl in the same folder, and the images written above stay for
  // all cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string set = dir.Write("set.ibl", c.keys);
    auto r = RunCommand(Preview(set + " " + dir.str() + "/p.png --width 256"));
    ASSERT_EQ(r.status, 0) << r.out;
    Picture p;
    ASSERT_TRUE(testing_support::ReadPicture(dir.str() + "/p.png", &p));
    // A tolerance of 0.01 is about 2.6 pixels at a width of 256.
    EXPECT_NEAR(BrightestU(p), c.u, 0.01);
  }
}

// A clear sky with a sun of 1.5 degrees at u, v, as outdoors by day.
std::vector<float> SkyWithSun(int w, int h, double sunU, double sunV) {
  constexpr double kPi = 3.141592653589793;
  // The direction is a unit vector: v = 0 points straight up (y = 1), and u goes once around the
  // horizon.
  auto direction = [&](double u, double v) {
    return std::array<double, 3>{std::sin(kPi * v) * std::cos(2 * kPi * u), std::cos(kPi * v),
                                 std::sin(kPi * v) * std::sin(2 * kPi * u)};
  };
  const auto sun = direction(sunU, sunV);
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each pixel is sampled at its centre, half a pixel in from its corner.
      const double v = (y + 0.5) / h;
      const auto d = direction((x + 0.5) / w, v);
      // A pixel is in the sun when its direction lies within 1.5 degrees of the sun's, that is,
      // when the dot product of the two is at least cos(1.5 degrees).
      const bool inSun = d[0] * sun[0] + d[1] * sun[1] + d[2] * sun[2] >= std::cos(1.5 * kPi / 180);
      float* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      // Outside the sun, the sky is bluish and fades to black towards the bottom row as 1 - v.
      p[0] = inSun ? 4000.0f : 0.3f * static_cast<float>(1.0 - v);
      p[1] = inSun ? 3600.0f : 0.5f * static_cast<float>(1.0 - v);
      p[2] = inSun ? 2800.0f : 0.9f * static_cast<float>(1.0 - v);
    }
  return rgb;
}

bool FindingMark(const uint8_t* px) {
  return Is(px, LatLongPicture::kFindingColour);
}

TEST(SetPreview, TheClearSunIsMarkedWhereTheCheckFindsIt) {
  ScratchDir dir;
  // The environment image without its sun, the reflection image with it.
  ASSERT_TRUE(testing_support::WriteTestImage(dir.str() + "/environment.hdr", 64, 32,
                                              SkyWithSpot(64, 32, 0.5, 0.5, 0.0f)));
  ASSERT_TRUE(testing_support::WriteTestImage(dir.str() + "/reflection.hdr", 256, 128,
                                              SkyWithSun(256, 128, 0.7, 0.3)));
  const std::string images = "EVfile = \"environment.hdr\"\nREFfile = \"reflection.hdr\"\n";
  struct Case {
    const char* name;
    std::string keys;
    bool marked;  // the check reports the sun
  };
  // The check reports a clear sun when the set has no sun or places it far from the bright spot; a
  // sun placed on the spot is not reported.
  const Case cases[] = {
      {"no sun", images, true},
      {"a sun far from it", images + "[Sun]\nSUNcolor = 255,230,180\nSUNu = 0.2\nSUNv = 0.3\n",
       true},
      {"the sun on it", images + "[Sun]\nSUNcolor = 255,230,180\nSUNu = 0.7\nSUNv = 0.3\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string set = dir.Write("set.ibl", c.keys);
    const auto check = RunCommand(std::string(IBL_INSPECT) + " --check " + set);
    EXPECT_EQ(check.out.find("clear sun") != std::string::npos, c.marked) << check.out;
    auto r = RunCommand(Preview(set + " " + dir.str() + "/p.png --width 256"));
    ASSERT_EQ(r.status, 0) << r.out;
    Picture p;
    ASSERT_TRUE(testing_support::ReadPicture(dir.str() + "/p.png", &p));
    const auto mark = Centroid(p, FindingMark);
    // When nothing is reported, the preview must draw no finding mark, and `continue` skips the
    // position checks.
    if (!c.marked) {
      EXPECT_EQ(mark.count, 0);
      continue;
    }
    ASSERT_GT(mark.count, 0);
    // Expected near 0.7 * 256 = 179.2 across and 0.3 * 128 = 38.4 down, within 2 pixels.
    EXPECT_NEAR(mark.x, 0.7 * 256, 2.0);
    EXPECT_NEAR(mark.y, 0.3 * 128, 2.0);
  }
}

TEST(SetPreview, LabelsThatWouldOverlapAreMovedApart) {
  ScratchDir dir;
  ASSERT_TRUE(testing_support::WriteTestImage(dir.str() + "/sky.hdr", 64, 32,
                                              SkyWithSpot(64, 32, 0.5, 0.5, 0.0f)));
  const std::string lamp = "[Light1]\nLIGHTu = 0.5\nLIGHTv = 0.5\nLIGHTname = \"Lamp\"\n";
  // Draws the set with the given keys and counts the pixels of the light-label colour.
  auto labelPixels = [&](const std::string& keys) {
    const std::string set = dir.Write("set.ibl", "EVfile = \"sky.hdr\"\n" + keys);
    auto r = RunCommand(Preview(set + " " + dir.str() + "/p.png --width 256"));
    EXPECT_EQ(r.status, 0) << r.out;
    Picture p;
    EXPECT_TRUE(testing_support::ReadPicture(dir.str() + "/p.png", &p));
    return Centroid(p, [](const uint8_t* px) { return Is(px, LatLongPicture::kLightLabelColour); })
        .count;
  };
  const int one = labelPixels(lamp);
  ASSERT_GT(one, 0);
  // A second lamp of the same name beside the first: both labels read whole.
  EXPECT_EQ(labelPixels(lamp + "[Light2]\nLIGHTu = 0.502\nLIGHTv = 0.5\nLIGHTname = \"Lamp\"\n"),
            2 * one);
  // And so does a sun's label at the same place.
  EXPECT_EQ(labelPixels(lamp + "[Sun]\nSUNcolor = 255,255,255\nSUNu = 0.5\nSUNv = 0.5\n"), one);
}

TEST(SetPreview, WhatCannotBeDrawnIsSaid) {
  struct Case {
    const char* args;  // SET stands for the scratch folder
    int status;
    const char* message;
  };
  // Status 2 marks bad arguments; status 1 marks a set or image that cannot be used.
  const Case cases[] = {
      {"", 2, "--preview needs a set file and a picture file"},
      {"SET/sky.ibl SET/p.png --width 8", 2,
       "the width must be a whole number from 16 to 8192, not \"8\""},
      {"SET/sky.ibl SET/p.png --width", 2, "--width needs a value"},
      {"SET/sky.ibl SET/p.png --exposure bright", 2,
       "the exposure must be a number, not \"bright\""},
      {"SET/sky.ibl SET/p.png --size 3", 2, "unknown option --size"},
      {"SET/none.ibl SET/p.png", 1, "SET/none.ibl is not a readable file"},
      {"SET/empty.ibl SET/p.png", 1,
       "names no environment image (EVfile) and no background image (BGfile)"},
      {"SET/gone.ibl SET/p.png", 1, "EVfile: the image SET/gone.hdr is missing"},
      {"SET/text.ibl SET/p.png", 1, "EVfile: the image SET/text.hdr cannot be read as an image"},
      {"SET/sky.ibl SET/no/such/folder/p.png", 1, "cannot write SET/no/such/folder/p.png"},
      // What can be drawn is, and the image that cannot is named.
      {"SET/half.ibl SET/p.png", 0,
       "EVfile: the image SET/gone.hdr is missing; the picture shows BGfile"},
  };
  ScratchDir dir;
  std::filesystem::copy_file(kSets + "/Two Spots/environment.hdr", dir.str() + "/sky.hdr");
  dir.Write("sky.ibl", "EVfile = \"sky.hdr\"\n");
  dir.Write("empty.ibl", "Name = \"No images\"\n");
  // sky.jpg is never written, so neither of this set's images exists; the message checks only the
  // EVfile line.
  dir.Write("gone.ibl", "EVfile = \"gone.hdr\"\nBGfile = \"sky.jpg\"\n");
  dir.Write("half.ibl", "EVfile = \"gone.hdr\"\nBGfile = \"sky.hdr\"\n");
  dir.Write("text.ibl", "EVfile = \"text.hdr\"\n");
  dir.Write("text.hdr", "not an image\n");
  // Every occurrence of SET is replaced, both in the arguments and in the expected message.
  auto withFolder = [&](std::string text) {
    for (size_t at; (at = text.find("SET")) != std::string::npos;) text.replace(at, 3, dir.str());
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = RunCommand(Preview(withFolder(c.args)));
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.out.find(withFolder(c.message)), std::string::npos) << r.out;
    // p.png should exist only after a successful run. The cases share one folder, and the only
    // successful case comes last, so its picture cannot upset an earlier check.
    EXPECT_EQ(std::filesystem::exists(dir.str() + "/p.png"), c.status == 0);
  }
}

}  // namespace
