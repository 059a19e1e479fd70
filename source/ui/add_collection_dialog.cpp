#include "ui/add_collection_dialog.h"

#include "ids.h"

bool AddCollDialog::CreateLayout() {
  if (!GeModalDialog::CreateLayout()) return false;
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
  accepted = false;
  return true;
}

bool AddCollDialog::Command(int32_t id, const ParamContainer&) {
  if (id != gadget::kOk) {
    accepted = false;
    return false;
  }
  if (folderChooser_) folder = folderChooser_->GetFile();
  GetString(gadget::kCollectionName, &name);
  if (!folder.IsEmpty() && !name.IsEmpty()) {
    accepted = true;
    Close();
    return true;
  }
  ShowMessageBox(
      kBoxWarningOk,
      "Please enter a path to an Elvora collection folder, and give the collection a name.");
  accepted = false;
  return false;
}
