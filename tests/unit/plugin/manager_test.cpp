// The manager window as a person sees it: the details of a set, Apply, the
// filter across collections, and the About box of each host release.
#include <gtest/gtest.h>

#include <functional>

#include "ids.h"
#include "manager_fixture.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "shader/bmflip.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::ManagerTest;
using Names = std::vector<std::string>;

// A dialog holding one user area of the comment area's size, laid out from a
// resource written for the test: what a comment looks like when drawn alone.
class CommentAlone final : public GeDialog {
 public:
  // Writes a one-gadget layout into the folder before initialising the resource from that folder,
  // so the write must come first. The user area's minimum size is set to w by h, so its raster can
  // match the manager's comment area pixel for pixel.
  CommentAlone(const std::string& folder, int32_t w, int32_t h, const std::string& text) {
    testing_support::ScratchDir::Write(
        folder, "res/dialogs/3000.json",
        R"({"id": 3000, "layout": [{"kind": "userarea", "id": 1, "minWidth": )" +
            std::to_string(w) + R"(, "minHeight": )" + std::to_string(h) + "}]}");
    res_.Init(FilePath(folder));
    LoadDialogResource(3000, res_);
    AttachUserArea(area_, 1);
    // The text is set before Redraw, so the raster holds this text and not an empty area.
    area_.text = HostString(text);
    area_.Redraw();
  }
  const BaseBitmap* Raster() const { return host::UserAreaRaster(area_); }

 private:
  PluginResource res_;
  CommentField area_;
};

// Returns false when either raster is null or the two sizes differ, and otherwise compares every
// pixel with ==. Two rasters of zero width or height therefore count as equal.
bool SamePixels(const BaseBitmap* a, const BaseBitmap* b) {
  if (!a || !b || a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) return false;
  for (int32_t y = 0; y < a->GetHeight(); ++y)
    for (int32_t x = 0; x < a->GetWidth(); ++x)
      if (!(a->GetPixel(x, y) == b->GetPixel(x, y))) return false;
  return true;
}

// Helpers over the fixture's manager dialog that act as a person would, or read back what the
// window shows.
class Manager : public ManagerTest {
 protected:
  // Reads the "status" entry of the status group's dump. A null entry becomes "", so a window with
  // no status text compares equal to an empty string.
  std::string Status() {
    auto status = host::GadgetToDump(&dialog_, gadget::kStatusGroup)["status"];
    return status.is_null() ? "" : status.get<std::string>();
  }
  nlohmann::ordered_json Gui(int32_t id) { return host::GadgetToDump(&dialog_, id)["gui"]; }
  // ASSERT_TRUE in a void helper ends only the helper. The failure and the host's error message
  // are recorded, but the calling test goes on.
  void Set(int32_t id, const std::string& value) {
    std::string error;
    ASSERT_TRUE(host::UserSetValue(&dialog_, id, value, &error)) << error;
  }
  // Selects a row of the set list through the host, as a click would, so the dialog's own
  // selection handling runs.
  void Select(int32_t row) {
    std::string error;
    ASSERT_TRUE(host::UserSelectRow(&dialog_, gadget::kSetList, row, &error)) << error;
  }
  bool Open() { return dialog_.IsOpen(); }
};

// --- The details page ---------------------------------------------------

