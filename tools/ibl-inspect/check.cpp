// The library check: finds the sets of a path as the plug-in finds them,
// reads each with the plug-in's reader, and gathers what is wrong.
#include "check.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check_set.h"
#include "collections/set_discovery.h"
#include "runtime/image_library.h"
#include "set_spellings.h"
#include "sets/set_reader.h"
#include "ui/option_table.h"

namespace check {
namespace {

namespace fs = std::filesystem;

// The first file of `folder` with the suffix "ibl", as the collection walk
// takes it; empty when the folder holds none; and every name the folder
// holds. False with the reason when the folder cannot be walked.
bool FirstSetFile(const std::string& path, const FilePath& folder, FilePath* found,
                  std::vector<ListedName>* entries, std::string* error) {
  FolderBrowser* browser = FolderBrowser::Alloc();
  if (!browser) {
    *error = "the host could not walk " + path;
    return false;
  }
  if (!browser->Init(folder)) {
    FolderBrowser::Free(browser);
    *error = path + " cannot be read";
    return false;
  }
  while (browser->GetNext()) {
    entries->push_back({browser->GetFilename().Path(), browser->IsDir()});
    if (found->IsEmpty() && !browser->IsDir() && browser->GetFilename().CheckSuffix("ibl"))
      *found = browser->GetFilename();
  }
  FolderBrowser::Free(browser);
  return true;
}

// Records in host memory, as the manager holds its sets.
class SetList final {
 public:
  SetList() = default;
  SetList(const SetList&) = delete;
  SetList& operator=(const SetList&) = delete;
  ~SetList() { HostDeleteArray(records_); }
  // A list of `count` fresh records; false when memory is short.
  bool Make(int32_t count) {
    records_ = HostNewArray<PresetData>(count);
    return records_ != nullptr;
  }
  PresetData& operator[](int32_t i) const { return records_[i]; }

