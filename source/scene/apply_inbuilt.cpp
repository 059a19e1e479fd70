// Applying a set for the host's renderer: the set group, the sky objects
// with their materials and tags, the sun and lights, and the turn to north.
#include "elvora.h"
#include "ids.h"
#include "scene/light_angles.h"
#include "scene/scene_builder.h"

namespace {

// These names are what earlier sets are later found by. Any kind other than background or
// environment gets the reflection sky's name.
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

// Returns null when allocation fails, and callers check for it before using the object.
SceneObject* NamedNull(const char* name) {
  SceneObject* o = SceneObject::Alloc(kTypeNull);
  if (o) o->SetName(name);
  return o;
}

}  // namespace

// Runs before BuildScaffold, so the lights it switches off and the sets it hides or deletes are
// only those already in the document, never the new set.
void SceneBuilder::ClearTheWay() {
  // SwitchOffLights starts from the first object, so it is skipped for an empty document.
  if (options_.switchOffLights && doc_->GetFirstObject())
    SwitchOffLights(doc_, doc_->GetFirstObject());
  if (options_.deleteEarlierSets)
    DeleteEarlierSets(doc_);
  else
    HideEarlierSets(doc_, doc_->GetFirstObject());
}

// Puts the group at the top of the document and the title and warning nulls inside it, each with
// its own undo record inside the caller's undo step. If an allocation fails, the scaffold comes
// back with the missing pointers null, and callers test them.
SceneBuilder::Scaffold SceneBuilder::BuildScaffold() {
  Scaffold s;
  s.group = NamedNull(scene_name::kSetGroup);
  if (!s.group) return s;
  s.group->InsertUnder(doc_, nullptr, nullptr);
  doc_->AddUndo(kUndoNew, s.group);
  s.title = SceneObject::Alloc(kTypeNull);
  if (!s.title) return s;  // no title: no warning either, and later parts go first in the group
  s.title->SetName(set_.name);
  s.title->InsertUnder(doc_, s.group, nullptr);
  doc_->AddUndo(kUndoNew, s.title);
  if (SceneObject* warning = NamedNull(scene_name::kWarning)) {
    warning->InsertUnder(doc_, s.group, nullptr);
    doc_->AddUndo(kUndoNew, warning);
  }
  return s;
}

// Makes either a sky object or a sphere of the configured radius. As a sphere, the background gets
// a Phong tag with its angle limit on, and the reflection is made not perfect. The new object goes
// into the group just after the title.
SceneObject* SceneBuilder::MakeSky(SkyKind kind, const Scaffold& scaffold) {
  SceneObject* sky = nullptr;
  if (!options_.useSpheres) {
    sky = SceneObject::Alloc(kTypeSky);
  } else {
    sky = SceneObject::Alloc(kTypeSphere);
    if (!sky) return nullptr;
    sky->SetParameter(kSphereRadius, options_.sphereRadius);
    if (kind == kSkyBackground) {
      if (SceneTag* phong = SceneTag::Alloc(kTypePhongTag)) {
        phong->SetParameter(kPhongAngleLimit, int32_t{1});
        sky->InsertTag(phong);
      }
    } else if (kind == kSkyReflection) {
      sky->SetParameter(kSpherePerfect, int32_t{0});
    }
  }
  // Catches a failed sky allocation; the sphere branch has already returned on its own failure.
  if (!sky) return nullptr;
  sky->SetName(SkyName(kind));
  sky->InsertUnder(doc_, scaffold.group, scaffold.title);
  doc_->AddUndo(kUndoNew, sky);
  return sky;
}

