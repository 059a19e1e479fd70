// ibl-make as a person runs it: real CC0 images made into a collection that
// the check passes and the host applies, a made-up sun found and taken out
// of the light, and every fault a user can cause, each with its line and
// nothing half-written left in the collection.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "golden_picture.h"
#include "host_fixture.h"
#include "run_host.h"
#include "sun_finder.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::Centroid;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::RunHost;
using testing_support::ScratchDir;
namespace fs = std::filesystem;

constexpr double kPi = 3.141592653589793;
constexpr uint8_t kSunRing[3] = {255, 210, 0};  // the host's sun mark

testing_support::HostRun Make(const std::string& args, const std::string& environment = "") {
  return RunCommand(environment + " " + std::string(IBL_MAKE) + " " + args);
}

// The set file's keys, as `key = value` lines with quotes dropped.
std::map<std::string, std::string> Keys(const std::string& setFile) {
  std::map<std::string, std::string> keys;
  std::ifstream in(setFile);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 3);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    keys[line.substr(0, eq)] = value;
  }
  return keys;
}

// Everything in a collection, hidden entries included, as names.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(folder, e))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using Image = testing_support::FloatImage;

Image Read(const std::string& path) {
  return testing_support::ReadFloatImage(path);
}

// The light of an image over the whole sphere, luminance times solid angle.
double Energy(const Image& im) {
  double sum = 0.0;
  for (int y = 0; y < im.h; ++y) {
    const double solidAngle = (2.0 * kPi / im.w) * (kPi / im.h) * std::sin(kPi * (y + 0.5) / im.h);
    for (int x = 0; x < im.w; ++x) {
      const float* p = &im.rgb[(static_cast<size_t>(y) * im.w + x) * 3];
      sum += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) * solidAngle;
    }
  }
  return sum;
}

// The light the set's sun gives a surface facing it: pi times the luminance
// of its colour times its brightness.
double SunEnergy(const std::map<std::string, std::string>& keys) {
  int r = 0, g = 0, b = 0;
  std::sscanf(keys.at("SUNcolor").c_str(), "%d,%d,%d", &r, &g, &b);
  return kPi * (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0 * std::stod(keys.at("SUNmulti"));
}

// The light the set's sun and lights give together, as SunEnergy counts it.
double SourcesEnergy(const std::string& setFile) {
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::ifstream in(setFile);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[")) section = line;
    const size_t eq = line.find(" = ");
    if (eq != std::string::npos) sections[section][line.substr(0, eq)] = line.substr(eq + 3);
  }
  double sum = 0.0;
  for (auto& [name, keys] : sections) {
    const std::string prefix = name == "[Sun]" ? "SUN" : name.starts_with("[Light") ? "LIGHT" : "";
    if (prefix.empty()) continue;
    sum += SunEnergy({{"SUNcolor", keys[prefix + "color"]}, {"SUNmulti", keys[prefix + "multi"]}});
  }
  return sum;
}

// The exposure the set file's first line gives.
double ExposureOf(const std::string& setFile) {
  std::ifstream in(setFile);
  std::string first;
  std::getline(in, first);
  const size_t at = first.find("exposure ");
  return at == std::string::npos ? 0.0 : std::stod(first.substr(at + 9));
}

// A blue sky with a yellowish sun of 1.5 degrees at sunU, sunV.
std::vector<float> SkyWithSun(int w, int h, double sunU, double sunV) {
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3);
  const std::array<double, 3> sun = {std::sin(kPi * sunV) * std::cos(2 * kPi * sunU),
                                     std::cos(kPi * sunV),
                                     std::sin(kPi * sunV) * std::sin(2 * kPi * sunU)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w, v = (y + 0.5) / h;
      const double dot = std::sin(kPi * v) * std::cos(2 * kPi * u) * sun[0] +
                         std::cos(kPi * v) * sun[1] +
                         std::sin(kPi * v) * std::sin(2 * kPi * u) * sun[2];
      float* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      const bool inSun = dot >= std::cos(1.5 * kPi / 180.0);
      p[0] = inSun ? 4000.0f : 0.3f * static_cast<float>(1.0 - v);
      p[1] = inSun ? 3600.0f : 0.5f * static_cast<float>(1.0 - v);
      p[2] = inSun ? 2800.0f : 0.9f * static_cast<float>(1.0 - v);
    }
  return rgb;
}

