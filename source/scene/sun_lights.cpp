// The sun, the set's lights and the Vray environment light, placed from
// image coordinates.
#include "elvora.h"
#include "ids.h"
#include "scene/light_angles.h"
#include "scene/scene_builder.h"

namespace {

// Turns and lifts a light to its place, each change recorded first.
void Place(Document* doc, SceneObject* light, double u, double v, bool turn) {
  // The light ends up on its parent's vertical axis: only the height from the image place is used
  // for the position, with x and z left at 0.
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
bool SceneBuilder::LightCanBeMade(const LightNumbers& light, const char* leftOut) {
  const LightPlacement p = PlaceFromImage(light.u, light.v);
  // The && chain stops at the first unusable value, so at most one console line comes per light.
  // The heading is reported under the first key and checked only for turned lights; pitch,
  // strength and colour are always checked.
  return (!light.turned || SceneCanUse(light.keys[0], p.heading, leftOut)) &&
         SceneCanUse(light.keys[1], p.pitch, leftOut) &&
         SceneCanUse(light.keys[2], light.multi, leftOut) &&
         SceneCanUse(light.keys[3], light.colour, leftOut);
}

bool SceneBuilder::AddSun(SceneObject* parent, SceneObject* pred) {
  // An unusable sun number makes nothing and returns false, as a failed allocation does.
  if (!LightCanBeMade({set_.sunU,
                       set_.sunV,
                       set_.sunMulti,
                       set_.sunColor,
                       true,
                       {"SUNu", "SUNv", "SUNmulti", "SUNcolor"}},
                      "the sun is not made"))
    return false;
  SceneObject* sun = SceneObject::Alloc(kTypeLight);
  if (!sun) return false;
  sun->SetName(scene_name::kSun);
  sun->SetParameter(kLightType, kLightTypeSun);
  sun->SetParameter(kLightShadow, kLightShadowArea);
  sun->SetParameter(kLightBrightness, set_.sunMulti);
  sun->SetParameter(kLightColor, set_.sunColor);
  // The sun is recorded as new once it is in the document.
  sun->InsertUnder(doc_, parent, pred);
  doc_->AddUndo(kUndoNew, sun);
  // The V-Ray tag is added only for V-Ray output. When the tag cannot be allocated, the sun stays
  // a plain light and the call still succeeds.
  if (options_.ForVray()) {
    if (SceneTag* tag = SceneTag::Alloc(vray::kLightTag)) {
      doc_->AddUndo(kUndoChange, sun);
      sun->InsertTag(tag);
      tag->SetParameter(vray::kLightSunOn, int32_t{1});
      tag->SetParameter(vray::kLightSunSkyOn, int32_t{1});
      // Each of the two tag values is scaled by SUNmulti: a stored 1.0 with SUNmulti 2.5 becomes
      // 2.5, and a value that is not a double counts as 0.
      if (options_.vraySunMulti) {
        for (int32_t id : {vray::kLightSunSizeMultiplier, vray::kLightSunIntensity}) {
          const ParamContainer::Value value = tag->GetParameter(id);
          const double* v = std::get_if<double>(&value);
          tag->SetParameter(id, (v ? *v : 0.0) * set_.sunMulti);
        }
      }
      sun->Message(kMsgUpdate);
    }
  }
  Place(doc_, sun, set_.sunU, set_.sunV, true);
  sun->Message(kMsgUpdate);
  return true;
}

bool SceneBuilder::AddSetLights(SceneObject* parent, SceneObject* pred) {
  // No light block means no light made, reported as false.
  if (!set_.lights) return false;
  // Only lightKind 0 makes spots. Any other value makes omni lights, which are not turned, so
  // their u is not checked.
  const bool spots = options_.lightKind == 0;
  bool made = false;
  // The loop is bounded by both count and capacity: after a light was promoted to sun, lightCount
  // is one less and the stale last element is skipped.
  for (int32_t i = 0; i < set_.lightCount && i < set_.lights.capacity(); ++i) {
    const LightData& data = set_.lights[i];
    // Numbers count from 1 for the console: element 2 reports keys such as "LIGHTu of light 3".
    const HostString which = HostString(" of light ") + HostString::FromInt(i + 1);
    if (!LightCanBeMade({data.u,
                         data.v,
                         data.multi,
                         data.color,
                         spots,
                         {HostString("LIGHTu") + which, HostString("LIGHTv") + which,
                          HostString("LIGHTmulti") + which, HostString("LIGHTcolor") + which}},
                        "the light is not made"))
      continue;
    SceneObject* light = SceneObject::Alloc(kTypeLight);
    if (!light) continue;
    light->SetName(data.name);
    light->SetParameter(kLightType, spots ? kLightTypeSpot : kLightTypeOmni);
    light->SetParameter(kLightBrightness, data.multi);
    light->SetParameter(kLightColor, data.color);
    light->InsertUnder(doc_, parent, pred);
    doc_->AddUndo(kUndoNew, light);
    if (options_.ForVray()) {
      if (SceneTag* tag = SceneTag::Alloc(vray::kLightTag)) {
        doc_->AddUndo(kUndoChange, light);
        light->InsertTag(tag);
      }
    }
    // Omni lights shine every way: only spots are turned.
    Place(doc_, light, data.u, data.v, spots);
    light->Message(kMsgUpdate);
    made = true;
  }
  return made;
}

bool SceneBuilder::AddEnvironmentLight(SceneObject* parent, SceneObject* pred) {
  // A set with Lightsmith sections gets no environment light; this and every other early exit
  // still return true.
  if (set_.lightsmithCount > 0) return true;
  const char* notMade = "the environment light is not made";
  // With the V-Ray sun multiplier option the light's strength follows SUNmulti, otherwise EVmulti;
  // the checked key matches the value used.
  const bool sunMulti = options_.vraySunMulti;
  if (!SceneCanUse(sunMulti ? "SUNmulti" : "EVmulti", sunMulti ? set_.sunMulti : set_.evMulti,
                   notMade) ||
      !SceneCanUse("SUNcolor", set_.sunColor, notMade))
    return true;
  SceneObject* light = SceneObject::Alloc(kTypeLight);
  if (!light) return true;
  light->SetName(scene_name::kEnvironmentLight);
  light->SetParameter(kLightType, kLightTypeArea);
  light->SetParameter(kLightShadow, kLightShadowArea);
  light->SetParameter(kLightBrightness, sunMulti ? set_.sunMulti : set_.evMulti);
  light->SetParameter(kLightAreaShape, kLightAreaShapeSphere);
  light->SetParameter(kLightOuterRadius, 500.0);
  light->SetParameter(kLightColor, set_.sunColor);
  light->InsertUnder(doc_, parent, pred);
  doc_->AddUndo(kUndoNew, light);
  // Unlike the sun and set lights, the tag is added whatever the output. Without it the light
  // stays a plain spherical area light.
  SceneTag* tag = SceneTag::Alloc(vray::kLightTag);
  if (!tag) {
    light->Message(kMsgUpdate);
    return true;
  }
  doc_->AddUndo(kUndoChange, light);
  light->InsertTag(tag);
  const std::pair<int32_t, int32_t> ints[] = {
      {vray::kLightKind, 2},       {vray::kLightSubdivs, 64},
      {vray::kLightUseTexture, 1}, {vray::kLightTextureResolutionMode, 2},
      {vray::kLightInvisible, 1},  {vray::kLightAffectReflections, 0}};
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
  const FilePath image = set_.setFolder + FilePath(set_.refFile);
  if (ImageThere(set_.refFile)) bitmap->GetDataContainer()->SetFile(kBitmapFile, image);
  bitmap->SetParameter(kBitmapInterpolation, kBitmapInterpolationSmooth);
  // Links run tag to flip to bitmap, and each shader is also inserted under the node that links
  // it.
  flip->GetDataContainer()->SetLink(ids::kFlipTexture, bitmap->GetLink());
  flip->SetParameter(ids::kFlipMirrorU, int32_t{1});
  tag->GetDataContainer()->SetLink(vray::kLightTexture, flip->GetLink());
  bitmap->Message(kMsgUpdate);
  bitmap->InsertUnder(flip);
  flip->Message(kMsgUpdate);
  // The tag is recorded as new around the shader's insertion; the light is
  // new in the same group, so undo takes all of it away together.
  doc_->AddUndo(kUndoNew, tag);
  flip->InsertUnder(tag);
  doc_->AddUndo(kUndoNew, tag);
  tag->Message(kMsgUpdate);
  light->Message(kMsgUpdate);
  return true;
}
