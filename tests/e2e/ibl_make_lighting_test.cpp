// A made set lights a scene as its image does. Scenes of known light are
// drawn here (a clear day, a low hazy sun, an overcast sky, a dark studio, a
// street at night, lamps on the seam and at the pole) and made into sets by
// ibl-make as a person runs it; the set's lighting is then integrated here,
// from its files alone, and compared with the image's own irradiance:
//
//   E(n) = EVmulti x sum of environment(w) max(0, n.w) dw
//          + sum over the sun and lights of pi x multi x colour x max(0, n.d),
//
// divided by the exposure the set file's first line gives. No code of
// ibl-make is used to judge it.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "run_host.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::RunCommand;
using testing_support::ScratchDir;
namespace fs = std::filesystem;

constexpr double kPi = 3.141592653589793;
using Rgb = std::array<double, 3>;

struct Dir {
  double x, y, z;
  double Dot(const Dir& o) const { return x * o.x + y * o.y + z * o.z; }
};

// u across from the left edge, v down from the zenith; y up.
Dir DirOf(double u, double v) {
  return {std::sin(kPi * v) * std::cos(2 * kPi * u), std::cos(kPi * v),
          std::sin(kPi * v) * std::sin(2 * kPi * u)};
}

double Degrees(const Dir& a, const Dir& b) {
  return std::acos(std::clamp(a.Dot(b), -1.0, 1.0)) * 180.0 / kPi;
}

using Image = testing_support::FloatImage;

Image Read(const std::string& path) {
  return testing_support::ReadFloatImage(path);
}

// 64 directions spread evenly over the sphere (a Fibonacci spiral).
std::vector<Dir> Directions() {
  std::vector<Dir> out;
  const double golden = kPi * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < 64; ++i) {
    const double y = 1.0 - (i + 0.5) / 32.0, r = std::sqrt(1.0 - y * y);
    out.push_back({r * std::cos(golden * i), y, r * std::sin(golden * i)});
  }
  return out;
}

// The cosine irradiance an image of radiance gives each direction.
std::vector<Rgb> Irradiance(const Image& im, const std::vector<Dir>& normals) {
  std::vector<Rgb> e(normals.size(), Rgb{0, 0, 0});
  for (int y = 0; y < im.h; ++y) {
    const double omega = (2 * kPi / im.w) * (kPi / im.h) * std::sin(kPi * (y + 0.5) / im.h);
    for (int x = 0; x < im.w; ++x) {
      const float* p = &im.rgb[(static_cast<size_t>(y) * im.w + x) * 3];
      if (p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f) continue;
      const Dir d = DirOf((x + 0.5) / im.w, (y + 0.5) / im.h);
      for (size_t n = 0; n < normals.size(); ++n) {
        const double c = normals[n].Dot(d);
        if (c <= 0.0) continue;
        for (size_t k = 0; k < 3; ++k) e[n][k] += p[k] * omega * c;
      }
    }
  }
  return e;
}

// Luminance times solid angle over the whole sphere.
double Light(const Image& im) {
  double sum = 0.0;
  for (int y = 0; y < im.h; ++y) {
    const double omega = (2 * kPi / im.w) * (kPi / im.h) * std::sin(kPi * (y + 0.5) / im.h);
    for (int x = 0; x < im.w; ++x) {
      const float* p = &im.rgb[(static_cast<size_t>(y) * im.w + x) * 3];
      sum += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) * omega;
    }
  }
  return sum;
}

// A sun or a light as the set file gives it.
struct Lamp {
  Rgb colour{0, 0, 0};  // 0..1, brightest 1
  double multi = 0, u = 0, v = 0;
};

struct MadeSet {
  double exposure = 0.0;
  double evMulti = 0.0;
  bool hasSun = false;
  Lamp sun;
  std::vector<Lamp> lights;
  Image environment;
};

