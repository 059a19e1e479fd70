// Applying a set for the host's renderer: the set group, the sky objects
// with their materials and tags, the sun and lights, and the turn to north.
#include "elvora.h"
#include "ids.h"
#include "scene/light_angles.h"

namespace {

const char* SkyName(SkyKind kind) {
  switch (kind) {
    case kSkyBackground:
      return scene_name::kBackgroundSky;
    case kSkyEnvironment:
      return scene_name::kEnvironmentSky;
    default:
      return scene_name::kReflectionSky;
  }
}

// The editor texture preview code of a preview-size entry.
int32_t PreviewCode(int32_t previewSize) {
  if (previewSize >= 7001 && previewSize <= 7008) return previewSize - 7001 + 6;
  return 0;
}

SceneObject* NamedNull(const char* name) {
  SceneObject* o = SceneObject::Alloc(kTypeNull);
  if (o) o->SetName(name);
  return o;
}

}  // namespace

void ElvoraDialog::ClearTheWay(Document* doc) {
  reportedMissing_.clear();
  if (switchOffLights && doc->GetFirstObject()) SwitchOffLights(doc, doc->GetFirstObject());
  if (deleteEarlierSets)
    DeleteEarlierSets(doc);
  else
    HideEarlierSets(doc, doc->GetFirstObject());
}

ElvoraDialog::Scaffold ElvoraDialog::BuildScaffold(Document* doc, const PresetData& set) {
  Scaffold s;
  s.group = NamedNull(scene_name::kSetGroup);
  if (!s.group) return s;
  s.group->InsertUnder(doc, nullptr, nullptr);
  doc->AddUndo(kUndoNew, s.group);
  s.title = SceneObject::Alloc(kTypeNull);
  if (!s.title) return s;  // no title: no warning either, and later parts go first in the group
  s.title->SetName(set.name);
  s.title->InsertUnder(doc, s.group, nullptr);
  doc->AddUndo(kUndoNew, s.title);
  if (SceneObject* warning = NamedNull(scene_name::kWarning)) {
    warning->InsertUnder(doc, s.group, nullptr);
    doc->AddUndo(kUndoNew, warning);
  }
  return s;
}

SceneObject* ElvoraDialog::MakeSky(Document* doc, SkyKind kind, const Scaffold& scaffold) {
  SceneObject* sky = nullptr;
  if (!useSpheres) {
    sky = SceneObject::Alloc(kTypeSky);
  } else {
    sky = SceneObject::Alloc(kTypeSphere);
    if (!sky) return nullptr;
    sky->SetParameter(1110, sphereRadius);
    if (kind == kSkyBackground) {
      if (SceneTag* phong = SceneTag::Alloc(kTypePhongTag)) {
        phong->SetParameter(1001, int32_t{1});
        sky->InsertTag(phong);
      }
    } else if (kind == kSkyReflection) {
      sky->SetParameter(1113, int32_t{0});
    }
  }
  if (!sky) return nullptr;
  sky->SetName(SkyName(kind));
  sky->InsertUnder(doc, scaffold.group, scaffold.title);
  doc->AddUndo(kUndoNew, sky);
  return sky;
}

bool ElvoraDialog::ApplySetInbuilt() {
  const PresetData* set = Record(currentPreset);
  if (currentPreset < 0 || !set) return false;
  Document* doc = GetActiveDocument();
  if (!doc) return false;
  doc->StartUndo();
  ClearTheWay(doc);

  const Scaffold scaffold = BuildScaffold(doc, *set);
  if (scaffold.group) {
    struct Kind {
      SkyKind kind;
      bool on;
      const HostString& file;
    };
    const Kind kinds[] = {{kSkyBackground, makeBackground, set->bgFile},
                          {kSkyEnvironment, makeEnvironment, set->evFile},
                          {kSkyReflection, makeReflection, set->refFile}};
    SceneObject* skies[3] = {nullptr, nullptr, nullptr};
    // Sky objects need the title null; a set of light cards has none.
    if (scaffold.title && set->lightsmithCount == 0)
      for (int i = 0; i < 3; ++i)
        if (kinds[i].on) skies[i] = MakeSky(doc, kinds[i].kind, scaffold);
    for (int i = 0; i < 3; ++i) {
      if (!kinds[i].on || kinds[i].file.IsEmpty()) continue;
      Material* material =
          MakeSkyMaterial(doc, kinds[i].file, SkyName(kinds[i].kind), kinds[i].kind);
      if (skies[i]) {
        if (material) AddSkyTexture(doc, material, skies[i]);
        AddSkyCompositing(doc, skies[i], kinds[i].kind);
      }
    }
    if (makeSun && set->hasSun == 1) AddSun(doc, scaffold.group, scaffold.title);
    if (setUpGI) AddGIPostEffect(doc);
    if (set->lightCount > 0 && makeLights) AddSetLights(doc, scaffold.group, scaffold.title);
    if (set->lightsmithCount > 0) AddLightsmithObjects(doc, scaffold.group, scaffold.title);
    if (rotateToNorth) RotateSetToNorth(doc, scaffold.group);
  }
  doc->EndUndo();
  SceneChanged();
  return true;
}

