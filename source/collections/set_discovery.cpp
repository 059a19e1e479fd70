// Finding the sets of a collection folder and reading them.
#include "collections/set_discovery.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "c4d.h"
#include "sets/set_reader.h"
#include "sets/source_images.h"

namespace {

// Walks the sets of a collection folder: each subfolder (but hidden ones) whose first entry
// with the suffix "ibl" makes it a set; files directly in the folder and
// anything deeper are never sets. The subfolders are looked into on the
// host's threads, each with a browser of its own; the sets keep the order of
// the walk, and so do the subfolders that could not be read; with
// `keepEntries` each set's folder's names are kept too. `look` says
// whether the folder itself could be read and whether set files lie directly
// in it. Answers false when a browser could not be had. Listing a folder
// mostly waits on the file system, so as many threads as such work may have
// look at once.
bool IsHiddenName(const FilePath& name) {
  const std::string& text = name.Path();
  return !text.empty() && text[0] == '.';
}

struct FolderLook {
  bool opened = false;
  bool setFilesDirectly = false;
  bool imagesDirectly = false;
};
bool WalkSets(const FilePath& folder, SetListing& listing, bool keepEntries, FolderLook& look) {
  FolderBrowser* outer = FolderBrowser::Alloc();
  if (!outer) return false;
  std::vector<FilePath> subfolders;
  look.opened = outer->Init(folder);
  while (outer->GetNext()) {
    if (outer->IsDir()) {
      // A hidden folder (a name starting with a dot) is never a set: it is
      // where a tool stages a set before it is in place, or the system's own.
      if (!IsHiddenName(outer->GetFilename())) subfolders.push_back(outer->GetFilename());
    } else if (outer->GetFilename().CheckSuffix("ibl"))
      look.setFilesDirectly = true;
    else if (IsSourceImageName(outer->GetFilename().Path()))
      look.imagesDirectly = true;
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

// Where the batch starting at `from` ends: at the first line's place, then at
// every thousand, so each line shows as soon as its sets are read.
int32_t BatchEnd(int32_t from) {
  if (from < kProgressFromSets) return kProgressFromSets;
  return (from / kProgressEverySets + 1) * kProgressEverySets;
}

// Whether a subfolder of `folder` holds an image file directly: sets still
// to be made. Only asked of a folder that shows no sets, so a walk that
// finds sets never looks.
bool SubfolderHoldsImages(const FilePath& folder) {
  FolderBrowser* outer = FolderBrowser::Alloc();
  FolderBrowser* inner = FolderBrowser::Alloc();
  bool found = false;
  if (outer && inner && outer->Init(folder))
    while (!found && outer->GetNext()) {
      if (!outer->IsDir() || !inner->Init(folder + outer->GetFilename())) continue;
      while (!found && inner->GetNext())
        found = !inner->IsDir() && IsSourceImageName(inner->GetFilename().Path());
    }
  FolderBrowser::Free(inner);
  FolderBrowser::Free(outer);
  return found;
}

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
    else if (look.imagesDirectly || SubfolderHoldsImages(folder))
      why =
          "it holds images but no sets; ibl-make makes sets of them (ibl-make IMAGES --into "
          "COLLECTION)";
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
  std::vector<SetReadBuffer> buffers(static_cast<size_t>(ParallelIoWorkerCount()));
  std::vector<std::vector<SetLine>> lines(buffers.size());
  for (const SetReadBuffer& buffer : buffers)
    if (!buffer.bytes) return;
  const int32_t toRead = std::min(room, static_cast<int32_t>(listing.sets.size()));
  const bool seen = listing.setFolderEntries.size() == listing.sets.size();
  // A set file that cannot be read (a pipe or a device under its name, a
  // file the user may not read) still lists, as an empty set: the console
  // says which and why, in the order of the walk.
  std::vector<HostString> whyNotRead(static_cast<size_t>(std::max(toRead, 0)));
  const auto read = [&](int32_t n, int32_t worker) {
    const auto& [setFolder, iblFile] = listing.sets[static_cast<size_t>(n)];
    const size_t w = static_cast<size_t>(worker);
    PresetData& record = records[n];
    ReadSet(listing.folder + setFolder, iblFile, record,
            {buffers[w].bytes, lines[w], sunFromLight, &whyNotRead[static_cast<size_t>(n)]});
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
    for (int32_t n = from; n < from + batch; ++n) {
      const HostString& why = whyNotRead[static_cast<size_t>(n)];
      if (why.GetLength() == 0) continue;
      const auto& [setFolder, iblFile] = listing.sets[static_cast<size_t>(n)];
      ConsolePrint(SetFileNotReadLine(listing.folder + setFolder + iblFile, why));
    }
    if (afterBatch) afterBatch(batch);
  }
}
