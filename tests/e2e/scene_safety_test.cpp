// What a person does to a scene through the manager never crashes the host
// and never takes objects that are not the plug-in's.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "run_host.h"
#include "test_paths.h"

namespace {

using testing_support::RunHost;

std::string RunScript(const testing_support::ScratchDir& dir, const std::string& script) {
  auto r =
      RunHost("--plugins " + std::string(PLUGINS) + " --script " + dir.Write("run.script", script));
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

const std::string kOpenSamples = "execute 1025128\nmodal set 10088 Samples\nmodal set 10089 " +
                                 std::string(SAMPLE_COLLECTION) + "\nmodal press 1\npress 10064\n";

TEST(SceneSafety, UndoingTwoVrayAppliesThatSwapTheGIImage) {
  testing_support::ScratchDir dir;
  // The second apply takes the first one's GI shader out of its slot; both
  // applies undone, the history must free that shader exactly once.
  std::string out = RunScript(dir, kOpenSamples +
                                       "set 10040 1\nset 10044 true\npress 10026\n"
                                       "execute 1025128\nset 10044 false\npress 10026\n"
                                       "undo\nundo\nredo\nundo\ndump outline\n");
  EXPECT_EQ(out.find("double free"), std::string::npos) << out;
  EXPECT_NE(out.find("objects:\nmaterials:\n"), std::string::npos) << "both applies undone:\n"
                                                                   << out;
}

TEST(SceneSafety, ClearTakesOnlyTheSetGroupsNotObjectsWithALongerName) {
  testing_support::ScratchDir dir;
  std::string doc =
      dir.Write("scene.json", R"({"format": "c4dhost-document", "version": 1, "objects": [
    {"type": 5140, "name": "Elvora_Settings backup", "children": [{"type": 5140, "name": "Camera rig"}]}]})");
  std::string out = RunScript(dir, "load " + doc + "\n" + kOpenSamples +
                                       "press 10026\nexecute 1025128\nanswer yes\n" +
                                       "press 6013\ndump outline\n");
  EXPECT_NE(
      out.find("objects:\n  Elvora_Settings backup  (Null)\n    Camera rig  (Null)\nmaterials:"),
      std::string::npos)
      << out;
}

// A set whose North and a light's u read as infinite (1e400): neither the
// turn nor the light reaches the scene, the console names the set and the
// keys, and what was made saves and loads again (every save of a test is
// loaded back and compared, docs/host.md).
TEST(SceneSafety, NumbersTheSceneCannotHoldStayOutAndTheSceneSavesAndLoads) {
  testing_support::ScratchDir dir;
  dir.Write("sets/Wild/wild.ibl",
            "Name=Wild\nNorth=1e400\n[Light1]\nLIGHTname=key\nLIGHTmulti=1\nLIGHTu=1e400\n"
            "[Light2]\nLIGHTname=fill\nLIGHTmulti=1\nLIGHTu=0.5\n");
  const std::string scene = dir.str() + "/scene.json";
  std::string out = RunScript(dir, "execute 1025128\nmodal set 10088 Wild\nmodal set 10089 " +
                                       dir.str() + "/sets\nmodal press 1\npress 10064\n" +
                                       "select 10010 0\npress 10026\nsave " + scene +
                                       "\nnew\nload " + scene + "\ndump outline\n");
  EXPECT_NE(out.find("Elvora Loader: North of \"Wild\" is not a number the scene can use; the set "
                     "is not turned.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Elvora Loader: LIGHTu of light 1 of \"Wild\" is not a number the scene can "
                     "use; the light is not made.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("    fill  (Light)\n"), std::string::npos) << "the other light is made" << out;
  EXPECT_EQ(out.find("    key  (Light)"), std::string::npos) << out;
  EXPECT_EQ(testing_support::ReadFile(scene).find("inf"), std::string::npos)
      << testing_support::ReadFile(scene);
}

}  // namespace
