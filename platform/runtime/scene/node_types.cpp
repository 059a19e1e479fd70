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

std::map<int32_t, NodeTypeInfo>& Types() {
  static std::map<int32_t, NodeTypeInfo> types;
  return types;
}

std::map<int32_t, ParamContainer>& Descriptions() {
  static std::map<int32_t, ParamContainer> descriptions;
  return descriptions;
}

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
  sphere.SetDouble(1110, 100.0);  // radius
  sphere.SetInt(1111, 24);        // segments
  sphere.SetInt(1113, 1);         // render as perfect sphere
  Add(kTypeSphere, NodeKind::Object, "Sphere", sphere);
  ParamContainer light;
  light.SetVector(90000, {1.0, 1.0, 1.0});  // colour
  light.SetDouble(90001, 1.0);              // brightness
  light.SetInt(90002, 0);                   // type: omni
  light.SetInt(90003, 0);                   // shadow: none
  light.SetDouble(90013, 100.0);
  light.SetInt(100015, 0);
  Add(kTypeLight, NodeKind::Object, "Light", light);

  ParamContainer phong;
  phong.SetInt(1001, 0);
  Add(kTypePhongTag, NodeKind::Tag, "Phong", phong);
  ParamContainer texture;
  texture.SetInt(1004, 3);  // projection: UVW
  texture.SetDouble(1014, 1.0);
  Add(kTypeTextureTag, NodeKind::Tag, "Texture", texture);
  ParamContainer compositing;
  for (int32_t id : {1000, 1001, 1002, 1003, 1017, 1127, 1128, 1129, 1142})
    compositing.SetInt(id, 1);
  Add(kTypeCompositingTag, NodeKind::Tag, "Compositing", compositing);

  ParamContainer material;
  material.SetVector(2100, {0.8, 0.8, 0.8});  // colour
  material.SetDouble(1112, 1.0);              // luminance strength
  material.SetInt(500, 0);                    // editor texture preview size
  Add(kTypeStandardMaterial, NodeKind::Material, "Material", material);

  ParamContainer bitmap;
  bitmap.SetFile(1000, FilePath());
  bitmap.SetDouble(2011, 1.0);  // gamma
  bitmap.SetInt(2017, 0);
  Add(kTypeBitmapShader, NodeKind::Shader, "Bitmap", bitmap, &AllocBitmapShader);
  ParamContainer filter;
  filter.SetDouble(1011, 1.0);
  Add(kTypeFilterShader, NodeKind::Shader, "Filter", filter, &AllocFilterShader);

  Add(kTypeGIPostEffect, NodeKind::PostEffect, "Global Illumination");
  Add(kTypeOtherPostEffect, NodeKind::PostEffect, "Post Effect 1024272");
}

}  // namespace

const NodeTypeInfo* FindNodeType(int32_t type) {
  if (Types().empty()) AddBuiltins();
  auto it = Types().find(type);
  return it == Types().end() ? nullptr : &it->second;
}

bool AddNodeType(NodeTypeInfo info) {
  if (FindNodeType(info.type)) return false;
  info.plugin = true;
  Types()[info.type] = std::move(info);
  return true;
}

void ResetNodeTypes() {
  Types().clear();
  AddBuiltins();
}

bool DescriptionDefaults(int32_t pluginId, ParamContainer* defaults) {
  auto it = Descriptions().find(pluginId);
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
  if (!resource.IsLoaded() || host::internal::ShouldFail(host::Resource::Register)) return false;
  std::string path =
      (resource.Folder() + FilePath("description") + FilePath(name.ToUtf8() + ".json")).Path();
  std::string text;
  if (!host::os::ReadWholeFile(path, &text)) {
    ConsolePrint(HostString("Host: the description " + path + " is missing"));
    return false;
  }
  std::string why;
  nlohmann::json doc = host::ParseBounded(text, &why);
  if (doc.is_discarded()) {
    ConsolePrint(HostString("Host: the description " + path + " is malformed: " + why));
    return false;
  }
  ParamContainer defaults(id);
  try {
    if (!doc.is_object()) throw std::invalid_argument("not a JSON object");
    for (const auto& p : doc.at("parameters")) {
      if (!p.is_object() || !p.contains("id"))
        throw std::invalid_argument("a parameter needs an id");
      const int32_t pid = host::WholeNumber(p, "id", 0);
      std::string type = p.at("type").get<std::string>();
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
  Descriptions()[id] = std::move(defaults);
  return true;
}
