// The library check through the built ibl-inspect: a fixture library with
// one set per problem, each found under its key, and nothing in the clean set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "host_fixture.h"
#include "run_host.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::RunCommand;
namespace fs = std::filesystem;

constexpr double kPi = 3.141592653589793;

// A dim sky, and when `sunRadius` is above 0 a sun disc of that many degrees
// at (sunU, sunV), a thousand times brighter.
std::vector<float> Sky(int w, int h, double sunU, double sunV, double sunRadius) {
  // Every pixel starts at 0.2 on all three channels: the dim sky.
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3, 0.2f);
  // Maps u and v in 0..1 to a unit vector. At v 0 the middle component is cos 0 = 1 (the top
  // pole), at v 1 it is -1, and u goes once round the horizon.
  auto dir = [](double u, double v) {
    return std::array<double, 3>{std::sin(kPi * v) * std::cos(2 * kPi * u), std::cos(kPi * v),
                                 std::sin(kPi * v) * std::sin(2 * kPi * u)};
  };
  const auto sun = dir(sunU, sunV);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Uses pixel centres: at w = 64, pixel 0 has u = 0.5/64 ≈ 0.0078.
      const auto d = dir((x + 0.5) / w, (y + 0.5) / h);
      // A pixel is in the disc when the angle between its direction and the sun's is at most
      // sunRadius degrees, that is, when the dot product of the two unit vectors is at least the
      // cosine of that angle. For 3 degrees the cosine is about 0.99863.
      if (sunRadius > 0 &&
          d[0] * sun[0] + d[1] * sun[1] + d[2] * sun[2] >= std::cos(sunRadius * kPi / 180)) {
        float* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        // Red 200 is 1000 times the sky's 0.2. Scaled so the brightest channel is 255, the colour
        // 200, 150, 50 becomes 255, 191, 64, the colour the sun test expects.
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
    // Copies the fixture library tree into the scratch folder, so the checks never touch the
    // fixture itself.
    fs::copy(CHECK_LIBRARY, root(), fs::copy_options::recursive);
    const std::vector<float> grey(8 * 6 * 3, 0.5f);
    // Every set folder at the top of the copy gets an 8 x 6 grey thumb.png, written over whatever
    // the copy held.
    for (const auto& entry : fs::directory_iterator(root())) {
      if (entry.is_directory()) {
        ASSERT_TRUE(
            testing_support::WriteTestImage((entry.path() / "thumb.png").string(), 8, 6, grey));
      }
    }
    // sunRadius is 0, so the clean set's image has no disc at all.
    ASSERT_TRUE(testing_support::WriteTestImage(root() + "/clean/environment.hdr", 64, 32,
                                                Sky(64, 32, 0, 0, 0)));
    // The disc is centred at u 0.3, v 0.35, the values the sun test expects back within 0.01.
    ASSERT_TRUE(testing_support::WriteTestImage(root() + "/sun-missing/environment.hdr", 128, 64,
                                                Sky(128, 64, 0.3, 0.35, 3)));
    // The disc is at u 0.6; the finding for this set quotes "u 0.60".
    ASSERT_TRUE(testing_support::WriteTestImage(root() + "/sun-far/environment.hdr", 128, 64,
                                                Sky(128, 64, 0.6, 0.3, 3)));
    std::string longFile = "Name = \"Too long\"\nICOfile = \"thumb.png\"\n";
    while (longFile.size() < 24990) longFile += "; a long note of the author's\n";
    longFile += "[Light1]\nLIGHTname = \"Cut\"\nLIGHTmulti = 1\n";
    // The scratch-relative path is the same as root() + "/too-long/long.ibl".
    scratch_.Write("library/too-long/long.ibl", longFile);
    testing_support::WriteTestImage(root() + "/too-long/thumb.png", 8, 6, grey);
  }
  std::string root() const { return scratch_.str() + "/library"; }
  testing_support::ScratchDir scratch_;
};

