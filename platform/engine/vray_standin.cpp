// A stand-in for the Vray for C4D render engine plug-in: it registers the
// engine's post effect, material and tags with parameters and defaults of
// its own. The engine counts as installed exactly when this library loads.
#include "c4d.h"
#include "vray_ids.h"

namespace {

struct EngineType {
  int32_t id;
  int32_t pluginType;
  const char* name;
  const char* description;
};

constexpr EngineType kTypes[] = {
    {vray::kPostEffect, kPluginPostEffect, "Vray Bridge", "VPvraybridge"},
    {vray::kMaterial, kPluginMaterial, "Vray Advanced Material", "Mvraymaterial"},
    {vray::kLightTag, kPluginTag, "Vray Light", "Tvraylight"},
    {vray::kObjectTag, kPluginTag, "Vray Compositing", "Tvraycompositing"},
};

}  // namespace

bool StartPlugin() {
  bool ok = true;
  for (const EngineType& t : kTypes) {
    if (!RegisterDescription(t.id, t.description, PluginGlobalResource()) ||
        !RegisterNodePlugin(t.id, t.pluginType, t.name, 0, nullptr, t.description)) {
      ConsolePrint(HostString("Vray stand-in: could not register ") + t.name);
      ok = false;
    }
  }
  return ok;
}

bool HandlePluginMessage(int32_t id, void*) {
  if (id == 1) return PluginGlobalResource().Init(PluginFolder());
  return id == 0;
}

void EndPlugin() {}
