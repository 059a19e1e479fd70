/*
 * These tests cover the Bitmap Transform shader, type 1025517, which RegisterBitmapFlip registers.
 * SetUp puts a fresh flip shader under a material for each test, and a child can be linked to it
 * through parameter 1000. The tests then call InitRender, Sample and FreeRender in that order. The
 * Probe child echoes its coordinate as its colour and keeps the last one, so a test can compare
 * what the child saw with what the flip returned. Other tests cover missing and cyclic links,
 * adopting a channel's shader, sampling a real image from many threads, and registration the host
 * refuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "plugin_fixture.h"
#include "runtime/host_control.h"
#include "shader/bmflip.h"
#include "test_images.h"

namespace {

using testing_support::PluginTest;

// Plugin id under which SetUp registers Probe, so AddChild(kProbeType) makes a Probe-backed
// shader.
constexpr int32_t kProbeType = 1999001;

// A child shader that answers its coordinate as a colour and remembers it.
class Probe final : public ShaderData {
 public:
  Vec3 Output(Shader*, ChannelData* cd) override {
    // Storing the coordinate before returning lets a test read, after Sample returns, what the
    // flip passed down.
    seen = cd->p;
    return {cd->p.x, cd->p.y, cd->p.z};
  }
  // Returns initResult so a test can make the child's preparation fail and check that the flip
  // passes the failure on.
  int32_t InitRender(Shader*, const RenderInit&) override { return initResult; }
  int32_t initResult = kRenderInitOk;
  // Counts every Message call, so a test can tell whether the flip forwarded a message to its
  // child.
  int messages = 0;
  bool Message(Node*, int32_t, void*) override {
    ++messages;
    return true;
  }
  Vec3 seen;
};

class BitmapTransform : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    // The flip type must be registered before Shader::Alloc(1025517) below can build it.
    ASSERT_TRUE(RegisterBitmapFlip());
    ASSERT_TRUE(RegisterNodePlugin(
        kProbeType, kPluginShader, "Probe", 0,
        [] { return static_cast<NodeData*>(HostNew<Probe>()); }, ""));
    // The material goes into the active document so that links and GetDocument resolve for the
    // flip and its children.
    material_ = Material::Alloc(kTypeStandardMaterial);
    GetActiveDocument()->InsertMaterial(material_);
    flip_ = Shader::Alloc(1025517);
    ASSERT_NE(flip_, nullptr);
    flip_->InsertUnder(material_);
  }
  // Inserts the child under flip_ and also stores its link in parameter 1000. The flip finds its
  // child through that link, as the cycle test shows by linking to a shader that is not its child.
  Shader* AddChild(int32_t type) {
    Shader* child = Shader::Alloc(type);
    child->InsertUnder(flip_);
    flip_->GetDataContainer()->SetLink(1000, child->GetLink());
    return child;
  }
  // The cast is valid only for shaders allocated as kProbeType.
  Probe* ProbeOf(Shader* s) { return static_cast<Probe*>(s->GetHook()); }
  // Parameter 1010 mirrors u (x) and 1020 mirrors v (y).
  void Mirror(bool u, bool v) {
    flip_->GetDataContainer()->SetBool(1010, u);
    flip_->GetDataContainer()->SetBool(1020, v);
  }
  Material* material_ = nullptr;
  Shader* flip_ = nullptr;
};

TEST_F(BitmapTransform, RegistersUnderTheShaderMenuWithItsDescription) {
  EXPECT_NE(FindPlugin(1025517, kPluginShader), nullptr);
  const ParamContainer* p = flip_->GetDataContainer();
  EXPECT_FALSE(p->GetBool(1010, true));
  EXPECT_FALSE(p->GetBool(1020, true));
  EXPECT_EQ(p->GetLink(1000).serial, 0u);
  EXPECT_EQ(flip_->GetName().ToUtf8(), "Effects/Bitmap Transform");
  EXPECT_EQ(flip_->GetRenderInfo(), 16);
}

TEST_F(BitmapTransform, MirrorsTheCoordinateAndRestoresIt) {
  Shader* child = AddChild(kProbeType);
  struct Case {
    bool u, v;
    Vec3 in, seen;
  };
  // Mirroring u maps x to 1 - x, so 0.25 becomes 0.75 and 1.5 becomes -0.5 with no wrapping.
  // Mirroring v maps 0.6 to 0.4. z passes through unchanged.
  const Case cases[] = {
      {false, false, {0.25, 0.6, 0}, {0.25, 0.6, 0}},
      {true, false, {0.25, 0.6, 0}, {0.75, 0.6, 0}},
      {false, true, {0.25, 0.6, 0.3}, {0.25, 0.4, 0.3}},
      {true, true, {0.25, 0.6, 0.3}, {0.75, 0.4, 0.3}},
      {true, false, {1.5, -0.25, 0}, {-0.5, -0.25, 0}},  // tiling is the child's business
      {false, true, {-0.0, 0.6, 0}, {-0.0, 0.4, 0}},     // an unmirrored -0 stays -0
  };
  // Each case prepares, samples and frees, so no prepared state carries over from one mirror
  // setting to the next.
  for (const Case& c : cases) {
    Mirror(c.u, c.v);
    ASSERT_EQ(flip_->InitRender(RenderInit{GetActiveDocument()}), kRenderInitOk);
    ChannelData cd{c.in};
    Vec3 colour = flip_->Sample(&cd);
    EXPECT_EQ(ProbeOf(child)->seen, c.seen);
    // EXPECT_EQ treats -0 and 0 as equal, so the sign bit is compared separately for the case
    // where x is not mirrored.
    EXPECT_EQ(std::signbit(ProbeOf(child)->seen.x), std::signbit(c.seen.x));
    EXPECT_EQ(colour, c.seen) << "the child's colour unchanged";
    EXPECT_EQ(cd.p, c.in) << "the caller's coordinate is restored";
    flip_->FreeRender();
  }
}

// With no link, InitRender still succeeds and sampling gives black.
TEST_F(BitmapTransform, WithoutAChildItIsBlackAndPreparesFine) {
  EXPECT_EQ(flip_->InitRender(RenderInit{GetActiveDocument()}), kRenderInitOk);
  ChannelData cd{{0.3, 0.3, 0}};
  EXPECT_EQ(flip_->Sample(&cd), (Vec3{0, 0, 0}));
  flip_->FreeRender();
  // A link to a node that is gone resolves to nothing as well.
  Shader* child = AddChild(kProbeType);
  child->Remove();
  Node::Free(child);
  EXPECT_EQ(flip_->InitRender(RenderInit{GetActiveDocument()}), kRenderInitOk);
  EXPECT_EQ(flip_->Sample(&cd), (Vec3{0, 0, 0}));
}

TEST_F(BitmapTransform, AFailingChildPreparationIsPassedOn) {
  Shader* child = AddChild(kProbeType);
  // The child's failure code comes back unchanged from the flip's InitRender.
  ProbeOf(child)->initResult = kRenderInitFailed;
  EXPECT_EQ(flip_->InitRender(RenderInit{GetActiveDocument()}), kRenderInitFailed);
}

TEST_F(BitmapTransform, TheInitialChannelMessageAdoptsTheChannelsShader) {
  Shader* existing = Shader::Alloc(kProbeType);
  existing->InsertUnder(material_);
  InitialChannelData data{existing};
  EXPECT_TRUE(flip_->Message(kMsgInitialChannel, &data));
  EXPECT_EQ(flip_->GetDown(), existing) << "inserted under the shader";
  EXPECT_EQ(flip_->GetDataContainer()->GetLink(1000), existing->GetLink());
  EXPECT_EQ(ProbeOf(existing)->messages, 1) << "the message is handed on to the new child";
  flip_->Message(kMsgUpdate);
  EXPECT_EQ(ProbeOf(existing)->messages, 2);
  // A null offer still returns true and adopts nothing.
  InitialChannelData none{nullptr};
  EXPECT_TRUE(flip_->Message(kMsgInitialChannel, &none));
}

TEST_F(BitmapTransform, LinkCyclesRenderBlackAndStopMessages) {
  // Links that lead back into the chain: to itself, between two Bitmap
  // Transforms, and through the host's filter shader.
  Shader* second = Shader::Alloc(1025517);
  second->InsertUnder(flip_);
  Shader* filter = Shader::Alloc(kTypeFilterShader);
  filter->InsertUnder(material_);
  struct Case {
    const char* what;
    Shader* target;  // what flip_ links to
    Shader* back;    // that shader's link back, if any
    // The parameter on the target that holds the link back to flip_.
    int32_t backId;
  };
  const Case cases[] = {
      {"itself", flip_, nullptr, 0},
      {"a pair", second, second, 1000},
      {"through the filter", filter, filter, 1001},
  };
  Document* doc = GetActiveDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flip_->GetDataContainer()->SetLink(1000, c.target->GetLink());
    // Back links set in earlier cases stay in place, so later cases run with those older links
    // still present.
    if (c.back) c.back->GetDataContainer()->SetLink(c.backId, flip_->GetLink());
    // A cycle must not forward the message endlessly; it returns true after one round.
    EXPECT_TRUE(flip_->Message(kMsgUpdate)) << "the message goes round once and stops";
    ASSERT_EQ(flip_->InitRender(RenderInit{doc}), kRenderInitOk);
    ChannelData cd{{0.3, 0.3, 0}};
    EXPECT_EQ(flip_->Sample(&cd), (Vec3{0, 0, 0}));
    flip_->FreeRender();
    // Prepared from the other end the chain is cut there as well.
    if (c.back) {
      ASSERT_EQ(c.back->InitRender(RenderInit{doc}), kRenderInitOk);
      EXPECT_EQ(c.back->Sample(&cd), (Vec3{0, 0, 0}));
      c.back->FreeRender();
    }
  }
  // A healthy chain prepares again once the cycle is broken.
  Shader* child = AddChild(kProbeType);
  ASSERT_EQ(flip_->InitRender(RenderInit{doc}), kRenderInitOk);
  ChannelData cd{{0.25, 0.5, 0}};
  EXPECT_EQ(flip_->Sample(&cd), (Vec3{0.25, 0.5, 0}));
  EXPECT_EQ(ProbeOf(child)->seen, (Vec3{0.25, 0.5, 0}));
  flip_->FreeRender();
}

TEST_F(BitmapTransform, TheInitialChannelMessageNeverAdoptsItselfOrItsOwner) {
  // The flip itself, and the shader that holds it, stay where they are.
  Shader* holder = Shader::Alloc(1025517);
  holder->InsertUnder(material_);
  Shader* inner = Shader::Alloc(1025517);
  inner->InsertUnder(holder);
  // Offering either inner itself or its holder must leave inner's link empty and move no node.
  for (Shader* offered : {inner, holder}) {
    InitialChannelData data{offered};
    EXPECT_TRUE(inner->Message(kMsgInitialChannel, &data));
    EXPECT_EQ(inner->GetDataContainer()->GetLink(1000).serial, 0u);
  }
  EXPECT_EQ(holder->GetDocument(), GetActiveDocument()) << "nothing left the material";
  EXPECT_EQ(holder->GetDown(), inner);
  EXPECT_EQ(inner->GetDown(), nullptr);
  EXPECT_EQ(host::Live(host::Resource::Shader), 0);
}

TEST_F(BitmapTransform, ARealImageSampledFromManyThreads) {
  std::string path = scratch_.str() + "/strip.png";
  // A 4x1 image of red, green, blue and white pixels.
  ASSERT_TRUE(testing_support::WriteTestImage(path, 4, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}));
  Shader* bitmap = AddChild(kTypeBitmapShader);
  bitmap->GetDataContainer()->SetFile(1000, FilePath(path));
  Mirror(true, false);
  ASSERT_EQ(flip_->InitRender(RenderInit{GetActiveDocument()}), kRenderInitOk);
  // Sample x values are 0.1, 0.35, 0.6 and 0.85. Mirroring gives 0.9, 0.65, 0.4 and 0.15, which
  // fall in pixels 3, 2, 1 and 0: white, blue, green and red.
  const std::vector<Vec3> mirrored = {{1, 1, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  std::vector<std::thread> threads;
  // Each thread counts in its own slot, so no count is shared across threads.
  std::vector<int> wrong(6, 0);
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        ChannelData cd{{(i % 4) * 0.25 + 0.1, 0.5, 0}};
        Vec3 before = cd.p;
        // Each call checks the colour and also that the thread's own coordinate came back
        // unchanged while other threads sampled at the same time.
        if (!(flip_->Sample(&cd) == mirrored[i % 4]) || !(cd.p == before)) ++wrong[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
  flip_->FreeRender();
}

TEST_F(BitmapTransform, RegistrationFailsWhenTheHostRefuses) {
  StartHost();
  Attach();
  host::FailNext(host::Resource::Register, 1);
  EXPECT_FALSE(RegisterBitmapFlip()) << "the description is refused";
  host::FailNext(host::Resource::Register, 1, 1);
  EXPECT_FALSE(RegisterBitmapFlip()) << "the shader is refused";
  // After either refusal, the flip's id must remain unregistered.
  EXPECT_EQ(FindPlugin(1025517, kPluginShader), nullptr);
}

}  // namespace
