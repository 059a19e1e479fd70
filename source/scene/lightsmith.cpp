// Lightsmith objects: light cards and their frames, merged from the scene
// files a set names, scaled and given their materials.
#include "elvora.h"
#include "ids.h"

namespace {

// "cards/softbox.c4d" names its object "softbox".
HostString ObjectNameOf(const HostString& file) {
  HostString name = FilePath(file).GetFileName().GetString();
  int32_t dot = 0;
  return name.FindLast(".", &dot) ? name.Left(dot) : name;
}

}  // namespace

void ElvoraDialog::AddLightsmithObjects(Document* doc, SceneObject* parent, SceneObject* pred) {
  const PresetData* set = Record(currentPreset);
  if (!set || !set->lightsmiths) return;
  const bool vray = renderEngine == 1 && vrayInstalled;
  for (int32_t i = 0; i < set->lightsmithCount && i < set->lightsmiths.capacity(); ++i) {
    const LightsmithData& section = set->lightsmiths[i];
    SceneObject* group = SceneObject::Alloc(kTypeNull);
    if (!group) continue;
    group->InsertUnder(doc, parent, pred);
    doc->AddUndo(kUndoNew, group);
    group->SetName("Lightsmith objects");
    const double s = lightsmithScale * section.multi;
    // The card, then the frame: inserted first, the frame ends up above the card.
    for (int32_t part = 0; part < 2; ++part) {
      const HostString& file = part == 0 ? section.objectFile : section.frameFile;
      Document* loaded = LoadSceneFile(set->setFolder + FilePath(file), kLoadObjects);
      SceneObject* object = loaded ? loaded->GetFirstObject() : nullptr;
      if (!loaded) ReportSceneFileNotLoaded(*set, file);
      if (object) {
        object->Remove();
        object->InsertUnder(doc, group, nullptr);
        doc->AddUndo(kUndoNew, object);
        object->SetName(ObjectNameOf(file));
        object->SetRelScale(Vec3{s, s, s});
        if (part == 0 && vray && brdfMode == 2)
          AddLightsmithMeshLight(doc, group, object, section);
        else
          MakeLightsmithMaterial(doc, object, part, HostNew<LightsmithData>(section));
        object->Message(kMsgUpdate);
      }
      Document::Free(loaded);
    }
  }
  SceneChanged();
}

void ElvoraDialog::MakeLightsmithMaterial(Document* doc, SceneObject* object, int32_t part,
                                          LightsmithData* section) {
  struct Owned {
    LightsmithData* data;
    ~Owned() { HostDelete(data); }
  } owned{section};
  const PresetData* set = Record(currentPreset);
  if (!section || !set) return;
  const bool vray = renderEngine == 1 && vrayInstalled;
  Material* material = Material::Alloc(vray ? vray::kMaterial : kTypeStandardMaterial);
  if (!material) return;
  ParamContainer* data = material->GetDataContainer();
  if (part == 0) {
    material->SetName(scene_name::kLightsmithIllumination);
    const bool masked = !section->maskFile.IsEmpty();
    if (vray) {
      data->SetBool(2001, true);
      data->SetDouble(3204, 0.0);
      data->SetBool(2000, true);
      if (masked) data->SetBool(2009, true);
    } else {
      material->SetChannelState(kChannelColor, true);
      material->SetChannelState(kChannelLuminance, true);
      material->SetChannelState(kChannelSpecular, false);
      if (masked) material->SetChannelState(kChannelAlpha, true);
    }
    Shader* image = Shader::Alloc(kTypeBitmapShader);
    const FilePath imageFile = set->setFolder + FilePath(section->file);
    if (image && ImageThere(*set, section->file)) {
      image->GetDataContainer()->SetFile(1000, imageFile);
      image->Message(kMsgUpdate);
      image->GetDataContainer()->SetInt(2017, 2);
      data->SetLink(vray ? 4102 : 8002, image->GetLink());
    }
    Shader* mask = masked ? Shader::Alloc(kTypeBitmapShader) : nullptr;
    const FilePath maskFile = set->setFolder + FilePath(section->maskFile);
    if (mask && ImageThere(*set, section->maskFile)) {
      mask->GetDataContainer()->SetFile(1000, maskFile);
      mask->Message(kMsgUpdate);
      data->SetLink(vray ? 4122 : 8007, mask->GetLink());
      if (vray) data->SetBool(3107, true);
    }
    data->SetVector(vray ? 3000 : 2100, section->color);
    if (!vray) {
      data->SetDouble(1112, section->multi);
    } else if (brdfMode == 0) {
      data->SetDouble(3207, lightsmithIntensity * section->multi);
      data->SetBool(3209, false);
    } else if (brdfMode == 1) {
      data->SetBool(3235, true);
      data->SetBool(3209, false);
      data->SetDouble(3236, lightsmithIntensity * section->multi);
      data->SetBool(9, true);
      data->SetInt(14, 64);
    }
    // Every shader made goes under the material, linked or not.
    if (image) image->InsertUnder(material);
    if (mask) mask->InsertUnder(material);
    material->Message(kMsgUpdate);
  } else {
    material->SetName(scene_name::kLightsmithFrame);
    if (vray) {
      data->SetBool(2000, true);
      data->SetBool(2005, true);
    } else {
      material->SetChannelState(kChannelColor, true);
      material->SetChannelState(kChannelSpecular, true);
      material->SetChannelState(kChannelLuminance, false);
    }
    data->SetVector(vray ? 3000 : 2100, section->frameColor);
    material->Message(kMsgUpdate);
  }
  doc->InsertMaterial(material);
  doc->AddUndo(kUndoNew, material);
  material->Update(true, true);
  SceneTag* tag = SceneTag::Alloc(kTypeTextureTag);
  if (!tag) return;
  tag->GetDataContainer()->SetLink(kTextureTagMaterial, material->GetLink());
  tag->SetParameter(1004, int32_t{6});  // the object's own UV coordinates
  doc->AddUndo(kUndoChange, object);
  object->InsertTag(tag);
  object->Message(kMsgUpdate);
}
