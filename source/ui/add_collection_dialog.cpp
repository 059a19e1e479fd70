/*
 * Runs the modal dialog for one new collection. Ask opens it and hands back the answer that
 * Command stored when OK had both a folder and a name. It takes that answer out, so nothing
 * carries into the next opening.
 */
#include "ui/add_collection_dialog.h"

#include <utility>

#include "ids.h"

std::optional<CollectionEntry> AddCollDialog::Ask() {
  // A dialog that could not open leaves no answer behind.
  entered_.reset();
  if (!Open(-1, -1, 0, 0)) return std::nullopt;
  return std::exchange(entered_, std::nullopt);
}

bool AddCollDialog::CreateLayout() {
  if (!GeModalDialog::CreateLayout()) return false;
  // The resource is initialised from the plug-in folder only on the first layout; later layouts
  // reuse it.
  if (!resourceTried_) {
    resourceTried_ = true;
    resource_.Init(PluginFolder());
  }
  if (!LoadDialogResource(ids::kAddCollectionDialog, resource_, 0)) {
    ConsolePrint("Elvora Loader: could not load resource file for Add Collection dialog box.");
    return false;
  }
  SetTitle("Add an Elvora collection");
  folderChooser_ = FindCustomGui(gadget::kCollectionFolder, kGuiFileName);
  return true;
}

bool AddCollDialog::InitValues() {
  if (!GeModalDialog::InitValues()) return false;
  entered_.reset();
  return true;
}

bool AddCollDialog::Command(int32_t id, const ParamContainer&) {
  entered_.reset();
  if (id != gadget::kOk) return false;
  CollectionEntry entry;
  if (folderChooser_) entry.folder = folderChooser_->GetFile();
  GetString(gadget::kCollectionName, &entry.name);
  // With either field empty, the dialog warns and stays open, and `entered_` stays empty.
  if (!entry.folder.IsEmpty() && !entry.name.IsEmpty()) {
    entered_ = std::move(entry);
    Close();
    return true;
  }
  ShowMessageBox(
      kBoxWarningOk,
      "Please enter a path to an Elvora collection folder, and give the collection a name.");
  return false;
}
