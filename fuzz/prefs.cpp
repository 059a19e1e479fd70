// The preferences file as the host reads it at start, then the plug-in
// taking its values, then a write and a second start that must read back
// what the first one kept.
#include "elvora.h"
#include "fuzz_support.h"
#include "ids.h"
#include "runtime/preferences_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (fuzz::StartQuietHost(), true);
  (void)started;
  const std::string path = fuzz::ScratchDir() + "/prefs.json";
  fuzz::EmptyScratchDir();  // an unreadable file is kept aside beside it
  fuzz::WriteFile(path, data, size);
  const fuzz::LiveCounts before = fuzz::LiveCounts::Now();
  host::ReloadPreferences(path);
  const std::string kept = host::PrefsToDump().dump();
  {
    ElvoraDialog dialog;  // takes the stored values as the manager does when it opens
    dialog.LoadPreferences();
    FUZZ_CHECK(dialog.collectionCount >= 0 && dialog.maxCollections >= 1);
    FUZZ_CHECK(dialog.collectionCount == 0 || (dialog.currentCollection >= 0 &&
                                               dialog.currentCollection < dialog.collectionCount));
  }
  // Whatever was kept survives a write and a restart.
  if (const ParamContainer* stored = ReadPluginPrefs(ids::kLoaderPlugin)) {
    const ParamContainer copy = *stored;
    if (WritePluginPrefs(ids::kLoaderPlugin, copy, 0)) {
      host::ReloadPreferences(path);
      FUZZ_CHECK(host::PrefsToDump().dump() == kept);
    }
  }
  host::ReloadPreferences("");
  fuzz::FinishRun(before);
  return 0;
}
