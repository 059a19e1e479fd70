// The plug-in library started by the real host program.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <vector>

#include "host_fixture.h"
#include "run_host.h"
#include "test_images.h"
#include "test_paths.h"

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
  const std::string lib = std::string(ELVORA_PLUGIN_FOLDER) + "/Elvora_Loader" PLUGIN_SUFFIX;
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
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  const bool drawn = testing_support::ReadRgb8(png, &w, &h, &px);
  EXPECT_TRUE(drawn) << "the banner area is drawn";
  if (!drawn) return seen;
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

// A host whose image library cannot be loaded, as a host built without one:
// drawing the banner needs its image and writing the picture needs the
// library again, and one console line says so before the line fails. The
// runtime is copied to a folder of its own, with no codec library beside it.
TEST(PluginStart, AHostWithoutItsImageLibrarySaysSoOnce) {
  testing_support::ScratchDir dir;
  const std::string lib = dir.str() + "/lib", png = dir.str() + "/banner.png";
  std::filesystem::create_directories(lib);
  std::filesystem::copy(RUNTIME_LIBRARY, lib);
  const std::string script =
      dir.Write("open.script", "execute 1025128\npng area 10002 " + png + "\n");
  auto r = testing_support::RunCommand("LD_LIBRARY_PATH=" + lib + " " + C4DHOST + " --plugins " +
                                       ELVORA_PLUGIN_FOLDER + " --script " + script);
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string said =
      "Host: the image library " + lib + "/libc4dimage.so could not be loaded (";
  const size_t at = r.out.find(said);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(said, at + 1), std::string::npos) << "said once:\n" << r.out;
  EXPECT_NE(r.out.find("); images are not shown.\n", at), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(script + ":2: cannot write " + png + "\n"), std::string::npos) << r.out;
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
