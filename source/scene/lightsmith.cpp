// Lightsmith objects: light cards and their frames, merged from the scene
// files a set names, scaled and given their materials.
#include "elvora.h"
#include "ids.h"
#include "scene/scene_builder.h"

namespace {

// "cards/softbox.c4d" names its object "softbox".
HostString ObjectNameOf(const HostString& file) {
  // Takes the last path element only, so folders in the set's entry never reach the object name.
  HostString name = FilePath(file).GetFileName().GetString();
  int32_t dot = 0;
  // Cuts at the last dot, so "a.b.c4d" gives "a.b". A name with no dot is returned whole.
  return name.FindLast(".", &dot) ? name.Left(dot) : name;
}

}  // namespace

void SceneBuilder::AddLightsmithObjects(SceneObject* parent, SceneObject* pred) {
  // A set without Lightsmith sections adds nothing and does not call SceneChanged.
  if (!set_.lightsmiths) return;
  const bool forVray = options_.ForVray();
  // Bounded by both the declared count and the array's capacity, so a count larger than the array
  // cannot read past it.
  for (int32_t i = 0; i < set_.lightsmithCount && i < set_.lightsmiths.capacity(); ++i) {
    const LightsmithData& section = set_.lightsmiths[i];
    SceneObject* group = SceneObject::Alloc(kTypeNull);
    // A section whose group cannot be allocated is skipped, and the remaining sections are still
    // built.
    if (!group) continue;
    group->InsertUnder(doc_, parent, pred);
    doc_->AddUndo(kUndoNew, group);
    group->SetName("Lightsmith objects");
    // One uniform scale per section, for example lightsmithScale 2.0 times multi 1.5 gives 3.0 on
    // every axis of both card and frame.
    const double s = options_.lightsmithScale * section.multi;
    // The card, then the frame: inserted first, the frame ends up above the card.
    for (int32_t part = 0; part < 2; ++part) {
      const HostString& file = part == 0 ? section.objectFile : section.frameFile;
      // Loads objects only, from a path relative to the set folder. Only the first top-level
      // object of the file is used.
      Document* loaded = LoadSceneFile(set_.setFolder + FilePath(file), kLoadObjects);
      SceneObject* object = loaded ? loaded->GetFirstObject() : nullptr;
      // A failed load is reported once per apply. A file that loads but holds no object is not
      // reported.
      if (!loaded) ReportSceneFileNotLoaded(file);
      if (object) {
        // Taken out of the loaded document before it is freed below, so the object survives as
        // part of this scene.
        object->Remove();
        object->InsertUnder(doc_, group, nullptr);
        doc_->AddUndo(kUndoNew, object);
        object->SetName(ObjectNameOf(file));
        object->SetRelScale(Vec3{s, s, s});
        // Under Vray with brdfMode 2 the card gets a mesh light instead of a material. The frame
        // always gets a material. MakeLightsmithMaterial receives its own heap copy of the section
        // and frees it.
        if (part == 0 && forVray && options_.brdfMode == 2)
          AddLightsmithMeshLight(group, object, section);
        else
          MakeLightsmithMaterial(object, part, HostNew<LightsmithData>(section));
        object->Message(kMsgUpdate);
      }
      // Freed on every pass, loaded or not, after its first object has been moved out.
      Document::Free(loaded);
    }
  }
  // Called once after all sections, even when none produced an object.
  SceneChanged();
}

