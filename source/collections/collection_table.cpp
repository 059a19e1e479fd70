// Adding and removing collections of the table, and switching between them.
#include "elvora.h"
#include "ids.h"

namespace {
void FillChooser(GeDialog& dialog, int32_t chooser, const CollectionEntry* table, int32_t count) {
  dialog.FreeChildren(chooser);
  for (int32_t i = 0; i < count; ++i) dialog.AddChild(chooser, i, table[i].name);
}
}  // namespace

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
  // A dialog that could not open leaves the previous answer behind: take
  // only what this opening accepted.
  addCollDialog_.accepted = false;
  if (addCollDialog_.Open(-1, -1, 0, 0) && addCollDialog_.accepted) {
    // A folder typed relative to wherever the host happens to run is stored
    // as the folder it names now, so it still works after the host starts
    // elsewhere.
    collections[collectionCount].folder = AbsolutePath(addCollDialog_.folder);
    collections[collectionCount].name = addCollDialog_.name;
    AddChild(gadget::kCollectionChooser, collectionCount, addCollDialog_.name);
    AddChild(gadget::kCollectionChooser2, collectionCount, addCollDialog_.name);
    currentCollection = collectionCount++;
    SetInt32(gadget::kCollectionChooser, currentCollection);
    SetInt32(gadget::kCollectionChooser2, currentCollection);
  }
  ReloadList();
  if (presetCount > 0) SetInt32(gadget::kSetPages, gadget::kThumbnailPage);
}

void ElvoraDialog::RemoveCollection() {
  int32_t selected = -1;
  GetInt32(gadget::kCollectionChooser, &selected);
  if (selected < 0 || selected >= collectionCount || !collections) return;
  for (int32_t i = selected; i + 1 < collectionCount; ++i) collections[i] = collections[i + 1];
  --collectionCount;
  collections[collectionCount] = CollectionEntry();
  FillChooser(*this, gadget::kCollectionChooser, collections, collectionCount);
  FillChooser(*this, gadget::kCollectionChooser2, collections, collectionCount);
  if (collectionCount > 0) {
    if (currentCollection >= collectionCount) currentCollection = 0;
    SetInt32(gadget::kCollectionChooser, currentCollection);
    SetInt32(gadget::kCollectionChooser2, currentCollection);
    ReloadList();
  } else {
    currentCollection = -1;
    SetInt32(gadget::kCollectionChooser, -1);
    SetInt32(gadget::kCollectionChooser2, -1);
    FreePresets();
    LayoutChanged(gadget::kCollectionChooser);
    LayoutChanged(gadget::kCollectionChooser2);
    SetInt32(gadget::kSetPages, gadget::kThumbnailPage);
  }
}

void ElvoraDialog::CollectionChanged() {
  if (currentCollection >= 0 && currentCollection < collectionCount) ReloadList();
}