MadeSet ReadSet(const std::string& folder) {
  MadeSet set;
  std::string file;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".ibl") file = entry.path().string();
  std::ifstream in(file);
  std::string line, section;
  std::getline(in, line);
  const size_t at = line.find("exposure ");
  if (at != std::string::npos) set.exposure = std::stod(line.substr(at + 9));
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      section = line;
      if (section.rfind("[Light", 0) == 0) set.lights.emplace_back();
      if (section == "[Sun]") set.hasSun = true;
      continue;
    }
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 3);
    Lamp* lamp = section == "[Sun]"                ? &set.sun
                 : section.rfind("[Light", 0) == 0 ? &set.lights.back()
                                                   : nullptr;
    if (key == "EVmulti") set.evMulti = std::stod(value);
    if (!lamp) continue;
    if (key.ends_with("color")) {
      int r = 0, g = 0, b = 0;
      std::sscanf(value.c_str(), "%d,%d,%d", &r, &g, &b);
      lamp->colour = {r / 255.0, g / 255.0, b / 255.0};
    }
    if (key.ends_with("multi")) lamp->multi = std::stod(value);
    if (key.ends_with("u")) lamp->u = std::stod(value);
    if (key.ends_with("v")) lamp->v = std::stod(value);
  }
  set.environment = Read(folder + "/environment.hdr");
  return set;
}

// The set's lighting in each direction, divided by its exposure.
std::vector<Rgb> SetIrradiance(const MadeSet& set, const std::vector<Dir>& normals) {
  std::vector<Rgb> e = Irradiance(set.environment, normals);
  std::vector<Lamp> lamps = set.lights;
  if (set.hasSun) lamps.push_back(set.sun);
  for (size_t n = 0; n < normals.size(); ++n) {
    for (double& c : e[n]) c *= set.evMulti;
    for (const Lamp& l : lamps) {
      const double c = std::max(0.0, normals[n].Dot(DirOf(l.u, l.v)));
      for (size_t k = 0; k < 3; ++k) e[n][k] += kPi * l.multi * l.colour[k] * c;
    }
    for (double& c : e[n]) c /= set.exposure;
  }
  return e;
}

double LuminanceOf(const Rgb& c) {
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// The set's light over the sphere, by luminance, divided by its exposure.
double SetLight(const MadeSet& set) {
  double light = Light(set.environment) * set.evMulti;
  std::vector<Lamp> lamps = set.lights;
  if (set.hasSun) lamps.push_back(set.sun);
  for (const Lamp& l : lamps) light += kPi * l.multi * LuminanceOf(l.colour);
  return light / set.exposure;
}

// Every direction within `within` (3 %) of the image's irradiance, each
// colour on its own; a direction of less than 5 % of the mean is judged
// against that 5 %.
void ExpectLightsAsItsImage(const Image& image, const MadeSet& set, double within = 0.03) {
  const std::vector<Dir> normals = Directions();
  const std::vector<Rgb> truth = Irradiance(image, normals), made = SetIrradiance(set, normals);
  Rgb mean{0, 0, 0};
  for (const Rgb& e : truth)
    for (size_t k = 0; k < 3; ++k) mean[k] += e[k] / truth.size();
  for (size_t n = 0; n < normals.size(); ++n)
    for (size_t k = 0; k < 3; ++k) {
      const double against = std::max(truth[n][k], 0.05 * mean[k]);
      EXPECT_NEAR(made[n][k], truth[n][k], within * against)
          << "direction " << n << " (" << normals[n].x << ", " << normals[n].y << ", "
          << normals[n].z << "), colour " << k;
    }
}

// A disc of light on the sphere.
struct Disc {
  double u, v, degrees;
  Rgb radiance;
};

// A scene: its sky (and ground) by direction, plus discs, drawn 1024 x 512
// with each pixel sampled 4 x 4 times so that small discs keep their light.
struct Scene {
  const char* file;
  std::function<Rgb(const Dir&)> sky;
  std::vector<Disc> discs;
  std::optional<std::pair<double, double>> sun;  // where the sun is, if the set must have one
};

std::vector<float> Draw(const Scene& scene, int w, int h) {
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3);
  std::vector<Dir> centres;
  std::vector<double> cosRadius;
  for (const Disc& d : scene.discs) {
    centres.push_back(DirOf(d.u, d.v));
    cosRadius.push_back(std::cos(d.degrees * kPi / 180.0));
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb sum{0, 0, 0};
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const Dir d = DirOf((x + (sx + 0.5) / 4) / w, (y + (sy + 0.5) / 4) / h);
          Rgb l = scene.sky(d);
          for (size_t i = 0; i < scene.discs.size(); ++i)
            if (d.Dot(centres[i]) >= cosRadius[i])
              for (size_t k = 0; k < 3; ++k) l[k] += scene.discs[i].radiance[k];
          for (size_t k = 0; k < 3; ++k) sum[k] += l[k] / 16.0;
        }
      for (size_t k = 0; k < 3; ++k)
        rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = static_cast<float>(sum[k]);
    }
  return rgb;
}

