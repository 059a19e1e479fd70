// Adding and removing collections of the table, and switching between them.
#include <optional>
#include <utility>

#include "elvora.h"
#include "ids.h"

namespace {
// The collection chooser beside the set list and its twin on the page of
// collections and preferences always show the same entries.
constexpr int32_t kChoosers[] = {gadget::kCollectionChooser, gadget::kCollectionsPageChooser};
}  // namespace

void ElvoraDialog::FillChoosers(int32_t selected) {
  for (int32_t chooser : kChoosers) {
    FreeChildren(chooser);
    for (int32_t i = 0; i < collectionCount; ++i) AddChild(chooser, i, collections[i].name);
    if (selected >= 0) SetInt32(chooser, selected);
  }
}

void ElvoraDialog::AddCollection() {
  const int32_t room = static_cast<int32_t>(HostArrayCount(collections));
  if (collectionCount >= maxCollections || collectionCount >= room) {
    ShowMessageBox(
        kBoxWarningOk,
        HostString("You have ") + HostString::FromInt(collectionCount) +
            HostString(
                " collections already. Please remove one or more collections, or increase the "
                "maximum number of collections. In each case you will need to save your "
                "preferences and restart the plugin before adding a collection."));
    return;
  }
  if (std::optional<CollectionEntry> entry = addCollDialog_.Ask()) AddToTable(std::move(*entry));
  ReloadList();
  if (presetCount > 0) SetInt32(gadget::kSetPages, gadget::kThumbnailPage);
}

void ElvoraDialog::AddToTable(CollectionEntry entry) {
  // A folder typed relative to wherever the host happens to run is stored
  // as the folder it names now, so it still works after the host starts
  // elsewhere.
  entry.folder = AbsolutePath(entry.folder);
  collections[collectionCount] = std::move(entry);
  currentCollection = collectionCount++;
  FillChoosers(currentCollection);
}

void ElvoraDialog::RemoveCollection() {
  int32_t selected = -1;
  GetInt32(gadget::kCollectionChooser, &selected);
  if (selected < 0 || selected >= collectionCount || !collections) return;
  for (int32_t i = selected; i + 1 < collectionCount; ++i) collections[i] = collections[i + 1];
  --collectionCount;
  collections[collectionCount] = CollectionEntry();
  if (collectionCount > 0) {
    if (currentCollection >= collectionCount) currentCollection = 0;
    FillChoosers(currentCollection);
    ReloadList();
  } else {
    currentCollection = -1;
    FillChoosers(currentCollection);
    for (int32_t chooser : kChoosers) SetInt32(chooser, -1);
    FreePresets();
    for (int32_t chooser : kChoosers) LayoutChanged(chooser);
    SetInt32(gadget::kSetPages, gadget::kThumbnailPage);
  }
}

void ElvoraDialog::CollectionChanged() {
  if (currentCollection >= 0 && currentCollection < collectionCount) ReloadList();
}
