// The preferences kept between runs of the host, under the command's id.
#include <algorithm>

#include "elvora.h"
#include "ids.h"

namespace {

// Stored counts come from a file a person may have edited: a table is never
// made larger than this, however large the stored maximum or count.
constexpr int32_t kMostCollections = 10000;

void FillChoosers(GeDialog& dialog, const CollectionEntry* table, int32_t count) {
  for (int32_t chooser : {gadget::kCollectionChooser, gadget::kCollectionChooser2}) {
    dialog.FreeChildren(chooser);
    for (int32_t i = 0; i < count; ++i) dialog.AddChild(chooser, i, table[i].name);
  }
}

// Writes the collection keys of the table into `prefs`.
void PutCollections(ParamContainer& prefs, const CollectionEntry* table, int32_t count) {
  prefs.SetInt(pref::kCollectionCount, count);
  for (int32_t i = 0; i < count; ++i) {
    prefs.SetFile(pref::CollectionFolderKey(i), table[i].folder);
    prefs.SetString(pref::CollectionNameKey(i), table[i].name);
  }
}

// Whether collection i has a folder or a name stored.
bool PairStored(const ParamContainer& stored, int32_t i) {
  if (stored.Has(pref::CollectionFolderKey(i)) || stored.Has(pref::CollectionNameKey(i)))
    return true;
  return i == 10 && stored.TypeOf(pref::kCollectionFolder0 + 2 * i) == ParamType::File;
}

// How many collections the stored keys hold. The stored count comes from a
// file a person may have edited: it never reaches past the last collection
// that has a folder or name stored, so a huge count adds no blank entries;
// and when it is missing or no usable number, the stored pairs are the
// collections, so the next save keeps them.
int32_t StoredCollectionCount(const ParamContainer& stored) {
  int32_t pairs = kMostCollections;
  while (pairs > 0 && !PairStored(stored, pairs - 1)) --pairs;
  const bool usable = stored.TypeOf(pref::kCollectionCount) == ParamType::Int &&
                      stored.GetInt(pref::kCollectionCount, 0) >= 0;
  if (!usable) return pairs;
  return std::min(stored.GetInt(pref::kCollectionCount, 0), pairs);
}

// Copies the stored collection keys, for a save that must not touch them.
void KeepStoredCollections(ParamContainer& prefs) {
  const ParamContainer* stored = ReadPluginPrefs(ids::kLoaderPlugin);
  if (!stored) return;
  const int32_t count = StoredCollectionCount(*stored);
  if (count == 0 && !stored->Has(pref::kCollectionCount)) return;
  prefs.SetInt(pref::kCollectionCount, count);
  for (int32_t i = 0; i < count; ++i)
    for (int32_t key : {pref::CollectionFolderKey(i), pref::CollectionNameKey(i)})
      if (const ParamContainer::Value* v = stored->Find(key)) prefs.SetValue(key, *v);
}

// The folder of collection i; the eleventh may still sit at 1270 in a file
// written before it had a key of its own.
FilePath StoredFolder(const ParamContainer& stored, int32_t i) {
  FilePath folder = stored.GetFile(pref::CollectionFolderKey(i));
  if (folder.IsEmpty() && i == 10) folder = stored.GetFile(pref::kCollectionFolder0 + 2 * i);
  return folder;
}

}  // namespace

