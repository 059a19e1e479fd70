// The keyword filter over a small list of sets: any text a person can type
// in the keyword field, with both search fields and both match modes.
#include <iterator>
#include <string>

#include "elvora.h"
#include "fuzz_support.h"
#include "ids.h"
#include "test_paths.h"

namespace {

const char* const kSets[][2] = {
    {"Sunny Beach", "waves and sand, noon"},
    {"Sunset", "snow on the hills"},
    {"Alpine", "beach snow"},
    {"Ærø Harbour", "boats, café, évening"},
    {"Studio", ""},
};

// The manager's layout with a list of the sets above. Its user areas stay
// unattached: redrawing the banner at every input would take most of the time.
ElvoraDialog* MakeManager() {
  fuzz::StartQuietHost();
  static PluginResource resource;
  FUZZ_CHECK(resource.Init(FilePath(test_paths::kSourceDir)));  // its res/ folder
  auto* dialog = new ElvoraDialog();                            // lives for the whole run
  FUZZ_CHECK(dialog->LoadDialogResource(ids::kManagerDialog, resource, 0));
  const int32_t count = static_cast<int32_t>(std::size(kSets));
  dialog->presetArray = HostNewArray<PresetData>(count);
  FUZZ_CHECK(dialog->presetArray != nullptr);
  for (int32_t i = 0; i < count; ++i) {
    dialog->presetArray[i].name = HostString(kSets[i][0]);
    dialog->presetArray[i].comment = HostString(kSets[i][1]);
  }
  dialog->presetCount = count;
  return dialog;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ElvoraDialog* const dialog = MakeManager();
  if (size < 1) return 0;
  const fuzz::LiveCounts before = fuzz::LiveCounts::Now();
  const int32_t all = dialog->presetCount;
  dialog->searchName = (data[0] & 1) != 0;
  dialog->allKeywords = (data[0] & 2) != 0;
  const HostString text = HostString::FromBytes(reinterpret_cast<const char*>(data + 1), size - 1);
  dialog->SetString(gadget::kKeywords, text);
  dialog->ApplyFilter();
  if (!text.IsEmpty()) {
    FUZZ_CHECK(dialog->filterOn);
    FUZZ_CHECK(dialog->savedPresetCount == all);
    FUZZ_CHECK(dialog->presetCount >= 0 && dialog->presetCount <= all);
    FUZZ_CHECK(dialog->currentPreset == (dialog->presetCount > 0 ? 0 : -1));
    // Each copy stands for a different set of the full list, in list order.
    int32_t last = -1;
    for (int32_t j = 0; j < dialog->presetCount; ++j) {
      const int32_t source = dialog->filterSource[j];
      FUZZ_CHECK(source > last && source < all);
      FUZZ_CHECK(dialog->presetArray[j].name.ToUtf8() ==
                 dialog->savedPresetArray[source].name.ToUtf8());
      last = source;
    }
    dialog->ClearFilter(true);
  }
  FUZZ_CHECK(!dialog->filterOn && dialog->presetCount == all &&
             dialog->savedPresetArray == nullptr);
  fuzz::FinishRun(before);
  return 0;
}
