// The set list as rows and thumbnails, the status line, and the details of
// the current set.
#include <algorithm>
#include <utility>
#include <vector>

#include "elvora.h"
#include "ids.h"
#include "sets/display_text.h"

namespace {

// Deselects every row, selects only `row`, and calls DataChanged so the list redraws with the new
// selection.
void SelectRow(SimpleListView& list, int32_t row) {
  ListSelection selection;
  selection.DeselectAll();
  selection.Select(row);
  list.SetSelection(selection);
  list.DataChanged();
}

}  // namespace

void ElvoraDialog::ShowPresets(int32_t count, const HostString& suffix) {
  ParamContainer settings;
  settings.SetInt(kBitmapButtonBorder, 4);
  settings.SetBool(kBitmapButtonIsButton, true);
  // The rows shown are count, capped at the array's length. With no array nothing is shown, though
  // the status line still reports count.
  const int32_t shown =
      presetArray ? static_cast<int32_t>(std::min<int64_t>(count, HostArrayCount(presetArray))) : 0;
  // Whether each set's thumbnail is there is looked up once a set, on the
  // host's threads for work that waits on files, a batch at a time; the
  // buttons are made on this thread.
  constexpr int32_t kBatch = 512;
  // Both vectors hold one batch and are reused for every batch. A negative shown gives empty
  // vectors and no batches.
  std::vector<FilePath> icons(static_cast<size_t>(std::min(std::max(shown, 0), kBatch)));
  std::vector<char> iconThere(icons.size(), 0);
  // For example, 1200 sets give batches of 512, 512 and 176, starting at 0, 512 and 1024.
  for (int32_t from = 0; from < shown; from += kBatch) {
    const int32_t batch = std::min(kBatch, shown - from);
    // Right after a load its walk may have told already that a thumbnail
    // is not there; what it saw is used once, as the folder may change.
    auto look = [&](int32_t i, int32_t) {
      PresetData& record = presetArray[from + i];
      icons[static_cast<size_t>(i)] = record.setFolder + FilePath(record.icoFile);
      // An Absent state skips FileExists. Any other state still checks the file on disk.
      const ThumbnailSeen seen = std::exchange(record.thumbnailSeen, ThumbnailSeen::Unknown);
      iconThere[static_cast<size_t>(i)] =
          seen != ThumbnailSeen::Absent && FileExists(icons[static_cast<size_t>(i)]);
    };
    ParallelFor(batch, ParallelIoWorkerCount(), look);
    // When ParallelFor returns, the batch's results are complete. Rows and buttons are then made
    // in index order, and each button's id comes from thumbnail::IdOf of the set's index.
    for (int32_t i = 0; i < batch; ++i) {
      const PresetData& record = presetArray[from + i];
      ParamContainer row;
      row.SetString(kListColumnName, record.name);
      listView_.SetItem(from + i, row);
      settings.SetString(kBitmapButtonTooltip, record.name);
      if (CustomGui* thumb = AddCustomGui(thumbnail::IdOf(from + i), kGuiBitmapButton, HostString(),
                                          0, 128, 96, settings)) {
        // A missing thumbnail still adds its button, only without an image.
        if (iconThere[static_cast<size_t>(i)]) thumb->SetImageFile(icons[static_cast<size_t>(i)]);
      }
    }
  }
  ShowStatus(HostString::FromInt(count) + suffix);
  // The group is laid out once, after all buttons are added. The first row is selected when the
  // list has any rows.
  LayoutChanged(gadget::kThumbnailGroup);
  if (listView_.GetItemCount() > 0)
    SelectRow(listView_, 0);
  else
    listView_.DataChanged();
}

void ElvoraDialog::ShowStatus(const HostString& text) {
  ParamContainer msg(kStatusMessage);
  msg.SetString(kStatusText, text);
  SendStatus(gadget::kStatusGroup, msg);
}

