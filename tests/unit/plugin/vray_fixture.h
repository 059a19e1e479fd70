// The manager in-process with Vray for C4D installed, the sample collection
// listed and Vray chosen as the render engine; helpers that reach the slots
// of the Vray post effect and the parts of an applied set.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "golden.h"
#include "ids.h"
#include "manager_fixture.h"
#include "neutral_dump.h"
#include "runtime/canonical_json.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "shader/bmflip.h"
#include "test_paths.h"

namespace testing_support {

class VrayTest : public ManagerTest {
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
    Pick("Harbour Dusk");
  }
  void Pick(const std::string& name) {
    for (int32_t i = 0; i < dialog_.presetCount; ++i)
      if (dialog_.presetArray[i].name.ToUtf8() == name) dialog_.currentPreset = i;
    ASSERT_EQ(Set().name.ToUtf8(), name);
  }
  PresetData& Set() { return dialog_.presetArray[dialog_.currentPreset]; }
  std::string SetFile(const HostString& file) {
    return (Set().setFolder + FilePath(file)).GetString().ToUtf8();
  }
  Document* doc() { return GetActiveDocument(); }
  PostEffect* Vray() {
    RenderSettings* rs = doc()->GetActiveRenderSettings();
    for (PostEffect* e = rs ? rs->GetFirstPostEffect() : nullptr; e; e = e->GetNext())
      if (e->GetType() == 1019782) return e;
    return nullptr;
  }
  const ParamContainer& Params() { return *Vray()->GetDataContainer(); }
  Shader* Linked(Node* from, int32_t id) {
    return static_cast<Shader*>(
        doc()->ResolveLink(from->GetDataContainer()->GetLink(id), kTypeAnyShader));
  }
  Shader* Slot(int32_t link) { return Linked(Vray(), link); }
  // The image file of a slot's chain: Bitmap Transform (mirrored in U) over
  // the bitmap shader, or over a filter over it for the background.
  std::string SlotImage(int32_t link) {
    Shader* flip = Slot(link);
    if (!flip) return "(empty)";
    EXPECT_EQ(flip->GetType(), 1025517);
    EXPECT_TRUE(flip->GetDataContainer()->GetBool(1010)) << "mirrored in U";
    Shader* image = Linked(flip, 1000);
    if (image && image->GetType() == kTypeFilterShader) image = Linked(image, 1001);
    if (!image) return "(no image shader)";
    return image->GetDataContainer()->GetFile(1000).GetString().ToUtf8();
  }
  int ShadersUnderVray() {
    int n = 0;
    for (Shader* s = Vray()->GetFirstShader(); s; s = s->GetNext()) ++n;
    return n;
  }
  // The document dump with the machine's paths made neutral.
  std::string Dump() {
    return testing_support::NeutralDump(
        doc(), {{SAMPLE_COLLECTION, "SAMPLES"}, {scratch_.str(), "SCRATCH"}});
  }
  void ExpectGolden(const std::string& name) { EXPECT_EQ(CheckGolden("vray/" + name, Dump()), ""); }
  int64_t LiveNodes() {
    int64_t n = 0;
    for (host::Resource k :
         {host::Resource::Document, host::Resource::Object, host::Resource::Tag,
          host::Resource::Material, host::Resource::Shader, host::Resource::PostEffect})
      n += host::Live(k);
    return n;
  }
};

}  // namespace testing_support
