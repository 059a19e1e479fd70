/*
 * Checks how the manager shows its options on a first opening, how it reads a stored preference
 * container, including hand-edited or out-of-range values, and what it writes back. A full save
 * replaces the store, while the collection save at close only merges. Further tests check the
 * gadgets each engine enables, the tag added to a linked object, and that every gadget id in use
 * has the expected kind in the layout. The fixture's helpers read gadget values and the stored
 * container.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ids.h"
#include "manager_fixture.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "test_paths.h"

namespace {

using testing_support::ManagerTest;

class OptionsAndPrefs : public ManagerTest {
 protected:
  // Returns 0 when the gadget cannot be read, because v starts at 0 and is only overwritten on a
  // read.
  double Float(int32_t id) {
    double v = 0;
    dialog_.GetFloat(id, &v);
    return v;
  }
  int32_t Int(int32_t id) {
    int32_t v = 0;
    dialog_.GetInt32(id, &v);
    return v;
  }
  bool Bool(int32_t id) {
    bool v = false;
    dialog_.GetBool(id, &v);
    return v;
  }
  // Records a failure when nothing is stored, then returns a shared empty container, so callers
  // can still chain calls on the result.
  const ParamContainer& Stored() {
    const ParamContainer* p = ReadPluginPrefs(ids::kLoaderPlugin);
    EXPECT_NE(p, nullptr);
    static ParamContainer empty;
    return p ? *p : empty;
  }
};

// With nothing stored, the lightsmith scale is 50. A stored container lacking that key gives 100
// instead (see the next test but one). The table has room for the 25-collection maximum while no
// collection is chosen.
TEST_F(OptionsAndPrefs, FirstUseShowsTheConstructionDefaults) {
  OpenManager();
  EXPECT_EQ(Float(gadget::kLightsmithScale), 50.0);
  EXPECT_EQ(Float(gadget::kSphereRadius), 5000.0);
  EXPECT_EQ(Int(gadget::kPreviewSize), 7000);
  EXPECT_EQ(host::GadgetToDump(&dialog_, gadget::kPreviewSize)["entries"][0][1], "Default");
  EXPECT_EQ(Int(gadget::kMaxCollections), 25);
  EXPECT_EQ(dialog_.currentCollection, -1);
  EXPECT_EQ(HostArrayCount(dialog_.collections), 25);
  EXPECT_TRUE(ListNames().empty());
}

// Every option gadget as a first opening shows it, with no preferences
// stored: the values written out here by hand, so a wrong default in the
// options table, or one shown in the wrong gadget, fails.
TEST_F(OptionsAndPrefs, AFirstOpeningShowsEveryOptionAtItsDefault) {
  OpenManager();
  struct Case {
    int32_t gadget;
    const char* field;
    enum { kCheck, kNumber, kFloat } kind;
    double value;  // a check box: 1 ticked, 0 not
  };
  // A radio group's value is the id of its chosen button: 10051 and 10055 are buttons of groups
  // 10050 and 10054 in the layout test below.
  const Case cases[] = {
      {10031, "makeBackground", Case::kCheck, 1},
      {10032, "makeEnvironment", Case::kCheck, 1},
      {10033, "makeReflection", Case::kCheck, 1},
      {10034, "makeSun", Case::kCheck, 1},
      {10067, "sunFromLight", Case::kCheck, 1},
      {10030, "setUpGI", Case::kCheck, 1},
      {10035, "makeLights", Case::kCheck, 1},
      {10036, "lightKind", Case::kNumber, 0},
      {10040, "renderEngine", Case::kNumber, 0},
      {10038, "rotateToNorth", Case::kCheck, 1},
      {10068, "useSpheres", Case::kCheck, 0},
      {10039, "deleteEarlierSets", Case::kCheck, 0},
      {10037, "switchOffLights", Case::kCheck, 1},
      {10069, "sphereRadius", Case::kFloat, 5000.0},
      {10071, "previewSize", Case::kNumber, 7000},
      {10074, "saveOnClose", Case::kCheck, 0},
      {10063, "maxCollections", Case::kNumber, 25},
      {10006, "allCollections", Case::kCheck, 0},
      {10050, "searchName (the comment's button)", Case::kNumber, 10051},
      {10054, "allKeywords (the any-keyword button)", Case::kNumber, 10055},
      {10057, "reportNoMatch", Case::kCheck, 0},
      {10044, "vrayGIEnvironment", Case::kCheck, 0},
      {10043, "vraySunMulti", Case::kCheck, 1},
      {10042, "vrayEditorBackground", Case::kCheck, 0},
      {10073, "editorBackgroundNote", Case::kCheck, 1},
      {10041, "vrayRefraction", Case::kCheck, 1},
      {10045, "colorMapping", Case::kNumber, 0},
      {10062, "rememberCollection", Case::kCheck, 0},
      {10072, "confirmClear", Case::kCheck, 1},
      {10070, "lightsmithScale", Case::kFloat, 50.0},
      {10047, "brdfMode", Case::kNumber, 1},
      {10048, "lightsmithIntensity", Case::kFloat, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gadget) + " " + c.field);
    const nlohmann::ordered_json shown = host::GadgetToDump(&dialog_, c.gadget);
    // Every option gadget must dump a value. Check boxes compare that value as a bool; numbers and
    // floats are read back through the dialog.
    ASSERT_TRUE(shown.contains("value")) << shown.dump();
    switch (c.kind) {
      case Case::kCheck:
        EXPECT_EQ(shown["value"], c.value != 0) << shown.dump();
        break;
      case Case::kNumber:
        EXPECT_EQ(Int(c.gadget), static_cast<int32_t>(c.value)) << shown.dump();
        break;
      case Case::kFloat:
        EXPECT_EQ(Float(c.gadget), c.value) << shown.dump();
        break;
    }
  }
}

// The container stores only a preview size, one collection and a current index. Every other option
// must fall back to the defaults for a stored container, not the first-use ones.
TEST_F(OptionsAndPrefs, AStoredContainerWithoutKeysGivesTheStoredDefaults) {
  ParamContainer prefs(ids::kLoaderPlugin);
  prefs.SetInt(pref::kPreviewSize, 6999);  // below 7000: raised to 7000
  prefs.SetInt(pref::kCollectionCount, 1);
  prefs.SetString(pref::kCollectionName0, "Only");
  prefs.SetInt(pref::kCurrentCollection, 5);  // out of range: collection 0
  WritePluginPrefs(ids::kLoaderPlugin, prefs, 0);
  OpenManager();
  // 100 here against 50 on a first use with no container stored.
  EXPECT_EQ(Float(gadget::kLightsmithScale), 100.0) << "a stored container without 1270";
  EXPECT_EQ(Int(gadget::kPreviewSize), 7000);
  EXPECT_EQ(dialog_.currentCollection, 0);
  EXPECT_EQ(Int(gadget::kCollectionChooser), 0);
  // A missing key leaves both check boxes ticked.
  EXPECT_TRUE(Bool(gadget::kSunFromLight));
  EXPECT_TRUE(Bool(gadget::kConfirmClear));
}

TEST_F(OptionsAndPrefs, AStoredPreviewSizeOutsideTheEntriesShowsAnEntry) {
  struct Case {
    int32_t stored, shown;
  };
  // Traced: 7003 and 7008 are kept, while 6999, 7009 and the largest int32 show 7000. Only values
  // from 7000 to 7008 are expected to survive.
  const Case cases[] = {{6999, 7000}, {7003, 7003}, {7008, 7008}, {7009, 7000}, {2147483647, 7000}};
  for (const Case& c : cases) {
    ParamContainer prefs(ids::kLoaderPlugin);
    prefs.SetInt(pref::kPreviewSize, c.stored);
    WritePluginPrefs(ids::kLoaderPlugin, prefs, 0);
    // Preferences are loaded straight into the fixture's dialog without opening it, once per case.
    dialog_.LoadPreferences();
    EXPECT_EQ(dialog_.previewSize, c.shown) << c.stored;
  }
}

// Stored counts come from a file a person may have edited. The collections
// are never more than the stored folder and name pairs, and a count that is
// missing or no usable number gives way to the pairs that are there.
TEST_F(OptionsAndPrefs, StoredCountsNeverOutnumberTheStoredCollections) {
  enum class CountAs { Int, Missing, Text };
  struct Case {
    int32_t max, count;
    CountAs as;
    int32_t pairs;  // collections 0 .. pairs-1 have a folder and a name stored
    int64_t room;
    int32_t collections;
  };
  // Traced: the table room is the maximum clamped to 1 through 10000 (0 gives 1, 2000000000 gives
  // 10000). It grows to fit when more pairs are read: max 3 with count 7 and 5 pairs gives room 5.
  // An integer count of zero or more caps the collections at the pairs, while a text, missing or
  // negative count uses every pair.
  const Case cases[] = {
      {0, 0, CountAs::Int, 0, 1, 0},
      {-5, -3, CountAs::Int, 0, 1, 0},
      {2000000000, 0, CountAs::Int, 0, 10000, 0},
      {25, 2000000000, CountAs::Int, 0, 25, 0},
      {25, 2000000000, CountAs::Int, 2, 25, 2},
      {3, 7, CountAs::Int, 0, 3, 0},
      {3, 7, CountAs::Int, 5, 5, 5},
      {25, 1, CountAs::Int, 3, 25, 1},  // pairs past the count stay unread, as a merge leaves them
      {25, 0, CountAs::Missing, 3, 25, 3},
      {25, 3, CountAs::Text, 3, 25, 3},
      {25, 2, CountAs::Text, 4, 25, 4},
      {25, -1, CountAs::Int, 2, 25, 2},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.max) + " " + std::to_string(c.count) + " " +
                              std::to_string(static_cast<int>(c.as)) + " " +
                              std::to_string(c.pairs);
    ParamContainer prefs(ids::kLoaderPlugin);
    prefs.SetInt(pref::kMaxCollections, c.max);
    // The count is stored as an integer, as a string, or not at all.
    if (c.as == CountAs::Int) prefs.SetInt(pref::kCollectionCount, c.count);
    if (c.as == CountAs::Text)
      prefs.SetString(pref::kCollectionCount, HostString(std::to_string(c.count)));
    for (int32_t i = 0; i < c.pairs; ++i) {
      prefs.SetFile(pref::CollectionFolderKey(i),
                    FilePath(CollectionPath("c" + std::to_string(i))));
      prefs.SetString(pref::CollectionNameKey(i), HostString("c" + std::to_string(i)));
    }
    WritePluginPrefs(ids::kLoaderPlugin, prefs, 0);
    dialog_.LoadPreferences();
    EXPECT_EQ(HostArrayCount(dialog_.collections), c.room) << label;
    ASSERT_EQ(dialog_.collectionCount, c.collections) << label;
    // The last collection's name shows the pairs were read in index order up to the count.
    if (c.collections > 0) {
      EXPECT_EQ(dialog_.collections[c.collections - 1].name.ToUtf8(),
                "c" + std::to_string(c.collections - 1))
          << label;
    }
  }
}

TEST_F(OptionsAndPrefs, AHandEditedCountSavesBackOnlyTheCollectionsThereAre) {
  // Each pass first stores a and b again, then overwrites the count by hand: as the text "2", or
  // as 2000000000.
  for (const bool asText : {false, true}) {
    StoreCollections({"a", "b"});
    ParamContainer edited = Stored();
    if (asText)
      edited.SetString(pref::kCollectionCount, HostString("2"));
    else
      edited.SetInt(pref::kCollectionCount, 2000000000);
    WritePluginPrefs(ids::kLoaderPlugin, edited, 0);
    OpenManager();
    ASSERT_TRUE(dialog_.SavePreferences());
    EXPECT_EQ(Stored().GetInt(pref::kCollectionCount), 2) << asText;
    EXPECT_EQ(Stored().GetString(pref::CollectionNameKey(1)).ToUtf8(), "b") << asText;
    EXPECT_FALSE(Stored().Has(pref::CollectionNameKey(2))) << asText;
    // A bound on the stored entries: writing back the huge count must not leave a pair key for
    // each counted collection.
    EXPECT_LT(Stored().Values().size(), 40u) << asText;
    // Closed so the next pass opens a fresh window on the re-stored collections.
    dialog_.Close();
  }
}

TEST_F(OptionsAndPrefs, ATableThatCannotBeMadeKeepsTheStoredCollections) {
  StoreCollections({"a", "b"});
  // The next memory request fails, so the collection table cannot be made on opening. The log line
  // and zero collections show this.
  host::FailNext(host::Resource::Memory, 1);
  OpenManager();
  EXPECT_EQ(host::ConsoleLog().back(), "Elvora Loader: failed to allocate memory for collections.");
  EXPECT_EQ(dialog_.collectionCount, 0);
  // Closing with no table must leave the stored pair for b and the count of 2 as they were.
  dialog_.Close();  // saves the collections only
  EXPECT_EQ(Stored().GetInt(pref::kCollectionCount), 2);
  EXPECT_EQ(Stored().GetString(pref::CollectionNameKey(1)).ToUtf8(), "b");
  host::FailNext(host::Resource::Memory, 1);
  OpenManager();
  // A full save without a table keeps the stored collections too, with their folders.
  dialog_.SavePreferences();  // a full save keeps them as well
  EXPECT_EQ(Stored().GetInt(pref::kCollectionCount), 2);
  EXPECT_EQ(Stored().GetFile(pref::CollectionFolderKey(0)).Path(), CollectionPath("a"));
}

// A full save replaces the whole container, so a dropped key disappears. The collection save at
// close only merges, so stale pairs and old options stay.
TEST_F(OptionsAndPrefs, AFullSaveReplacesTheCollectionSaveMerges) {
  MakeSet("a", "SetA");
  // Three collections stored, with collection 2 as the current one.
  StoreCollections({"a", "b", "c"}, 2);
  OpenManager();
  std::string error;
  host::UserSetValue(&dialog_, gadget::kUseSpheres, "true", &error);
  dialog_.rememberCollection = true;
  dialog_.SetBool(gadget::kRememberCollection, true);
  ASSERT_TRUE(dialog_.SavePreferences());
  EXPECT_EQ(Stored().GetInt(pref::kCurrentCollection, -1), 2);
  EXPECT_TRUE(Stored().GetBool(pref::kUseSpheres));
  // Only the check box changes here, and the current collection key disappears on the save. The
  // save reads the gadget, not the field set earlier.
  dialog_.SetBool(gadget::kRememberCollection, false);
  ASSERT_TRUE(dialog_.SavePreferences());
  EXPECT_FALSE(Stored().Has(pref::kCurrentCollection)) << "replaced without 1208";

  // Remove one collection and close without saving the options.
  host::QueueBoxAnswer(kBoxAnswerYes);
  // Removing the current collection leaves two. The close merges a count of 2 but leaves the third
  // pair in the store.
  dialog_.Command(menu::kRemoveCollection, ParamContainer());
  host::UserSetValue(&dialog_, gadget::kUseSpheres, "false", &error);
  dialog_.Close();
  EXPECT_EQ(Stored().GetInt(pref::kCollectionCount), 2);
  EXPECT_TRUE(Stored().Has(pref::CollectionNameKey(2))) << "the stale pair stays";
  EXPECT_TRUE(Stored().GetBool(pref::kUseSpheres)) << "options reach the store only by a full save";
  OpenManager();
  // Opening reads only as many pairs as the stored count, so the stale third pair is ignored. The
  // sphere option is still the one from the last full save.
  EXPECT_EQ(dialog_.collectionCount, 2) << "only the stored count is read";
  EXPECT_TRUE(Bool(gadget::kUseSpheres));

  // With save on close the options are stored as well.
  host::UserSetValue(&dialog_, gadget::kUseSpheres, "false", &error);
  // With save on close ticked, the close also does the full save, so the unticked sphere option
  // reaches the store.
  dialog_.SetBool(gadget::kSaveOnClose, true);
  dialog_.Close();
  EXPECT_FALSE(Stored().GetBool(pref::kUseSpheres));
  EXPECT_TRUE(Stored().GetBool(pref::kSaveOnClose));
}

TEST_F(OptionsAndPrefs, AFailedFullSaveSaysSoAndChangesNothing) {
  StoreCollections({"a"});
  OpenManager();
  // The container as it was before the failing save, compared whole at the end.
  ParamContainer before = Stored();
  // The next preference write fails. The save returns false, shows a box with this text and style,
  // and leaves the store as it was.
  host::FailNext(host::Resource::Prefs, 1);
  EXPECT_FALSE(dialog_.SavePreferences());
  EXPECT_EQ(host::MessageBoxes().back().text,
            "Elvora Loader: failed to save preferences correctly.");
  EXPECT_EQ(host::MessageBoxes().back().style, 48);
  EXPECT_EQ(Stored(), before);
}

// Twelve collections and a changed lightsmith scale are saved and loaded again. Folders 10 and 11
// and the scale must all come back, so none of their keys overwrite another.
TEST_F(OptionsAndPrefs, TheEleventhCollectionKeepsItsFolderBesideTheLightsmithScale) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("c" + std::to_string(i));
  StoreCollections(names);
  OpenManager();
  // Sets the scale on the gadget with a minimum of 0, a huge maximum and a step of 0.1.
  dialog_.SetFloat(gadget::kLightsmithScale, 7.5, 0.0, 1e308, 0.1);
  ASSERT_TRUE(dialog_.SavePreferences());
  dialog_.LoadPreferences();
  EXPECT_EQ(dialog_.collections[10].folder.Path(), CollectionPath("c10"));
  EXPECT_EQ(dialog_.collections[11].folder.Path(), CollectionPath("c11"));
  EXPECT_EQ(dialog_.lightsmithScale, 7.5);
}

// Each stored option as a person sets it, the key and type it is stored
// under, and what the next run of the host shows.
TEST_F(OptionsAndPrefs, EveryStoredOptionComesBackAtTheNextRunAndNothingElseIsStored) {
  struct StoredOption {
    int32_t gadget;
    const char* typed;
    int32_t key;
    ParamType type;
  };
  // Each option is typed as a person would, with the key and type it must be stored under.
  const StoredOption options[] = {
      {gadget::kMaxCollections, "7", pref::kMaxCollections, ParamType::Int},
      {gadget::kUseSpheres, "true", pref::kUseSpheres, ParamType::Bool},
      {gadget::kSphereRadius, "250.5", pref::kSphereRadius, ParamType::Double},
      {gadget::kSaveOnClose, "true", pref::kSaveOnClose, ParamType::Bool},
      {gadget::kPreviewSize, "7004", pref::kPreviewSize, ParamType::Int},
      {gadget::kReportNoMatch, "true", pref::kReportNoMatch, ParamType::Bool},
      {gadget::kSunFromLight, "false", pref::kSunFromLight, ParamType::Bool},
      {gadget::kEditorBackgroundNote, "false", pref::kEditorBackgroundNote, ParamType::Bool},
      {gadget::kConfirmClear, "false", pref::kConfirmClear, ParamType::Bool},
      {gadget::kLightsmithScale, "12.5", pref::kLightsmithScale, ParamType::Double},
  };
  OpenManager();
  std::string error;
  for (const StoredOption& o : options)
    ASSERT_TRUE(host::UserSetValue(&dialog_, o.gadget, o.typed, &error)) << o.gadget << error;
  // Options that are not stored: changed too, and kept only while the host runs.
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kMakeSun, "false", &error));
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kDeleteEarlierSets, "true", &error));
  ASSERT_TRUE(
      host::UserSetValue(&dialog_, gadget::kMatchMode, std::to_string(gadget::kMatchAll), &error));
  ASSERT_TRUE(dialog_.SavePreferences());
  dialog_.Close();

  // With no collections stored, the container must hold the editor folder, the count and exactly
  // the listed option keys. Only `expected` is sorted, so the check also requires Values() to list
  // keys in ascending order.
  std::vector<int32_t> keys, expected = {pref::kEditorFolder, pref::kCollectionCount};
  for (const StoredOption& o : options) expected.push_back(o.key);
  for (const auto& [key, value] : Stored().Values()) keys.push_back(key);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);
  // Each key's type must match, for example the sphere radius as a double and not an int.
  for (const StoredOption& o : options) EXPECT_EQ(Stored().TypeOf(o.key), o.type) << o.key;

  // The next run of the host: a fresh manager, then the stored values.
  dialog_.ResetOptions();
  OpenManager();
  EXPECT_EQ(dialog_.maxCollections, 7);
  // A stored maximum of 7 sizes the collection table to 7.
  EXPECT_EQ(HostArrayCount(dialog_.collections), 7) << "the maximum sizes the table";
  EXPECT_TRUE(dialog_.useSpheres);
  EXPECT_TRUE(Enabled(gadget::kSphereRadius)) << "spheres are on";
  EXPECT_EQ(dialog_.sphereRadius, 250.5);
  EXPECT_TRUE(dialog_.saveOnClose);
  EXPECT_EQ(dialog_.previewSize, 7004);
  EXPECT_TRUE(dialog_.reportNoMatch);
  EXPECT_FALSE(dialog_.sunFromLight);
  EXPECT_FALSE(dialog_.editorBackgroundNote);
  EXPECT_FALSE(dialog_.confirmClear);
  EXPECT_EQ(dialog_.lightsmithScale, 12.5);
  EXPECT_EQ(Int(gadget::kMaxCollections), 7);
  EXPECT_EQ(Float(gadget::kSphereRadius), 250.5);
  EXPECT_EQ(Int(gadget::kPreviewSize), 7004);
  EXPECT_FALSE(Bool(gadget::kSunFromLight));
  EXPECT_EQ(Float(gadget::kLightsmithScale), 12.5);
  // Options that are not stored come back at a fresh manager's values: the sun ticked, earlier
  // sets kept and any keyword matching.
  EXPECT_TRUE(dialog_.makeSun) << "not stored: a fresh manager's";
  EXPECT_FALSE(dialog_.deleteEarlierSets);
  EXPECT_FALSE(dialog_.allKeywords);
}

TEST_F(OptionsAndPrefs, ReadingBackWhatWasShownChangesNoGadget) {
  OpenManager();
  dialog_.lightKind = 1;
  dialog_.searchName = true;
  dialog_.allKeywords = true;
  dialog_.sphereRadius = 123.5;
  // Shows the changed fields in the gadgets, reads them back and shows them again. An identical
  // dump means ShowOptions and ReadOptions are inverses for these fields.
  dialog_.ShowOptions();
  auto before = host::DialogToDump(&dialog_);
  dialog_.ReadOptions();
  dialog_.ShowOptions();
  EXPECT_EQ(host::DialogToDump(&dialog_), before);
  EXPECT_TRUE(dialog_.searchName);
  // searchName true shows the name button, and allKeywords true shows the match-all button.
  EXPECT_EQ(Int(gadget::kSearchField), gadget::kSearchName);
  EXPECT_EQ(Int(gadget::kMatchMode), gadget::kMatchAll);
}

TEST_F(OptionsAndPrefs, EnablingRulesForEachEngine) {
  ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
  OpenManager();
  ASSERT_TRUE(dialog_.vrayInstalled);
  std::string error;
  // Gadgets enabled only while engine 1 is chosen.
  const int32_t vrayOnly[] = {
      gadget::kVrayGIEnvironment, gadget::kLinkBox,  gadget::kVrayEditorBackground,
      gadget::kColorMapping,      gadget::kBrdfMode, gadget::kLightsmithIntensity};
  // Choosing engine 1 enables its gadgets, disables both sphere gadgets, and unticks and disables
  // the sun multiplier.
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kRenderEngine, "1", &error)) << error;
  for (int32_t id : vrayOnly) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(gadget::kVrayRefraction)) << "reflections are on";
  EXPECT_FALSE(Enabled(gadget::kUseSpheres));
  EXPECT_FALSE(Enabled(gadget::kSphereRadius));
  EXPECT_FALSE(Bool(gadget::kMakeSun)) << "Vray unticks the sun";
  EXPECT_FALSE(Bool(gadget::kVraySunMulti));
  EXPECT_FALSE(Enabled(gadget::kVraySunMulti));
  // The sun check box is unticked, but the field keeps true until the next ReadOptions.
  EXPECT_TRUE(dialog_.makeSun) << "the field follows at the next read";
  // Refraction is enabled only while reflections are made.
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kMakeReflection, "false", &error));
  EXPECT_FALSE(Enabled(gadget::kVrayRefraction));

  // Back on engine 0, the engine-only gadgets are disabled. The sphere radius stays disabled until
  // spheres are ticked, and the sun is ticked again.
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kRenderEngine, "0", &error));
  for (int32_t id : vrayOnly) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(gadget::kUseSpheres));
  EXPECT_FALSE(Enabled(gadget::kSphereRadius)) << "spheres are off";
  EXPECT_TRUE(Bool(gadget::kMakeSun)) << "the built-in renderer ticks it again";
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kUseSpheres, "true", &error));
  EXPECT_TRUE(Enabled(gadget::kSphereRadius));
  // Without lights the light kind cannot be chosen.
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kMakeLights, "false", &error));
  EXPECT_FALSE(Enabled(gadget::kLightKind));
}

TEST_F(OptionsAndPrefs, VrayIsOfferedOnlyWhenInstalled) {
  OpenManager();
  // Without the plugin, the combo box offers a single entry.
  EXPECT_EQ(host::GadgetToDump(&dialog_, gadget::kRenderEngine)["entries"].size(), 1u);
  dialog_.renderEngine = 1;  // not reachable through the gadget: the handler puts it back
  dialog_.SetInt32(gadget::kRenderEngine, 1);
  // With engine 1 forced into both the field and the gadget while not installed, the handler puts
  // both back to 0 and disables the engine-only gadgets.
  dialog_.RenderEngineChanged();
  EXPECT_EQ(dialog_.renderEngine, 0);
  EXPECT_EQ(Int(gadget::kRenderEngine), 0);
  for (int32_t id : {gadget::kVrayRefraction, gadget::kVraySunMulti, gadget::kVrayGIEnvironment,
                     gadget::kLinkBox, gadget::kVrayEditorBackground})
    EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(OptionsAndPrefs, TaggingTheLinkedObject) {
  ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
  OpenManager();
  Document* doc = GetActiveDocument();
  SceneObject* cube = SceneObject::Alloc(kTypeNull);
  cube->SetName("Cube");
  cube->InsertUnder(doc, nullptr, nullptr);
  // The undo group is opened before tagging, so the tag that is added can be undone after EndUndo.
  doc->StartUndo();
  // With an empty link box the call adds nothing and still returns true.
  EXPECT_TRUE(dialog_.TagLinkedObject(doc)) << "an empty link box adds nothing";
  EXPECT_EQ(cube->GetFirstTag(), nullptr);
  std::string error;
  ASSERT_TRUE(host::UserDropObject(&dialog_, gadget::kLinkBox, "Cube", &error)) << error;
  // The next tag allocation fails. The call still returns true and adds no tag, and the following
  // call adds one.
  host::FailNext(host::Resource::Tag, 1);
  EXPECT_TRUE(dialog_.TagLinkedObject(doc));
  EXPECT_EQ(cube->GetFirstTag(), nullptr) << "a tag that cannot be made is skipped";
  EXPECT_TRUE(dialog_.TagLinkedObject(doc));
  doc->EndUndo();
  SceneTag* tag = cube->GetFirstTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetType(), 1021738);
  const ParamContainer* p = tag->GetDataContainer();
  // The tag's parameters must hold these values as set by TagLinkedObject.
  EXPECT_EQ(p->GetDouble(1127, -1), 0.0);
  EXPECT_EQ(p->GetInt(1130), 1);
  EXPECT_EQ(p->GetInt(1132), 1);
  for (int32_t id : {1101, 1102, 1103, 1104}) EXPECT_EQ(p->GetInt(id, -1), 0) << id;
  // One undo removes the tag, which shows the tag was recorded as a change of the object.
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_EQ(cube->GetFirstTag(), nullptr) << "recorded as a change of the object";
}

TEST_F(OptionsAndPrefs, EveryGadgetTheProgramUsesIsInTheLayoutWithItsKind) {
  OpenManager();
  struct Want {
    const char* kind;
    std::vector<int32_t> ids;
  };
  // Each gadget id the program uses, grouped by the kind the layout must give it.
  const Want wants[] = {
      {"userarea", {10002, 10018, 10024}},
      {"tabs", {10003}},
      {"page", {10004, 10009}},
      {"combobox", {10005, 10036, 10040, 10045, 10047, 10061, 10071}},
      {"checkbox", {10006, 10030, 10031, 10032, 10033, 10034, 10035, 10037, 10038, 10039, 10041,
                    10042, 10043, 10044, 10057, 10062, 10067, 10068, 10072, 10073, 10074}},
      {"group", {10007, 10008}},
      {"listview", {10010}},
      {"button",
       {10011, 10013, 10026, 10027, 10028, 10029, 10058, 10059, 10064, 10065, 10075, 10076}},
      {"static", {10014, 10015, 10016, 10019, 10020, 10021, 10022, 10023, 10025}},
      {"radiogroup", {10050, 10054}},
      {"radiobutton", {10051, 10052, 10055, 10056}},
      {"textfield", {10053}},
      {"intfield", {10063}},
      {"meterfield", {10069}},
      {"floatfield", {10048, 10070}},
  };
  for (const Want& w : wants)
    for (int32_t id : w.ids) {
      // A null dump means the id is not in the layout at all.
      auto g = host::GadgetToDump(&dialog_, id);
      ASSERT_FALSE(g.is_null()) << id;
      EXPECT_EQ(g["kind"], w.kind) << id;
    }
  // Custom GUIs are found by id and GUI type, not by kind, so they are checked through
  // FindCustomGui.
  const std::pair<int32_t, int32_t> guis[] = {{10012, kGuiBitmapButton},
                                              {10017, kGuiHyperlink},
                                              {10046, kGuiLinkBox},
                                              {10066, kGuiFileName}};
  for (const auto& [id, type] : guis) EXPECT_NE(dialog_.FindCustomGui(id, type), nullptr) << id;
}

}  // namespace
