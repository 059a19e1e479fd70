#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ids.h"
#include "manager_fixture.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "test_paths.h"

namespace {

using testing_support::ManagerTest;

class Collections : public ManagerTest {};

TEST_F(Collections, DiscoveryLooksOneLevelDownForTheFirstSetFile) {
  scratch_.Write("c/loose.ibl", "name=Loose\n");          // directly in the collection: no set
  MakeSet("c", "Beta");                                   // a set
  MakeSet("c", "Alpha", "b.ibl", "name=Alpha from b\n");  // two set files: the first by name wins
  MakeSet("c", "Alpha", "a.IBL", "name=Alpha from a\n");  // the suffix test ignores letter case
  scratch_.Write("c/Empty/readme.txt", "not a set");      // no set file: no set
  scratch_.Write("c/Gamma/deeper/deep.ibl",
                 "name=Too deep\n");  // deeper than one level: never seen
  // A folder whose name starts with a dot is hidden: a tool's staging folder
  // or the system's own, never a set.
  scratch_.Write("c/.Alpha.partial-12-0/a.ibl", "name=Staged\n");
  scratch_.Write("c/.hidden/h.ibl", "name=Hidden\n");
  StoreCollections({"c"});
  OpenManager();
  EXPECT_EQ(dialog_.CountSets(FilePath(CollectionPath("c"))), 2);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"Alpha from a", "Beta"}));
  EXPECT_EQ(dialog_.presetArray[0].iblFile.Path(), "a.IBL");
  EXPECT_EQ(dialog_.presetArray[0].setFolder.Path(), CollectionPath("c") + "/Alpha");
  EXPECT_EQ(dialog_.currentPreset, 0);
  EXPECT_EQ(Text(gadget::kSetName), "Alpha from a");
  EXPECT_EQ(host::GadgetToDump(&dialog_, gadget::kStatusGroup)["status"], "2 preset(s) loaded");
  auto thumbs = host::GadgetToDump(&dialog_, gadget::kThumbnailGroup)["children"];
  ASSERT_EQ(thumbs.size(), 2u);
  EXPECT_EQ(thumbs[1]["id"], thumbnail::IdOf(1));
  EXPECT_EQ(thumbs[1]["gui"]["tooltip"], "Beta");
  scratch_.MakeDir("empty");
  for (const char* nothing : {"none", "empty", "c/Beta/set.ibl"})
    EXPECT_EQ(dialog_.CountSets(FilePath(CollectionPath(nothing))), 0) << nothing;
}

// A thumbnail shows when the file system finds it, whether the load's walk
// of the set's folder told it is surely not there or the file system was
// asked; what the walk saw is used for the list shown right after it only.
TEST_F(Collections, EachThumbnailShowsWhenTheFileSystemFindsIt) {
  struct Case {
    const char* folder;
    const char* icoFile;
    const char* made;  // made in the set's folder, empty for nothing
    bool shows;
  };
  const Case cases[] = {
      {"A", "thumb.jpg", "thumb.jpg", true},
      {"B", "gone.jpg", "", false},
      {"C", "THUMB.JPG", "thumb.jpg", false},
      {"D", "thumb.jpg", "thumb.jpg/", false},
      {"E", "sub/thumb.jpg", "sub/thumb.jpg", true},
      {"F", "thumb~1.jpg", "thumb~1.jpg", true},
      {"G", "link.jpg", "", false},
      {"H", "", "thumb.jpg", false},
  };
  for (const Case& c : cases) {
    MakeSet("c", c.folder, "set.ibl",
            std::string("name=") + c.folder + "\nICOfile=" + c.icoFile + "\n");
    const std::string made = std::string("c/") + c.folder + "/" + c.made;
    if (made.back() == '/')
      scratch_.MakeDir(made);
    else if (*c.made)
      scratch_.Write(made, "");
  }
  std::filesystem::create_symlink("nowhere.jpg", CollectionPath("c") + "/G/link.jpg");
  StoreCollections({"c"});
  OpenManager();
  const auto images = [&] {
    std::vector<bool> shown;
    const auto group = host::GadgetToDump(&dialog_, gadget::kThumbnailGroup);
    for (const auto& thumb : group["children"]) shown.push_back(!thumb["gui"]["image"].is_null());
    return shown;
  };
  std::vector<bool> expected;
  for (const Case& c : cases) expected.push_back(c.shows);
  EXPECT_EQ(images(), expected);
  // The list shown again asks the file system: a thumbnail made since shows.
  scratch_.Write("c/B/gone.jpg", "");
  dialog_.ClearSetViews(true);
  dialog_.ShowPresets(dialog_.presetCount, HostString(" preset(s) loaded"));
  expected[1] = true;
  EXPECT_EQ(images(), expected);
}