void ElvoraDialog::ClearSetViews(bool thumbnails) {
  // Rows are removed from the last one down, so each removal leaves the lower indices in place.
  for (int32_t row = listView_.GetItemCount() - 1; row >= 0; --row) listView_.RemoveItem(row);
  // Without thumbnails, only the list rows are removed; the thumbnail group and the details stay
  // as they are.
  if (!thumbnails) return;
  LayoutFlushGroup(gadget::kThumbnailGroup);
  ResetSetDisplay();
}

void ElvoraDialog::ShowPreset(int32_t index) {
  const PresetData* r = Record(index);
  // An index with no record changes nothing.
  if (!r) return;
  if (imageGadget_) {
    FilePath icon = r->setFolder + FilePath(r->icoFile);
    // The image is replaced only when the thumbnail file exists.
    if (FileExists(icon)) imageGadget_->SetImageFile(icon);
  }
  if (linkGadget_) linkGadget_->SetLinkText(r->link, r->link);
  // Preview is enabled only for a set that has a preview file.
  Enable(gadget::kPreview, !r->previewFile.IsEmpty());
  SetString(gadget::kSetName, r->name);
  SetString(gadget::kSetAuthor, r->author);
  SetString(gadget::kSetLocation, r->location);
  SetString(gadget::kLatitude, FormatLatLong(r->geoLat, 1));
  SetString(gadget::kLongitude, FormatLatLong(r->geoLong, 0));
  SetString(gadget::kDate, FormatDate(r->date));
  SetString(gadget::kTime, FormatTime(r->time));
  commentArea_.text = r->comment;
  commentArea_.Redraw();
  SetString(gadget::kLightCount, HostString::FromInt(r->lightCount));
  SetString(gadget::kLightsmithCount, HostString::FromInt(r->lightsmithCount));
  // A set with no sun shows the area's background colour instead of a sun colour.
  if (r->hasSun) {
    sunColourArea_.red = r->sunColor.x;
    sunColourArea_.green = r->sunColor.y;
    sunColourArea_.blue = r->sunColor.z;
  } else {
    sunColourArea_.SetBackgroundColour();
  }
  sunColourArea_.Redraw();
}

void ElvoraDialog::ShowFilterState() {
  // While a filter is on, only Clear is enabled. While it is off, only the gadgets that build a
  // filter are enabled.
  Enable(gadget::kClearFilter, filterOn);
  for (int32_t id :
       {gadget::kApplyFilter, gadget::kKeywords, gadget::kMatchMode, gadget::kSearchField})
    Enable(id, !filterOn);
}

void ElvoraDialog::ResetSetDisplay() {
  // The edit gadgets are usable only on Windows.
  Enable(gadget::kEdit, onWindows);
  Enable(gadget::kEditorFolder, onWindows);
  // Without the plug-in, its gadgets are disabled before EnableEngineOptions runs for the current
  // engine.
  if (!vrayInstalled)
    for (int32_t id : {gadget::kVrayRefraction, gadget::kVraySunMulti, gadget::kVrayGIEnvironment,
                       gadget::kLinkBox, gadget::kVrayEditorBackground})
      Enable(id, false);
  EnableEngineOptions(renderEngine);
  // The collection choosers are disabled while allCollections is on.
  Enable(gadget::kCollectionChooser, !allCollections);
  Enable(gadget::kCollectionsPageChooser, !allCollections);
  ShowFilterState();
  // The details are emptied: the comment, sun colour, image, link, text fields and status line.
  commentArea_.text = HostString();
  commentArea_.Redraw();
  sunColourArea_.SetBackgroundColour();
  sunColourArea_.Redraw();
  if (imageGadget_) imageGadget_->RemoveImage();
  if (linkGadget_) linkGadget_->SetLinkText(HostString(), HostString());
  for (int32_t id : {gadget::kSetName, gadget::kSetAuthor, gadget::kSetLocation, gadget::kLatitude,
                     gadget::kLongitude, gadget::kDate, gadget::kTime})
    SetString(id, HostString());
  ShowStatus(HostString());
}
