// The plug-in library started by the real host program.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <regex>
#include <vector>

#include "host_fixture.h"
#include "run_host.h"

namespace {

using testing_support::RunHost;

std::string Start(const std::string& extra = "") {
  auto r = RunHost("--plugins " + std::string(ELVORA_PLUGIN_FOLDER) + " " + extra);
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

TEST(PluginStart, ANormalStartPrintsFiveLines) {
  EXPECT_EQ(Start(),
            " \n"
            "--------- Quillmark Software ---------\n"
            "Elvora Loader successfully loaded.\n"
            "Elvora Bitmap Transform shader loaded.\n"
            " \n");
}

TEST(PluginStart, FailuresAreReportedInTheirPlace) {
  struct Case {
    const char* fault;
    const char* expected;
  };
  const std::string lib = std::string(ELVORA_PLUGIN_FOLDER) + "/Elvora_Loader.cdl64";
  const Case cases[] = {
      // No memory for the command object (the start's first allocation): reported, the start still
      // succeeds.
      {"--fail memory:1",
       " \n--------- Quillmark Software ---------\nFailed to register Elvora Loader\n"
       "Elvora Bitmap Transform shader loaded.\n \n"},
      // The host refuses the command.
      {"--fail register:1",
       " \n--------- Quillmark Software ---------\nFailed to register Elvora Loader\n"
       "Elvora Bitmap Transform shader loaded.\n \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Start(c.fault), c.expected) << c.fault;
  // The shader's description refused: the start fails, and the host says so.
  EXPECT_EQ(Start("--fail register:1:1"),
            " \n--------- Quillmark Software ---------\nElvora Loader successfully loaded.\n"
            "Failed to register Elvora Bitmap Transform shader.\n \n"
            "Host: the plug-in " +
                lib + " failed to start\n");
}

// The manager opened in a host started with `args`: whether its banner area
// shows a picture, and the console.
struct BannerSeen {
  bool picture = false;
  std::string console;
};

BannerSeen OpenManager(const testing_support::ScratchDir& dir, const std::string& plugin,
                       const std::string& args) {
  const std::string png = dir.str() + "/banner.png";
  std::filesystem::remove(png);
  const std::string script =
      dir.Write("open.script", "execute 1025128\npng area 10002 " + png + "\nclose\n");
  auto r = RunHost("--plugins " + plugin + " " + args + " --script " + script);
  EXPECT_EQ(r.status, 0) << r.out;
  BannerSeen seen;
  seen.console = r.out;
  auto in = OIIO::ImageInput::open(png);
  EXPECT_TRUE(in) << "the banner area is drawn";
  if (!in) return seen;
  const int w = in->spec().width, h = in->spec().height;
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
  in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, px.data());
  for (size_t i = 0; i < px.size(); i += 3)
    seen.picture |= px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2];
  return seen;
}

// A copy of the plug-in folder without one of its images.
std::string PluginWithout(const testing_support::ScratchDir& dir, const std::string& image) {
  const std::string copy = dir.str() + "/Elvora_Loader";
  std::filesystem::copy(ELVORA_PLUGIN_FOLDER, copy, std::filesystem::copy_options::recursive);
  EXPECT_TRUE(std::filesystem::remove(copy + "/res/" + image)) << image;
  return copy;
}

TEST(PluginStart, TheBannerWithAndWithoutItsImage) {
  const std::string normalStart = Start();
  {
    testing_support::ScratchDir dir;
    BannerSeen seen = OpenManager(dir, ELVORA_PLUGIN_FOLDER, "");
    EXPECT_TRUE(seen.picture) << "banner.tif, centred in the area";
    EXPECT_EQ(seen.console.find("Elvora Loader: Error"), std::string::npos) << seen.console;
  }
  {
    // The command's icon cannot be read: registered without it, nothing said, the banner as ever.
    testing_support::ScratchDir dir;
    const std::string plugin = PluginWithout(dir, "elvoraloader.tif");
    auto r = RunHost("--plugins " + plugin);
    EXPECT_EQ(r.out, normalStart);
    BannerSeen seen = OpenManager(dir, plugin, "");
    EXPECT_TRUE(seen.picture);
    EXPECT_EQ(seen.console.find("Elvora Loader: Error"), std::string::npos) << seen.console;
  }
  {
    // The banner's bitmap, the first one the plug-in allocates, is refused:
    // no load, no message, and the area draws nothing over its background.
    testing_support::ScratchDir dir;
    EXPECT_EQ(Start("--fail bitmap:1"), normalStart);
    BannerSeen seen = OpenManager(dir, ELVORA_PLUGIN_FOLDER, "--fail bitmap:1");
    EXPECT_FALSE(seen.picture);
    EXPECT_EQ(seen.console.find("Elvora Loader: Error"), std::string::npos) << seen.console;
  }
  {
    // banner.tif is missing: one console line with the host's code and the full path, and a blank
    // area.
    testing_support::ScratchDir dir;
    const std::string plugin = PluginWithout(dir, "banner.tif");
    BannerSeen seen = OpenManager(dir, plugin, "");
    EXPECT_FALSE(seen.picture);
    const std::regex line("Elvora Loader: Error -?[0-9]+ in loading bitmap " + plugin +
                          "/res/banner.tif\n");
    EXPECT_TRUE(std::regex_search(seen.console, line)) << seen.console;
  }
}

}  // namespace

namespace {

TEST(PluginStart, ExecutingTheCommandOpensTheManager) {
  testing_support::ScratchDir dir;
  std::string script =
      dir.Write("open.script", "execute 1025128\ndump gadget 10002\nclose\ndump console\n");
  auto r = RunHost("--plugins " + std::string(ELVORA_PLUGIN_FOLDER) + " --script " + script);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(
      r.out.find("{\"id\": 10002, \"kind\": \"userarea\", \"enabled\": true, \"attached\": true}"),
      std::string::npos)
      << r.out;
}

}  // namespace
