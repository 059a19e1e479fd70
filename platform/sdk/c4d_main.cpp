// Compiled into every plug-in library: keeps the host's handle and forwards
// the host's calls to the plug-in's handlers.
#include "c4d_main.h"

#include "plugin_registry.h"

namespace {
HostPluginHandle g_handle{};
PluginResource g_resource;
}  // namespace

FilePath PluginFolder() {
  return g_handle.pluginFolder ? FilePath(g_handle.pluginFolder) : FilePath();
}

PluginResource& PluginGlobalResource() {
  return g_resource;
}

extern "C" C4D_ENTRY_EXPORT int32_t c4d_main(int32_t action, void* p1, void* p2, void* /*p3*/) {
  switch (action) {
    case kActionAttach: {
      const auto* handle = static_cast<const HostPluginHandle*>(p1);
      if (!handle || handle->abiVersion != kHostAbiVersion) return kEntryFailed;
      g_handle = *handle;
      return kEntryOk;
    }
    case kActionStart:
      return StartPlugin() ? kEntryOk : kEntryFailed;
    case kActionMessage:
      return HandlePluginMessage(static_cast<int32_t>(reinterpret_cast<intptr_t>(p1)), p2)
                 ? kEntryOk
                 : kEntryFailed;
    case kActionEnd:
      EndPlugin();
      // The global resources live until the plug-in has ended.
      g_resource.Free();
      return kEntryOk;
    default:
      return kEntryUnknown;
  }
}
