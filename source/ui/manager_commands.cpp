// What the manager does for each menu entry, button and gadget.
#include "elvora.h"
#include "ids.h"

// Routes each menu entry and gadget to its action. Most menu ids share a case with their gadget,
// and ids that match no case go to HandleOption. Every id answers true, even one whose action does
// nothing.
bool ElvoraDialog::Command(int32_t id, const ParamContainer& msg) {
  // Thumbnails first: their range is theirs alone.
  if (thumbnail::IsThumbnail(id)) {
    // IndexOf turns the id into a set index; ShowThumbnailSet ignores any index outside 0 to
    // presetCount - 1.
    ShowThumbnailSet(thumbnail::IndexOf(id));
    return true;
  }
  switch (id) {
    case menu::kAddCollection:
    case gadget::kAddCollection:
      AddCollection();
      break;
    case menu::kRemoveCollection:
    case gadget::kRemoveCollection:
      if (ShowMessageBox(
              kBoxQuestionYesNo,
              "Are you sure you want to remove this collection of Elvora sets from the list of "
              "collections?") == kBoxAnswerYes)
        RemoveCollection();
      break;
    case menu::kReloadCollection:
    case gadget::kReloadCollection:
      // Reloading needs at least one collection.
      if (collectionCount >= 1) ReloadList();
      break;
    case menu::kReloadPreset:
    case gadget::kReloadPreset:
      // ReloadPreset runs only when there are sets, and only its failure is reported.
      if (presetCount > 0 && !ReloadPreset())
        ShowMessageBox(kBoxWarningOk,
                       "Elvora Loader failed to reload the preset file. Has it been moved to "
                       "another location?");
      break;
    case menu::kSavePreferences:
    case gadget::kSavePreferences:
      SavePreferences();
      break;
    case menu::kCloseManager:
    case gadget::kCloseManager:
      Close();
      break;
    case menu::kApply:
    case gadget::kApply:
      // Options are read before the empty check, so they are taken even when there is no set to
      // apply. Otherwise ForVray chooses ApplySetVray over ApplySetInbuilt, and the manager closes
      // after either.
      ReadOptions();
      if (presetCount == 0) break;
      if (BuildOptionsFromFields().ForVray())
        ApplySetVray();
      else
        ApplySetInbuilt();
      Close();
      break;
    case menu::kClear:
    case gadget::kClear: {
      Document* doc = GetActiveDocument();
      // The question is asked only when confirmClear is set, and any answer but Yes leaves both
      // the scene and the dialog as they are. Otherwise the scene is cleared (only when there is
      // an active document), a scene change is signalled and the manager closes.
      if (confirmClear &&
          ShowMessageBox(
              kBoxQuestionYesNo,
              "This will clear any Elvora preset(s) from the scene for the currently selected "
              "render "
              "engine. This option cannot be undone. \n\nAre you sure you want to proceed?") !=
              kBoxAnswerYes)
        break;
      if (doc) ClearSetFromScene(doc, renderEngine);
      SceneChanged();
      Close();
      break;
    }
    case gadget::kCollectionChooser:
    case gadget::kCollectionsPageChooser: {
      // Both choosers show the same collection: the value is read from the one that was used and
      // copied into the other before CollectionChanged.
      GetInt32(id, &currentCollection);
      SetInt32(id == gadget::kCollectionChooser ? gadget::kCollectionsPageChooser
                                                : gadget::kCollectionChooser,
               currentCollection);
      CollectionChanged();
      break;
    }
    case gadget::kAllCollections:
      GetBool(gadget::kAllCollections, &allCollections);
      Enable(gadget::kCollectionChooser, !allCollections);
      Enable(gadget::kCollectionsPageChooser, !allCollections);
      // The list reloads only when the current collection index lies inside the list of
      // collections.
      if (collectionCount >= 1 && currentCollection >= 0 && currentCollection < collectionCount)
        ReloadList();
      break;
    case gadget::kSetList:
      if (msg.GetInt(kListMessageKey) == kListRowSelected) {
        const int32_t row = msg.GetInt(kListRow, -1);
        if (row >= 0 && row < presetCount) {
          currentPreset = row;
          ShowPreset(row);
        }
      }
      break;
    case menu::kEdit:
    case gadget::kEdit: {
      if (editorFolder.IsEmpty()) break;
      // With no sets, the editor starts with an empty file path.
      const PresetData* set = presetCount >= 1 ? Record(currentPreset) : nullptr;
      StartProgram(editorFolder + FilePath("elvoraedit.exe"),
                   set ? set->setFolder + set->iblFile : FilePath());
      break;
    }
    case menu::kHelp:
      OpenWithAssociatedApp(PluginFolder() + FilePath("ElvoraLoader.pdf"));
      break;
    case menu::kAbout:
      aboutDialog_.Open(-1, -1, 0, 0);
      break;
    case gadget::kPreview:
      // The preview opens only when Record gives a record for the current index.
      if (const PresetData* set = Record(currentPreset)) {
        previewDialog_.SetImage(set->setFolder + FilePath(set->previewFile));
        previewDialog_.SetName(set->name);
        previewDialog_.Open(-1, -1, 0, 0);
      }
      break;
    case gadget::kApplyFilter:
      if (!filterOn) ApplyFilter();
      break;
    case gadget::kClearFilter:
      if (filterOn) ClearFilter(true);
      break;
    case gadget::kEditorFolder:
      if (editorFolderGadget_) editorFolder = editorFolderGadget_->GetFile();
      break;
    default:
      HandleOption(id);
      break;
  }
  return true;
}

void ElvoraDialog::ShowThumbnailSet(int32_t index) {
  if (index < 0 || index >= presetCount) return;
  currentPreset = index;
  ShowPreset(index);
  // The dialog switches to the details page and the list selection becomes this single row, so the
  // list matches the chosen thumbnail.
  SetInt32(gadget::kSetPages, gadget::kDetailsPage);
  ListSelection selection;
  selection.DeselectAll();
  selection.Select(index);
  listView_.SetSelection(selection);
  listView_.DataChanged();
}