// A blue sky, brighter towards the horizon, over grey ground.
Rgb ClearSky(const Dir& d) {
  if (d.y < 0) return {0.12, 0.11, 0.10};
  const double t = 1.0 - d.y;
  return {0.25 + 0.5 * t, 0.4 + 0.5 * t, 0.9 + 0.4 * t};
}

std::vector<Scene> Scenes() {
  const double sunDisc = 0.5;
  std::vector<Scene> scenes;
  scenes.push_back({"clear_day.exr",
                    ClearSky,
                    {{0.3125, 0.3, sunDisc, {40000, 37000, 33000}}},
                    std::make_pair(0.3125, 0.3)});
  // A low sun seen through haze: a disc in a bright halo, under a pale sky.
  scenes.push_back({"hazy_sun.exr",
                    [](const Dir& d) -> Rgb {
                      const Dir sun = DirOf(0.7, 0.45);
                      const double halo = 40.0 * std::exp(-std::pow(Degrees(d, sun) / 2.0, 2));
                      if (d.y < 0) return {0.2 + halo, 0.18 + halo * 0.9, 0.15 + halo * 0.7};
                      return {0.8 + halo, 0.85 + halo * 0.9, 0.95 + halo * 0.7};
                    },
                    {{0.7, 0.45, sunDisc, {9000, 7500, 5000}}},
                    std::make_pair(0.7, 0.45)});
  scenes.push_back({"overcast.exr",
                    [](const Dir& d) -> Rgb {
                      if (d.y < 0) return {0.15, 0.15, 0.14};
                      const double l = 0.6 + 0.6 * d.y;
                      return {l, l * 1.02, l * 1.08};
                    },
                    {},
                    std::nullopt});
  // Three lamps of different sizes in a dark studio. (A lamp's light is one
  // direction: facing at right angles to it, a surface still sees part of its
  // disc, about 2/3 L r^3 of light, which the point misses: a lamp of 2.2
  // degrees radius misses 4 % there in a studio this dark.)
  scenes.push_back({"studio.exr",
                    [](const Dir& d) -> Rgb {
                      const double l = d.y < 0 ? 0.02 : 0.01;
                      return {l, l, l};
                    },
                    {{0.1, 0.35, 0.6, {3000, 2850, 2700}},
                     {0.45, 0.42, 1.0, {1000, 1000, 1060}},
                     {0.8, 0.3, 1.6, {300, 280, 270}}},
                    std::nullopt});
  // A street at night: a dark sky, sodium lamps along it, the lit street below.
  scenes.push_back({"night_street.exr",
                    [](const Dir& d) -> Rgb {
                      if (d.y < 0) return {0.03, 0.02, 0.01};
                      return {0.004, 0.005, 0.01};
                    },
                    {{0.05, 0.44, 0.6, {900, 500, 150}},
                     {0.2, 0.42, 0.6, {800, 450, 130}},
                     {0.45, 0.46, 0.6, {1000, 560, 160}},
                     {0.62, 0.43, 0.6, {700, 400, 120}},
                     {0.85, 0.45, 0.6, {950, 520, 150}}},
                    std::nullopt});
  // Lamps hard against the seam and at the zenith.
  scenes.push_back({"seam_and_pole.exr",
                    [](const Dir& d) -> Rgb {
                      const double l = d.y < 0 ? 0.05 : 0.1;
                      return {l, l, l};
                    },
                    {{0.999, 0.4, 1.5, {800, 800, 700}}, {0.3, 0.004, 1.5, {600, 650, 700}}},
                    std::nullopt});
  return scenes;
}

