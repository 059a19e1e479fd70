// Finding the sets of a collection folder and reading them, as the manager
// does for each collection it lists; any tool that wants a collection as the
// manager has it does the same.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_path.h"
#include "sets/preset_data.h"

// A name a folder held, and whether it is a folder (or a link to one).
struct ListedName {
  std::string name;
  bool folder = false;
};

// The sets a walk of a collection folder found, in the order of the walk:
// each set's folder (below the collection) and set file; and the subfolders
// it could not look into. A walk asked to keep them also gives the names of
// everything in each set's folder, files and folders, as they were listed.
struct SetListing {
  FilePath folder;
  std::vector<std::pair<FilePath, FilePath>> sets;
  std::vector<FilePath> unreadable;
  std::vector<std::vector<ListedName>> setFolderEntries;  // one per set, when kept
};

// True when no file system could find `name` in a folder that held
// `entries`: it is a plain name in printable ASCII that no entry matches in
// any letter case, and every entry is ASCII too. Others (a path, a short
// "~1" name, trailing dots or spaces that Windows drops, names another
// Unicode form or case folding could match) are for the file system to say.
bool SurelyAbsent(const std::vector<ListedName>& entries, std::string_view name);
// True when `entries` hold `name` exactly, and not as a folder.
bool ListedAsNoFolder(const std::vector<ListedName>& entries, std::string_view name);

// Walks a collection folder: each subfolder whose first entry with the
// suffix "ibl" makes it a set. A folder that shows no set says why on the
// console when a person can mend it, and so does each set folder that could
// not be read.
SetListing ListCollectionSets(const FilePath& folder, bool keepSetFolderEntries = false);

// Loads of more sets than this show their progress, every this many sets.
// A load with no line at a thousand (up to 1,000 sets) shows one once this
// many sets are read, so every load the status line promises progress for
// shows some. ReadListedSets ends its batches there, so each line shows as
// soon as its sets are read.
inline constexpr int32_t kProgressFromSets = 500;
inline constexpr int32_t kProgressEverySets = 1000;

// Reads the listed sets afresh into `records`, as many as `room` takes, on
// the host's threads in batches; after each batch `afterBatch` is called on
// this thread with the number of sets the batch read. Nothing is read when
// the readers' buffers cannot be had. When the walk kept the set folders'
// names, each record says what they showed of its thumbnail.
void ReadListedSets(const SetListing& listing, PresetData* records, int32_t room, bool sunFromLight,
                    const std::function<void(int32_t)>& afterBatch = {});
