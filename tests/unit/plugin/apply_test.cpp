/*
 * Tests the manager dialog's inbuilt apply against a collection of one sample folder. Each test
 * picks a preset by name, then runs ApplySetInbuilt or a single SceneBuilder step, and inspects
 * what the document holds afterwards: objects, tags, materials, console lines, live-resource
 * counts and golden dumps. The Apply fixture writes the collection prefs before OpenManager, and
 * its helpers all work on the shared dialog_ and the active document. Builder steps called on
 * their own are wrapped in StartUndo/EndUndo by the test. Injected allocation faults check that a
 * failed allocation skips its part and leaves nothing live.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "golden.h"
#include "ids.h"
#include "manager_fixture.h"
#include "neutral_dump.h"
#include "runtime/canonical_json.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "scene/light_angles.h"
#include "test_paths.h"

namespace {

using testing_support::ManagerTest;

// Headings are compared with EXPECT_EQ, for example NorthHeading(0.25) == -kPi, so this constant
// must equal the builder's pi exactly, not just nearly.
constexpr double kPi = 3.141592653589793;

// The sample collection: City Building Site, Harbour Dusk, Shaded Courtyard, Studio Three Lights.
class Apply : public ManagerTest {
 protected:
  // Writes one collection entry (count 1, entry 0 with the sample folder and the name "Samples")
  // into the loader's prefs, and only then opens the manager, so that the dialog's preset list is
  // built from SAMPLE_COLLECTION.
  void SetUp() override {
    ManagerTest::SetUp();
    ParamContainer prefs(ids::kLoaderPlugin);
    prefs.SetInt(pref::kCollectionCount, 1);
    prefs.SetFile(pref::CollectionFolderKey(0), FilePath(SAMPLE_COLLECTION));
    prefs.SetString(pref::CollectionNameKey(0), "Samples");
    WritePluginPrefs(ids::kLoaderPlugin, prefs, 0);
    OpenManager();
  }
  Document* doc() { return GetActiveDocument(); }
  // Selects the last preset whose UTF-8 name matches. If no name matches, currentPreset keeps its
  // old value and the assertion fails. Because the assertion sits in a helper, it returns only
  // from Pick, so callers run on after the fatal failure is recorded.
  void Pick(const std::string& name) {
    for (int32_t i = 0; i < dialog_.presetCount; ++i)
      if (dialog_.presetArray[i].name.ToUtf8() == name) dialog_.currentPreset = i;
    ASSERT_EQ(dialog_.presetArray[dialog_.currentPreset].name.ToUtf8(), name);
  }
  // The document dump with the machine's paths made neutral.
  std::string Dump() {
    return testing_support::NeutralDump(doc(), {{SAMPLE_COLLECTION, "SAMPLES"}});
  }
  // CheckGolden gives back an empty string on a match. Anything else is a description of the
  // difference, which EXPECT_EQ prints when the test fails.
  void ExpectGolden(const std::string& name) {
    EXPECT_EQ(testing_support::CheckGolden("apply/" + name, Dump()), "");
  }
  SceneObject* Find(const char* name) { return doc()->SearchObject(name); }
  // Lists only direct children, in document order, through GetDown and then GetNext. Grandchildren
  // are not included.
  std::vector<std::string> Children(SceneObject* parent) {
    std::vector<std::string> names;
    for (SceneObject* o = parent->GetDown(); o; o = o->GetNext())
      names.push_back(o->GetName().ToUtf8());
    return names;
  }
  // A null parent puts the light at the top level of the document. The result of InsertUnder is
  // not looked at.
  SceneObject* AddLight(const char* name, SceneObject* parent = nullptr) {
    SceneObject* l = SceneObject::Alloc(kTypeLight);
    l->SetName(name);
    l->InsertUnder(doc(), parent, nullptr);
    return l;
  }
};

TEST_F(Apply, AFullSetWithSkiesSunAndAnExistingLight) {
  // A light with a light below it lets the test check that switching off reaches nested lights as
  // well as top-level ones.
  SceneObject* lamp = AddLight("Desk lamp");
  AddLight("Inner lamp", lamp);
  Pick("Harbour Dusk");
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  SceneObject* group = Find("Elvora_Set");
  ASSERT_NE(group, nullptr);
  // The new set goes in first, ahead of the existing lamp.
  EXPECT_EQ(doc()->GetFirstObject(), group);
  EXPECT_EQ(Children(group), (std::vector<std::string>{
                                 "Important! Do not rename any of these objects!!", "Harbour Dusk",
                                 "Elvora_Sun", "Elvora_RESky", "Elvora_ENSky", "Elvora_BGSky"}));
  EXPECT_FALSE(lamp->GetEnabled());
  EXPECT_FALSE(lamp->GetDown()->GetEnabled()) << "lights below lights are switched off too";
  std::vector<std::string> materials;
  for (Material* m = doc()->GetFirstMaterial(); m; m = m->GetNext())
    materials.push_back(m->GetName().ToUtf8());
  EXPECT_EQ(materials, (std::vector<std::string>{"Elvora_RESky", "Elvora_ENSky", "Elvora_BGSky"}));
  // Harbour Dusk's north is 0.125. The rule is (u - 0.25) turns less a half, so
  // NorthHeading(0.125) = -0.25π - π = -1.25π.
  EXPECT_NEAR(group->GetRelRot().x, NorthHeading(0.125), 1e-12);
  ExpectGolden("harbour_skies.json");
}

TEST_F(Apply, SpheresAndTheLargestPreviewSize) {
  Pick("Harbour Dusk");
  std::string error;
  // kUseSpheres is set through UserSetValue, the way a user edit would set it. The radius and
  // preview size are written to the gadgets and then read back with ReadOptions before the apply.
  host::UserSetValue(&dialog_, gadget::kUseSpheres, "true", &error);
  dialog_.SetMeter(gadget::kSphereRadius, 2500.0, 0, 1e308, 1);
  dialog_.SetInt32(gadget::kPreviewSize, 7008);
  dialog_.ReadOptions();
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  SceneObject* bg = Find("Elvora_BGSky");
  SceneObject* env = Find("Elvora_ENSky");
  SceneObject* ref = Find("Elvora_RESky");
  for (SceneObject* s : {bg, env, ref}) {
    EXPECT_EQ(s->GetType(), kTypeSphere);
    // Parameter 1110 of every sphere carries the 2500 radius given above.
    EXPECT_EQ(s->GetDataContainer()->GetDouble(1110), 2500.0);
  }
  auto tagTypes = [](SceneObject* o) {
    std::vector<int32_t> t;
    for (SceneTag* tag = o->GetFirstTag(); tag; tag = tag->GetNext()) t.push_back(tag->GetType());
    return t;
  };
  EXPECT_EQ(tagTypes(bg),
            (std::vector<int32_t>{kTypeCompositingTag, kTypeTextureTag, kTypePhongTag}));
  EXPECT_EQ(tagTypes(env), (std::vector<int32_t>{kTypeCompositingTag, kTypeTextureTag}));
  EXPECT_EQ(ref->GetDataContainer()->GetInt(1113, -1), 0);
  EXPECT_EQ(env->GetDataContainer()->GetInt(1113, -1), 1) << "only the reflection sphere";
  // Materials come in the order RESky, ENSky, BGSky, so the third one is the background. Preview
  // size 7008 gives code 13, the same as in the table of the next test.
  Material* bgMaterial = doc()->GetFirstMaterial()->GetNext()->GetNext();
  EXPECT_EQ(bgMaterial->GetName().ToUtf8(), "Elvora_BGSky");
  EXPECT_EQ(bgMaterial->GetDataContainer()->GetInt(500), 13);
  EXPECT_EQ(doc()->GetFirstMaterial()->GetDataContainer()->GetInt(500), 0)
      << "never set on the reflection";
  ExpectGolden("harbour_spheres.json");
}

TEST_F(Apply, PreviewCodesAndTheTurnToNorth) {
  // Sizes 7000 to 7008 map to growing codes. 6000 and 9000 lie outside that range and give 0, the
  // same as 7000.
  const std::pair<int32_t, int32_t> codes[] = {{7000, 0},  {7001, 6}, {7004, 9},
                                               {7008, 13}, {6000, 0}, {9000, 0}};
  Pick("Harbour Dusk");
  for (const auto& [size, code] : codes) {
    dialog_.previewSize = size;
    // Called directly, with no undo bracket, on the same preset each time; only the preview size
    // changes between calls.
    Material* m = Builder().MakeSkyMaterial("background.jpg", "m", kSkyBackground);
    EXPECT_EQ(m->GetDataContainer()->GetInt(500, -1), code) << size;
  }
  // (0.25 - 0.25) turns less a half gives -π; (0.75 - 0.25) turns is π, less a half gives 0.
  EXPECT_EQ(NorthHeading(0.25), -kPi);
  EXPECT_EQ(NorthHeading(0.75), 0.0);
}

TEST_F(Apply, SunAndLightPlacesFromImageCoordinates) {
  struct Case {
    double u, v, heading, pitch, height;
  };
  // The expected values follow heading = π/2 - 2πu, pitch = π(v - 0.5) and height = 500·cos(πv).
  // For example u = 0.75 gives -π, and v = 1 gives pitch π/2 and height -500.
  const Case cases[] = {
      {0.0, 0.0, kPi / 2, -kPi / 2, 500.0},
      {0.25, 0.25, 0.0, -kPi / 4, 500.0 * std::sin(kPi / 4)},
      {0.5, 0.5, -kPi / 2, 0.0, 0.0},
      {0.75, 1.0, -kPi, kPi / 2, -500.0},
  };
  for (const Case& c : cases) {
    LightPlacement p = PlaceFromImage(c.u, c.v);
    EXPECT_NEAR(p.heading, c.heading, 1e-12) << c.u;
    EXPECT_NEAR(p.pitch, c.pitch, 1e-12) << c.v;
    EXPECT_NEAR(p.height, c.height, 1e-9) << c.v;
  }
  // A sun at (0.25, 0.5) stands at the origin, unturned.
  Pick("Harbour Dusk");
  // By the formulas above, (0.25, 0.5) gives heading 0 and height 0. That is why the rotation and
  // the y position below are checked against zero.
  dialog_.presetArray[dialog_.currentPreset].sunU = 0.25;
  dialog_.presetArray[dialog_.currentPreset].sunV = 0.5;
  doc()->StartUndo();
  ASSERT_TRUE(Builder().AddSun(nullptr, nullptr));
  doc()->EndUndo();
  SceneObject* sun = Find("Elvora_Sun");
  EXPECT_NEAR(sun->GetRelRot().x, 0.0, 1e-12);
  EXPECT_NEAR(sun->GetRelPos().y, 0.0, 1e-9);
  EXPECT_EQ(sun->GetDataContainer()->GetInt(90002), 3);
  EXPECT_EQ(sun->GetDataContainer()->GetInt(90003), 2);
  EXPECT_EQ(sun->GetFirstTag(), nullptr) << "no Vray tag for the host's renderer";
}

// A value past the largest number reads as infinite: what is made from it
// stays out of the scene, and one console line says which set and key.
// Finite values, however far outside 0 to 1, work as always.
TEST_F(Apply, ANumberTheSceneCannotHoldIsLeftOutAndSaidOnce) {
  // HUGE_VAL is positive infinity, the value a number past the largest double reads as.
  const double inf = HUGE_VAL;
  // Each apply removes the earlier set, so Find sees only the objects the latest apply made.
  dialog_.deleteEarlierSets = true;
  // Counts exact console lines, prefix included, so a message logged twice or with other wording
  // fails the count.
  auto said = [](const std::string& line) {
    const auto& log = host::ConsoleLog();
    return std::count(log.begin(), log.end(), "Elvora Loader: " + line);
  };
  Pick("Harbour Dusk");
  PresetData& harbour = dialog_.presetArray[dialog_.currentPreset];
  struct North {
    double north;
    double heading;  // NAN: not turned
  };
  // North u turns the set by (u - 0.25) whole turns less a half: 1.25 by a
  // half turn, -3.75 by four turns back and a half (not brought into one turn).
  for (const North& n : {North{inf, NAN}, North{-inf, NAN}, North{1e308, NAN}, North{1.25, kPi},
                         North{-3.75, -9.0 * kPi}}) {
    SCOPED_TRACE(n.north);
    harbour.north = n.north;
    host::ClearConsoleLog();
    ASSERT_TRUE(dialog_.ApplySetInbuilt());
    const bool turned = !std::isnan(n.heading);
    EXPECT_EQ(Find("Elvora_Set")->GetRelRot().x, turned ? n.heading : 0.0);
    EXPECT_EQ(said("North of \"Harbour Dusk\" is not a number the scene can use; the set is not "
                   "turned."),
              turned ? 0 : 1);
    EXPECT_NE(Find("Elvora_Sun"), nullptr) << "the rest of the set is made";
  }
  // Restores Harbour Dusk's north, 0.125, so the sun cases below are not affected by a rejected
  // north.
  harbour.north = 0.125;

  struct Sun {
    // A pointer to member lets one loop set each sun field to a bad value, apply, and then put the
    // kept value back.
    double PresetData::*field;
    double value;
    const char* key;
  };
  for (const Sun& s : {Sun{&PresetData::sunU, -inf, "SUNu"}, Sun{&PresetData::sunV, inf, "SUNv"},
                       Sun{&PresetData::sunMulti, inf, "SUNmulti"}}) {
    SCOPED_TRACE(s.key);
    const double kept = harbour.*s.field;
    harbour.*s.field = s.value;
    host::ClearConsoleLog();
    ASSERT_TRUE(dialog_.ApplySetInbuilt());
    EXPECT_EQ(Find("Elvora_Sun"), nullptr);
    EXPECT_EQ(said(std::string(s.key) +
                   " of \"Harbour Dusk\" is not a number the scene can use; the sun is not made."),
              1);
    harbour.*s.field = kept;
  }
  // Only the missing sun is checked for the colour; no console line is counted.
  harbour.sunColor.y = inf;
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  EXPECT_EQ(Find("Elvora_Sun"), nullptr) << "a colour part too";
  harbour.sunColor.y = 0.5;

  // A light whose number cannot be held is not made; the others are. An
  // omni light is not turned, so its u does not count.
  Pick("Studio Three Lights");
  PresetData& studio = dialog_.presetArray[dialog_.currentPreset];
  // Messages number lights from 1, so lights[1] is "light 2" (Fill) and lights[2] is "light 3"
  // (Rim). Key, lights[0], is left as it was.
  studio.lights[1].multi = inf;
  studio.lights[2].u = -inf;
  host::ClearConsoleLog();
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  EXPECT_NE(Find("Key"), nullptr);
  EXPECT_EQ(Find("Fill"), nullptr);
  EXPECT_EQ(Find("Rim"), nullptr);
  EXPECT_EQ(said("LIGHTmulti of light 2 of \"Studio Three Lights\" is not a number the scene can "
                 "use; the light is not made."),
            1);
  EXPECT_EQ(said("LIGHTu of light 3 of \"Studio Three Lights\" is not a number the scene can use; "
                 "the light is not made."),
            1);
  std::string error;
  // Kind 1 makes omnis. Rim now appears because an omni's u is not used, but Fill stays missing
  // because its multiplier still counts. Earlier sets are still being deleted, from the setting at
  // the start of the test.
  host::UserSetValue(&dialog_, gadget::kLightKind, "1", &error);
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  EXPECT_EQ(Find("Fill"), nullptr);
  EXPECT_NE(Find("Rim"), nullptr) << "omnis";
}

TEST_F(Apply, LightsAreListedLastFirstAndOmnisAreNotTurned) {
  Pick("Studio Three Lights");
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  // The lights are listed Rim, Fill, Key, the reverse of the preset's order Key, Fill, Rim. The
  // info object and the preset's name come first, and the skies come last.
  EXPECT_EQ(Children(Find("Elvora_Set")),
            (std::vector<std::string>{"Important! Do not rename any of these objects!!",
                                      "Studio Three Lights", "Rim", "Fill", "Key", "Elvora_RESky",
                                      "Elvora_ENSky", "Elvora_BGSky"}));
  EXPECT_EQ(Find("Key")->GetDataContainer()->GetInt(90002), 1) << "spots";
  EXPECT_NE(Find("Key")->GetRelRot().x, 0.0);
  std::string error;
  host::UserSetValue(&dialog_, gadget::kLightKind, "1", &error);
  // Without deleting the earlier set, Find could return the spot lights from the first apply.
  host::UserSetValue(&dialog_, gadget::kDeleteEarlierSets, "true", &error);
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  EXPECT_EQ(Find("Key")->GetDataContainer()->GetInt(90002), 0) << "omnis";
  EXPECT_EQ(Find("Key")->GetRelRot(), (Vec3{0, 0, 0}));
  EXPECT_EQ(Find("Fill")->GetRelRot(), (Vec3{0, 0, 0}));
  ExpectGolden("three_lights_omnis.json");
}

TEST_F(Apply, ALightsmithSetGetsItsCardsButNoSkiesAndNoTurn) {
  Pick("Shaded Courtyard");
  // The card's scale checked below is this value times the section's own 2.0: 50 × 2.0 = 100 on
  // each axis.
  dialog_.lightsmithScale = 50.0;
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  SceneObject* group = Find("Elvora_Set");
  // The Lightsmith set is neither turned to north nor given sky objects.
  EXPECT_EQ(group->GetRelRot(), (Vec3{0, 0, 0}));
  EXPECT_EQ(Find("Elvora_BGSky"), nullptr);
  SceneObject* cards = Find("Lightsmith objects");
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(Children(cards), (std::vector<std::string>{"softbox_frame", "softbox_card"}));
  SceneObject* card = Find("softbox_card");
  EXPECT_EQ(card->GetRelScale(), (Vec3{100, 100, 100}))
      << "Lightsmith scale 50 times the section's 2.0";
  EXPECT_EQ(card->GetFirstTag()->GetDataContainer()->GetInt(1004), 6);
  std::vector<std::string> materials;
  for (Material* m = doc()->GetFirstMaterial(); m; m = m->GetNext())
    materials.push_back(m->GetName().ToUtf8());
  // Sky materials are still made and follow the two Lightsmith materials, which come first.
  EXPECT_EQ(materials, (std::vector<std::string>{"Elvora LS frame", "Elvora LS illum.",
                                                 "Elvora_RESky", "Elvora_ENSky", "Elvora_BGSky"}))
      << "the sky materials are made all the same, used by no object";
  Material* illum = doc()->GetFirstMaterial()->GetNext();
  EXPECT_TRUE(illum->GetChannelState(kChannelColor));
  EXPECT_TRUE(illum->GetChannelState(kChannelLuminance));
  EXPECT_FALSE(illum->GetChannelState(kChannelSpecular));
  EXPECT_TRUE(illum->GetChannelState(kChannelAlpha)) << "the section has a mask";
  EXPECT_EQ(illum->GetDataContainer()->GetDouble(1112), 2.0);
  Material* frame = doc()->GetFirstMaterial();
  EXPECT_TRUE(frame->GetChannelState(kChannelSpecular));
  EXPECT_FALSE(frame->GetChannelState(kChannelLuminance));
  // The scene files loaded to copy the cards from must all be freed by the time the apply returns.
  EXPECT_EQ(host::Live(host::Resource::Document), 0) << "the loaded scene files are freed";
  ExpectGolden("softbox.json");
}

TEST_F(Apply, LightsmithMaterialsForVray) {
  ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
  dialog_.vrayInstalled = true;
  dialog_.renderEngine = 1;
  dialog_.brdfMode = 0;
  dialog_.lightsmithIntensity = 2.0;
  Pick("Shaded Courtyard");
  // The expected 6.0 at parameter 3207 comes from lightsmithIntensity 2.0 times this section's
  // multiplier 3.0.
  dialog_.presetArray[dialog_.currentPreset].lightsmiths[0].multi = 3.0;
  doc()->StartUndo();
  Builder().AddLightsmithObjects(nullptr, nullptr);
  doc()->EndUndo();
  Material* illum = doc()->GetFirstMaterial()->GetNext();
  EXPECT_EQ(illum->GetType(), 1020295);
  EXPECT_EQ(illum->GetDataContainer()->GetDouble(3207), 6.0);
  EXPECT_FALSE(illum->GetDataContainer()->GetBool(3209, true));
  EXPECT_TRUE(illum->GetDataContainer()->GetBool(3107)) << "the mask is linked";
}

// The builder builds the set and the options it is given: neither the
// manager's current set nor its option fields take part.
TEST_F(Apply, TheBuilderFollowsTheSetAndOptionsItIsGiven) {
  ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
  // The dialog's own fields say: no current set, the host engine and lightKind 0. The options
  // below say Vray and omnis. The results must follow the options and the hand-made set, not these
  // fields.
  dialog_.currentPreset = -1;
  dialog_.renderEngine = static_cast<int32_t>(RenderEngine::kHost);
  dialog_.lightKind = 0;
  PresetData set;
  set.name = "Made by hand";
  set.lights = SharedBlock<LightData>::Make(2);
  set.lightCount = 2;
  set.lights[0] = LightData{"Left", {1.0, 0.5, 0.25}, 2.0, 0.1, 0.4};
  set.lights[1] = LightData{"Right", {0.25, 0.5, 1.0}, 3.0, 0.6, 0.4};
  // Starts from the dialog's fields, then overrides the engine, the Vray flag and the light kind.
  BuildOptions options = dialog_.BuildOptionsFromFields();
  options.renderEngine = RenderEngine::kVray;
  options.vrayInstalled = true;
  options.lightKind = 1;  // omnis
  doc()->StartUndo();
  ASSERT_TRUE(SceneBuilder(doc(), set, options).AddSetLights(nullptr, nullptr));
  doc()->EndUndo();
  for (const char* name : {"Left", "Right"}) {
    SceneObject* light = Find(name);
    ASSERT_NE(light, nullptr) << name;
    EXPECT_EQ(light->GetDataContainer()->GetInt(kLightType, -1), kLightTypeOmni) << name;
    EXPECT_EQ(light->GetRelRot().x, 0.0) << name << ": an omni is not turned";
    ASSERT_NE(light->GetFirstTag(), nullptr) << name;
    EXPECT_EQ(light->GetFirstTag()->GetType(), 1020441) << name << ": Vray's light tag";
  }
  // Right's brightness equals the 3.0 in its LightData, the only value that differs from Left's in
  // that position.
  EXPECT_EQ(Find("Right")->GetDataContainer()->GetDouble(kLightBrightness), 3.0);
}

TEST_F(Apply, AnEmptyDocumentAndNoCurrentSet) {
  // With no current set the apply fails and adds nothing to the document.
  dialog_.currentPreset = -1;
  EXPECT_FALSE(dialog_.ApplySetInbuilt());
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
  Pick("City Building Site");
  // City Building Site has switchOffLights on. In an empty document there are no lights to walk
  // through, and the apply must still succeed.
  ASSERT_TRUE(dialog_.switchOffLights);
  ASSERT_TRUE(dialog_.ApplySetInbuilt()) << "an empty document: no walk, the set is built";
  EXPECT_NE(Find("Elvora_Sun"), nullptr) << "the light named Sun became the sun";
  EXPECT_NE(Find("Ground bounce"), nullptr);
}

TEST_F(Apply, UndoRemovesTheSetAndBringsBackWhatItChanged) {
  AddLight("Desk lamp");
  Pick("Harbour Dusk");
  ASSERT_TRUE(dialog_.ApplySetInbuilt());  // the first set
  // Dump taken after the first set and before the second, to compare against once the second set
  // is undone.
  const std::string before = Dump();
  Pick("Studio Three Lights");
  ASSERT_TRUE(dialog_.ApplySetInbuilt());  // hides the first
  // The newest set is first in the document, so the Harbour set is the object after it.
  SceneObject* first = doc()->GetFirstObject()->GetNext();
  EXPECT_EQ(first->GetEditorMode(), kModeOff);
  EXPECT_EQ(first->GetRenderMode(), kModeOff);
  ASSERT_TRUE(doc()->DoUndo());
  // Keeps only the part of the dump before the "sceneChanged" key, where the history and refresh
  // count begin.
  auto strip = [](std::string s) {  // the history and the refresh count differ, as they should
    s = s.substr(0, s.find("\"sceneChanged\""));
    return s;
  };
  EXPECT_EQ(strip(Dump()), strip(before));
  EXPECT_EQ(host::Live(host::Resource::Object), 0);
  EXPECT_EQ(host::Live(host::Resource::Material), 0);
  ASSERT_TRUE(doc()->DoRedo());
  EXPECT_NE(Find("Rim"), nullptr);
}

TEST_F(Apply, EveryAllocationThatFailsIsSkippedAndNothingIsLeftBehind) {
  Pick("Harbour Dusk");
  // With no set lights, each kind's allocations are the skies, the sun and what they need.
  dialog_.presetArray[dialog_.currentPreset].lightCount = 0;
  const host::Resource kinds[] = {host::Resource::Object, host::Resource::Tag,
                                  host::Resource::Material, host::Resource::Shader,
                                  host::Resource::PostEffect};
  for (host::Resource kind : kinds) {
    // Each round starts a fresh host, attaches the dialog again, and arms one fault for this kind
    // after the given number of allocations. The apply must still return true, with nothing of any
    // kind left live.
    for (int after = 0; after < 40; ++after) {
      StartHost();
      Attach();
      host::FailNext(kind, 1, after);
      EXPECT_TRUE(dialog_.ApplySetInbuilt()) << host::ResourceName(kind) << " " << after;
      for (host::Resource k : kinds)
        EXPECT_EQ(host::Live(k), 0) << host::ResourceName(kind) << " " << after;
      // Past the last allocation of this kind the fault is never used: done.
      if (host::PendingFaults(kind) > 0) break;
    }
  }
}

}  // namespace