// The command line in braces, so that a redirection in `args` holds.
std::string Check(const std::string& args) {
  // The arguments reach the shell as they are, so they may hold redirections, and any path in them
  // must need no quoting.
  return "{ " + std::string(IBL_INSPECT) + " --check " + args + "; }";
}

// The check with its JSON alone, without the summary line on standard error.
nlohmann::json CheckJson(const std::string& path, int* status = nullptr) {
  // Standard error goes to /dev/null so the output is only the JSON. parse throws if the output is
  // not JSON, which fails the test. status is filled in only when a pointer is given.
  auto run = RunCommand(Check(path + " --json 2>/dev/null"));
  if (status) *status = run.status;
  return nlohmann::json::parse(run.out);
}

TEST_F(CheckLibrary, FindsEachPlantedProblemUnderItsKeyAndNothingElse) {
  int status = 0;
  const auto report = CheckJson(root(), &status);
  // Status 1 means at least one finding.
  ASSERT_EQ(status, 1);
  EXPECT_FALSE(report["clean"]);

  struct Planted {
    const char* set;
    // Findings are compared in order. The key must match exactly; the problem need only contain
    // the given text.
    std::vector<std::pair<std::string, std::string>> findings;  // key, part of the problem
  };
  const Planted planted[] = {
      {"clean", {}},
      {"missing-image", {{"BGfile", "\"gone.jpg\" is missing"}}},
      {"not-an-image", {{"BGfile", "\"notes.jpg\" is not an image"}}},
      {"missing-scene-file", {{"[Lightsmith1] LSobjectfile", "\"card.obj\" is missing"}}},
      {"misspelt-key", {{"Autor", "nearest known key: Author"}}},
      {"section-gap",
       {{"[Light3]", "numbered 3, but the file has 2 light section(s)"},
        {"[Light2]", "no section is numbered 2"}}},
      {"not-a-number", {{"North", "\"0,5\" is not a number; it reads as 0"}}},
      {"uv-out-of-range", {{"[Light1] LIGHTu", "1.5 is outside 0..1"}}},
      {"north-out-of-range", {{"North", "7 is outside 0..1"}}},
      {"not-finite",
       {{"North", "1e400 is too large for a number; it reads as infinite"},
        {"[Light1] LIGHTu", "1e400 is too large for a number; it reads as infinite"},
        {"[Lightsmith1] LSmulti",
         "1e+308 times the Lightsmith scale (50) is too large for a number: the card would be "
         "infinitely large"}}},
      {"image-too-large",
       {{"PREVIEWfile",
         "\"panorama.hdr\" is 16384 x 8192 pixels, more than the host reads (16384 a side, 33 "
         "megapixels); it is not read"},
        {"REFfile",
         "\"wide.hdr\" is 70000 x 2 pixels, more than the host reads (65536 a side, 134 "
         "megapixels); it is not read"}}},
      {"set-key-in-section",
       {{"Name", "given twice: the loader takes this value, not the one on line 1"},
        {"Name", "stands in a section but is a key of the whole set: it sets the set's Name"}}},
      {"colour-out-of-range", {{"SUNcolor", "colour component 300 is outside 0..255"}}},
      {"multiplier-missing", {{"[Light1] LIGHTmulti", "brightness stays 0"}}},
      {"utf8", {{"file", "reads as UTF-8, line 1 as \"Name = \"Z\xC3\xBCrich\"\""}}},
      {"twin-a", {{"Name", "\"Twin\" is also the name of twin-b"}}},
      {"twin-b", {{"Name", "\"Twin\" is also the name of twin-a"}}},
      {"sun-missing", {{"SUNcolor", "no sun, but the environment image has a clear sun"}}},
      {"sun-far", {{"SUNu", "from the environment image's clear sun at u 0.60"}}},
      {"misspelt-header",
       {{"[Ligth2]",
         "is no section header the loader knows (nearest known header: [Light2]), so the keys "
         "below it stay with [Light1]"},
        {"[Light1] LIGHTname", "given twice: the loader takes this value, not the one on line 7"},
        {"[Light1] LIGHTmulti",
         "given twice: the loader takes this value, not the one on line 8"}}},
      {"thumbnail-too-large",
       {{"ICOfile",
         "\"huge.hdr\" is 4096 x 4096 pixels for a 128 x 96 button, and the manager decodes all "
         "of it each time it shows the set: 512 x 384 or less shows the same"}}},
      {"too-long", {{"file", "only the first 25,000 are read"}}},
      {"light-in-value",
       {{"Comment", "this line counts as a light section: its value holds [Light"},
        {"[Light1]", "a second section numbered 1"},
        {"[Light2]", "no section is numbered 2"}}},
      {"second-set-file",
       {{"file",
         "\"b.ibl\" is another set file in the set's folder: the plug-in reads only \"a.ibl\""}}},
  };
  // The set count must equal the table's, so a set reported but not planted fails here.
  ASSERT_EQ(report["sets"].size(), std::size(planted));
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.set);
    const auto set = std::find_if(report["sets"].begin(), report["sets"].end(),
                                  [&](const auto& s) { return s["set"] == p.set; });
    ASSERT_NE(set, report["sets"].end());
    const auto& findings = (*set)["findings"];
    // A size mismatch is reported, but the loop below still compares up to the smaller of the two
    // counts.
    EXPECT_EQ(findings.size(), p.findings.size()) << findings.dump(1);
    for (size_t i = 0; i < p.findings.size() && i < findings.size(); ++i) {
      EXPECT_EQ(findings[i]["key"], p.findings[i].first);
      EXPECT_NE(findings[i]["problem"].get<std::string>().find(p.findings[i].second),
                std::string::npos)
          << findings[i]["problem"];
    }
  }
  // A finding about a key names the line the key stands on.
  const std::tuple<const char*, const char*, int> lines[] = {
      {"missing-image", "BGfile", 4},
      {"missing-scene-file", "[Lightsmith1] LSobjectfile", 8},
      {"twin-a", "Name", 1},
      {"sun-far", "SUNu", 8},
      {"light-in-value", "Comment", 4},
      {"image-too-large", "REFfile", 6},
  };
  // Each listed finding must carry a "line" field. value gives 0 when the field is absent, which
  // then fails against the expected line.
  for (const auto& planted : lines) {
    // Named copies: lambdas of the clang we build with cannot take structured bindings.
    const char* name = std::get<0>(planted);
    const char* key = std::get<1>(planted);
    const int line = std::get<2>(planted);
    const auto set = std::find_if(report["sets"].begin(), report["sets"].end(),
                                  [&](const auto& s) { return s["set"] == name; });
    ASSERT_NE(set, report["sets"].end()) << name;
    // Takes the first finding with the key, so a key reported twice in a set is checked only at
    // its first line.
    const auto finding = std::find_if((*set)["findings"].begin(), (*set)["findings"].end(),
                                      [&](const auto& f) { return f["key"] == key; });
    ASSERT_NE(finding, (*set)["findings"].end()) << name << " " << key;
    EXPECT_EQ(finding->value("line", 0), line) << name << " " << key;
  }
}