void ElvoraDialog::LoadPreferences() {
  const ParamContainer* stored = ReadPluginPrefs(ids::kLoaderPlugin);
  collectionsMissing_ = false;
  HostDeleteArray(collections);
  if (!stored) {
    collections = HostNewArray<CollectionEntry>(25);
    if (!collections) {
      ConsolePrint("Elvora Loader: failed to allocate memory for collections.");
      collectionsMissing_ = true;
    }
    return;  // first use: the options keep their values
  }
  maxCollections = std::clamp(stored->GetInt(pref::kMaxCollections, 25), 1, kMostCollections);
  const int32_t count = StoredCollectionCount(*stored);
  collections = HostNewArray<CollectionEntry>(std::max(maxCollections, count));
  if (!collections) {
    ConsolePrint("Elvora Loader: failed to allocate memory for collections.");
    collectionsMissing_ = true;
    collectionCount = 0;
    return;
  }
  collectionCount = count;
  if (collectionCount < 1) {
    currentCollection = -1;
  } else {
    for (int32_t i = 0; i < collectionCount; ++i) {
      collections[i].folder = StoredFolder(*stored, i);
      collections[i].name = stored->GetString(pref::CollectionNameKey(i));
    }
    currentCollection = stored->GetInt(pref::kCurrentCollection, 0);
    if (currentCollection < 0 || currentCollection >= collectionCount) currentCollection = 0;
  }

  editorFolder = stored->GetFile(pref::kEditorFolder);
  useSpheres = stored->GetBool(pref::kUseSpheres, false);
  sphereRadius = stored->GetDouble(pref::kSphereRadius, 5000.0);
  // Below the first entry counts as the first; past the last entry there is
  // no size to show, so a hand-edited value falls back to the default too.
  previewSize =
      std::max(stored->GetInt(pref::kPreviewSize, preview_size::kDefault), preview_size::kDefault);
  if (previewSize > preview_size::kLargest) previewSize = preview_size::kDefault;
  saveOnClose = stored->GetBool(pref::kSaveOnClose, false);
  sunFromLight = stored->GetBool(pref::kSunFromLight, true);
  reportNoMatch = stored->GetBool(pref::kReportNoMatch, false);
  editorBackgroundNote = stored->GetBool(pref::kEditorBackgroundNote, true);
  confirmClear = stored->GetBool(pref::kConfirmClear, true);
  lightsmithScale = stored->GetDouble(pref::kLightsmithScale, 100.0);

  if (editorFolderGadget_) editorFolderGadget_->SetFile(editorFolder);
  FillChoosers(*this, collections, collectionCount);
  if (currentCollection >= 0) {
    SetInt32(gadget::kCollectionChooser, currentCollection);
    SetInt32(gadget::kCollectionChooser2, currentCollection);
  }
  SetInt32(gadget::kMaxCollections, maxCollections, 1);
  SetBool(gadget::kUseSpheres, useSpheres);
  SetMeter(gadget::kSphereRadius, sphereRadius, 0.0, 1.0e308, 1.0);
  Enable(gadget::kSphereRadius, useSpheres);
  SetInt32(gadget::kPreviewSize, previewSize);
  SetBool(gadget::kSaveOnClose, saveOnClose);
  SetBool(gadget::kReportNoMatch, reportNoMatch);
  SetBool(gadget::kSunFromLight, sunFromLight);
  SetBool(gadget::kEditorBackgroundNote, editorBackgroundNote);
  SetBool(gadget::kConfirmClear, confirmClear);
  SetFloat(gadget::kLightsmithScale, lightsmithScale, 0.0, 1.0e308, 0.1, kFormatPlain);
  SetBool(gadget::kRememberCollection, rememberCollection);
}

bool ElvoraDialog::SavePreferences() {
  ReadOptions();
  ParamContainer prefs(ids::kLoaderPlugin);
  prefs.SetInt(pref::kMaxCollections, maxCollections);
  if (collectionsMissing_)
    KeepStoredCollections(prefs);
  else
    PutCollections(prefs, collections, collectionCount);
  prefs.SetFile(pref::kEditorFolder, editorFolder);
  prefs.SetBool(pref::kUseSpheres, useSpheres);
  prefs.SetDouble(pref::kSphereRadius, sphereRadius);
  prefs.SetBool(pref::kEditorBackgroundNote, editorBackgroundNote);
  prefs.SetInt(pref::kPreviewSize, previewSize);
  prefs.SetBool(pref::kSaveOnClose, saveOnClose);
  prefs.SetBool(pref::kSunFromLight, sunFromLight);
  prefs.SetBool(pref::kReportNoMatch, reportNoMatch);
  prefs.SetBool(pref::kConfirmClear, confirmClear);
  if (rememberCollection) prefs.SetInt(pref::kCurrentCollection, currentCollection);
  prefs.SetDouble(pref::kLightsmithScale, lightsmithScale);
  if (!WritePluginPrefs(ids::kLoaderPlugin, prefs, 0)) {
    ShowMessageBox(kBoxWarningOk, "Elvora Loader: failed to save preferences correctly.");
    return false;
  }
  return true;
}

bool ElvoraDialog::SaveCollections() {
  ParamContainer prefs(ids::kLoaderPlugin);
  // Without a table this opening, the stored collections stay as they are.
  if (!collectionsMissing_) PutCollections(prefs, collections, collectionCount);
  prefs.SetFile(pref::kEditorFolder, editorFolder);
  return WritePluginPrefs(ids::kLoaderPlugin, prefs, 1);
}
