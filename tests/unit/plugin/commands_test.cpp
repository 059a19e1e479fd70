/*
 * Drives the manager dialog's commands directly through Command, with the host in dry-run mode so
 * that launching a program only adds an entry to host::ProgramLog. Each test builds sets in the
 * scratch folder, stores their collection and opens the manager. It then checks what a command
 * produced: the dump of the modal dialog it opened, the programs it launched, or the chosen set,
 * page and list row. NextModal registers its capture before it sends the command, because the
 * capture has to be in place when the command opens the dialog.
 */
#include <gtest/gtest.h>

#include "ids.h"
#include "manager_fixture.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "test_paths.h"

namespace {

using testing_support::ManagerTest;

class ManagerCommands : public ManagerTest {
 protected:
  // o is a local value handed to StartHost, so dryRunPrograms has to be set before that call.
  // Attach comes after StartHost so the plug-in attaches to the host that was just started.
  void SetUp() override {
    ManagerTest::SetUp();
    host::Options o;
    o.dryRunPrograms = true;
    StartHost(o);
    Attach();
  }
  // What the next modal dialog shows, as the person sees it.
  nlohmann::ordered_json NextModal(int32_t command) {
    nlohmann::ordered_json seen;
    // The callback fills seen only if the command opens a modal dialog; if none opens, the
    // returned JSON stays null and the field checks fail.
    OnNextModal([&seen](GeDialog* d) { seen = host::DialogToDump(d); });
    dialog_.Command(command, ParamContainer());
    return seen;
  }
};

// Row 0 holds the set whose name is empty and gives the bare title; row 1 is Harbour. Both presets
// name a preview file that does not exist.
TEST_F(ManagerCommands, PreviewShowsTheSetsPreviewUnderItsName) {
  MakeSet("c", "A", "a.ibl", "name=Harbour\npreviewfile=missing.jpg\n");
  MakeSet("c", "B", "b.ibl", "name=\npreviewfile=missing.jpg\n");
  StoreCollections({"c"});
  OpenManager();
  auto preview = NextModal(gadget::kPreview);
  EXPECT_EQ(preview["title"], "Preview");
  EXPECT_EQ(preview["gadgets"][0]["gui"]["image"], nullptr) << "a missing file: an empty image";
  // Choosing row 1 makes the set's name, Harbour, part of the title.
  dialog_.currentPreset = 1;
  EXPECT_EQ(NextModal(gadget::kPreview)["title"], "Preview of Harbour");
}

// Gadget positions come from the about dialog's layout: index 1 is the version line and index 3 is
// the link text.
TEST_F(ManagerCommands, TheAboutBoxNamesTheHostRelease) {
  OpenManager();
  auto about = NextModal(menu::kAbout);
  EXPECT_EQ(about["title"], "About Elvora Loader");
  EXPECT_EQ(about["gadgets"][1]["value"], "Current version: 1.5  (for Cinema 4D R14)");
  EXPECT_EQ(about["gadgets"][3]["gui"]["text"], "Quillmark website");
}

// Edit launches nothing until an editor folder is set; after that it passes the current set's file
// to elvoraedit.exe in that folder. Help then opens the PDF in the plug-in folder, so the log
// holds two entries in that order.
TEST_F(ManagerCommands, TheEditorGetsTheSetFileAndTheHelpFileOpens) {
  MakeSet("c", "A", "a.ibl");
  StoreCollections({"c"});
  OpenManager();
  dialog_.Command(menu::kEdit, ParamContainer());
  EXPECT_TRUE(host::ProgramLog().empty()) << "no editor folder: nothing";
  // The folder is never created; with dry-run programs the launch is only logged.
  dialog_.editorFolder = FilePath(scratch_.str() + "/editor");
  dialog_.Command(menu::kEdit, ParamContainer());
  dialog_.Command(menu::kHelp, ParamContainer());
  ASSERT_EQ(host::ProgramLog().size(), 2u);
  EXPECT_EQ(host::ProgramLog()[0].program, scratch_.str() + "/editor/elvoraedit.exe");
  EXPECT_EQ(host::ProgramLog()[0].argument, CollectionPath("c") + "/A/a.ibl");
  EXPECT_EQ(host::ProgramLog()[1].action, "open");
  EXPECT_EQ(host::ProgramLog()[1].argument,
            std::string(ELVORA_PLUGIN_FOLDER) + "/ElvoraLoader.pdf");
}

// thumbnail::IdOf maps a set index to a command id. Sending that id chooses the set, shows its
// name, turns the set pages to the details page and selects the same list row.
TEST_F(ManagerCommands, ThumbnailsAndRowsChooseTheSet) {
  for (const char* n : {"A", "B", "C"}) MakeSet("c", n);
  StoreCollections({"c"});
  OpenManager();
  dialog_.Command(thumbnail::IdOf(2), ParamContainer());
  EXPECT_EQ(dialog_.currentPreset, 2);
  EXPECT_EQ(Text(gadget::kSetName), "C");
  int32_t page = 0;
  dialog_.GetInt32(gadget::kSetPages, &page);
  EXPECT_EQ(page, gadget::kDetailsPage);
  EXPECT_EQ(host::GadgetToDump(&dialog_, gadget::kSetList)["selection"],
            nlohmann::ordered_json::array({2}));
  // With three sets, index 3 lies past the last thumbnail, so the earlier choice of set 2 stays.
  dialog_.Command(thumbnail::IdOf(3), ParamContainer());
  EXPECT_EQ(dialog_.currentPreset, 2) << "past the last thumbnail: ignored";
  // A list notification with message key 101 is not acted on by the manager, so row 0 is not
  // chosen.
  ParamContainer other;
  other.SetInt(kListMessageKey, 101);
  other.SetInt(kListRow, 0);
  dialog_.Command(gadget::kSetList, other);
  EXPECT_EQ(dialog_.currentPreset, 2) << "another list notification changes nothing";
}

TEST_F(ManagerCommands, LongListsGiveEveryThumbnailAnIdOfItsOwn) {
  // Lists long enough to reach, with ids counted from the first thumbnail in
  // steps of one, every menu command and every gadget of the manager.
  for (const int32_t count : {1100, 5100}) {
    SCOPED_TRACE(count);
    const std::string name = "c" + std::to_string(count);
    for (int32_t i = 0; i < count; ++i) {
      char folder[16];
      // Five zero-padded digits, such as S01099, fit easily in the 16-byte buffer for both counts.
      std::snprintf(folder, sizeof folder, "S%05d", i);
      MakeSet(name, folder);
    }
    StoreCollections({name});
    OpenManager();
    // presetCount must equal count before the loop, because the loop reads thumbs[i] and
    // presetArray[i] for every i.
    ASSERT_EQ(dialog_.presetCount, count);
    auto thumbs = host::GadgetToDump(&dialog_, gadget::kThumbnailGroup)["children"];
    ASSERT_EQ(thumbs.size(), static_cast<size_t>(count)) << "every set has its thumbnail";
    // The number of message boxes is taken before the clicks, so a thumbnail id that ran a remove
    // or clear command would show up as growth.
    const size_t boxes = host::MessageBoxes().size();
    for (int32_t i = 0; i < count; ++i) {
      ASSERT_EQ(thumbs[i]["id"], thumbnail::IdOf(i));
      // If an id matched a menu or gadget id, that command would run instead, and currentPreset or
      // the shown name would not match i.
      dialog_.Command(thumbnail::IdOf(i), ParamContainer());
      ASSERT_EQ(dialog_.currentPreset, i);
      ASSERT_EQ(Text(gadget::kSetName), dialog_.presetArray[i].name.ToUtf8());
    }
    EXPECT_TRUE(dialog_.IsOpen()) << "no thumbnail applied a set or closed the manager";
    EXPECT_EQ(host::MessageBoxes().size(), boxes)
        << "no thumbnail asked to remove or clear anything";
    EXPECT_EQ(dialog_.collectionCount, 1);
    // Closing the manager lets the next count open it afresh with a new collection.
    dialog_.Close();
  }
}

}  // namespace
