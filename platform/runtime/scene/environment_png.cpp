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

// The ids the picture reads: the host's own and those of the Vray for C4D
// engine, whose render-engine value is its post effect's type.
namespace id {
constexpr int32_t kVrayPostEffect = 1019782;
struct VraySlot {
  int32_t link, toggle, rotation, multiplier;  // 0: the slot has none
  const char* name;
};
constexpr VraySlot kVrayGISlot{1187, 1327, 1307, 1308, "GI slot"};
constexpr VraySlot kVrayBackgroundSlot{1186, 0, 1301, 0, "background slot"};
constexpr int32_t kSeenByGI = 1017;      // compositing tag
constexpr int32_t kSeenByCamera = 1127;  // compositing tag
constexpr int32_t kProjection = 1004;    // texture tag
constexpr int32_t kProjectionSpherical = 0;
constexpr int32_t kProjectionUVW = 3;  // a sky's UVW coordinates are its spherical ones
constexpr int32_t kLengthU = 1014;     // texture tag; negative mirrors
constexpr int32_t kMaterialColour = 2100;
constexpr int32_t kColourTexture = 8000;
constexpr int32_t kLuminanceTexture = 8002;
constexpr int32_t kLightType = 90002;
constexpr int32_t kLightOmni = 0;
constexpr int32_t kLightSun = 3;
constexpr int32_t kLightEnvironment = 8;  // lights from everywhere: no one place to mark
}  // namespace id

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
  SceneObject* sky = FindSky(doc, id::kSeenByGI);
  if (!sky) {
    seenBy = "camera";
    sky = FindSky(doc, id::kSeenByCamera);
  }
  if (!sky) {
    picture->Caption("Inbuilt renderer: no sky");
    return;
  }
  const ParamContainer* tag = LastTagOfType(sky, kTypeTextureTag)->GetDataContainer();
  const int32_t projection = tag->GetInt(id::kProjection, id::kProjectionUVW);
  if (projection != id::kProjectionSpherical && projection != id::kProjectionUVW) {
    picture->Caption("Inbuilt renderer: " + sky->GetName().ToUtf8() + " has projection " +
                     std::to_string(projection) + ", not drawn");
    return;
  }
  const double lengthU =
      tag->GetDouble(id::kLengthU, 1.0) != 0.0 ? tag->GetDouble(id::kLengthU, 1.0) : 1.0;
  Material* material =
      static_cast<Material*>(doc->ResolveLink(tag->GetLink(kTextureTagMaterial), kTypeAnyMaterial));
  const ParamContainer* data = material->GetDataContainer();
  const bool colourOn = material->GetChannelState(kChannelColor);
  const bool luminanceOn = material->GetChannelState(kChannelLuminance);
  Prepared colour(doc, data->GetLink(id::kColourTexture));
  Prepared luminance(doc, data->GetLink(id::kLuminanceTexture));
  const Vec3 plain = data->GetVector(id::kMaterialColour, {0.8, 0.8, 0.8});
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
  PostEffect* effect = FindPostEffect(doc, id::kVrayPostEffect);
  if (!effect || effect->GetBit(kBitPostEffectDisabled)) {
    picture->Caption("Vray: no enabled Vray post effect");
    return;
  }
  const ParamContainer* data = effect->GetDataContainer();
  const id::VraySlot* slot = &id::kVrayGISlot;
  auto filled = [&](const id::VraySlot& s) {
    return (s.toggle == 0 || data->GetInt(s.toggle, 0) != 0) &&
           doc->ResolveLink(data->GetLink(s.link), kTypeAnyShader) != nullptr;
  };
  if (!filled(*slot)) slot = &id::kVrayBackgroundSlot;
  Prepared shader(doc, data->GetLink(slot->link));
  if (!filled(*slot) || !shader) {
    picture->Caption("Vray: no environment slot is filled");
    return;
  }
  const double multiplier = slot->multiplier ? data->GetDouble(slot->multiplier, 1.0) : 1.0;
  const Mat3 toSlot = AboutY(data->GetDouble(slot->rotation, 0.0)).Transposed();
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
    const int32_t type = o->GetDataContainer()->GetInt(id::kLightType, id::kLightOmni);
    if (type == id::kLightEnvironment) return;
    const Placement place = WorldPlacement(o);
    Vec3 from;
    if (type == id::kLightOmni) {
      from = place.position;
      if (std::sqrt(from.x * from.x + from.y * from.y + from.z * from.z) < 1e-9) return;
    } else {
      const Vec3 axis = place.rotation * Vec3{0.0, 0.0, 1.0};
      from = {-axis.x, -axis.y, -axis.z};
    }
    double u, v;
    PictureCoordinate(from, &u, &v);
    if (type == id::kLightSun)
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
      settings && settings->GetDataContainer()->GetInt(kRenderEngine, 0) == id::kVrayPostEffect;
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