 private:
  PresetData* records_ = nullptr;
};

// A fresh manager's options, which a set is first read and applied with.
const ManagerOptions& FreshOptions() {
  static const ManagerOptions fresh;
  return fresh;
}

// A set file to check, with its folder and, when a walk listed it, the names
// in that folder.
struct SetToCheck {
  FilePath folder, file;
  std::optional<std::vector<ListedName>> folderEntries;
};
using SetFiles = std::vector<SetToCheck>;

// The sets of a collection folder, in the order the plug-in walks them, and
// the subfolders that could not be looked into.
SetFiles ListCollection(const FilePath& folder, std::vector<FilePath>* unreadable) {
  SetListing listing = ListCollectionSets(folder, true);
  *unreadable = std::move(listing.unreadable);
  SetFiles files;
  files.reserve(listing.sets.size());
  for (size_t i = 0; i < listing.sets.size(); ++i)
    files.push_back({folder + listing.sets[i].first, std::move(listing.sets[i].second),
                     std::move(listing.setFolderEntries[i])});
  return files;
}

// What a thread checking sets keeps from set to set, so that a set needs
// no fresh buffers of its own.
struct CheckerRoom {
  SetFileBytes bytes;
  std::vector<SetLine> lines;
  SetText text;
  std::vector<Finding> found;
};

// The checks of one set, read from `room.bytes` as `read`, that need neither
// the image library nor documents; safe on any thread. The files that are
// there are left in `toLook`.
CheckedSet CheckRecord(const PresetData& set, const SetLines& read,
                       const std::vector<ListedName>* folderEntries, std::string label,
                       double lightsmithScale, CheckerRoom& room, std::vector<FileToLook>& toLook) {
  CheckedSet checked;
  checked.label = std::move(label);
  checked.file = (set.setFolder + set.iblFile).Path();
  checked.name = set.name.ToUtf8();
  std::vector<Finding>& found = room.found;
  found.clear();
  CheckLines(room.bytes, read, found, room.text);
  const SetText& text = room.text;
  if (set.name.GetLength() == 0)
    found.push_back({"Name", "is missing, so the set shows without a name", 0, {}});
  checked.nameLine = LineOf(text.seenKeys, "name");
  if (folderEntries) CheckOtherSetFiles(set, *folderEntries, found);
  CheckFiles(set, text, folderEntries, found, toLook);
  CheckMissingMultipliers(set, text, found);
  CheckCardSizes(set, text, lightsmithScale, found);
  // A library's findings are held until the report: they are gathered in
  // the thread's own list, and each set keeps exactly its own.
  checked.findings.assign(std::make_move_iterator(found.begin()),
                          std::make_move_iterator(found.end()));
  return checked;
}

// Sets of one list that share a name show under one caption.
void CheckDuplicateNames(std::vector<CheckedSet>& sets) {
  std::map<std::string, std::vector<size_t>> byName;
  for (size_t i = 0; i < sets.size(); ++i)
    if (!sets[i].name.empty()) byName[sets[i].name].push_back(i);
  for (const auto& [name, indices] : byName) {
    if (indices.size() < 2) continue;
    for (size_t i : indices) {
      std::string others;
      for (size_t j : indices)
        if (j != i) others += (others.empty() ? "" : ", ") + sets[j].label;
      sets[i].findings.push_back(
          {"Name", "\"" + name + "\" is also the name of " + others, sets[i].nameLine, {}});
    }
  }
}

// The subfolders of `folder`, in byte order of their names as the browser
// gives them; false when the folder cannot be walked.
bool SubFolders(const FilePath& folder, std::vector<FilePath>* found) {
  FolderBrowser* browser = FolderBrowser::Alloc();
  if (!browser) return false;
  const bool walked = browser->Init(folder);
  if (walked)
    while (browser->GetNext())
      if (browser->IsDir()) found->push_back(browser->GetFilename());
  FolderBrowser::Free(browser);
  return walked;
}

// Reads and checks the sets of `files` and adds them to `result`, each
// labelled `fileLabel`, or when that is empty by `prefix` and its folder's
// name; false when memory is short.
bool CheckSets(const SetFiles& files, const std::string& fileLabel, const std::string& prefix,
               const CheckOptions& options, CheckResult* result) {
  // The sets are read and checked on the host's threads (as many as work
  // that waits on files may have), each file read once for the reader and
  // the line checks alike; first all that needs no image library (it loads
  // meanwhile, once an image is found that needs it), then the images'
  // headers. The suns (whole environment images decoded, up to gigabytes
  // each) and the scene files (documents are made on one thread) follow on
  // this thread.
  const size_t count = files.size();
  if (count == 0) return true;
  // Each thread reads into room of its own, a record included; the reader
  // and the line checks take the same lines of the same bytes. A set's
  // record is kept only for its sun, which needs its environment image.
  std::vector<CheckerRoom> rooms(static_cast<size_t>(ParallelIoWorkerCount()));
  SetList records;
  if (!records.Make(static_cast<int32_t>(rooms.size()))) return false;
  std::vector<CheckedSet> sets(count);
  std::vector<std::vector<FileToLook>> toLook(count);
  std::vector<std::unique_ptr<PresetData>> forTheSun(count);
  std::vector<char> environmentReads(count, 0);
  std::vector<int> sunLines(count, 0);
  auto checkSet = [&](int32_t i, int32_t worker) {
    const SetToCheck& toCheck = files[static_cast<size_t>(i)];
    PresetData& set = records[worker];
    set = PresetData();  // each set is read into a fresh record
    CheckerRoom& room = rooms[static_cast<size_t>(worker)];
    ReadSetFileBytes((toCheck.folder + toCheck.file).Path(), &room.bytes);
    const SetLines read =
        SetFileLines(room.bytes.bytes, room.bytes.size <= kReadBufferSize, room.lines);
    ReadSetFromLines(toCheck.folder, toCheck.file, read, set, FreshOptions().sunFromLight);
    sets[static_cast<size_t>(i)] =
        CheckRecord(set, read, toCheck.folderEntries ? &*toCheck.folderEntries : nullptr,
                    fileLabel.empty() ? prefix + toCheck.folder.GetFileName().Path() : fileLabel,
                    FreshOptions().lightsmithScale, room, toLook[static_cast<size_t>(i)]);
    if (LooksAtEnvironment(toLook[static_cast<size_t>(i)])) {
      forTheSun[static_cast<size_t>(i)] = std::make_unique<PresetData>(set);
      sunLines[static_cast<size_t>(i)] = SunLine(room.text);
    }
  };
  auto readHeaders = [&](int32_t i, int32_t) {
    environmentReads[static_cast<size_t>(i)] = ReadImageHeaders(toLook[static_cast<size_t>(i)]);
  };
  ParallelFor(static_cast<int32_t>(count), static_cast<int32_t>(rooms.size()), checkSet);
  ParallelFor(static_cast<int32_t>(count), ParallelIoWorkerCount(), readHeaders);
  for (size_t i = 0; i < count; ++i) {
    std::vector<Finding>& findings = sets[i].findings;
    LoadSceneFiles(toLook[i]);
    PlaceLooks(toLook[i], findings);
    if (environmentReads[i]) CheckSun(*forTheSun[i], sunLines[i], options.lighting, findings);
  }
  CheckDuplicateNames(sets);
  result->setCount += static_cast<int64_t>(count);
  result->sets.insert(result->sets.end(), std::make_move_iterator(sets.begin()),
                      std::make_move_iterator(sets.end()));
  return true;
}

// A folder that cannot be read may hold a set the plug-in leaves out.
void AddUnreadable(const FilePath& folder, const std::vector<FilePath>& unreadable,
                   const std::string& prefix, CheckResult* result) {
  for (const FilePath& subfolder : unreadable) {
    CheckedSet entry;
    entry.label = prefix + subfolder.Path();
    entry.file = (folder + subfolder).Path();
    entry.findings.push_back(
        {"folder", "cannot be read, so the plug-in leaves out any set in it", 0, {}});
    result->sets.push_back(std::move(entry));
  }
}

// The name a folder is shown by: its own, also when the path ends in "." or
// "..", where the file system tells which folder that is.
std::string FolderName(const std::string& path, const FilePath& full) {
  const std::string name = full.GetFileName().Path();
  if (name != "." && name != "..") return name;
  std::error_code ec;
  const fs::path canonical = fs::canonical(path, ec);
  return ec ? name : canonical.filename().string();
}

bool NotEnoughMemory(const std::string& path, CheckResult* result) {
  result->error = "not enough memory to read the sets of " + path;
  return false;
}

// A folder without a set of its own: a collection, or a library whose
// subfolders are collections. A library is taken when the folder has no set
// directly below it and some subfolder has.
bool CheckCollectionOrLibrary(const std::string& path, const FilePath& full,
                              const CheckOptions& options, CheckResult* result) {
  std::vector<FilePath> unreadable;
  {
    const SetFiles files = ListCollection(full, &unreadable);
    if (!files.empty()) {
      result->collectionCount = 1;
      if (!CheckSets(files, "", "", options, result)) return NotEnoughMemory(path, result);
      AddUnreadable(full, unreadable, "", result);
      return true;
    }
  }
  std::vector<FilePath> subfolders;
  if (!SubFolders(full, &subfolders)) {
    result->error = path + " cannot be read";
    return false;
  }
  std::vector<FilePath> empty;
  for (const FilePath& subfolder : subfolders) {
    const FilePath collection = full + subfolder;
    std::vector<FilePath> unreadableSets;
    const SetFiles files = ListCollection(collection, &unreadableSets);
    if (files.empty() && unreadableSets.empty()) {
      empty.push_back(subfolder);
      continue;
    }
    ++result->collectionCount;
    const std::string prefix = subfolder.Path() + "/";
    if (!CheckSets(files, "", prefix, options, result)) return NotEnoughMemory(path, result);
    AddUnreadable(collection, unreadableSets, prefix, result);
  }
  AddUnreadable(full, unreadable, "", result);
  if (result->collectionCount > 0) {
    // Beside collections, a folder without a set is most likely one that
    // lost its sets, or was never filled: registered, it shows none.
    for (const FilePath& subfolder : empty) {
      CheckedSet entry;
      entry.label = subfolder.Path();
      entry.file = (full + subfolder).Path();
      entry.findings.push_back({"folder",
                                "is a collection without a set: no .ibl file in its folders, so "
                                "the plug-in shows no set from it",
                                0,
                                {}});
      result->sets.push_back(std::move(entry));
    }
    return true;
  }
  // Nothing checked is no clean answer: the folder is most likely not the
  // one meant.
  result->collectionCount = 1;
  if (unreadable.empty()) {
    CheckedSet empty;
    empty.label = path;
    empty.file = full.Path();
    empty.findings.push_back({"folder",
                              "holds no set: no .ibl file in its folders or in theirs, so the "
                              "plug-in shows no set from it",
                              0,
                              {}});
    result->sets.push_back(std::move(empty));
  }
  return true;
}

}  // namespace

bool CheckResult::Clean() const {
  return ProblemCount() == 0;
}

int64_t CheckResult::ProblemCount() const {
  int64_t problems = 0;
  for (const CheckedSet& s : sets) problems += static_cast<int64_t>(s.findings.size());
  return problems;
}

bool CheckPath(const std::string& path, CheckResult* result, const CheckOptions& options) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    result->error = path + " does not exist";
    return false;
  }
  const bool folder = fs::is_directory(status);
  if (!folder && !fs::is_regular_file(status)) {
    result->error = path + " is neither a set file nor a folder";
    return false;
  }
  if (::access(path.c_str(), folder ? R_OK | X_OK : R_OK) != 0) {
    result->error = path + " cannot be read (permission denied)";
    return false;
  }
  // Made absolute as the host makes a folder a person typed: "link/.." is
  // where the file system leads, as for the plug-in, not where the text
  // seems to point.
  const FilePath full = AbsolutePath(FilePath(path));
  if (!folder) {
    // A set file is shown as given.
    if (!CheckSets({{full.GetDirectory(), full.GetFileName(), {}}}, path, "", options, result))
      return NotEnoughMemory(path, result);
    return true;
  }
  FilePath setFile;
  std::vector<ListedName> entries;
  if (!FirstSetFile(path, full, &setFile, &entries, &result->error)) return false;
  if (setFile.IsEmpty()) return CheckCollectionOrLibrary(path, full, options, result);
  // A set of a folder is shown by its folder's name.
  if (!CheckSets({{full, setFile, std::move(entries)}}, FolderName(path, full), "", options,
                 result))
    return NotEnoughMemory(path, result);
  return true;
}

}  // namespace check