class MadeScenes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    dir_->MakeDir("images");
    for (const Scene& scene : Scenes())
      ASSERT_TRUE(testing_support::WriteTestImage(dir_->str() + "/images/" + scene.file, 1024, 512,
                                                  Draw(scene, 1024, 512)));
    const auto r = RunCommand(std::string(IBL_MAKE) + " " + dir_->str() + "/images --into " +
                              dir_->str() + "/made");
    ASSERT_EQ(r.status, 0) << r.out;
    out_ = new std::string(r.out);
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete out_;
  }
  static std::string SetFolder(const std::string& file) {
    std::string name = file.substr(0, file.find('.'));
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] == '_') name[i] = ' ';
      if (i == 0 || name[i - 1] == ' ') name[i] = static_cast<char>(std::toupper(name[i]));
    }
    return dir_->str() + "/made/" + name;
  }
  static ScratchDir* dir_;
  static std::string* out_;
};
ScratchDir* MadeScenes::dir_ = nullptr;
std::string* MadeScenes::out_ = nullptr;

TEST_F(MadeScenes, EachLightsAsItsImageWithItsSunAndLampsWhereTheyStand) {
  for (const Scene& scene : Scenes()) {
    SCOPED_TRACE(scene.file);
    const Image image = Read(dir_->str() + "/images/" + scene.file);
    const MadeSet set = ReadSet(SetFolder(scene.file));
    ASSERT_GT(set.exposure, 0.0);
    EXPECT_EQ(set.evMulti, 1.0);
    ExpectLightsAsItsImage(image, set);
    // The environment's light and the sources' make up the image's.
    EXPECT_NEAR(SetLight(set), Light(image), 0.005 * Light(image));

    EXPECT_EQ(set.hasSun, scene.sun.has_value());
    std::vector<Disc> lamps = scene.discs;
    if (scene.sun) {
      EXPECT_LT(Degrees(DirOf(set.sun.u, set.sun.v), DirOf(scene.sun->first, scene.sun->second)),
                1.0);
      lamps.clear();
    }
    // Each lamp is one light, within 2 degrees.
    ASSERT_EQ(set.lights.size(), lamps.size());
    for (const Disc& lamp : lamps) {
      int near = 0;
      for (const Lamp& l : set.lights)
        near += Degrees(DirOf(l.u, l.v), DirOf(lamp.u, lamp.v)) <= 2.0;
      EXPECT_EQ(near, 1) << "the lamp at u " << lamp.u << " v " << lamp.v;
    }
  }
  // One line per image says what was found.
  EXPECT_NE(out_->find("overcast.exr: no compact source, exposure "), std::string::npos) << *out_;
  EXPECT_NE(out_->find("studio.exr: 3 lights, exposure "), std::string::npos) << *out_;
  EXPECT_NE(out_->find("clear_day.exr: sun at u 0.31"), std::string::npos) << *out_;
}

