// The library check through the built ibl-inspect: a fixture library with
// one set per problem, each found under its key, and nothing in the clean set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "run_host.h"
#include "test_images.h"

namespace {

using testing_support::RunCommand;
namespace fs = std::filesystem;

constexpr double kPi = 3.141592653589793;

// A dim sky, and when `sunRadius` is above 0 a sun disc of that many degrees
// at (sunU, sunV), a thousand times brighter.
std::vector<float> Sky(int w, int h, double sunU, double sunV, double sunRadius) {
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3, 0.2f);
  auto dir = [](double u, double v) {
    return std::array<double, 3>{std::sin(kPi * v) * std::cos(2 * kPi * u), std::cos(kPi * v),
                                 std::sin(kPi * v) * std::sin(2 * kPi * u)};
  };
  const auto sun = dir(sunU, sunV);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto d = dir((x + 0.5) / w, (y + 0.5) / h);
      if (sunRadius > 0 &&
          d[0] * sun[0] + d[1] * sun[1] + d[2] * sun[2] >= std::cos(sunRadius * kPi / 180)) {
        float* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = 200.0f;
        p[1] = 150.0f;
        p[2] = 50.0f;
      }
    }
  return rgb;
}

// The fixture library, copied, with its images and its long set file added.
class CheckLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(CHECK_LIBRARY, root(), fs::copy_options::recursive);
    const std::vector<float> grey(8 * 6 * 3, 0.5f);
    for (const auto& entry : fs::directory_iterator(root())) {
      if (entry.is_directory()) {
        ASSERT_TRUE(
            testing_support::WriteTestImage((entry.path() / "thumb.png").string(), 8, 6, grey));
      }
    }
    ASSERT_TRUE(testing_support::WriteTestImage(root() + "/clean/environment.hdr", 64, 32,
                                                Sky(64, 32, 0, 0, 0)));
    ASSERT_TRUE(testing_support::WriteTestImage(root() + "/sun-missing/environment.hdr", 128, 64,
                                                Sky(128, 64, 0.3, 0.35, 3)));
    ASSERT_TRUE(testing_support::WriteTestImage(root() + "/sun-far/environment.hdr", 128, 64,
                                                Sky(128, 64, 0.6, 0.3, 3)));
    std::string longFile = "Name = \"Too long\"\nICOfile = \"thumb.png\"\n";
    while (longFile.size() < 24990) longFile += "; a long note of the author's\n";
    longFile += "[Light1]\nLIGHTname = \"Cut\"\nLIGHTmulti = 1\n";
    scratch_.Write("library/too-long/long.ibl", longFile);
    testing_support::WriteTestImage(root() + "/too-long/thumb.png", 8, 6, grey);
  }
  std::string root() const { return scratch_.str() + "/library"; }
  testing_support::ScratchDir scratch_;
};

std::string Check(const std::string& args) {
  return std::string(IBL_INSPECT) + " --check " + args;
}