TEST(IblMake, FourRealImagesBecomeACollectionTheCheckPassesAndTheHostApplies) {
  ScratchDir dir;
  const std::string collection = dir.str() + "/Mine";
  const std::string images[] = {"city", "forest", "night", "sunset"};
  std::string args;
  for (const std::string& image : images) args += std::string(STUDIOLIGHTS) + "/" + image + ".exr ";
  auto r = Make(args + "--into " + collection);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
  for (int i = 1; i <= 4; ++i)
    EXPECT_NE(r.out.find("Making sets: " + std::to_string(i) + " of 4 \u2014 "), std::string::npos)
        << r.out;
  EXPECT_EQ(Entries(collection), (std::vector<std::string>{"City", "Forest", "Night", "Sunset"}));

  // Each lights a scene as its reflection image does.
  r = RunCommand(std::string(IBL_INSPECT) + " --check --lighting " + collection);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("checked 4 sets in 1 collection: 0 problems"), std::string::npos) << r.out;

  const std::string names[] = {"City", "Forest", "Night", "Sunset"};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(names[row]);
    const std::string setFolder = collection + "/" + names[row];
    const auto keys = Keys(setFolder + "/" + images[row] + ".ibl");
    EXPECT_EQ(keys.at("Name"), names[row]);
    const Image source = Read(std::string(STUDIOLIGHTS) + "/" + images[row] + ".exr");
    const Image environment = Read(setFolder + "/environment.hdr");
    EXPECT_EQ(environment.w, 128);
    EXPECT_EQ(Read(setFolder + "/reflection.hdr").w, 1024);
    EXPECT_EQ(Read(setFolder + "/thumb.jpg").w, 128);
    EXPECT_EQ(Read(setFolder + "/preview.jpg").w, 1024);
    EXPECT_EQ(Read(setFolder + "/background.jpg").w, 1024);
    // The light of the image, exposed, less what its sources took.
    const double k = ExposureOf(setFolder + "/" + images[row] + ".ibl");
    ASSERT_GT(k, 0.0);
    EXPECT_LT(Energy(environment), 1.005 * k * Energy(source));
    // And what the sources took is in the set's sun and lights: together
    // they hold the image's light.
    const double made = Energy(environment) + SourcesEnergy(setFolder + "/" + images[row] + ".ibl");
    EXPECT_NEAR(made, k * Energy(source), 0.005 * k * Energy(source));

    // A street lamp at night is no sun.
    const bool sun = keys.count("SUNu") > 0;
    EXPECT_EQ(sun, names[row] == "City" || names[row] == "Forest");
    for (const std::string& engine :
         {std::string(), std::string("set 10040 1\nset 10034 true\n")}) {
      SCOPED_TRACE(engine.empty() ? "inbuilt renderer" : "vray");
      const std::string png = dir.str() + "/environment.png";
      const std::string script = "execute 1025128\nmodal set 10088 Mine\nmodal set 10089 \"" +
                                 collection + "\"\nmodal press 1\npress 10064\nselect 10010 " +
                                 std::to_string(row) + "\n" + engine + "press 10026\n" +
                                 "png environment " + png + " 256\n";
      r = RunHost("--plugins " + std::string(PLUGINS) + " --prefs " + dir.str() + "/prefs.json" +
                  " --script " + dir.Write("run.script", script));
      ASSERT_EQ(r.status, 0) << r.out;
      testing_support::Picture p;
      ASSERT_TRUE(testing_support::ReadPicture(png, &p));
      const auto ring = Centroid(p, [](const uint8_t* px) {
        return px[0] == kSunRing[0] && px[1] == kSunRing[1] && px[2] == kSunRing[2];
      });
      if (!sun) {
        EXPECT_EQ(ring.count, 0);
        continue;
      }
      // The set is turned so that its north (u 0) lies three quarters across.
      const double u = std::stod(keys.at("SUNu")), v = std::stod(keys.at("SUNv"));
      ASSERT_GT(ring.count, 0);
      EXPECT_NEAR(ring.x, std::fmod(u + 0.75, 1.0) * p.width, 2.0);
      EXPECT_NEAR(ring.y, v * p.height, 2.0);
      // And there the source image is at its brightest.
      size_t brightest = 0;
      for (size_t i = 0; i < source.rgb.size(); i += 3)
        if (source.rgb[i] + source.rgb[i + 1] > source.rgb[brightest] + source.rgb[brightest + 1])
          brightest = i;
      const size_t pixel = brightest / 3;
      EXPECT_LT(sun_finder::DegreesBetween(u, v, (pixel % source.w + 0.5) / source.w,
                                           (pixel / source.w + 0.5) / source.h),
                5.0);
    }
  }
}

TEST(IblMake, ASunIsFoundWhereItStandsAndItsLightLeavesTheEnvironment) {
  ScratchDir dir;
  const double sunU = 0.3125, sunV = 0.3;
  const std::string image = dir.str() + "/clear_noon.exr";
  ASSERT_TRUE(testing_support::WriteTestImage(image, 512, 256, SkyWithSun(512, 256, sunU, sunV)));
  const double total = Energy(Read(image));

  // --extract-sun, once needed for this, is accepted and changes nothing.
  std::string made[2];
  for (const bool extract : {false, true}) {
    SCOPED_TRACE(extract ? "--extract-sun" : "by default");
    const std::string collection = dir.str() + (extract ? "/extracted" : "/default");
    auto r = Make(image + " --into " + collection + (extract ? " --extract-sun" : ""));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string setFile = collection + "/Clear Noon/clear_noon.ibl";
    made[extract] = ReadFile(setFile);
    const auto keys = Keys(setFile);
    ASSERT_TRUE(keys.count("SUNcolor")) << ReadFile(setFile);
    EXPECT_LT(sun_finder::DegreesBetween(std::stod(keys.at("SUNu")), std::stod(keys.at("SUNv")),
                                         sunU, sunV),
              1.0);
    // The sun's light above the sky (0.21, 0.35, 0.63 there), brightest at 255.
    EXPECT_EQ(keys.at("SUNcolor"), "255,229,178");
    const double k = ExposureOf(setFile);
    const double sky = Energy(Read(collection + "/Clear Noon/environment.hdr")) / k;
    EXPECT_NEAR(sky + SunEnergy(keys) / k, total, 0.005 * total);
    EXPECT_LT(sky, 0.5 * total);  // the sun held most of the light
  }
  EXPECT_EQ(made[0], made[1]);
}

