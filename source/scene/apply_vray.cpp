// Applying a set for Vray for C4D: the engine's environment slots take the
// set's images, each mirrored through the Bitmap Transform shader.
#include <cmath>

#include "elvora.h"
#include "ids.h"
#include "scene/light_angles.h"
#include "scene/post_effects.h"

namespace {

// The editor texture preview code of a Vray material (at most 11).
int32_t VrayPreviewCode(int32_t previewSize) {
  if (previewSize >= 7001 && previewSize <= 7005) return previewSize - 7001 + 6;
  if (previewSize >= 7006 && previewSize <= 7008) return 11;
  return 0;
}

}  // namespace

bool ElvoraDialog::ApplySetVray() {
  if (!vrayInstalled) {
    ShowMessageBox(kBoxWarningOk,
                   "Vray does not appear to be installed on this machine. The render engine has "
                   "not been changed.");
    return false;
  }
  const PresetData* set = Record(currentPreset);
  Document* doc = GetActiveDocument();
  if (currentPreset < 0 || !set || !doc) return false;
  doc->StartUndo();
  const bool result = SetUpVrayRender(doc);
  ClearTheWay(doc);
  const Scaffold scaffold = BuildScaffold(doc, *set);
  if (scaffold.group) {
    SetUpVrayEnvironment(doc, kSkyBackground, makeBackground);
    SetUpVrayEnvironment(doc, kSkyReflection, makeReflection);
    SetUpVrayEnvironment(doc, kSkyEnvironment, makeEnvironment);
    if (vrayEditorBackground && makeBackground)
      AddVrayEditorBackground(doc, scaffold.group, scaffold.title);
    if (makeEnvironment && !vrayGIEnvironment)
      AddEnvironmentLight(doc, scaffold.group, scaffold.title);
    if (makeSun && set->hasSun == 1) AddSun(doc, scaffold.group, scaffold.title);
    if (set->lightCount > 0 && makeLights) AddSetLights(doc, scaffold.group, scaffold.title);
    if (set->lightsmithCount > 0) AddLightsmithObjects(doc, scaffold.group, scaffold.title);
    if (rotateToNorth) RotateSetToNorth(doc, scaffold.group);
    TagLinkedObject(doc);
    if (vrayEditorBackground && makeBackground && editorBackgroundNote)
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

bool ElvoraDialog::SetUpVrayEnvironment(Document* doc, SkyKind kind, bool on) {
  const PresetData* set = Record(currentPreset);
  PostEffect* effect = FirstPostEffectOfType(doc->GetActiveRenderSettings(), ids::kVrayPostEffect);
  if (!effect || !set) {
    ConsolePrint("Could not find the render data or the videopost for Vray.");
    return false;
  }
  ParamContainer* data = effect->GetDataContainer();
  auto change = [&](int32_t id, const ParamContainer::Value& v) {
    doc->AddUndo(kUndoChange, effect);
    effect->SetParameter(id, v);
  };
  auto clearLink = [&](int32_t id) {
    if (Node* shader = doc->ResolveLink(data->GetLink(id), kTypeAnyShader)) {
      doc->AddUndo(kUndoDelete, shader);
      shader->Remove();  // kept by the undo history
    }
    doc->AddUndo(kUndoChange, effect);
    data->SetLink(id, NodeLink{});
  };
  const bool giSlot = kind == kSkyEnvironment;
  if (!on || (giSlot && !vrayGIEnvironment)) {
    if (kind == kSkyBackground) clearLink(1186);
    if (kind == kSkyReflection) {
      clearLink(1188);
      change(1328, int32_t{0});
      clearLink(1189);
      change(1329, int32_t{0});
    }
    if (giSlot) {
      clearLink(1187);
      change(1327, int32_t{0});
    }
    if (!on) doc->AddUndo(kUndoChange, effect);
    effect->Message(kMsgUpdate);
    return true;
  }

  const double angle = NorthHeading(set->north);
  Shader* filter = kind == kSkyBackground ? Shader::Alloc(kTypeFilterShader) : nullptr;
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  Shader* flip = Shader::Alloc(ids::kBitmapFlipPlugin);
  Shader* image = kind == kSkyBackground ? filter : bitmap;
  if (!image || !flip) {
    ConsolePrint("Could not allocate the shaders for the Vray environment.");
    Node::Free(filter);
    Node::Free(bitmap);
    Node::Free(flip);
    return true;
  }
  const HostString& file = kind == kSkyBackground   ? set->bgFile
                           : kind == kSkyReflection ? set->refFile
                                                    : set->evFile;
  const FilePath path = set->setFolder + FilePath(file);
  const bool exists = ImageThere(*set, file);
  auto giveFile = [&](Shader* s) {
    if (exists) s->GetDataContainer()->SetFile(1000, path);
    s->GetDataContainer()->SetInt(2017, 2);
  };
  // A north the scene cannot use turns nothing (the set's turn says so).
  auto rotate = [&](int32_t id) {
    change(id, 0.0);
    if (rotateToNorth && std::isfinite(angle)) change(id, angle);
  };
  auto multiply = [&](int32_t id, double multi, const char* key) {
    if (SceneCanUse(*set, key, multi, "its Vray slots keep their own multiplier"))
      change(id, multi);
  };
  auto mirror = [&](Shader* into, Shader* child, int32_t slot) {
    into->GetDataContainer()->SetLink(ids::kFlipTexture, child->GetLink());
    into->SetParameter(ids::kFlipMirrorU, int32_t{1});
    doc->AddUndo(kUndoChange, effect);
    data->SetLink(slot, into->GetLink());
  };
  Shader* secondBitmap = nullptr;
  Shader* secondFlip = nullptr;
  if (kind == kSkyBackground && bitmap && !file.IsEmpty()) {
    if (exists) bitmap->GetDataContainer()->SetFile(1000, path);
    bitmap->GetDataContainer()->SetInt(2017, 2);  // the background's in any case
    rotate(1301);
    filter->GetDataContainer()->SetLink(1001, bitmap->GetLink());
    filter->SetParameter(1011, colorMapping == 3 ? 0.4545 : 1.0);
    mirror(flip, filter, 1186);
  } else if (kind == kSkyReflection && !file.IsEmpty()) {
    change(1328, int32_t{1});
    if (exists) {
      giveFile(bitmap);
      rotate(1312);
      multiply(1313, set->refMulti, "REFmulti");
    }
    mirror(flip, bitmap, 1188);
    if (vrayRefraction) {
      secondBitmap = Shader::Alloc(kTypeBitmapShader);
      secondFlip = Shader::Alloc(ids::kBitmapFlipPlugin);
      if (!secondBitmap || !secondFlip) {
        Node::Free(secondBitmap);
        Node::Free(secondFlip);
      } else {
        change(1329, int32_t{1});
        if (exists) {
          giveFile(secondBitmap);
          rotate(1317);
          multiply(1318, set->refMulti, "REFmulti");
        }
        mirror(secondFlip, secondBitmap, 1189);
      }
    } else {
      change(1329, int32_t{0});
    }
  } else if (giSlot && !file.IsEmpty()) {
    change(1327, int32_t{1});
    if (exists) {
      giveFile(bitmap);
      rotate(1307);
      multiply(1308, set->evMulti, "EVmulti");
    }
    mirror(flip, bitmap, 1187);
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
  flip->InsertUnder(effect);
  doc->AddUndo(kUndoNew, flip);
  if (secondBitmap && secondFlip) {
    secondBitmap->Message(kMsgUpdate);
    secondBitmap->InsertUnder(secondFlip);
    secondFlip->Message(kMsgUpdate);
    secondFlip->InsertUnder(effect);
    doc->AddUndo(kUndoNew, secondFlip);
  }
  effect->Message(kMsgUpdate);
  return true;
}

bool ElvoraDialog::AddVrayEditorBackground(Document* doc, SceneObject* parent, SceneObject* pred) {
  const PresetData* set = Record(currentPreset);
  Material* material = set ? Material::Alloc(vray::kMaterial) : nullptr;
  if (!material) return false;
  material->SetName(scene_name::kVrayEditorBackground);
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  if (!bitmap) {
    Node::Free(material);
    return false;
  }
  const FilePath path = set->setFolder + FilePath(set->bgFile);
  if (ImageThere(*set, set->bgFile)) bitmap->GetDataContainer()->SetFile(1000, path);
  bitmap->Message(kMsgUpdate);
  material->GetDataContainer()->SetLink(4100, bitmap->GetLink());
  material->SetParameter(500, VrayPreviewCode(previewSize));
  bitmap->InsertUnder(material);
  doc->InsertMaterial(material);
  doc->AddUndo(kUndoNew, material);
  material->Update(true, true);
  SceneObject* sky = SceneObject::Alloc(kTypeSky);
  if (!sky) return true;
  sky->SetName(scene_name::kVrayEditorBackground);
  sky->InsertUnder(doc, parent, pred);
  doc->AddUndo(kUndoNew, sky);
  SceneTag* tag = SceneTag::Alloc(kTypeTextureTag);
  if (!tag) return true;
  tag->GetDataContainer()->SetLink(kTextureTagMaterial, material->GetLink());
  tag->SetParameter(1004, int32_t{0});
  tag->SetParameter(1014, -1.0);
  doc->AddUndo(kUndoChange, sky);
  sky->InsertTag(tag);
  doc->AddUndo(kUndoChange, sky);
  sky->SetRenderMode(kModeOff);
  sky->Message(kMsgUpdate);
  return true;
}
