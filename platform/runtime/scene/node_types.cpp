// Built-in node types with their default parameters, plug-in types, and the
// descriptions plug-ins register.
#include "scene/node_types.h"

#include <nlohmann/json.hpp>

#include "ground/service_hooks.h"
#include "host_services.h"
#include "json/json_number.h"
#include "json/json_parse.h"
#include "os/os.h"
#include "runtime/container_json.h"

namespace {

// A function-local static, so the map exists whenever the first lookup happens, even during static
// initialisation.
std::map<int32_t, NodeTypeInfo>& Types() {
  static std::map<int32_t, NodeTypeInfo> types;
  return types;
}

std::map<int32_t, ParamContainer>& Descriptions() {
  static std::map<int32_t, ParamContainer> descriptions;
  return descriptions;
}

// A second Add for the same type replaces the first entry.
void Add(int32_t type, NodeKind kind, const char* name, ParamContainer defaults = {},
         NodeDataAllocator alloc = nullptr) {
  NodeTypeInfo info;
  info.type = type;
  info.kind = kind;
  info.name = name;
  info.defaults = std::move(defaults);
  info.alloc = alloc;
  Types()[type] = std::move(info);
}

// The host's own types. Their defaults are the host's choice; they are
// documented in docs/scene.md.
void AddBuiltins() {
  Add(kTypeNull, NodeKind::Object, "Null");
  Add(kTypePolygon, NodeKind::Object, "Polygon");
  ParamContainer sky;
  Add(kTypeSky, NodeKind::Object, "Sky", sky);
  ParamContainer sphere;
  sphere.SetDouble(kSphereRadius, 100.0);
  sphere.SetInt(kSphereSegments, 24);
  sphere.SetInt(kSpherePerfect, 1);
  Add(kTypeSphere, NodeKind::Object, "Sphere", sphere);
  ParamContainer light;
  light.SetVector(kLightColor, {1.0, 1.0, 1.0});
  light.SetDouble(kLightBrightness, 1.0);
  light.SetInt(kLightType, kLightTypeOmni);
  light.SetInt(kLightShadow, kLightShadowNone);
  light.SetDouble(kLightOuterRadius, 100.0);
  light.SetInt(kLightAreaShape, kLightAreaShapeRectangle);
  Add(kTypeLight, NodeKind::Object, "Light", light);

  ParamContainer phong;
  phong.SetInt(kPhongAngleLimit, 0);
  Add(kTypePhongTag, NodeKind::Tag, "Phong", phong);
  ParamContainer texture;
  texture.SetInt(kTextureTagProjection, kProjectionUVW);
  texture.SetDouble(kTextureTagLengthU, 1.0);
  Add(kTypeTextureTag, NodeKind::Tag, "Texture", texture);
  ParamContainer compositing;
  // Every compositing flag starts on, so an untagged object and an object with a fresh tag behave
  // the same way.
  for (int32_t id :
       {kCompositingCastsShadows, kCompositingReceivesShadows, kCompositingSelfShadowing,
        kCompositingSeenByReflections, kCompositingSeenByGI, kCompositingSeenByCamera,
        kCompositingSeenByRays, kCompositingSeenByTransparency, kCompositingCompositeBackground})
    compositing.SetInt(id, 1);
  Add(kTypeCompositingTag, NodeKind::Tag, "Compositing", compositing);

  ParamContainer material;
  material.SetVector(kMaterialColor, {0.8, 0.8, 0.8});
  material.SetDouble(kMaterialLuminanceStrength, 1.0);
  material.SetInt(kMaterialEditorPreviewSize, 0);
  Add(kTypeStandardMaterial, NodeKind::Material, "Material", material);

  ParamContainer bitmap;
  bitmap.SetFile(kBitmapFile, FilePath());
  bitmap.SetDouble(kBitmapGamma, 1.0);
  bitmap.SetInt(kBitmapInterpolation, kBitmapInterpolationNone);
  Add(kTypeBitmapShader, NodeKind::Shader, "Bitmap", bitmap, &AllocBitmapShader);
  ParamContainer filter;
  filter.SetDouble(kFilterGamma, 1.0);
  Add(kTypeFilterShader, NodeKind::Shader, "Filter", filter, &AllocFilterShader);

  Add(kTypeGIPostEffect, NodeKind::PostEffect, "Global Illumination");
  Add(kTypeOtherPostEffect, NodeKind::PostEffect, "Post Effect 1024272");
}

}  // namespace

