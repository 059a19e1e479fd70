// The mesh light of a Lightsmith card (Vray, `brdfMode` 2): the card's own
// geometry becomes an area light, so the card needs no illumination material.
#include "elvora.h"
#include "ids.h"
#include "scene/scene_builder.h"

void SceneBuilder::AddLightsmithMeshLight(SceneObject* group, SceneObject* card,
                                          const LightsmithData& section) {
  SceneObject* light = SceneObject::Alloc(kTypeLight);
  if (!light) return;
  light->SetName("Lightsmith mesh light");
  light->SetParameter(kLightType, kLightTypeArea);
  light->SetParameter(kLightColor, section.color);
  light->InsertUnder(doc_, group, nullptr);
  doc_->AddUndo(kUndoNew, light);
  SceneTag* tag = SceneTag::Alloc(vray::kLightTag);
  if (tag) {
    tag->SetParameter(vray::kLightMeshMode, int32_t{3});
    tag->SetParameter(vray::kLightKind, int32_t{3});
    // The card gives the light its shape.
    tag->GetDataContainer()->SetLink(vray::kLightMeshObject, card->GetLink());
    tag->SetParameter(vray::kLightSubdivs, int32_t{64});
    doc_->AddUndo(kUndoChange, light);
    light->InsertTag(tag);
  }
  light->Message(kMsgUpdate);
}