TEST_F(Collections, AllCollectionsAreSortedTogetherByNameWithLetterCase) {
  MakeSet("one", "a", "s.ibl", "name=beach\n");
  MakeSet("one", "b", "s.ibl", "name=Zenith\n");
  MakeSet("two", "c", "s.ibl", "name=Alpine\n");
  MakeSet("two", "d", "s.ibl", "name=\n");  // an empty name sorts first
  StoreCollections({"one", "two"}, 1);
  OpenManager();
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"", "Alpine"}));
  std::string error;
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kAllCollections, "true", &error)) << error;
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"", "Alpine", "Zenith", "beach"}));
  EXPECT_FALSE(Enabled(gadget::kCollectionChooser));
  EXPECT_FALSE(Enabled(gadget::kCollectionsPageChooser));
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kAllCollections, "false", &error));
  EXPECT_TRUE(Enabled(gadget::kCollectionChooser));
  // The second chooser follows the first and the other way round.
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kCollectionsPageChooser, "0", &error));
  int32_t first = -1;
  dialog_.GetInt32(gadget::kCollectionChooser, &first);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"Zenith", "beach"}));
}

TEST_F(Collections, ASetFolderThatCannotBeReadIsNamedOnTheConsole) {
  MakeSet("c", "A", "s.ibl", "name=Alpha\n");
  MakeSet("c", "B", "s.ibl", "name=Beta\n");
  MakeSet("c", "C", "s.ibl", "name=Gamma\n");
  StoreCollections({"c"});
  OpenManager();
  host::ClearConsoleLog();
  // The walk reads the collection folder, then A, B and C in turn: B fails
  // as a folder the user may not read does.
  host::FailNext(host::Resource::Folder, 1, 2);
  dialog_.LoadPresets(true);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(host::ConsoleLog(),
            std::vector<std::string>{
                "Elvora Loader: set folder could not be read: " + CollectionPath("c") + "/B"});
  EXPECT_EQ(dialog_.UnreadableSetFolders(FilePath(CollectionPath("c"))).size(), 0u)
      << "a folder that reads again is no longer named";
  EXPECT_EQ(host::Live(host::Resource::Browser), 0);
}

// A set file that is a pipe no one writes to, or a device, lists as an empty
// set, as a set file that cannot be opened does, but not silently: the
// console names each file and what it is, in the order of the walk, and
// reloading one says so again.
TEST_F(Collections, ASetFileThatIsAPipeOrADeviceIsNamedWithWhatItIs) {
  MakeSet("c", "A", "s.ibl", "name=Alpha\n");
  scratch_.MakeDir("c/B");
  scratch_.MakePipe("c/B/b.ibl");
  scratch_.MakeDir("c/C");
  std::filesystem::create_symlink("/dev/zero", CollectionPath("c") + "/C/c.ibl");
  StoreCollections({"c"});
  OpenManager();
  host::ClearConsoleLog();
  dialog_.LoadPresets(true);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"", "", "Alpha"}));
  const std::string pipeLine = "Elvora Loader: set file could not be read: " + CollectionPath("c") +
                               "/B/b.ibl: it is a named pipe (FIFO), not a file";
  EXPECT_EQ(host::ConsoleLog(),
            (std::vector<std::string>{
                pipeLine, "Elvora Loader: set file could not be read: " + CollectionPath("c") +
                              "/C/c.ibl: it is a device, not a file"}));
  for (int32_t i = 0; i < dialog_.presetCount; ++i)
    if (dialog_.presetArray[i].setFolder.Path().ends_with("/B")) dialog_.currentPreset = i;
  host::ClearConsoleLog();
  dialog_.Command(gadget::kReloadPreset, ParamContainer());
  EXPECT_EQ(host::ConsoleLog(), std::vector<std::string>{pipeLine});
  EXPECT_EQ(
      host::MessageBoxes().back().text,
      "Elvora Loader failed to reload the preset file. Has it been moved to another location?");
  EXPECT_EQ(host::Live(host::Resource::File), 0);
}

