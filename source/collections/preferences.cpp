// The preferences kept between runs of the host, under the command's id.
#include <algorithm>
#include <span>
#include <vector>

#include "elvora.h"
#include "ids.h"

namespace {

// Writes the collection keys of `collections` into `prefs`.
void PutCollections(ParamContainer& prefs, std::span<const CollectionEntry> collections) {
  const int32_t count = static_cast<int32_t>(collections.size());
  prefs.SetInt(pref::kCollectionCount, count);
  for (int32_t i = 0; i < count; ++i) {
    prefs.SetFile(pref::CollectionFolderKey(i), collections[i].folder);
    prefs.SetString(pref::CollectionNameKey(i), collections[i].name);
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

// The collections stored, in table order.
std::vector<CollectionEntry> StoredCollections(const ParamContainer& stored) {
  std::vector<CollectionEntry> entries(static_cast<size_t>(StoredCollectionCount(stored)));
  for (size_t i = 0; i < entries.size(); ++i) {
    const int32_t at = static_cast<int32_t>(i);
    entries[i] = {stored.GetString(pref::CollectionNameKey(at)), StoredFolder(stored, at)};
  }
  return entries;
}

// An option's stored value, or its value for a missing key, into its field.
void LoadOption(const ParamContainer& stored, const OptionRow& row, ManagerOptions& options) {
  if (row.flag) options.*row.flag = stored.GetBool(row.prefKey, row.unstored != 0.0);
  if (row.whole) {
    const int32_t value = stored.GetInt(row.prefKey, static_cast<int32_t>(row.unstored));
    options.*row.whole = row.fitStored ? row.fitStored(value) : value;
  }
  if (row.real) options.*row.real = stored.GetDouble(row.prefKey, row.unstored);
}

void SaveOption(ParamContainer& prefs, const OptionRow& row, const ManagerOptions& options) {
  if (row.flag) prefs.SetBool(row.prefKey, options.*row.flag);
  if (row.whole) prefs.SetInt(row.prefKey, options.*row.whole);
  if (row.real) prefs.SetDouble(row.prefKey, options.*row.real);
}

}  // namespace

void ElvoraDialog::LoadPreferences() {
  const ParamContainer* stored = ReadPluginPrefs(ids::kLoaderPlugin);
  collectionsMissing_ = false;
  HostDeleteArray(collections);
  collectionCount = 0;
  // The maximum sizes the table. On first use it is the default, and the
  // other options keep their values.
  const OptionRow& maximum = *FindOption(gadget::kMaxCollections);
  if (stored)
    LoadOption(*stored, maximum, *this);
  else
    ResetOption(maximum, *this);
  const std::vector<CollectionEntry> entries =
      stored ? StoredCollections(*stored) : std::vector<CollectionEntry>();
  if (!SetCollectionTable(entries) || !stored) return;
  currentCollection = stored->GetInt(pref::kCurrentCollection, 0);
  if (collectionCount < 1)
    currentCollection = -1;
  else if (currentCollection < 0 || currentCollection >= collectionCount)
    currentCollection = 0;

  editorFolder = stored->GetFile(pref::kEditorFolder);
  for (const OptionRow& row : OptionTable())
    if (row.prefKey && &row != &maximum) LoadOption(*stored, row, *this);

  if (editorFolderGadget_) editorFolderGadget_->SetFile(editorFolder);
  FillChoosers(currentCollection);
  // The stored options show in their gadgets, and so does the check box
  // that decides whether a save stores the current collection.
  for (const OptionRow& row : OptionTable())
    if (row.prefKey || row.gadget == gadget::kRememberCollection) ShowOption(row);
  Enable(gadget::kSphereRadius, useSpheres);
}

bool ElvoraDialog::SetCollectionTable(const std::vector<CollectionEntry>& entries) {
  const int32_t count = static_cast<int32_t>(entries.size());
  collections = HostNewArray<CollectionEntry>(std::max(maxCollections, count));
  if (!collections) {
    ConsolePrint("Elvora Loader: failed to allocate memory for collections.");
    collectionsMissing_ = true;
    return false;
  }
  std::copy(entries.begin(), entries.end(), collections);
  collectionCount = count;
  return true;
}

bool ElvoraDialog::SavePreferences() {
  ReadOptions();
  ParamContainer prefs(ids::kLoaderPlugin);
  if (collectionsMissing_)
    KeepStoredCollections(prefs);
  else
    PutCollections(prefs, TableEntries());
  prefs.SetFile(pref::kEditorFolder, editorFolder);
  for (const OptionRow& row : OptionTable())
    if (row.prefKey) SaveOption(prefs, row, *this);
  if (rememberCollection) prefs.SetInt(pref::kCurrentCollection, currentCollection);
  if (!WritePluginPrefs(ids::kLoaderPlugin, prefs, 0)) {
    ShowMessageBox(kBoxWarningOk, "Elvora Loader: failed to save preferences correctly.");
    return false;
  }
  return true;
}

bool ElvoraDialog::SaveCollections() {
  ParamContainer prefs(ids::kLoaderPlugin);
  // Without a table this opening, the stored collections stay as they are.
  if (!collectionsMissing_) PutCollections(prefs, TableEntries());
  prefs.SetFile(pref::kEditorFolder, editorFolder);
  return WritePluginPrefs(ids::kLoaderPlugin, prefs, 1);
}