// The whole application is one undo step, from StartUndo to EndUndo. It returns false only when
// there is no current set or active document. Failures in the individual parts still give true.
bool ElvoraDialog::ApplySetInbuilt() {
  const PresetData* set = CurrentSet();
  if (!set) return false;
  Document* doc = GetActiveDocument();
  if (!doc) return false;
  SceneBuilder builder(doc, *set, BuildOptionsFromFields());
  const BuildOptions& options = builder.Options();
  doc->StartUndo();
  builder.ClearTheWay();

  const SceneBuilder::Scaffold scaffold = builder.BuildScaffold();
  if (scaffold.group) {
    struct Kind {
      SkyKind kind;
      bool on;
      const HostString& file;
    };
    // Pairs each sky kind with its switch and image file. The order matches the indices of skies.
    const Kind kinds[] = {{kSkyBackground, options.makeBackground, set->bgFile},
                          {kSkyEnvironment, options.makeEnvironment, set->evFile},
                          {kSkyReflection, options.makeReflection, set->refFile}};
    // An entry stays null when its sky is not made, for example for a light-card set or a missing
    // title.
    SceneObject* skies[3] = {nullptr, nullptr, nullptr};
    // Sky objects need the title null; a set of light cards has none.
    if (scaffold.title && set->lightsmithCount == 0)
      for (int i = 0; i < 3; ++i)
        if (kinds[i].on) skies[i] = builder.MakeSky(kinds[i].kind, scaffold);
    // A material is made for every switched-on kind that has a file, even with no sky to carry it.
    // Only a sky that exists gets the texture and compositing tags.
    for (int i = 0; i < 3; ++i) {
      if (!kinds[i].on || kinds[i].file.IsEmpty()) continue;
      Material* material =
          builder.MakeSkyMaterial(kinds[i].file, SkyName(kinds[i].kind), kinds[i].kind);
      if (skies[i]) {
        if (material) builder.AddSkyTexture(material, skies[i]);
        builder.AddSkyCompositing(skies[i], kinds[i].kind);
      }
    }
    // The sun is added only when hasSun is exactly 1.
    if (options.makeSun && set->hasSun == 1) builder.AddSun(scaffold.group, scaffold.title);
    if (options.setUpGI) builder.AddGIPostEffect();
    if (set->lightCount > 0 && options.makeLights)
      builder.AddSetLights(scaffold.group, scaffold.title);
    if (set->lightsmithCount > 0) builder.AddLightsmithObjects(scaffold.group, scaffold.title);
    // RotateSetToNorth itself leaves light-card sets unturned.
    if (options.rotateToNorth) builder.RotateSetToNorth(scaffold.group);
  }
  doc->EndUndo();
  SceneChanged();
  return true;
}

// The environment material uses the luminance channel and the others use the colour channel, with
// specular off in all of them. For example, an environment kind turns colour off, turns luminance
// on, and links the bitmap as the luminance texture.
Material* SceneBuilder::MakeSkyMaterial(HostString file, const HostString& name, SkyKind kind) {
  Material* material = Material::Alloc(kTypeStandardMaterial);
  if (!material) return nullptr;
  material->SetName(name);
  const bool environment = kind == kSkyEnvironment;
  material->SetChannelState(kChannelColor, !environment);
  material->SetChannelState(kChannelLuminance, environment);
  material->SetChannelState(kChannelSpecular, false);
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  // The material is not in the document yet, so it is freed here.
  if (!bitmap) {
    Node::Free(material);
    return nullptr;
  }
  const FilePath image = set_.setFolder + FilePath(file);
  // The path is always built from the set folder. It is stored only when ImageThere accepts the
  // file name; otherwise the bitmap has no file.
  if (ImageThere(file)) bitmap->GetDataContainer()->SetFile(kBitmapFile, image);
  // The set's gamma is applied only when SceneCanUse accepts it; the third argument is the text it
  // is given for the case where it does not.
  if (kind == kSkyEnvironment &&
      SceneCanUse("EVgamma", set_.evGamma, "the environment sky keeps its own gamma"))
    bitmap->SetParameter(kBitmapGamma, set_.evGamma);
  if (kind == kSkyReflection &&
      SceneCanUse("REFgamma", set_.refGamma, "the reflection sky keeps its own gamma"))
    bitmap->SetParameter(kBitmapGamma, set_.refGamma);
  bitmap->Message(kMsgUpdate);
  material->GetDataContainer()->SetLink(
      environment ? kMaterialLuminanceTexture : kMaterialColorTexture, bitmap->GetLink());
  if (kind == kSkyBackground)
    material->SetParameter(kMaterialEditorPreviewSize, EditorPreviewCode(options_.previewSize));
  // The link is stored before the bitmap is inserted under the material, and the material is
  // updated once both are in place.
  bitmap->InsertUnder(material);
  material->Message(kMsgUpdate);
  doc_->InsertMaterial(material);
  doc_->AddUndo(kUndoNew, material);
  material->Update(true, true);
  return material;
}

