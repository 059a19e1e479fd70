#include <gtest/gtest.h>

#include "dialog_control.h"
#include "host_control.h"
#include "ids.h"
#include "manager_fixture.h"

namespace {

using testing_support::ManagerTest;

class ManagerCommands : public ManagerTest {
 protected:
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
    OnNextModal([&seen](GeDialog* d) { seen = host::DialogToDump(d); });
    dialog_.Command(command, ParamContainer());
    return seen;
  }
};

TEST_F(ManagerCommands, PreviewShowsTheSetsPreviewUnderItsName) {
  MakeSet("c", "A", "a.ibl", "name=Harbour\npreviewfile=missing.jpg\n");
  MakeSet("c", "B", "b.ibl", "name=\npreviewfile=missing.jpg\n");
  StoreCollections({"c"});
  OpenManager();
  auto preview = NextModal(gadget::kPreview);
  EXPECT_EQ(preview["title"], "Preview");
  EXPECT_EQ(preview["gadgets"][0]["gui"]["image"], nullptr) << "a missing file: an empty image";
  dialog_.currentPreset = 1;
  EXPECT_EQ(NextModal(gadget::kPreview)["title"], "Preview of Harbour");
}

TEST_F(ManagerCommands, TheAboutBoxNamesTheHostRelease) {
  OpenManager();
  auto about = NextModal(menu::kAbout);
  EXPECT_EQ(about["title"], "About Elvora Loader");
  EXPECT_EQ(about["gadgets"][1]["value"], "Current version: 1.5  (for Cinema 4D R14)");
  EXPECT_EQ(about["gadgets"][3]["gui"]["text"], "Quillmark website");
}

TEST_F(ManagerCommands, TheEditorGetsTheSetFileAndTheHelpFileOpens) {
  MakeSet("c", "A", "a.ibl");
  StoreCollections({"c"});
  OpenManager();
  dialog_.Command(menu::kEdit, ParamContainer());
  EXPECT_TRUE(host::ProgramLog().empty()) << "no editor folder: nothing";
  dialog_.editorFolder = FilePath(scratch_.str() + "/editor");
  dialog_.Command(menu::kEdit, ParamContainer());
  dialog_.Command(menu::kHelp, ParamContainer());
  ASSERT_EQ(host::ProgramLog().size(), 2u);
  EXPECT_EQ(host::ProgramLog()[0].program, scratch_.str() + "/editor/elvoraedit.exe");
  EXPECT_EQ(host::ProgramLog()[0].argument, CollectionPath("c") + "/A/a.ibl");
  EXPECT_EQ(host::ProgramLog()[1].action, "open");
  EXPECT_EQ(host::ProgramLog()[1].argument, std::string(ELVORA_PLUGIN_FOLDER) + "/ElvoraLoader.pdf");
}

TEST_F(ManagerCommands, ThumbnailsAndRowsChooseTheSet) {
  for (const char* n : {"A", "B", "C"}) MakeSet("c", n);
  StoreCollections({"c"});
  OpenManager();
  dialog_.Command(5002, ParamContainer());
  EXPECT_EQ(dialog_.currentPreset, 2);
  EXPECT_EQ(Text(gadget::kSetName), "C");
  int32_t page = 0;
  dialog_.GetInt32(gadget::kSetPages, &page);
  EXPECT_EQ(page, gadget::kDetailsPage);
  EXPECT_EQ(host::GadgetToDump(&dialog_, gadget::kSetList)["selection"], nlohmann::ordered_json::array({2}));
  dialog_.Command(5003, ParamContainer());
  EXPECT_EQ(dialog_.currentPreset, 2) << "past the last thumbnail: ignored";
  ParamContainer other;
  other.SetInt(kListMessageKey, 101);
  other.SetInt(kListRow, 0);
  dialog_.Command(gadget::kSetList, other);
  EXPECT_EQ(dialog_.currentPreset, 2) << "another list notification changes nothing";
}

}  // namespace