TEST_F(Manager, TheDetailsPageShowsTheChosenSet) {
  // Three sets, shown in name order: every field; only a name; an icon and a
  // preview named but missing on disk.
  const std::string icon = CollectionPath("c") + "/full/thumb.png";
  // The full set has one sun colour, two light sections and one lightsmith section. These give the
  // red swatch and the counts "2" and "1". Its negative latitude -33.9 is expected as 33.9 with a
  // degree sign and S, and 14:30:00 as 2:30 PM.
  MakeSet(
      "c", "full", "f.ibl",
      "ICOfile = \"thumb.png\"\nPREVIEWfile = \"big.png\"\nName = \"Alpha Full\"\nAuthor = \"Ann "
      "Lee\"\n"
      "Location = \"Pier\"\nComment = \"Calm water at dusk\"\nGEOlat = -33.9\nGEOlong = 151.2\n"
      "Link = \"https://example.org/alpha\"\nDate = 2006:09:05\nTime = 14:30:00\n"
      "[Sun]\nSUNcolor = 255,0,0\n[Light1]\nLIGHTname = \"Key\"\n[Light2]\nLIGHTname = \"Rim\"\n"
      "[Lightsmith1]\nLSname = \"Card\"\n");
  // Only the full set's icon exists on disk, as a 4 by 3 grey image. The third set names an icon
  // and a preview that are both missing.
  ASSERT_TRUE(testing_support::WriteTestImage(icon, 4, 3, std::vector<float>(4 * 3 * 3, 0.5f)));
  MakeSet("c", "bare", "b.ibl", "Name = \"Beta Bare\"\n");
  MakeSet("c", "gone", "g.ibl",
          "ICOfile = \"nothere.png\"\nPREVIEWfile = \"nothere.jpg\"\nName = \"Gamma\"\n");
  StoreCollections({"c"});
  OpenManager();
  // The list is sorted by the Name field, not by folder: "full", "bare" and "gone" would sort
  // differently.
  ASSERT_EQ(ListNames(), (Names{"Alpha Full", "Beta Bare", "Gamma"}));
  const BaseBitmap* swatch = host::UserAreaRaster(&dialog_, gadget::kSunColour);
  const BaseBitmap* comment = host::UserAreaRaster(&dialog_, gadget::kComment);
  ASSERT_NE(swatch, nullptr);
  ASSERT_NE(comment, nullptr);
  // The swatch colour expected for a set with no sun colour: 0x33 / 255 = 0.2 in each channel.
  const Vec3 background{0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0};

  // One expected view of the details page after selecting row `select`. `texts` follows the order
  // of textGadgets below.
  struct Row {
    int32_t select;
    std::vector<std::string>
        texts;  // 10014, 10015, 10016, 10019, 10020, 10021, 10022, 10023, 10025
    std::string comment;
    std::string link;
    bool preview;
    std::string image;  // the image gadget's file
    Vec3 sun;
  };
  const Row full = {0,
                    {"Alpha Full", "Ann Lee", "Pier", "33.9\xC2\xB0 S", "151.2\xC2\xB0 E",
                     "September 5, 2006", "2:30 PM", "2", "1"},
                    "Calm water at dusk",
                    "https://example.org/alpha",
                    true,
                    icon,
                    Vec3{1, 0, 0}};
  // The full row comes again last. After two sets have emptied the fields, selecting it again must
  // fill every field back in.
  const Row rows[] = {
      full,
      // Missing fields empty what the set before showed; a set without an
      // icon leaves the image as it was.
      {1, {"Beta Bare", "", "", "", "", "", "", "0", "0"}, "", "", false, icon, background},
      {2, {"Gamma", "", "", "", "", "", "", "0", "0"}, "", "", true, icon, background},
      full,
  };
  // Same order as Row::texts, so texts[i] is compared with the gadget at index i.
  const int32_t textGadgets[] = {gadget::kSetName,  gadget::kSetAuthor,  gadget::kSetLocation,
                                 gadget::kLatitude, gadget::kLongitude,  gadget::kDate,
                                 gadget::kTime,     gadget::kLightCount, gadget::kLightsmithCount};
  for (const Row& row : rows) {
    SCOPED_TRACE("row " + std::to_string(row.select));
    Select(row.select);
    // Areas draw when looked at: look again after each change.
    swatch = host::UserAreaRaster(&dialog_, gadget::kSunColour);
    comment = host::UserAreaRaster(&dialog_, gadget::kComment);
    // The dialog's current preset follows the selected row.
    EXPECT_EQ(dialog_.currentPreset, row.select);
    for (size_t i = 0; i < row.texts.size(); ++i)
      EXPECT_EQ(Text(textGadgets[i]), row.texts[i]) << textGadgets[i];
    // Draws the expected comment alone in a scratch dialog of the same size. Equal pixels show the
    // area draws exactly that text, and nothing for rows without a comment.
    CommentAlone alone(scratch_.str() + "/alone", comment->GetWidth(), comment->GetHeight(),
                       row.comment);
    EXPECT_TRUE(SamePixels(comment, alone.Raster()))
        << "the comment area shows \"" << row.comment << "\"";
    // A set without a link leaves both the target and the shown text empty, not the previous set's
    // link.
    EXPECT_EQ(Gui(gadget::kSetLink)["target"], row.link);
    EXPECT_EQ(Gui(gadget::kSetLink)["text"], row.link);
    // The preview is enabled whenever the set names a preview file, even one missing on disk: the
    // third set expects true, the second false.
    EXPECT_EQ(Enabled(gadget::kPreview), row.preview);
    // Every row expects the full set's icon. The second set names no icon and the third names a
    // missing one, so the gadget keeps the image it had.
    EXPECT_EQ(Gui(gadget::kSetImage)["image"], row.image);
    // Only pixel (2,2) and its x and y channels are checked: red gives x 1 and y 0, the grey
    // background 0.2 in both.
    EXPECT_NEAR(swatch->GetPixel(2, 2).x, row.sun.x, 1e-6);
    EXPECT_NEAR(swatch->GetPixel(2, 2).y, row.sun.y, 1e-6);
  }
}