const NodeTypeInfo* FindNodeType(int32_t type) {
  // The first lookup fills in the built-in types. Because AddNodeType looks up first, plug-in
  // types never prevent the built-ins from being added.
  if (Types().empty()) AddBuiltins();
  auto it = Types().find(type);
  return it == Types().end() ? nullptr : &it->second;
}

bool AddNodeType(NodeTypeInfo info) {
  // A type id that is already known, built-in or plug-in, is refused and the existing entry stays.
  if (FindNodeType(info.type)) return false;
  info.plugin = true;
  Types()[info.type] = std::move(info);
  return true;
}

void ResetNodeTypes() {
  // Plug-in types are dropped too, and only the built-ins come back.
  Types().clear();
  AddBuiltins();
}

bool DescriptionDefaults(int32_t pluginId, ParamContainer* defaults) {
  auto it = Descriptions().find(pluginId);
  // For an unregistered id, `defaults` is left untouched.
  if (it == Descriptions().end()) return false;
  *defaults = it->second;
  return true;
}

void ResetDescriptions() {
  Descriptions().clear();
}

// A description file: {"name": "...", "parameters": [{"id": 1010, "name":
// "...", "type": "bool", "default": false}, ...]}. Links take no default.
bool RegisterDescription(int32_t id, const HostString& name, const PluginResource& resource) {
  // Fails early when the resource is not loaded or when ShouldFail reports a Register failure.
  if (!resource.IsLoaded() || host::internal::ShouldFail(host::Resource::Register)) return false;
  std::string path =
      (resource.Folder() + FilePath("description") + FilePath(name.ToUtf8() + ".json")).Path();
  std::string text;
  std::string unread;
  if (!host::os::ReadWholeFile(path, &text, &unread)) {
    ConsolePrint(HostString("Host: the description " + path + " cannot be read: " + unread));
    return false;
  }
  std::string why;
  // A parse failure comes back as a discarded value, with the reason in `why`.
  nlohmann::json doc = host::ParseBounded(text, &why);
  if (doc.is_discarded()) {
    ConsolePrint(HostString("Host: the description " + path + " is malformed: " + why));
    return false;
  }
  ParamContainer defaults(id);
  // Exceptions thrown by at() and get() on missing keys or wrong value types, and the explicit
  // throws below, all end up as the "malformed" report.
  try {
    if (!doc.is_object()) throw std::invalid_argument("not a JSON object");
    for (const auto& p : doc.at("parameters")) {
      if (!p.is_object() || !p.contains("id"))
        throw std::invalid_argument("a parameter needs an id");
      const int32_t pid = host::WholeNumber(p, "id", 0);
      std::string type = p.at("type").get<std::string>();
      // A parameter without a default gets a zero-like value: false, 0, 0.0, a zero vector, or an
      // empty string or path.
      const nlohmann::json def = p.contains("default") ? p["default"] : nlohmann::json();
      if (type == "bool")
        defaults.SetBool(pid, def.is_null() ? false : def.get<bool>());
      else if (type == "int")
        defaults.SetInt(
            pid, def.is_null() ? 0 : host::WholeValue(def, "default " + std::to_string(pid)));
      else if (type == "double")
        defaults.SetDouble(pid, def.is_null() ? 0.0 : def.get<double>());
      else if (type == "vector")
        defaults.SetVector(pid, def.is_null()
                                    ? Vec3{}
                                    : Vec3{def.at(0).get<double>(), def.at(1).get<double>(),
                                           def.at(2).get<double>()});
      else if (type == "string")
        defaults.SetString(pid, HostString(def.is_null() ? "" : def.get<std::string>()));
      else if (type == "file")
        defaults.SetFile(pid, FilePath(def.is_null() ? "" : def.get<std::string>()));
      else if (type != "link")
        throw std::invalid_argument("parameter " + std::to_string(pid) + " has unknown type " +
                                    type);
    }
  } catch (const std::exception& e) {
    ConsolePrint(HostString("Host: the description " + path + " is malformed: " + e.what()));
    return false;
  }
  // The table is written only after every parameter has parsed. A failure leaves an earlier
  // registration for `id` as it was, and a success replaces it.
  Descriptions()[id] = std::move(defaults);
  return true;
}
