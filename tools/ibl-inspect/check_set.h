// The checks of one set, split by what they look at. Internal to the check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "collections/set_discovery.h"
#include "elvora.h"
#include "runtime/image_limits.h"

namespace check {

// What the line scan learnt that the other checks need.
// Keys are the known keys' lower-case names.
struct SetText {
  std::vector<std::string_view> seenKeys;                // header keys stored
  std::vector<std::vector<std::string_view>> lightKeys;  // per light element, keys stored
  std::vector<std::vector<std::string_view>> lightsmithKeys;
};

// A file that is there and waits for its closer look: an image's header is
// read once the image library is loaded (the sets' other checks run
// meanwhile), and a scene file is loaded on the calling thread (documents are
// made on one thread only). A problem found goes where the set's findings
// would have had it.
struct FileToLook {
  enum class Kind { ImageHeader, SceneFile } kind;
  size_t at;  // the place among the set's findings its problem takes
  std::string key, path, shown;
  host::image::Limits limits;  // of an image: the size the host reads for its use
  std::string problem;         // found by the look; empty: none
};

// A set file's first bytes, more than the reader takes so that a cut can be
// reported, and its size; not read when it cannot be opened or is no
// regular file (a pipe that would wait for a writer, a device), as the
// reader does not read it. `file` is the caller's, reused from file to file.
struct SetFileBytes {
  bool read = false;
  std::string bytes;
  int64_t size = 0;
};
void ReadSetFileBytes(const std::string& path, SetFileBytes* file);
// Reports the lines of a set file's bytes as the reader takes them (`read`,
// made of `file`'s bytes by SetFileLines): keys, values, sections, encoding
// and length. `text`, the caller's and reused from set to set, gets what the
// other checks need.
void CheckLines(const SetFileBytes& file, const SetLines& read, std::vector<Finding>& findings,
                SetText& text);
// The files the set names, images and scene files: what is missing or a
// folder is reported; the files that are there are left in `toLook`.
// `folderEntries`, when a walk listed the set's folder, are the names it
// held: a name surely not among them is missing without another look.
void CheckFiles(const PresetData& set, const std::vector<ListedName>* folderEntries,
                std::vector<Finding>& findings, std::vector<FileToLook>& toLook);

// Whether the set's environment image is among the files left to look at.
bool LooksAtEnvironment(const std::vector<FileToLook>& toLook);
// Reads the headers of the images left to look at (any thread); answers
// whether the set's environment image is among them and reads.
bool ReadImageHeaders(std::vector<FileToLook>& toLook);
// Loads the scene files left to look at (the calling thread only).
void LoadSceneFiles(std::vector<FileToLook>& toLook);
// Puts the problems the looks found among the findings.
void PlaceLooks(const std::vector<FileToLook>& toLook, std::vector<Finding>& findings);
// Multipliers and gammas that stay 0 because their keys are missing.
void CheckMissingMultipliers(const PresetData& set, const SetText& text,
                             std::vector<Finding>& findings);
// Cards whose size, LSmulti times the manager's Lightsmith scale, is past
// the largest number.
void CheckCardSizes(const PresetData& set, double lightsmithScale, std::vector<Finding>& findings);
// The sun against the environment image's brightest region; only for an
// environment image ReadImageHeaders found readable.
void CheckSun(const PresetData& set, std::vector<Finding>& findings);

// Edit distance: insertions, deletions and substitutions.
size_t EditDistance(std::string_view a, std::string_view b);
// 6667 as "6,667".
std::string Grouped(int64_t n);

// The set file's path, joined as the reader joins it.
std::string PathIn(const PresetData& set, const HostString& file);

}  // namespace check