// --- Apply ----------------------------------------------------------------

TEST_F(Manager, ApplyWithAnEmptyListDoesNothing) {
  MakeSet("c", "only");
  StoreCollections({"c"});
  OpenManager();
  // A keyword matching no set name filters the list down to zero presets before Apply is tried.
  Set(gadget::kKeywords, "nothing like it");
  dialog_.Command(gadget::kApplyFilter, ParamContainer());
  ASSERT_EQ(dialog_.presetCount, 0);
  // Live object and memory counts taken before both applies. Equal counts afterwards mean an apply
  // on an empty list leaves nothing allocated.
  const int64_t objects = host::Live(host::Resource::Object),
                memory = host::Live(host::Resource::Memory);
  // The button and the menu entry are both tried. Each must leave the window open and the document
  // empty, where a real apply closes the window.
  for (int32_t id : {gadget::kApply, menu::kApply}) {
    dialog_.Command(id, ParamContainer());
    EXPECT_TRUE(Open()) << id;
    EXPECT_EQ(GetActiveDocument()->GetFirstObject(), nullptr) << id;
  }
  EXPECT_EQ(host::Live(host::Resource::Object), objects);
  EXPECT_EQ(host::Live(host::Resource::Memory), memory);
  EXPECT_TRUE(host::MessageBoxes().empty());
}

// One set applied under each pairing of engine installed and engine chosen. Engine 1 is built only
// when its plugin is installed, and every case closes the window.
TEST_F(Manager, ApplyBuildsForTheChosenEngineOnlyWhenInstalledThenCloses) {
  MakeSet("c", "one", "s.ibl",
          "name=One\nbgfile=bg.jpg\nevfile=env.hdr\nreffile=ref.hdr\nsuncolor=255,255,255\n");
  struct Case {
    bool vray;       // Vray for C4D installed
    int32_t engine;  // the engine combo box's value
    std::vector<int32_t> effects;
    bool skies;  // sky objects: the host's renderer
  };
  const Case cases[] = {
      {false, 0, {kTypeGIPostEffect}, true},
      // Not reachable through the combo box, which offers no Vray entry here.
      {false, 1, {kTypeGIPostEffect}, true},
      {true, 0, {kTypeGIPostEffect}, true},
      {true, 1, {vray::kPostEffect}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vray) + " " + std::to_string(c.engine));
    // Each case starts a fresh host. Only cases with the engine installed load its plugin and
    // register the bitmap flip shader.
    host::Shutdown();
    StartHost();
    Attach();
    if (c.vray) {
      ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
      ASSERT_TRUE(RegisterBitmapFlip());
    }
    StoreCollections({"c"});
    OpenManager();
    ASSERT_EQ(dialog_.vrayInstalled, c.vray);
    // The value is set directly on the gadget, bypassing the combo box. This is how the second
    // case reaches engine 1 while its entry is not offered.
    dialog_.SetInt32(gadget::kRenderEngine, c.engine);
    dialog_.Command(gadget::kApply, ParamContainer());
    // The apply reads the gadget into renderEngine even when engine 1 is not installed. The second
    // case still expects the host's effect and sky objects.
    EXPECT_EQ(dialog_.renderEngine, c.engine) << "the option was read";
    Document* doc = GetActiveDocument();
    // The set group is expected for every engine. The background sky appears only when the host's
    // renderer builds the set.
    EXPECT_NE(doc->SearchObject(scene_name::kSetGroup), nullptr);
    EXPECT_EQ(doc->SearchObject(scene_name::kBackgroundSky) != nullptr, c.skies);
    // Collects the post effect types in chain order. The expected list of one entry means the
    // apply adds exactly one effect.
    std::vector<int32_t> effects;
    for (PostEffect* e = doc->GetActiveRenderSettings()->GetFirstPostEffect(); e; e = e->GetNext())
      effects.push_back(e->GetType());
    EXPECT_EQ(effects, c.effects);
    EXPECT_FALSE(Open()) << "an apply closes the window";
    // Closing released the preset list: the pointer is null after an apply.
    EXPECT_EQ(dialog_.presetArray, nullptr) << "closing released the list";
    const ParamContainer* stored = ReadPluginPrefs(ids::kLoaderPlugin);
    ASSERT_NE(stored, nullptr);
    // The stored collection count of 1 shows that closing after an apply saved the collections.
    EXPECT_EQ(stored->GetInt(pref::kCollectionCount), 1) << "ask close saved the collections";
  }
}

