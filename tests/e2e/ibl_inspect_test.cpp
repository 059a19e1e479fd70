// The set author's tool: what the reader makes of a file, as JSON.
#include <gtest/gtest.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "elvora_version.h"
#include "host_fixture.h"
#include "run_host.h"
#include "test_paths.h"

namespace {

using testing_support::RunCommand;

TEST(IblInspect, PrintsTheRecordUnderItsFieldNames) {
  testing_support::ScratchDir dir;
  // Keys and sections are written in lower case and read back under camel-case fields, so the
  // reader must match them without regard to case.
  std::string file =
      dir.Write("Beach/beach.ibl",
                "name=Beach\nsuncolor=255,0,0\n[Light1]\nlightname=Key\n[Light2]\nlightname=sun\n"
                "[Lightsmith1]\nlsshape=Circular\n");
  auto r = RunCommand(std::string(IBL_INSPECT) + " " + file);
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  // 105 is the whole file: 11 + 17 + 9 + 14 + 9 + 14 + 14 + 17 bytes.
  EXPECT_EQ(j["bytesRead"], 105);
  EXPECT_EQ(j["name"], "Beach");
  EXPECT_EQ(j["setFolder"], dir.str() + "/Beach");
  EXPECT_EQ(j["iblFile"], "beach.ibl");
  // Each component 0..255 is divided by 255.
  EXPECT_EQ(j["sunColor"], nlohmann::json::array({1.0, 0.0, 0.0}));
  EXPECT_EQ(j["hasSun"], 1);
  EXPECT_EQ(j["lightCount"], 2) << "a set with its own sun keeps its light named sun";
  EXPECT_EQ(j["lights"].size(), 2u);
  // "Circular" reads as shape 1.
  EXPECT_EQ(j["lightsmiths"][0]["shape"], 1);

  // There is no sun key, so the first light, named Sun, becomes the sun: its multiplier becomes
  // sunMulti and the light count drops to 1 while the capacity stays 2.
  std::string promoted = dir.Write(
      "Dune/dune.ibl", "[Light1]\nlightname=Sun\nlightmulti=4\n[Light2]\nlightname=Rim\n");
  auto on = nlohmann::json::parse(RunCommand(std::string(IBL_INSPECT) + " " + promoted).out);
  EXPECT_EQ(on["hasSun"], 1);
  EXPECT_EQ(on["sunMulti"], 4.0);
  EXPECT_EQ(on["lightCount"], 1);
  EXPECT_EQ(on["lightCapacity"], 2);
  EXPECT_EQ(on["lights"][1]["name"], "Rim") << "every element up to the capacity is shown";
  auto off = nlohmann::json::parse(
      RunCommand(std::string(IBL_INSPECT) + " " + promoted + " --no-sun-from-light").out);
  EXPECT_EQ(off["hasSun"], 0);
  EXPECT_EQ(off["lightCount"], 2);
}

TEST(IblInspect, TheLastLineCountsWithoutALineBreakAndUtf8Reads) {
  testing_support::ScratchDir dir;
  std::string file =
      dir.Write("Z/z.ibl", "name=Z\xC3\xBCrich\n[Light1]\nlightname=Key\nLIGHTv = 0.3");
  auto j = nlohmann::json::parse(RunCommand(std::string(IBL_INSPECT) + " " + file).out);
  EXPECT_EQ(j["name"], "Z\xC3\xBCrich") << "saved as UTF-8, read as UTF-8";
  EXPECT_EQ(j["lights"][0]["v"], 0.3) << "the last line, without a line break, counts";
}

TEST(IblInspect, AFileNameThatIsNoUtf8KeepsItsBytes) {
  testing_support::ScratchDir dir;
  std::string file = dir.Write("caf\xE9/r\xE9glage.ibl", "name=Caf\xE9\n");
  auto j = nlohmann::json::parse(RunCommand(std::string(IBL_INSPECT) + " " + file).out);
  // Paths that are not UTF-8 are given in the same %XX byte form as in the check's JSON.
  EXPECT_EQ(j["setFolder"], nlohmann::json({{"bytes", dir.str() + "/caf%E9"}}));
  EXPECT_EQ(j["iblFile"], nlohmann::json({{"bytes", "r%E9glage.ibl"}}));
}

TEST(IblInspect, AMissingFileIsAClearError) {
  testing_support::ScratchDir dir;
  auto missing = RunCommand(std::string(IBL_INSPECT) + " " + dir.str() + "/none.ibl");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "ibl-inspect: " + dir.str() + "/none.ibl is not a readable file\n");
  // A folder given where a set file is expected also fails with status 1.
  auto folder = RunCommand(std::string(IBL_INSPECT) + " " + dir.str());
  EXPECT_EQ(folder.status, 1);
}

