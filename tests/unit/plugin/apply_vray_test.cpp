// The Vray environment slots: images, rotations, multipliers, switches, the
// background filter, missing and empty images, and the editor background.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/light_angles.h"
#include "vray_fixture.h"

namespace {

using testing_support::VrayTest;
using ApplyVray = VrayTest;

constexpr double kUntouched = 9.0;

// Marks every slot value, so a test sees which ones an apply wrote.
void MarkSlots(PostEffect* vray) {
  for (int32_t id : {1301, 1307, 1308, 1312, 1313, 1317, 1318}) vray->SetParameter(id, kUntouched);
  // Switches are marked 7 so that both a 0 and a 1 written by the apply can be told apart from an
  // untouched switch.
  for (int32_t id : {1327, 1328, 1329}) vray->SetParameter(id, int32_t{7});
}

TEST_F(ApplyVray, TheDefaultApply) {
  ASSERT_TRUE(dialog_.ApplySetVray());
  EXPECT_EQ(SlotImage(1186), SetFile(Set().bgFile));
  // GI from the environment image is off by default, so slot 1187 gets no image.
  EXPECT_EQ(SlotImage(1187), "(empty)") << "the environment light lights the scene instead";
  EXPECT_EQ(SlotImage(1188), SetFile(Set().refFile));
  EXPECT_EQ(SlotImage(1189), SetFile(Set().refFile)) << "refraction shows the reflection image";
  // The three chains are the background, the reflection and the refraction.
  EXPECT_EQ(ShadersUnderVray(), 3) << "the GI slot is only emptied: no chain is made for it";
  EXPECT_EQ(LiveNodes(), 0);
  ExpectGolden("harbour_default.json");
}

TEST_F(ApplyVray, EachSlotTakesItsImageRotationAndMultiplier) {
  dialog_.vrayGIEnvironment = true;
  Set().evMulti = 1.7;
  Set().refMulti = 0.6;
  struct Case {
    bool toNorth;
    double north, heading;
  };
  // With rotateToNorth off the heading is 0 whatever the north. With it on, the heading is (north
  // - 0.25) turns less a half: 0.25 gives -π, 0.75 gives 0, and 0.5 gives π/2 - π = -π/2.
  const Case cases[] = {{false, 0.25, 0.0},
                        {false, 0.5, 0.0},
                        {true, 0.25, -std::numbers::pi},
                        {true, 0.75, 0.0},
                        {true, 0.5, -std::numbers::pi / 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotateToNorth " << c.toNorth << ", north " << c.north);
    // A fresh document for each case, so the check on the group's turn reads this apply's group.
    host::NewDocument();
    dialog_.rotateToNorth = c.toNorth;
    Set().north = c.north;
    ASSERT_TRUE(dialog_.ApplySetVray());
    // All four rotation parameters take the same heading.
    for (int32_t rotation : {1301, 1307, 1312, 1317})
      EXPECT_EQ(Params().GetDouble(rotation), c.heading) << rotation;
    EXPECT_EQ(doc()->GetFirstObject()->GetRelRot().x, c.toNorth ? c.heading : 0.0)
        << "the group turns alike";
    EXPECT_EQ(SlotImage(1187), SetFile(Set().evFile));
    EXPECT_EQ(Params().GetInt(1327), 1);
    // 1308 follows evMulti. Both 1313 and 1318 follow refMulti, because refraction uses the
    // reflection image.
    EXPECT_EQ(Params().GetDouble(1308), 1.7);
    EXPECT_EQ(Params().GetDouble(1313), 0.6);
    EXPECT_EQ(Params().GetDouble(1318), 0.6);
    EXPECT_FALSE(Params().Has(1302)) << "the background has no multiplier";
  }
}

TEST_F(ApplyVray, OnlyThe32BitWorkflowDarkensTheBackground) {
  // Mappings 0, 1, 2 and 9 leave the filter at 1.0 on parameter 1011; only 3 sets 0.4545. The
  // filter is the shader linked at 1000 of the background slot's shader.
  for (int32_t mapping : {0, 1, 2, 3, 9}) {
    dialog_.colorMapping = mapping;
    ASSERT_TRUE(dialog_.ApplySetVray());
    Shader* filter = Linked(Slot(1186), 1000);
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->GetType(), kTypeFilterShader);
    EXPECT_EQ(filter->GetDataContainer()->GetDouble(1011), mapping == 3 ? 0.4545 : 1.0)
        << "mapping " << mapping;
  }
}

TEST_F(ApplyVray, RefractionOffKeepsTheRefractionLinkAndSwitchesItOff) {
  ASSERT_TRUE(dialog_.ApplySetVray());
  // Pointers from the first apply, compared after the second to see which slots were rebuilt.
  Shader* earlier = Slot(1189);
  Shader* earlierReflection = Slot(1188);
  dialog_.vrayRefraction = false;
  ASSERT_TRUE(dialog_.ApplySetVray());
  // Refraction keeps the same shader and only its switch 1329 goes to 0, while the reflection gets
  // a new chain and its switch 1328 stays 1.
  EXPECT_EQ(Slot(1189), earlier);
  EXPECT_EQ(Params().GetInt(1329), 0);
  EXPECT_NE(Slot(1188), earlierReflection) << "the reflection is filled again";
  EXPECT_EQ(Params().GetInt(1328), 1);
}

TEST_F(ApplyVray, SlotsSwitchedOffAreClearedAndUndoBringsThemBack) {
  dialog_.vrayGIEnvironment = true;
  ASSERT_TRUE(dialog_.ApplySetVray());
  // The link's serial identifies the reflection shader, so after undo the test can check that the
  // very same shader is back.
  const uint64_t reflection = Slot(1188)->GetLink().serial;
  dialog_.makeReflection = false;
  dialog_.makeBackground = false;
  dialog_.vrayGIEnvironment = false;  // GI from the environment light: its slot is emptied
  ASSERT_TRUE(dialog_.ApplySetVray());
  for (int32_t link : {1186, 1187, 1188, 1189}) EXPECT_EQ(Slot(link), nullptr) << link;
  // The switches default to 7 in this read, so a switch that was never written could not pass as
  // 0.
  for (int32_t sw : {1327, 1328, 1329}) EXPECT_EQ(Params().GetInt(sw, 7), 0) << sw;
  EXPECT_EQ(ShadersUnderVray(), 0) << "the cleared shaders are taken out";
  ASSERT_TRUE(doc()->DoUndo());
  ASSERT_NE(Slot(1188), nullptr);
  EXPECT_EQ(Slot(1188)->GetLink().serial, reflection);
  // GI was on for the first apply, so undo brings back four chains, the GI slot among them.
  EXPECT_EQ(ShadersUnderVray(), 4);
  EXPECT_EQ(SlotImage(1187), SetFile(Set().evFile));
  ASSERT_TRUE(doc()->DoRedo());
  EXPECT_EQ(Slot(1188), nullptr);
  EXPECT_EQ(LiveNodes(), 0);
}

// An empty image field sets nothing of its slot; a missing image file sets
// the switch and the link but leaves the rotation and multiplier (except
// the background's rotation, which is set in any case).
TEST_F(ApplyVray, MissingAndEmptyImages) {
  dialog_.vrayGIEnvironment = true;
  struct Case {
    const char* field;  // "bg", "ev", "ref"
    const char* value;
    std::vector<int32_t> links;     // slots linked to a new chain
    std::vector<int32_t> switches;  // switches that became 1
    std::vector<int32_t> written;   // rotations and multipliers written
    int chains;                     // chains inserted under the post effect
  };
  const Case cases[] = {
      {"bg", "", {1187, 1188, 1189}, {1327, 1328, 1329}, {1307, 1308, 1312, 1313, 1317, 1318}, 4},
      {"bg",
       "gone.jpg",
       {1186, 1187, 1188, 1189},
       {1327, 1328, 1329},
       {1301, 1307, 1308, 1312, 1313, 1317, 1318},
       4},
      {"ev", "", {1186, 1188, 1189}, {1328, 1329}, {1301, 1312, 1313, 1317, 1318}, 4},
      {"ev",
       "gone.hdr",
       {1186, 1187, 1188, 1189},
       {1327, 1328, 1329},
       {1301, 1312, 1313, 1317, 1318},
       4},
      {"ref", "", {1186, 1187}, {1327}, {1301, 1307, 1308}, 3},
      {"ref", "gone.hdr", {1186, 1187, 1188, 1189}, {1327, 1328, 1329}, {1301, 1307, 1308}, 4},
  };
  // Each case starts from the preset's original three file names and changes just one of them.
  const PresetData original = Set();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " = \"" << c.value << "\"");
    host::NewDocument();
    doc()->StartUndo();
    // Sets up the Vray render before MarkSlots, so the post effect exists to be marked and the
    // apply writes over known values.
    Builder().SetUpVrayRender();
    doc()->EndUndo();
    MarkSlots(Vray());
    Set().bgFile = original.bgFile;
    Set().evFile = original.evFile;
    Set().refFile = original.refFile;
    // Binds a reference to the preset field the case names, so assigning to it changes the preset
    // itself.
    HostString& field = std::string(c.field) == "bg"   ? Set().bgFile
                        : std::string(c.field) == "ev" ? Set().evFile
                                                       : Set().refFile;
    field = HostString(c.value);
    ASSERT_TRUE(dialog_.ApplySetVray());
    for (int32_t link : {1186, 1187, 1188, 1189}) {
      const bool linked = std::find(c.links.begin(), c.links.end(), link) != c.links.end();
      EXPECT_EQ(Slot(link) != nullptr, linked) << link;
    }
    for (int32_t sw : {1327, 1328, 1329}) {
      const bool on = std::find(c.switches.begin(), c.switches.end(), sw) != c.switches.end();
      EXPECT_EQ(Params().GetInt(sw), on ? 1 : 7) << sw;
    }
    for (int32_t id : {1301, 1307, 1308, 1312, 1313, 1317, 1318}) {
      const bool written = std::find(c.written.begin(), c.written.end(), id) != c.written.end();
      EXPECT_EQ(Params().GetDouble(id) != kUntouched, written) << id;
    }
    // Only a non-empty value names a missing file. Its slot is linked, but the bitmap has no file.
    // 'b' maps to 1186, 'e' to 1187, anything else to 1188.
    if (*c.value) {
      const int32_t link = c.field[0] == 'b' ? 1186 : c.field[0] == 'e' ? 1187 : 1188;
      EXPECT_EQ(SlotImage(link), "") << "a missing image leaves the bitmap shader without a file";
    }
    // Only an empty reflection image gives three chains, because that one image feeds both 1188
    // and 1189.
    EXPECT_EQ(ShadersUnderVray(), c.chains) << "every chain made is inserted, linked or not";
    EXPECT_EQ(LiveNodes(), 0);
  }
}

