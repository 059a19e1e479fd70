// The mesh light of a Lightsmith card (Vray, `brdfMode` 2): the card's own
// geometry becomes an area light, so the card needs no illumination material.
#include "elvora.h"
#include "ids.h"

void ElvoraDialog::AddLightsmithMeshLight(Document* doc, SceneObject* group, SceneObject* card,
                                          const LightsmithData& section) {
  SceneObject* light = SceneObject::Alloc(kTypeLight);
  if (!light) return;
  light->SetName("Lightsmith mesh light");
  light->SetParameter(90002, int32_t{8});  // area light
  light->SetParameter(90000, section.color);
  light->InsertUnder(doc, group, nullptr);
  doc->AddUndo(kUndoNew, light);
  SceneTag* tag = SceneTag::Alloc(vray::kLightTag);
  if (tag) {
    tag->SetParameter(1095, int32_t{3});
    tag->SetParameter(1009, int32_t{3});
    tag->GetDataContainer()->SetLink(1200, card->GetLink());  // the card gives the light its shape
    tag->SetParameter(1005, int32_t{64});
    doc->AddUndo(kUndoChange, light);
    light->InsertTag(tag);
  }
  light->Message(kMsgUpdate);
}
