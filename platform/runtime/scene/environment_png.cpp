// The environment picture: every pixel is a direction of the world, looked
// up through the shaders the renderer would sample for it. For the host's
// own renderer that is the sky the scene is lit by, through its material and
// texture tag; for Vray for C4D the post effect's environment slot. Lights are
// marked where they shine from.
// Directions and turns are those of world_directions.h.
#include "runtime/environment_png.h"

#include <cmath>
#include <vector>

#include "node_data.h"
#include "runtime/latlong_picture.h"
#include "scene.h"
#include "scene/world_directions.h"
#include "vray_ids.h"

namespace host {
namespace {

using world::AboutY;
using world::DirectionOfPicture;
using world::Mat3;
using world::PictureCoordinate;
using world::Placement;
using world::Rendered;
using world::SkyCoordinate;
using world::WorldPlacement;

// The Vray slots the picture reads, by the names it reports them with.
struct NamedSlot {
  vray::EnvironmentSlot ids;
  const char* name;
};
constexpr NamedSlot kVrayGISlot{vray::kGISlot, "GI slot"};
constexpr NamedSlot kVrayBackgroundSlot{vray::kBackgroundSlot, "background slot"};

// A shader prepared for sampling and released at the end of the picture.
class Prepared final {
 public:
  Prepared(Document* doc, NodeLink link) {
    shader_ = static_cast<Shader*>(doc->ResolveLink(link, kTypeAnyShader));
    if (shader_ && shader_->InitRender(RenderInit{doc}) != kRenderInitOk) {
      shader_->FreeRender();
      shader_ = nullptr;
    }
  }
  ~Prepared() {
    if (shader_) shader_->FreeRender();
  }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;
  explicit operator bool() const { return shader_ != nullptr; }
  Vec3 Sample(double u, double v) {
    ChannelData cd{{u, v, 0.0}};
    return shader_->Sample(&cd);
  }

