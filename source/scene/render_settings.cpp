// Render settings: the host's global illumination, and clearing a set away.
#include "elvora.h"
#include "ids.h"

void ElvoraDialog::AddGIPostEffect(Document* doc) {
  RenderSettings* settings = doc->GetActiveRenderSettings();
  if (!settings) {
    ConsolePrint("Elvora Loader: Error - could not obtain the active render data to set up GI.");
    return;
  }
  for (PostEffect* e = settings->GetFirstPostEffect(); e; e = e->GetNext())
    if (e->GetType() == kTypeGIPostEffect) return;  // once is enough, however often a set is applied
  PostEffect* gi = PostEffect::Alloc(kTypeGIPostEffect);
  if (!gi) return;
  settings->InsertPostEffect(gi);
  doc->AddUndo(kUndoNew, gi);
  settings->Message(kMsgUpdate);
}

bool ElvoraDialog::ClearSetFromScene(Document* doc, int32_t engine) {
  if (engine != 0 && engine != 1) return true;
  DeleteEarlierSets(doc);
  if (engine == 0 || !vrayInstalled) return true;
  RenderSettings* settings = doc->GetActiveRenderSettings();
  PostEffect* vrayEffect = settings ? settings->GetFirstPostEffect() : nullptr;
  while (vrayEffect && vrayEffect->GetType() != ids::kVrayPostEffect) vrayEffect = vrayEffect->GetNext();
  if (!vrayEffect) return false;
  struct Slot {
    int32_t link, onOff, rotation, multiplier;  // 0: none
  };
  constexpr Slot kSlots[] = {{1186, 0, 1301, 0}, {1187, 1327, 1307, 1308}, {1188, 1328, 1312, 1313},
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
  vrayEffect->Message(kMsgUpdate);
  return true;
}