TEST_F(CheckLibrary, FindsEachPlantedProblemUnderItsKeyAndNothingElse) {
  auto run = RunCommand(Check(root() + " --json"));
  ASSERT_EQ(run.status, 1) << run.out;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_FALSE(report["clean"]);

  struct Planted {
    const char* set;
    std::vector<std::pair<std::string, std::string>> findings;  // key, part of the problem
  };
  const Planted planted[] = {
      {"clean", {}},
      {"missing-image", {{"bgfile", "\"gone.jpg\" is missing"}}},
      {"not-an-image", {{"bgfile", "\"notes.jpg\" is not an image"}}},
      {"missing-scene-file", {{"[Lightsmith1] lsobjectfile", "\"card.obj\" is missing"}}},
      {"misspelt-key", {{"Autor", "nearest known key: author"}}},
      {"section-gap",
       {{"[Light3]", "numbered 3, but the file has 2 light section(s)"},
        {"[Light2]", "no section is numbered 2"}}},
      {"not-a-number", {{"North", "\"0,5\" is not a number; it reads as 0"}}},
      {"uv-out-of-range", {{"[Light1] LIGHTu", "1.5 is outside 0..1"}}},
      {"north-out-of-range", {{"North", "7 is outside 0..1"}}},
      {"not-finite",
       {{"North", "1e400 is too large for a number; it reads as infinite"},
        {"[Light1] LIGHTu", "1e400 is too large for a number; it reads as infinite"},
        {"[Lightsmith1] lsmulti",
         "1e+308 times the Lightsmith scale (50) is too large for a number: the card would be "
         "infinitely large"}}},
      {"image-too-large",
       {{"previewfile",
         "\"panorama.hdr\" is 16384 x 8192 pixels, more than the host reads (16384 a side, 33 "
         "megapixels); it is not read"},
        {"reffile",
         "\"wide.hdr\" is 70000 x 2 pixels, more than the host reads (65536 a side, 134 "
         "megapixels); it is not read"}}},
      {"set-key-in-section",
       {{"Name", "stands in a section but is a key of the whole set: it sets the set's name"}}},
      {"colour-out-of-range", {{"SUNcolor", "colour component 300 is outside 0..255"}}},
      {"multiplier-missing", {{"[Light1] lightmulti", "brightness stays 0"}}},
      {"utf8", {{"file", "reads as UTF-8, line 1 as \"Name = \"Z\xC3\xBCrich\"\""}}},
      {"twin-a", {{"name", "\"Twin\" is also the name of twin-b"}}},
      {"twin-b", {{"name", "\"Twin\" is also the name of twin-a"}}},
      {"sun-missing", {{"sun", "no sun, but the environment image has a clear sun"}}},
      {"sun-far", {{"sun", "from the environment image's clear sun at u 0.60"}}},
      {"too-long", {{"file", "only the first 25,000 are read"}}},
  };
  ASSERT_EQ(report["sets"].size(), std::size(planted));
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.set);
    const auto set = std::find_if(report["sets"].begin(), report["sets"].end(),
                                  [&](const auto& s) { return s["set"] == p.set; });
    ASSERT_NE(set, report["sets"].end());
    const auto& findings = (*set)["findings"];
    EXPECT_EQ(findings.size(), p.findings.size()) << findings.dump(1);
    for (size_t i = 0; i < p.findings.size() && i < findings.size(); ++i) {
      EXPECT_EQ(findings[i]["key"], p.findings[i].first);
      EXPECT_NE(findings[i]["problem"].get<std::string>().find(p.findings[i].second),
                std::string::npos)
          << findings[i]["problem"];
    }
  }
}

TEST_F(CheckLibrary, ASunIsSuggestedWhereTheImageIsBrightAndCutKeysAreNamed) {
  const auto sun = nlohmann::json::parse(RunCommand(Check(root() + "/sun-missing --json")).out);
  const auto& suggested = sun["sets"][0]["findings"][0]["suggestedSun"];
  EXPECT_NEAR(suggested["sunu"].get<double>(), 0.3, 0.01);
  EXPECT_NEAR(suggested["sunv"].get<double>(), 0.35, 0.01);
  EXPECT_EQ(suggested["suncolor"], nlohmann::json::array({255, 191, 64}))
      << "the disc's colour, brightest at 255";
  EXPECT_GT(suggested["share"].get<double>(), 0.25);

  auto cut = RunCommand(Check(root() + "/too-long"));
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.out.find("too-long: file: the file is 25,042 bytes and only the first 25,000 are "
                         "read: lines 835 to "
                         "837 are cut, and with them the keys LIGHTname, LIGHTmulti (line 835)\n"),
            std::string::npos)
      << cut.out;
}

TEST_F(CheckLibrary, ExitCodesAndTheTextForm) {
  auto clean = RunCommand(Check(root() + "/clean"));
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  auto file = RunCommand(Check(root() + "/not-a-number/number.ibl"));
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(
      file.out,
      root() +
          "/not-a-number/number.ibl: North: \"0,5\" is not a number; it reads as 0 (line 4)\n");
  auto missing = RunCommand(Check(root() + "/none"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "ibl-inspect: " + root() + "/none does not exist\n");
  auto empty = RunCommand(Check(scratch_.MakeDir("empty")));
  EXPECT_EQ(empty.status, 0) << "a folder without sets holds no problems";
}

TEST(CheckNames, AFileNameThatIsNoUtf8KeepsItsBytesInTheJson) {
  testing_support::ScratchDir scratch;
  scratch.Write("library/caf\xE9/r\xE9glage.ibl", "Name = \"Caf\xE9\"\n");
  auto run = RunCommand(Check(scratch.str() + "/library --json"));
  const auto report = nlohmann::json::parse(run.out);
  ASSERT_EQ(report["sets"].size(), 1u) << run.out;
  EXPECT_EQ(report["sets"][0]["set"], nlohmann::json({{"bytes", "caf%E9"}}));
  EXPECT_EQ(report["sets"][0]["file"],
            nlohmann::json({{"bytes", scratch.str() + "/library/caf%E9/r%E9glage.ibl"}}));
  EXPECT_EQ(report["sets"][0]["name"], "Caf\xC3\xA9")
      << "text read as Latin-1 is UTF-8 in the JSON";
}

TEST(CheckSamples, TheSampleCollectionHoldsNoProblem) {
  // Its suns and lights stand where its images are bright.
  auto run = RunCommand(Check(SAMPLE_COLLECTION));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

}  // namespace