// A collection registered at the wrong place still loads, with no sets, but
// the console says why no sets were found. An empty folder is a collection
// with no sets yet, and says nothing. A folder of images is one whose sets
// are still to be made.
TEST_F(Collections, ACollectionWithNoSetsSaysWhyWhenItIsAMistake) {
  MakeSet("c", "A", "s.ibl", "name=Alpha\n");
  scratch_.Write("c/loose.exr", "");
  scratch_.MakeDir("empty");
  scratch_.Write("file.ibl", "name=Loose\n");
  scratch_.Write("images/harbour_dusk.EXR", "");
  scratch_.Write("images/notes.txt", "");
  scratch_.Write("nested/outdoor/notes.txt", "");
  scratch_.Write("nested/outdoor/sky.hdr", "");
  scratch_.Write("nested/studio/lamp.jpeg", "");
  scratch_.Write("texts/notes.txt", "");
  scratch_.Write("texts/misc/exr", "");
  const char* const images =
      "it holds images but no sets; ibl-make makes sets of them (ibl-make IMAGES --into "
      "COLLECTION)";
  struct Case {
    const char* collection;
    const char* why;  // "" when nothing is said
  };
  const Case cases[] = {
      {"gone", "it does not exist"},
      {"c/A", "it holds set files directly: register its parent"},
      {"file.ibl", "it is a file, not a folder"},
      {"images", images},
      {"nested", images},
      {"empty", ""},
      {"texts", ""},
      {"c", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collection);
    StoreCollections({c.collection});
    OpenManager();
    host::ClearConsoleLog();
    dialog_.LoadPresets(true);
    std::vector<std::string> expected;
    if (*c.why)
      expected.push_back("Elvora Loader: no sets found in " + CollectionPath(c.collection) + ": " +
                         c.why + ".");
    EXPECT_EQ(host::ConsoleLog(), expected);
    EXPECT_EQ(dialog_.collectionCount, 1) << "the collection stays registered";
    dialog_.Close();
  }
}

TEST_F(Collections, NoMemoryForTheRecordsOrTheBrowsers) {
  MakeSet("c", "A");
  StoreCollections({"c"});
  OpenManager();
  host::ClearConsoleLog();
  host::FailNext(host::Resource::Memory, 1, 0);
  dialog_.LoadPresets(true);
  EXPECT_EQ(host::ConsoleLog(),
            std::vector<std::string>{"Failed to allocate memory for preset files."});
  EXPECT_EQ(dialog_.presetArray, nullptr);
  EXPECT_EQ(dialog_.presetCount, 0);
  host::FailNext(host::Resource::Browser, 1);
  EXPECT_EQ(dialog_.CountSets(FilePath(CollectionPath("c"))), 0)
      << "no browser: no sets, no message";
  EXPECT_EQ(host::ConsoleLog().size(), 1u);
  EXPECT_EQ(host::Live(host::Resource::Browser), 0);
}

TEST_F(Collections, AddingThroughTheDialogAndAFullTable) {
  MakeSet("new", "Set");
  OpenManager();
  EXPECT_EQ(dialog_.currentCollection, -1);
  // OK with an empty name keeps the dialog open; fixing it adds the collection.
  OnNextModal([this](GeDialog* d) {
    std::string error;
    host::UserSetValue(d, gadget::kCollectionFolder, CollectionPath("new"), &error);
    host::UserPress(d, gadget::kOk, &error);
    EXPECT_TRUE(d->IsOpen());
    host::UserSetValue(d, gadget::kCollectionName, "Fresh", &error);
    host::UserPress(d, gadget::kOk, &error);
    EXPECT_FALSE(d->IsOpen());
  });
  dialog_.Command(menu::kAddCollection, ParamContainer());
  ASSERT_EQ(host::MessageBoxes().size(), 1u);
  EXPECT_EQ(host::MessageBoxes()[0].text,
            "Please enter a path to an Elvora collection folder, and give the collection a name.");
  EXPECT_EQ(dialog_.collectionCount, 1);
  EXPECT_EQ(dialog_.currentCollection, 0);
  EXPECT_EQ(ListNames(), std::vector<std::string>{"Set"});
  // Cancelling adds nothing.
  dialog_.Command(gadget::kAddCollection, ParamContainer());
  EXPECT_EQ(dialog_.collectionCount, 1);
  // A table at its maximum refuses with the message.
  dialog_.maxCollections = 1;
  dialog_.Command(gadget::kAddCollection, ParamContainer());
  EXPECT_EQ(host::MessageBoxes().back().text,
            "You have 1 collections already. Please remove one or more collections, or increase "
            "the maximum number "
            "of collections. In each case you will need to save your preferences and restart the "
            "plugin before "
            "adding a collection.");
}