Material* ElvoraDialog::MakeSkyMaterial(Document* doc, HostString file, const HostString& name,
                                        SkyKind kind) {
  const PresetData* set = Record(currentPreset);
  Material* material = Material::Alloc(kTypeStandardMaterial);
  if (!set || !material) {
    Node::Free(material);
    return nullptr;
  }
  material->SetName(name);
  const bool environment = kind == kSkyEnvironment;
  material->SetChannelState(kChannelColor, !environment);
  material->SetChannelState(kChannelLuminance, environment);
  material->SetChannelState(kChannelSpecular, false);
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  if (!bitmap) {
    Node::Free(material);
    return nullptr;
  }
  const FilePath image = set->setFolder + FilePath(file);
  if (ImageThere(*set, file)) bitmap->GetDataContainer()->SetFile(1000, image);
  if (kind == kSkyEnvironment &&
      SceneCanUse(*set, "EVgamma", set->evGamma, "the environment sky keeps its own gamma"))
    bitmap->SetParameter(2011, set->evGamma);
  if (kind == kSkyReflection &&
      SceneCanUse(*set, "REFgamma", set->refGamma, "the reflection sky keeps its own gamma"))
    bitmap->SetParameter(2011, set->refGamma);
  bitmap->Message(kMsgUpdate);
  material->GetDataContainer()->SetLink(environment ? 8002 : 8000, bitmap->GetLink());
  if (kind == kSkyBackground) material->SetParameter(500, PreviewCode(previewSize));
  bitmap->InsertUnder(material);
  material->Message(kMsgUpdate);
  doc->InsertMaterial(material);
  doc->AddUndo(kUndoNew, material);
  material->Update(true, true);
  return material;
}

bool ElvoraDialog::AddSkyTexture(Document* doc, Material* material, SceneObject* sky) {
  SceneTag* tag = SceneTag::Alloc(kTypeTextureTag);
  if (!tag) return false;
  tag->GetDataContainer()->SetLink(kTextureTagMaterial, material->GetLink());
  tag->SetParameter(1004, int32_t{0});  // spherical
  tag->SetParameter(1014, -1.0);        // a negative length mirrors the image horizontally
  doc->AddUndo(kUndoChange, sky);
  sky->InsertTag(tag);
  sky->Message(kMsgUpdate);
  return true;
}

bool ElvoraDialog::AddSkyCompositing(Document* doc, SceneObject* sky, SkyKind kind) {
  SceneTag* tag = SceneTag::Alloc(kTypeCompositingTag);
  if (!tag) return false;
  // The background is what the camera sees, the environment what global
  // illumination sees, the reflection what reflections see.
  struct Row {
    int32_t id;
    int32_t background, environment, reflection;  // -1: not set
  };
  constexpr Row kRows[] = {{1000, 0, 0, 0},  {1001, 0, 0, 0},  {1002, 1, 0, 0},
                           {1003, 1, 0, 1},  {1017, 0, 1, 0},  {1127, 1, 0, 0},
                           {1128, 0, -1, 1}, {1129, 1, -1, 0}, {1142, 1, -1, 0}};
  for (const Row& r : kRows) {
    int32_t v = kind == kSkyBackground    ? r.background
                : kind == kSkyEnvironment ? r.environment
                : kind == kSkyReflection  ? r.reflection
                                          : -1;
    if (v >= 0) tag->SetParameter(r.id, v);
  }
  doc->AddUndo(kUndoChange, sky);
  sky->InsertTag(tag);
  sky->Message(kMsgUpdate);
  return true;
}

void ElvoraDialog::SwitchOffLights(Document* doc, SceneObject* first) {
  // Depth first without recursion: a scene may be deep or wide.
  SceneObject* o = first;
  SceneObject* const stop = first ? first->GetUp() : nullptr;
  while (o) {
    if (o->GetType() == kTypeLight) {
      doc->AddUndo(kUndoChange, o);
      o->SetEnabled(false);
    }
    if (o->GetDown()) {
      o = o->GetDown();
      continue;
    }
    while (o && !o->GetNext() && o->GetUp() != stop) o = o->GetUp();
    o = o ? o->GetNext() : nullptr;
  }
}

void ElvoraDialog::RotateSetToNorth(Document* doc, SceneObject* group) {
  const PresetData* set = Record(currentPreset);
  if (!set || set->lightsmithCount > 0) return;
  const double heading = NorthHeading(set->north);
  if (!SceneCanUse(*set, "North", heading, "the set is not turned")) return;
  doc->AddUndo(kUndoChange, group);
  group->SetRelRot(Vec3{heading, 0.0, 0.0});
  group->Message(kMsgUpdate);
}
