// Repeated Vray applies, and the Clear command resetting the slots.
#include "vray_fixture.h"

namespace {

using testing_support::VrayTest;

class VrayClear : public VrayTest {
 protected:
  // Every test here starts with GI from the image on, so each apply fills all of slots 1186 to
  // 1189, and Clear runs with confirmClear off.
  void SetUp() override {
    VrayTest::SetUp();
    dialog_.vrayGIEnvironment = true;  // all four slots filled
    dialog_.confirmClear = false;
  }
  // Clear goes through the dialog's menu command path with an empty parameter container, not
  // through ClearSetFromScene directly.
  void Clear() { dialog_.Command(menu::kClear, ParamContainer()); }
  // Slot order is 1186 to 1189, so index s in the tests below maps to link 1186 + s.
  std::vector<Shader*> Slots() { return {Slot(1186), Slot(1187), Slot(1188), Slot(1189)}; }
};

TEST_F(VrayClear, RepeatedAppliesRefillEverySlot) {
  std::vector<Shader*> earlier;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(dialog_.ApplySetVray());
    const std::vector<Shader*> now = Slots();
    for (size_t s = 0; s < now.size(); ++s) {
      ASSERT_NE(now[s], nullptr);
      if (!earlier.empty()) {
        EXPECT_NE(now[s], earlier[s]) << "slot " << s << " holds the newest chain";
      }
    }
    earlier = now;
    // An apply does not free the chains of the one before: after the first, second and third apply
    // the count is 4, 8 and 12.
    EXPECT_EQ(ShadersUnderVray(), 4 * (i + 1)) << "earlier chains stay under the post effect";
  }
  // A LiveNodes of zero means no document, object, tag, material, shader or post-effect node is
  // left without an owner.
  EXPECT_EQ(LiveNodes(), 0);
}

TEST_F(VrayClear, ClearForBothEnginesThenUndoAndRedo) {
  for (int32_t engine : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "engine " << engine);
    host::NewDocument();
    dialog_.renderEngine = 1;
    // The three applies always use Vray (engine 1) to build 12 chains; only the clear uses the
    // engine under test.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(dialog_.ApplySetVray());
    const std::vector<Shader*> filled = Slots();
    dialog_.renderEngine = engine;
    ASSERT_TRUE(dialog_.ClearSetFromScene(doc(), engine));
    EXPECT_EQ(doc()->SearchObjectInc("Elvora_"), nullptr) << "the sets are gone for either engine";
    // Engine 0 leaves the Vray post effect as it was; engine 1 unlinks all four slots (a link
    // serial of 0), sets the three switches and four rotations to 0 and the three multipliers to
    // 1.0, and frees every chain.
    if (engine == 0) {
      EXPECT_EQ(Slots(), filled) << "the host's renderer leaves the Vray slots alone";
      EXPECT_EQ(ShadersUnderVray(), 12);
    } else {
      for (int32_t link : {1186, 1187, 1188, 1189})
        EXPECT_EQ(Params().GetLink(link).serial, 0u) << link;
      // The -1 defaults make an absent value fail instead of reading as 0.
      for (int32_t sw : {1327, 1328, 1329}) EXPECT_EQ(Params().GetInt(sw, -1), 0) << sw;
      for (int32_t rotation : {1301, 1307, 1312, 1317})
        EXPECT_EQ(Params().GetDouble(rotation, -1), 0.0);
      for (int32_t multi : {1308, 1313, 1318}) EXPECT_EQ(Params().GetDouble(multi), 1.0);
      EXPECT_EQ(ShadersUnderVray(), 0) << "the slot chains and those of earlier applies are freed";
    }
    EXPECT_EQ(LiveNodes(), 0);
    // Clear records nothing: undo reverts the last apply as far as its nodes remain.
    const std::string cleared = Dump();
    ASSERT_TRUE(doc()->DoUndo());
    EXPECT_EQ(doc()->SearchObjectInc("Elvora_"), nullptr) << "deleted sets do not come back";
    ASSERT_TRUE(doc()->DoRedo());
    EXPECT_EQ(doc()->SearchObjectInc("Elvora_"), nullptr);
    // Draining both histories to their ends must neither bring back nor strand nodes; closing the
    // document then frees what the history holds.
    while (doc()->DoUndo()) {
    }
    while (doc()->DoRedo()) {
    }
    EXPECT_EQ(LiveNodes(), 0);
    host::CloseDocuments();
    EXPECT_EQ(LiveNodes(), 0);
  }
}

// Clear takes away the earlier applies' chains, but a chain that something
// still links, or one that no longer looks like the plug-in's, stays.
TEST_F(VrayClear, ClearKeepsChainsThatAreLinkedOrNotThePluginsOwn) {
  ASSERT_TRUE(dialog_.ApplySetVray());
  Shader* linkedByUser = Slot(1188);
  Shader* renamed = Slot(1189);
  Shader* grown = Slot(1187);
  Shader* background = Slot(1186);
  // The second apply fills the slots with new chains, so the four saved above become earlier
  // chains that Clear would otherwise free.
  ASSERT_TRUE(dialog_.ApplySetVray());
  // Each earlier chain gets one reason to stay: a link from the post effect's own container to the
  // shader under it, a new name, an extra child shader, and a filter under Vray that links the
  // background chain.
  Vray()->GetDataContainer()->SetLink(
      1400, linkedByUser->GetDown()->GetLink());  // the user's own use of it
  renamed->SetName("My refraction");
  Shader* extra = Shader::Alloc(kTypeBitmapShader);
  extra->InsertUnder(grown);  // a second image under the chain
  Shader* users = Shader::Alloc(kTypeFilterShader);
  users->GetDataContainer()->SetLink(1001, background->GetLink());
  users->InsertUnder(Vray());
  // Four earlier chains, four new ones and the filter give 9.
  ASSERT_EQ(ShadersUnderVray(), 9);
  Clear();
  std::vector<Shader*> left;
  for (Shader* s = Vray()->GetFirstShader(); s; s = s->GetNext()) left.push_back(s);
  // The four new chains are freed; the filter and the four protected chains remain, in this
  // sibling order.
  EXPECT_EQ(left, (std::vector<Shader*>{users, grown, renamed, linkedByUser, background}));
  EXPECT_EQ(LiveNodes(), 0);
}

}  // namespace