TEST_F(CheckLibrary, ASunIsSuggestedWhereTheImageIsBrightAndCutKeysAreNamed) {
  const auto sun = CheckJson(root() + "/sun-missing");
  // The suggestion is expected in the first finding of the only set checked.
  const auto& suggested = sun["sets"][0]["findings"][0]["suggestedSun"];
  // The tolerance of 0.01 allows for the pixel grid: at 128 x 64, one pixel spans about 0.0078 in
  // u and 0.0156 in v, and the disc is found from whole pixels.
  EXPECT_NEAR(suggested["sunu"].get<double>(), 0.3, 0.01);
  EXPECT_NEAR(suggested["sunv"].get<double>(), 0.35, 0.01);
  EXPECT_EQ(suggested["suncolor"], nlohmann::json::array({255, 191, 64}))
      << "the disc's colour, brightest at 255";
  EXPECT_GT(suggested["share"].get<double>(), 0.25);

  auto cut = RunCommand(Check(root() + "/too-long 2>/dev/null"));
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.out.find("too-long: file: the file is 25,042 bytes and only the first 25,000 are "
                         "read: lines 835 to "
                         "837 are cut, and with them the keys LIGHTname, LIGHTmulti (line 835)\n"),
            std::string::npos)
      << cut.out;
}

