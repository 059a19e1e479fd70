// Lightsmith cards and frames for both engines and every card lighting.
#include "vray_fixture.h"

namespace {

using testing_support::VrayTest;

// Picks the Shaded Courtyard set and offers lookups into the Lightsmith section built by an apply
// and into the materials its objects carry.
class Lightsmith : public VrayTest {
 protected:
  void SetUp() override {
    VrayTest::SetUp();
    Pick("Shaded Courtyard");  // one section: card and frame, image and mask, multi 2.0
  }
  // Finds the section group by name and records a failure if the apply did not create it.
  SceneObject* Section() {
    SceneObject* o = doc()->SearchObject("Lightsmith objects");
    EXPECT_NE(o, nullptr);
    return o;
  }
  // Lists the section's direct children in scene order, the order the checks compare.
  std::vector<std::string> SectionChildren() {
    std::vector<std::string> names;
    for (SceneObject* o = Section()->GetDown(); o; o = o->GetNext())
      names.push_back(o->GetName().ToUtf8());
    return names;
  }
  // Returns the material linked from the object's first tag, or null when the object has no tag,
  // and checks along the way that the tag is a texture tag.
  Material* MaterialOf(const char* object) {
    SceneTag* tag = doc()->SearchObject(object)->GetFirstTag();
    if (!tag) return nullptr;
    EXPECT_EQ(tag->GetType(), kTypeTextureTag);
    EXPECT_EQ(tag->GetDataContainer()->GetInt(1004), 6) << "the object's own UV coordinates";
    return static_cast<Material*>(
        doc()->ResolveLink(tag->GetDataContainer()->GetLink(kTextureTagMaterial), 0));
  }
};

// Each case builds the set in a new document with one engine and one card lighting mode, checks
// that no node is left live, and compares the result with its golden file. The last case asks for
// the mesh light under the inbuilt engine.
TEST_F(Lightsmith, GoldenForEachEngineAndCardLighting) {
  struct Case {
    const char* golden;
    int32_t engine, brdf;
  };
  const Case cases[] = {{"softbox_vray_luminosity.json", 1, 0},
                        {"softbox_vray_direct.json", 1, 1},
                        {"softbox_vray_mesh_light.json", 1, 2},
                        {"softbox_inbuilt_mesh_light_choice.json", 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    host::NewDocument();
    dialog_.renderEngine = c.engine;
    dialog_.brdfMode = c.brdf;
    ASSERT_TRUE(c.engine ? dialog_.ApplySetVray() : dialog_.ApplySetInbuilt());
    EXPECT_EQ(LiveNodes(), 0);
    ExpectGolden(c.golden);
  }
}

TEST_F(Lightsmith, CardAndFrameMaterialsByEngine) {
  dialog_.lightsmithScale = 50.0;
  // An intensity of 3 times the section's 2.0 multiplier gives the 6.0 expected in the card's
  // intensity slot, which is 3207 or 3236 depending on the mode.
  dialog_.lightsmithIntensity = 3.0;
  const double multi = 2.0;
  struct Case {
    int32_t engine, brdf;
    std::vector<std::pair<int32_t, ParamContainer::Value>> card;  // what the card material holds
    std::vector<int32_t> absent;                                  // left as a new material has them
  };
  // The inbuilt case checks a single slot. The two Vray modes put the intensity into different
  // slots, and each one leaves the other mode's slot as a new material has it.
  const Case cases[] = {
      {0, 1, {{1112, multi}}, {3207, 3236}},
      {1,
       0,
       {{2001, true},
        {3204, 0.0},
        {2000, true},
        {2009, true},
        {3107, true},
        {3207, 3.0 * multi},
        {3209, false}},
       {3235, 3236, 9, 14}},
      {1,
       1,
       {{2001, true},
        {2000, true},
        {2009, true},
        {3107, true},
        {3235, true},
        {3209, false},
        {3236, 3.0 * multi},
        {9, true},
        {14, int32_t{64}}},
       {3207}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "engine " << c.engine << ", brdf " << c.brdf);
    host::NewDocument();
    dialog_.renderEngine = c.engine;
    dialog_.brdfMode = c.brdf;
    ASSERT_TRUE(c.engine ? dialog_.ApplySetVray() : dialog_.ApplySetInbuilt());
    EXPECT_EQ(SectionChildren(), (std::vector<std::string>{"softbox_frame", "softbox_card"}));
    for (const char* o : {"softbox_frame", "softbox_card"})
      EXPECT_EQ(doc()->SearchObject(o)->GetRelScale().y, 100.0)
          << "scale 50 times the section's multiplier 2";
    Material* card = MaterialOf("softbox_card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetName().ToUtf8(), "Elvora LS illum.");
    EXPECT_EQ(card->GetType(), c.engine ? 1020295 : kTypeStandardMaterial);
    const ParamContainer& m = *card->GetDataContainer();
    for (const auto& [id, value] : c.card) {
      ASSERT_NE(m.Find(id), nullptr) << id;
      EXPECT_TRUE(*m.Find(id) == value) << id;
    }
    // A new material of the same type holds the host's defaults. Each slot listed as absent must
    // either equal that default or be missing from both materials.
    Material* fresh = Material::Alloc(card->GetType());
    for (int32_t id : c.absent) {
      const ParamContainer::Value* given = fresh->GetDataContainer()->Find(id);
      EXPECT_TRUE(given ? m.Find(id) && *m.Find(id) == *given : !m.Has(id))
          << id << " keeps the host's value";
    }
    // The new material was never inserted into the document, so it is freed here.
    Node::Free(fresh);
    if (c.engine == 0) {
      EXPECT_TRUE(card->GetChannelState(kChannelColor));
      EXPECT_TRUE(card->GetChannelState(kChannelLuminance));
      EXPECT_FALSE(card->GetChannelState(kChannelSpecular));
      EXPECT_TRUE(card->GetChannelState(kChannelAlpha)) << "the card has a mask";
    }
    // The image and mask slots differ by engine; both link to bitmap shaders that read files from
    // the set's folder.
    const int32_t imageLink = c.engine ? 4102 : 8002, maskLink = c.engine ? 4122 : 8007;
    const std::string folder = Set().setFolder.GetString().ToUtf8() + "/";
    EXPECT_EQ(Linked(card, imageLink)->GetDataContainer()->GetFile(1000).GetString().ToUtf8(),
              folder + "environment.hdr");
    EXPECT_EQ(Linked(card, imageLink)->GetDataContainer()->GetInt(2017), 2);
    EXPECT_EQ(Linked(card, maskLink)->GetDataContainer()->GetFile(1000).GetString().ToUtf8(),
              folder + "thumb.jpg");
    EXPECT_EQ(m.GetVector(c.engine ? 3000 : 2100).x, 1.0);
    Material* frame = MaterialOf("softbox_frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetName().ToUtf8(), "Elvora LS frame");
    const ParamContainer& f = *frame->GetDataContainer();
    // Both engines give the frame the same first component, 20/255, each in its own slot.
    EXPECT_NEAR(f.GetVector(c.engine ? 3000 : 2100).x, 20.0 / 255.0, 1e-12);
    if (c.engine) {
      EXPECT_TRUE(f.GetBool(2000));
      EXPECT_TRUE(f.GetBool(2005));
    } else {
      EXPECT_TRUE(frame->GetChannelState(kChannelColor));
      EXPECT_TRUE(frame->GetChannelState(kChannelSpecular));
      EXPECT_FALSE(frame->GetChannelState(kChannelLuminance));
    }
  }
}

// The mesh light takes the card's place as the section's light: no card
// material, an area light shaped by the card.
TEST_F(Lightsmith, TheMeshLightIsOfferedAndBuilt) {
  // The card lighting combo lists three entries; the third, with value 2, is the mesh light.
  auto entries = host::GadgetToDump(&dialog_, gadget::kBrdfMode)["entries"];
  ASSERT_EQ(entries.size(), 3u) << entries.dump();
  EXPECT_EQ(entries[2].dump(), R"x([2,"Mesh light (area light from the card)"])x");
  std::string error;
  ASSERT_TRUE(host::UserSetValue(&dialog_, gadget::kBrdfMode, "2", &error)) << error;
  // ReadOptions copies the combo's value into brdfMode, which ApplySetVray reads.
  dialog_.ReadOptions();
  ASSERT_EQ(dialog_.brdfMode, 2);
  ASSERT_TRUE(dialog_.ApplySetVray());
  EXPECT_EQ(SectionChildren(),
            (std::vector<std::string>{"softbox_frame", "Lightsmith mesh light", "softbox_card"}))
      << "the light goes first into the section when it is made; the frame comes in above it later";
  SceneObject* card = doc()->SearchObject("softbox_card");
  EXPECT_EQ(card->GetFirstTag(), nullptr) << "no card material";
  SceneObject* light = doc()->SearchObject("Lightsmith mesh light");
  EXPECT_EQ(light->GetType(), kTypeLight);
  EXPECT_EQ(light->GetDataContainer()->GetInt(90002), 8);
  EXPECT_EQ(light->GetDataContainer()->GetVector(90000).x, Set().lightsmiths[0].color.x);
  SceneTag* tag = light->GetFirstTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetType(), 1020441);
  EXPECT_EQ(tag->GetDataContainer()->GetInt(1095), 3);
  EXPECT_EQ(tag->GetDataContainer()->GetInt(1009), 3);
  EXPECT_EQ(tag->GetDataContainer()->GetInt(1005), 64);
  // The tag links back to the card object, which is the object the light takes its shape from.
  EXPECT_EQ(doc()->ResolveLink(tag->GetDataContainer()->GetLink(1200), 0), card);
  std::vector<std::string> materials;
  for (Material* m = doc()->GetFirstMaterial(); m; m = m->GetNext())
    materials.push_back(m->GetName().ToUtf8());
  EXPECT_EQ(materials, (std::vector<std::string>{"Elvora LS frame"}));
  // One undo removes the whole set. After redo, the tag's link must resolve to the card object
  // that is in the document again.
  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
  ASSERT_TRUE(doc()->DoRedo());
  EXPECT_EQ(doc()->ResolveLink(doc()
                                   ->SearchObject("Lightsmith mesh light")
                                   ->GetFirstTag()
                                   ->GetDataContainer()
                                   ->GetLink(1200),
                               0),
            doc()->SearchObject("softbox_card"));
  EXPECT_EQ(LiveNodes(), 0);
}

// The dump names a link by where its node is, so an image and its mask, both
// bitmap shaders named "Bitmap", cannot be swapped unnoticed.
TEST_F(Lightsmith, ASwappedImageAndMaskChangeTheDump) {
  // Putting the links back restores the exact dump, so the change came only from the swap.
  ASSERT_TRUE(dialog_.ApplySetVray());
  const std::string applied = Dump();
  ParamContainer* card = MaterialOf("softbox_card")->GetDataContainer();
  const NodeLink image = card->GetLink(4102), mask = card->GetLink(4122);
  card->SetLink(4102, mask);
  card->SetLink(4122, image);
  EXPECT_NE(Dump(), applied);
  card->SetLink(4102, image);
  card->SetLink(4122, mask);
  EXPECT_EQ(Dump(), applied);
}

}  // namespace
