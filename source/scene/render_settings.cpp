// Render settings: the host's global illumination, and clearing a set away.
#include "elvora.h"
#include "ids.h"
#include "scene/post_effects.h"
#include "scene/scene_builder.h"

void SceneBuilder::AddGIPostEffect() {
  RenderSettings* settings = doc_->GetActiveRenderSettings();
  // Without active render settings the error goes to the console and nothing is added.
  if (!settings) {
    ConsolePrint("Elvora Loader: Error - could not obtain the active render data to set up GI.");
    return;
  }
  for (PostEffect* e = settings->GetFirstPostEffect(); e; e = e->GetNext())
    if (e->GetType() == kTypeGIPostEffect)
      return;  // once is enough, however often a set is applied
  // Reached only when no GI post effect exists, so repeated applies add one at most.
  PostEffect* gi = PostEffect::Alloc(kTypeGIPostEffect);
  if (!gi) return;
  settings->InsertPostEffect(gi);
  doc_->AddUndo(kUndoNew, gi);
  settings->Message(kMsgUpdate);
}

namespace {

// The colour-mapping choices: the Vray post effect's colour mapping and the
// render output depth. -1 leaves a value as it is.
struct ColourMapping {
  // A negative dontAffect leaves that key untouched. Depth is the render output depth written into
  // the settings.
  int32_t type;
  double dark, bright, gamma;
  int32_t linear, dontAffect, depth;
};
// Indexed by colorMapping minus 1. Choice 3, for example, gives type 0, gamma 2.2, linear on,
// dontAffect 1 and depth 2.
constexpr ColourMapping kMappings[] = {
    {6, 1.0, 1.0, 1.0, 0, -1, 0},  // 1: linear workflow disabled
    {0, 1.0, 1.0, 2.2, 1, 0, 0},   // 2: 8-bit linear workflow
    {0, 1.0, 1.0, 2.2, 1, 1, 2},   // 3: 32-bit linear workflow
};

}  // namespace

bool SceneBuilder::SetUpVrayRender() {
  ParamContainer working;
  RenderSettings* settings = doc_->GetActiveRenderSettings();
  if (!settings) {
    ConsolePrint("Elvora Loader: Error - could not obtain the active render data to set up Vray.");
    return false;
  }
  // This working copy carries both the engine change and the later depth into MergeFrom.
  working = *settings->GetDataContainer();
  // The engine is written back only when it changes.
  if (working.GetInt(kRenderEngine, 0) != vray::kPostEffect) {
    working.SetInt(kRenderEngine, vray::kPostEffect);
    doc_->AddUndo(kUndoChange, settings);
    settings->GetDataContainer()->MergeFrom(working);
  }
  // Only the first post effect of that type is disabled.
  if (PostEffect* other = FirstPostEffectOfType(settings, kTypeOtherPostEffect)) {
    doc_->AddUndo(kUndoChange, other);
    other->SetBit(kBitPostEffectDisabled, true);
  }
  PostEffect* vrayEffect = FirstPostEffectOfType(settings, vray::kPostEffect);
  if (vrayEffect) {
    if (vrayEffect->GetBit(kBitPostEffectDisabled)) {
      doc_->AddUndo(kUndoChange, vrayEffect);
      vrayEffect->SetBit(kBitPostEffectDisabled, false);
    }
  } else {
    vrayEffect = PostEffect::Alloc(vray::kPostEffect);
    // A failed allocation still returns true. False is kept for missing render settings.
    if (!vrayEffect) return true;
    settings->InsertPostEffect(vrayEffect);
    doc_->AddUndo(kUndoNew, vrayEffect);
  }
  // Records an undo step before each parameter write, so every change can be undone.
  auto set = [&](int32_t id, const ParamContainer::Value& v) {
    doc_->AddUndo(kUndoChange, vrayEffect);
    vrayEffect->SetParameter(id, v);
  };
  set(vray::kColorMappingSubpixel, int32_t{0});
  // GI is only ever switched on here, never off.
  if (options_.setUpGI) set(vray::kGIOn, int32_t{1});
  const int32_t mapping = options_.colorMapping;
  // colorMapping 0, or any value outside 1 to 3, leaves the colour mapping and output depth as
  // they are.
  if (mapping >= 1 && mapping <= 3) {
    const ColourMapping& m = kMappings[mapping - 1];
    set(vray::kColorMappingType, m.type);
    set(vray::kColorMappingDark, m.dark);
    set(vray::kColorMappingBright, m.bright);
    set(vray::kColorMappingGamma, m.gamma);
    set(vray::kColorMappingLinear, m.linear);
    if (m.dontAffect >= 0) set(vray::kColorMappingDontAffect, m.dontAffect);
    working.SetInt(kRenderOutputDepth, m.depth);
    doc_->AddUndo(kUndoChange, settings);
    settings->GetDataContainer()->MergeFrom(working);
  }
  settings->Message(kMsgUpdate);
  return true;
}

bool ElvoraDialog::ClearSetFromScene(Document* doc, int32_t engine) {
  const auto chosen = static_cast<RenderEngine>(engine);
  // Any other engine value returns true with nothing deleted.
  if (chosen != RenderEngine::kHost && chosen != RenderEngine::kVray) return true;
  DeleteEarlierSets(doc);
  // The host renderer, or Vray not installed, stops after deleting the named objects. The post
  // effect is not touched.
  if (chosen == RenderEngine::kHost || !vrayInstalled) return true;
  PostEffect* vrayEffect = FirstPostEffectOfType(doc->GetActiveRenderSettings(), vray::kPostEffect);
  // False only when Vray is chosen and installed but the render settings have no Vray post effect.
  if (!vrayEffect) return false;
  ParamContainer* data = vrayEffect->GetDataContainer();
  for (const vray::EnvironmentSlot& s :
       {vray::kBackgroundSlot, vray::kGISlot, vray::kReflectionSlot, vray::kRefractionSlot}) {
    // The slot's shader is taken out and freed: nothing refers to it any more.
    if (Node* shader = doc->ResolveLink(data->GetLink(s.shader), kTypeAnyShader)) {
      shader->Remove();
      Node::Free(shader);
    }
    // The link is cleared whether or not a shader was found. Switch and multiplier are reset only
    // for slots that have them.
    data->SetLink(s.shader, NodeLink{});
    if (s.on) vrayEffect->SetParameter(s.on, int32_t{0});
    vrayEffect->SetParameter(s.rotation, 0.0);
    if (s.multiplier) vrayEffect->SetParameter(s.multiplier, 1.0);
  }
  // Runs after the slot shaders are freed, so chains from earlier applies that nothing links any
  // more are freed too.
  RemoveLeftoverSlotChains(vrayEffect);
  vrayEffect->Message(kMsgUpdate);
  return true;
}