TEST_F(CheckLibrary, ExitCodesAndTheTextForm) {
  // Standard output holds the findings alone; a person sees on standard
  // error what was checked, a clean set included.
  auto clean = RunCommand(Check(root() + "/clean 2>/dev/null"));
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  // Without a redirection the captured output holds the summary from standard error, so RunCommand
  // must capture both streams.
  EXPECT_EQ(RunCommand(Check(root() + "/clean")).out, "checked 1 set: 0 problems\n");
  auto file = RunCommand(Check(root() + "/not-a-number/number.ibl"));
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.out, root() +
                          "/not-a-number/number.ibl: North: \"0,5\" is not a number; it reads as 0 "
                          "(line 4)\nchecked 1 set: 1 problem\n");
  // Redirections apply left to right: standard error first joins the pipe, then standard output
  // goes to /dev/null, so only the summary is left.
  auto library = RunCommand(Check(root() + " 2>&1 >/dev/null"));
  // The 24 sets and 32 problems are the planted table's sets and the sum of its findings.
  EXPECT_EQ(library.out, "checked 24 sets in 1 collection: 32 problems\n");
  auto missing = RunCommand(Check(root() + "/none"));
  // A path that does not exist is status 2, unlike a finding's 1.
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "ibl-inspect: " + root() + "/none does not exist\n");
}

// A folder of collections is checked collection by collection; a folder
// where no set is found is never a clean answer.
TEST(CheckFolders, ALibraryIsCheckedByItsCollectionsAndNoSetIsAFinding) {
  testing_support::ScratchDir scratch;
  scratch.Write("library/Outdoor/Dune/dune.ibl", "Name = Dune\nAutor = Someone\n");
  scratch.Write("library/Outdoor/Field/field.ibl", "Name = Field\n");
  scratch.Write("library/Studio/Box/box.ibl", "Name = Box\nBGfile = gone.jpg\n");
  // Notes is a collection folder with no set inside it.
  scratch.MakeDir("library/Notes");
  auto library = RunCommand(Check(scratch.str() + "/library"));
  EXPECT_EQ(library.status, 1);
  // Field has no problem and prints nothing. The summary counts the 3 sets in the 2 collections
  // that hold them, and the Notes line is one of the 3 problems.
  EXPECT_EQ(library.out,
            "Outdoor/Dune: Autor: unknown key, skipped (nearest known key: Author) (line 2)\n"
            "Studio/Box: BGfile: \"gone.jpg\" is missing (line 2)\n"
            "Notes: folder: is a collection without a set: no .ibl file in its folders, so the "
            "plug-in shows no set from it\n"
            "checked 3 sets in 2 collections: 3 problems\n");

  // A fresh empty folder and Notes, each checked on its own, get the same wording and status 1, so
  // finding no set is never a clean result.
  for (const std::string& folder : {scratch.MakeDir("empty"), scratch.str() + "/library/Notes"}) {
    SCOPED_TRACE(folder);
    auto empty = RunCommand(Check(folder));
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, folder +
                             ": folder: holds no set: no .ibl file in its folders or in theirs, so "
                             "the plug-in shows no set from it\n"
                             "checked 0 sets in 1 collection: 1 problem\n");
  }
}

