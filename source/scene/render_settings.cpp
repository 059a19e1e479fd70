// Render settings: the host's global illumination, and clearing a set away.
#include "elvora.h"
#include "ids.h"
#include "scene/post_effects.h"

void ElvoraDialog::AddGIPostEffect(Document* doc) {
  RenderSettings* settings = doc->GetActiveRenderSettings();
  if (!settings) {
    ConsolePrint("Elvora Loader: Error - could not obtain the active render data to set up GI.");
    return;
  }
  for (PostEffect* e = settings->GetFirstPostEffect(); e; e = e->GetNext())
    if (e->GetType() == kTypeGIPostEffect)
      return;  // once is enough, however often a set is applied
  PostEffect* gi = PostEffect::Alloc(kTypeGIPostEffect);
  if (!gi) return;
  settings->InsertPostEffect(gi);
  doc->AddUndo(kUndoNew, gi);
  settings->Message(kMsgUpdate);
}

namespace {

// The colour-mapping choices: the Vray post effect's 1200 to 1212 and the
// render output depth 5077. -1 leaves a value as it is.
struct ColourMapping {
  int32_t type;
  double dark, bright, gamma;
  int32_t linear, dontAffect, depth;
};
constexpr ColourMapping kMappings[] = {
    {6, 1.0, 1.0, 1.0, 0, -1, 0},  // 1: linear workflow disabled
    {0, 1.0, 1.0, 2.2, 1, 0, 0},   // 2: 8-bit linear workflow
    {0, 1.0, 1.0, 2.2, 1, 1, 2},   // 3: 32-bit linear workflow
};

}  // namespace

bool ElvoraDialog::SetUpVrayRender(Document* doc) {
  ParamContainer working;
  RenderSettings* settings = doc->GetActiveRenderSettings();
  if (!settings) {
    ConsolePrint("Elvora Loader: Error - could not obtain the active render data to set up Vray.");
    return false;
  }
  working = *settings->GetDataContainer();
  // The engine is written back only when it changes.
  if (working.GetInt(kRenderEngine, 0) != ids::kVrayPostEffect) {
    working.SetInt(kRenderEngine, ids::kVrayPostEffect);
    doc->AddUndo(kUndoChange, settings);
    settings->GetDataContainer()->MergeFrom(working);
  }
  if (PostEffect* other = FirstPostEffectOfType(settings, kTypeOtherPostEffect)) {
    doc->AddUndo(kUndoChange, other);
    other->SetBit(kBitPostEffectDisabled, true);
  }
  PostEffect* vrayEffect = FirstPostEffectOfType(settings, ids::kVrayPostEffect);
  if (vrayEffect) {
    if (vrayEffect->GetBit(kBitPostEffectDisabled)) {
      doc->AddUndo(kUndoChange, vrayEffect);
      vrayEffect->SetBit(kBitPostEffectDisabled, false);
    }
  } else {
    vrayEffect = PostEffect::Alloc(ids::kVrayPostEffect);
    if (!vrayEffect) return true;
    settings->InsertPostEffect(vrayEffect);
    doc->AddUndo(kUndoNew, vrayEffect);
  }
  auto set = [&](int32_t id, const ParamContainer::Value& v) {
    doc->AddUndo(kUndoChange, vrayEffect);
    vrayEffect->SetParameter(id, v);
  };
  set(1206, int32_t{0});
  if (setUpGI) set(1050, int32_t{1});
  if (colorMapping >= 1 && colorMapping <= 3) {
    const ColourMapping& m = kMappings[colorMapping - 1];
    set(1200, m.type);
    set(1201, m.dark);
    set(1202, m.bright);
    set(1203, m.gamma);
    set(1212, m.linear);
    if (m.dontAffect >= 0) set(1207, m.dontAffect);
    working.SetInt(kRenderOutputDepth, m.depth);
    doc->AddUndo(kUndoChange, settings);
    settings->GetDataContainer()->MergeFrom(working);
  }
  settings->Message(kMsgUpdate);
  return true;
}

bool ElvoraDialog::ClearSetFromScene(Document* doc, int32_t engine) {
  if (engine != 0 && engine != 1) return true;
  DeleteEarlierSets(doc);
  if (engine == 0 || !vrayInstalled) return true;
  PostEffect* vrayEffect =
      FirstPostEffectOfType(doc->GetActiveRenderSettings(), ids::kVrayPostEffect);
  if (!vrayEffect) return false;
  struct Slot {
    int32_t link, onOff, rotation, multiplier;  // 0: none
  };
  constexpr Slot kSlots[] = {{1186, 0, 1301, 0},
                             {1187, 1327, 1307, 1308},
                             {1188, 1328, 1312, 1313},
                             {1189, 1329, 1317, 1318}};
  ParamContainer* data = vrayEffect->GetDataContainer();
  for (const Slot& s : kSlots) {
    // The slot's shader is taken out and freed: nothing refers to it any more.
    if (Node* shader = doc->ResolveLink(data->GetLink(s.link), kTypeAnyShader)) {
      shader->Remove();
      Node::Free(shader);
    }
    data->SetLink(s.link, NodeLink{});
    if (s.onOff) vrayEffect->SetParameter(s.onOff, int32_t{0});
    vrayEffect->SetParameter(s.rotation, 0.0);
    if (s.multiplier) vrayEffect->SetParameter(s.multiplier, 1.0);
  }
  RemoveLeftoverSlotChains(vrayEffect);
  vrayEffect->Message(kMsgUpdate);
  return true;
}
