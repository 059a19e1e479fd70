/*
 * Covers how applying a set treats sets already in the scene: hiding them, deleting them and
 * switching off their lights. It also covers how the Vray path fills in render settings and how
 * Clear removes sets. EarlierSets makes one collection with the single set Plain, opens the
 * manager and selects that set. The tests then build scenes of named null objects and compare
 * outlines, live resource counts and golden dumps. RenderSettingsForVray loads the engine plug-in
 * before Prepare, so the manager opens with the plug-in present.
 */
#include <gtest/gtest.h>

#include "golden.h"
#include "ids.h"
#include "manager_fixture.h"
#include "neutral_dump.h"
#include "runtime/canonical_json.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "test_paths.h"

namespace {

using testing_support::ManagerTest;

class EarlierSets : public ManagerTest {
 protected:
  // Prepare is a separate method so that RenderSettingsForVray can load the engine plug-in between
  // the base SetUp and the opening of the manager.
  void SetUp() override {
    ManagerTest::SetUp();
    Prepare();
  }
  void Prepare() {
    MakeSet("c", "Plain", "p.ibl", "name=Plain\nnorth=0.25\n");
    StoreCollections({"c"});
    OpenManager();
    // Selects Plain, the only set, so the apply calls have a set to build.
    dialog_.currentPreset = 0;
  }
  Document* doc() { return GetActiveDocument(); }
  // Inserts a named null under parent, or at the top level when parent is null, and returns it so
  // further objects can be nested under it.
  SceneObject* Null(const char* name, SceneObject* parent = nullptr) {
    SceneObject* o = SceneObject::Alloc(kTypeNull);
    o->SetName(name);
    o->InsertUnder(doc(), parent, nullptr);
    return o;
  }
  std::string Outline() { return host::DocumentOutline(doc()); }
  // Scratch paths in the dump are replaced with SCRATCH, so the golden file does not depend on
  // where the tests run.
  std::string Dump() { return testing_support::NeutralDump(doc(), {{scratch_.str(), "SCRATCH"}}); }
};

// Each apply adds a group at the top and hides every earlier group named exactly Elvora_Set,
// including one nested under Holder. The renamed group and the loose sky keep their state, so the
// outline lists the newest group shown and the two before it hidden.
TEST_F(EarlierSets, ThreeAppliesHideTheOlderSetsWhereverTheyAre) {
  SceneObject* holder = Null("Holder");
  Null("Elvora_Set", holder);  // a set group placed inside another object
  Null("Elvora_Set renamed");  // a renamed group: left alone
  SceneObject* loose = SceneObject::Alloc(kTypeSky);
  loose->SetName("Elvora_ENSky");  // a sky moved out of its group: stays shown
  loose->InsertUnder(doc(), nullptr, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(dialog_.ApplySetInbuilt());
  EXPECT_EQ(Outline(),
            "objects:\n"
            "  Elvora_Set  (Null)\n"
            "    Important! Do not rename any of these objects!!  (Null)\n"
            "    Plain  (Null)\n"
            "    Elvora_RESky  (Sky)\n"
            "    Elvora_ENSky  (Sky)\n"
            "    Elvora_BGSky  (Sky)\n"
            "  Elvora_Set  (Null, hidden)\n"
            "    Important! Do not rename any of these objects!!  (Null)\n"
            "    Plain  (Null)\n"
            "    Elvora_RESky  (Sky)\n"
            "    Elvora_ENSky  (Sky)\n"
            "    Elvora_BGSky  (Sky)\n"
            "  Elvora_Set  (Null, hidden)\n"
            "    Important! Do not rename any of these objects!!  (Null)\n"
            "    Plain  (Null)\n"
            "    Elvora_RESky  (Sky)\n"
            "    Elvora_ENSky  (Sky)\n"
            "    Elvora_BGSky  (Sky)\n"
            "  Elvora_ENSky  (Sky)\n"
            "  Elvora_Set renamed  (Null)\n"
            "  Holder  (Null)\n"
            "    Elvora_Set  (Null, hidden)\n"
            "materials:\n"
            "post effects:\n"
            "  Global Illumination\n")
      << Outline();
  // CheckGolden returns an empty string when the dump matches the stored file.
  EXPECT_EQ(testing_support::CheckGolden("earlier/three_applies.json", Dump()), "");
}

// One applied set, a group nested under Holder and loose parts under it are all removed by exact
// name, wherever they sit. A material named like a part stays, and so does the user's
// Elvora_Settings backup with its child.
TEST_F(EarlierSets, DeletingTakesEveryGroupAndLoosePartButNoMaterial) {
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  MakeSet("c", "Imaged", "i.ibl", "name=Imaged\nbgfile=none.jpg\n");
  SceneObject* holder = Null("Holder");
  Null("Elvora_Set", holder);
  SceneObject* backup = Null("Elvora_Settings backup");  // the user's own, with what is under it
  Null("Camera", backup);
  for (const char* name : {"Elvora_ENSky", "Elvora_Vray_editorBG", "Elvora LS frame"})
    Null(name, holder);
  Material* kept = Material::Alloc(kTypeStandardMaterial);
  kept->SetName("Elvora_BGSky");
  doc()->InsertMaterial(kept);
  DeleteEarlierSets(doc());
  for (const char* name : {"Elvora_Set", "Elvora_BGSky", "Elvora_ENSky", "Elvora_RESky",
                           "Elvora_Vray_editorBG", "Elvora LS frame"})
    EXPECT_EQ(doc()->SearchObject(name), nullptr) << name;
  EXPECT_EQ(doc()->GetFirstMaterial(), kept) << "materials stay";
  EXPECT_EQ(Outline(),
            "objects:\n  Elvora_Settings backup  (Null)\n    Camera  (Null)\n  Holder  (Null)\n"
            "materials:\n  Elvora_BGSky\npost effects:\n  Global Illumination\n")
      << "only objects named exactly as the set's parts go";
  EXPECT_EQ(host::Live(host::Resource::Object), 0);
}

// One undo takes away the new set. The earlier set was deleted without an undo record, so it does
// not return and the document ends empty.
TEST_F(EarlierSets, UndoingAnApplyThatDeletedDoesNotBringTheDeletedBack) {
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  SceneObject* lamp = SceneObject::Alloc(kTypeLight);
  lamp->SetName("Set lamp");
  // The first object is the group from the first apply, so the lamp goes inside the earlier set.
  lamp->InsertUnder(doc(), doc()->GetFirstObject(), nullptr);  // a light inside the earlier set
  dialog_.deleteEarlierSets = true;
  ASSERT_TRUE(
      dialog_
          .ApplySetInbuilt());  // switches the lamp off (recorded), then deletes it (not recorded)
  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_EQ(doc()->GetFirstObject(), nullptr)
      << "the new set is gone, the deleted one stays deleted";
  EXPECT_EQ(host::Live(host::Resource::Object), 0);
}

// Three trees of 100000 objects each: a group with that many children, a group that many levels
// deep, and a plain chain with a group at its bottom. A walk that recursed once per level would go
// 100000 calls deep here. The group at the bottom of the chain must still be found and deleted.
TEST_F(EarlierSets, VeryWideAndVeryDeepScenesAreWalkedWithoutRecursion) {
  SceneObject* group = Null("Elvora_Set");
  for (int i = 0; i < 100000; ++i) Null("wide", group);
  SceneObject* deep = Null("Elvora_Set");
  SceneObject* at = deep;
  for (int i = 0; i < 100000; ++i) at = Null("deep", at);
  SceneObject* chain = Null("Chain");
  at = chain;
  for (int i = 0; i < 100000; ++i) at = Null("link", at);
  Null("Elvora_Set", at);  // a group at the bottom of a long chain
  HideEarlierSets(doc(), doc()->GetFirstObject());
  SwitchOffLights(doc(), doc()->GetFirstObject());
  DeleteEarlierSets(doc());
  EXPECT_EQ(doc()->SearchObjectInc("Elvora_Set"), nullptr);
  EXPECT_EQ(host::Live(host::Resource::Object), 0);
}

// Adds the engine plug-in and a lookup for its post effect, checking what SetUpVrayRender and
// Clear do to the render settings.
class RenderSettingsForVray : public EarlierSets {
 protected:
  // Calls ManagerTest::SetUp directly, skipping EarlierSets::SetUp, so the plug-in is loaded
  // before Prepare opens the manager.
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
    Prepare();
  }
  // Returns the first post effect of the engine's type in the active render settings, or null if
  // there is none.
  PostEffect* VrayEffect() {
    for (PostEffect* e = doc()->GetActiveRenderSettings()->GetFirstPostEffect(); e;
         e = e->GetNext())
      if (e->GetType() == 1019782) return e;
    return nullptr;
  }
  // Only the render settings and the undo record go into the dump, in canonical text, so the
  // golden files ignore the rest of the document.
  std::string RenderDump() {
    auto j = host::DocumentToDump(doc());
    return host::CanonicalText({{"renderSettings", j["renderSettings"]}, {"undo", j["undo"]}});
  }
};

// Each case restarts the host with output depth 1 and one starting state: the engine already
// chosen, a disabled engine effect already present, or another effect present. SetUpVrayRender
// then runs twice inside one undo step.
TEST_F(RenderSettingsForVray, EachColourMappingAndTheStartingStates) {
  RenderSettings* rs = doc()->GetActiveRenderSettings();
  struct Case {
    const char* name;
    int32_t mapping;
    bool alreadyVray, disabledEffect, otherEffect;
  };
  const Case cases[] = {
      {"mapping0", 0, false, false, true},  {"mapping1", 1, false, false, false},
      {"mapping2", 2, true, false, false},  {"mapping3", 3, true, true, false},
      {"mapping9", 9, false, false, false},
  };
  for (const Case& c : cases) {
    StartHost();
    ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
    rs = doc()->GetActiveRenderSettings();
    rs->GetDataContainer()->SetInt(kRenderOutputDepth, 1);
    if (c.alreadyVray) rs->GetDataContainer()->SetInt(kRenderEngine, 1019782);
    if (c.disabledEffect) {
      PostEffect* e = PostEffect::Alloc(1019782);
      e->SetBit(kBitPostEffectDisabled, true);
      rs->InsertPostEffect(e);
    }
    if (c.otherEffect) rs->InsertPostEffect(PostEffect::Alloc(kTypeOtherPostEffect));
    dialog_.colorMapping = c.mapping;
    doc()->StartUndo();
    ASSERT_TRUE(Builder().SetUpVrayRender());
    ASSERT_TRUE(Builder().SetUpVrayRender()) << "twice: still one Vray post effect";
    doc()->EndUndo();
    int vrays = 0;
    for (PostEffect* e = rs->GetFirstPostEffect(); e; e = e->GetNext())
      vrays += e->GetType() == 1019782;
    EXPECT_EQ(vrays, 1) << c.name;
    EXPECT_FALSE(VrayEffect()->GetBit(kBitPostEffectDisabled)) << c.name;
    EXPECT_EQ(rs->GetDataContainer()->GetInt(kRenderEngine), 1019782);
    const int32_t depth = rs->GetDataContainer()->GetInt(kRenderOutputDepth);
    // The depth follows the mapping: 3 gives 2, while 1 and 2 give 0. Mappings 0 and 9 keep the
    // starting value of 1.
    EXPECT_EQ(depth, c.mapping == 3 ? 2 : (c.mapping == 1 || c.mapping == 2) ? 0 : 1) << c.name;
    EXPECT_EQ(testing_support::CheckGolden(std::string("render/") + c.name + ".json", RenderDump()),
              "")
        << c.name;
  }
}

// The applied Vray effect gets a bitmap shader linked in slot 1188 and three changed parameters.
// Clear is then refused, run for engine 0, and confirmed for engine 1.
TEST_F(RenderSettingsForVray, ClearForBothEnginesConfirmedAndRefused) {
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  doc()->StartUndo();
  Builder().SetUpVrayRender();
  doc()->EndUndo();
  PostEffect* v = VrayEffect();
  Shader* shader = Shader::Alloc(kTypeBitmapShader);
  shader->InsertUnder(v);
  v->GetDataContainer()->SetLink(1188, shader->GetLink());
  v->SetParameter(1328, int32_t{1});
  v->SetParameter(1313, 3.0);
  v->SetParameter(1301, 2.0);  // a turned background, for Clear to reset

  // With No queued as the answer, the confirmation leaves both the scene and the open manager as
  // they were.
  host::QueueBoxAnswer(kBoxAnswerNo);
  dialog_.Command(menu::kClear, ParamContainer());
  EXPECT_NE(doc()->SearchObject("Elvora_Set"), nullptr) << "refused: nothing changes";
  EXPECT_TRUE(dialog_.IsOpen());
  EXPECT_EQ(host::MessageBoxes().back().text,
            "This will clear any Elvora preset(s) from the scene for the currently selected render "
            "engine. This "
            "option cannot be undone. \n\nAre you sure you want to proceed?");

  // For the host's renderer only the objects go.
  EXPECT_TRUE(dialog_.ClearSetFromScene(doc(), 0));
  EXPECT_EQ(doc()->SearchObject("Elvora_Set"), nullptr);
  EXPECT_EQ(v->GetDataContainer()->GetLink(1188), shader->GetLink());

  // For Vray the slots go back to their cleared values as well.
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  // With engine 1 and Yes as the answer, Clear also removes the effect's shader and resets the
  // three slots to 0, 1.0 and 0.0, then closes the manager.
  dialog_.renderEngine = 1;
  host::QueueBoxAnswer(kBoxAnswerYes);
  dialog_.Command(gadget::kClear, ParamContainer());
  EXPECT_FALSE(dialog_.IsOpen()) << "the manager closes";
  EXPECT_EQ(doc()->SearchObject("Elvora_Set"), nullptr);
  EXPECT_EQ(v->GetFirstShader(), nullptr);
  EXPECT_EQ(v->GetDataContainer()->GetLink(1188).serial, 0u);
  EXPECT_EQ(v->GetDataContainer()->GetInt(1328), 0);
  EXPECT_EQ(v->GetDataContainer()->GetDouble(1313), 1.0);
  EXPECT_EQ(v->GetDataContainer()->GetDouble(1301), 0.0);
  EXPECT_EQ(host::Live(host::Resource::Shader), 0);
}

}  // namespace