TEST_F(ApplyVray, TheEditorBackgroundAndItsNote) {
  dialog_.vrayEditorBackground = true;
  // Sizes 7000 to 7008 give codes that rise up to 7006 and then stay at 11, unlike the sky
  // material's 13 for 7008.
  const int32_t codes[] = {0, 6, 7, 8, 9, 10, 11, 11, 11};  // preview sizes 7000 to 7008
  for (int32_t size = 7000; size <= 7008; ++size) {
    host::NewDocument();
    dialog_.previewSize = size;
    // The note is on for even sizes only, so the message box count below grows by one just in
    // those rounds.
    dialog_.editorBackgroundNote = size % 2 == 0;
    const size_t boxes = host::MessageBoxes().size();
    ASSERT_TRUE(dialog_.ApplySetVray());
    Material* material = doc()->GetFirstMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetName().ToUtf8(), "Elvora_Vray_editorBG");
    EXPECT_EQ(material->GetType(), 1020295);
    EXPECT_EQ(material->GetDataContainer()->GetInt(500, -1), codes[size - 7000]) << size;
    Shader* image = Linked(material, 4100);
    ASSERT_NE(image, nullptr);
    // The shader at 4100 of the editor background material shows the set's background file.
    EXPECT_EQ(image->GetDataContainer()->GetFile(1000).GetString().ToUtf8(), SetFile(Set().bgFile));
    SceneObject* sky = doc()->SearchObject("Elvora_Vray_editorBG");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetType(), kTypeSky);
    EXPECT_EQ(sky->GetRenderMode(), kModeOff) << "seen in the editor only";
    SceneTag* texture = sky->GetFirstTag();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(doc()->ResolveLink(texture->GetDataContainer()->GetLink(kTextureTagMaterial), 0),
              material);
    // The texture tag links the editor material and sets 1004 to 0 and 1014 to -1.0.
    EXPECT_EQ(texture->GetDataContainer()->GetInt(1004, -1), 0);
    EXPECT_EQ(texture->GetDataContainer()->GetDouble(1014), -1.0);
    ASSERT_EQ(host::MessageBoxes().size(), boxes + (dialog_.editorBackgroundNote ? 1 : 0)) << size;
    if (dialog_.editorBackgroundNote) {
      EXPECT_EQ(host::MessageBoxes().back().style, 48);
      EXPECT_EQ(host::MessageBoxes().back().text,
                "IMPORTANT: the editor background will not appear in the final render.\n\nPlease "
                "note that if you "
                "rotate the null object containing the background, the rendered image will no "
                "longer match what you "
                "see in the editor.\n\nTherefore, if you do rotate the null object, rememember to "
                "set the rotation of "
                "the images in the Vray environment settings to the same value!");
    }
  }
}

