// Finding, reading, sorting and re-reading the sets of the collections.
#include "collections/set_discovery.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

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

// Walks the sets of a collection folder: each subfolder whose first entry
// with the suffix "ibl" makes it a set; files directly in the folder and
// anything deeper are never sets. The subfolders are looked into on the
// host's threads, each with a browser of its own; the sets keep the order of
// the walk, and so do the subfolders that could not be read; with
// `keepEntries` each set's folder's names are kept too. `look` says
// whether the folder itself could be read and whether set files lie directly
// in it. Answers false when a browser could not be had. Listing a folder
// mostly waits on the file system, so as many threads as such work may have
// look at once.
struct FolderLook {
  bool opened = false;
  bool setFilesDirectly = false;
};
bool WalkSets(const FilePath& folder, SetListing& listing, bool keepEntries, FolderLook& look) {
  FolderBrowser* outer = FolderBrowser::Alloc();
  if (!outer) return false;
  std::vector<FilePath> subfolders;
  look.opened = outer->Init(folder);
  while (outer->GetNext()) {
    if (outer->IsDir())
      subfolders.push_back(outer->GetFilename());
    else if (outer->GetFilename().CheckSuffix("ibl"))
      look.setFilesDirectly = true;
  }
  FolderBrowser::Free(outer);

  std::vector<FolderBrowser*> inner(static_cast<size_t>(ParallelIoWorkerCount()), nullptr);
  bool ok = true;
  for (FolderBrowser*& browser : inner) ok = ok && (browser = FolderBrowser::Alloc()) != nullptr;
  std::vector<FilePath> setFiles(ok ? subfolders.size() : 0);
  std::vector<char> read(setFiles.size(), 1);
  std::vector<std::vector<ListedName>> entries(keepEntries ? setFiles.size() : 0);
  auto lookInto = [&](int32_t index, int32_t worker) {
    const size_t i = static_cast<size_t>(index);
    FolderBrowser* browser = inner[static_cast<size_t>(worker)];
    if (!browser->Init(folder + subfolders[i])) {
      read[i] = 0;
      return;
    }
    while (browser->GetNext()) {
      if (keepEntries) entries[i].push_back({browser->GetFilename().Path(), browser->IsDir()});
      if (setFiles[i].IsEmpty() && !browser->IsDir() && browser->GetFilename().CheckSuffix("ibl")) {
        setFiles[i] = browser->GetFilename();
        if (!keepEntries) return;
      }
    }
  };
  if (ok)
    ParallelFor(static_cast<int32_t>(subfolders.size()), static_cast<int32_t>(inner.size()),
                lookInto);
  for (FolderBrowser* browser : inner) FolderBrowser::Free(browser);
  for (size_t i = 0; i < setFiles.size(); ++i) {
    if (!read[i]) listing.unreadable.push_back(subfolders[i]);
    if (setFiles[i].IsEmpty()) continue;
    listing.sets.emplace_back(std::move(subfolders[i]), std::move(setFiles[i]));
    if (keepEntries) listing.setFolderEntries.push_back(std::move(entries[i]));
  }
  return ok;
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

// Loads of more sets than this show their progress, every this many sets,
// and no more often than this. A load with no line at a thousand (up to
// 1,000 sets) shows one once this many sets are read, so every load the
// status line promises progress for shows some.
constexpr int32_t kProgressFromSets = 500;
constexpr int32_t kProgressEverySets = 1000;
constexpr std::chrono::milliseconds kProgressInterval{250};

// Where the batch starting at `from` ends: at the first line's place, then at
// every thousand, so each line shows as soon as its sets are read.
int32_t BatchEnd(int32_t from) {
  if (from < kProgressFromSets) return kProgressFromSets;
  return (from / kProgressEverySets + 1) * kProgressEverySets;
}

// A cleared read buffer from the host, freed with the object.
struct ReadBuffer {
  char* bytes = static_cast<char*>(HostAllocClear(kReadBufferSize));
  ReadBuffer() = default;
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  ~ReadBuffer() { HostFree(bytes); }
};

}  // namespace

bool SurelyAbsent(const std::vector<ListedName>& entries, std::string_view name) {
  const auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  };
  if (name.empty() || name == "." || name == ".." || !ascii(name) ||
      name.find_first_of("/\\:~") != std::string_view::npos || name.back() == '.' ||
      name.back() == ' ')
    return false;
  const auto sameLetters = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const ListedName& entry : entries)
    if (!ascii(entry.name) || sameLetters(entry.name, name)) return false;
  return true;
}

bool ListedAsNoFolder(const std::vector<ListedName>& entries, std::string_view name) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const ListedName& e) { return !e.folder && e.name == name; });
}