TEST(IblInspect, CommandLineAnswersWithItsExitCodes) {
  testing_support::ScratchDir dir;
  const std::string file = dir.Write("A/a.ibl", "[Light1]\nlightname=Sun\n");
  struct Case {
    std::string args;
    int status;
    std::string output;  // a part of what the tool prints
  };
  // Usage errors are status 2. An option with "=value" is reported by its name alone, and two
  // files are refused.
  const Case cases[] = {
      {"--help", 0, "usage: ibl-inspect"},
      {"--version", 0, "ibl-inspect " ELVORA_VERSION "\n"},
      {file + " --no-sun-from-light", 0, "\"hasSun\": 0"},
      {"", 2, "ibl-inspect: which set file?\nusage: ibl-inspect"},
      {"--bogus " + file, 2, "ibl-inspect: unknown option --bogus\n"},
      {"--bogus=1 " + file, 2, "ibl-inspect: unknown option --bogus\n"},
      {file + " " + file, 2, "ibl-inspect: one set file at a time"},
  };
  for (const Case& c : cases) {
    auto r = RunCommand(std::string(IBL_INSPECT) + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.output), std::string::npos) << c.args << "\n" << r.out;
  }
}

// Each mode's usage line is followed by its own text, up to the next mode's.
TEST(IblInspect, HelpKeepsEachModeWithItsText) {
  const std::string help = RunCommand(std::string(IBL_INSPECT) + " --help").out;
  struct Mode {
    const char* usage;
    const char* firstText;  // the line right after the usage line
    const char* ownText;    // a sentence of the mode's, before the next mode
  };
  const Mode modes[] = {
      {"usage: ibl-inspect SET.ibl", "Reads one set file", "prints the record as JSON"},
      {"       ibl-inspect --check PATH", "Checks a set file", "A set without a sun is given one"},
      {"       ibl-inspect --preview SET.ibl", "Draws the set's largest HDR image", "sRGB"},
      {"       ibl-inspect --version", "In the JSON a path", "%XX"},
  };
  for (size_t i = 0; i < std::size(modes); ++i) {
    SCOPED_TRACE(modes[i].usage);
    // Each usage line must appear in the help; the next mode's usage line, or the end of the help
    // for the last mode, bounds this mode's text.
    const size_t usage = help.find(modes[i].usage);
    ASSERT_NE(usage, std::string::npos) << help;
    const size_t next = i + 1 < std::size(modes) ? help.find(modes[i + 1].usage) : help.size();
    // Compares the text that starts just after the usage line's line break with firstText, so that
    // text must be the very next line.
    EXPECT_EQ(help.compare(help.find('\n', usage) + 1, std::strlen(modes[i].firstText),
                           modes[i].firstText),
              0)
        << help;
    // The search starts at the usage line, and the text must lie before the next mode's usage
    // line, so a sentence moved under another mode fails.
    const size_t own = help.find(modes[i].ownText, usage);
    EXPECT_TRUE(own != std::string::npos && own < next) << help;
  }
}

}  // namespace
