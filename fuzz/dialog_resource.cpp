// A dialog layout file (res/dialogs/<id>.json) as a plug-in's dialog loads
// it, then what a person sees of it: the dialog dump and its picture.
#include "fuzz_support.h"
#include "plugin_registry.h"
#include "runtime/dialog_control.h"

namespace {

constexpr int32_t kResourceId = 10001;

class FuzzDialog final : public GeDialog {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (fuzz::StartQuietHost(), true);
  (void)started;
  const std::string& folder = fuzz::ScratchDir();
  fuzz::WriteFile(folder + "/res/dialogs/" + std::to_string(kResourceId) + ".json", data, size);
  const fuzz::LiveCounts before = fuzz::LiveCounts::Now();
  {
    PluginResource resource;
    FUZZ_CHECK(resource.Init(FilePath(folder)));
    FuzzDialog dialog;
    if (dialog.LoadDialogResource(kResourceId, resource, 0)) {
      const auto dump = host::DialogToDump(&dialog);
      FUZZ_CHECK(dump.is_object());
      // The picture is laid out and drawn in full; a name no image format
      // claims keeps the image library from encoding it at every run.
      std::string error;
      FUZZ_CHECK(!host::WriteDialogPng(&dialog, folder + "/dialog.unwritten", &error));
    }
  }
  fuzz::FinishRun(before);
  return 0;
}