 private:
  Shader* shader_ = nullptr;
};

const SceneTag* LastTagOfType(const SceneObject* o, int32_t type) {
  const SceneTag* found = nullptr;
  for (const SceneTag* t = o->GetFirstTag(); t; t = t->GetNext())
    if (t->GetType() == type) found = t;
  return found;
}

bool SeenBy(const SceneObject* sky, int32_t compositingKey) {
  const SceneTag* tag = LastTagOfType(sky, kTypeCompositingTag);
  return !tag || tag->GetDataContainer()->GetInt(compositingKey, 1) != 0;
}

template <class Visit>
void EachObject(SceneObject* o, const Visit& visit) {
  for (; o; o = o->GetNext()) {
    visit(o);
    EachObject(o->GetDown(), visit);
  }
}

// The first rendered sky (or sphere around the scene) that `key` of its
// compositing tag lets be seen and whose texture tag gives it a material.
SceneObject* FindSky(Document* doc, int32_t key) {
  SceneObject* found = nullptr;
  EachObject(doc->GetFirstObject(), [&](SceneObject* o) {
    if (found || (o->GetType() != kTypeSky && o->GetType() != kTypeSphere) || !Rendered(o) ||
        !SeenBy(o, key))
      return;
    const SceneTag* texture = LastTagOfType(o, kTypeTextureTag);
    if (texture && doc->ResolveLink(texture->GetDataContainer()->GetLink(kTextureTagMaterial),
                                    kTypeAnyMaterial))
      found = o;
  });
  return found;
}

void DrawInbuilt(Document* doc, picture::LatLongPicture* picture) {
  const char* seenBy = "global illumination";
  SceneObject* sky = FindSky(doc, kCompositingSeenByGI);
  if (!sky) {
    seenBy = "camera";
    sky = FindSky(doc, kCompositingSeenByCamera);
  }
  if (!sky) {
    picture->Caption("Inbuilt renderer: no sky");
    return;
  }
  const ParamContainer* tag = LastTagOfType(sky, kTypeTextureTag)->GetDataContainer();
  const int32_t projection = tag->GetInt(kTextureTagProjection, kProjectionUVW);
  if (projection != kProjectionSpherical && projection != kProjectionUVW) {
    picture->Caption("Inbuilt renderer: " + sky->GetName().ToUtf8() + " has projection " +
                     std::to_string(projection) + ", not drawn");
    return;
  }
  const double lengthU = tag->GetDouble(kTextureTagLengthU, 1.0) != 0.0
                             ? tag->GetDouble(kTextureTagLengthU, 1.0)
                             : 1.0;
  Material* material =
      static_cast<Material*>(doc->ResolveLink(tag->GetLink(kTextureTagMaterial), kTypeAnyMaterial));
  const ParamContainer* data = material->GetDataContainer();
  const bool colourOn = material->GetChannelState(kChannelColor);
  const bool luminanceOn = material->GetChannelState(kChannelLuminance);
  Prepared colour(doc, data->GetLink(kMaterialColorTexture));
  Prepared luminance(doc, data->GetLink(kMaterialLuminanceTexture));
  const Vec3 plain = data->GetVector(kMaterialColor, {0.8, 0.8, 0.8});
  const Mat3 toSky = WorldPlacement(sky).rotation.Transposed();
  for (int32_t y = 0; y < picture->Height(); ++y)
    for (int32_t x = 0; x < picture->Width(); ++x) {
      double u, v;
      SkyCoordinate(
          toSky * DirectionOfPicture((x + 0.5) / picture->Width(), (y + 0.5) / picture->Height()),
          &u, &v);
      u /= lengthU;
      Vec3 c;
      if (colourOn) c = colour ? colour.Sample(u, v) : plain;
      if (luminanceOn && luminance) {
        const Vec3 l = luminance.Sample(u, v);
        c = {c.x + l.x, c.y + l.y, c.z + l.z};
      }
      picture->SetRadiance(x, y, c, 1.0);
    }
  picture->Caption("Inbuilt renderer: " + sky->GetName().ToUtf8() + ", seen by " + seenBy);
}

PostEffect* FindPostEffect(Document* doc, int32_t type) {
  RenderSettings* settings = doc->GetActiveRenderSettings();
  for (PostEffect* e = settings ? settings->GetFirstPostEffect() : nullptr; e; e = e->GetNext())
    if (e->GetType() == type) return e;
  return nullptr;
}

// The GI slot lights the scene when it is switched on and filled; otherwise
// Vray lights it with the background slot.
void DrawVray(Document* doc, picture::LatLongPicture* picture) {
  PostEffect* effect = FindPostEffect(doc, vray::kPostEffect);
  if (!effect || effect->GetBit(kBitPostEffectDisabled)) {
    picture->Caption("Vray: no enabled Vray post effect");
    return;
  }
  const ParamContainer* data = effect->GetDataContainer();
  const NamedSlot* slot = &kVrayGISlot;
  auto filled = [&](const NamedSlot& named) {
    const vray::EnvironmentSlot& s = named.ids;
    return (s.on == 0 || data->GetInt(s.on, 0) != 0) &&
           doc->ResolveLink(data->GetLink(s.shader), kTypeAnyShader) != nullptr;
  };
  if (!filled(*slot)) slot = &kVrayBackgroundSlot;
  Prepared shader(doc, data->GetLink(slot->ids.shader));
  if (!filled(*slot) || !shader) {
    picture->Caption("Vray: no environment slot is filled");
    return;
  }
  const double multiplier = slot->ids.multiplier ? data->GetDouble(slot->ids.multiplier, 1.0) : 1.0;
  const Mat3 toSlot = AboutY(data->GetDouble(slot->ids.rotation, 0.0)).Transposed();
  for (int32_t y = 0; y < picture->Height(); ++y)
    for (int32_t x = 0; x < picture->Width(); ++x) {
      double u, v;
      SkyCoordinate(
          toSlot * DirectionOfPicture((x + 0.5) / picture->Width(), (y + 0.5) / picture->Height()),
          &u, &v);
      const Vec3 c = shader.Sample(u, v);
      picture->SetRadiance(x, y, {c.x * multiplier, c.y * multiplier, c.z * multiplier}, 1.0);
    }
  picture->Caption(std::string("Vray: ") + slot->name);
}

// Every light that renders is marked where it shines from: a spot or a sun
// from behind its +Z axis, an omni from where it stands.
void MarkLights(Document* doc, picture::LatLongPicture* picture) {
  EachObject(doc->GetFirstObject(), [&](SceneObject* o) {
    if (o->GetType() != kTypeLight || !o->GetEnabled() || !Rendered(o)) return;
    const int32_t type = o->GetDataContainer()->GetInt(kLightType, kLightTypeOmni);
    if (type == kLightTypeArea) return;
    const Placement place = WorldPlacement(o);
    Vec3 from;
    if (type == kLightTypeOmni) {
      from = place.position;
      if (std::sqrt(from.x * from.x + from.y * from.y + from.z * from.z) < 1e-9) return;
    } else {
      const Vec3 axis = place.rotation * Vec3{0.0, 0.0, 1.0};
      from = {-axis.x, -axis.y, -axis.z};
    }
    double u, v;
    PictureCoordinate(from, &u, &v);
    if (type == kLightTypeSun)
      picture->MarkSun(u, v, o->GetName().ToUtf8());
    else
      picture->MarkLight(u, v, o->GetName().ToUtf8());
  });
}

}  // namespace

picture::LatLongPicture EnvironmentPicture(Document* doc, int32_t width) {
  picture::LatLongPicture picture(width);
  const RenderSettings* settings = doc->GetActiveRenderSettings();
  const bool vray =
      settings && settings->GetDataContainer()->GetInt(kRenderEngine, 0) == vray::kPostEffect;
  if (vray)
    DrawVray(doc, &picture);
  else
    DrawInbuilt(doc, &picture);
  picture.MarkNorth(world::kNorthPictureU);
  MarkLights(doc, &picture);
  return picture;
}

bool WriteEnvironmentPng(Document* doc, const std::string& path, int32_t width,
                         std::string* error) {
  if (!EnvironmentPicture(doc, width).WritePng(path)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace host
