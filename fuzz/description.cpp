// A shader description file (res/description/<name>.json) as a plug-in
// registers it, then the defaults a new shader of that plug-in would get.
#include "fuzz_support.h"
#include "node_data.h"
#include "plugin_registry.h"

namespace {

constexpr int32_t kPluginId = 1099001;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (fuzz::StartQuietHost(), true);
  (void)started;
  const std::string& folder = fuzz::ScratchDir();
  fuzz::WriteFile(folder + "/res/description/Xfuzz.json", data, size);
  const fuzz::LiveCounts before = fuzz::LiveCounts::Now();
  {
    PluginResource resource;
    FUZZ_CHECK(resource.Init(FilePath(folder)));
    const bool registered = RegisterDescription(kPluginId, HostString("Xfuzz"), resource);
    ParamContainer defaults;
    FUZZ_CHECK(DescriptionDefaults(kPluginId, &defaults) == registered);
    ResetDescriptions();
  }
  fuzz::FinishRun(before);
  return 0;
}