TEST_F(ApplyVray, TheNoteIsShownEvenWhenTheEditorBackgroundCannotBeBuilt) {
  dialog_.vrayEditorBackground = true;
  // The first material allocation fails, so the editor background object is not built.
  host::FailNext(host::Resource::Material, 1);
  ASSERT_TRUE(dialog_.ApplySetVray());
  EXPECT_EQ(doc()->SearchObject("Elvora_Vray_editorBG"), nullptr);
  // The note still appears when the editor background could not be built.
  EXPECT_EQ(host::MessageBoxes().back().text.substr(0, 20), "IMPORTANT: the edito");
  // With no background there is no editor background and no note, so the message box count must
  // not change.
  dialog_.makeBackground = false;
  const size_t boxes = host::MessageBoxes().size();
  ASSERT_TRUE(dialog_.ApplySetVray());
  EXPECT_EQ(host::MessageBoxes().size(), boxes) << "no background, no editor background, no note";
  EXPECT_EQ(doc()->SearchObject("Elvora_Vray_editorBG"), nullptr);
}

TEST_F(ApplyVray, WithoutVrayNothingChanges) {
  dialog_.vrayInstalled = false;
  // Without Vray the apply returns false, shows one message box and leaves the document empty.
  EXPECT_FALSE(dialog_.ApplySetVray());
  EXPECT_EQ(host::MessageBoxes().back().style, 48);
  EXPECT_EQ(host::MessageBoxes().back().text,
            "Vray does not appear to be installed on this machine. The render engine has not been "
            "changed.");
  // Searches the whole dump for the post effect's id, 1019782, as it stands.
  EXPECT_EQ(Dump().find("1019782"), std::string::npos) << "no Vray post effect, no engine change";
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
}

}  // namespace
