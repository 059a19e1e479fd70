// Preferences survive a real restart of the host program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "run_host.h"
#include "test_paths.h"

namespace {

using testing_support::RunHost;

struct Session {
  testing_support::ScratchDir dir;
  std::string prefs = dir.str() + "/prefs.json";
  std::string Host(const std::string& script) {
    auto r = RunHost("--plugins " + std::string(ELVORA_PLUGIN_FOLDER) + " --prefs " + prefs +
                     " --script " + dir.Write("run.script", script));
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
  }
  nlohmann::json Gadget(const std::string& out, int id) {
    // The script's dumps follow the start lines; find this gadget's.
    size_t at = out.find("{\"id\": " + std::to_string(id) + ",");
    if (at == std::string::npos) at = out.find("\"id\": " + std::to_string(id) + ",");
    size_t start = out.rfind('{', at);
    return nlohmann::json::parse(out.substr(start, out.find('}', at) - start + 1));
  }
};

TEST(PrefsRestart, SavedOptionsAndCollectionsAreThereAtTheNextRun) {
  Session run;
  std::string collection = run.dir.MakeDir("sets");
  run.dir.Write("sets/One/one.ibl", "name=One\n");
  run.Host(
      "execute 1025128\n"
      "modal set 10088 Mine\nmodal set 10089 " +
      collection +
      "\nmodal press 1\npress 10064\n"
      "set 10068 true\nset 10069 1234.5\nset 10071 7003\nset 10067 false\n"
      "press 6007\n"
      "set 10068 false\n"  // changed after the save, closed without save on close
      "close\n");
  std::string out = run.Host(
      "execute 1025128\ndump gadget 10068\ndump gadget 10069\ndump gadget 10071\n"
      "dump gadget 10067\ndump gadget 10010\n");
  EXPECT_EQ(run.Gadget(out, 10068)["value"], true) << "the saved value, not the later change";
  EXPECT_EQ(run.Gadget(out, 10069)["value"], 1234.5);
  EXPECT_EQ(run.Gadget(out, 10067)["value"], false);
  EXPECT_EQ(run.Gadget(out, 10071)["value"], 7003);
  EXPECT_NE(out.find("[0, \"One\"]"), std::string::npos) << "the collection and its set are back";
}

// A run ends as the host quitting: the manager a script leaves open closes
// as its close button would, so a new preferences file holds the collection
// the run registered (the README's first script).
TEST(PrefsRestart, ARunThatEndsWithTheManagerOpenKeepsItsCollection) {
  Session run;
  run.prefs = run.dir.str() + "/new/first.json";
  std::filesystem::create_directories(run.dir.str() + "/new");
  run.Host("execute 1025128\nmodal set 10088 \"Sample sets\"\nmodal set 10089 " +
           std::string(SAMPLE_COLLECTION) + "\nmodal press 1\npress 10064\n");
  ASSERT_TRUE(std::filesystem::exists(run.prefs)) << "nothing was saved";
  const auto stored =
      nlohmann::json::parse(testing_support::ReadFile(run.prefs))["plugins"]["1025128"];
  EXPECT_EQ(stored["1251"]["value"], "Sample sets");
  std::string out = run.Host("execute 1025128\ndump gadget 10010\n");
  EXPECT_NE(out.find("[0, \"City Building Site\"]"), std::string::npos) << out;
}

TEST(PrefsRestart, SaveOnCloseStoresTheOptionsWithoutAsking) {
  Session run;
  run.Host("execute 1025128\nset 10074 true\nset 10072 false\nclose\n");
  std::string out = run.Host("execute 1025128\ndump gadget 10072\ndump gadget 10074\n");
  EXPECT_EQ(run.Gadget(out, 10072)["value"], false);
  EXPECT_EQ(run.Gadget(out, 10074)["value"], true);
}

// File names are bytes: a collection in a folder named in Latin-1 survives a
// save and a restart byte for byte, and so does a scene that uses its images.
// A name holding an encoded surrogate is shown with U+FFFD instead.
TEST(PrefsRestart, ACollectionInAFolderThatIsNotUtf8KeepsItsBytes) {
  Session run;
  const std::string folder = run.dir.MakeDir("caf\xE9");  // "café" in Latin-1
  std::filesystem::copy(std::string(SAMPLE_COLLECTION) + "/City Building Site",
                        folder + "/City Building Site");
  const std::string scene = run.dir.str() + "/scene.json";
  run.Host(
      "execute 1025128\n"
      "modal set 10088 Mine\xED\xA0\x80\nmodal set 10089 " +
      folder +
      "\nmodal press 1\npress 10064\n"
      "select 10010 0\npress 10026\n"
      "save " +
      scene + "\n");
  nlohmann::json stored =
      nlohmann::json::parse(testing_support::ReadFile(run.prefs))["plugins"]["1025128"];
  EXPECT_EQ(stored["1250"]["value"], (nlohmann::json{{"bytes", run.dir.str() + "/caf%E9"}}));
  EXPECT_EQ(stored["1251"]["value"], "Mine\xEF\xBF\xBD");
  std::string saved = testing_support::ReadFile(scene);
  EXPECT_NE(saved.find("/caf%E9/City Building Site/background.jpg"), std::string::npos)
      << "the image's path, escaped";
  EXPECT_FALSE(std::filesystem::exists(scene + ".tmp"));

  std::string out =
      run.Host("execute 1025128\ndump gadget 10010\ndump gadget 10005\nload " + scene +
               "\n"
               "new\nload " +
               scene + "\nsave " + scene + "2\n");
  EXPECT_NE(out.find("[0, \"City Building Site\"]"), std::string::npos)
      << "the collection and its set are back: " << out;
  EXPECT_NE(out.find("Mine\xEF\xBF\xBD"), std::string::npos) << out;
  EXPECT_EQ(testing_support::ReadFile(scene + "2"), saved)
      << "loading and saving again keeps every byte";
}

// A save the file system refuses says the system's reason beside the
// plug-in's warning, and leaves nothing behind: a full disk (a small file
// system of its own, filled first) and a read-only one.
TEST(PrefsRestart, ASaveTheFileSystemRefusesSaysWhy) {
  testing_support::ScratchDir dir;
  const std::string disk = dir.MakeDir("disk");
  const std::string prefs = disk + "/prefs.json";
  const std::string script = dir.Write("run.script", "execute 1025128\nset 10074 true\nclose\n");
  struct Case {
    std::string mount;
    std::string fill;  // what fills the disk first
    std::string why;
  };
  const Case cases[] = {
      {"size=16k", "dd if=/dev/zero of=" + disk + "/fill bs=1k count=64 2>/dev/null; ",
       "No space left on device"},
      {"ro", "", "Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto r = testing_support::RunCommand(
        "unshare -rm sh -c 'mount -t tmpfs -o " + c.mount + " tmpfs " + disk +
        " && echo mounted && " + c.fill + std::string(C4DHOST) + " --plugins " +
        std::string(ELVORA_PLUGIN_FOLDER) + " --prefs " + prefs + " --script " + script +
        "; echo status $?; ls -A " + disk + "; echo listed'");
    if (r.out.find("mounted") == std::string::npos) {
      std::printf("skipped: this machine lets no test mount a small file system (%s)\n",
                  r.out.c_str());
      GTEST_SKIP();
    }
    EXPECT_NE(r.out.find("Host: the preferences file " + prefs + " could not be saved: " + c.why +
                         "; it was left as it was.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(std::string("status 0\n") + (c.fill.empty() ? "" : "fill\n") + "listed\n"),
              std::string::npos)
        << "nothing is left on the disk: " << r.out;
  }
}

}  // namespace