// Every file of a collection, by its path inside it, with its bytes.
std::map<std::string, std::string> Files(const std::string& collection) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(collection))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), collection).string()] = ReadFile(entry.path().string());
  return files;
}

// A made set edited as a new user would: the check finds what lights the
// scene wrongly, though the sun has left the environment image.
TEST(IblMake, TheCheckFindsAMadeSetsSunMovedOrDeletedOrCountedTwice) {
  ScratchDir dir;
  const std::string image = dir.str() + "/clear_noon.exr";
  ASSERT_TRUE(testing_support::WriteTestImage(image, 512, 256, SkyWithSun(512, 256, 0.3125, 0.3)));
  ASSERT_EQ(Make(image + " --into " + dir.str() + "/made").status, 0);
  ASSERT_EQ(Make(image + " --into " + dir.str() + "/whole --environment-only").status, 0);
  const std::string made = ReadFile(dir.str() + "/made/Clear Noon/clear_noon.ibl");
  const size_t sunAt = made.find("[Sun]"), sunEnd = made.find("\n\n", sunAt);
  ASSERT_NE(sunAt, std::string::npos) << made;
  const std::string sun = made.substr(sunAt, sunEnd - sunAt + 1);
  std::string below = made;
  below.replace(below.find("SUNv = "), 13, "SUNv = 0.8000");
  struct Case {
    const char* edit;
    std::string folder, setFile;
    std::vector<std::string> findings;  // each a piece of one line, in order
  };
  const Case cases[] = {
      {"as made", "made", made, {}},
      {"its sun moved below the horizon",
       "below",
       below,
       {"lighting: lights a scene", "SUNu: the sun at u 0.31",
        "from the reflection image's clear sun"}},
      {"its [Sun] deleted",
       "nosun",
       made.substr(0, sunAt) + made.substr(sunEnd + 2),
       {"lighting: lights a scene 0.",
        "SUNcolor: no sun, but the reflection image has a clear sun"}},
      {"its sun also in the environment image",
       "twice",
       ReadFile(dir.str() + "/whole/Clear Noon/clear_noon.ibl") + "\n" + sun,
       {"lighting: lights a scene", "its sun is in the environment image too"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    const std::string folder = dir.str() + "/" + c.folder;
    if (c.folder != "made") {
      fs::copy(dir.str() + "/made/Clear Noon", folder);
      if (c.folder == "twice")
        fs::copy_file(dir.str() + "/whole/Clear Noon/environment.hdr", folder + "/environment.hdr",
                      fs::copy_options::overwrite_existing);
      std::ofstream(folder + "/clear_noon.ibl", std::ios::binary) << c.setFile;
    }
    const auto r = RunCommand(std::string(IBL_INSPECT) + " --check --lighting \"" +
                              (c.folder == "made" ? folder + "/Clear Noon" : folder) + "\"");
    EXPECT_EQ(r.status, c.findings.empty() ? 0 : 1) << r.out;
    size_t at = 0;
    for (const std::string& piece : c.findings) {
      at = r.out.find(piece, at);
      EXPECT_NE(at, std::string::npos) << piece << "\n" << r.out;
    }
  }
}

TEST(IblMake, ThreeShardsAtOnceMakeTheSetsOneRunMakes) {
  ScratchDir dir;
  dir.MakeDir("images");
  for (int i = 0; i < 7; ++i)
    ASSERT_TRUE(testing_support::WriteTestImage(
        dir.str() + "/images/sky_" + std::to_string(i) + ".exr", 128, 64,
        SkyWithSun(128, 64, 0.1 + 0.12 * i, 0.2 + 0.04 * i)));
  const std::string images = dir.str() + "/images";
  ASSERT_EQ(Make(images + " --into " + dir.str() + "/one").status, 0);
  // As a farm runs them: each task its own part, all into one folder.
  // Each task is waited for on its own, so one that fails fails the farm.
  const auto r = RunCommand("pids=; for k in 1 2 3; do " + std::string(IBL_MAKE) + " " + images +
                            " --into " + dir.str() + "/farm --shard $k/3 > " + dir.str() +
                            "/shard$k.txt 2>&1 & pids=\"$pids $!\"; done; failed=0; " +
                            "for p in $pids; do wait $p || failed=$((failed + 1)); done; " +
                            "echo failed $failed; exit $failed");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto one = Files(dir.str() + "/one");
  EXPECT_EQ(one.size(), 7u * 6u);
  EXPECT_TRUE(one == Files(dir.str() + "/farm"));
  // Each shard made a part, and no image twice.
  size_t made = 0;
  for (int k = 1; k <= 3; ++k) {
    const std::string out = ReadFile(dir.str() + "/shard" + std::to_string(k) + ".txt");
    for (size_t at = 0; (at = out.find("Making sets: ", at)) != std::string::npos; ++at) ++made;
  }
  EXPECT_EQ(made, 7u);
  EXPECT_EQ(Make(images + " --into " + dir.str() + "/x --shard 4/3").status, 2);
}

// The stops the line "IMAGE: ..., exposure +1.25 EV" of `image` gives, or NaN.
double StopsSaid(const std::string& out, const std::string& image) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(", exposure ");
    if (line.rfind(image + ": ", 0) == 0 && at != std::string::npos &&
        line.substr(line.size() - 3) == " EV")
      return std::stod(line.substr(at + 11));
  }
  return std::nan("");
}