// The user's word on the sun: where it stands, that there is none, or a
// place with nothing bright that is told. The set has its sun there (none
// where nothing is brighter than around it) and a light for each other lamp;
// the lamp the sun covers is part of it.
TEST_F(MadeScenes, TheSunStandsWhereTheUserPlacesItOrIsALight) {
  using Place = std::pair<double, double>;
  const struct {
    const char* image;
    const char* options;
    const char* line;     // what ibl-make says of the image
    const char* warning;  // a piece of its warning, or empty
    std::optional<Place> sun;
    std::vector<Place> lights;
  } cases[] = {
      {"clear_day.exr",
       "--no-sun",
       "clear_day.exr: 1 light, exposure ",
       "",
       std::nullopt,
       {{0.3125, 0.3}}},
      {"studio.exr",
       "--sun 0.1,0.35",
       "studio.exr: sun at u 0.100 v 0.350",
       "",
       Place{0.1, 0.35},
       {{0.45, 0.42}, {0.8, 0.3}}},
      {"clear_day.exr",
       "--sun 0.3125,0.3 --max-lights 0",
       "clear_day.exr: sun at u 0.312 v 0.300",
       "",
       Place{0.3125, 0.3},
       {}},
      {"studio.exr",
       "--sun 0.3,0.9",
       "studio.exr: sun at u 0.300 v 0.900",
       "warning: nothing bright stands at u 0.300 v 0.900, where --sun places the sun: it gives "
       "0.0 % of the light, and the set has no sun",
       std::nullopt,
       {{0.1, 0.35}, {0.45, 0.42}, {0.8, 0.3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.image) + " " + c.options);
    const std::string into = dir_->str() + "/placed";
    std::filesystem::remove_all(into);
    const auto r = RunCommand(std::string(IBL_MAKE) + " " + dir_->str() + "/images/" + c.image +
                              " " + c.options + " --into " + into);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    const std::string warning = *c.warning ? c.warning : "warning";
    EXPECT_EQ(r.out.find(warning) != std::string::npos, *c.warning != '\0') << r.out;

    const MadeSet set =
        ReadSet(into + "/" + (std::string(c.image) == "studio.exr" ? "Studio" : "Clear Day"));
    ASSERT_EQ(set.hasSun, c.sun.has_value());
    if (c.sun) {
      EXPECT_NEAR(set.sun.u, c.sun->first, 1e-4);
      EXPECT_NEAR(set.sun.v, c.sun->second, 1e-4);
    }
    ASSERT_EQ(set.lights.size(), c.lights.size());
    for (const Place& lamp : c.lights) {
      int near = 0;
      for (const Lamp& l : set.lights)
        near += Degrees(DirOf(l.u, l.v), DirOf(lamp.first, lamp.second)) <= 2.0;
      EXPECT_EQ(near, 1) << "the lamp at u " << lamp.first << " v " << lamp.second;
    }
    ExpectLightsAsItsImage(Read(dir_->str() + "/images/" + c.image), set);
  }
}

// The sample images, each judged by eye: which has a sun. The others are lit
// by lamps or by their sky alone.
TEST(RealImages, EachLightsAsItsImageAndOnlyTheSunlitHaveASun) {
  ScratchDir dir;
  const auto r = RunCommand(std::string(IBL_MAKE) + " " + STUDIOLIGHTS + " --into " + dir.str());
  ASSERT_EQ(r.status, 0) << r.out;
  const struct {
    const char* image;
    const char* set;
    bool sun;
    double within = 0.03;
  } judged[] = {
      {"city", "City", true},             // a clear sky over the town
      {"courtyard", "Courtyard", false},  // in shade, lit by a bright overcast
      {"forest", "Forest", true},         // the sun through thin cloud, above the trees
      {"interior", "Interior", false},    // a hotel room's ceiling spots and a window
      {"night", "Night", false},          // street lamps
      // Softboxes 6 to 12 degrees across: a surface facing across one still
      // sees part of it, which one point of light cannot give (4 % there).
      {"studio", "Studio", false, 0.04},
      {"sunrise", "Sunrise", true},  // the sun just over the horizon
      {"sunset", "Sunset", false},   // the sun gone, its glow on the horizon
  };
  for (const auto& j : judged) {
    SCOPED_TRACE(j.image);
    const Image image = Read(std::string(STUDIOLIGHTS) + "/" + j.image + ".exr");
    const MadeSet set = ReadSet(dir.str() + "/" + j.set);
    EXPECT_EQ(set.hasSun, j.sun);
    ExpectLightsAsItsImage(image, set, j.within);
    EXPECT_NEAR(SetLight(set), Light(image), 0.005 * Light(image));
  }
  // The check has nothing to say of any: the studio's broad softbox, left in
  // its environment image, is bright but no sun.
  const auto check = RunCommand(std::string(IBL_INSPECT) + " --check --lighting " + dir.str());
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("checked 8 sets in 1 collection: 0 problems"), std::string::npos)
      << check.out;
}

}  // namespace