SetListing ListCollectionSets(const FilePath& folder, bool keepSetFolderEntries) {
  SetListing listing{folder, {}, {}, {}};
  FolderLook look;
  const bool walked = WalkSets(folder, listing, keepSetFolderEntries, look);
  // A collection that shows no sets says why, when the reason is a mistake
  // a person can mend: the wrong folder, or a set's own folder registered.
  if (walked && listing.sets.empty()) {
    const char* why = nullptr;
    if (!look.opened)
      why = FileExists(folder, true) ? "it cannot be read"
            : FileExists(folder)     ? "it is a file, not a folder"
                                     : "it does not exist";
    else if (look.setFilesDirectly)
      why = "it holds set files directly: register its parent";
    if (why)
      ConsolePrint(HostString("Elvora Loader: no sets found in ") + folder.GetString() +
                   HostString(": ") + HostString(why) + HostString("."));
  }
  // A set folder the user may not read would be missing from the list with
  // no word why.
  for (const FilePath& subfolder : listing.unreadable)
    ConsolePrint(HostString("Elvora Loader: set folder could not be read: ") +
                 (folder + subfolder).GetString());
  return listing;
}

void ReadListedSets(const SetListing& listing, PresetData* records, int32_t room, bool sunFromLight,
                    const std::function<void(int32_t)>& afterBatch) {
  // Each thread reading sets has a buffer and a list of lines of its own.
  // Reading a small set file is mostly waiting for it to open: as many
  // threads read as such work may have.
  std::vector<ReadBuffer> buffers(static_cast<size_t>(ParallelIoWorkerCount()));
  std::vector<std::vector<SetLine>> lines(buffers.size());
  for (const ReadBuffer& buffer : buffers)
    if (!buffer.bytes) return;
  const int32_t toRead = std::min(room, static_cast<int32_t>(listing.sets.size()));
  const bool seen = listing.setFolderEntries.size() == listing.sets.size();
  const auto read = [&](int32_t n, int32_t worker) {
    const auto& [setFolder, iblFile] = listing.sets[static_cast<size_t>(n)];
    const size_t w = static_cast<size_t>(worker);
    PresetData& record = records[n];
    ReadSet(listing.folder + setFolder, iblFile, record,
            {buffers[w].bytes, lines[w], sunFromLight});
    if (!seen || record.icoFile.GetLength() == 0) return;
    const std::vector<ListedName>& entries = listing.setFolderEntries[static_cast<size_t>(n)];
    if (SurelyAbsent(entries, record.icoFile.ToUtf8()))
      record.thumbnailSeen = ThumbnailSeen::Absent;
  };
  // The sets are read in batches, on the host's threads; between batches
  // this thread may show how far the load got.
  for (int32_t from = 0; from < toRead; from = BatchEnd(from)) {
    const int32_t batch = std::min(BatchEnd(from), toRead) - from;
    auto readBatch = [&](int32_t i, int32_t worker) { read(from + i, worker); };
    ParallelFor(batch, static_cast<int32_t>(buffers.size()), readBatch);
    if (afterBatch) afterBatch(batch);
  }
}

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

int32_t ElvoraDialog::CountAllSets() {
  int32_t total = 0;
  for (int32_t i = 0; i < collectionCount && collections; ++i)
    total += CountSets(collections[i].folder);
  return total;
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

void ElvoraDialog::ReadAllCollectionSets() {
  int32_t first = 0;
  for (int32_t i = 0; i < collectionCount && collections; ++i)
    first += ReadCollectionSets(collections[i].folder, first);
}

void ElvoraDialog::LoadPresets(bool show) {
  FreePresets();
  KeepSetListings(true);
  struct Forget {
    ElvoraDialog* d;
    ~Forget() { d->KeepSetListings(false); }
  } forget{this};
  const bool haveCurrent =
      collections && currentCollection >= 0 && currentCollection < collectionCount;
  int32_t count = allCollections
                      ? CountAllSets()
                      : (haveCurrent ? CountSets(collections[currentCollection].folder) : 0);
  count = std::min(count, thumbnail::kMaxCount);  // each set needs a thumbnail id of its own
  progress_ = LoadProgress();
  progress_.total = count;
  if (count > 0) {
    presetArray = HostNewArray<PresetData>(count);
    if (!presetArray) {
      ConsolePrint("Failed to allocate memory for preset files.");
      return;
    }
    if (allCollections)
      ReadAllCollectionSets();
    else
      ReadCollectionSets(collections[currentCollection].folder, 0);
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
  ReadBuffer buffer;
  if (buffer.bytes) {
    ReleaseSections(*record);
    read = ReadSet(record->setFolder, record->iblFile, *record,
                   {buffer.bytes, readLines_, sunFromLight}) > 0;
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