TEST(IblMake, SameExposureKeepsTheImagesRelativeBrightness) {
  ScratchDir dir;
  dir.MakeDir("images");
  std::vector<float> bright = SkyWithSun(128, 64, 0.3, 0.3), dim = bright;
  for (float& v : dim) v *= 0.125f;
  const std::string noonImage = dir.str() + "/images/a_noon.exr";
  const std::string duskImage = dir.str() + "/images/b_dusk.exr";
  ASSERT_TRUE(testing_support::WriteTestImage(noonImage, 128, 64, bright));
  ASSERT_TRUE(testing_support::WriteTestImage(duskImage, 128, 64, dim));
  ASSERT_EQ(Make(noonImage + " --into " + dir.str() + "/alone").status, 0);
  const double noonAlone = ExposureOf(dir.str() + "/alone/A Noon/a_noon.ibl");
  struct Case {
    const char* name;
    std::string args;
    double noon, dusk;  // each set's exposure, in stops from noon's own
  };
  const Case cases[] = {
      {"each its own", dir.str() + "/images", 0.0, 3.0},
      {"a folder's first by name", dir.str() + "/images --same-exposure", 0.0, 0.0},
      {"the first image given", duskImage + " " + noonImage + " --same-exposure", 3.0, 3.0},
      {"brighter by --exposure", dir.str() + "/images --exposure 1.5", 1.5, 4.5},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string into = dir.str() + "/run" + std::to_string(i);
    const auto r = Make(c.args + " --into " + into);
    ASSERT_EQ(r.status, 0) << r.out;
    const double noon = ExposureOf(into + "/A Noon/a_noon.ibl");
    const double dusk = ExposureOf(into + "/B Dusk/b_dusk.ibl");
    EXPECT_NEAR(std::log2(noon / noonAlone), c.noon, 0.02);
    EXPECT_NEAR(std::log2(dusk / noonAlone), c.dusk, 0.1);
    // Each image's line gives its exposure in stops, as --exposure takes them.
    EXPECT_NEAR(StopsSaid(r.out, "a_noon.exr"), std::log2(noon), 0.01) << r.out;
    EXPECT_NEAR(StopsSaid(r.out, "b_dusk.exr"), std::log2(dusk), 0.01) << r.out;
  }
  EXPECT_NE(Make("--help").out.find("every image exposed as the first image given"),
            std::string::npos);
}

TEST(IblMake, AnImageWhoseEdgesDoNotMeetIsNoPanorama) {
  constexpr int w = 512, h = 256;
  // A street: sky, ground and a lit shop front, the sun and the shop both
  // across the seam, where u 1 meets u 0.
  std::vector<float> street = SkyWithSun(w, h, 0.0, 0.4);
  for (int y = h / 2; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        street[(static_cast<size_t>(y) * w + x) * 3 + c] =
            0.05f + 0.02f * static_cast<float>(std::sin(2 * kPi * x / w * 7));
  for (int y = h * 3 / 8; y < h * 5 / 8; ++y)
    for (int x = 0; x < w; ++x)
      if (x < w / 16 || x >= w - w / 16)
        for (int c = 0; c < 3; ++c) street[(static_cast<size_t>(y) * w + x) * 3 + c] = 6.0f;
  // A photo of a room stretched to 2:1: a window at its left, its right in
  // shade.
  std::vector<float> room(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w, v = (y + 0.5) / h;
      const double light = 0.03 + (u < 0.2 && v > 0.2 && v < 0.6 ? 8.0 : 2.0 * (1 - u) * (1 - u));
      for (int c = 0; c < 3; ++c)
        room[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<float>(light);
    }
  const struct {
    const char* file;
    const std::vector<float>& rgb;
    bool warns;
  } cases[] = {{"street.exr", street, false}, {"room.exr", room, true}};
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string image = dir.str() + "/" + c.file;
    ASSERT_TRUE(testing_support::WriteTestImage(image, w, h, c.rgb));
    const auto r = Make(image + " --into " + dir.str() + "/c");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find(std::string(c.file) + ": warning: its left and right edges do not meet") !=
                  std::string::npos,
              c.warns)
        << r.out;
  }
}

// Writes `rgb` as `path` with the header attributes given (texts, and
// numbers for the GPS and utcOffset keys).
bool WriteWithAttributes(const std::string& path, int w, int h, const std::vector<float>& rgb,
                         const std::map<std::string, std::string>& attributes) {
  OIIO::ImageSpec spec(w, h, 3, OIIO::TypeDesc::FLOAT);
  for (const auto& [key, value] : attributes) {
    if (key.rfind("GPS:", 0) == 0 || key == "utcOffset")
      spec.attribute(key, std::stof(value));
    else
      spec.attribute(key, value);
  }
  auto out = OIIO::ImageOutput::create(path);
  return out && out->open(path, spec) && out->write_image(OIIO::TypeDesc::FLOAT, rgb.data()) &&
         out->close();
}

