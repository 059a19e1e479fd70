// The Vray tags of the sun and the set's lights, and the environment light.
#include "vray_fixture.h"

namespace {

using testing_support::VrayTest;
using VrayLights = VrayTest;

// A fresh Vray light tag, for what the host gives a new one.
ParamContainer NewLightTag() {
  // Allocating a tag, copying its container and freeing the tag yields the defaults without adding
  // anything to a document.
  SceneTag* tag = SceneTag::Alloc(1020441);
  ParamContainer values = *tag->GetDataContainer();
  Node::Free(tag);
  return values;
}

TEST_F(VrayLights, TheSunTagWithAndWithoutTheSunMultiplier) {
  const ParamContainer fresh = NewLightTag();
  // The factor arithmetic below relies on these two defaults.
  ASSERT_EQ(fresh.GetDouble(1026), 1.5);
  ASSERT_EQ(fresh.GetDouble(1015), 0.75);
  for (bool multiply : {true, false}) {
    host::NewDocument();
    dialog_.vraySunMulti = multiply;
    ASSERT_TRUE(dialog_.ApplySetVray());
    SceneObject* sun = doc()->SearchObject("Elvora_Sun");
    ASSERT_NE(sun, nullptr);
    SceneTag* tag = sun->GetFirstTag();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->GetType(), 1020441);
    // The sun carries exactly one tag, the Vray light tag.
    EXPECT_EQ(tag->GetNext(), nullptr);
    const ParamContainer& t = *tag->GetDataContainer();
    EXPECT_EQ(t.GetInt(1011), 1);
    EXPECT_EQ(t.GetInt(1020), 1);
    const double factor = multiply ? Set().sunMulti : 1.0;  // 1.4 in Harbour Dusk
    // Both tag values are scaled by the same factor: with Harbour Dusk that is 1.5 × 1.4 = 2.1 and
    // 0.75 × 1.4 = 1.05, and without the multiplier they stay at the defaults.
    EXPECT_EQ(t.GetDouble(1026), 1.5 * factor) << multiply;
    EXPECT_EQ(t.GetDouble(1015), 0.75 * factor) << multiply;
    SceneObject* env = doc()->SearchObject("Elvora_EnvLight");
    ASSERT_NE(env, nullptr);
    // The environment light's value at 90001 switches source: the set's sunMulti with the
    // multiplier on, its evMulti with it off.
    EXPECT_EQ(env->GetDataContainer()->GetDouble(90001), multiply ? Set().sunMulti : Set().evMulti);
  }
}

TEST_F(VrayLights, SetLightsCarryAnUntouchedVrayTagOnlyForVray) {
  Pick("Studio Three Lights");
  const ParamContainer fresh = NewLightTag();
  ASSERT_TRUE(dialog_.ApplySetVray());
  for (const char* name : {"Key", "Fill", "Rim"}) {
    SceneObject* light = doc()->SearchObject(name);
    ASSERT_NE(light, nullptr) << name;
    SceneTag* tag = light->GetFirstTag();
    ASSERT_NE(tag, nullptr) << name;
    EXPECT_EQ(tag->GetType(), 1020441);
    // The whole container equals a fresh tag's, so the apply adds the tag but sets nothing on it.
    EXPECT_EQ(*tag->GetDataContainer(), fresh) << name << ": no tag parameter is set";
  }
  host::NewDocument();
  dialog_.renderEngine = 0;
  // On a new document with the host's renderer, the inbuilt apply gives the same lights no tag at
  // all.
  ASSERT_TRUE(dialog_.ApplySetInbuilt());
  for (const char* name : {"Key", "Fill", "Rim"}) {
    SceneObject* light = doc()->SearchObject(name);
    ASSERT_NE(light, nullptr) << name;
    EXPECT_EQ(light->GetFirstTag(), nullptr) << name;
  }
}

