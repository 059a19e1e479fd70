#include <gtest/gtest.h>

#include "dialog_control.h"
#include "host_control.h"
#include "ids.h"
#include "manager_fixture.h"
#include "scene/light_angles.h"
#include "shader/bmflip.h"

namespace {

using testing_support::ManagerTest;

class ApplyVray : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
    ASSERT_TRUE(RegisterBitmapFlip());
    ParamContainer prefs(ids::kLoaderPlugin);
    prefs.SetInt(pref::kCollectionCount, 1);
    prefs.SetFile(pref::CollectionFolderKey(0), FilePath(SAMPLE_COLLECTION));
    WritePluginPrefs(ids::kLoaderPlugin, prefs, 0);
    OpenManager();
    std::string error;
    ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kRenderEngine, "1", &error)) << error;
    for (int32_t i = 0; i < dialog_.presetCount; ++i)
      if (dialog_.presetArray[i].name.ToUtf8() == "Harbour Dusk") dialog_.currentPreset = i;
  }
  Document* doc() { return GetActiveDocument(); }
  PostEffect* Vray() {
    for (PostEffect* e = doc()->GetActiveRenderSettings()->GetFirstPostEffect(); e; e = e->GetNext())
      if (e->GetType() == 1019782) return e;
    return nullptr;
  }
  Shader* Slot(int32_t link) {
    return static_cast<Shader*>(doc()->ResolveLink(Vray()->GetDataContainer()->GetLink(link), kTypeAnyShader));
  }
};

TEST_F(ApplyVray, TheSlotsTakeMirroredImagesTurnedToNorth) {
  dialog_.colorMapping = 3;
  dialog_.vrayEditorBackground = true;
  dialog_.previewSize = 7008;
  ASSERT_TRUE(dialog_.ApplySetVray());
  const ParamContainer* v = Vray()->GetDataContainer();
  const double north = NorthHeading(0.125);
  Shader* bg = Slot(1186);
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->GetType(), 1025517);
  EXPECT_TRUE(bg->GetDataContainer()->GetBool(1010)) << "mirrored in U";
  Shader* filter = bg->GetDown();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->GetType(), kTypeFilterShader);
  EXPECT_EQ(filter->GetDataContainer()->GetDouble(1011), 0.4545) << "32-bit linear workflow";
  EXPECT_EQ(v->GetDouble(1301), north);
  EXPECT_NE(Slot(1188), nullptr);
  EXPECT_NE(Slot(1189), nullptr) << "refraction uses the reflection image";
  EXPECT_EQ(v->GetInt(1328), 1);
  EXPECT_EQ(v->GetInt(1329), 1);
  EXPECT_EQ(v->GetDouble(1313), 1.2);
  EXPECT_EQ(Slot(1187), nullptr) << "GI comes from the environment light";
  EXPECT_EQ(v->GetInt(1327), 0);
  EXPECT_NE(doc()->SearchObject("Elvora_EnvLight"), nullptr);
  SceneObject* editorBg = doc()->SearchObject("Elvora_Vray_editorBG");
  ASSERT_NE(editorBg, nullptr);
  EXPECT_EQ(editorBg->GetRenderMode(), kModeOff);
  EXPECT_EQ(doc()->GetFirstMaterial()->GetDataContainer()->GetInt(500), 11);
  EXPECT_NE(host::MessageBoxes().back().text.find("IMPORTANT: the editor background"), std::string::npos);
  SceneTag* sunTag = doc()->SearchObject("Elvora_Sun")->GetFirstTag();
  ASSERT_NE(sunTag, nullptr);
  EXPECT_EQ(sunTag->GetType(), 1020441);
  // The dialog unticked the sun for Vray, but the field decides until options are read.
  EXPECT_EQ(host::Live(host::Kind::Shader), 0);
}

TEST_F(ApplyVray, SlotsSwitchedOffAreCleared) {
  ASSERT_TRUE(dialog_.ApplySetVray());
  ASSERT_NE(Slot(1188), nullptr);
  dialog_.makeReflection = false;
  dialog_.makeEnvironment = true;
  dialog_.vrayGIEnvironment = true;
  ASSERT_TRUE(dialog_.ApplySetVray());
  EXPECT_EQ(Slot(1188), nullptr);
  EXPECT_EQ(Slot(1189), nullptr);
  EXPECT_EQ(Vray()->GetDataContainer()->GetInt(1328), 0);
  EXPECT_NE(Slot(1187), nullptr) << "GI from the environment image";
  EXPECT_EQ(Vray()->GetDataContainer()->GetDouble(1308), 1.0);
  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_NE(Slot(1188), nullptr) << "undo brings the removed shader back";
  EXPECT_EQ(host::Live(host::Kind::Shader), 0);
}

TEST_F(ApplyVray, WithoutVrayNothingChanges) {
  dialog_.vrayInstalled = false;
  EXPECT_FALSE(dialog_.ApplySetVray());
  EXPECT_EQ(host::MessageBoxes().back().text,
            "Vray does not appear to be installed on this machine. The render engine has not been changed.");
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
}

}  // namespace