// A path through a symbolic link is read where the file system leads, as
// the plug-in would look: "link/../x" is the x beside the link's target, not
// the x beside the link.
TEST(CheckFolders, APathThroughALinkIsReadWhereThePluginLooks) {
  testing_support::ScratchDir scratch;
  scratch.Write("x/Set/set.ibl", "Name = Beside the link\n");
  scratch.Write("far/x/Set/set.ibl", "Name = Beside its target\nAutor = Someone\n");
  // link leads to far/inner, so link/.. is far and link/../x is far/x, whose set has the misspelt
  // key.
  fs::create_directory_symlink(scratch.MakeDir("far/inner"), scratch.str() + "/link");
  // Relative paths are resolved from the scratch folder.
  const std::string here = "cd " + scratch.str() + " && ";
  auto check = RunCommand(here + Check("link/../x"));
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            "Set: Autor: unknown key, skipped (nearest known key: Author) (line 2)\n"
            "checked 1 set in 1 collection: 1 problem\n");
  auto set = RunCommand(here + Check("link/../x/Set"));
  // The set is named by its folder name alone, not by the path that was typed.
  EXPECT_EQ(set.out.substr(0, set.out.find(':')), "Set") << set.out;
  auto read = RunCommand(here + IBL_INSPECT + " link/../x/Set/set.ibl");
  ASSERT_EQ(read.status, 0) << read.out;
  const auto record = nlohmann::json::parse(read.out);
  EXPECT_EQ(record["name"], "Beside its target");
  // setFolder keeps the path as it was typed, even though the file was read at the link's target.
  EXPECT_EQ(record["setFolder"], scratch.str() + "/link/../x/Set");
}

TEST(CheckSummary, CountsAreGroupedAndTheirWordsAgree) {
  testing_support::ScratchDir scratch;
  // 1001 sets with only a Name each, so there is no finding and the count needs a thousands
  // separator.
  for (int i = 0; i < 1001; ++i)
    scratch.Write("big/set" + std::to_string(i) + "/set.ibl",
                  "Name = Set " + std::to_string(i) + "\n");
  auto big = RunCommand(Check(scratch.str() + "/big"));
  EXPECT_EQ(big.status, 0);
  EXPECT_EQ(big.out, "checked 1,001 sets in 1 collection: 0 problems\n");
}

TEST(CheckNames, AFileNameThatIsNoUtf8KeepsItsBytesInTheJson) {
  testing_support::ScratchDir scratch;
  // A lone \xE9 byte is not valid UTF-8, in the folder name, the file name and the content alike.
  scratch.Write("library/caf\xE9/r\xE9glage.ibl", "Name = \"Caf\xE9\"\n");
  const auto report = CheckJson(scratch.str() + "/library");
  ASSERT_EQ(report["sets"].size(), 1u) << report.dump(1);
  // A name that is not UTF-8 becomes an object whose "bytes" string gives each such byte as %XX.
  EXPECT_EQ(report["sets"][0]["set"], nlohmann::json({{"bytes", "caf%E9"}}));
  EXPECT_EQ(report["sets"][0]["file"],
            nlohmann::json({{"bytes", scratch.str() + "/library/caf%E9/r%E9glage.ibl"}}));
  // The byte E9, read as Latin-1, is é, which UTF-8 writes as C3 A9.
  EXPECT_EQ(report["sets"][0]["name"], "Caf\xC3\xA9")
      << "text read as Latin-1 is UTF-8 in the JSON";
}

TEST(CheckSamples, TheSampleCollectionHoldsNoProblem) {
  // Its suns and lights stand where its images are bright.
  auto run = RunCommand(Check(SAMPLE_COLLECTION));
  // Status 0 and a summary as the only line mean no finding was printed.
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "checked 4 sets in 1 collection: 0 problems\n");
}

}  // namespace
