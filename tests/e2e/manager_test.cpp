// The manager window in the real host program: its menus and title on each
// operating system, its combo boxes, and Apply as a person uses it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "run_host.h"
#include "test_paths.h"

namespace {

using nlohmann::json;
using testing_support::ReadFile;
using testing_support::RunHost;

const std::string kLoaderOnly = "--plugins " + std::string(PLUGINS) + "/Elvora_Loader";
const std::string kWithVray =
    "--plugins " + std::string(PLUGINS);  // the loader and the Vray stand-in
const std::string kOpenSamples = "execute 1025128\nmodal set 10088 Samples\nmodal set 10089 " +
                                 std::string(SAMPLE_COLLECTION) + "\nmodal press 1\npress 10064\n";

struct Session {
  testing_support::ScratchDir dir;
  std::string File(const std::string& name) { return dir.str() + "/" + name; }
  testing_support::HostRun Host(const std::string& options, const std::string& script) {
    return RunHost(options + " --script " + dir.Write("run.script", script));
  }
  // Runs a script that must succeed and answers the dialog it dumped to
  // "dialog.json". By default the window's second opening: menus and combo
  // boxes are built again at every opening and must not pile up.
  json Dialog(const std::string& options,
              const std::string& script = "execute 1025128\nclose\nexecute 1025128\n") {
    auto r = Host(options, script + "dump dialog " + File("dialog.json") + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    return json::parse(ReadFile(File("dialog.json")));
  }
};

// The gadget `id` anywhere in a dialog dump, or null.
json FindGadget(const json& gadgets, int id) {
  for (const json& g : gadgets) {
    if (g.value("id", 0) == id) return g;
    if (g.contains("children"))
      if (json found = FindGadget(g["children"], id); !found.is_null()) return found;
  }
  return nullptr;
}

json Menus(bool windows) {
  json file = json::parse(R"([[6012, "Apply preset"], [6013, "Clear Elvora preset from scene"]])");
  if (windows) file.push_back(json::array({6014, "Edit with Elvora-Edit"}));
  for (const json& e :
       json::parse(R"(["-", [6003, "Add new collection..."], [6004, "Remove current collection..."],
        [6005, "Reload collection"], [6006, "Reload preset"], "-", [6007, "Save preferences"],
        [6010, "Close Manager"]])"))
    file.push_back(e);
  return json::array(
      {{{"title", "File"}, {"entries", file}},
       {{"title", "Help"}, {"entries", json::parse(R"j([[6020, "Show help file (PDF)"],
                                                                         [6030, "About..."]])j")}}});
}

TEST(ManagerWindow, MenusTitleAndEditorGadgetsFollowTheOperatingSystem) {
  struct Case {
    const char* os;
    bool windows;
  };
#ifdef _WIN32
  const bool byDefault = true;  // the host reports the system it runs on
#else
  const bool byDefault = false;
#endif
  const Case cases[] = {{"", byDefault}, {"--os 1", true}, {"--os 2", false}, {"--os 3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os);
    Session run;
    json dialog = run.Dialog(kLoaderOnly + " " + c.os);
    EXPECT_EQ(dialog["title"], "Elvora Loader for Cinema 4D, version 1.5");
    EXPECT_EQ(dialog["menus"], Menus(c.windows));
    for (int id : {10028, 10066})
      EXPECT_EQ(FindGadget(dialog["gadgets"], id)["enabled"], c.windows) << id;
  }
}

TEST(ManagerWindow, TheEditorIsReachedOnlyOnWindows) {
  const std::string set = testing_support::StoredFolder(SAMPLE_COLLECTION) +
                          "/City Building Site/city_building_site.ibl";
  Session run;
  // The folder is chosen in its gadget, then the button and the menu entry start the editor.
  auto r =
      run.Host(kLoaderOnly + " --os 1 --dry-run",
               kOpenSamples + "set 10066 /opt/elvora\npress 10028\npress 6014\ndump programs " +
                   run.File("programs.json") + "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  // A dry run only logs the start, which therefore reports no success.
  json start = {{"action", "start"},
                {"program", "/opt/elvora/elvoraedit.exe"},
                {"argument", set},
                {"ok", false}};
#ifdef _WIN32
  // A Windows program gets one line, which the host quotes.
  start["commandLine"] = "\"/opt/elvora/elvoraedit.exe\" \"" + set + "\"";
#endif
  EXPECT_EQ(json::parse(ReadFile(run.File("programs.json"))), json::array({start, start}));

  struct Case {
    const char* line;
    const char* error;
  };
  const Case elsewhere[] = {
      {"press 6014\n", ":2: the dialog has no button or menu entry 6014"},
      {"press 10028\n", ":2: gadget 10028 is disabled"},
      {"set 10066 /opt/elvora\n", ":2: gadget 10066 is disabled"},
  };
  for (const Case& c : elsewhere) {
    auto bad =
        run.Host(kLoaderOnly + " --os 2 --dry-run", std::string("execute 1025128\n") + c.line);
    EXPECT_EQ(bad.status, 1) << c.line;
    EXPECT_NE(bad.out.find(c.error), std::string::npos) << c.line << bad.out;
  }
}

TEST(ManagerWindow, EveryComboBoxListsItsEntriesInOrder) {
  const json sizes = json::parse(
      R"([[7000, "Default"], [7001, "64 x 64"], [7002, "128 x 128"], [7003, "256 x 256"],
      [7004, "512 x 512"], [7005, "1024 x 1024"], [7006, "2048 x 2048"], [7007, "4096 x 4096"],
      [7008, "8192 x 8192"]])");
  const json lights = json::parse(R"([[0, "Spots"], [1, "Omnis"]])");
  const json mapping =
      json::parse(R"([[0, "Do not change color mapping"], [1, "Linear workflow disabled"],
      [2, "8-bit linear workflow"], [3, "32-bit linear workflow"]])");
  const json brdf =
      json::parse(R"j([[0, "BRDF material luminosity"], [1, "BRDF material direct illumination"],
      [2, "Mesh light (area light from the card)"]])j");
  struct Case {
    int gadget;
    json loaderOnly, withVray;  // the entries without and with Vray for C4D installed
  };
  const Case cases[] = {
      {10071, sizes, sizes},
      {10036, lights, lights},
      {10040, json::parse(R"([[0, "Inbuilt renderer"]])"),
       json::parse(R"([[0, "Inbuilt renderer"], [1, "Vray for C4D"]])")},
      {10045, mapping, mapping},
      {10047, brdf, brdf},
  };
  Session loaderOnly, withVray;
  const json without = loaderOnly.Dialog(kLoaderOnly), with = withVray.Dialog(kWithVray);
  for (const Case& c : cases) {
    EXPECT_EQ(FindGadget(without["gadgets"], c.gadget)["entries"], c.loaderOnly) << c.gadget;
    EXPECT_EQ(FindGadget(with["gadgets"], c.gadget)["entries"], c.withVray)
        << c.gadget << " with Vray";
  }
}

TEST(ManagerWindow, ApplyClosesTheWindowAnEmptyListLeavesItOpen) {
  {
    Session run;
    json dialog =
        run.Dialog(kLoaderOnly, "execute 1025128\npress 10026\npress 6012\ndump outline " +
                                    run.File("outline.txt") + "\n");
    EXPECT_EQ(dialog["open"], true) << "no set: nothing happens";
    EXPECT_EQ(ReadFile(run.File("outline.txt")).rfind("objects:\nmaterials:\n", 0), 0u)
        << ReadFile(run.File("outline.txt"));
  }
  for (const char* apply : {"press 10026", "press 6012"}) {
    SCOPED_TRACE(apply);
    Session run;
    // The last line looks for the window the apply closed.
    auto r =
        run.Host(kLoaderOnly, kOpenSamples + apply + "\ndump outline " + run.File("outline.txt") +
                                  "\ndump prefs " + run.File("prefs.json") + "\ndump dialog\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(":9: no dialog is open"), std::string::npos) << r.out;
    EXPECT_NE(ReadFile(run.File("outline.txt")).find("Elvora_Set"), std::string::npos);
    json stored = json::parse(ReadFile(run.File("prefs.json")))["1025128"];
    EXPECT_EQ(stored["1251"]["value"], "Samples")
        << "closing through ask close stored the collection";
  }
}

// The manager's picture on the sample collection decodes its JPEG thumbnails
// and its TIFF banner, and writes a PNG file, without the image library.
TEST(ManagerWindow, ItsPictureOnTheSampleSetsNeedsNoImageLibrary) {
  Session s;
  auto r = s.Host(kLoaderOnly, kOpenSamples + "png dialog " + s.File("manager.png") +
                                   "\ndump host " + s.File("host.json") + "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const json host = json::parse(ReadFile(s.File("host.json")));
  EXPECT_EQ(host["imageLibraryLoaded"], false) << host;
  EXPECT_EQ(host["imagesDecoded"], 5) << "four thumbnails and the banner";
  EXPECT_GT(ReadFile(s.File("manager.png")).size(), 1000u);
}

}  // namespace
