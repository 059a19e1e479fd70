// The collection loader: the manager's set list made of its collections'
// sets, sorted by name, and a set read again.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "collections/set_discovery.h"
#include "elvora.h"
#include "ids.h"
#include "sets/set_reader.h"

namespace {

// Sorts the positions of records by their names, letter case distinguished,
// on the host's heap sort; the records themselves then move once each.
class PresetSort final : public GeSortAndSearchEx {
 public:
  explicit PresetSort(const PresetData* records) : records_(records) {}

 protected:
  int32_t Compare(void* a, void* b, void*) override {
    int c =
        records_[*static_cast<int32_t*>(a)].name.Compare(records_[*static_cast<int32_t*>(b)].name);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

 private:
  const PresetData* records_;
};

// Puts the records in name order. Sorting positions gives the same order as
// sorting the records (the same comparisons, the same exchanges) at a
// fraction of the moves.
void SortByName(PresetData* records, int32_t count) {
  std::vector<int32_t> order(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  PresetSort(records).Sort(order.data(), count, sizeof(int32_t));
  // Each cycle of the permutation moves round once through one spare record.
  std::vector<bool> placed(static_cast<size_t>(count));
  for (int32_t start = 0; start < count; ++start) {
    if (placed[static_cast<size_t>(start)] || order[static_cast<size_t>(start)] == start) continue;
    PresetData spare = std::move(records[start]);
    int32_t to = start;
    for (;;) {
      placed[static_cast<size_t>(to)] = true;
      const int32_t from = order[static_cast<size_t>(to)];
      if (from == start) break;
      records[to] = std::move(records[from]);
      to = from;
    }
    records[to] = std::move(spare);
  }
}

// "10000" as "10,000".
HostString Grouped(int32_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') grouped += ',';
    grouped += digits[i];
  }
  return HostString(grouped);
}

// Progress lines come no more often than this.
constexpr std::chrono::milliseconds kProgressInterval{250};

}  // namespace

const SetListing& ElvoraDialog::ListSets(const FilePath& folder) {
  if (keepListings_)
    for (const SetListing& l : listings_)
      if (l.folder == folder) return l;
  if (!keepListings_) listings_.clear();
  // A load keeps its listings while it reads the sets: the names in each
  // set's folder then tell whether its thumbnail is there.
  listings_.push_back(ListCollectionSets(folder, keepListings_));
  return listings_.back();
}

std::vector<FilePath> ElvoraDialog::UnreadableSetFolders(const FilePath& folder) {
  return ListSets(folder).unreadable;
}

void ElvoraDialog::KeepSetListings(bool keep) {
  keepListings_ = keep;
  if (!keep) listings_.clear();
}

int32_t ElvoraDialog::CountSets(const FilePath& folder) {
  return static_cast<int32_t>(ListSets(folder).sets.size());
}

int32_t ElvoraDialog::ReadCollectionSets(const FilePath& folder, int32_t firstIndex) {
  const int32_t count = collectionCount > 0 ? CountSets(folder) : 0;
  // Reading stops at the counted number, whatever the folder holds by now,
  // and at the end of the list.
  const int32_t room =
      static_cast<int32_t>(std::clamp<int64_t>(HostArrayCount(presetArray) - firstIndex, 0, count));
  ReadListedSets(ListSets(folder), Record(firstIndex), room, sunFromLight, [this](int32_t sets) {
    for (int32_t i = 0; i < sets; ++i) CountReadProgress();
  });
  return count;
}

void ElvoraDialog::CountReadProgress() {
  LoadProgress& p = progress_;
  ++p.done;
  // The line at 500 is only for loads with none at 1,000: two lines within
  // the interval would hide the second.
  const bool lineHere = p.done % kProgressEverySets == 0 ||
                        (p.done == kProgressFromSets && p.total <= kProgressEverySets);
  if (p.total <= kProgressFromSets || !lineHere || p.done >= p.total) return;
  const auto now = std::chrono::steady_clock::now();
  if (p.shown && now - p.lastShown < kProgressInterval) return;
  p.shown = true;
  p.lastShown = now;
  ShowStatus(HostString("Reading sets: ") + Grouped(p.done) + HostString(" of ") +
             Grouped(p.total));
}

std::vector<FilePath> ElvoraDialog::ListedFolders() const {
  std::vector<FilePath> folders;
  if (!collections) return folders;
  if (allCollections)
    for (int32_t i = 0; i < collectionCount; ++i) folders.push_back(collections[i].folder);
  else if (currentCollection >= 0 && currentCollection < collectionCount)
    folders.push_back(collections[currentCollection].folder);
  return folders;
}

void ElvoraDialog::LoadPresets(bool show) {
  FreePresets();
  KeepSetListings(true);
  struct Forget {
    ElvoraDialog* d;
    ~Forget() { d->KeepSetListings(false); }
  } forget{this};
  const std::vector<FilePath> folders = ListedFolders();
  int32_t count = 0;
  for (const FilePath& folder : folders) count += CountSets(folder);
  count = std::min(count, thumbnail::kMaxCount);  // each set needs a thumbnail id of its own
  progress_ = LoadProgress();
  progress_.total = count;
  if (count > 0) {
    presetArray = HostNewArray<PresetData>(count);
    if (!presetArray) {
      ConsolePrint("Failed to allocate memory for preset files.");
      return;
    }
    int32_t first = 0;
    for (const FilePath& folder : folders) first += ReadCollectionSets(folder, first);
    SortByName(presetArray, count);
  }
  if (show) ShowPresets(count, " preset(s) loaded");
  presetCount = count;
  SetInt32(gadget::kSetPages, gadget::kThumbnailPage);
}

bool ElvoraDialog::ReloadPreset() {
  PresetData* record = Record(currentPreset);
  if (!record) return false;
  bool read = false;
  SetReadBuffer buffer;
  if (buffer.bytes) {
    ReleaseSections(*record);
    HostString whyNotRead;
    read = ReadSet(record->setFolder, record->iblFile, *record,
                   {buffer.bytes, readLines_, sunFromLight, &whyNotRead}) > 0;
    if (whyNotRead.GetLength() > 0)
      ConsolePrint(SetFileNotReadLine(record->setFolder + record->iblFile, whyNotRead));
    // With the filter on this record is a copy: the full list's record takes
    // the fresh data too (sharing the new blocks), so clearing the filter
    // shows what was just read.
    if (filterOn && savedPresetArray && filterSource &&
        currentPreset < HostArrayCount(filterSource)) {
      const int32_t source = filterSource[currentPreset];
      if (source >= 0 && source < HostArrayCount(savedPresetArray))
        savedPresetArray[source] = *record;
    }
  }
  ShowPreset(currentPreset);
  return read;
}

void ElvoraDialog::FreePresets() {
  ClearSetViews(false);
  FreePresetArray();
  currentPreset = -1;
  LayoutFlushGroup(gadget::kThumbnailGroup);
  ResetSetDisplay();
}

void ElvoraDialog::ReloadList() {
  // With the filter on, the new list is filtered again with the same text.
  if (filterOn) {
    ClearFilter(false);
    LoadPresets(false);
    ApplyFilter();
    // What the load's walk saw of the thumbnails served the filtered list
    // just shown; the full list, shown when the filter is cleared, looks
    // them up again, as the folders may have changed by then.
    PresetData* full = filterOn ? savedPresetArray : presetArray;
    for (int64_t i = 0; full && i < HostArrayCount(full); ++i)
      full[i].thumbnailSeen = ThumbnailSeen::Unknown;
  } else {
    LoadPresets(true);
  }
  if (presetCount > 0) {
    currentPreset = 0;
    ShowPreset(0);
  }
}
