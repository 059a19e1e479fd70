// Applying a set for Vray for C4D: the engine's environment slots take the
// set's images, each mirrored through the Bitmap Transform shader.
#include <algorithm>
#include <cmath>

#include "elvora.h"
#include "ids.h"
#include "scene/light_angles.h"
#include "scene/post_effects.h"
#include "scene/scene_builder.h"

namespace {

// The editor texture preview code of a Vray material: the host's, at most 11.
int32_t VrayPreviewCode(int32_t previewSize) {
  // Caps the host's code: a host code of 12 becomes 11, and anything up to 11 passes unchanged.
  return std::min(EditorPreviewCode(previewSize), 11);
}

}  // namespace

// Without Vray it warns and returns false, changing nothing. Otherwise it runs as one undo step,
// and only SetUpVrayRender's result is returned; the later steps cannot change it.
bool ElvoraDialog::ApplySetVray() {
  if (!vrayInstalled) {
    ShowMessageBox(kBoxWarningOk,
                   "Vray does not appear to be installed on this machine. The render engine has "
                   "not been changed.");
    return false;
  }
  const PresetData* set = CurrentSet();
  Document* doc = GetActiveDocument();
  if (!set || !doc) return false;
  SceneBuilder builder(doc, *set, BuildOptionsFromFields());
  const BuildOptions& options = builder.Options();
  doc->StartUndo();
  // Called before ClearTheWay and BuildScaffold, so the render settings are changed even when the
  // group cannot be made.
  const bool result = builder.SetUpVrayRender();
  builder.ClearTheWay();
  const SceneBuilder::Scaffold scaffold = builder.BuildScaffold();
  if (scaffold.group) {
    // Each call looks up the Vray post effect again. A kind that is switched off has its slots
    // cleared rather than left as they were.
    builder.SetUpVrayEnvironment(kSkyBackground, options.makeBackground);
    builder.SetUpVrayEnvironment(kSkyReflection, options.makeReflection);
    builder.SetUpVrayEnvironment(kSkyEnvironment, options.makeEnvironment);
    // The editor background needs the background switched on as well as its own option.
    const bool editorBackground = options.vrayEditorBackground && options.makeBackground;
    if (editorBackground) builder.AddVrayEditorBackground(scaffold.group, scaffold.title);
    // An environment light stands in when the GI slot does not carry the environment, which
    // SetUpVrayEnvironment clears in that case.
    if (options.makeEnvironment && !options.vrayGIEnvironment)
      builder.AddEnvironmentLight(scaffold.group, scaffold.title);
    if (options.makeSun && set->hasSun == 1) builder.AddSun(scaffold.group, scaffold.title);
    if (set->lightCount > 0 && options.makeLights)
      builder.AddSetLights(scaffold.group, scaffold.title);
    if (set->lightsmithCount > 0) builder.AddLightsmithObjects(scaffold.group, scaffold.title);
    if (options.rotateToNorth) builder.RotateSetToNorth(scaffold.group);
    TagLinkedObject(doc);
    // The note is shown only after an editor background is made, and only when its preference
    // allows.
    if (editorBackground && options.editorBackgroundNote)
      ShowMessageBox(kBoxWarningOk,
                     "IMPORTANT: the editor background will not appear in the final "
                     "render.\n\nPlease note that if you "
                     "rotate the null object containing the background, the rendered image will no "
                     "longer match what "
                     "you see in the editor.\n\nTherefore, if you do rotate the null object, "
                     "rememember to set the "
                     "rotation of the images in the Vray environment settings to the same value!");
  }
  doc->EndUndo();
  SceneChanged();
  return result;
}