TEST_F(Collections, ADialogThatCannotOpenAddsNothingAndRelativeFoldersBecomeAbsolute) {
  // The plug-in's folder, copied, so its add-collection layout can go missing.
  const std::string plugin = scratch_.str() + "/plugin";
  std::filesystem::copy(ELVORA_PLUGIN_FOLDER, plugin, std::filesystem::copy_options::recursive);
  Attach(plugin);
  MakeSet("-coll", "Set");
  OpenManager();
  const std::string before = std::filesystem::current_path().string();
  std::filesystem::current_path(scratch_.str());
  OnNextModal([](GeDialog* d) {
    std::string error;
    host::UserSetValue(d, gadget::kCollectionFolder, "-coll", &error);
    host::UserSetValue(d, gadget::kCollectionName, "Typed", &error);
    host::UserPress(d, gadget::kOk, &error);
  });
  dialog_.Command(gadget::kAddCollection, ParamContainer());
  std::filesystem::current_path(before);
  ASSERT_EQ(dialog_.collectionCount, 1);
  EXPECT_EQ(dialog_.collections[0].folder.Path(), CollectionPath("-coll"))
      << "stored as the folder it names";
  EXPECT_EQ(ListNames(), std::vector<std::string>{"Set"});

  std::filesystem::remove(plugin + "/res/dialogs/10087.json");
  dialog_.Command(gadget::kAddCollection, ParamContainer());
  EXPECT_EQ(dialog_.collectionCount, 1) << "the earlier answer is not added again";
  EXPECT_EQ(host::ConsoleLog().back(),
            "Elvora Loader: could not load resource file for Add Collection dialog box.");
}

// Each opening of the add-collection dialog answers only what was entered in
// it: a layout without its folder chooser gives no folder, not the folder of
// an earlier opening.
TEST_F(Collections, AnAddDialogWithoutItsFolderChooserDoesNotReuseAnEarlierFolder) {
  const std::string plugin = scratch_.str() + "/plugin";
  std::filesystem::copy(ELVORA_PLUGIN_FOLDER, plugin, std::filesystem::copy_options::recursive);
  Attach(plugin);
  MakeSet("a", "SetA");
  OpenManager();
  const auto enter = [](const std::string& folder, const std::string& name) {
    return [folder, name](GeDialog* d) {
      std::string error;
      if (!folder.empty()) host::UserSetValue(d, gadget::kCollectionFolder, folder, &error);
      host::UserSetValue(d, gadget::kCollectionName, name, &error);
      host::UserPress(d, gadget::kOk, &error);
    };
  };
  OnNextModal(enter(CollectionPath("a"), "First"));
  dialog_.Command(gadget::kAddCollection, ParamContainer());
  ASSERT_EQ(dialog_.collectionCount, 1);

  // The same dialog laid out without its folder chooser.
  const std::string layout = plugin + "/res/dialogs/10087.json";
  std::ifstream in(layout);
  nlohmann::json json = nlohmann::json::parse(in);
  in.close();
  auto& fields = json["layout"][0]["children"];
  fields.erase(fields.begin() + 2, fields.begin() + 4);  // "Collection folder" and its chooser
  std::ofstream(layout) << json.dump();
  OnNextModal(enter("", "Second"));
  dialog_.Command(gadget::kAddCollection, ParamContainer());
  EXPECT_EQ(dialog_.collectionCount, 1) << "no collection without a folder";
  ASSERT_FALSE(host::MessageBoxes().empty());
  EXPECT_EQ(host::MessageBoxes().back().text,
            "Please enter a path to an Elvora collection folder, and give the collection a name.");
}

// A typed folder keeps its ".." parts: through a symbolic link "link/.."
// is the link target's parent, which only the file system knows.
TEST_F(Collections, ATypedFolderThroughALinkNamesTheFolderTheFileSystemMeans) {
  MakeSet("a/sets", "Linked");
  MakeSet("sets", "Beside the link");  // where "link/../sets" would lead as plain text
  std::filesystem::create_directories(scratch_.str() + "/a/b");
  std::filesystem::create_directory_symlink("a/b", scratch_.str() + "/link");
  OpenManager();
  const std::string before = std::filesystem::current_path().string();
  std::filesystem::current_path(scratch_.str());
  OnNextModal([](GeDialog* d) {
    std::string error;
    host::UserSetValue(d, gadget::kCollectionFolder, "link/../sets", &error);
    host::UserSetValue(d, gadget::kCollectionName, "Linked", &error);
    host::UserPress(d, gadget::kOk, &error);
  });
  dialog_.Command(gadget::kAddCollection, ParamContainer());
  std::filesystem::current_path(before);
  ASSERT_EQ(dialog_.collectionCount, 1);
  EXPECT_EQ(dialog_.collections[0].folder.Path(), CollectionPath("link/../sets"));
  EXPECT_EQ(ListNames(), std::vector<std::string>{"Linked"});
}