TEST(IblMake, TheImagesDateAndPlaceAndTheTextsGiven) {
  ScratchDir dir;
  const std::string image = dir.str() + "/harbour_dusk.exr";
  // The attributes a camera or a stitcher leaves: the moment with its zone.
  ASSERT_TRUE(WriteWithAttributes(image, 256, 128, SkyWithSun(256, 128, 0.5, 0.6),
                                  {{"GPS:Latitude", "51.4545"},
                                   {"GPS:Longitude", "-2.5879"},
                                   {"DateTime", "2012:07:14 19:42:10"},
                                   {"utcOffset", "-3600"}}));
  auto r = Make(image + " --into " + dir.str() +
                "/c --author \"Ann Lee\" --location Bristol --comment \"Low sun\" "
                "--link https://example.org/hd --north 0.125");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto keys = Keys(dir.str() + "/c/Harbour Dusk/harbour_dusk.ibl");
  const std::map<std::string, std::string> expected = {{"Name", "Harbour Dusk"},
                                                       {"Author", "Ann Lee"},
                                                       {"Location", "Bristol"},
                                                       {"Comment", "Low sun"},
                                                       {"Link", "https://example.org/hd"},
                                                       {"GEOlat", "51.45450"},
                                                       {"GEOlong", "-2.58790"},
                                                       {"Date", "2012:07:14"},
                                                       {"Time", "19:42:10"},
                                                       {"North", "0.1250"},
                                                       {"EVfile", "environment.hdr"},
                                                       {"EVgamma", "1.0"},
                                                       {"REFgamma", "1.0"},
                                                       {"ICOfile", "thumb.jpg"}};
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(keys.count(key)) << key;
    EXPECT_EQ(keys.at(key), value) << key;
  }

  // An image without them (Radiance HDR holds no date) gets none of those keys.
  const std::string plain = dir.str() + "/plain.hdr";
  ASSERT_TRUE(testing_support::WriteGradient(plain, 64, 32));
  ASSERT_EQ(Make(plain + " --into " + dir.str() + "/c").status, 0);
  const auto plainKeys = Keys(dir.str() + "/c/Plain/plain.ibl");
  for (const char* key : {"GEOlat", "GEOlong", "Date", "Time", "Author", "SUNcolor"})
    EXPECT_EQ(plainKeys.count(key), 0u) << key;
}

TEST(IblMake, AWriteStampIsNoCaptureDate) {
  struct Case {
    const char* file;
    std::map<std::string, std::string> attributes;
    const char* date;  // "YYYY:MM:DD HH:MM:SS", or "" for none
  };
  const Case cases[] = {
      // What the image library writes into every OpenEXR file it writes: the
      // moment of writing as capDate, alone.
      {"stamped.exr", {{"DateTime", "2018:12:31 14:49:06"}}, ""},
      {"converted.exr",
       {{"DateTime", "2018:12:31 14:49:06"},
        {"Software", "OpenImageIO 1.7.17 : oiiotool night.hdr -d float -o night.exr"}},
       ""},
      // The camera's own moment survives every conversion.
      {"camera.exr",
       {{"Exif:DateTimeOriginal", "2016:05:01 06:12:00"}, {"DateTime", "2018:12:31 14:49:06"}},
       "2016:05:01 06:12:00"},
      {"camera.tif", {{"Exif:DateTimeOriginal", "2016:05:01 06:12:00"}}, "2016:05:01 06:12:00"},
      // A TIFF's DateTime is when the file was written, not when the light was.
      {"converted.tif", {{"DateTime", "2024:01:02 03:04:05"}}, ""},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string image = dir.str() + "/" + c.file;
    ASSERT_TRUE(WriteWithAttributes(image, 64, 32, SkyWithSun(64, 32, 0.5, 0.3), c.attributes));
    const std::string into = dir.str() + "/c_" + c.file;
    ASSERT_EQ(Make(image + " --into " + into).status, 0);
    const std::string stem = fs::path(c.file).stem().string();
    std::string name = stem;
    name[0] = static_cast<char>(std::toupper(name[0]));
    const auto keys = Keys(into + "/" + name + "/" + stem + ".ibl");
    const std::string date = keys.count("Date") ? keys.at("Date") + " " + keys.at("Time") : "";
    EXPECT_EQ(date, c.date);
  }

  // The sample images: city's capDate came with its zone from the program
  // that made the panorama, night's is the moment a converter wrote it.
  const std::string into = dir.str() + "/samples";
  ASSERT_EQ(Make(std::string(STUDIOLIGHTS) + "/city.exr " + std::string(STUDIOLIGHTS) +
                 "/night.exr --into " + into)
                .status,
            0);
  const auto city = Keys(into + "/City/city.ibl");
  ASSERT_TRUE(city.count("Date"));
  EXPECT_EQ(city.at("Date") + " " + city.at("Time"), "2018:08:27 11:27:21");
  EXPECT_EQ(Keys(into + "/Night/night.ibl").count("Date"), 0u);
  EXPECT_EQ(Keys(into + "/Night/night.ibl").count("Time"), 0u);
}