// Projects the material spherically. The negative U length mirrors it. Returns false only when the
// tag cannot be allocated.
bool SceneBuilder::AddSkyTexture(Material* material, SceneObject* sky) {
  SceneTag* tag = SceneTag::Alloc(kTypeTextureTag);
  if (!tag) return false;
  tag->GetDataContainer()->SetLink(kTextureTagMaterial, material->GetLink());
  tag->SetParameter(kTextureTagProjection, kProjectionSpherical);
  tag->SetParameter(kTextureTagLengthU, -1.0);  // a negative length mirrors the image horizontally
  // The change is recorded before the tag is inserted, so undo restores the sky without it.
  doc_->AddUndo(kUndoChange, sky);
  sky->InsertTag(tag);
  sky->Message(kMsgUpdate);
  return true;
}

// Returns false only when the tag cannot be allocated; otherwise the tag is inserted with the row
// values for this kind.
bool SceneBuilder::AddSkyCompositing(SceneObject* sky, SkyKind kind) {
  SceneTag* tag = SceneTag::Alloc(kTypeCompositingTag);
  if (!tag) return false;
  // The background is what the camera sees, the environment what global
  // illumination sees, the reflection what reflections see.
  struct Row {
    int32_t id;
    // The environment sky, for example, gets shadows, self-shadowing, reflections and camera off
    // and GI on, while rays, transparency and compositing keep the tag's own values.
    int32_t background, environment, reflection;  // -1: not set
  };
  constexpr Row kRows[] = {{kCompositingCastsShadows, 0, 0, 0},
                           {kCompositingReceivesShadows, 0, 0, 0},
                           {kCompositingSelfShadowing, 1, 0, 0},
                           {kCompositingSeenByReflections, 1, 0, 1},
                           {kCompositingSeenByGI, 0, 1, 0},
                           {kCompositingSeenByCamera, 1, 0, 0},
                           {kCompositingSeenByRays, 0, -1, 1},
                           {kCompositingSeenByTransparency, 1, -1, 0},
                           {kCompositingCompositeBackground, 1, -1, 0}};
  for (const Row& r : kRows) {
    // A kind outside the three gives -1 in every row, so the tag is inserted unchanged.
    int32_t v = kind == kSkyBackground    ? r.background
                : kind == kSkyEnvironment ? r.environment
                : kind == kSkyReflection  ? r.reflection
                                          : -1;
    if (v >= 0) tag->SetParameter(r.id, v);
  }
  doc_->AddUndo(kUndoChange, sky);
  sky->InsertTag(tag);
  sky->Message(kMsgUpdate);
  return true;
}

// Walks the subtree of first, then its later siblings and their subtrees, switching off every
// light with an undo record.
void SwitchOffLights(Document* doc, SceneObject* first) {
  // Depth first without recursion: a scene may be deep or wide.
  SceneObject* o = first;
  // stop is the parent of first. For a root object it is null, so the walk never climbs above
  // first's level.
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

// Turns the group's heading to the set's north. The heading is skipped for light-card sets and
// whenever SceneCanUse rejects it.
void SceneBuilder::RotateSetToNorth(SceneObject* group) {
  if (set_.lightsmithCount > 0) return;
  const double heading = NorthHeading(set_.north);
  if (!SceneCanUse("North", heading, "the set is not turned")) return;
  doc_->AddUndo(kUndoChange, group);
  group->SetRelRot(Vec3{heading, 0.0, 0.0});
  group->Message(kMsgUpdate);
}
