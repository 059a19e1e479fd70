// The keyword filter: copies of the matching sets stand in for the full
// list, which is held aside until the filter is cleared.
#include "elvora.h"
#include "ids.h"
#include "sets/text_functions.h"

namespace {

const HostString& Comma() {
  static const HostString comma(",");
  return comma;
}

// The keywords of "a, b,,c": cut at every comma, trimmed, upper-cased (the
// searched text gets the same conversion, so letter case does not matter).
// A comma at the very end adds no keyword; two in a row make an empty one,
// which the substring search finds in every text.
int32_t CountKeywords(const HostString& text) {
  int32_t count = 0;
  for (int32_t pos = 0; pos < text.GetLength();) {
    int32_t comma = 0;
    pos = text.FindFirst(Comma(), &comma, pos) ? comma + 1 : text.GetLength();
    ++count;
  }
  return count;
}

void CutKeywords(const HostString& text, HostString* keywords) {
  int32_t index = 0;
  for (int32_t pos = 0; pos < text.GetLength(); ++index) {
    int32_t comma = 0;
    const int32_t end = text.FindFirst(Comma(), &comma, pos) ? comma : text.GetLength();
    keywords[index] = TrimText(text.SubStr(pos, end - pos)).ToUpper();
    pos = end + 1;
  }
}

}  // namespace

void ElvoraDialog::ApplyFilter() {
  HostString text;
  GetString(gadget::kKeywords, &text);
  if (text.IsEmpty()) {
    ShowMessageBox(kBoxWarningOk,
                   "Please enter one or more comma-separated keywords to search by.");
    return;
  }
  const int32_t keywordCount = CountKeywords(text);
  HostString* keywords = HostNewArray<HostString>(keywordCount);
  if (!keywords) {
    ConsolePrint("ApplyFilter: could not allocate memory for tokens.");
    return;
  }
  CutKeywords(text, keywords);
  auto matches = [&](const PresetData& record) {
    const HostString searched = (searchName ? record.name : record.comment).ToUpper();
    for (int32_t k = 0; k < keywordCount; ++k) {
      const bool found = searched.FindFirst(keywords[k], nullptr, 0);
      if (found && !allKeywords) return true;
      if (!found && allKeywords) return false;
    }
    return allKeywords;
  };
  int32_t matched = 0;
  for (int32_t i = 0; i < presetCount && presetArray; ++i)
    matched += matches(presetArray[i]) ? 1 : 0;

  // None matched: an empty list, and nothing to allocate.
  PresetData* filtered = matched > 0 ? HostNewArray<PresetData>(matched) : nullptr;
  int32_t* sources = matched > 0 ? HostNewArray<int32_t>(matched) : nullptr;
  if (matched > 0 && (!filtered || !sources)) {
    HostDeleteArray(filtered);
    HostDeleteArray(sources);
    ConsolePrint("ApplyFilter: could not allocate memory for matched presets.");
  } else {
    for (int32_t i = 0, j = 0; i < presetCount && presetArray; ++i) {
      if (!matches(presetArray[i])) continue;
      filtered[j] = presetArray[i];  // a copy sharing the record's light blocks
      sources[j++] = i;
    }
    filterOn = true;
    Enable(gadget::kClearFilter, true);
    for (int32_t id :
         {gadget::kApplyFilter, gadget::kKeywords, gadget::kMatchMode, gadget::kSearchField})
      Enable(id, false);
    savedPresetArray = presetArray;
    savedPresetCount = presetCount;
    presetArray = filtered;
    presetCount = matched;
    filterSource = sources;
    currentPreset = matched > 0 ? 0 : -1;
    ClearSetViews(true);
    ShowPresets(matched, " preset(s) loaded (*** note: filter is ON ***)");
    SetInt32(gadget::kSetPages, gadget::kThumbnailPage);
    if (matched > 0) ShowPreset(0);
  }
  if (matched == 0 && reportNoMatch) {
    if (allCollections || !collections || currentCollection < 0 ||
        currentCollection >= collectionCount)
      ShowMessageBox(kBoxWarningOk,
                     "No presets matching the filter string were found in the Elvora collections.");
    else
      ShowMessageBox(
          kBoxWarningOk,
          HostString("No presets matching the filter string were found in the collection ") +
              collections[currentCollection].name + HostString("."));
  }
  HostDeleteArray(keywords);
}

void ElvoraDialog::ClearFilter(bool show) {
  filterOn = false;
  Enable(gadget::kClearFilter, false);
  Enable(gadget::kApplyFilter, true);
  Enable(gadget::kKeywords, true);
  // The copies go; the blocks they share stay with the full list.
  HostDeleteArray(presetArray);
  HostDeleteArray(filterSource);
  presetArray = savedPresetArray;
  presetCount = savedPresetCount;
  savedPresetArray = nullptr;
  savedPresetCount = 0;
  currentPreset = presetCount > 0 ? 0 : -1;
  ClearSetViews(true);
  if (show) ShowPresets(presetCount, " preset(s) loaded");
  SetInt32(gadget::kSetPages, gadget::kThumbnailPage);
  if (presetCount > 0) ShowPreset(0);
}