void SceneBuilder::MakeLightsmithMaterial(SceneObject* object, int32_t part,
                                          LightsmithData* section) {
  // Destroys the section copy on every return, including the early ones below. Callers must
  // therefore not use the pointer after the call.
  struct Owned {
    LightsmithData* data;
    ~Owned() { HostDelete(data); }
  } owned{section};
  // A failed copy allocation yields no material and no tag.
  if (!section) return;
  const bool forVray = options_.ForVray();
  Material* material = Material::Alloc(forVray ? vray::kMaterial : kTypeStandardMaterial);
  if (!material) return;
  ParamContainer* data = material->GetDataContainer();
  // Part 0 is the card, lit through its luminance or luminosity. Any other part is treated as the
  // frame.
  if (part == 0) {
    material->SetName(scene_name::kLightsmithIllumination);
    // A non-empty mask file turns on transparency (Vray) or the alpha channel (host). The mask
    // shader itself is added only if the file exists.
    const bool masked = !section->maskFile.IsEmpty();
    if (forVray) {
      data->SetBool(vray::kMaterialUseLuminosity, true);
      data->SetDouble(vray::kMaterialLuminosityTransparency, 0.0);
      data->SetBool(vray::kMaterialUseDiffuse, true);
      if (masked) data->SetBool(vray::kMaterialUseTransparency, true);
    } else {
      material->SetChannelState(kChannelColor, true);
      material->SetChannelState(kChannelLuminance, true);
      material->SetChannelState(kChannelSpecular, false);
      if (masked) material->SetChannelState(kChannelAlpha, true);
    }
    Shader* image = Shader::Alloc(kTypeBitmapShader);
    const FilePath imageFile = set_.setFolder + FilePath(section->file);
    // The shader is linked only when the image file exists. A missing file is reported once, and
    // the unlinked shader still goes under the material below.
    if (image && ImageThere(section->file)) {
      image->GetDataContainer()->SetFile(kBitmapFile, imageFile);
      image->Message(kMsgUpdate);
      image->GetDataContainer()->SetInt(kBitmapInterpolation, kBitmapInterpolationSmooth);
      data->SetLink(forVray ? vray::kMaterialLuminosityTexture : kMaterialLuminanceTexture,
                    image->GetLink());
    }
    Shader* mask = masked ? Shader::Alloc(kTypeBitmapShader) : nullptr;
    const FilePath maskFile = set_.setFolder + FilePath(section->maskFile);
    if (mask && ImageThere(section->maskFile)) {
      mask->GetDataContainer()->SetFile(kBitmapFile, maskFile);
      mask->Message(kMsgUpdate);
      data->SetLink(forVray ? vray::kMaterialTransparencyTexture : kMaterialAlphaTexture,
                    mask->GetLink());
      if (forVray) data->SetBool(vray::kMaterialTransparencyTextureOn, true);
    }
    data->SetVector(forVray ? vray::kMaterialLuminosityColor : kMaterialColor, section->color);
    // Under Vray the strength is intensity times multi, for example 2.0 × 0.5 = 1.0. The host
    // material uses multi alone.
    const double strength = options_.lightsmithIntensity * section->multi;
    if (!forVray) {
      data->SetDouble(kMaterialLuminanceStrength, section->multi);
    } else if (options_.brdfMode == 0) {
      data->SetDouble(vray::kMaterialLuminosityMultiplier, strength);
      data->SetBool(vray::kMaterialLuminosityCompensate, false);
    } else if (options_.brdfMode == 1) {
      data->SetBool(vray::kMaterialLuminosityDirect, true);
      data->SetBool(vray::kMaterialLuminosityCompensate, false);
      data->SetDouble(vray::kMaterialLuminosityDirectMultiplier, strength);
      data->SetBool(vray::kMaterialDirectIllumination, true);
      data->SetInt(vray::kMaterialDirectIlluminationSubdivs, 64);
    }
    // Every shader made goes under the material, linked or not.
    if (image) image->InsertUnder(material);
    if (mask) mask->InsertUnder(material);
    material->Message(kMsgUpdate);
  } else {
    material->SetName(scene_name::kLightsmithFrame);
    if (forVray) {
      data->SetBool(vray::kMaterialUseDiffuse, true);
      data->SetBool(vray::kMaterialUseSpecular, true);
    } else {
      material->SetChannelState(kChannelColor, true);
      material->SetChannelState(kChannelSpecular, true);
      material->SetChannelState(kChannelLuminance, false);
    }
    // Under Vray the frame colour goes into the luminosity colour key, not a diffuse one.
    data->SetVector(forVray ? vray::kMaterialLuminosityColor : kMaterialColor, section->frameColor);
    material->Message(kMsgUpdate);
  }
  // The material is inserted into the document before its undo record and its update.
  doc_->InsertMaterial(material);
  doc_->AddUndo(kUndoNew, material);
  material->Update(true, true);
  SceneTag* tag = SceneTag::Alloc(kTypeTextureTag);
  if (!tag) return;
  tag->GetDataContainer()->SetLink(kTextureTagMaterial, material->GetLink());
  // Object UV projection maps the image onto the card's own UVs.
  tag->SetParameter(kTextureTagProjection, kProjectionObjectUV);
  // The undo record is taken before the tag changes the object.
  doc_->AddUndo(kUndoChange, object);
  object->InsertTag(tag);
  object->Message(kMsgUpdate);
}