// Files each fault case may start from, in the scratch folder.
void MakeInputs(const ScratchDir& dir) {
  const std::string good = dir.str() + "/good_sky.exr";
  testing_support::WriteGradient(good, 256, 128);
  // A cut EXR: its header and part of its pixels.
  std::vector<float> noise(512 * 256 * 3);
  for (size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<float>((i * 7919) % 1000) / 97.0f;
  testing_support::WriteTestImage(dir.str() + "/whole.exr", 512, 256, noise);
  const std::string whole = ReadFile(dir.str() + "/whole.exr");
  dir.Write("cut.exr", whole.substr(0, whole.size() / 2));
  fs::remove(dir.str() + "/whole.exr");
  testing_support::WriteGradient(dir.str() + "/photo.exr", 300, 200);
  testing_support::WriteGradient(dir.str() + "/tiny4x2.exr", 4, 2);
  testing_support::WriteGradient(dir.str() + "/tiny6x3.exr", 6, 3);
  testing_support::WriteGradient(dir.str() + "/holiday.jpg", 256, 128);
  dir.Write("notes.exr", "these are notes, not an image\n");
  testing_support::WriteGradient(dir.str() + "/caf\xe9.exr", 64, 32);
  dir.MakeDir("pair");
  testing_support::WriteGradient(dir.str() + "/pair/one.exr", 64, 32);
  testing_support::WriteGradient(dir.str() + "/pair/two.exr", 64, 32);
  {
    // Whole numbers of 32 bits, as some scanners write them.
    const std::string path = dir.str() + "/scan.tif";
    auto out = OIIO::ImageOutput::create(path);
    std::vector<float> rgb(64 * 32 * 3, 0.5f);
    out->open(path, OIIO::ImageSpec(64, 32, 3, OIIO::TypeDesc::UINT32));
    out->write_image(OIIO::TypeDesc::FLOAT, rgb.data());
    out->close();
  }
}

TEST(IblMake, EveryFaultGivesItsLineAndTheOtherImagesGoOn) {
  struct Case {
    const char* name;
    std::string args;  // DIR stands for the scratch folder, OUT for the collection
    std::string environment;
    int status;
    std::vector<std::string> lines;       // each in the output
    std::vector<std::string> collection;  // what the collection holds after
  };
  const Case cases[] = {
      {"a cut EXR",
       "DIR/cut.exr DIR/good_sky.exr --into OUT",
       "",
       1,
       {"cut.exr: cannot be read: it is cut short or damaged", "made 1 of 2 sets"},
       {"Good Sky"}},
      {"an image of 3:2",
       "DIR/photo.exr DIR/good_sky.exr --into OUT",
       "",
       1,
       {"photo.exr: is 300 x 200, not a lat-long image of 2:1"},
       {"Good Sky"}},
      {"images of 4 x 2 and 6 x 3 are lat-long images too",
       "DIR/tiny4x2.exr DIR/tiny6x3.exr --into OUT",
       "",
       0,
       {"made 2 of 2 sets"},
       {"Tiny4x2", "Tiny6x3"}},
      {"a JPEG is made, with a warning",
       "DIR/holiday.jpg --into OUT",
       "",
       0,
       {"holiday.jpg: warning: holds no light above white (jpeg with 8-bit steps)"},
       {"Holiday"}},
      {"a TIFF of 32-bit whole numbers is made, with its warning",
       "DIR/scan.tif --into OUT",
       "",
       0,
       {"scan.tif: warning: holds no light above white (tiff with 32-bit whole-number steps)"},
       {"Scan"}},
      {"an image that needs more memory than the run may use",
       "DIR/good_sky.exr --into OUT --memory 0.0005",
       "",
       1,
       {"good_sky.exr: needs 0.8 MiB of memory to be made, more than the 0.5 MiB this run may "
        "use (--memory)"},
       {}},
      {"a file that is no image",
       "DIR/notes.exr --into OUT",
       "",
       1,
       {"notes.exr: is not an image this tool reads"},
       {}},
      {"a missing folder: a wrong command line, and no collection folder is made",
       "DIR/no-such-folder DIR/good_sky.exr --into OUT",
       "",
       2,
       {"no-such-folder: no such file or folder"},
       {}},
      {"a file name that is not UTF-8",
       "DIR/caf\xe9.exr --into OUT",
       "",
       0,
       {"Making sets: 1 of 1 \u2014 caf\xe9.exr"},
       {"Caf\xe9"}},
      {"a full disk while the preview is written",
       "DIR/good_sky.exr --into OUT",
       "IBL_MAKE_TEST_FAIL_WRITE=preview.jpg",
       1,
       {"good_sky.exr: preview.jpg cannot be written: No space left on device"},
       {}},
      {"a full disk while the set file is written",
       "DIR/good_sky.exr --into OUT",
       "IBL_MAKE_TEST_FAIL_WRITE=good_sky.ibl",
       1,
       {"good_sky.exr: good_sky.ibl cannot be written: No space left on device"},
       {}},
      {"a full disk with --images-only: the images before it stand, whole",
       "DIR/good_sky.exr --into OUT --images-only",
       "IBL_MAKE_TEST_FAIL_WRITE=preview.jpg",
       1,
       {"good_sky.exr: preview.jpg cannot be written: No space left on device"},
       {"Good Sky"}},
      {"no --into",
       "DIR/good_sky.exr",
       "",
       2,
       {"ibl-make: --into COLLECTION is missing (see ibl-make --help)\n"},
       {}},
      {"--name for two images",
       "DIR/good_sky.exr DIR/cut.exr --into OUT --name Sky",
       "",
       2,
       {"--name names a single image's set, and 2 were given"},
       {}},
      {"--name for a folder of two images",
       "DIR/pair --into OUT --name Sky",
       "",
       2,
       {"--name names a single image's set, and DIR/pair holds 2 images"},
       {}},
      {"a text with a light section's header in it",
       "DIR/good_sky.exr --into OUT --comment \"see [Light1] below\"",
       "",
       2,
       {"--comment cannot hold \"[Light\": a set file's line with it starts a light section"},
       {}},
      {"a text in double quotes",
       "DIR/good_sky.exr --into OUT --author '\"Ann\"'",
       "",
       2,
       {"--author cannot start or end with a double quote: the set file would lose it"},
       {}},
      {"a comment longer than a set file holds",
       "DIR/good_sky.exr --into OUT --comment " + std::string(5001, 'x'),
       "",
       2,
       {"--comment is 5001 bytes long; at most 5000 fit in a set file"},
       {}},
      {"a collection folder where a file is",
       "DIR/good_sky.exr --into DIR/notes.exr",
       "",
       2,
       {"the collection folder DIR/notes.exr cannot be made: a file of that name is there"},
       {}},
      {"a size out of range",
       "DIR/good_sky.exr --into OUT --preview-width 8",
       "",
       2,
       {"--preview-width takes a whole number from 16 to 16384, not 8"},
       {}},
      {"an unknown option",
       "DIR/good_sky.exr --into OUT --fast",
       "",
       2,
       {"unknown option --fast"},
       {}},
  };
  ScratchDir dir;
  MakeInputs(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir outside;
    const std::string out = outside.str() + "/collection";
    std::string args = c.args;
    for (size_t at; (at = args.find("DIR")) != std::string::npos;) args.replace(at, 3, dir.str());
    for (size_t at; (at = args.find("OUT")) != std::string::npos;) args.replace(at, 3, out);
    const auto r = Make(args, c.environment);
    EXPECT_EQ(r.status, c.status) << r.out;
    for (std::string line : c.lines) {
      for (size_t at; (at = line.find("DIR")) != std::string::npos;) line.replace(at, 3, dir.str());
      EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    }
    // A wrong command line makes nothing, not even the collection folder.
    if (c.status == 2) {
      EXPECT_FALSE(fs::exists(out));
    }
    // Only whole sets: no hidden folder or file half made.
    EXPECT_EQ(Entries(out), c.collection);
    for (const std::string& set : c.collection)
      for (const std::string& file : Entries(out + "/" + set)) EXPECT_NE(file[0], '.') << file;
  }
}

TEST(IblMake, AnExistingSetIsKeptAndForceKeepsTheUsersOwnFiles) {
  ScratchDir dir;
  const std::string image = dir.str() + "/good_sky.exr";
  ASSERT_TRUE(testing_support::WriteGradient(image, 256, 128));
  const std::string out = dir.str() + "/collection";
  const std::string set = out + "/Good Sky";
  ScratchDir::Write(out, "Good Sky/mine.ibl", "Name = \"Mine\"\n");
  ScratchDir::Write(out, "Good Sky/notes.txt", "where I took it\n");

  // Run again over a collection that has it: kept, and that is no failure.
  auto r = Make(image + " --into " + out);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Making sets: 1 of 1 \u2014 good_sky.exr (kept)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("made 0, kept 1 of 1 sets in " + out), std::string::npos) << r.out;
  EXPECT_EQ(Entries(set), (std::vector<std::string>{"mine.ibl", "notes.txt"}));

  // --force replaces what ibl-make makes and keeps the rest; the user's set
  // file steps aside so the folder holds one set file.
  const std::vector<std::string> made = {
      "background.jpg", "environment.hdr", "good_sky.ibl",   "mine.ibl.before-ibl-make",
      "notes.txt",      "preview.jpg",     "reflection.hdr", "thumb.jpg"};
  r = Make(image + " --into " + out + " --force");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("good_sky.exr: your set file mine.ibl in \"Good Sky\" is kept as "
                       "mine.ibl.before-ibl-make"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Entries(out), std::vector<std::string>{"Good Sky"});
  EXPECT_EQ(Entries(set), made);
  EXPECT_EQ(ReadFile(set + "/notes.txt"), "where I took it\n");
  EXPECT_EQ(ReadFile(set + "/mine.ibl.before-ibl-make"), "Name = \"Mine\"\n");

  // Its own set file, unchanged, is simply replaced.
  r = Make(image + " --into " + out + " --force");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("is kept as"), std::string::npos) << r.out;
  EXPECT_EQ(Entries(set), made);

  // Edited by hand, it is kept.
  const std::string edited = ReadFile(set + "/good_sky.ibl") + "Comment = \"my edit\"\n";
  ScratchDir::Write(set, "good_sky.ibl", edited);
  r = Make(image + " --into " + out + " --force");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("is kept as good_sky.ibl.before-ibl-make"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(set + "/good_sky.ibl.before-ibl-make"), edited);
  EXPECT_EQ(ReadFile(set + "/good_sky.ibl").find("my edit"), std::string::npos);
}