// Returns false only when the active render settings have no Vray post effect. It builds a mirror
// shader over a bitmap, or over a filter over a bitmap for the background. That mirror shader is
// linked into the slot and inserted under the post effect.
bool SceneBuilder::SetUpVrayEnvironment(SkyKind kind, bool on) {
  PostEffect* effect = FirstPostEffectOfType(doc_->GetActiveRenderSettings(), vray::kPostEffect);
  if (!effect) {
    ConsolePrint("Could not find the render data or the videopost for Vray.");
    return false;
  }
  ParamContainer* data = effect->GetDataContainer();
  // Each parameter change is recorded for undo first.
  auto change = [&](int32_t id, const ParamContainer::Value& v) {
    doc_->AddUndo(kUndoChange, effect);
    effect->SetParameter(id, v);
  };
  // Removes the shader the slot links to, keeping it in the undo history, and then empties the
  // link.
  auto clearLink = [&](int32_t id) {
    if (Node* shader = doc_->ResolveLink(data->GetLink(id), kTypeAnyShader)) {
      doc_->AddUndo(kUndoDelete, shader);
      shader->Remove();  // kept by the undo history
    }
    doc_->AddUndo(kUndoChange, effect);
    data->SetLink(id, NodeLink{});
  };
  const bool giSlot = kind == kSkyEnvironment;
  // With makeEnvironment on and vrayGIEnvironment off, the GI slot is still cleared and switched
  // off.
  if (!on || (giSlot && !options_.vrayGIEnvironment)) {
    if (kind == kSkyBackground) clearLink(vray::kBackgroundSlot.shader);
    // Clearing the reflection also clears and switches off refraction.
    if (kind == kSkyReflection) {
      clearLink(vray::kReflectionSlot.shader);
      change(vray::kReflectionSlot.on, int32_t{0});
      clearLink(vray::kRefractionSlot.shader);
      change(vray::kRefractionSlot.on, int32_t{0});
    }
    if (giSlot) {
      clearLink(vray::kGISlot.shader);
      change(vray::kGISlot.on, int32_t{0});
    }
    if (!on) doc_->AddUndo(kUndoChange, effect);
    effect->Message(kMsgUpdate);
    return true;
  }

  const double angle = NorthHeading(set_.north);
  // Only the background gets a filter. image is whichever shader the mirror wraps: the filter for
  // the background, the bitmap otherwise.
  Shader* filter = kind == kSkyBackground ? Shader::Alloc(kTypeFilterShader) : nullptr;
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  Shader* flip = Shader::Alloc(ids::kBitmapFlipPlugin);
  Shader* image = kind == kSkyBackground ? filter : bitmap;
  // Nothing has been inserted yet, so whatever was allocated is freed here.
  if (!image || !flip) {
    ConsolePrint("Could not allocate the shaders for the Vray environment.");
    Node::Free(filter);
    Node::Free(bitmap);
    Node::Free(flip);
    return true;
  }
  const HostString& file = kind == kSkyBackground   ? set_.bgFile
                           : kind == kSkyReflection ? set_.refFile
                                                    : set_.evFile;
  const FilePath path = set_.setFolder + FilePath(file);
  const bool exists = ImageThere(file);
  // Gives a bitmap the set's file when ImageThere accepts it, and always sets smooth
  // interpolation.
  auto giveFile = [&](Shader* s) {
    if (exists) s->GetDataContainer()->SetFile(kBitmapFile, path);
    s->GetDataContainer()->SetInt(kBitmapInterpolation, kBitmapInterpolationSmooth);
  };
  // A north the scene cannot use turns nothing (the set's turn says so).
  auto rotate = [&](int32_t id) {
    // Setting zero first means a slot never keeps an angle from an earlier set when turning is off
    // or the heading is not finite.
    change(id, 0.0);
    if (options_.rotateToNorth && std::isfinite(angle)) change(id, angle);
  };
  // The set's multiplier is written only when SceneCanUse accepts it.
  auto multiply = [&](int32_t id, double multi, const char* key) {
    if (SceneCanUse(key, multi, "its Vray slots keep their own multiplier")) change(id, multi);
  };
  // Puts child into the mirror shader's texture, turns mirroring in U on, and links the mirror
  // into the slot.
  auto mirror = [&](Shader* into, Shader* child, int32_t slot) {
    into->GetDataContainer()->SetLink(ids::kFlipTexture, child->GetLink());
    into->SetParameter(ids::kFlipMirrorU, int32_t{1});
    doc_->AddUndo(kUndoChange, effect);
    data->SetLink(slot, into->GetLink());
  };
  Shader* secondBitmap = nullptr;
  Shader* secondFlip = nullptr;
  // The background is set up only when its bitmap exists and the file name is not empty.
  if (kind == kSkyBackground && bitmap && !file.IsEmpty()) {
    if (exists) bitmap->GetDataContainer()->SetFile(kBitmapFile, path);
    // The background's in any case.
    bitmap->GetDataContainer()->SetInt(kBitmapInterpolation, kBitmapInterpolationSmooth);
    rotate(vray::kBackgroundSlot.rotation);
    filter->GetDataContainer()->SetLink(kFilterTexture, bitmap->GetLink());
    // A colour mapping of 3 gives a filter gamma of 0.4545; any other value gives 1.0.
    filter->SetParameter(kFilterGamma, options_.colorMapping == 3 ? 0.4545 : 1.0);
    mirror(flip, filter, vray::kBackgroundSlot.shader);
  } else if (kind == kSkyReflection && !file.IsEmpty()) {
    // The slot is switched on even when the image is missing. The file, turn and multiplier follow
    // only when it exists.
    change(vray::kReflectionSlot.on, int32_t{1});
    if (exists) {
      giveFile(bitmap);
      rotate(vray::kReflectionSlot.rotation);
      multiply(vray::kReflectionSlot.multiplier, set_.refMulti, "REFmulti");
    }
    mirror(flip, bitmap, vray::kReflectionSlot.shader);
    // Refraction gets its own bitmap and mirror over the same file. If either allocation fails,
    // the refraction slot keeps its earlier state.
    if (options_.vrayRefraction) {
      secondBitmap = Shader::Alloc(kTypeBitmapShader);
      secondFlip = Shader::Alloc(ids::kBitmapFlipPlugin);
      if (!secondBitmap || !secondFlip) {
        Node::Free(secondBitmap);
        Node::Free(secondFlip);
      } else {
        change(vray::kRefractionSlot.on, int32_t{1});
        if (exists) {
          giveFile(secondBitmap);
          rotate(vray::kRefractionSlot.rotation);
          multiply(vray::kRefractionSlot.multiplier, set_.refMulti, "REFmulti");
        }
        mirror(secondFlip, secondBitmap, vray::kRefractionSlot.shader);
      }
    } else {
      change(vray::kRefractionSlot.on, int32_t{0});
    }
  } else if (giSlot && !file.IsEmpty()) {
    change(vray::kGISlot.on, int32_t{1});
    if (exists) {
      giveFile(bitmap);
      rotate(vray::kGISlot.rotation);
      multiply(vray::kGISlot.multiplier, set_.evMulti, "EVmulti");
    }
    mirror(flip, bitmap, vray::kGISlot.shader);
  }
  // Every shader made goes into the tree, linked or not.
  if (filter && bitmap) {
    bitmap->Message(kMsgUpdate);
    bitmap->InsertUnder(filter);
  }
  // The new shaders are what undo takes away: a record of the post effect
  // as new would take the whole Vray post effect away with them.
  image->Message(kMsgUpdate);
  image->InsertUnder(flip);
  flip->Message(kMsgUpdate);
  // The mirror shader is the root of the new chain, so its single undo record covers the shaders
  // beneath it.
  flip->InsertUnder(effect);
  doc_->AddUndo(kUndoNew, flip);
  // The second pair exists only for refraction when both of its allocations succeeded.
  if (secondBitmap && secondFlip) {
    secondBitmap->Message(kMsgUpdate);
    secondBitmap->InsertUnder(secondFlip);
    secondFlip->Message(kMsgUpdate);
    secondFlip->InsertUnder(effect);
    doc_->AddUndo(kUndoNew, secondFlip);
  }
  effect->Message(kMsgUpdate);
  return true;
}

