// The sun, the set's lights and the Vray environment light, placed from
// image coordinates.
#include "elvora.h"
#include "ids.h"
#include "scene/light_angles.h"

namespace {

// Turns and lifts a light to its place, each change recorded first.
void Place(Document* doc, SceneObject* light, double u, double v, bool turn) {
  const LightPlacement p = PlaceFromImage(u, v);
  if (turn) {
    doc->AddUndo(kUndoChange, light);
    light->SetRelRot(Vec3{p.heading, p.pitch, 0.0});
  }
  doc->AddUndo(kUndoChange, light);
  light->SetRelPos(Vec3{0.0, p.height, 0.0});
}

}  // namespace

// Whether a light's numbers are all ones the scene can hold; `turned` when
// its u counts (a sun or a spot). The first that is not is said.
bool ElvoraDialog::LightCanBeMade(const PresetData& set, const LightNumbers& light,
                                  const char* leftOut) {
  const LightPlacement p = PlaceFromImage(light.u, light.v);
  return (!light.turned || SceneCanUse(set, light.keys[0], p.heading, leftOut)) &&
         SceneCanUse(set, light.keys[1], p.pitch, leftOut) &&
         SceneCanUse(set, light.keys[2], light.multi, leftOut) &&
         SceneCanUse(set, light.keys[3], light.colour, leftOut);
}

bool ElvoraDialog::AddSun(Document* doc, SceneObject* parent, SceneObject* pred) {
  const PresetData* set = Record(currentPreset);
  if (set && !LightCanBeMade(*set,
                             {set->sunU,
                              set->sunV,
                              set->sunMulti,
                              set->sunColor,
                              true,
                              {"SUNu", "SUNv", "SUNmulti", "SUNcolor"}},
                             "the sun is not made"))
    return false;
  SceneObject* sun = set ? SceneObject::Alloc(kTypeLight) : nullptr;
  if (!sun) return false;
  sun->SetName(scene_name::kSun);
  sun->SetParameter(90002, int32_t{3});
  sun->SetParameter(90003, int32_t{2});
  sun->SetParameter(90001, set->sunMulti);
  sun->SetParameter(90000, set->sunColor);
  sun->InsertUnder(doc, parent, pred);
  doc->AddUndo(kUndoNew, sun);
  if (renderEngine == 1 && vrayInstalled) {
    if (SceneTag* tag = SceneTag::Alloc(vray::kLightTag)) {
      doc->AddUndo(kUndoChange, sun);
      sun->InsertTag(tag);
      tag->SetParameter(1011, int32_t{1});
      tag->SetParameter(1020, int32_t{1});
      if (vraySunMulti) {
        for (int32_t id : {1026, 1015}) {
          const ParamContainer::Value value = tag->GetParameter(id);
          const double* v = std::get_if<double>(&value);
          tag->SetParameter(id, (v ? *v : 0.0) * set->sunMulti);
        }
      }
      sun->Message(kMsgUpdate);
    }
  }
  Place(doc, sun, set->sunU, set->sunV, true);
  sun->Message(kMsgUpdate);
  return true;
}

bool ElvoraDialog::AddSetLights(Document* doc, SceneObject* parent, SceneObject* pred) {
  const PresetData* set = Record(currentPreset);
  if (!set || !set->lights) return false;
  bool made = false;
  for (int32_t i = 0; i < set->lightCount && i < set->lights.capacity(); ++i) {
    const LightData& data = set->lights[i];
    const HostString which = HostString(" of light ") + HostString::FromInt(i + 1);
    if (!LightCanBeMade(*set,
                        {data.u,
                         data.v,
                         data.multi,
                         data.color,
                         lightKind == 0,
                         {HostString("LIGHTu") + which, HostString("LIGHTv") + which,
                          HostString("LIGHTmulti") + which, HostString("LIGHTcolor") + which}},
                        "the light is not made"))
      continue;
    SceneObject* light = SceneObject::Alloc(kTypeLight);
    if (!light) continue;
    light->SetName(data.name);
    light->SetParameter(90002, int32_t{lightKind == 0 ? 1 : 0});  // spot or omni
    light->SetParameter(90001, data.multi);
    light->SetParameter(90000, data.color);
    light->InsertUnder(doc, parent, pred);
    doc->AddUndo(kUndoNew, light);
    if (renderEngine == 1 && vrayInstalled) {
      if (SceneTag* tag = SceneTag::Alloc(vray::kLightTag)) {
        doc->AddUndo(kUndoChange, light);
        light->InsertTag(tag);
      }
    }
    // Omni lights shine every way: only spots are turned.
    Place(doc, light, data.u, data.v, lightKind == 0);
    light->Message(kMsgUpdate);
    made = true;
  }
  return made;
}

bool ElvoraDialog::AddEnvironmentLight(Document* doc, SceneObject* parent, SceneObject* pred) {
  const PresetData* set = Record(currentPreset);
  if (!set || set->lightsmithCount > 0) return true;
  const char* notMade = "the environment light is not made";
  if (!SceneCanUse(*set, vraySunMulti ? "SUNmulti" : "EVmulti",
                   vraySunMulti ? set->sunMulti : set->evMulti, notMade) ||
      !SceneCanUse(*set, "SUNcolor", set->sunColor, notMade))
    return true;
  SceneObject* light = SceneObject::Alloc(kTypeLight);
  if (!light) return true;
  light->SetName(scene_name::kEnvironmentLight);
  light->SetParameter(90002, int32_t{8});
  light->SetParameter(90003, int32_t{2});
  light->SetParameter(90001, vraySunMulti ? set->sunMulti : set->evMulti);
  light->SetParameter(100015, int32_t{5});
  light->SetParameter(90013, 500.0);
  light->SetParameter(90000, set->sunColor);
  light->InsertUnder(doc, parent, pred);
  doc->AddUndo(kUndoNew, light);
  SceneTag* tag = SceneTag::Alloc(vray::kLightTag);
  if (!tag) {
    light->Message(kMsgUpdate);
    return true;
  }
  doc->AddUndo(kUndoChange, light);
  light->InsertTag(tag);
  const std::pair<int32_t, int32_t> ints[] = {{1009, 2}, {1005, 64}, {1030, 1},
                                              {1036, 2}, {1010, 1},  {1099, 0}};
  for (const auto& [id, v] : ints) tag->SetParameter(id, v);
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  Shader* flip = Shader::Alloc(ids::kBitmapFlipPlugin);
  if (!bitmap || !flip) {
    // What was made and not handed to the document goes again.
    Node::Free(bitmap);
    Node::Free(flip);
    light->Message(kMsgUpdate);
    return true;
  }
  // The reflection image lights the scene, mirrored as the sky would show it.
  const FilePath image = set->setFolder + FilePath(set->refFile);
  if (ImageThere(*set, set->refFile)) bitmap->GetDataContainer()->SetFile(1000, image);
  bitmap->SetParameter(2017, int32_t{2});
  flip->GetDataContainer()->SetLink(ids::kFlipTexture, bitmap->GetLink());
  flip->SetParameter(ids::kFlipMirrorU, int32_t{1});
  tag->GetDataContainer()->SetLink(1031, flip->GetLink());
  bitmap->Message(kMsgUpdate);
  bitmap->InsertUnder(flip);
  flip->Message(kMsgUpdate);
  // The tag is recorded as new around the shader's insertion; the light is
  // new in the same group, so undo takes all of it away together.
  doc->AddUndo(kUndoNew, tag);
  flip->InsertUnder(tag);
  doc->AddUndo(kUndoNew, tag);
  tag->Message(kMsgUpdate);
  light->Message(kMsgUpdate);
  return true;
}