// A set folder the user may not change (another user's, or read-only): the
// old set stays as it was, the run says so, and no hidden copy is left that
// the manager would list as a second set.
TEST(IblMake, ASetFolderThatCannotBeReplacedStaysWholeAndNothingHiddenIsLeft) {
  ScratchDir dir;
  const std::string image = dir.str() + "/good_sky.exr";
  ASSERT_TRUE(testing_support::WriteGradient(image, 256, 128));
  const std::string out = dir.str() + "/collection";
  fs::create_directories(out);
  // An administrator may change any folder: the runs are then another user's.
  std::string asUser;
  if (geteuid() == 0) {
    asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(out, fs::perms::all);
  }
  auto r = Make(image + " --into " + out, asUser);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string set = out + "/Good Sky";
  const std::string before = ReadFile(set + "/good_sky.ibl");
  fs::permissions(set, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  r = Make(image + " --into " + out + " --force", asUser);
  fs::permissions(set, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("good_sky.exr: the set folder \"Good Sky\" cannot be replaced: its set file "
                       "good_sky.ibl cannot be removed (Permission denied)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Entries(out), std::vector<std::string>{"Good Sky"});
  EXPECT_EQ(ReadFile(set + "/good_sky.ibl"), before);
}

// Texts that would read otherwise in a set file: a file name with "[Light"
// in it, characters beyond ASCII, a long comment. The loader's own reader
// (ibl-inspect SET.ibl) reads each as given, and the check finds nothing.
TEST(IblMake, EveryTextReadsBackAsGivenAndAMadeSetChecksClean) {
  ScratchDir dir;
  const std::string image = dir.str() + "/[Lightroom] export.exr";
  ASSERT_TRUE(testing_support::WriteGradient(image, 256, 128));
  const std::string comment = "A long note. " + std::string(4980, 'n');
  const std::string out = dir.str() + "/collection";
  auto r = Make("'" + image + "' --into " + out +
                " --location Z\u00fcrich --author 'Zo\u00eb Bront\u00eb' --comment '" + comment +
                "' --north 0.25");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("export.exr: warning: its set is named \"(Lightroom) Export\""),
            std::string::npos)
      << r.out;
  const std::string setFile = out + "/(Lightroom) Export/[Lightroom] export.ibl";
  // Every character fits in Latin-1, so the file is Latin-1, which the
  // reader takes byte for byte.
  EXPECT_NE(ReadFile(setFile).find("Location = \"Z\xfcrich\""), std::string::npos);

  r = RunCommand(std::string(IBL_INSPECT) + " --check " + out);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("checked 1 set in 1 collection: 0 problems"), std::string::npos) << r.out;

  r = RunCommand(std::string(IBL_INSPECT) + " '" + setFile + "' 2>/dev/null");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto read = nlohmann::json::parse(r.out);
  EXPECT_EQ(read["name"], "(Lightroom) Export");
  EXPECT_EQ(read["location"], "Z\u00fcrich");
  EXPECT_EQ(read["author"], "Zo\u00eb Bront\u00eb");
  EXPECT_EQ(read["comment"], comment);
  EXPECT_EQ(read["north"], 0.25);
  EXPECT_EQ(read["lightCount"], 0);
  EXPECT_EQ(read["lightsmithCount"], 0);
  EXPECT_EQ(read["evFile"], "environment.hdr");

  // A character beyond Latin-1: the file is UTF-8, which reads as given too.
  const std::string other = dir.str() + "/old_town.exr";
  ASSERT_TRUE(testing_support::WriteGradient(other, 256, 128));
  ASSERT_EQ(Make(other + " --into " + out + " --location \u0141\u00f3d\u017a").status, 0);
  r = RunCommand(std::string(IBL_INSPECT) + " '" + out + "/Old Town/old_town.ibl' 2>/dev/null");
  EXPECT_EQ(nlohmann::json::parse(r.out)["location"], "\u0141\u00f3d\u017a");
}

TEST(IblMake, TheCommandLineSpeaksAsTheOtherProgramsDo) {
  ScratchDir dir;
  const std::string image = dir.str() + "/good_sky.exr";
  ASSERT_TRUE(testing_support::WriteGradient(image, 64, 32));
  auto r = Make("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("ibl-make ", 0), 0u) << r.out;
  // "--opt=value" as well as "--opt value".
  r = Make(image + " --into=" + dir.str() + "/c --jobs=1 --north=0.5");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Keys(dir.str() + "/c/Good Sky/good_sky.ibl").at("North"), "0.5000");
  // A usage error is its one line, not the whole help.
  r = Make(image + " --into " + dir.str() + "/c --fast");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "ibl-make: unknown option --fast (see ibl-make --help)\n");
}

}  // namespace
