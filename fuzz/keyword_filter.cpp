// The keyword filter over a small collection: any text a person can type in
// the keyword field, with both search fields and both match modes.
#include <string>

#include "c4d_main.h"
#include "elvora.h"
#include "fuzz_support.h"
#include "ids.h"

namespace {

const char* const kSets[][2] = {
    {"Sunny Beach", "waves and sand, noon"},
    {"Sunset", "snow on the hills"},
    {"Alpine", "beach snow"},
    {"Ærø Harbour", "boats, café, évening"},
    {"Studio", ""},
};

// The manager, open on one collection of the sets above.
ElvoraDialog* OpenManager() {
  fuzz::StartQuietHost();
  static const std::string pluginFolder = ELVORA_PLUGIN_FOLDER;
  HostPluginHandle handle{kHostAbiVersion, 14034, pluginFolder.c_str()};
  FUZZ_CHECK(c4d_main(kActionAttach, &handle, nullptr, nullptr) == kEntryOk);
  c4d_main(kActionMessage, reinterpret_cast<void*>(intptr_t{0}), nullptr, nullptr);
  c4d_main(kActionMessage, reinterpret_cast<void*>(intptr_t{1}), nullptr, nullptr);
  const std::string collection = fuzz::ScratchDir() + "/collection";
  int n = 0;
  for (const auto& set : kSets) {
    std::string text = std::string("name=") + set[0] + "\ncomment=" + set[1] + "\n";
    fuzz::WriteFile(collection + "/" + std::to_string(n++) + "/set.ibl", reinterpret_cast<const uint8_t*>(text.data()),
                    text.size());
  }
  ParamContainer prefs(ids::kLoaderPlugin);
  prefs.SetInt(pref::kCollectionCount, 1);
  prefs.SetFile(pref::CollectionFolderKey(0), FilePath(collection));
  prefs.SetString(pref::CollectionNameKey(0), HostString("Fuzz"));
  FUZZ_CHECK(WritePluginPrefs(ids::kLoaderPlugin, prefs, 0));
  auto* dialog = new ElvoraDialog();  // lives for the whole run
  FUZZ_CHECK(dialog->Open(kDialogAsync, ids::kLoaderPlugin));
  FUZZ_CHECK(dialog->presetCount == static_cast<int32_t>(std::size(kSets)));
  return dialog;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ElvoraDialog* const dialog = OpenManager();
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
      FUZZ_CHECK(dialog->presetArray[j].name.ToUtf8() == dialog->savedPresetArray[source].name.ToUtf8());
      last = source;
    }
    dialog->ClearFilter(true);
  }
  FUZZ_CHECK(!dialog->filterOn && dialog->presetCount == all && dialog->savedPresetArray == nullptr);
  fuzz::CheckNothingLeaked(before);
  return 0;
}
