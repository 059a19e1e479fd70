/*
 * Exercises the manager's keyword filter. It covers which sets match by name or by comment under
 * any-keyword or all-keyword matching, and the status text and control states while the filter is
 * on. It also covers clearing the filter, reloading under it, and failed allocations. The fixture
 * makes three sets in one collection. Filter clears any active filter, sets the search field and
 * match mode through the user path, writes the keywords and presses apply, then returns the listed
 * names, which appear in name order.
 */
#include <gtest/gtest.h>

#include "ids.h"
#include "manager_fixture.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"

namespace {

using testing_support::ManagerTest;

class KeywordFilter : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    MakeSet("c", "a", "s.ibl",
            "name=Sunny Beach\ncomment=waves and sand\n[Light1]\nlightname=Key\n");
    MakeSet("c", "b", "s.ibl", "name=Sunset\ncomment=snow on the hills\n");
    MakeSet("c", "d", "s.ibl", "name=Alpine\ncomment=beach snow\n");
    StoreCollections({"c"});
    OpenManager();
  }
  // Sets the search options and the text, then presses "apply filter".
  std::vector<std::string> Filter(const std::string& text, bool byName, bool all) {
    std::string error;
    // Clearing first matters because apply is disabled while the filter is on, and each call has
    // to filter the full list rather than the previous result.
    if (dialog_.filterOn) dialog_.Command(gadget::kClearFilter, ParamContainer());
    host::UserSetValue(&dialog_, gadget::kSearchField,
                       std::to_string(byName ? gadget::kSearchName : gadget::kSearchComment),
                       &error);
    host::UserSetValue(&dialog_, gadget::kMatchMode,
                       std::to_string(all ? gadget::kMatchAll : gadget::kMatchAny), &error);
    // The keywords go straight into the field; only the search field and match mode go through
    // UserSetValue.
    dialog_.SetString(gadget::kKeywords, HostString(text));
    dialog_.Command(gadget::kApplyFilter, ParamContainer());
    return ListNames();
  }
  std::string Status() { return host::GadgetToDump(&dialog_, gadget::kStatusGroup)["status"]; }
};

TEST_F(KeywordFilter, MatchingByNameOrCommentAnyOrAll) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Filter("beach", true, false), V{"Sunny Beach"}) << "letter case is ignored";
  EXPECT_EQ(Filter("beach", false, false), V{"Alpine"}) << "only the comment";
  EXPECT_EQ(Filter("sun", true, false), (V{"Sunny Beach", "Sunset"})) << "a substring";
  // Spaces around keywords are trimmed, so beach and snow match the comments of Alpine and Sunset.
  EXPECT_EQ(Filter(" beach ,  snow ", false, false), (V{"Alpine", "Sunset"}));
  EXPECT_EQ(Filter("beach,snow", false, true), V{"Alpine"}) << "every keyword";
  EXPECT_EQ(Filter("beach,", false, true), V{"Alpine"}) << "a comma at the end adds no keyword";
  // beach,,snow splits into beach, an empty keyword and snow. The empty one matches every comment,
  // so all three sets pass under any-keyword matching.
  EXPECT_EQ(Filter("beach,,snow", false, false), (V{"Alpine", "Sunny Beach", "Sunset"}))
      << "an empty keyword is found in every text";
  // The count is the size of the filtered list, and apply and the keyword field stay locked while
  // the filter is on.
  EXPECT_EQ(Status(), "3 preset(s) loaded (*** note: filter is ON ***)");
  EXPECT_FALSE(Enabled(gadget::kApplyFilter));
  EXPECT_FALSE(Enabled(gadget::kKeywords));
  EXPECT_TRUE(Enabled(gadget::kClearFilter));
}

TEST_F(KeywordFilter, NothingMatchingAndClearing) {
  // With no match the list is empty and currentPreset becomes -1.
  EXPECT_TRUE(Filter("desert", true, false).empty());
  EXPECT_EQ(Status(), "0 preset(s) loaded (*** note: filter is ON ***)");
  EXPECT_EQ(dialog_.currentPreset, -1);
  EXPECT_TRUE(host::MessageBoxes().empty()) << "no report unless asked";
  // With reportNoMatch set, a message box appears. It names the current collection, or all
  // collections once allCollections is set.
  dialog_.reportNoMatch = true;
  Filter("desert", true, false);
  EXPECT_EQ(host::MessageBoxes().back().text,
            "No presets matching the filter string were found in the collection c.");
  dialog_.allCollections = true;
  Filter("desert", true, false);
  EXPECT_EQ(host::MessageBoxes().back().text,
            "No presets matching the filter string were found in the Elvora collections.");
  dialog_.Command(gadget::kClearFilter, ParamContainer());
  EXPECT_FALSE(dialog_.filterOn);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"Alpine", "Sunny Beach", "Sunset"}));
  EXPECT_EQ(dialog_.currentPreset, 0);
  EXPECT_EQ(Status(), "3 preset(s) loaded");
  // An empty keyword field gets a prompt, and the filter stays off.
  dialog_.SetString(gadget::kKeywords, HostString());
  dialog_.Command(gadget::kApplyFilter, ParamContainer());
  EXPECT_EQ(host::MessageBoxes().back().text,
            "Please enter one or more comma-separated keywords to search by.");
  EXPECT_FALSE(dialog_.filterOn);
}