TEST_F(VrayLights, TheEnvironmentLightItsTagAndImage) {
  ASSERT_TRUE(dialog_.ApplySetVray());
  SceneObject* light = doc()->SearchObject("Elvora_EnvLight");
  ASSERT_NE(light, nullptr);
  const ParamContainer& l = *light->GetDataContainer();
  EXPECT_EQ(l.GetInt(90002), 8);
  EXPECT_EQ(l.GetInt(90003), 2);
  EXPECT_EQ(l.GetInt(100015), 5);
  EXPECT_EQ(l.GetDouble(90013), 500.0);
  const Vec3 sun = Set().sunColor;
  // Only the x and z components are compared with the set's sun colour.
  EXPECT_EQ(l.GetVector(90000).x, sun.x);
  EXPECT_EQ(l.GetVector(90000).z, sun.z);
  SceneTag* tag = light->GetFirstTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetType(), 1020441);
  const ParamContainer& t = *tag->GetDataContainer();
  const std::pair<int32_t, int32_t> ints[] = {{1009, 2}, {1005, 64}, {1030, 1},
                                              {1036, 2}, {1010, 1},  {1099, 0}};
  // Reading with a default of -1 makes an absent parameter fail rather than match a 0.
  for (const auto& [id, v] : ints) EXPECT_EQ(t.GetInt(id, -1), v) << id;
  // The tag's image chain has the same shape as a slot chain: a mirrored shader of type 1025517
  // linking at 1000 to the bitmap shader.
  Shader* flip = Linked(tag, 1031);
  ASSERT_NE(flip, nullptr);
  EXPECT_EQ(flip->GetType(), 1025517);
  EXPECT_TRUE(flip->GetDataContainer()->GetBool(1010));
  Shader* bitmap = Linked(flip, 1000);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetType(), kTypeBitmapShader);
  // The expected path is the set folder joined with the set's refFile, as the fixture's SetFile
  // builds it.
  EXPECT_EQ(bitmap->GetDataContainer()->GetFile(1000).GetString().ToUtf8(), SetFile(Set().refFile))
      << "lit by the reflection image";
  EXPECT_EQ(bitmap->GetDataContainer()->GetInt(2017), 2);
}

// Undo takes the light with its tag and shaders away, redo brings back the
// same document, and nothing is left over either way.
TEST_F(VrayLights, TheEnvironmentLightUndoesAndRedoes) {
  ASSERT_TRUE(dialog_.ApplySetVray());
  // Only the dump text before the renderSettings key is compared, so render-settings content plays
  // no part in the comparison.
  auto objects = [&] { return Dump().substr(0, Dump().find("\"renderSettings\"")); };
  const std::string applied = objects();
  ASSERT_TRUE(doc()->DoUndo());
  // A single undo takes away every object the apply created.
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
  ASSERT_TRUE(doc()->DoRedo());
  EXPECT_EQ(objects(), applied);
  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
  // The removed light, tag and shaders now sit in the history, yet LiveNodes reads 0 both here and
  // after the document closes.
  EXPECT_EQ(LiveNodes(), 0);
  host::CloseDocuments();
  EXPECT_EQ(LiveNodes(), 0) << "the history frees what it kept, once";
}

TEST_F(VrayLights, NoEnvironmentLightForALightsmithSetOrGIFromTheImage) {
  Pick("Shaded Courtyard");
  ASSERT_TRUE(dialog_.ApplySetVray());
  EXPECT_EQ(doc()->SearchObject("Elvora_EnvLight"), nullptr);
  // For this Lightsmith set no environment light is made, yet switch 1327 still reads 0.
  EXPECT_EQ(Params().GetInt(1327, -1), 0) << "its slot is emptied all the same";
  Pick("Harbour Dusk");
  dialog_.vrayGIEnvironment = true;
  // This apply goes into the same document, so the check covers GI from the image with a set that
  // makes the light when that option is off.
  ASSERT_TRUE(dialog_.ApplySetVray());
  EXPECT_EQ(doc()->SearchObject("Elvora_EnvLight"), nullptr);
}

}  // namespace