// The engine entries are rebuilt at each opening. Loading the plugin between a close and the next
// opening adds entry 1.
TEST_F(Manager, TheEngineChoicesFollowVrayAtEachOpening) {
  OpenManager();
  EXPECT_EQ(host::GadgetToDump(&dialog_, gadget::kRenderEngine)["entries"],
            nlohmann::ordered_json::parse(R"([[0, "Inbuilt renderer"]])"));
  dialog_.Close();
  ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
  OpenManager();
  EXPECT_EQ(host::GadgetToDump(&dialog_, gadget::kRenderEngine)["entries"],
            nlohmann::ordered_json::parse(R"([[0, "Inbuilt renderer"], [1, "Vray for C4D"]])"));
}

// --- The filter across collections --------------------------------------

TEST_F(Manager, TheFilterStaysOnAcrossCollectionChanges) {
  // Collections a and b each hold one set whose name contains "snow"; collection c has none.
  MakeSet("a", "1", "s.ibl", "name=Snow Peak\n");
  MakeSet("a", "2", "s.ibl", "name=Beach Hut\n");
  MakeSet("b", "1", "s.ibl", "name=Snow Field\n");
  MakeSet("b", "2", "s.ibl", "name=Forest\n");
  MakeSet("c", "1", "s.ibl", "name=Desert\n");
  StoreCollections({"a", "b", "c"});
  // Memory baseline taken before the first opening and compared after the close below, after both
  // filtered lists are in use.
  const int64_t memory = host::Live(host::Resource::Memory);
  OpenManager();
  // Filters by name, reports an empty result in a message box, and uses "snow" as the keyword.
  Set(gadget::kSearchField, std::to_string(gadget::kSearchName));
  Set(gadget::kReportNoMatch, "true");
  Set(gadget::kKeywords, "snow");
  // Status suffix shown while the filter is on. Each step's expected status is the count followed
  // by this suffix.
  const std::string on = " preset(s) loaded (*** note: filter is ON ***)";

  // One user action and what the window must show after it: the list, the status line and the
  // message boxes opened during that action only.
  struct Step {
    const char* what;
    std::function<void()> act;
    Names names;
    std::string status;
    Names boxes;  // the texts of the message boxes the step shows
  };
  const std::string removeQuestion =
      "Are you sure you want to remove this collection of Elvora sets from the list of "
      "collections?";
  // Traced: the filter on a gives Snow Peak, and moving to b filters again to Snow Field. All
  // collections give both names in name order, and back to one gives b again. c has no match and
  // shows the report box. Removing c shows a's filtered list, and clearing the filter shows a in
  // full.
  const Step steps[] = {
      {"filter",
       [&] { dialog_.Command(gadget::kApplyFilter, ParamContainer()); },
       {"Snow Peak"},
       "1" + on,
       {}},
      {"second chooser to b",
       [&] { Set(gadget::kCollectionsPageChooser, "1"); },
       {"Snow Field"},
       "1" + on,
       {}},
      {"all collections",
       [&] { Set(gadget::kAllCollections, "true"); },
       {"Snow Field", "Snow Peak"},
       "2" + on,
       {}},
      {"back to one", [&] { Set(gadget::kAllCollections, "false"); }, {"Snow Field"}, "1" + on, {}},
      {"chooser to c",
       [&] { Set(gadget::kCollectionChooser, "2"); },
       {},
       "0" + on,
       {"No presets matching the filter string were found in the collection c."}},
      {"remove c",
       [&] {
         // The yes answer is queued before the command, so the confirmation box gets it. The
         // question is still recorded among the message boxes.
         host::QueueBoxAnswer(kBoxAnswerYes);
         dialog_.Command(gadget::kRemoveCollection, ParamContainer());
       },
       {"Snow Peak"},
       "1" + on,
       {removeQuestion}},
      {"clear the filter",
       [&] { dialog_.Command(gadget::kClearFilter, ParamContainer()); },
       {"Beach Hut", "Snow Peak"},
       "2 preset(s) loaded",
       {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The box count before the step, so only boxes the step itself opened are compared.
    const size_t boxes = host::MessageBoxes().size();
    step.act();
    EXPECT_EQ(ListNames(), step.names);
    EXPECT_EQ(Status(), step.status);
    // The filter state is read from the status suffix. While it is on, Clear is enabled and every
    // filter input is disabled; while it is off, the reverse holds.
    const bool filtered = step.status.find(on) != std::string::npos;
    EXPECT_EQ(dialog_.filterOn, filtered);
    EXPECT_EQ(Enabled(gadget::kClearFilter), filtered);
    for (int32_t id :
         {gadget::kApplyFilter, gadget::kKeywords, gadget::kMatchMode, gadget::kSearchField})
      EXPECT_EQ(Enabled(id), !filtered) << id;
    // After every step the first set is selected. An empty list shows no name and a current preset
    // of -1.
    EXPECT_EQ(Text(gadget::kSetName), step.names.empty() ? "" : step.names[0]) << "set 0 is shown";
    EXPECT_EQ(dialog_.currentPreset, step.names.empty() ? -1 : 0);
    // Every step brings the set pages back to the thumbnail page.
    int32_t page = 0;
    dialog_.GetInt32(gadget::kSetPages, &page);
    EXPECT_EQ(page, gadget::kThumbnailPage);
    Names shown;
    for (size_t i = boxes; i < host::MessageBoxes().size(); ++i)
      shown.push_back(host::MessageBoxes()[i].text);
    EXPECT_EQ(shown, step.boxes);
  }
  // The filter on over all collections when the window closes: both lists go.
  Set(gadget::kAllCollections, "true");
  // Filtering over all collections just before closing, so the close must release both the full
  // and the filtered list to return to the baseline.
  dialog_.Command(gadget::kApplyFilter, ParamContainer());
  ASSERT_EQ(ListNames(), (Names{"Snow Field", "Snow Peak"}));
  dialog_.Close();
  EXPECT_EQ(host::Live(host::Resource::Memory), memory);
  // The next opening starts unfiltered and still lists every collection.
  OpenManager();
  EXPECT_FALSE(dialog_.filterOn);
  EXPECT_EQ(ListNames(), (Names{"Beach Hut", "Forest", "Snow Field", "Snow Peak"}));
  EXPECT_EQ(Status(), "4 preset(s) loaded");
  EXPECT_FALSE(Enabled(gadget::kCollectionChooser));
  EXPECT_FALSE(Enabled(gadget::kCollectionsPageChooser));
  EXPECT_TRUE(Enabled(gadget::kApplyFilter));
}

// --- The About box ----------------------------------------------------------

TEST_F(Manager, TheAboutBoxNamesReleasesTwelveToFourteenOnly) {
  struct Case {
    int32_t version;
    const char* line;
  };
  // The cases expect the release to be the version in thousands, so 13061 gives R13. Versions
  // 11500 and 15037, outside 12 to 14 thousand, end after the space with no release.
  const Case cases[] = {
      {12000, "Current version: 1.5  (for Cinema 4D R12)"},
      {13061, "Current version: 1.5  (for Cinema 4D R13)"},
      {14034, "Current version: 1.5  (for Cinema 4D R14)"},
      {15037, "Current version: 1.5 "},
      {11500, "Current version: 1.5 "},
  };
  for (const Case& c : cases) {
    // Any window left from the previous case is closed before the host is restarted with the next
    // version.
    if (dialog_.IsOpen()) dialog_.Close();
    host::Options o;
    o.version = c.version;
    StartHost(o);
    Attach();
    OpenManager();
    std::string line, title;
    // The reader is registered before the command, because the command opens the About box
    // modally. The callback reads the version line and title while the box is open.
    OnNextModal([&](GeDialog* d) {
      line = host::GadgetToDump(d, gadget::kAboutVersion)["value"];
      title = host::DialogToDump(d)["title"];
    });
    dialog_.Command(menu::kAbout, ParamContainer());
    EXPECT_EQ(line, c.line) << c.version;
    EXPECT_EQ(title, "About Elvora Loader") << c.version;
  }
}

}  // namespace