TEST_F(Collections, RemovingTheLastAndTheOnlyCollection) {
  MakeSet("a", "SetA");
  MakeSet("b", "SetB");
  StoreCollections({"a", "b"}, 1);
  OpenManager();
  EXPECT_EQ(ListNames(), std::vector<std::string>{"SetB"});
  host::QueueBoxAnswer(kBoxAnswerNo);
  dialog_.Command(menu::kRemoveCollection, ParamContainer());
  EXPECT_EQ(dialog_.collectionCount, 2) << "answered No";
  host::QueueBoxAnswer(kBoxAnswerYes);
  dialog_.Command(menu::kRemoveCollection, ParamContainer());
  EXPECT_EQ(dialog_.collectionCount, 1);
  EXPECT_EQ(dialog_.currentCollection, 0) << "the removed one was current: entry 0 is";
  EXPECT_EQ(ListNames(), std::vector<std::string>{"SetA"});
  host::QueueBoxAnswer(kBoxAnswerYes);
  dialog_.Command(gadget::kRemoveCollection, ParamContainer());
  EXPECT_EQ(dialog_.collectionCount, 0);
  EXPECT_EQ(dialog_.currentCollection, -1);
  EXPECT_EQ(dialog_.currentPreset, -1);
  EXPECT_TRUE(ListNames().empty());
  EXPECT_TRUE(host::GadgetToDump(&dialog_, gadget::kCollectionChooser)["entries"].empty());
}

TEST_F(Collections, ReloadingASetWhoseSunCameFromALight) {
  MakeSet("c", "Dune", "d.ibl",
          "name=Dune\n[Light1]\nlightname=Sun\nlightmulti=3\n[Light2]\nlightname=Rim\n");
  StoreCollections({"c"});
  OpenManager();
  for (int pass = 0; pass < 2; ++pass) {
    const PresetData& r = dialog_.presetArray[0];
    EXPECT_EQ(r.hasSun, 1);
    EXPECT_EQ(r.sunMulti, 3);
    EXPECT_EQ(r.lightCount, 1);
    EXPECT_EQ(r.lights[0].name.ToUtf8(), "Rim");
    dialog_.Command(menu::kReloadPreset, ParamContainer());
  }
  EXPECT_TRUE(host::MessageBoxes().empty());
  scratch_.Write("c/Dune/d.ibl", "");  // an empty file reads 0 bytes
  dialog_.Command(gadget::kReloadPreset, ParamContainer());
  EXPECT_EQ(
      host::MessageBoxes().back().text,
      "Elvora Loader failed to reload the preset file. Has it been moved to another location?");
}

TEST_F(Collections, ReloadingWhileFilteredReachesTheFullList) {
  MakeSet("c", "A", "a.ibl", "name=A\n[Light1]\nlightname=Old\n");
  MakeSet("c", "B", "b.ibl", "name=B\n[Light1]\nlightname=Other\n");
  StoreCollections({"c"});
  OpenManager();
  const int64_t memory = host::Live(host::Resource::Memory);
  // The filter's state, as the keyword filter leaves it: copies of the
  // matching records, the full list held aside, and where each copy came from.
  dialog_.savedPresetArray = dialog_.presetArray;
  dialog_.savedPresetCount = dialog_.presetCount;
  dialog_.presetArray = HostNewArray<PresetData>(1);
  dialog_.presetArray[0] = dialog_.savedPresetArray[1];
  dialog_.filterSource = HostNewArray<int32_t>(1);
  dialog_.filterSource[0] = 1;
  dialog_.presetCount = 1;
  dialog_.filterOn = true;
  dialog_.currentPreset = 0;

  scratch_.Write("c/B/b.ibl", "name=B\n[Light1]\nlightname=New\n[Light2]\nlightname=Two\n");
  ASSERT_TRUE(dialog_.ReloadPreset());
  EXPECT_EQ(dialog_.presetArray[0].lights[0].name.ToUtf8(), "New");
  EXPECT_EQ(dialog_.savedPresetArray[1].lightCount, 2) << "the full list sees the new data";
  EXPECT_TRUE(dialog_.savedPresetArray[1].lights == dialog_.presetArray[0].lights);
  EXPECT_EQ(dialog_.savedPresetArray[0].lights[0].name.ToUtf8(), "Old")
      << "the other record is untouched";

  dialog_.FreePresetArray();
  dialog_.filterOn = false;
  EXPECT_EQ(dialog_.savedPresetArray, nullptr);
  EXPECT_LT(host::Live(host::Resource::Memory), memory)
      << "every block and record went, none twice";
}

}  // namespace