// While filtered to Sunny Beach, the set file is rewritten and both reload commands run. After
// another rewrite and a single-preset reload, clearing the filter must show the last read, one
// light named Third.
TEST_F(KeywordFilter, ReloadsKeepTheFilterAndReachTheFullList) {
  Filter("sunny", true, false);
  scratch_.Write("c/a/s.ibl",
                 "name=Sunny Beach\n[Light1]\nlightname=New\n[Light2]\nlightname=Two\n");
  dialog_.Command(menu::kReloadPreset, ParamContainer());
  dialog_.Command(gadget::kReloadCollection, ParamContainer());
  EXPECT_TRUE(dialog_.filterOn) << "a reload filters the new list again";
  EXPECT_EQ(ListNames(), std::vector<std::string>{"Sunny Beach"});
  scratch_.Write("c/a/s.ibl", "name=Sunny Beach\n[Light1]\nlightname=Third\n");
  dialog_.Command(gadget::kReloadPreset, ParamContainer());
  dialog_.Command(gadget::kClearFilter, ParamContainer());
  // In the full list, in name order, index 1 is Sunny Beach.
  const PresetData& beach = dialog_.presetArray[1];
  EXPECT_EQ(beach.name.ToUtf8(), "Sunny Beach");
  EXPECT_EQ(beach.lightCount, 1);
  EXPECT_EQ(beach.lights[0].name.ToUtf8(), "Third")
      << "the full list sees what was re-read while filtered";
}

// A reload with the filter on shows the filtered list with what its walk
// saw of the thumbnails. That must not outlive the reload: a thumbnail made
// after it shows once the filter is cleared and the full list is shown.
TEST_F(KeywordFilter, AThumbnailMadeAfterAFilteredReloadShowsWhenTheFilterIsCleared) {
  // Set d now names a thumbnail file that does not exist yet, so the filtered reload finds no
  // thumbnail for it.
  MakeSet("c", "d", "s.ibl", "name=Alpine\ncomment=beach snow\nICOfile=thumb.png\n");
  Filter("sunny", true, false);
  dialog_.Command(gadget::kReloadCollection, ParamContainer());
  ASSERT_EQ(ListNames(), std::vector<std::string>{"Sunny Beach"});
  // The thumbnail file appears only after the reload; clearing the filter must pick it up for
  // Alpine in row 0.
  scratch_.Write("c/d/thumb.png", "");
  dialog_.Command(gadget::kClearFilter, ParamContainer());
  ASSERT_EQ(ListNames(), (std::vector<std::string>{"Alpine", "Sunny Beach", "Sunset"}));
  const auto group = host::GadgetToDump(&dialog_, gadget::kThumbnailGroup);
  ASSERT_EQ(group["children"].size(), 3u);
  EXPECT_FALSE(group["children"][0]["gui"]["image"].is_null()) << group["children"][0].dump();
}

// Both apply calls fail on a host allocation, the second one on the allocation for matched presets
// rather than for tokens, as the messages show. In both cases the filter stays off and all three
// presets remain.
TEST_F(KeywordFilter, NoMemoryForKeywordsOrMatches) {
  dialog_.SetString(gadget::kKeywords, "sun");
  dialog_.searchName = true;  // two names match
  host::FailNext(host::Resource::Memory, 1);
  dialog_.ApplyFilter();
  EXPECT_EQ(host::ConsoleLog().back(), "ApplyFilter: could not allocate memory for tokens.");
  EXPECT_FALSE(dialog_.filterOn);
  host::FailNext(host::Resource::Memory, 1, 1);
  dialog_.ApplyFilter();
  EXPECT_EQ(host::ConsoleLog().back(),
            "ApplyFilter: could not allocate memory for matched presets.");
  EXPECT_FALSE(dialog_.filterOn);
  EXPECT_EQ(dialog_.presetCount, 3);
}

// Removing the last collection while the filter is on must not carry the filtered control states
// into the next opening.
TEST_F(KeywordFilter, TheControlsShowTheFilterOffAtEveryOpening) {
  ASSERT_EQ(Filter("snow", false, false).size(), 2u);
  // The last collection goes while the filter is on.
  host::QueueBoxAnswer(kBoxAnswerYes);
  dialog_.Command(gadget::kRemoveCollection, ParamContainer());
  ASSERT_EQ(dialog_.collectionCount, 0);
  ASSERT_TRUE(dialog_.Close());
  OpenManager();
  EXPECT_FALSE(dialog_.filterOn);
  for (int32_t id :
       {gadget::kApplyFilter, gadget::kKeywords, gadget::kMatchMode, gadget::kSearchField})
    EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(gadget::kClearFilter));
}

}  // namespace