// Returns false only when the material or its bitmap cannot be allocated. Once the material is in
// the document, a missing sky or tag still gives true.
bool SceneBuilder::AddVrayEditorBackground(SceneObject* parent, SceneObject* pred) {
  Material* material = Material::Alloc(vray::kMaterial);
  if (!material) return false;
  material->SetName(scene_name::kVrayEditorBackground);
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  if (!bitmap) {
    Node::Free(material);
    return false;
  }
  const FilePath path = set_.setFolder + FilePath(set_.bgFile);
  if (ImageThere(set_.bgFile)) bitmap->GetDataContainer()->SetFile(kBitmapFile, path);
  bitmap->Message(kMsgUpdate);
  material->GetDataContainer()->SetLink(vray::kMaterialDiffuseTexture, bitmap->GetLink());
  // Uses the capped code of VrayPreviewCode rather than the host's.
  material->SetParameter(vray::kMaterialEditorPreviewSize, VrayPreviewCode(options_.previewSize));
  bitmap->InsertUnder(material);
  doc_->InsertMaterial(material);
  doc_->AddUndo(kUndoNew, material);
  material->Update(true, true);
  SceneObject* sky = SceneObject::Alloc(kTypeSky);
  if (!sky) return true;
  sky->SetName(scene_name::kVrayEditorBackground);
  sky->InsertUnder(doc_, parent, pred);
  doc_->AddUndo(kUndoNew, sky);
  SceneTag* tag = SceneTag::Alloc(kTypeTextureTag);
  if (!tag) return true;
  tag->GetDataContainer()->SetLink(kTextureTagMaterial, material->GetLink());
  tag->SetParameter(kTextureTagProjection, kProjectionSpherical);
  tag->SetParameter(kTextureTagLengthU, -1.0);
  doc_->AddUndo(kUndoChange, sky);
  sky->InsertTag(tag);
  doc_->AddUndo(kUndoChange, sky);
  // Render mode off keeps this sky to the editor, which is what the warning in ApplySetVray tells
  // the user.
  sky->SetRenderMode(kModeOff);
  sky->Message(kMsgUpdate);
  return true;
}
